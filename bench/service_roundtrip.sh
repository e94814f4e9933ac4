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
# Besides the rate, the processor time and the context switches of client and service per round
# trip: the rate depends on what else the machine runs, these two hardly.
python3 - "$build/tools/tessaro-client" "$work/data" "$build/src/tessaro" "$work/lines.txt" "$work/out.jsonl" "$count" "$data" <<'PY'
import resource, subprocess, sys, time
client, data, program, lines, out, count, what = sys.argv[1:]
count = int(count)
with open(lines, "rb") as stdin, open(out, "wb") as stdout:
    start = time.monotonic()
    subprocess.run([client, "--data", data, "--program", program, "-"], stdin=stdin, stdout=stdout, check=True)
    seconds = time.monotonic() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
replies = sum(1 for _ in open(out, "rb"))
cpu_us = (usage.ru_utime + usage.ru_stime) / count * 1e6
switches = (usage.ru_nvcsw + usage.ru_nivcsw) / count
print(f"service round trips: {count:,} sequential requests in {seconds:.2f} s ({count / seconds:,.0f} per s), "
      f"{replies:,} replies, {cpu_us:.1f} us processor time and {switches:.1f} context switches per round trip, {what}")
PY
