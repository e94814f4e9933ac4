#!/usr/bin/env bash
# Times `tessaro-cli impact` between two complete Bundesbank editions: the bank comparison on
# its own, and 1,000,000 requests of real bank codes and random accounts.
set -euo pipefail
build=${1:-build-bench}
here=$(cd "$(dirname "$0")/.." && pwd)
bundesbank="${TESSARO_REFERENCE_DATA:-$here/../shared/data}/bundesbank"
old_file="$bundesbank/blz_2025_03_03.txt"
new_file="$bundesbank/blz_2025_09_08.txt"
if [ ! -f "$old_file" ] || [ ! -f "$new_file" ]; then echo "impact_cli: complete Bundesbank files not found, skipped"; exit 0; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in "$old_file" "$new_file"; do
  "$build/tools/tessaro-mkdata" build --blz "$f" --countries "$here/data/iban_countries.csv" --into "$work/root" >/dev/null
done
python3 - "$new_file" "$work/lines.txt" <<'PY'
import random, sys
codes = [l[:8] for l in open(sys.argv[1], encoding="latin-1") if len(l) > 9 and l[8] == "1"]
random.seed(12)
with open(sys.argv[2], "w") as f:
    for _ in range(1_000_000):
        f.write("%s %d\n" % (random.choice(codes), random.randrange(10**10)))
PY
now() { date +%s.%N; }
start=$(now)
"$build/tools/tessaro-cli" impact 2025-03-03 2025-09-08 --data "$work/root" > "$work/banks.jsonl"
middle=$(now)
"$build/tools/tessaro-cli" impact 2025-03-03 2025-09-08 - --data "$work/root" < "$work/lines.txt" > "$work/requests.jsonl"
end=$(now)
python3 - "$start" "$middle" "$end" "$work/banks.jsonl" "$work/requests.jsonl" <<'PY'
import sys
start, middle, end = map(float, sys.argv[1:4])
banks = open(sys.argv[4]).read().splitlines()
requests = open(sys.argv[5]).read().splitlines()
print(f"impact (banks): {middle - start:.2f} s, {banks[-1]}")
print(f"impact (1,000,000 requests): {end - middle:.2f} s, {requests[-1]}")
PY
