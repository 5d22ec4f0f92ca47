#!/usr/bin/env bash
# Starts the test services, runs every test with CTest, stops the services.
# Usage: scripts/test.sh [build-folder] [ctest options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
shift || true
case "$build" in /*) ;; *) build="$root/$build" ;; esac

# Tests that need the Firebird test servers fail (instead of skipping) when
# they are missing from this run.
export FORMWERK_TEST_SERVICES=required
if [[ -x "$root/scripts/test-services.sh" ]]; then
  # shellcheck disable=SC1091
  source "$root/scripts/test-services.sh"
  services_start "$build"
  trap 'services_stop "$build"' EXIT
fi

cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@"
