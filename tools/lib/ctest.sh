# Sourced by the test scripts. run_ctest [CTEST ARGS...]: ctest under a virtual display (the
# editor tests need one) with a fresh HOME, so plug-in copies in ~/.lv2 or ~/.vst3 cannot stand
# in for the bundles just built, as many tests at once as tools/lib/build.sh says.
run_ctest() {
  local home status=0
  home=$(mktemp -d)
  HOME="$home" xvfb-run -a -s "-screen 0 1280x800x24" \
    ctest --output-on-failure -j"$brisca_jobs" "$@" || status=$?
  rm -rf "$home"
  return $status
}
