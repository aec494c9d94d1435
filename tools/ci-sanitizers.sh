#!/usr/bin/env bash
# The sanitizer jobs of CI, run after the normal build and tests:
#  asan  AddressSanitizer + UndefinedBehaviorSanitizer over the whole test suite in build-asan,
#        plug-in bundles included: the hosted tests and brisca-validate load the instrumented
#        bundles into an instrumented host, so the format wrappers are checked as well.
#  tsan  ThreadSanitizer over the threaded tests in build-tsan: the processor's in-process
#        concurrency test (everything instrumented), the editor lifecycle, update-check race and hostile-state
#        tests, and brisca-validate's concurrency check on bundles that are themselves built
#        instrumented, so the hosted plug-in's code is watched and not only the host's.
# Each step prints its wall time; every phase runs even when an earlier one fails, and the exit
# status is non-zero if any failed. JUCE's modules compile once per build folder; ccache keeps
# rebuilds cheap.   Usage: tools/ci-sanitizers.sh [asan] [tsan]   (default: both)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/lib/build.sh"
source "$here/tools/lib/ctest.sh"

phases=("$@")
[ ${#phases[@]} -eq 0 ] && phases=(asan tsan)
failed=()

timed() {
  local label=$1
  shift
  local start=$SECONDS
  "$@"
  local status=$?
  echo "ci-sanitizers: $label took $((SECONDS - start)) s (exit $status)"
  [ $status -eq 0 ] || failed+=("$label")
  return $status
}

configure() {
  local dir=$1 flags=$2
  # Which code keeps the undefined-behaviour checks: see cmake/SanitizerScope.cmake.
  configure_tree "$dir" \
    -DCMAKE_PROJECT_INCLUDE="$here/cmake/SanitizerScope.cmake" \
    -DCMAKE_C_FLAGS_RELEASE="-O1 -g1" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" \
    -DBRISCA_BUILD_BENCH=OFF
}

for phase in "${phases[@]}"; do
  case "$phase" in
    asan)
      dir="$here/build-asan"
      mkdir -p "$dir"
      # The LV2 build step loads the plug-in to write its manifest, and JUCE's hosting keeps a
      # few objects until exit: leaks are not what this job looks for.
      export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
      export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
      timed "asan configure" configure "$dir" "-fsanitize=address,undefined -fno-omit-frame-pointer" &&
        timed "asan build" build_tree "$dir" &&
        timed "asan tests" run_ctest --test-dir "$dir" -E '^(ardour_|package_|install_)'
      # (Ardour, an uninstrumented program, cannot load instrumented plug-ins, and what is
      # packaged and installed is the Release build: those checks run in the normal build only.)
      unset ASAN_OPTIONS UBSAN_OPTIONS
      ;;
    tsan)
      dir="$here/build-tsan"
      mkdir -p "$dir"
      cp "$here/tools/validate/tsan.supp" "$dir/tsan.supp"
      # The LV2 build step runs the instrumented plug-in (it opens the editor to write the
      # manifest); what it does there is not under test, so nothing is reported while building.
      export TSAN_OPTIONS="report_bugs=0"
      timed "tsan configure" configure "$dir" "-fsanitize=thread" &&
        timed "tsan build" build_tree "$dir" validate_tests editor_tests processor_tests brisca-validate Brisca_VST3 Brisca_LV2 &&
        TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$dir/tsan.supp" \
        timed "tsan tests" run_ctest --test-dir "$dir" \
          -R '^(Layouts/ProcessorConcurrency|EditorLifecycle|UpdateCheckRace|HostileState)|^validate_(vst3|lv2)_concurrency$'
      unset TSAN_OPTIONS
      ;;
    *)
      echo "ci-sanitizers: unknown phase '$phase' (asan or tsan)" >&2
      exit 2
      ;;
  esac
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "ci-sanitizers: failed: ${failed[*]}"
  exit 1
fi
echo "ci-sanitizers: all clean"
