# Sourced by the entry scripts: how every build folder of the repository at $here is configured
# and built. BRISCA_JOBS sets the parallelism of builds and tests (default: all cores).
brisca_jobs=${BRISCA_JOBS:-$(nproc)}
# Cache hits survive a new clone path.
export CCACHE_BASEDIR="$here"

# configure_tree BUILD_DIR [CMAKE ARGS...]: Ninja, Release unless the arguments say otherwise.
configure_tree() {
  local build=$1
  shift
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
}

# build_tree BUILD_DIR [TARGET...] (no target: everything).
build_tree() {
  local build=$1
  shift
  if [ $# -gt 0 ]; then
    cmake --build "$build" -j"$brisca_jobs" --target "$@"
  else
    cmake --build "$build" -j"$brisca_jobs"
  fi
}

# build_release BUILD_DIR [TARGET...]: installs the Debian packages, then configures and builds
# the Release tree.
build_release() {
  local build=$1
  shift
  bash "$here/tools/install-deps.sh"
  configure_tree "$build"
  build_tree "$build" "$@"
}
