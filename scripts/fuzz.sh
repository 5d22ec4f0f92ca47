#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and sanitizers in build-fuzz and
# runs each for FUZZ_SECONDS (default 60). New inputs collect in
# build-fuzz/corpus/<target>, seeded from fuzz/corpus/<target>; a crash
# leaves its input in build-fuzz/artifacts/, the other targets still run,
# and the script fails at the end naming the targets with findings.
# Usage: scripts/fuzz.sh [target...]   (default: every target)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-60}

export CCACHE_BASEDIR="$root"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DFORMWERK_FUZZ=ON -DFORMWERK_TESTS=OFF -DFORMWERK_BENCH=OFF
fi
cmake --build "$build" --target fuzz_all -- -j"$(nproc)"

if (( $# )); then
  targets=("$@")
else
  mapfile -t targets < <(grep -v '^$' "$build/fuzz-targets.txt")
fi

mkdir -p "$build/artifacts"
findings=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  seeds=()
  [[ -d "$root/fuzz/corpus/$target" ]] && seeds=("$root/fuzz/corpus/$target")
  # Layouts need room for a few bands, objects and a script.
  max_len=512
  [[ "$target" == fuzz_report ]] && max_len=4096
  echo "== $target: ${seconds}s"
  QT_QPA_PLATFORM=offscreen FORMWERK_UNATTENDED=1 \
    LSAN_OPTIONS="suppressions=$root/tests/lsan-suppressions.txt:print_suppressions=0" \
    "$build/bin/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=30 -rss_limit_mb=2560 \
    -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" "$corpus" "${seeds[@]}" || findings+=("$target")
done
if (( ${#findings[@]} )); then
  echo "findings in: ${findings[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi
