#!/usr/bin/env bash
# What only the real program on a desktop shows, in a virtual X server on a
# private session bus with stand-in desktop services:
#   desktop.sh look     OUT DRIVER SHIPPED WATCHER PORTAL
#       a stand-in desktop portal says "dark"; the run switches it to light,
#       dark, light and dark again while the program runs (a category list
#       shown during the first and last switch, the Memory screen during the
#       others), and the driver reads the window back from the display server
#       after each switch: its colours, and every text of the screen shown and
#       of the screens visited after the switch against the pixels behind it
#       (4.5:1)
#   desktop.sh slowtray OUT DRIVER SHIPPED WATCHER PORTAL
#       the shipped program beside a tray watcher that answers at once, then
#       beside one that answers every call 1.2 s late: Ctrl+, is typed 3 s
#       after the start, while the tray registers, and the settings window
#       must answer about as fast as beside the quick watcher (the times go
#       to OUT/answer.txt); the item still registers with the slow watcher
#   desktop.sh latetray OUT DRIVER SHIPPED WATCHER PORTAL
#       the tray watcher starts 3 s after the program (a panel that comes up
#       after the autostart programs): the icon comes then, and closing the
#       window leaves the program running
#   desktop.sh traypanel OUT DRIVER SHIPPED WATCHER PORTAL
#       on a 1920x1200 screen, at a scale factor of 1 and then of 2, the tray
#       host clicks the shipped program's item (Activate with a point in
#       device pixels) near the top bar and in the bottom right corner: the
#       panel opens inside the screen, at the click where there is room
# Everything the program writes goes into a temporary home folder. The
# virtual screen is 1600x1000 (1920x1200 for traypanel) unless
# HARROWFEN_E2E_SCREEN says otherwise (WIDTHxHEIGHTxDEPTH; with
# QT_SCALE_FACTOR=2, 1920x1200x24 is a 960x600 screen).
set -euo pipefail
mode=$1 out=$2 driver=$3 shipped=$4 watcher=$5 portal=$6
if [ -z "${HARROWFEN_E2E_INNER:-}" ]; then
  export HARROWFEN_E2E_INNER=1
  screen=1600x1000x24
  [ "$1" = traypanel ] && screen=1920x1200x24
  exec timeout 110 xvfb-run -a -s "-screen 0 ${HARROWFEN_E2E_SCREEN:-$screen}" dbus-run-session -- bash "$0" "$@"
fi

rm -rf "$out"; mkdir -p "$out"
tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
marker="$tmp/started"; touch "$marker"
real_home=${HOME:-/root}
home="$tmp/home"; mkdir -p "$home"
fail() { echo "FAIL: $*"; for f in "$out"/*.log; do echo "== $f"; tail -20 "$f"; done; exit 1; }
# Starts the program in the background as program_pid (the program's own
# process: the run finds its windows by it), its output into the log $1.
start_program() {
  local log=$1; shift
  (exec env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
      XDG_CACHE_HOME="$home/.cache" QT_QPA_PLATFORM=xcb "$@" >"$log" 2>&1) &
  program_pid=$!
  pids+=("$program_pid")
}
# Starts a stand-in service and waits for its "ready".
serve() {
  local log=$1; shift
  "$@" >"$log" &
  pids+=($!)
  for _ in $(seq 50); do grep -q ready "$log" 2>/dev/null && return 0; sleep 0.1; done
  fail "$1 did not start"
}
untouched() {
  for d in "$real_home/.config/Harrowfen" "$real_home/.local/share/Trash" "$real_home/.cache/Harrowfen"; do
    [ -z "$(find "$d" -newer "$marker" 2>/dev/null | head -1)" ] || fail "$d was written"
  done
}
now() { date +%s.%N; }
# The program's main window once it is shown (up to 10 s), or nothing.
main_window() {
  local window=""
  for _ in $(seq 200); do
    window=$(xdotool search --all --onlyvisible --pid "$program_pid" --name '^Harrowfen$' 2>/dev/null | head -1) &&
      [ -n "$window" ] && break
    sleep 0.05
  done
  echo "$window"
}
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
# Waits up to $1 seconds for a line matching $2 in file $3.
wait_line() {
  local limit=$1 pattern=$2 file=$3
  for _ in $(seq $((limit * 10))); do grep -q "$pattern" "$file" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

look() {
  serve "$tmp/portal.out" "$portal" "$out/portal.txt" 1
  start_program "$out/program.log" "$driver" look "$out" --demo
  # Light, dark, light, dark: each switch once the driver has reported the look before it.
  local step=1
  for scheme in 2 1 2 1; do
    wait_line 40 "^look=$step " "$out/report.txt" || fail "the driver did not report look $step"
    dbus-send --session --type=method_call --print-reply --dest=org.freedesktop.portal.Desktop \
      /org/freedesktop/portal/desktop org.harrowfen.TestPortal.SetColorScheme "uint32:$scheme" >/dev/null
    step=$((step + 1))
  done
  local status=0
  wait "$program_pid" || status=$?
  cat "$out/report.txt"
  [ "$status" -eq 0 ] || fail "the program ended with status $status (it did not follow a switch)"
  grep -q '^call=org.freedesktop.portal.Settings.Read' "$out/portal.txt" || fail "the portal was never read"
  grep -q '^look=1 dark ' "$out/report.txt" || fail "the program did not start dark as the portal said"
  grep -q '^look=2 light ' "$out/report.txt" || fail "the program did not follow the switch to light"
  grep -q '^look=3 dark ' "$out/report.txt" || fail "the program did not follow the switch to dark"
  grep -q '^look=4 light ' "$out/report.txt" || fail "the program did not follow the switch back to light"
  grep -q '^look=5 dark ' "$out/report.txt" || fail "the program did not follow the switch back to dark"
  # Every text read against what is painted behind it: at start, after each
  # switch on the screen shown, and on the six screens visited after them.
  local readings; readings=$(grep -c '^readable=' "$out/report.txt" || true)
  [ "$readings" -eq 11 ] || fail "$readings screens read for contrast, not 11"
  if grep -q '^readable=.* rows=0 ' "$out/report.txt"; then fail "a screen was read without any list rows"; fi
  if grep -q '^unreadable=' "$out/report.txt"; then
    fail "texts below 4.5:1 after a switch: $(grep -c '^unreadable=' "$out/report.txt")"
  fi
  grep -qx 'quit=menu' "$out/report.txt" || fail "the program did not quit through its menu"
}

# How long the shipped program takes to show its settings window for Ctrl+,
# typed 3 s after its start, beside the watcher started with "$@".
answer_beside() {
  local name=$1; shift
  serve "$tmp/watcher-$name.out" "$watcher" "$out/tray-$name.txt" "$@"
  local watcher_pid=${pids[-1]}
  local start; start=$(now)
  start_program "$out/program-$name.log" "$shipped" --demo
  local window; window=$(main_window)
  [ -n "$window" ] || fail "no main window beside the $name watcher"
  # Typed through XTEST into the focused window (there is no window manager),
  # 3 s after the start and at least 1.5 s after the watcher's first call, when
  # the watcher's first answer has come and the registration goes on.
  xdotool windowfocus --sync "$window"
  wait_line 20 '^call=' "$out/tray-$name.txt" || fail "the program never called the $name watcher"
  local asked; asked=$(now)
  local wait
  wait=$(awk -v s="$start" -v a="$asked" -v n="$(now)" 'BEGIN { t = s + 3; if (a + 1.5 > t) t = a + 1.5; w = t - n; print (w > 0 ? w : 0) }')
  sleep "$wait"
  local pressed; pressed=$(now)
  xdotool key ctrl+comma
  local settings=""
  for _ in $(seq 1500); do
    settings=$(xdotool search --all --onlyvisible --pid "$program_pid" --name '^Harrowfen Settings$' 2>/dev/null |
      head -1) && [ -n "$settings" ] && break
    sleep 0.02
  done
  local answered; answered=$(now)
  [ -n "$settings" ] || fail "Ctrl+, opened no settings window beside the $name watcher"
  local took; took=$(seconds "$pressed" "$answered")
  echo "answer-$name=$took pressed-after=$(seconds "$start" "$pressed") watcher-first-asked-after=$(seconds "$start" "$asked")" |
    tee -a "$out/answer.txt"
  wait_line 20 '^item=' "$out/tray-$name.txt" || fail "the tray item did not register with the $name watcher"
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  kill "$watcher_pid"
  wait "$watcher_pid" 2>/dev/null || true
}

slowtray() {
  answer_beside quick
  answer_beside slow --slow 1200
  # A generous bound: the measured times are the report's; the fault took 6 s.
  local slow; slow=$(sed -n 's/^answer-slow=\([0-9.]*\).*/\1/p' "$out/answer.txt")
  awk -v t="$slow" 'BEGIN { exit !(t < 3.0) }' || fail "Ctrl+, answered in $slow s beside a slow tray watcher"
}

latetray() {
  start_program "$out/program.log" "$driver" latetray "$out" --demo
  sleep 3
  serve "$tmp/watcher.out" "$watcher" "$out/tray.txt"
  local status=0
  wait "$program_pid" || status=$?
  cat "$out/report.txt" "$out/tray.txt" 2>/dev/null || true
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  grep -qx 'trayVisible=yes' "$out/report.txt" || fail "no tray icon once the watcher came"
  grep -q '^item=' "$out/tray.txt" || fail "the tray item did not register with the late watcher"
  grep -qx 'afterClose=running' "$out/report.txt" || fail "closing the window ended the program"
  grep -qx 'quit=menu' "$out/report.txt" || fail "the program did not quit through its menu"
}

# The panel's place, in device pixels, after the host clicked the item at
# $1,$2: "X Y WIDTH HEIGHT" of the program's visible window that is not the
# main window.
panel_after_click() {
  local item=$1 x=$2 y=$3 main=$4
  dbus-send --session --type=method_call --print-reply --dest="${item%%/*}" "/${item#*/}" \
    org.kde.StatusNotifierItem.Activate "int32:$x" "int32:$y" >/dev/null
  local window=""
  for _ in $(seq 100); do
    window=$(xdotool search --all --onlyvisible --pid "$program_pid" 2>/dev/null | grep -vx "$main" | head -1) &&
      [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || fail "no panel for a click at $x,$y"
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$X $Y $WIDTH $HEIGHT"
  xdotool key --window "$window" Escape
  for _ in $(seq 100); do
    xdotool search --all --onlyvisible --pid "$program_pid" 2>/dev/null | grep -qx "$window" || return 0
    sleep 0.05
  done
  fail "the panel did not close on Escape"
}

traypanel() {
  serve "$tmp/watcher.out" "$watcher" "$out/tray.txt"
  local scale
  for scale in 1 2; do
    : >"$out/tray.txt"
    start_program "$out/program-$scale.log" env QT_SCALE_FACTOR=$scale "$shipped" --demo
    local main; main=$(main_window)
    [ -n "$main" ] || fail "no main window at scale $scale"
    wait_line 20 '^item=' "$out/tray.txt" || fail "the tray item did not register at scale $scale"
    local item; item=$(sed -n 's/^item=//p' "$out/tray.txt" | tail -1)
    local x y w h
    # Near the top bar: the panel's corner at the click, in device pixels.
    read -r x y w h < <(panel_after_click "$item" 900 30 "$main")
    echo "scale=$scale click=900,30 panel=$x,$y ${w}x$h" | tee -a "$out/panel.txt"
    [ "$x" -ge 880 ] && [ "$x" -le 920 ] && [ "$y" -ge 10 ] && [ "$y" -le 50 ] ||
      fail "at scale $scale a click at 900,30 opened the panel at $x,$y"
    # In the bottom right corner: the panel stays inside the screen.
    read -r x y w h < <(panel_after_click "$item" 1850 1180 "$main")
    echo "scale=$scale click=1850,1180 panel=$x,$y ${w}x$h" | tee -a "$out/panel.txt"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1920 ] && [ $((y + h)) -le 1200 ] &&
      [ $((x + w)) -ge 1800 ] && [ $((y + h)) -ge 1100 ] ||
      fail "at scale $scale a click at 1850,1180 opened the panel at $x,$y (${w}x$h), not inside the corner"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
  done
}

case "$mode" in
  look) look ;;
  slowtray) slowtray ;;
  latetray) latetray ;;
  traypanel) traypanel ;;
  *) echo "unknown mode $mode"; exit 64 ;;
esac
untouched
echo "e2e $mode: ok"
