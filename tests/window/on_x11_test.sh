#!/usr/bin/env bash
# on_x11_test.sh PROGRAM FILTER
#
# Runs the window tests that FILTER names on SDL's X11 driver under a virtual
# display of their own, where the window waits on the display connection; the
# suite's other runs use the driver that draws into memory. Skipped (77) on a
# machine without Xvfb.
set -euo pipefail
program=$1
filter=$2
command -v Xvfb > /dev/null || { echo "no Xvfb: skipped"; exit 77; }
work=$(mktemp -d)
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=":$(head -n 1 "$work/display")" SDL_AUDIODRIVER=dummy \
  "$program" --gtest_filter="$filter"
