#!/usr/bin/env bash
# no_display_test.sh CLIENT SOURCE SIM CERT_DIR
#
# The client, and scripts/run, with no display to show the window on, or one
# named that cannot be opened, and no video driver asked for: each must stop
# at once with status 1 and one line that names the display it tried and says
# how to run it (the client, or scripts/run) under a virtual display, not fall
# back to a driver that shows nothing. No library's own complaint may come
# before it (Wayland's about a missing XDG_RUNTIME_DIR).
set -euo pipefail
client=$1 source=$2 sim=$3 certs=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/run_root.sh"
make_run_root "$work/root" "$source" "$sim" "$certs" "$client"
mkdir "$work/runtime"

# who | name | environment beside a cleared DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR and SDL_VIDEODRIVER
#     | the display the line names (none: nothing named)
cases=(
  "client|no display named||"
  "client|an empty display name|DISPLAY=|"
  "client|a display named that is not there|DISPLAY=:93 XDG_RUNTIME_DIR=$work/runtime|DISPLAY=:93"
  "client|an X display nothing listens on, no runtime folder|DISPLAY=:93|DISPLAY=:93"
  "client|a Wayland display that is not there|WAYLAND_DISPLAY=absent-93 XDG_RUNTIME_DIR=$work/runtime|WAYLAND_DISPLAY=absent-93"
  "client|a Wayland display, no runtime folder|WAYLAND_DISPLAY=absent-93|WAYLAND_DISPLAY=absent-93"
  "client|both named, neither there|DISPLAY=:93 WAYLAND_DISPLAY=absent-93|DISPLAY=:93 or WAYLAND_DISPLAY=absent-93"
  "run|no display named||"
  "run|an X display nothing listens on, no runtime folder|DISPLAY=:93|DISPLAY=:93"
  "run|a Wayland display that is not there|WAYLAND_DISPLAY=absent-93 XDG_RUNTIME_DIR=$work/runtime|WAYLAND_DISPLAY=absent-93"
)
for row in "${cases[@]}"; do
  IFS='|' read -r who name environment display <<< "$row"
  read -r -a extra <<< "$environment"
  if [ "$who" = client ]; then command=("$client") advice=$client; else command=(bash "$work/root/scripts/run") advice="bash scripts/run"; fi
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
    PATH="$work/root/bin:$PATH" "${extra[@]}" timeout 30 "${command[@]}" > "$work/out" 2> "$work/err" || status=$?
  echo "-- $who, $name: status $status"
  cat "$work/err"
  [ "$status" = 1 ] || fail "$who, $name: status $status, not 1"
  [ ! -s "$work/out" ] || fail "$who, $name: it wrote to standard output"
  [ "$(wc -l < "$work/err")" = 1 ] || fail "$who, $name: not one line"
  grep -qF 'no display' "$work/err" || fail "$who, $name: the line does not say there is no display"
  grep -qF "xvfb-run -a -s \"-screen 0 1280x800x24\" $advice" "$work/err" ||
    fail "$who, $name: the line does not say to run $advice under a virtual display"
  if [ -n "$display" ]; then
    grep -qF ": $display could not be opened" "$work/err" || fail "$who, $name: the line does not name $display"
  fi
done
