#!/usr/bin/env bash
# tool_refusals_test.sh DRIVE SIM DATA CERT_DIR
#
# What the script driver and the platform simulator cannot do, they refuse:
# each row runs the real executable and expects its status, one line on
# standard error holding the row's words, and nothing that claims a pass.
# The simulator's help lists every fault kind and operation.
set -euo pipefail
drive=$1 sim=$2 data=$3 certs=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
sim_files="--data $data --cert $certs/server.pem --key $certs/server.key --port 0"

: > "$work/empty.drive"
printf '# only a comment\n\n' > "$work/comments.drive"
printf 'frames 1\ntype shell.user "ana\\q"\n' > "$work/escape.drive"
mkdir "$work/scripts"

# name | command | status | words of its one line on standard error
cases=(
  "drive, a folder|$drive $work/scripts|2|cannot read $work/scripts: it is a folder"
  "drive, an empty script|$drive $work/empty.drive|2|$work/empty.drive holds no steps"
  "drive, only comments|$drive $work/comments.drive|2|$work/comments.drive holds no steps"
  "drive, an unknown escape|$drive $work/escape.drive|2|$work/escape.drive:2: unknown escape \\q"
  "sim, an unknown operation|$sim $sim_files --fault drop:nosuchop|2|unknown operation \"nosuchop\" in --fault drop:nosuchop; the operations are obtieneWSUsuario, login, verificaConexion, cerrarSesion, obtieneDatosModulo, registraTiempo, registraEvaluacion"
  "sim, an unknown kind|$sim $sim_files --fault slow:login|2|unknown fault kind \"slow\" in --fault slow:login; the kinds are delay, drop, status500, soapfault, header, malformed, empty, expired, discovery0"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name command want words <<< "$row"
  read -r -a args <<< "$command"
  status=0
  timeout 30 "${args[@]}" > "$work/out" 2> "$work/err" || status=$?
  echo "-- $name: status $status"
  cat "$work/out" "$work/err"
  [ "$status" = "$want" ] || fail "$name: status $status, not $want"
  [ "$(wc -l < "$work/err")" = 1 ] || fail "$name: not one line"
  grep -qF -- "$words" "$work/err" || fail "$name: the line does not say: $words"
  [ ! -s "$work/out" ] || fail "$name: it printed a result"
done

status=0
"$sim" --help > "$work/help" 2> "$work/err" || status=$?
[ "$status" = 0 ] || fail "--help: status $status"
for word in delay drop status500 soapfault header malformed empty expired discovery0 \
            obtieneWSUsuario login verificaConexion cerrarSesion obtieneDatosModulo registraTiempo registraEvaluacion; do
  grep -qw -- "$word" "$work/help" || fail "--help does not list $word"
done
echo "-- the simulator's help lists every fault kind and operation"
