#!/usr/bin/env bash
# End-to-end run of the program's driver build (the shipped entry and
# libraries with a drive hooked in) in a virtual X server on a private session
# bus with a tray watcher on it:
#   run.sh tour  DRIVER WATCHER OUT   sample data: every screen, settings, the panel, the tray
#   run.sh clean DRIVER WATCHER OUT   a small generated home: scan, select the safe items, move them to the Trash;
#                                     the focus after the clean; the keyboard on the process inspector's buttons
#                                     across real refreshes
#   run.sh hungtray DRIVER WATCHER OUT  the tour beside a tray watcher that never answers: it runs, without a
#                                       tray, and well within the bus's 25 s call timeout
# Screenshots and the program's report go to OUT. Everything the program
# writes goes into a temporary home folder.
set -euo pipefail
mode=$1 exe=$2 watcher=$3 out=$4
if [ -z "${HARROWFEN_E2E_INNER:-}" ]; then
  export HARROWFEN_E2E_INNER=1
  exec timeout 90 xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- bash "$0" "$@"
fi

rm -rf "$out"; mkdir -p "$out"
tmp=$(mktemp -d)
quittable_pid=
trap 'rm -rf "$tmp"; [ -z "$quittable_pid" ] || kill "$quittable_pid" 2>/dev/null || true' EXIT
marker="$tmp/started"; touch "$marker"
real_home=${HOME:-/root}

watcher_args=("$out/tray.txt")
[ "$mode" = hungtray ] && watcher_args+=(--hang)
"$watcher" "${watcher_args[@]}" >"$tmp/watcher.out" &
watcher_pid=$!
for _ in $(seq 50); do grep -q ready "$tmp/watcher.out" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$tmp/watcher.out" || { echo "tray watcher did not start"; exit 1; }

home="$tmp/home"; mkdir -p "$home"
args=()
drive=$mode
limit=60
if [ "$mode" = tour ]; then
  args=(--demo)
elif [ "$mode" = hungtray ]; then
  args=(--demo)
  drive=tour
  # A window that waited for the watcher would wait the bus's whole 25 s.
  limit=20
else
  # A small home: two projects whose installed dependencies and build output
  # (safe, rebuildable) pass the 50 MB floor; allocated, so fallocate.
  mkdir -p "$home/code/web/node_modules/left-pad" "$home/code/tool/target/debug" "$home/Documents"
  echo '{}' >"$home/code/web/package.json"
  printf '[package]\nname = "tool"\n' >"$home/code/tool/Cargo.toml"
  fallocate -l 60M "$home/code/web/node_modules/left-pad/index.js"
  fallocate -l 70M "$home/code/tool/target/debug/tool"
  echo "keep me" >"$home/Documents/notes.txt"
  args=(--scan)
  # A process of the user's own that lives through the run, for the process inspector.
  sleep 300 &
  quittable_pid=$!
  export HARROWFEN_E2E_PROCESS=$quittable_pid
fi

set +e
env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" QT_QPA_PLATFORM=xcb timeout "$limit" "$exe" "$drive" "$out" "${args[@]}" \
    >"$out/program.log" 2>&1
status=$?
set -e
kill "$watcher_pid" 2>/dev/null || true
wait "$watcher_pid" 2>/dev/null || true
cat "$out/report.txt" 2>/dev/null || true
cat "$out/tray.txt" 2>/dev/null || true
fail() { echo "FAIL: $*"; tail -20 "$out/program.log"; exit 1; }
[ "$status" -eq 0 ] || fail "the program ended with status $status"
grep -qx 'quit=menu' "$out/report.txt" || fail "the program did not quit through its menu"

# Nothing written to the real user folders.
for d in "$real_home/.config/Harrowfen" "$real_home/.local/share/Trash" "$real_home/.cache/Harrowfen"; do
  [ -z "$(find "$d" -newer "$marker" 2>/dev/null | head -1)" ] || fail "$d was written"
done

if [ "$mode" = tour ]; then
  grep -qx 'window=Harrowfen' "$out/report.txt" || fail "no main window"
  routes=$(grep -c '^route=' "$out/report.txt")
  [ "$routes" -ge 6 ] || fail "only $routes sidebar routes shown"
  grep -qx 'panel=open' "$out/report.txt" || fail "the panel did not open"
  grep -q '^settings=' "$out/report.txt" || fail "the settings window did not open"
  grep -qx 'trayVisible=yes' "$out/report.txt" || fail "no tray icon"
  available=$(sed -n 's/^available=//p' "$out/report.txt")
  grep -q '^item=' "$out/tray.txt" || fail "the tray item did not register with the watcher"
  grep -qF "tooltip=$available" "$out/tray.txt" || grep -qF "$available" "$out/tray.txt" ||
    fail "the tray tooltip does not hold the available space ($available)"
  grep -qx 'icon=22' "$out/tray.txt" || fail "the tray host read no 22 px icon from the item"
  if grep -q '^icon-error=' "$out/tray.txt"; then fail "the tray host could not read the item's icon"; fi
  for f in settings panel; do [ -s "$out/$f.png" ] || fail "no screenshot $f"; done
  # Keyboard and screen readers.
  grep -qx 'focusRing=visible' "$out/report.txt" || fail "a focused prominent button shows no ring"
  grep -qx 'inspectorDialogDefault=Cancel' "$out/report.txt" || fail "Cancel is not the inspector's Clean dialog's default"
  grep -qx 'returnInCleanDialog=cancelled' "$out/report.txt" || fail "Return cleaned the item"
  grep -q '^cardName=Rebuildable, ' "$out/report.txt" || fail "the Rebuildable card has no name with its size"
  grep -q '^alert=Your disk is almost full' "$out/report.txt" || fail "the low-disk banner is no alert for screen readers"
  if grep -q '^unnamedControl=' "$out/report.txt"; then fail "controls without an accessible name"; fi
elif [ "$mode" = hungtray ]; then
  grep -qx 'window=Harrowfen' "$out/report.txt" || fail "no main window"
  grep -qx 'trayVisible=no' "$out/report.txt" || fail "a tray icon beside a watcher that never answers"
  grep -qx 'trayAvailable=no' "$out/report.txt" || fail "the tray counted as available"
else
  grep -qx 'cleanDialogDefault=Cancel' "$out/report.txt" || fail "Cancel is not the clean dialog's default"
  selected=$(sed -n 's/^selected=//p' "$out/report.txt")
  [ "${selected:-0}" -ge 1 ] || fail "nothing safe was selected"
  grep -q '^toast=Moved ' "$out/report.txt" || grep -q '^toast=' "$out/report.txt" || fail "no toast"
  trash="$home/.local/share/Trash"
  files=$(find "$trash/files" -mindepth 1 -maxdepth 1 | wc -l)
  infos=$(find "$trash/info" -name '*.trashinfo' | wc -l)
  [ "$files" -ge 1 ] || fail "nothing in the Trash"
  [ "$files" -eq "$infos" ] || fail "$files items in the Trash but $infos .trashinfo files"
  [ ! -e "$home/code/web/node_modules" ] || fail "node_modules is still in place"
  [ -f "$home/Documents/notes.txt" ] || fail "a file that was not selected is gone"
  grep -q '^focusAfterClean=' "$out/report.txt" || fail "no focus after the clean"
  if grep -q '^focusAfterClean=.*/scan/' "$out/report.txt"; then fail "the clean left the focus on the scan control"; fi
  # The keyboard stays on the process inspector's buttons across the monitor's refreshes.
  for b in reveal forceQuit quit; do
    grep -q "^inspectorFocus=$b QPushButton/$b/" "$out/report.txt" || fail "Tab did not reach the inspector's $b"
    grep -qx "inspectorFocusAfterRefreshes=$b kept" "$out/report.txt" || fail "the inspector's $b lost the focus in a refresh"
  done
  grep -q '^spaceAfterRefreshes=Quit 1 processes?' "$out/report.txt" ||
    fail "Space after the refreshes did not press the inspector's Quit"
fi
echo "e2e $mode: ok"
