#!/usr/bin/env bash
# The shipped program from outside, in a virtual X server on a private session
# bus with a tray watcher: started with sample data, its main window appears
# and its tray item registers; a second start brings the first forward and
# ends; Ctrl+Q in the window ends the program with status 0. Nothing is
# written to the real user folders.
#   shipped.sh EXE WATCHER OUT
set -euo pipefail
exe=$1 watcher=$2 out=$3
if [ -z "${HARROWFEN_E2E_INNER:-}" ]; then
  export HARROWFEN_E2E_INNER=1
  exec timeout 90 xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- bash "$0" "$@"
fi

rm -rf "$out"; mkdir -p "$out"
tmp=$(mktemp -d)
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "${watcher_pid:-}" ] && kill "$watcher_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
marker="$tmp/started"; touch "$marker"
real_home=${HOME:-/root}
fail() { echo "FAIL: $*"; tail -20 "$out/program.log" 2>/dev/null; exit 1; }

"$watcher" "$out/tray.txt" >"$tmp/watcher.out" &
watcher_pid=$!
for _ in $(seq 50); do grep -q ready "$tmp/watcher.out" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$tmp/watcher.out" || fail "tray watcher did not start"

home="$tmp/home"; mkdir -p "$home"
run() {
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
      XDG_CACHE_HOME="$home/.cache" QT_QPA_PLATFORM=xcb "$@"
}
run "$exe" --demo >"$out/program.log" 2>&1 &
program_pid=$!

window=""
for _ in $(seq 200); do
  window=$(xdotool search --sync --onlyvisible --pid "$program_pid" --name '^Harrowfen$' 2>/dev/null | head -1) && \
    [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no main window"
for _ in $(seq 50); do grep -q '^item=' "$out/tray.txt" 2>/dev/null && break; sleep 0.1; done
grep -q '^item=' "$out/tray.txt" || fail "the tray item did not register"

# A second start finds the first and ends at once.
set +e
run timeout 20 "$exe" --demo >"$out/second.log" 2>&1
second=$?
set -e
[ "$second" -eq 0 ] || fail "the second start ended with status $second"
kill -0 "$program_pid" 2>/dev/null || fail "the first run ended when the second started"

# Typed through XTEST into the focused window (there is no window manager to
# activate it); the program may be gone before the key goes up.
xdotool windowfocus --sync "$window"
xdotool key ctrl+q 2>/dev/null || true
status=""
for _ in $(seq 100); do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    wait "$program_pid" && status=0 || status=$?
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || fail "Ctrl+Q did not end the program"
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"

for d in "$real_home/.config/Harrowfen" "$real_home/.local/share/Trash" "$real_home/.cache/Harrowfen"; do
  [ -z "$(find "$d" -newer "$marker" 2>/dev/null | head -1)" ] || fail "$d was written"
done
echo "e2e shipped: ok"
