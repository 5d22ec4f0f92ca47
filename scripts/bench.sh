#!/usr/bin/env bash
# Runs every benchmark program of the build (bin/bench_*), one after the other.
# Usage: scripts/bench.sh [build-folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

found=0
for program in "$build"/bin/bench_*; do
  [[ -x "$program" ]] || continue
  found=1
  echo "== $(basename "$program")"
  "$program"
done
if (( ! found )); then
  echo "No benchmark programs in $build/bin" >&2
  exit 1
fi
