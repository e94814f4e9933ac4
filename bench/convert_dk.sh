#!/usr/bin/env bash
# Whole-file DK conversion: a generated 1,000,000-line request file (real bank codes of the
# complete Bundesbank directory, random accounts) through batch mode and through convert-dk on
# one and two threads, and the same requests as a fixed-length file (some names with a
# character outside the valid set) through convert-dk on one and two threads. Prints lines per
# second, the speed-up and the peak memory of each run, and checks that the outputs of each
# variant are the same bytes.
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
source_file="${TESSARO_REFERENCE_DATA:-$here/../shared/data}/bundesbank/blz_2025_09_08.txt"
if [ ! -f "$source_file" ]; then echo "convert_dk: complete Bundesbank file not found, skipped"; exit 0; fi
lines=${CONVERT_LINES:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data" "$work/run"
"$build/tools/tessaro-mkdata" build --blz "$source_file" --countries "$here/data/iban_countries.csv" --out "$work/data" >/dev/null
python3 - "$source_file" "$work/hin.csv" "$lines" "$work/hin.txt" <<'PY'
import random, sys
codes = [l[:8] for l in open(sys.argv[1], encoding="latin-1") if len(l) > 9 and l[8] == "1"]
random.seed(3)
with open(sys.argv[2], "w", encoding="latin-1", newline="") as f, \
     open(sys.argv[4], "w", encoding="latin-1", newline="") as fixed:
    for i in range(int(sys.argv[3])):
        code, account = random.choice(codes), random.randrange(10**random.randint(4, 10))
        f.write('"DE";"%05d";"Kunde %d M\xfcller GmbH";"Ref %d";"%04d";%s;%d\r\n'
                % (i % 100000, i, i, i % 10000, code, account))
        name = ("Caf\xe9 %d Fran\xe7ois" if i % 10 == 0 else "Kunde %d M\xfcller GmbH") % i
        fixed.write("DE%05d%-30.30s%-11.11s%04d%s%10d\r\n" % (i % 100000, name, "Ref %d" % i, i % 10000, code, account))
PY
size=$(stat -c %s "$work/hin.csv")

measure() {  # label, then the command; prints seconds and peak memory
  local label=$1; shift
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$work/mem" "$@" >/dev/null
  end=$(date +%s.%N)
  python3 -c "import sys; s=float(sys.argv[2])-float(sys.argv[1]); n=int(sys.argv[4]); kb=int(open(sys.argv[5]).read().split()[-1]); print(f'{sys.argv[3]:<24} {n:,} lines in {s:6.2f} s  {n/s:>10,.0f} lines/s  peak memory {kb/1024:6.1f} MiB')" \
    "$start" "$end" "$label" "$lines" "$work/mem"
  echo "$start $end" > "$work/time-$label"
}

echo "request file: $lines lines, $((size / 1024 / 1024)) MiB"
(cd "$work/data" && XDG_RUNTIME_DIR="$work/run" measure batch "$build/src/tessaro" FILE_IN="$work/hin.csv" FILE_OUT="$work/batch.csv")
measure threads-1 "$build/tools/tessaro-cli" convert-dk "$work/hin.csv" "$work/t1.csv" --threads 1 --data "$work/data"
measure threads-2 "$build/tools/tessaro-cli" convert-dk "$work/hin.csv" "$work/t2.csv" --threads 2 --data "$work/data"
python3 -c "
import sys
def secs(f):
    a, b = open(f).read().split()
    return float(b) - float(a)
print(f'speed-up of 2 threads over 1: {secs(sys.argv[1]) / secs(sys.argv[2]):.2f}x')" "$work/time-threads-1" "$work/time-threads-2"
if cmp -s "$work/batch.csv" "$work/t1.csv" && cmp -s "$work/t1.csv" "$work/t2.csv"; then
  echo "outputs: identical ($(stat -c %s "$work/t2.csv") bytes)"
else
  echo "outputs: DIFFERENT"; exit 1
fi
measure fixed-threads-1 "$build/tools/tessaro-cli" convert-dk "$work/hin.txt" "$work/f1.txt" --threads 1 --data "$work/data"
measure fixed-threads-2 "$build/tools/tessaro-cli" convert-dk "$work/hin.txt" "$work/f2.txt" --threads 2 --data "$work/data"
if cmp -s "$work/f1.txt" "$work/f2.txt"; then
  echo "fixed-length outputs: identical ($(stat -c %s "$work/f2.txt") bytes)"
else
  echo "fixed-length outputs: DIFFERENT"; exit 1
fi
