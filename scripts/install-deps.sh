#!/usr/bin/env bash
# Installs everything Harrowfen needs to build, test and run on Debian 12.
# Idempotent: packages already present are left alone. Needs root (or sudo).
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config
  # libraries
  qt6-base-dev qt6-qpa-plugins qt6-svg-dev libgl-dev libssl-dev libplist-dev
  # text on a bare machine (the screens and screenshots use DejaVu Sans)
  fonts-dejavu-core fonts-noto-color-emoji
  # updates: unpacking the update archive (tar.gz) with libarchive's secure extraction
  libarchive-dev
  # tests, benchmarks and the format check
  clang-format googletest libgtest-dev libgmock-dev libbenchmark-dev
  # tools the program and its tests call
  procps
  # the notification test starts a private session bus (dbus-daemon)
  dbus-daemon
  # end-to-end runs of the real program: a virtual X server, a private session bus (dbus-run-session),
  # input from outside where needed; the X plugin's libraries come with qt6-qpa-plugins
  xvfb xauth dbus dbus-daemon xdotool util-linux
  # dbus-send: the end-to-end run switches the stand-in desktop portal with it
  dbus-bin
  # scripts/make-release signs update archives with it; the update tests run that script
  openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
