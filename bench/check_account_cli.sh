#!/usr/bin/env bash
# Times `tessaro-cli check-account -` on 1,000,000 generated lines "METHOD BANKCODE ACCOUNT"
# (every method code in turn, random bank codes and ten-digit accounts, fixed seed).
# Usage: bench/check_account_cli.sh BUILD_DIR
set -euo pipefail
build=${1:-build-bench}
cli="$build/tools/tessaro-cli"
lines=${LINES_TOTAL:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$lines" 'BEGIN {
  srand(42)
  m = 0
  for (i = 0; i < 100; i++) codes[m++] = sprintf("%02d", i)
  split("A B C D", letters, " ")
  for (l = 1; l <= 4; l++) for (d = 0; d <= 9; d++) codes[m++] = letters[l] d
  for (d = 0; d <= 4; d++) codes[m++] = "E" d
  for (i = 0; i < n; i++)
    printf "%s %08d %010d\n", codes[i % m], int(rand() * 100000000), int(rand() * 10000000000)
}' > "$work/in.txt"

start=$(date +%s.%N)
"$cli" check-account - < "$work/in.txt" > "$work/out.txt"
end=$(date +%s.%N)

answered=$(wc -l < "$work/out.txt")
errors=$(grep -c '"error"' "$work/out.txt" || true)
awk -v s="$start" -v e="$end" -v n="$answered" -v err="$errors" 'BEGIN {
  t = e - s
  printf "check-account -: %d lines (%d errors) in %.3f s, %.0f lines/s\n", n, err, t, n / t
}'
