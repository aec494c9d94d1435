#!/usr/bin/env bash
# Builds everything and runs every test: the GoogleTest suites, the checks on the built LV2
# and VST3 bundles, and the editor tests under a virtual display; then the saved-state fuzzer
# and the sanitizer builds (BRISCA_SANITIZERS=0 leaves those out of a quick local run).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BRISCA_BUILD_DIR:-$here/build}

source "$here/tools/lib/build.sh"
source "$here/tools/lib/ctest.sh"
build_release "$build"
run_ctest --test-dir "$build"

# The saved-state fuzzer, bounded (clang with address and undefined-behaviour sanitizers).
bash "$here/tools/run-state-fuzz.sh" "${BRISCA_FUZZ_SECONDS:-60}"

# The suite again under AddressSanitizer + UndefinedBehaviorSanitizer, and the threaded tests
# under ThreadSanitizer, each in a build folder of its own.
if [ "${BRISCA_SANITIZERS:-1}" != 0 ]; then
  bash "$here/tools/ci-sanitizers.sh"
fi
