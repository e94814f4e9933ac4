#!/usr/bin/env bash
# Times `tessaro-cli check-iban -` on 1,000,000 generated IBANs.
set -euo pipefail
build=${1:-build-bench}
cli="$build/tools/tessaro-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/ibans.txt" <<'PY'
import random, sys
random.seed(5)
with open(sys.argv[1], "w") as f:
    for i in range(1_000_000):
        bban = "%08d%010d" % (random.randrange(10000000, 100000000), random.randrange(10**10))
        cd = 98 - int(bban + "131400") % 97
        iban = "DE%02d%s" % (cd, bban)
        if i % 10 == 0:
            iban = iban[:-1] + str((int(iban[-1]) + 1) % 10)
        f.write(iban + "\n")
PY
start=$(date +%s.%N)
"$cli" check-iban - < "$work/ibans.txt" > "$work/out.jsonl"
end=$(date +%s.%N)
valid=$(grep -c '"valid":true' "$work/out.jsonl")
python3 -c "import sys; s=float(sys.argv[2])-float(sys.argv[1]); print(f'check-iban -: 1,000,000 IBANs in {s:.2f} s ({1e6/s:,.0f} per s), {sys.argv[3]} valid')" "$start" "$end" "$valid"
