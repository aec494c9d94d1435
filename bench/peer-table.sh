#!/usr/bin/env bash
# The README's comparison table: Brisca's LV2 bundle and the peer compressors, measured in one
# run with the shared lv2-peer-bench (callgrind instructions per stereo frame, and ns per frame
# as the minimum of several passes, taken round-robin over the plug-ins so that load from other
# work on the machine falls on all of them alike). Measuring only: the project does not need
# the peers or the bench.
#
#   bench/peer-table.sh [PASSES]        (default 9)
#
# Env: PEER_BENCH (default ../shared/tools/lv2-peer-bench beside the repository), BUNDLE_DIR
# (default build/plugin/Brisca_artefacts/Release/LV2), PEERS_BENCH_WORK (bench.sh's scratch).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
bench=${PEER_BENCH:-$here/../shared/tools/lv2-peer-bench}
bundles=${BUNDLE_DIR:-$here/build/plugin/Brisca_artefacts/Release/LV2}
passes=${1:-9}
export PEERS_BENCH_WORK=${PEERS_BENCH_WORK:-/tmp/peers-bench}

# The comparison setting: threshold -20 dB, ratio 4, attack 10 ms, release 100 ms, every other
# stage off. Brisca's normalised values follow from its parameter formulas:
# (10^(-20/20) - 0.01) / 0.99, (4 - 0.5) / 19.5, 10 / 100 and 100 / 300.
u=https://halvane-audio.com/plugins/brisca
brisca="$u"
for p in "dbThreshold 0.0909091" "dbRatio 0.179487" "dbAttack 0.1" "dbRelease 0.333333" "dbKnee 0" "dbRMS 0" \
         "dbWide 0" "dbHPEnable 0" "dbLimit 0" "dbMSInput 0" "dbSideChain 0" "dbInput 0.5" "dbOutput 0.5" "dbWet 1"; do
  brisca="$brisca -p $u:${p% *} ${p#* }"
done
names=("Brisca" "x42 darc (single-precision maths)" "Calf Compressor" "ZamCompX2" "LSP Compressor Stereo")
specs=("$brisca"
  "http://gareus.org/oss/lv2/darc#stereo -c threshold -20 -c Ratio 0.75 -c attack 0.01 -c release 0.1"
  "http://calf.sourceforge.net/plugins/Compressor -c threshold 0.1 -c ratio 4 -c attack 10 -c release 100"
  "urn:zamaudio:ZamCompX2 -c thr -20 -c rat 4 -c att 10 -c rel 100"
  "http://lsp-plug.in/plugins/lv2/compressor_stereo -c al 0.1 -c cr 4 -c at 10 -c rt 100")

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home LV2_PATH=$bundles:/usr/lib/lv2

# Instructions: deterministic, one callgrind run each (bench.sh also builds lv2run and the signal).
declare -A instr
while read -r uri block ipf _; do
  for i in "${!specs[@]}"; do
    [ "${specs[$i]%% *}" = "$uri" ] && instr[$i.$block]=$ipf
  done
done < <(bash "$bench/bench.sh" --no-wall -b "512 64" "${specs[@]}" | grep -v '^#')

# Time: passes round-robin, the minimum of each.
declare -A ns
for ((pass = 0; pass < passes; ++pass)); do
  for i in "${!specs[@]}"; do
    read -r uri args <<< "${specs[$i]}"
    for block in 512 64; do
      # shellcheck disable=SC2086
      t=$("$PEERS_BENCH_WORK/lv2run" -b "$block" -n 1 $args "$PEERS_BENCH_WORK/sig10.wav" "$uri" 2>/dev/null |
          sed -n 's/.*ns_per_frame_min=\([0-9.]*\).*/\1/p')
      best=${ns[$i.$block]:-}
      if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then ns[$i.$block]=$t; fi
    done
  done
done

echo "| plug-in | instr/frame b512 | b64 | ns/frame b512 (min of $passes) | b64 | per block | per frame |"
echo "|---|---|---|---|---|---|---|"
for i in "${!specs[@]}"; do
  # Instructions per frame at block b are f + c/b: two block sizes give both.
  split=$(awk -v a="${instr[$i.512]}" -v b="${instr[$i.64]}" \
    'BEGIN { c = (b - a) / (1 / 64 - 1 / 512); printf "%.0f | %.1f", c, a - c / 512 }')
  printf "| %s | %s | %s | %.1f | %.1f | %s |\n" "${names[$i]}" "${instr[$i.512]}" "${instr[$i.64]}" \
    "${ns[$i.512]}" "${ns[$i.64]}" "$split"
done
