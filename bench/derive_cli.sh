#!/usr/bin/env bash
# Times `tessaro-cli derive -` on 1,000,000 lines of real bank codes and random accounts (wall
# and CPU time) and checks that the output is byte for byte the recorded one (SHA-256).
set -euo pipefail
build=${1:-build-bench}
here=$(cd "$(dirname "$0")/.." && pwd)
source_file="${TESSARO_REFERENCE_DATA:-$here/../shared/data}/bundesbank/blz_2025_09_08.txt"
if [ ! -f "$source_file" ]; then echo "derive_cli: complete Bundesbank file not found, skipped"; exit 0; fi
expected=ccbbf997d480b1abda6f2f34e56acd01949d417c14f892e201ec0c14d97f1aea
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/tessaro-mkdata" build --blz "$source_file" --countries "$here/data/iban_countries.csv" --out "$work/data" >/dev/null
python3 - "$source_file" "$work/lines.txt" <<'PY'
import random, sys
codes = [l[:8] for l in open(sys.argv[1], encoding="latin-1") if len(l) > 9 and l[8] == "1"]
random.seed(9)
with open(sys.argv[2], "w") as f:
    for _ in range(1_000_000):
        f.write("%s %d\n" % (random.choice(codes), random.randrange(10**10)))
PY
start=$(date +%s.%N)
/usr/bin/time -f "%U %S" -o "$work/time" "$build/tools/tessaro-cli" derive - --data "$work/data" < "$work/lines.txt" > "$work/out.jsonl"
end=$(date +%s.%N)
ok=$(grep -c '"result_code":"00"' "$work/out.jsonl" || true)
python3 -c "
import sys
s = float(sys.argv[2]) - float(sys.argv[1])
user, system = open(sys.argv[4]).read().split()[-2:]
cpu = float(user) + float(system)
print(f'derive -: 1,000,000 lines in {s:.2f} s wall ({1e6/s:,.0f} per s), {cpu:.2f} s CPU ({1e6/cpu:,.0f} per s), {sys.argv[3]} with result code 00')" \
  "$start" "$end" "$ok" "$work/time"
sum=$(sha256sum "$work/out.jsonl" | cut -d' ' -f1)
if [ "$sum" = "$expected" ]; then
  echo "derive -: output the same bytes as recorded (sha256)"
else
  echo "derive -: output CHANGED (sha256 $sum, expected $expected)"; exit 1
fi
