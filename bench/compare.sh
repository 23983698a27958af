#!/usr/bin/env bash
# Times scan-report against the tools a user would reach for instead, on one
# generated home folder, in one run: `du -s` and `gdu` for the walk,
# `jdupes -r` and `rmlint` (20 MB floor) for duplicates. Checks that the
# duplicate sets agree (paths of one file count as one) and prints each time
# and each ratio (ours / peer). Warm cache: every tool runs once untimed first;
# then RUNS rounds, each tool in turn; the median of each is reported.
#
#   bench/compare.sh [--size small|large] [--seed N] [--runs N] [--build DIR] [--tree DIR] [--keep]
#
# --tree reuses an existing generated folder (kept); otherwise one is made
# under /tmp and removed at the end unless --keep. The peers are Debian
# packages, installed with apt-get when missing (measurement only; Harrowfen
# does not use them).
set -euo pipefail

SIZE=large SEED=7 RUNS=3 KEEP=0 TREE=""
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$ROOT/build-bench"
while [ $# -gt 0 ]; do
  case "$1" in
    --size) SIZE=$2; shift 2 ;;
    --seed) SEED=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --build) BUILD=$2; shift 2 ;;
    --tree) TREE=$2; KEEP=1; shift 2 ;;
    --keep) KEEP=1; shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

for tool in gdu jdupes rmlint; do
  command -v "$tool" >/dev/null || apt-get install -y "$tool" >/dev/null
done
[ -x /usr/bin/time ] || apt-get install -y time >/dev/null

if [ ! -x "$BUILD/bench/scan-report" ] || [ ! -x "$BUILD/bench/make-home" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHARROWFEN_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" -j3 --target scan-report make-home >/dev/null 2>&1

WORK=$(mktemp -d /tmp/harrowfen-compare.XXXXXX)
cleanup() {
  rm -rf "$WORK"
  if [ "$KEEP" = 0 ] && [ -n "$TREE" ]; then rm -rf "$TREE"; fi
}
trap cleanup EXIT
if [ -z "$TREE" ]; then
  TREE="$WORK/home"
  "$BUILD/bench/make-home" --out "$TREE" --size "$SIZE" --seed "$SEED" >"$WORK/make-home.json"
  echo "tree: $(cat "$WORK/make-home.json")"
elif [ "$KEEP" = 1 ] && [ ! -d "$TREE" ]; then
  echo "no such tree: $TREE" >&2; exit 2
fi
echo "tree on disk: $(du -sh "$TREE" | cut -f1), entries: $(find "$TREE" | wc -l)"

# One timed run of a tool: "<seconds> <peak KiB>" appended to $WORK/<name>.times.
timed() {
  local name=$1; shift
  /usr/bin/time -f "%e %M" -o "$WORK/$name.last" "$@"
  cat "$WORK/$name.last" >>"$WORK/$name.times"
}

run_all() {
  timed ours "$BUILD/bench/scan-report" --home "$TREE" >"$WORK/ours.json" 2>>"$WORK/ours.phases"
  timed du du -s "$TREE" >/dev/null
  timed gdu gdu -n -p -c "$TREE" >/dev/null
  timed jdupes jdupes -r -q -X size+=:20MB "$TREE" >"$WORK/jdupes.txt"
  ( cd "$WORK" && timed rmlint rmlint -T df -s 20M -o fdupes:"$WORK/rmlint.txt" "$TREE" >/dev/null )
}

run_all  # warm-up, untimed
rm -f "$WORK"/*.times "$WORK/ours.phases"
for _ in $(seq "$RUNS"); do run_all; done

python3 - "$WORK" "$TREE" <<'PY'
import json, os, statistics, sys
work, tree = sys.argv[1], sys.argv[2]

def times(name):
    rows = [line.split() for line in open(os.path.join(work, name + ".times"))]
    return statistics.median(float(r[0]) for r in rows), max(int(r[1]) for r in rows)

phases = [json.loads(line) for line in open(os.path.join(work, "ours.phases"))]
med = {k: statistics.median(p[k] for p in phases) for k in phases[0] if k != "publications"}
t = {name: times(name) for name in ["ours", "du", "gdu", "jdupes", "rmlint"]}

print("\nseconds (median of %d warm runs), peak resident KiB:" % len(phases))
for k in ["knownLocations", "simulators", "homeWalk", "walkPhases", "duplicates", "total"]:
    print("  scan-report %-15s %8.3f" % (k, med[k]))
print("  scan-report peak RSS       %8d KiB (getrusage: %d KiB)" % (t["ours"][1], med["peakRssKiB"]))
for name, label in [("du", "du -s"), ("gdu", "gdu -n -p"), ("jdupes", "jdupes -r"), ("rmlint", "rmlint -T df")]:
    print("  %-26s %8.3f   peak %d KiB" % (label, t[name][0], t[name][1]))

print("\nratios (ours / peer; below 1 means faster):")
ratio = lambda a, b: a / b if b else float("nan")
print("  walk phases / du -s        %6.2f" % ratio(med["walkPhases"], t["du"][0]))
print("  walk phases / gdu          %6.2f" % ratio(med["walkPhases"], t["gdu"][0]))
print("  whole scan  / jdupes -r    %6.2f" % ratio(med["total"], t["jdupes"][0]))
print("  whole scan  / rmlint       %6.2f" % ratio(med["total"], t["rmlint"][0]))
print("  duplicates  / jdupes -r    %6.2f" % ratio(med["duplicates"], t["jdupes"][0]))

# Duplicate sets: ours from the duplicates publication (keeper + copies by
# groupID); the peers' from their fdupes-style lists. Paths are compared by
# file identity, so two names of one file are one member.
def peer_sets(name):
    sets, cur = [], []
    for raw in open(os.path.join(work, name + ".txt"), "rb").read().split(b"\n"):
        if raw:
            cur.append(raw)
        elif cur:
            sets.append(cur); cur = []
    if cur:
        sets.append(cur)
    return sets

peers = {n: peer_sets(n) for n in ["jdupes", "rmlint"]}
decoded = {}
for sets in peers.values():
    for s in sets:
        for p in s:
            decoded[p.decode("utf-8", "replace")] = p

def identity(path):
    raw = path if isinstance(path, bytes) else decoded.get(path, path.encode("utf-8", "surrogateescape"))
    try:
        st = os.lstat(raw)
        return (st.st_dev, st.st_ino)
    except OSError:
        return ("missing", raw)

def normal(sets):
    out = set()
    for s in sets:
        ids = frozenset(identity(p) for p in s)
        if len(ids) >= 2:
            out.add(ids)
    return out

ours_groups = {}
for line in open(os.path.join(work, "ours.json")):
    pub = json.loads(line)
    if pub["publish"] != "duplicates":
        continue
    for item in pub["items"]:
        g = ours_groups.setdefault(item["groupID"], {item["keeperPath"]})
        g.add(item["id"])
ours = normal(ours_groups.values())
agree = True
print("\nduplicate sets: ours %d" % len(ours), end="")
for name, sets in peers.items():
    theirs = normal(sets)
    print(", %s %d" % (name, len(theirs)), end="")
    if theirs != ours:
        agree = False
        print("\n  %s differs: only ours %d, only %s %d" % (name, len(ours - theirs), name, len(theirs - ours)))
print("\nduplicate sets agree: %s" % ("yes" if agree else "NO"))
sys.exit(0 if agree else 1)
PY
