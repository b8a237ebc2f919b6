#!/usr/bin/env bash
# install_test.sh BUILD SOURCE CMAKE CA_FILE
#
# Installs the build into a fresh prefix (with the login probe beside the
# client), checks what the install holds, then starts the installed probe and
# the installed client from an unrelated folder under the dummy drivers: the
# probe must report the login screen with its files under the prefix, the
# build tree's probe (beside the client in app/) the same with the build's
# staged files, and the client, run over the same span, must log no failure
# and quit cleanly when asked (SDL turns SIGTERM into the window's quit).
set -euo pipefail
build=$1 source=$2 cmake=$3 ca=$4

work=$(mktemp -d)
client_pid=
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$work/prefix
data=$prefix/share/unit4-client
"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log"
"$cmake" --install "$build" --prefix "$prefix" --component login-probe >> "$work/install.log"

# Every content file, as in the source tree; the runtime's test pages stay behind.
diff -r --exclude=test "$source/assets" "$data/assets" || fail "the installed content differs from assets/"
[ ! -e "$data/assets/test" ] || fail "the runtime's test pages were installed"
if [ -d "$build/share/unit4-client/sounds" ]; then
  diff -r "$build/share/unit4-client/sounds" "$data/sounds" || fail "the installed sounds differ from the build's"
fi
if [ -n "$ca" ]; then
  cmp "$ca" "$data/ca.pem" || fail "the installed CA is not the one the build names"
else
  [ ! -e "$data/ca.pem" ] || fail "a CA was installed though the build names none"
fi
grep -qx 'Exec=unit4-client' "$prefix/share/applications/unit4-client.desktop" || fail "no desktop entry"
grep -qx 'Icon=unit4-client' "$prefix/share/applications/unit4-client.desktop" || fail "the entry names no icon"
[ -s "$prefix/share/icons/hicolor/scalable/apps/unit4-client.svg" ] || fail "no SVG icon"
head -c 8 "$prefix/share/icons/hicolor/48x48/apps/unit4-client.png" | od -An -tx1 | grep -q '89 50 4e 47' ||
  fail "no PNG icon"
# Only the client (and, here, the probe) is installed: no simulator, driver or generator.
bin=$(cd "$prefix/bin" && ls | tr '\n' ' ')
[ "$bin" = "unit4-client unit4-client-login-probe " ] || fail "bin/ holds: $bin"
if find "$prefix" -name 'platform-sim*' -o -name 'drive' -o -name 'gen-*' -o -name 'render-icon' | grep .; then
  fail "a tool was installed"
fi

elsewhere=$work/elsewhere
mkdir "$elsewhere"
cd "$elsewhere"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

"$prefix/bin/unit4-client" > client.out 2> client.err &
client_pid=$!
timeout 120 "$build/app/unit4-client-login-probe" > built.out 2> built.err &
built_pid=$!
status=0
timeout 120 "$prefix/bin/unit4-client-login-probe" > probe.out 2> probe.err || status=$?
built_status=0
wait "$built_pid" || built_status=$?

# probe_saw NAME STATUS DATA: the probe's report of the login screen, with its
# files under DATA.
probe_saw() {
  local name=$1 status=$2 where=$3
  echo "-- $name"
  cat "$name.out"
  [ -s "$name.err" ] && { echo "$name stderr:"; cat "$name.err"; }
  [ "$status" = 0 ] || fail "$name: the probe ended with status $status"
  [ "$(head -n 1 "$name.out")" = "login screen" ] || fail "$name: the probe did not see the login screen"
  grep -qx "assets $where/assets" "$name.out" || fail "$name: the content was not looked for in $where"
  grep -qx "sounds $where/sounds" "$name.out" || fail "$name: the sounds were not looked for in $where"
  if [ -n "$ca" ]; then
    grep -qx "ca $where/ca.pem (present)" "$name.out" || fail "$name: the CA was not found in $where"
  else
    grep -qx "ca (system store)" "$name.out" || fail "$name: the system store was not used"
  fi
}
probe_saw probe "$status" "$data"
probe_saw built "$built_status" "$(cd "$build" && pwd -P)/share/unit4-client"

sleep 1
kill -0 "$client_pid" 2>/dev/null || fail "the client stopped by itself"
kill -TERM "$client_pid"
client_status=0
wait "$client_pid" || client_status=$?
client_pid=
[ -s client.err ] && { echo "client stderr:"; cat client.err; }
[ "$client_status" = 0 ] || fail "the client ended with status $client_status"
# Neither logged a failure to read content or open its CA.
if grep -i 'cannot\|error' probe.err built.err client.err; then
  fail "a failure was logged"
fi
# With the machine's own sound (no driver named): a machine without a sound
# device gets one line that says so, and nothing from the sound libraries.
status=0
env -u SDL_AUDIODRIVER timeout 120 "$prefix/bin/unit4-client-login-probe" > own-sound.out 2> own-sound.err || status=$?
[ "$status" = 0 ] || { cat own-sound.err; fail "with the machine's own sound the probe ended with status $status"; }
[ "$(wc -l < own-sound.err)" -le 1 ] || { cat own-sound.err; fail "more than one line about the sound"; }
echo "installed client reaches its login screen from $elsewhere"
