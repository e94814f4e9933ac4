#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds, starting from its seed corpus
# (fuzz/corpus/<target>/ when present). A crash stops the run with the fuzzer's report.
# Crash, leak, timeout and out-of-memory inputs go to <build>/fuzz-artifacts/<target>/, never
# into the working directory, so a run leaves no files beside the sources.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
[ -d "$build" ] || { echo "run-all.sh: no build directory $build" >&2; exit 1; }
artifacts="$(cd "$build" && pwd)/fuzz-artifacts"
for bin in "$build"/fuzz/*_fuzz; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  work=$(mktemp -d)
  [ -d "$here/corpus/$name" ] && cp -r "$here/corpus/$name/." "$work/"
  mkdir -p "$artifacts/$name"
  echo "== $name (${seconds}s)"
  "$bin" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/$name/" "$work" 2>&1 | tail -n 4
  rm -rf "$work"
done
