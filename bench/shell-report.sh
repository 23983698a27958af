#!/usr/bin/env bash
# The running program's figures: time from start to the main window on screen,
# resident memory after start (and after the scan, with --scan on a home),
# and CPU use while idle with the window open and with it closed (the tray
# keeps the program running).
#   bench/shell-report.sh EXE WATCHER [--demo | --home DIR]
# Runs in a virtual X server on a private session bus; prints key=value lines.
set -euo pipefail
exe=$1 watcher=$2 shift_args=("${@:3}")
if [ -z "${HARROWFEN_BENCH_INNER:-}" ]; then
  export HARROWFEN_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- bash "$0" "$@"
fi
tmp=$(mktemp -d); trap 'kill $pid $wpid 2>/dev/null || true; rm -rf "$tmp"' EXIT
"$watcher" "$tmp/tray.txt" >/dev/null & wpid=$!
sleep 0.5
home="$tmp/home"; args=(--demo)
if [ "${shift_args[0]:-}" = --home ]; then home=${shift_args[1]}; args=(--scan); fi
mkdir -p "$home"
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss() { awk '/VmRSS/ {print $2 " kB"}' "/proc/$1/status"; }
start=$(date +%s.%N)
HOME="$home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" \
  QT_QPA_PLATFORM=xcb "$exe" "${args[@]}" >"$tmp/log" 2>&1 & pid=$!
win=$(xdotool search --sync --onlyvisible --name '^Harrowfen$' | head -1)
shown=$(date +%s.%N)
echo "first_window_s=$(echo "$shown - $start" | bc)"
sleep 2; echo "rss_after_start=$(rss $pid)"
if [ "${args[0]}" = --scan ]; then
  # The scan is over when the scan status stops changing CPU: wait until idle.
  prev=$(cpu $pid); while sleep 2; now=$(cpu $pid); [ $((now - prev)) -gt 20 ]; do prev=$now; done
  echo "rss_after_scan=$(rss $pid)"
fi
hz=$(getconf CLK_TCK)
a=$(cpu $pid); sleep 30; b=$(cpu $pid)
echo "idle_cpu_window_open_percent=$(echo "scale=2; ($b - $a) * 100 / $hz / 30" | bc)"
xdotool windowclose "$win" 2>/dev/null || xdotool windowunmap "$win"
sleep 1; a=$(cpu $pid); sleep 30; b=$(cpu $pid)
echo "idle_cpu_window_closed_percent=$(echo "scale=2; ($b - $a) * 100 / $hz / 30" | bc)"
echo "still_running=$(kill -0 $pid 2>/dev/null && echo yes || echo no)"
