#!/usr/bin/env bash
# port_in_use_test.sh SIM DATA CERT_DIR SOURCE CLIENT
#
# A second platform simulator on a port the first listens on must not start:
# it stops with a non-zero status and one line naming the port, and the first
# keeps its port (both its HTTPS and its HTTP one are tried).
#
# Then scripts/run, on a network of its own (port 8443 is the test's alone):
# with 8443 held by another program it stops with status 1 and only the
# simulator's line, and opens no window; with 8443 free it opens the window
# once the simulator listens. What stands in for the window records that it
# was opened.
set -euo pipefail
sim=$1 data=$2 certs=$3 source=$4 client=$5
work=$(mktemp -d)
first=
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
files=(--data "$data" --cert "$certs/server.pem" --key "$certs/server.key")
source "$(dirname "$0")/run_root.sh"

# Waits (at most 10 s) until something answers on 127.0.0.1:$1.
answers() {
  for _ in $(seq 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  return 1
}

if [ "${6:-}" = --own-network ]; then
  ip link set lo up
  make_run_root "$work/root" "$source" "$sim" "$certs" "$client"
  window=$work/root/build/default/app/unit4-client
  rm "$window"
  printf '#!/usr/bin/env bash\nif (exec 3<>/dev/tcp/127.0.0.1/8443) 2>/dev/null; then echo answering; else echo silent; fi > %q\n' \
    "$work/opened" > "$window"
  chmod +x "$window"
  # name | what holds 8443 first | status | the window opened | what the one line on stderr says (none: no line)
  cases=(
    "8443 held by another program|openssl|1|no|platform-sim: cannot listen on https port 8443 of 127.0.0.1: it is in use"
    "8443 free||0|answering|"
  )
  for row in "${cases[@]}"; do
    IFS='|' read -r name holder want_status want_window want_line <<< "$row"
    rm -f "$work/opened"
    if [ -n "$holder" ]; then
      openssl s_server -accept 127.0.0.1:8443 -cert "$certs/server.pem" -key "$certs/server.key" -www -quiet \
        > /dev/null 2>&1 &
      first=$!
      answers 8443 || fail "$name: openssl s_server does not listen on 8443"
    fi
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PATH="$work/root/bin:$PATH" \
      timeout 30 bash "$work/root/scripts/run" > "$work/out" 2> "$work/err" || status=$?
    [ -z "$holder" ] || { kill "$first"; wait "$first" 2>/dev/null || true; first=; }
    opened=$(cat "$work/opened" 2>/dev/null || echo no)
    echo "-- scripts/run, $name: status $status, window opened: $opened"
    cat "$work/err"
    [ "$status" = "$want_status" ] || fail "scripts/run, $name: status $status, not $want_status"
    [ "$opened" = "$want_window" ] || fail "scripts/run, $name: the window opened: $opened, not $want_window"
    if [ -n "$want_line" ]; then
      [ "$(cat "$work/err")" = "$want_line" ] || fail "scripts/run, $name: stderr is not the one line: $want_line"
    else
      [ ! -s "$work/err" ] || fail "scripts/run, $name: it wrote to stderr"
    fi
  done
  exit 0
fi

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

# A network namespace of its own takes root (or a user namespace that allows it).
if ! unshare -n true 2> /dev/null; then
  echo "SKIP: scripts/run needs a network of its own (unshare -n) to hold port 8443"
  exit 77
fi
unshare -n bash "$0" "$@" --own-network
