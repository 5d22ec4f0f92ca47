#!/usr/bin/env bash
# Starts the workbench from the build folder. Arguments go to Formwerk.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${BUILD:-build}"
bin="$build/bin"

if [[ -x "$root/scripts/demo.sh" ]]; then
  "$root/scripts/demo.sh" "$build"
fi
# The demo database is the data path until the settings file names another one.
if [[ -f "$build/demo/FORMWERK.FDB" ]] && ! grep -qi '^Datenpfad=' "$bin/RUVivoro.ini" 2>/dev/null; then
  printf 'Datenpfad=%s\n' "$build/demo/FORMWERK.FDB" >> "$bin/RUVivoro.ini"
fi
if [[ -f "$build/demo/firebird.env" ]]; then
  # shellcheck disable=SC1091
  source "$build/demo/firebird.env"
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display: starting the workbench in a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/Formwerk" "$@"
fi
exec "$bin/Formwerk" "$@"
