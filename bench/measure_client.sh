#!/usr/bin/env bash
# Measures the real client window under Xvfb (by hand; needs xvfb): PSS at the
# login screen, and over a still stretch after the opening sequence its CPU
# (% of one core) and wake-ups a second (context switches of all threads, and
# of the main thread alone; the others are the audio device's).
#   bash bench/measure_client.sh [build-dir] [seconds-still]
set -euo pipefail
build=${1:-build/default}
still=${2:-10}
client="$build/app/unit4-client"
[ -x "$client" ] || { echo "no client at $client" >&2; exit 2; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$pid" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1

DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$client" >/dev/null 2>&1 &
pid=$!
threads() { ls "/proc/$pid/task" | wc -l; }
switches() {
  local sum=0 v n
  for s in /proc/"$pid"/task/${1:-*}/status; do
    v=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$s" 2>/dev/null || echo 0)
    n=$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$s" 2>/dev/null || echo 0)
    sum=$((sum + v + n))
  done
  echo "$sum"
}
cputicks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }

sleep 21  # the opening sequence takes 19.25 s
pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")
s0=$(switches)
m0=$(switches "$pid")
c0=$(cputicks)
sleep "$still"
s1=$(switches)
m1=$(switches "$pid")
c1=$(cputicks)
hz=$(getconf CLK_TCK)
echo "pss_login_mb $(awk -v k="$pss" 'BEGIN {printf "%.1f", k / 1024}')"
echo "threads $(threads)"
echo "wakeups_per_s $(awk -v a="$s0" -v b="$s1" -v t="$still" 'BEGIN {printf "%.1f", (b - a) / t}')"
echo "main_thread_wakeups_per_s $(awk -v a="$m0" -v b="$m1" -v t="$still" 'BEGIN {printf "%.1f", (b - a) / t}')"
echo "idle_cpu_pct $(awk -v a="$c0" -v b="$c1" -v t="$still" -v hz="$hz" 'BEGIN {printf "%.2f", 100 * (b - a) / hz / t}')"
