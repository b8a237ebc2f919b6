#!/usr/bin/env bash
# no_display_test.sh CLIENT
#
# The client with no display to show its window on and no video driver asked
# for: it must stop at once with status 1 and one line saying how to run it
# under a virtual display, not fall back to a driver that shows nothing.
set -euo pipefail
client=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# name | environment beside a cleared DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER
cases=(
  "no display named|"
  "an empty display name|DISPLAY="
  "a display named that is not there|DISPLAY=:93 XDG_RUNTIME_DIR=$work"
)
for row in "${cases[@]}"; do
  name=${row%%|*}
  read -r -a extra <<< "${row#*|}"
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "${extra[@]}" \
    timeout 30 "$client" > "$work/out" 2> "$work/err" || status=$?
  echo "-- $name: status $status"
  cat "$work/err"
  [ "$status" = 1 ] || fail "$name: status $status, not 1"
  [ ! -s "$work/out" ] || fail "$name: it wrote to standard output"
  [ "$(wc -l < "$work/err")" = 1 ] || fail "$name: not one line"
  grep -qF 'no display' "$work/err" || fail "$name: the line does not say there is no display"
  grep -qF 'xvfb-run -a -s "-screen 0 1280x800x24"' "$work/err" || fail "$name: the line names no virtual display"
done
