#!/usr/bin/env bash
# Takes a picture of the screen once COMMAND has opened its first window, on a desktop of its own
# (scripts/with-desktop.sh), then ends COMMAND.
#
#   scripts/screenshot-windows.sh OUTPUT.png COMMAND [ARGS...]
#   e.g. cd demo && ../scripts/screenshot-windows.sh ../main.png ../build/app/tablino
#
# The picture is ImageMagick's `import -window root OUTPUT.png`; the window gets a second to draw
# itself after it appears. Exit code 77 where the desktop or ImageMagick is not available.
set -u
readonly windowDeadlineSeconds=20

if [ $# -lt 2 ]; then
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
command -v import >/dev/null 2>&1 || {
    echo "screenshot-windows: import (ImageMagick) non disponibile: nessuna immagine" >&2
    exit 77
}
if [ "${SCREENSHOT_WINDOWS_ON_DESKTOP:-}" != 1 ]; then
    SCREENSHOT_WINDOWS_ON_DESKTOP=1 exec "$(dirname "$0")/with-desktop.sh" "$0" "$@"
fi

output=$1
shift
"$@" &
commandPid=$!
trap 'kill "$commandPid" 2>/dev/null; wait "$commandPid" 2>/dev/null' EXIT

tries=$((windowDeadlineSeconds * 10))
until xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$commandPid" 2>/dev/null || [ $tries -eq 0 ]; then
        echo "screenshot-windows: nessuna finestra aperta entro ${windowDeadlineSeconds} s" >&2
        exit 1
    fi
    sleep 0.1
    tries=$((tries - 1))
done
sleep 1
import -window root "$output" && echo "screenshot-windows: $output"
