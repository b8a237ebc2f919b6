# Sourced by the tests of scripts/run. make_run_root ROOT SOURCE SIM CERTS CLIENT
# makes ROOT a tree for a copy of scripts/run whose setup and build steps do
# nothing (a `cmake` in ROOT/bin that does nothing, put first on PATH by the
# caller) and whose build/default holds the built simulator SIM, its
# certificates CERTS and CLIENT as the client; so the script's own steps run
# on the build under test.
make_run_root() {
  local root=$1 source=$2 sim=$3 certs=$4 client=$5
  local build=$root/build/default
  mkdir -p "$root/scripts" "$root/bin" "$root/tools/platform-sim" "$build/tools/platform-sim" "$build/app"
  cp "$source/scripts/run" "$root/scripts/run"
  : > "$root/scripts/setup"
  printf '#!/bin/sh\nexit 0\n' > "$root/bin/cmake"
  chmod +x "$root/bin/cmake"
  ln -s "$source/tools/platform-sim/demo-data.xml" "$root/tools/platform-sim/demo-data.xml"
  ln -s "$sim" "$build/tools/platform-sim/platform-sim"
  ln -s "$certs" "$build/sim-certs"
  ln -s "$client" "$build/app/unit4-client"
}
