#!/usr/bin/env bash
# Runs the program on the bundled sample data. On a display (DISPLAY or WAYLAND_DISPLAY set)
# it opens the main window; otherwise it says so and shows a batch conversion of the example
# DK request file and the command-line front end on a few inputs, so that a newcomer sees it
# work either way.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
cli="$build/tools/tessaro-cli"
data="$build/data/sample"
out="$build/examples"
mkdir -p "$out"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "== opening the main window on the sample data (working directory $data)"
  cd "$data"
  exec "$build/src/tessaro"
fi
echo "== no display (neither DISPLAY nor WAYLAND_DISPLAY is set): the main window cannot open;"
echo "   showing the batch mode and the command-line front end instead"

echo "== batch mode: tessaro FILE_IN=examples/IBAN-hin.csv FILE_OUT=$out/IBAN-rueck.csv (run in $data)"
# The program reads its bank data from the working directory; the runtime directory holds the
# single-instance lock.
(cd "$data" && XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$out}" "$build/src/tessaro" \
  FILE_IN="$top/examples/IBAN-hin.csv" FILE_OUT="$out/IBAN-rueck.csv")
iconv -f WINDOWS-1252 -t UTF-8 "$out/IBAN-rueck.csv" | tr -d '\r'

echo "== tessaro-cli derive 20050550 1234567897 --data $data"
"$cli" derive 20050550 1234567897 --data "$data"
echo "== tessaro-cli derive 44060001 1234560 --explain --data $data"
"$cli" derive 44060001 1234560 --explain --data "$data"
echo "== tessaro-cli check-account C7 12345678 7556837214"
"$cli" check-account C7 12345678 7556837214
echo "== tessaro-cli check-iban DE87123456781234567890 DE87123456781234567891 --data $data"
"$cli" check-iban DE87123456781234567890 DE87123456781234567891 --data "$data"
echo "== echo 'de87 1234 5678 1234 5678 90' | tessaro-cli check-iban - --data $data"
echo 'de87 1234 5678 1234 5678 90' | "$cli" check-iban - --data "$data"
echo "== tessaro-cli check-ci DE09ZZZ00000000001 DE12ZZZ00000000001"
"$cli" check-ci DE09ZZZ00000000001 DE12ZZZ00000000001
echo "== tessaro-cli bank 10070000 44060001 12000 --data $data"
"$cli" bank 10070000 44060001 12000 --data "$data"
echo "== tessaro-cli countries --sepa --data $data (first five)"
"$cli" countries --sepa --data "$data" | head -n 5
