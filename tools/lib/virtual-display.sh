# Sourced by the scripts that drive the Standalone app on a virtual display.
# begin_virtual_session LABEL: makes the scratch folder $work and starts the display in it; on
# exit the app (app_pid, set by the caller while it runs), the display and $work all go.
begin_virtual_session() {
  work=$(mktemp -d)
  xvfb_pid=""
  app_pid=""
  trap end_virtual_session EXIT
  start_virtual_display "$work" "$1"
}
end_virtual_session() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}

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
