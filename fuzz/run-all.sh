#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds, starting from its seed corpus
# (fuzz/corpus/<target>/ when present). A crash stops the run with the fuzzer's report.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
for bin in "$build"/fuzz/*_fuzz; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  work=$(mktemp -d)
  [ -d "$here/corpus/$name" ] && cp -r "$here/corpus/$name/." "$work/"
  echo "== $name (${seconds}s)"
  "$bin" -max_total_time="$seconds" -print_final_stats=1 "$work" 2>&1 | tail -n 4
  rm -rf "$work"
done
