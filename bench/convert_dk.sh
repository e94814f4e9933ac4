#!/usr/bin/env bash
# Whole-file DK conversion: a generated 1,000,000-line request file (real bank codes of the
# complete Bundesbank directory, random accounts) through batch mode, through convert-dk on one
# and two threads and as a filter (standard input to standard output), and the same requests as
# a fixed-length file (some names with a character outside the valid set) through convert-dk on
# one and two threads and through the free format. Prints for each run the wall time, the CPU
# time (user + system; on a shared machine the steadier figure), lines per second of both, the
# peak memory and the time against `cat` of the same file, and the speed-up of two threads.
#
# The outputs must stay byte for byte what they were: each is compared with the SHA-256 it had
# when this script was written (for the file blz_2025_09_08.txt and 1,000,000 lines; with
# another CONVERT_LINES the sums are not checked, only that the variants agree).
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

# The SHA-256 of each output of the 1,000,000-line file.
declare -A expected=(
  [batch]=609db0be9aeea10a07c376ff151b2b96266ad33bb4e61932eea7763b0a88ce89
  [threads-1]=609db0be9aeea10a07c376ff151b2b96266ad33bb4e61932eea7763b0a88ce89
  [threads-2]=609db0be9aeea10a07c376ff151b2b96266ad33bb4e61932eea7763b0a88ce89
  [filter]=609db0be9aeea10a07c376ff151b2b96266ad33bb4e61932eea7763b0a88ce89
  [fixed-threads-1]=ec6e84a232f69600398d68833a9c433135d4975abcd908c17226e390d3f7be18
  [fixed-threads-2]=ec6e84a232f69600398d68833a9c433135d4975abcd908c17226e390d3f7be18
  [free-csv]=a205e57d5de682e4f0a4500cf20c4b0b142544db7bf5cb209b2bb82010b61005
  [free-fixed]=f0d4621a89e9cfe0a820d80a31bb91ca277268a533b2ec71bb89821bf9b9b424
)
check_sums=false
[ "$lines" -eq 1000000 ] && [ "$(basename "$source_file")" = blz_2025_09_08.txt ] && check_sums=true
failed=0

# cat of the same file into a file: what reading and writing the bytes alone costs.
start=$(date +%s.%N)
cat "$work/hin.csv" > "$work/cat.csv"
end=$(date +%s.%N)
cat_seconds=$(python3 -c "import sys; print(max(float(sys.argv[2]) - float(sys.argv[1]), 1e-3))" "$start" "$end")
rm -f "$work/cat.csv"

measure() {  # label, output file, then the command; prints the figures and checks the output
  local label=$1 output=$2; shift 2
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >/dev/null
  end=$(date +%s.%N)
  python3 -c "
import sys
wall = float(sys.argv[2]) - float(sys.argv[1]); n = int(sys.argv[4])
user, system, kb = open(sys.argv[5]).read().split()[-3:]
cpu = max(float(user) + float(system), 1e-3)
print(f'{sys.argv[3]:<16} {n:,} lines: {wall:6.2f} s wall {n/wall:>10,.0f} lines/s, {cpu:6.2f} s CPU {n/cpu:>10,.0f} lines/s,'
      f' peak memory {int(kb)/1024:5.1f} MiB, {wall/float(sys.argv[6]):6.1f}x the time of cat')" \
    "$start" "$end" "$label" "$lines" "$work/time" "$cat_seconds"
  echo "$start $end" > "$work/time-$label"
  local sum
  sum=$(sha256sum "$output" | cut -d' ' -f1)
  if $check_sums && [ "$sum" != "${expected[$label]}" ]; then
    echo "  $label: output CHANGED (sha256 $sum, expected ${expected[$label]})"
    failed=1
  fi
}

echo "request file: $lines lines, $((size / 1024 / 1024)) MiB; cat copies it in $cat_seconds s"
(cd "$work/data" && XDG_RUNTIME_DIR="$work/run" measure batch "$work/batch.csv" "$build/src/tessaro" FILE_IN="$work/hin.csv" FILE_OUT="$work/batch.csv")
measure threads-1 "$work/t1.csv" "$build/tools/tessaro-cli" convert-dk "$work/hin.csv" "$work/t1.csv" --threads 1 --data "$work/data"
measure threads-2 "$work/t2.csv" "$build/tools/tessaro-cli" convert-dk "$work/hin.csv" "$work/t2.csv" --threads 2 --data "$work/data"
measure filter "$work/filter.csv" sh -c '"$1" convert-dk - - --data "$2" < "$3" > "$4"' sh \
  "$build/tools/tessaro-cli" "$work/data" "$work/hin.csv" "$work/filter.csv"
python3 -c "
import sys
def secs(f):
    a, b = open(f).read().split()
    return float(b) - float(a)
print(f'speed-up of 2 threads over 1 (wall): {secs(sys.argv[1]) / secs(sys.argv[2]):.2f}x')" "$work/time-threads-1" "$work/time-threads-2"
if cmp -s "$work/batch.csv" "$work/t1.csv" && cmp -s "$work/t1.csv" "$work/t2.csv" && cmp -s "$work/t1.csv" "$work/filter.csv"; then
  echo "outputs: identical ($(stat -c %s "$work/t2.csv") bytes)"
else
  echo "outputs: DIFFERENT"; exit 1
fi
measure fixed-threads-1 "$work/f1.txt" "$build/tools/tessaro-cli" convert-dk "$work/hin.txt" "$work/f1.txt" --threads 1 --data "$work/data"
measure fixed-threads-2 "$work/f2.txt" "$build/tools/tessaro-cli" convert-dk "$work/hin.txt" "$work/f2.txt" --threads 2 --data "$work/data"
if cmp -s "$work/f1.txt" "$work/f2.txt"; then
  echo "fixed-length outputs: identical ($(stat -c %s "$work/f2.txt") bytes)"
else
  echo "fixed-length outputs: DIFFERENT"; exit 1
fi
measure free-csv "$work/free.csv" "$build/tools/tessaro-cli" convert-free csv "$work/hin.csv" "$work/free.csv" --sep ';' \
  --qual '"' --bank 6 --account 7 --bic 8 --iban 9 --code 10 --fields 10 --data "$work/data"
measure free-fixed "$work/free.txt" "$build/tools/tessaro-cli" convert-free sdf "$work/hin.txt" "$work/free.txt" \
  --bank 53:8 --account 61:10 --bic 150:11 --iban 161:34 --code 195:2 --data "$work/data"
if $check_sums; then
  [ "$failed" -eq 0 ] && echo "outputs: the same bytes as recorded (sha256)" || { echo "outputs: CHANGED"; exit 1; }
fi
