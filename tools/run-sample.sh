#!/usr/bin/env bash
# Runs the command-line front end on a few sample inputs, so that a newcomer sees it work.
set -euo pipefail
build=${1:-build}
cli="$build/tools/tessaro-cli"
echo "== tessaro-cli check-iban DE87123456781234567890 DE87123456781234567891"
"$cli" check-iban DE87123456781234567890 DE87123456781234567891
echo "== echo 'de87 1234 5678 1234 5678 90' | tessaro-cli check-iban -"
echo 'de87 1234 5678 1234 5678 90' | "$cli" check-iban -
echo "== tessaro-cli check-ci DE09ZZZ00000000001 DE12ZZZ00000000001"
"$cli" check-ci DE09ZZZ00000000001 DE12ZZZ00000000001
data="$build/data/sample"
echo "== tessaro-cli bank 10070000 44060001 12000 --data $data"
"$cli" bank 10070000 44060001 12000 --data "$data"
echo "== tessaro-cli countries --sepa --data $data (first five)"
"$cli" countries --sepa --data "$data" | head -n 5
echo "== tessaro-cli check-iban AT611904300234573201 --data $data"
"$cli" check-iban AT611904300234573201 --data "$data"
