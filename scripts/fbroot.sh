# shellcheck shell=bash
# Project-local Firebird roots: sourced by test-services.sh and demo.sh.
# Nothing under /etc is read or changed; every process that touches the
# databases of a root gets FIREBIRD, FIREBIRD_LOCK and FIREBIRD_TMP (fbroot_env).

FB_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0

# fbroot_env <root>: exports the variables that move config, lock and temp files.
fbroot_env() {
  export FIREBIRD="$1" FIREBIRD_LOCK="$1/lock" FIREBIRD_TMP="$1/tmp"
}

# fbroot_config <root> <port> <security db> <lock root>: the config files of a
# root. A second server of the same databases gets a root of its own (its
# port) with the first root's security database and lock folder.
fbroot_config() {
  local root=$1 port=$2 secdb=$3 lockroot=$4
  mkdir -p "$root/intl" "$lockroot/lock" "$lockroot/tmp" "$lockroot/udf"
  ln -sf "$FB_LIB/firebird.msg" "$root/firebird.msg"
  cp -f "$FB_LIB/plugins.conf" "$root/plugins.conf"
  # Copied, not linked: a linked libfbintl.so leaves WIN1252 "not installed".
  cp -f "$FB_LIB/intl/libfbintl.so" "$FB_LIB/intl/fbintl.conf" "$root/intl/"
  cat > "$root/firebird.conf" <<CONF
# Written by scripts/fbroot.sh; changes are overwritten.
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $secdb
AuthServer = Srp
AuthClient = Srp
UserManager = Srp
WireCrypt = Enabled
ServerMode = SuperClassic
UdfAccess = Restrict UDF;$lockroot/udf
CONF
  cat > "$root/databases.conf" <<CONF
# Written by scripts/fbroot.sh. The security database may be reached over
# TCP (its Users view is read by the program's connection check).
secdb = $secdb
CONF
}

# fbroot_security_db <root> <password>: a fresh security database with the
# account SYSDBA and the view Users (readable by everybody), made through the
# embedded engine. The password travels on standard input only.
fbroot_security_db() {
  local root=$1 password=$2
  local quoted=${password//\'/\'\'}
  rm -f "$root/security3.fdb"
  (
    fbroot_env "$root"
    isql-fb -q -b <<SQL
create database '$root/security3.fdb' user 'SYSDBA' page_size 8192;
create user SYSDBA password '$quoted' using plugin Srp;
commit;
create view USERS (USER_NAME, FIRST_NAME, MIDDLE_NAME, LAST_NAME, USER_ACTIVE, USER_ADMIN) as
  select SEC\$USER_NAME, SEC\$FIRST_NAME, SEC\$MIDDLE_NAME, SEC\$LAST_NAME, SEC\$ACTIVE, SEC\$ADMIN
  from SEC\$USERS;
grant select on USERS to public;
commit;
SQL
  )
}

# fbroot_prepare <root> <port> <password> <zam_udf.so>: a complete root.
fbroot_prepare() {
  local root=$1 port=$2 password=$3 udf=$4
  fbroot_config "$root" "$port" "$root/security3.fdb" "$root"
  if [[ -f "$udf" ]]; then
    cp -f "$udf" "$root/udf/zam_udf.so"
  fi
  fbroot_security_db "$root" "$password"
}
