#!/usr/bin/env bash
# Prepares the demo data for `make run` (called by scripts/run.sh):
#   <build>/demo/FORMWERK.FDB   the demo company database (embedded engine),
#                               made by formwerk-demodb when it is missing;
#   <build>/demo/firebird       a project-local Firebird root for the workbench
#                               (security database with SYSDBA and the Users
#                               view, zam_udf.so), so the connection check
#                               works without touching the system's files;
#   <build>/demo/firebird.env   the variables that select that root; run.sh
#                               sources it before starting the workbench.
# Idempotent: an existing database and root are kept.
# Usage: scripts/demo.sh <build folder>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
# shellcheck source=scripts/fbroot.sh
source "$root/scripts/fbroot.sh"

demo="$build/demo"
fbroot="$demo/firebird"
mkdir -p "$demo"
password=${FORMWERK_FB_PASSWORD:-paxtrobel}

if [[ ! -f "$fbroot/security3.fdb" ]]; then
  fbroot_prepare "$fbroot" 3050 "$password" "$build/udf/zam_udf.so" > /dev/null
elif [[ -f "$build/udf/zam_udf.so" ]]; then
  cp -f "$build/udf/zam_udf.so" "$fbroot/udf/zam_udf.so"
fi
cat > "$demo/firebird.env" <<ENV
export FIREBIRD="$fbroot" FIREBIRD_LOCK="$fbroot/lock" FIREBIRD_TMP="$fbroot/tmp"
ENV

if [[ ! -f "$demo/FORMWERK.FDB" ]]; then
  (fbroot_env "$fbroot" && "$build/bin/formwerk-demodb" --size full "$demo/FORMWERK.FDB")
fi
