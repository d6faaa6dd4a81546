#!/usr/bin/env bash
# The window over AT-SPI, as a screen reader finds it (atspi_tree.py): Korbix started for real on
# the demo discs and set, on an X server of its own, in a D-Bus session of its own with the
# accessibility bus. Skipped (exit 77) where Xvfb, dbus-run-session, the accessibility bus or pyatspi
# is missing: scripts/deps.sh installs them.
#   atspi_tree_test.sh KORBIX KORBIX_MAKE_DEMO
set -euo pipefail
korbix=$1
make_demo=$2
here="$(cd "${0%/*}" && pwd)"

skip() {
  echo "skipped: $1 (scripts/deps.sh installs it)"
  exit 77
}
command -v Xvfb >/dev/null || skip "no Xvfb"
command -v dbus-run-session >/dev/null || skip "no dbus-run-session"
bus_launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$bus_launcher" ] || skip "no $bus_launcher (at-spi2-core)"
# pyatspi is Debian's, for the system's Python, whichever python3 comes first on the PATH.
python=
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c 'import pyatspi' 2>/dev/null; then
    python=$candidate
    break
  fi
done
[ -n "$python" ] || skip "no pyatspi (python3-pyatspi)"

work="$(mktemp -d)"
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Everything the program and the bus keep goes into the scratch folder, nothing into the home.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" XDG_MUSIC_DIR="$work/music"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_MUSIC_DIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$make_demo" "$work/demo" >/dev/null

# A display number no other X server holds: Xvfb picks it and writes it to fd 3.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# The session bus starts the accessibility bus when the program first asks for it.
dbus-run-session -- "$python" "$here/atspi_tree.py" "$korbix" "$work/demo"
