#!/usr/bin/env bash
# school_package_test.sh SOURCE CMAKE CPACK BUILD
#
# Makes a school's package the way the README says (the school preset, with a
# platform address of the school's, no CA of its own and a folder of two
# recordings), in BUILD, and checks what it ships: a client that names the
# school's address and not the simulator's, a description and a manual page
# that name it, the recordings byte for byte and placeholders for the other
# sounds, no CA file, a dependency on the system's certificate store, and no
# lintian error. Then configures the same tree for another address without
# building it, and checks that CPack on that tree refuses to pack.
set -euo pipefail
source=$1 cmake=$2 cpack=$3 build=$4

school_url='https://platform.school-one.example:9443/wss.php?wsdl'
sim_url='https://127.0.0.1:8443/wss.php?wsdl'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The build copies a recording as it is: any bytes will do.
recordings=$work/recordings
mkdir -p "$recordings/placeholder"
{ printf 'RIFF'; head -c 2000 /dev/urandom; } > "$recordings/placeholder/L1P2_dialogo.wav"
{ printf 'OggS'; head -c 2000 /dev/urandom; } > "$recordings/placeholder/L1P3_dialogo.ogg"

cd "$source"
rm -rf "$build/package"
"$cmake" --preset school -B "$build" -DCLIENT_DISCOVERY_URL="$school_url" -DCLIENT_RECORDINGS_DIR="$recordings" \
  > "$work/configure.log" ||
  { cat "$work/configure.log"; fail "the school preset did not configure"; }
"$cmake" --build "$build" --target package -j 4 > "$work/build.log" ||
  { tail -n 30 "$work/build.log"; fail "the school package was not made"; }

debs=("$build"/package/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "not one package in $build/package: ${debs[*]}"
deb=${debs[0]}
dpkg-deb -x "$deb" "$work/root"
client=$work/root/usr/bin/unit4-client
[ -x "$client" ] || fail "the package holds no client"
strings "$client" > "$work/strings"
grep -qxF "$school_url" "$work/strings" || fail "the packaged client does not name $school_url"
if grep -F "$sim_url" "$work/strings"; then fail "the packaged client names the simulator"; fi
sounds=$work/root/usr/share/unit4-client/sounds
for recording in placeholder/L1P2_dialogo.wav placeholder/L1P3_dialogo.ogg; do
  cmp "$recordings/$recording" "$sounds/$recording" || fail "the package does not hold the recording $recording"
done
[ ! -e "$sounds/placeholder/L1P2_dialogo.ogg" ] || fail "the package holds a placeholder beside a recording"
[ "$(find "$sounds" -type f | wc -l)" = $(($(wc -l < "$build/sounds-missing.txt") + 2)) ] ||
  fail "the package holds other sounds than the recordings and the names of $build/sounds-missing.txt"
while read -r name; do
  [ -s "$sounds/$name.ogg" ] || fail "the package holds no placeholder for $name"
done < "$build/sounds-missing.txt"
if dpkg-deb --contents "$deb" | grep 'ca\.pem'; then fail "the package ships a CA file"; fi
dpkg-deb --info "$deb" > "$work/info"
grep -qF " $school_url" "$work/info" || { cat "$work/info"; fail "the package's description does not name $school_url"; }
# The manual page as man shows it to a reader.
LC_ALL=C.UTF-8 MANWIDTH=200 MAN_DISABLE_SECCOMP=1 man -l "$work/root/usr/share/man/man1/unit4-client.1.gz" \
  > "$work/man.txt" 2> /dev/null
grep -qF "$school_url" "$work/man.txt" || { cat "$work/man.txt"; fail "the manual page does not name $school_url"; }
depends=$(dpkg-deb --field "$deb" Depends)
tr ',' '\n' <<< "$depends" | grep -qx ' *ca-certificates' || fail "the package does not depend on ca-certificates: $depends"
lintian "$deb" > "$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian found errors"; }
if grep '^E:' "$work/lintian.log"; then fail "lintian found errors"; fi

# Configured anew but not built: the tree's client still names the old address.
"$cmake" --preset school -B "$build" -DCLIENT_DISCOVERY_URL=https://other.school.example/wss.php?wsdl \
  > "$work/reconfigure.log"
if "$cpack" --config "$build/CPackConfig.cmake" -B "$work/stale" > "$work/stale.log" 2>&1; then
  fail "CPack packed a client built for another address"
fi
# CMake wraps its message at word boundaries that depend on the path's length.
tr -s ' \n' '  ' < "$work/stale.log" | grep -q 'older than its settings' || { cat "$work/stale.log"; fail "CPack did not say why it refused"; }
if ls "$work/stale"/*.deb 2>/dev/null; then fail "a package came out of a stale tree"; fi
echo "school package $(basename "$deb") names $school_url (client, description, manual page), ships the recordings and no CA, depends on ca-certificates; lintian clean"
