#!/usr/bin/env bash
# port_in_use_test.sh SIM DATA CERT_DIR
#
# A second platform simulator on a port the first listens on must not start:
# it stops with a non-zero status and one line naming the port, and the first
# keeps its port (both its HTTPS and its HTTP one are tried).
set -euo pipefail
sim=$1 data=$2 certs=$3
work=$(mktemp -d)
first=
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
files=(--data "$data" --cert "$certs/server.pem" --key "$certs/server.key")

"$sim" "${files[@]}" --port 0 > "$work/first.out" 2> "$work/first.err" &
first=$!
for _ in $(seq 100); do
  grep -q 'service' "$work/first.out" 2>/dev/null && break
  kill -0 "$first" 2>/dev/null || { cat "$work/first.err"; fail "the first simulator did not start"; }
  sleep 0.1
done
https_port=$(sed -n 's|^platform-sim: discovery https://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/first.out")
http_port=$(sed -n 's|.* and http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/first.out")
[ -n "$https_port" ] && [ -n "$http_port" ] || { cat "$work/first.out"; fail "the first simulator printed no ports"; }

# name | the second simulator's ports | the port its line must name
cases=(
  "its https port|--port $https_port|$https_port"
  "its http port|--port 0 --http-port $http_port|$http_port"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name ports port <<< "$row"
  read -r -a args <<< "$ports"
  status=0
  timeout 30 "$sim" "${files[@]}" "${args[@]}" > "$work/out" 2> "$work/err" || status=$?
  echo "-- $name: status $status"
  cat "$work/err"
  [ "$status" != 0 ] || fail "$name: the second simulator started"
  [ "$status" != 124 ] || fail "$name: the second simulator ran until the time-out"
  [ "$(wc -l < "$work/err")" = 1 ] || fail "$name: not one line"
  grep -qw "port $port" "$work/err" || fail "$name: the line does not name port $port"
  grep -q 'in use' "$work/err" || fail "$name: the line does not say the port is in use"
done
kill -0 "$first" 2>/dev/null || fail "the first simulator stopped"
