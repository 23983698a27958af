#!/usr/bin/env bash
# Installs what is missing, builds Harrowfen (release with debug info) into
# build/ and starts it from its bundle, passing on every argument
# (e.g. --demo for sample data). Without a display it starts inside a virtual
# X server (xvfb-run), which shows nothing but lets the program run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exe=build/Harrowfen.app/bin/Harrowfen
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting Harrowfen in a virtual X server (xvfb-run); nothing will show." >&2
  exec xvfb-run -a dbus-run-session -- "$exe" "$@"
fi
exec "$exe" "$@"
