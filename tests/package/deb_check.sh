#!/usr/bin/env bash
# Checks of the Debian package, one per ctest entry:
#   deb_check.sh install  BUILD_DIR                       cmake --install with another prefix and
#                                                         DESTDIR writes nothing outside them
#   deb_check.sh build    BUILD_DIR PACKAGE_DIR           makes the package from the built tree
#   deb_check.sh contents PACKAGE_DIR                     exactly the expected files, modes, owners
#   deb_check.sh control  PACKAGE_DIR                     name, version, section, Recommends, and
#                                                         Depends as dpkg-shlibdeps computes it
#   deb_check.sh lintian  PACKAGE_DIR                     no lintian errors
#   deb_check.sh unpacked PACKAGE_DIR LV2_URI VALIDATOR   unpacked into a scratch root: lilv and
#                                                         JUCE's hosts load the plug-ins there, and
#                                                         its brisca-render renders the demo
set -euo pipefail
mode=$1
fail() { echo "deb_check $mode: $*" >&2; exit 1; }
package() { ls "$1"/brisca_*.deb 2>/dev/null | head -n1; }

case "$mode" in
install)
  build=$2
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  DESTDIR="$root/dest" cmake --install "$build" --prefix /opt/brisca-test > "$root/install.log" || { cat "$root/install.log" >&2; fail "cmake --install failed"; }
  outside=$(cd "$root/dest" && find . -mindepth 1 -not -path './opt' -not -path './opt/brisca-test' -not -path './opt/brisca-test/*')
  [ -z "$outside" ] || fail "installed outside the prefix: $outside"
  for f in bin/brisca bin/brisca-render lib/lv2/Brisca.lv2/manifest.ttl lib/vst3/Brisca.vst3/Contents/x86_64-linux/Brisca.so \
           share/applications/brisca.desktop share/man/man1/brisca-render.1.gz share/doc/brisca/copyright; do
    [ -e "$root/dest/opt/brisca-test/$f" ] || fail "missing $f"
  done
  if grep -rq "$build" "$root/dest/opt/brisca-test/lib/lv2/Brisca.lv2"; then fail "the installed bundle names the build folder"; fi
  echo "$(find "$root/dest" -type f | wc -l) files, all under the prefix"
  ;;

build)
  build=$2 out=$3
  rm -rf "$out"
  cpack --config "$build/CPackConfig.cmake" -B "$out" > "$out.log" 2>&1 || { cat "$out.log" >&2; fail "cpack failed"; }
  rm -rf "$out/_CPack_Packages"
  deb=$(package "$out")
  [ -n "$deb" ] || fail "cpack made no package"
  echo "built $deb ($(stat -c %s "$deb") bytes)"
  ;;

contents)
  deb=$(package "$2")
  # Every file with its mode and owner; directories are not listed.
  actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort -k3)
  expected=$(sort -k3 <<'EOF'
-rwxr-xr-x root/root ./usr/bin/brisca
-rwxr-xr-x root/root ./usr/bin/brisca-render
-rw-r--r-- root/root ./usr/lib/lv2/Brisca.lv2/dsp.ttl
-rw-r--r-- root/root ./usr/lib/lv2/Brisca.lv2/libBrisca.so
-rw-r--r-- root/root ./usr/lib/lv2/Brisca.lv2/manifest.ttl
-rw-r--r-- root/root ./usr/lib/lv2/Brisca.lv2/ui.ttl
-rw-r--r-- root/root ./usr/lib/vst3/Brisca.vst3/Contents/x86_64-linux/Brisca.so
-rw-r--r-- root/root ./usr/share/applications/brisca.desktop
-rw-r--r-- root/root ./usr/share/doc/brisca/README.md
-rw-r--r-- root/root ./usr/share/doc/brisca/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/brisca/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/brisca.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/16x16/apps/brisca.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/22x22/apps/brisca.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/24x24/apps/brisca.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/brisca.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/brisca.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/brisca.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/64x64/apps/brisca.png
-rw-r--r-- root/root ./usr/share/man/man1/brisca-render.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/brisca.1.gz
EOF
)
  if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "the package's files differ from the list above (< expected, > in the package)"
  fi
  echo "$(wc -l <<< "$actual") files as expected"
  ;;

control)
  deb=$(package "$2")
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = brisca ] || fail "Package is '$(field Package)'"
  [ "$(field Version)" = 2.5.3-1 ] || fail "Version is '$(field Version)'"
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
  [ "$(field Section)" = sound ] || fail "Section is '$(field Section)'"
  grep -q 'fonts-noto-cjk' <<< "$(field Recommends)" || fail "Recommends lacks fonts-noto-cjk: $(field Recommends)"
  [ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "no Maintainer or Description"
  # Depends must be what dpkg-shlibdeps makes of the packaged binaries, worked out again here.
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  dpkg-deb -x "$deb" "$root/unpacked"
  mkdir -p "$root/debian"
  printf 'Source: brisca\n\nPackage: brisca\nArchitecture: any\n' > "$root/debian/control"
  binaries=$(cd "$root" && find unpacked -type f \( -name '*.so' -o -path '*/usr/bin/*' \) | sort)
  computed=$(cd "$root" && dpkg-shlibdeps -O $(sed 's/^/-e/' <<< "$binaries") 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
  norm() { tr ',' '\n' | sed 's/^ *//; s/ *$//' | sort; }
  if [ "$(field Depends | norm)" != "$(norm <<< "$computed")" ]; then
    diff <(norm <<< "$computed") <(field Depends | norm) >&2 || true
    fail "Depends is not what dpkg-shlibdeps computes (< computed, > declared)"
  fi
  if field Depends | grep -q curl; then fail "Depends names libcurl"; fi
  echo "Depends: $(field Depends)"
  echo "Recommends: $(field Recommends)"
  ;;

lintian)
  deb=$(package "$2")
  report=$(lintian --tag-display-limit 0 --info "$deb" 2>&1 | grep -v 'running with root privileges' || true)
  echo "$report"
  if grep -q '^E:' <<< "$report"; then fail "lintian reports errors"; fi
  echo "lintian: no errors, $(grep -c '^W:' <<< "$report" || true) warning(s)"
  ;;

unpacked)
  deb=$(package "$2") uri=$3 validator=$4
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  dpkg -x "$deb" "$root"
  usr="$root/usr"
  LV2_PATH="$usr/lib/lv2:/usr/lib/lv2" lv2info "$uri" > "$root/lv2info.txt" || fail "lv2info does not find $uri in the package"
  grep -q "Bundle:.*$usr/lib/lv2/Brisca.lv2" "$root/lv2info.txt" || fail "lv2info found Brisca elsewhere: $(grep Bundle: "$root/lv2info.txt")"
  # JUCE's own hosts load the packaged (stripped) plug-ins the way a DAW does.
  HOME="$root" "$validator" --only identity "$usr/lib/vst3/Brisca.vst3" > "$root/vst3.txt" 2>&1 || { cat "$root/vst3.txt" >&2; fail "the packaged VST3 does not load"; }
  HOME="$root" "$validator" --only identity "$usr/lib/lv2/Brisca.lv2" > "$root/lv2.txt" 2>&1 || { cat "$root/lv2.txt" >&2; fail "the packaged LV2 does not load"; }
  desktop-file-validate "$usr/share/applications/brisca.desktop" || fail "the desktop entry is not valid"
  "$usr/bin/brisca-render" --help > /dev/null || fail "brisca-render --help fails"
  man -l "$usr/share/man/man1/brisca-render.1.gz" > /dev/null 2>&1 || fail "brisca-render(1) does not format"
  (cd "$root" && "$usr/bin/brisca-render" -q > render.txt 2>&1) || { cat "$root/render.txt" >&2; fail "the packaged brisca-render cannot render the demo"; }
  [ -s "$root/demo-out.wav" ] || fail "the demo render wrote no demo-out.wav"
  echo "lv2info, JUCE's VST3 and LV2 hosts and the desktop entry accept the unpacked package; its brisca-render rendered the demo:"
  cat "$root/render.txt"
  ;;

*)
  fail "unknown mode"
  ;;
esac
