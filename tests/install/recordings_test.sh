#!/usr/bin/env bash
# recordings_test.sh SOURCE CMAKE WORK [LAUNCHER]
#
# The course's recordings folder through the real build: a copy of the source
# tree (so that a content file can change) is configured without the tests
# into WORK, with CLIENT_RECORDINGS_DIR naming a folder of two recordings, one
# WAV and one Ogg, and only the sounds are built and installed. The staged and
# the installed sounds hold the recordings byte for byte and placeholders for
# the rest; then, one row at a time, a recording changes, comes, goes, a
# content file changes, a file the build did not write sits in the sounds
# folder, and one name has both an Ogg and a WAV: each build stages what the
# folder holds, and says what it did in one line. The build copies a
# recording without reading it, so the test's Ogg is bytes of its own.
set -euo pipefail
source=$1 cmake=$2 work=$3 launcher=${4:-}

fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work"
mkdir -p "$work/src" "$work/recordings/placeholder"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/src" -xf -
recs=$work/recordings
staged=$work/build/share/unit4-client/sounds
missing=$work/build/sounds-missing.txt

# wav FILE N: a mono 8-bit WAV at 8 kHz of N samples whose value follows from N.
le32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24)))"; }
wav() {
  local n=$2
  {
    printf 'RIFF'; le32 $((36 + n))
    printf 'WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00data'; le32 "$n"
    head -c "$n" /dev/zero | tr '\0' "\\$(printf '%03o' $((n % 200 + 20)))"
  } > "$1"
}
dialogue=placeholder/L1P2_dialogo
phrase=placeholder/L1P2_parlante1_132
wav "$recs/$dialogue.wav" 4000
{ printf 'OggS'; head -c 3000 /dev/urandom; } > "$recs/$phrase.ogg"

args=(-S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLIENT_TESTS=OFF
      -DCLIENT_BENCH=OFF -DCLIENT_DISCOVERY_URL=https://platform.example/wss.php?wsdl -DCLIENT_CA_FILE=
      -DCLIENT_RECORDINGS_DIR="$recs")
[ -n "$launcher" ] && args+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
"$cmake" "${args[@]}" > "$work/configure.log" || { cat "$work/configure.log"; fail "the tree did not configure"; }

# build: builds the sounds and leaves the build's lines from gen-sounds in $work/said.
build() {
  "$cmake" --build "$work/build" --target placeholder-sounds -j 3 > "$work/build.log" 2>&1 ||
    { tail -n 30 "$work/build.log"; fail "the sounds were not built"; }
  grep '^gen-sounds:' "$work/build.log" > "$work/said" || true
  cat "$work/said"
}
# summary RECORDED PLACEHOLDERS: the build's one line of counts.
summary() {
  [ "$(grep -c ' sounds in ' "$work/said")" = 1 ] || fail "not one line of counts"
  grep -q ": $1 from the recordings in $recs, $2 placeholders" "$work/said" || fail "the counts are not $1 and $2"
}
# staged_is NAME FILE: the staged sound of NAME is FILE, byte for byte, in its format only.
staged_is() {
  local ext=${2##*.} other=ogg
  [ "$ext" = ogg ] && other=wav
  cmp "$2" "$staged/$1.$ext" || fail "$1.$ext is not staged as $2"
  [ ! -e "$staged/$1.$other" ] || fail "$1.$other is staged too"
}
# placeholders_for_the_rest RECORDED...: the missing names are every name
# but the recorded ones, each one a content file's and staged as a placeholder.
placeholders_for_the_rest() {
  local total=$(sed -n 's/^gen-sounds: \([0-9]*\) sounds in .*/\1/p' "$work/said")
  [ "$(wc -l < "$missing")" = $((total - $#)) ] || fail "$missing does not list $total names less $#"
  for name in "$@"; do
    if grep -qxF "$name" "$missing"; then fail "$missing lists the recorded $name"; fi
  done
  while read -r name; do
    grep -rqF "name=\"$name\"" "$work/src/assets" || fail "$missing names $name, which no content file uses"
    head -c 4 "$staged/$name.ogg" | grep -q OggS || fail "no placeholder for $name"
  done < "$missing"
}

build
summary 2 101
staged_is "$dialogue" "$recs/$dialogue.wav"
staged_is "$phrase" "$recs/$phrase.ogg"
placeholders_for_the_rest "$dialogue" "$phrase"
"$cmake" --install "$work/build" --component sounds --prefix "$work/prefix" > "$work/install.log"
diff -r "$staged" "$work/prefix/share/unit4-client/sounds" || fail "the installed sounds differ from the staged ones"
echo "-- two recordings staged and installed, placeholders for the rest"

echo "-- a recording changed"
wav "$recs/$dialogue.wav" 6000
build
summary 2 101
staged_is "$dialogue" "$recs/$dialogue.wav"

echo "-- a recording added, with a time older than the last build"
added=placeholder/L1P2_parlante2_126
wav "$recs/$added.wav" 3000
touch -d '2001-01-01' "$recs/$added.wav"
build
summary 3 100
staged_is "$added" "$recs/$added.wav"

echo "-- a recording removed: a placeholder in its place"
rm "$recs/$added.wav"
build
summary 2 101
placeholders_for_the_rest "$dialogue" "$phrase"

echo "-- a content file changed: the recordings stay"
echo '<!-- changed -->' >> "$work/src/assets/U4/L1P3.xml"
build
summary 2 101
staged_is "$dialogue" "$recs/$dialogue.wav"
staged_is "$phrase" "$recs/$phrase.ogg"

echo "-- a file the build did not write stays, said in one line"
own=placeholder/L1P2_parlante4_138
printf 'a team member wrote this' > "$staged/$own.ogg"
echo '<!-- changed again -->' >> "$work/src/assets/U4/L1P3.xml"
build
[ "$(cat "$staged/$own.ogg")" = 'a team member wrote this' ] || fail "the build replaced $own.ogg"
[ "$(grep -c "$own" "$work/said")" = 1 ] || fail "not one line about $own.ogg"
grep -q "$staged/$own.ogg was not written by the build" "$work/said" || fail "the line does not say why $own stays"
grep -q ', 100 placeholders, 1 left as found' "$work/said" || fail "the counts do not hold the file left as found"
rm "$staged/$own.ogg"

echo "-- one name with both an Ogg and a WAV: the Ogg, said in one line"
wav "$recs/$phrase.wav" 2000
build
[ "$(grep -c "$phrase" "$work/said")" = 1 ] || fail "not one line about $phrase"
grep -qF "both $recs/$phrase.ogg and $recs/$phrase.wav for $phrase; the .ogg is used" "$work/said" ||
  fail "the line does not name both files and the one used"
summary 2 101
staged_is "$phrase" "$recs/$phrase.ogg"
# Kept only when a row fails, to be looked at.
rm -rf "$work"
echo "recordings staged, installed and kept through changes"
