#!/usr/bin/env bash
# Rebuilds the app bundle's public-key record from the simulated broker's test key pair:
#   bit count u16 little-endian, then modulus and public exponent big-endian, each right-aligned with
#   leading zero bytes in a 256-byte field (514 bytes).
# The pair is test material only; it was made once with
#   openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out test_server_key.pem
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
pem=$here/test_server_key.pem
out=${1:-$here/../../bundle/files/pubkey.dat}

field() {  # hex digits -> 256-byte right-aligned field as hex
  local hex=$1
  (( ${#hex} % 2 )) && hex="0$hex"
  local pad=$((512 - ${#hex}))
  (( pad > 0 )) && printf '0%.0s' $(seq "$pad")
  printf '%s' "$hex"
}

bits=$(openssl pkey -in "$pem" -noout -text | sed -n 's/^Private-Key: (\([0-9]*\) bit.*/\1/p')
modulus=$(openssl rsa -in "$pem" -noout -modulus | sed 's/^Modulus=//' | sed 's/^0*//')
exponent=$(openssl pkey -in "$pem" -noout -text | sed -n 's/^publicExponent: [0-9]* (0x\([0-9a-fA-F]*\))$/\1/p')
printf '%02x%02x%s%s' $((bits & 255)) $((bits >> 8)) "$(field "$modulus")" "$(field "$exponent")" \
  | xxd -r -p > "$out"
