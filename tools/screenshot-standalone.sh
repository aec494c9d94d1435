#!/usr/bin/env bash
# Opens the Standalone Brisca on a virtual display and saves a picture of its editor, as shown
# in the README.
#   tools/screenshot-standalone.sh [build folder] [output.png]
# Defaults: build/ and docs/editor.png. Needs Xvfb, xdotool and ImageMagick (tools/install-deps.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib/virtual-display.sh"
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/docs/editor.png}
app="$build/plugin/Brisca_artefacts/Release/Standalone/Brisca"
if [ ! -x "$app" ]; then
  echo "screenshot: no Standalone app at $app (build the Brisca_Standalone target)" >&2
  exit 1
fi
mkdir -p "$(dirname "$out")"


begin_virtual_session screenshot || exit 1

# A fresh HOME: no saved Standalone settings, nothing written to the user's.
HOME="$work" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Brisca$' | head -n1)
if [ -z "$window" ]; then
  echo "screenshot: the Brisca window did not appear" >&2
  cat "$work/app.log" >&2
  exit 1
fi
# Let the first refresh ticks render the panel with the current parameter values.
sleep 2

import -window "$window" "$work/window.png"
# The editor fills the bottom 1045 x 410 of the window; above it the Standalone may show its
# notice about the muted audio input.
convert "$work/window.png" -gravity south -crop 1045x410+0+0 +repage "$out"
echo "screenshot: $out"
