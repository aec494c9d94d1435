#!/usr/bin/env bash
# Side-chain compression in a real DAW, run on demand: Ardour (Debian's, headless) plays a bass
# sine into Brisca with a kick sine on the side chain, through the LV2 and the VST3 built in
# build/, and prints the bass track's output peak with SIDE CHAIN off and on
# (tools/ardour/sidechain-duck.lua). Not part of the test command: it runs Ardour's engine for a
# few seconds per format and reads its meters. Usage: tools/ardour-sidechain-duck.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
artefacts="$build/plugin/Brisca_artefacts/Release"
uri="https://$(sed -n 's/^BRISCA_MAKER_DOMAIN:STRING=//p' "$build/CMakeCache.txt")/plugins/brisca"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export LV2_PATH="$artefacts/LV2:/usr/lib/lv2" VST3_PATH="$artefacts/VST3"
mkdir -p "$HOME"
# Headless Ardour loads a VST3 only from its plug-in cache, written by its scanner.
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$artefacts/VST3/Brisca.vst3" >/dev/null

for format in LV2 VST3; do
  plugin=$uri
  [ "$format" = VST3 ] && plugin=Brisca
  # Ardour now and then crashes while shutting down; the figures are printed before that.
  for attempt in 1 2 3; do
    out=$(ardour7-lua -- "$here/tools/ardour/sidechain-duck.lua" "$scratch/session-$format-$attempt" "$plugin" "$format" 2>&1) || true
    if grep -q '^DUCK' <<< "$out"; then
      grep '^DUCK' <<< "$out"
      break
    fi
    [ $attempt = 3 ] && { echo "$out" >&2; echo "ardour-sidechain-duck: no figures from Ardour for $format" >&2; exit 1; }
  done
done
