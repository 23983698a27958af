#!/usr/bin/env bash
# Scans generated home folders with one worker and with eight and checks that
# the five publications are byte-for-byte the same. Run by CTest.
#
#   identity.sh MAKE_HOME SCAN_REPORT [DEEP_CHAIN]
#
# Trees: the small preset of make-home, a small tree of the cases where a
# parallel scan could differ: one file with several names (which name is
# listed), symbolic link loops, artifact folders inside artifact folders
# (which one is measured), and duplicate sets spread over separate subtrees;
# and, given DEEP_CHAIN (the deep-chain bench), a chain of folders far deeper
# than PATH_MAX, shared out among the workers, with findings at several depths.
set -euo pipefail
MAKE_HOME=$(readlink -f "$1") SCAN_REPORT=$(readlink -f "$2") DEEP_CHAIN=${3:+$(readlink -f "$3")}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/harrowfen-identity.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

compare() {
  local tree=$1
  # Delayed allocation settles at write-back and changes allocated sizes: the
  # tree is written back before it is measured twice.
  sync
  "$SCAN_REPORT" --home "$tree" --large-mb 20 --threads 1 >"$WORK/one.json" 2>/dev/null
  "$SCAN_REPORT" --home "$tree" --large-mb 20 --threads 8 >"$WORK/eight.json" 2>/dev/null
  if ! cmp -s "$WORK/one.json" "$WORK/eight.json"; then
    echo "publications differ between 1 and 8 threads on $tree:" >&2
    diff <(tr ',' '\n' <"$WORK/one.json") <(tr ',' '\n' <"$WORK/eight.json") | head -20 >&2
    exit 1
  fi
  # Every category was published, and duplicates were found.
  [ "$(wc -l <"$WORK/one.json")" = 5 ] || { echo "not five publications on $tree" >&2; exit 1; }
  grep -q '"groupID":"[0-9a-f]' "$WORK/one.json" || { echo "no duplicates found on $tree" >&2; exit 1; }
  echo "identical with 1 and 8 threads: $tree"
}

"$MAKE_HOME" --out "$WORK/small" --size small --seed 11 >/dev/null
compare "$WORK/small"
rm -rf "$WORK/small"

E="$WORK/edge"
mkdir -p "$E"
cd "$E"
random() { head -c "$2" /dev/urandom >"$1"; }
# One file, several names in separate subtrees.
mkdir -p a/deep/er b c
random a/deep/er/film.mov 25000000
ln a/deep/er/film.mov b/film.mov
ln a/deep/er/film.mov c/film-again.mov
# Symbolic link loops.
ln -s . c/self
ln -s ping c/pong
ln -s pong c/ping
ln -s .. a/up
# Artifact folders inside artifact folders, and a hard link across them.
for p in web api tools/cli; do
  mkdir -p "$p/node_modules/dep/node_modules/inner" "$p/build/node_modules"
  echo '{}' >"$p/package.json"
  echo '{}' >"$p/node_modules/dep/package.json"
  fallocate -l 60M "$p/node_modules/dep/node_modules/inner/blob"
  fallocate -l 55M "$p/build/node_modules/blob"
  ln "$p/node_modules/dep/node_modules/inner/blob" "$p/node_modules/blob-again"
done
# Duplicate sets across subtrees, and a near miss.
mkdir -p s1/x s2/y/z s3 Downloads Desktop
random s1/x/set1.bin 22000000
cp s1/x/set1.bin s2/y/z/set1.bin
cp s1/x/set1.bin "Downloads/set1 (1).bin"
random s2/y/set2.iso 30000000
cp s2/y/set2.iso Desktop/set2.iso
cp s2/y/set2.iso s3/set2.iso
cp s1/x/set1.bin s3/near.bin
printf 'X' | dd of=s3/near.bin bs=1 seek=11000000 conv=notrunc status=none
compare "$E"
cd "$WORK"
rm -rf "$E"

# A chain of 1,500 levels of 255-byte names, two empty folders beside each
# link; copies, a hard link, an archive and a Node project at several depths.
if [ -n "$DEEP_CHAIN" ]; then
  "$DEEP_CHAIN" --make "$WORK/deep" --levels 1500 --siblings 2
  compare "$WORK/deep"
fi
