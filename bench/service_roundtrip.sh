#!/usr/bin/env bash
# Round trips per second of the derivation service: tessaro-client starts `tessaro WND=` and
# sends 100,000 requests one after the other (each waits for its reply), over the complete
# Bundesbank data when it is there, else over the sample data.
set -euo pipefail
build=${1:-build-bench}
count=${2:-100000}
here=$(cd "$(dirname "$0")/.." && pwd)
source_file="${TESSARO_REFERENCE_DATA:-$here/../shared/data}/bundesbank/blz_2025_09_08.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
if [ -f "$source_file" ]; then
  "$build/tools/tessaro-mkdata" build --blz "$source_file" --countries "$here/data/iban_countries.csv" --out "$work/data" >/dev/null
  data="complete Bundesbank data"
else
  source_file="$here/data/sample/blz_2025_06_09.txt"
  cp -r "$build/data/sample" "$work/data"
  data="sample data"
fi
python3 - "$source_file" "$work/lines.txt" "$count" <<'PY'
import random, sys
codes = [l[:8] for l in open(sys.argv[1], encoding="latin-1") if len(l) > 9 and l[8] == "1"]
random.seed(11)
with open(sys.argv[2], "w") as f:
    for _ in range(int(sys.argv[3])):
        f.write("%s %d\n" % (random.choice(codes), random.randrange(10**10)))
PY
start=$(date +%s.%N)
"$build/tools/tessaro-client" --data "$work/data" --program "$build/src/tessaro" - < "$work/lines.txt" > "$work/out.jsonl"
end=$(date +%s.%N)
replies=$(wc -l < "$work/out.jsonl")
python3 -c "import sys; s=float(sys.argv[2])-float(sys.argv[1]); n=int(sys.argv[3]); print(f'service round trips: {n:,} sequential requests in {s:.2f} s ({n/s:,.0f} per s), {int(sys.argv[4]):,} replies, {sys.argv[5]}')" "$start" "$end" "$count" "$replies" "$data"
