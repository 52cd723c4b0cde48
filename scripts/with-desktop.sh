#!/usr/bin/env bash
# Runs COMMAND on a desktop of its own, as an operator's screen would show it: a virtual X screen
# (Xvfb, 1280x1024x24, on the first free display) with openbox as the window manager, so windows get
# real frames, title bars and placement. The command sees DISPLAY and QT_QPA_PLATFORM=xcb; its exit
# code is returned. Screen and window manager are stopped however the command ends.
#
#   scripts/with-desktop.sh COMMAND [ARGS...]
#
# Without Xvfb, openbox or xprop (x11-utils), or when they cannot start, prints why and exits 77,
# which CTest counts as a skipped test (SKIP_RETURN_CODE 77).
#
# A screenshot of the whole screen, from the command or a shell it starts:
#   import -window root shot.png                (ImageMagick)
# e.g. scripts/with-desktop.sh sh -c 'build/app/tablino & sleep 3; import -window root shot.png; kill $!'
# or scripts/screenshot-windows.sh, which waits for the first window itself.
set -u

readonly startDeadlineSeconds=15
readonly stopDeadlineSeconds=5

if [ $# -eq 0 ]; then
    sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi

skip() {
    echo "with-desktop: $1: test saltato" >&2
    exit 77
}

for tool in Xvfb openbox xprop; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool non disponibile"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/with-desktop.XXXXXX") || skip "cartella temporanea non disponibile"
xvfbPid=
openboxPid=
commandPid=

# Waits up to the stop deadline for a process to end after TERM, then kills it.
stop() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    local tries=$((stopDeadlineSeconds * 10))
    while kill -0 "$pid" 2>/dev/null && [ $tries -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

cleanup() {
    stop "$commandPid"
    stop "$openboxPid"
    stop "$xvfbPid"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a check ten times a second until it holds; fails at the deadline or when the process ends.
waitFor() {
    local pid=$1
    shift
    local tries=$((startDeadlineSeconds * 10))
    until "$@"; do
        kill -0 "$pid" 2>/dev/null || return 1
        [ $tries -gt 0 ] || return 1
        sleep 0.1
        tries=$((tries - 1))
    done
}

# Xvfb writes its display number to the descriptor once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfbPid=$!
if ! waitFor "$xvfbPid" test -s "$work/display"; then
    cat "$work/xvfb.log" >&2
    skip "Xvfb non si avvia"
fi
display=":$(head -n 1 "$work/display")"

# The system's own configuration, not the user's, so every run sees the same frames.
openboxOptions=(--sm-disable)
[ -f /etc/xdg/openbox/rc.xml ] && openboxOptions+=(--config-file /etc/xdg/openbox/rc.xml)
DISPLAY=$display openbox "${openboxOptions[@]}" >"$work/openbox.log" 2>&1 &
openboxPid=$!
windowManagerRunning() {
    xprop -display "$display" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
if ! waitFor "$openboxPid" windowManagerRunning; then
    cat "$work/openbox.log" >&2
    skip "openbox non si avvia su $display"
fi

# In the background so that a signal to this script is handled at once; stdin stays the caller's.
DISPLAY=$display QT_QPA_PLATFORM=xcb "$@" <&0 &
commandPid=$!
wait "$commandPid"
status=$?
commandPid=
exit $status
