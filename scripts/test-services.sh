# shellcheck shell=bash
# The Firebird servers of the tests. Sourced by scripts/test.sh, which calls
#   services_start <build folder>   before the tests and
#   services_stop <build folder>    afterwards.
#
# A project-local root <build>/firebird (config, security database with the
# Users view, udf/zam_udf.so from the build) serves two servers on loopback:
# the first from that root, the second from <build>/firebird/second with the
# same security database and lock folder (SuperClassic, so the tests may also
# open the same files through the embedded engine).
#
# Ports: several engineers run `make test` at the same time on this machine.
# A run holds the lock /tmp/formwerk-fb-<port>.lock of its port pair for its
# whole length: the first free pair is 23050 and 3050, the ones after it
# 23052/23053, 23054/23055, ... A pair also counts as taken when something
# else listens on one of its ports. The tests learn the ports from
# FORMWERK_FB_PORT and FORMWERK_FB_PORT2.
#
# Exported for the tests: FIREBIRD, FIREBIRD_LOCK, FIREBIRD_TMP,
# FORMWERK_FB_ROOT, FORMWERK_FB_PORT, FORMWERK_FB_PORT2, FORMWERK_FB_PASSWORD
# (the SYSDBA password, default "paxtrobel") and ZAM_UDF_MOUNTS (the mount
# table zam_udf translates paths with: tests/fixtures/zam_udf/mounts).

_fw_services_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/fbroot.sh
source "$_fw_services_dir/fbroot.sh"

_fw_port_free() {
  ! ss -ltnH "sport = :$1" 2>/dev/null | grep -q .
}

# Takes the lock of the first free port pair; sets _fw_port1/_fw_port2.
_fw_take_ports() {
  local slot p1 p2 fd
  for slot in $(seq 0 40); do
    if (( slot == 0 )); then p1=23050 p2=3050; else p1=$((23050 + 2 * slot)) p2=$((23051 + 2 * slot)); fi
    exec {fd}>"/tmp/formwerk-fb-$p1.lock"
    if flock -n "$fd" && _fw_port_free "$p1" && _fw_port_free "$p2"; then
      _fw_ports_fd=$fd _fw_port1=$p1 _fw_port2=$p2
      return 0
    fi
    exec {fd}>&-
  done
  echo "test-services: no free port pair for the Firebird test servers" >&2
  return 1
}

# Ends the servers a pid file names (left by this or an earlier run of this
# build folder): by pid, and only when that process is a Firebird server of
# this root. Both get the signal first, then the wait, since each takes a
# few seconds to close.
_fw_stop_servers() {
  local root=$1 pidfile pid i pids=()
  for pidfile in "$root/server.pid" "$root/second.pid"; do
    [[ -f "$pidfile" ]] || continue
    pid=$(cat "$pidfile")
    rm -f "$pidfile"
    [[ -n "$pid" && -d /proc/$pid ]] || continue
    tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qx "FIREBIRD_LOCK=$root/lock" || continue
    kill "$pid" 2>/dev/null && pids+=("$pid")
  done
  for pid in "${pids[@]}"; do
    for i in $(seq 50); do
      [[ -d /proc/$pid ]] || break
      sleep 0.1
    done
    [[ -d /proc/$pid ]] && kill -9 "$pid" 2>/dev/null
  done
  return 0
}

# _fw_start_server <root> <port> <lock root> <name>
_fw_start_server() {
  local root=$1 port=$2 lockroot=$3 name=$4 i
  (
    export FIREBIRD="$root" FIREBIRD_LOCK="$lockroot/lock" FIREBIRD_TMP="$lockroot/tmp"
    exec {_fw_ports_fd}>&- {_fw_build_fd}>&-
    setsid /usr/sbin/firebird > "$lockroot/$name.out" 2>&1 < /dev/null &
    echo $! > "$lockroot/$name.pid"
  )
  for i in $(seq 100); do
    if ISC_USER=SYSDBA ISC_PASSWORD="$FORMWERK_FB_PASSWORD" \
        fbsvcmgr "localhost/$port:service_mgr" info_server_version > /dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  echo "test-services: the Firebird server on port $port did not answer; its output:" >&2
  cat "$lockroot/$name.out" >&2
  return 1
}

services_start() {
  local build=$1
  local root="$build/firebird"
  local source_dir
  source_dir=$(cd "$_fw_services_dir/.." && pwd)
  if [[ ! -x /usr/sbin/firebird ]]; then
    echo "test-services: /usr/sbin/firebird is missing (package firebird3.0-server-core)" >&2
    return 1
  fi
  mkdir -p "$root"
  exec {_fw_build_fd}>"$build/.firebird-services.lock"
  if ! flock -n "$_fw_build_fd"; then
    echo "test-services: another test run uses $build" >&2
    return 1
  fi
  _fw_stop_servers "$root"
  _fw_take_ports || return 1

  export FORMWERK_FB_PASSWORD=${FORMWERK_FB_PASSWORD:-paxtrobel}
  fbroot_prepare "$root" "$_fw_port1" "$FORMWERK_FB_PASSWORD" "$build/udf/zam_udf.so" || return 1
  fbroot_config "$root/second" "$_fw_port2" "$root/security3.fdb" "$root"
  export ZAM_UDF_MOUNTS="$source_dir/tests/fixtures/zam_udf/mounts"
  _fw_start_server "$root" "$_fw_port1" "$root" server || return 1
  _fw_start_server "$root/second" "$_fw_port2" "$root" second || return 1

  fbroot_env "$root"
  export FORMWERK_FB_ROOT="$root" FORMWERK_FB_PORT="$_fw_port1" FORMWERK_FB_PORT2="$_fw_port2"
  echo "test-services: Firebird test servers on 127.0.0.1:$_fw_port1 and :$_fw_port2 (root $root)"
}

services_stop() {
  local build=$1
  local root="$build/firebird"
  _fw_stop_servers "$root"
  if [[ -n "${_fw_ports_fd:-}" ]]; then
    exec {_fw_ports_fd}>&-
    unset _fw_ports_fd
  fi
  if [[ -n "${_fw_build_fd:-}" ]]; then
    exec {_fw_build_fd}>&-
    unset _fw_build_fd
  fi
}
