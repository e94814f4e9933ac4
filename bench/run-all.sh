#!/usr/bin/env bash
# Runs the Google Benchmark suite and every bench script; all figures go to standard output.
set -euo pipefail
build=${1:-build-bench}
here=$(cd "$(dirname "$0")" && pwd)
"$build/bench/tessaro_bench" --benchmark_min_time=0.2
for script in "$here"/*.sh; do
  [ "$(basename "$script")" = run-all.sh ] && continue
  echo "== $(basename "$script")"
  "$script" "$build"
done
