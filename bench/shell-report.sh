#!/usr/bin/env bash
# The running program's figures: time from start to the main window on screen,
# resident memory after start (and after the scan, with --scan on a home),
# and CPU use while idle with the window open and with it closed (the tray
# keeps the program running). CPU counts the program and every child it
# waited for (utime + stime + cutime + cstime), so a tool the program runs
# counts as the program's own cost.
#   bench/shell-report.sh EXE WATCHER [--demo | --live | --home DIR] [--processes N] [--seconds S]
# --demo (the default) shows sample data and never reads the machine's
# processes; --live runs on an empty home folder with the real process
# monitor; --home DIR scans DIR. --processes N starts sleeping processes until
# the machine runs about N processes (kernel threads not counted), and ends
# them at exit. --seconds S is the length of each idle measure (default 30).
# Runs in a virtual X server on a private session bus; prints key=value lines.
set -euo pipefail
exe=$1 watcher=$2
shift 2
mode=demo home_arg="" processes=0 seconds=30
while [ $# -gt 0 ]; do
  case $1 in
    --demo) mode=demo ;;
    --live) mode=live ;;
    --home) mode=scan home_arg=$2; shift ;;
    --processes) processes=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
if [ -z "${HARROWFEN_BENCH_INNER:-}" ]; then
  export HARROWFEN_BENCH_INNER=1
  case $mode in
    scan) chosen=(--home "$home_arg") ;;
    *) chosen=("--$mode") ;;
  esac
  exec xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- bash "$0" "$exe" "$watcher" "${chosen[@]}" \
    --processes "$processes" --seconds "$seconds"
fi
tmp=$(mktemp -d)
sleepers=()
cleanup() {
  kill ${pid:-} ${wpid:-} 2>/dev/null || true
  [ ${#sleepers[@]} -eq 0 ] || kill "${sleepers[@]}" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
# Processes that are not kernel threads (their stat flags lack PF_KTHREAD).
count_processes() {
  local n=0 flags
  for f in /proc/[0-9]*/stat; do
    flags=$(sed 's/.*) //' "$f" 2>/dev/null | awk '{print $7}') || continue
    [ -n "$flags" ] && [ $((flags & 0x00200000)) -eq 0 ] && n=$((n + 1))
  done
  echo $n
}
if [ "$processes" -gt 0 ]; then
  missing=$((processes - $(count_processes)))
  for _ in $(seq 1 $missing); do sleep 100000 & sleepers+=($!); done
fi
echo "processes=$(count_processes)"
"$watcher" "$tmp/tray.txt" >/dev/null & wpid=$!
sleep 0.5
home="$tmp/home"; args=(--demo)
case $mode in
  live) args=() ;;
  scan) home=$home_arg; args=(--scan) ;;
esac
mkdir -p "$home"
cpu() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13 + $14 + $15}'; }
rss() { awk '/VmRSS/ {print $2 " kB"}' "/proc/$1/status"; }
start=$(date +%s.%N)
HOME="$home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" \
  QT_QPA_PLATFORM=xcb "$exe" ${args[@]+"${args[@]}"} >"$tmp/log" 2>&1 & pid=$!
win=$(xdotool search --sync --onlyvisible --name '^Harrowfen$' | head -1)
shown=$(date +%s.%N)
echo "first_window_s=$(echo "$shown - $start" | bc)"
sleep 2; echo "rss_after_start=$(rss $pid)"
if [ "$mode" = scan ]; then
  # The scan is over when the scan status stops changing CPU: wait until idle.
  prev=$(cpu $pid); while sleep 2; now=$(cpu $pid); [ $((now - prev)) -gt 20 ]; do prev=$now; done
  echo "rss_after_scan=$(rss $pid)"
fi
hz=$(getconf CLK_TCK)
a=$(cpu $pid); sleep "$seconds"; b=$(cpu $pid)
echo "idle_cpu_window_open_percent=$(echo "scale=2; ($b - $a) * 100 / $hz / $seconds" | bc)"
xdotool windowclose "$win" 2>/dev/null || xdotool windowunmap "$win"
sleep 1; a=$(cpu $pid); sleep "$seconds"; b=$(cpu $pid)
echo "idle_cpu_window_closed_percent=$(echo "scale=2; ($b - $a) * 100 / $hz / $seconds" | bc)"
echo "still_running=$(kill -0 $pid 2>/dev/null && echo yes || echo no)"
