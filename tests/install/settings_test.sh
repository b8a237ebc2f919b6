#!/usr/bin/env bash
# settings_test.sh SOURCE CMAKE CERT_DIR BUILD
#
# The school's settings as configure takes them: the real project configured
# by the school preset (tests off, nothing built) in BUILD, once per row. A bad
# discovery address or CA file must stop configure with one error that names
# the setting and gives an example; a good pair must configure and print, in
# one line, the address and the CA (or the system's certificate store) the
# build takes.
set -euo pipefail
source=$1 cmake=$2 certs=$3 build=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

ca=$certs/ca.pem
{ echo "The school's CAs"; cat "$ca" "$certs/other-ca.pem"; } > "$work/bundle.pem"
echo "not a certificate" > "$work/text.pem"
: > "$work/empty.pem"
openssl x509 -in "$ca" -outform DER -out "$work/ca.der"
openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:prime256v1 -out "$work/key.pem" 2> /dev/null
printf -- '-----BEGIN CERTIFICATE-----\nbm90IGEgY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n' > "$work/garbled.pem"

good=https://platform.school.example/wss.php?wsdl
# name | CLIENT_DISCOVERY_URL | CLIENT_CA_FILE | the setting refused (none: configure succeeds)
cases=(
  "a host name and the system's store|$good||"
  "a port and the simulator's CA|https://platform.school.example:9443/wss.php?wsdl|$ca|"
  "an IPv4 literal, the highest port|http://10.0.0.7:65535/jox/wss.php?wsdl|$work/bundle.pem|"
  "an IPv6 literal|https://[fd00::7]:1/wss.php?wsdl||"
  "capitals and an escape|HTTPS://Platform.School.Example/cursos%20web/wss.php?wsdl||"
  "empty|||CLIENT_DISCOVERY_URL"
  "another scheme|ftp://platform.school.example/wss.php?wsdl||CLIENT_DISCOVERY_URL"
  "no scheme|platform.school.example/wss.php?wsdl||CLIENT_DISCOVERY_URL"
  "a space in the host|https://platform school.example/wss.php?wsdl||CLIENT_DISCOVERY_URL"
  "an underscore in the host|https://platform_school.example/wss.php?wsdl||CLIENT_DISCOVERY_URL"
  "a label ending in a hyphen|https://platform-.school.example/wss.php?wsdl||CLIENT_DISCOVERY_URL"
  "an empty label|https://platform..example/wss.php?wsdl||CLIENT_DISCOVERY_URL"
  "an IPv4 number above 255|https://10.0.0.256/wss.php?wsdl||CLIENT_DISCOVERY_URL"
  "three numbers|https://10.0.7/wss.php?wsdl||CLIENT_DISCOVERY_URL"
  "a bad IPv6 literal|https://[fd00::7::1]/wss.php?wsdl||CLIENT_DISCOVERY_URL"
  "an IPv6 literal without brackets|https://fd00::7/wss.php?wsdl||CLIENT_DISCOVERY_URL"
  "port 99999|https://platform.school.example:99999/wss.php?wsdl||CLIENT_DISCOVERY_URL"
  "port 0|https://platform.school.example:0/wss.php?wsdl||CLIENT_DISCOVERY_URL"
  "an empty port|https://platform.school.example:/wss.php?wsdl||CLIENT_DISCOVERY_URL"
  "a port that is a word|https://platform.school.example:https/wss.php?wsdl||CLIENT_DISCOVERY_URL"
  "a user name|https://tech@platform.school.example/wss.php?wsdl||CLIENT_DISCOVERY_URL"
  "no path|https://platform.school.example||CLIENT_DISCOVERY_URL"
  "a query without a path|https://platform.school.example?wsdl||CLIENT_DISCOVERY_URL"
  "a quote in the path|https://platform.school.example/w\"ss.php||CLIENT_DISCOVERY_URL"
  "a fragment|https://platform.school.example/wss.php#wsdl||CLIENT_DISCOVERY_URL"
  "a broken escape|https://platform.school.example/wss%2.php||CLIENT_DISCOVERY_URL"
  "a text file as CA|$good|$work/text.pem|CLIENT_CA_FILE"
  "an empty CA file|$good|$work/empty.pem|CLIENT_CA_FILE"
  "a private key as CA|$good|$work/key.pem|CLIENT_CA_FILE"
  "the CA in DER form|$good|$work/ca.der|CLIENT_CA_FILE"
  "a PEM block that is no certificate|$good|$work/garbled.pem|CLIENT_CA_FILE"
  "a folder as CA|$good|$work|CLIENT_CA_FILE"
  "a CA file that is not there|$good|$work/absent.pem|CLIENT_CA_FILE"
)
cd "$source"
for row in "${cases[@]}"; do
  IFS='|' read -r name url ca_file refused <<< "$row"
  status=0
  "$cmake" --preset school -B "$build" -DCLIENT_DISCOVERY_URL="$url" -DCLIENT_CA_FILE="$ca_file" \
    > "$work/out" 2> "$work/err" || status=$?
  # CMake wraps its messages at word boundaries.
  err=$(tr -s ' \n' '  ' < "$work/err")
  built_for=$(grep -c '^-- The client is built for' "$work/out" || true)
  echo "-- $name: status $status"
  if [ -z "$refused" ]; then
    [ "$status" = 0 ] || { cat "$work/err"; fail "$name: configure refused $url"; }
    [ "$built_for" = 1 ] || fail "$name: configure did not say once what the client is built for"
    trust=${ca_file:-the system\'s certificate store}
    grep -qxF -- "-- The client is built for the platform at $url, trusting ${ca_file:+the CA }$trust" "$work/out" ||
      { grep 'built for' "$work/out"; fail "$name: the line does not name $url and $trust"; }
  else
    [ "$status" != 0 ] || fail "$name: configure took $refused=$( [ "$refused" = CLIENT_CA_FILE ] && echo "$ca_file" || echo "$url")"
    [ "$(grep -c 'CMake Error' "$work/err")" = 1 ] || { cat "$work/err"; fail "$name: not one error"; }
    grep -qF "$refused" <<< "$err" || { cat "$work/err"; fail "$name: the error does not name $refused"; }
    grep -qF "e.g. -D$refused=" <<< "$err" || { cat "$work/err"; fail "$name: the error gives no example"; }
    [ "$built_for" = 0 ] || fail "$name: configure said what it builds although it refused"
    sed 's/.*(message): //; s/ Call Stack.*//' <<< "$err"
  fi
done
