#!/usr/bin/env bash
# Builds Brisca (Release, reusing build/ when it is there) and a Debian package of it with
# CPack. The package's path is the last line printed. BRISCA_BUILD_DIR chooses the build folder.
#   sudo apt-get install ./build/package/brisca_<version>_<arch>.deb    installs it
#   sudo apt-get remove brisca                                          removes it
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BRISCA_BUILD_DIR:-$here/build}

source "$here/tools/lib/build.sh"
build_release "$build" Brisca_LV2 Brisca_VST3 Brisca_Standalone brisca-render brisca_install_files
log=$(cpack --config "$build/CPackConfig.cmake")
echo "$log" >&2
deb=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<< "$log")
[ -n "$deb" ] && [ -f "$deb" ] || { echo "package: cpack made no package" >&2; exit 1; }
echo "$deb"
