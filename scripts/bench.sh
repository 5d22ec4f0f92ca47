#!/usr/bin/env bash
# Runs every benchmark program of the build (bin/bench_*), one after the other.
# Databases and files they make live in <build>/bench-data (FORMWERK_BENCH_DIR)
# and are kept for later runs. A program that misses its goal exits non-zero;
# the others still run, and the script fails at the end.
# Usage: scripts/bench.sh [build-folder] [part of a benchmark name]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
filter=${2:-}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
export FORMWERK_BENCH_DIR="$build/bench-data"
mkdir -p "$FORMWERK_BENCH_DIR"

found=0
status=0
for program in "$build"/bin/bench_*; do
  [[ -x "$program" ]] || continue
  [[ -z "$filter" || "$(basename "$program")" == *"$filter"* ]] || continue
  found=1
  echo "== $(basename "$program")"
  "$program" || status=1
done
if (( ! found )); then
  echo "No benchmark programs in $build/bin" >&2
  exit 1
fi
exit $status
