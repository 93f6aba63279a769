#!/bin/sh
# on_desktop.sh WIDTHxHEIGHT COMMAND [ARG...]: runs COMMAND on an X server of
# its own (Xvfb, one screen of that size) with a window manager (openbox)
# framing its windows, as a desktop does; exits with COMMAND's status.
set -eu
size=$1
shift
dir=$(mktemp -d)
xvfb=
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

# The server writes the number of the display it took, once it is ready.
Xvfb -displayfd 3 -screen 0 "${size}x24" -dpi 96 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
waited=0
until [ -s "$dir/display" ]; do
  waited=$((waited + 1))
  [ "$waited" -le 100 ] || { cat "$dir/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
DISPLAY=:$(cat "$dir/display")
export DISPLAY

# openbox runs its start-up command once it manages the screen.
XDG_CONFIG_HOME=$dir XDG_CACHE_HOME=$dir XDG_DATA_HOME=$dir \
  openbox --sm-disable --startup "touch $dir/managing" 2>"$dir/openbox.log" &
wm=$!
waited=0
until [ -e "$dir/managing" ]; do
  waited=$((waited + 1))
  [ "$waited" -le 100 ] || { cat "$dir/openbox.log" >&2; exit 1; }
  sleep 0.1
done

# Qt's X11 platform keeps a buffer of libdbus's until the process ends:
# under LeakSanitizer, every command run here passes over it.
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/xcb_leaks.supp"
export LSAN_OPTIONS

status=0
"$@" || status=$?
exit "$status"
