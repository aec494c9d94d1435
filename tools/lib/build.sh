# Sourced by the entry scripts: installs the Debian packages, then configures and builds the
# Release tree of the repository at $here. build_release BUILD_DIR [TARGET...] (no target:
# everything).
build_release() {
  local build=$1
  shift
  bash "$here/tools/install-deps.sh"
  export CCACHE_BASEDIR="$here"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
  if [ $# -gt 0 ]; then
    cmake --build "$build" -j"$(nproc)" --target "$@"
  else
    cmake --build "$build" -j"$(nproc)"
  fi
}
