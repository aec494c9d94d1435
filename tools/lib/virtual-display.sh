# Sourced by the scripts that drive the Standalone app on a virtual display.
# start_virtual_display WORK_DIR LABEL: starts Xvfb on a free display (it writes the number to
# fd 3), sets xvfb_pid for the caller's clean-up and exports DISPLAY. -noreset: window-manager
# atoms a helper makes must outlive the helper.
start_virtual_display() {
  local work=$1 label=$2
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ ! -s "$work/display" ]; then
    echo "$label: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
}
