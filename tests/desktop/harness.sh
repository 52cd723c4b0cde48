#!/usr/bin/env bash
# Checks scripts/with-desktop.sh (given as $1): the command runs on a display with a window manager
# and Qt on xcb, its exit code comes back, the screen is gone afterwards also when the harness is
# stopped by a signal, and a machine without Xvfb gets exit code 77.
set -u
harness=$1
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

# The harness's own skip: this machine cannot run the rest either.
"$harness" true
status=$?
if [ $status -eq 77 ]; then
    echo "with-desktop.sh non può avviare il desktop qui: test saltato" >&2
    exit 77
fi
[ $status -eq 0 ] || fail "'true' returned $status"

"$harness" sh -c 'exit 5'
status=$?
[ $status -eq 5 ] || fail "exit code 5 came back as $status"

"$harness" sh -c 'echo "$DISPLAY" >"$1/display"; echo "$QT_QPA_PLATFORM" >"$1/platform"
    xprop -root _NET_SUPPORTING_WM_CHECK >"$1/wm"' sh "$work"
display=$(cat "$work/display")
[ -n "$display" ] || fail "no DISPLAY"
[ "$(cat "$work/platform")" = xcb ] || fail "QT_QPA_PLATFORM is '$(cat "$work/platform")'"
grep -q 'window id' "$work/wm" || fail "no window manager: $(cat "$work/wm")"
xprop -display "$display" -root >/dev/null 2>&1 && fail "display $display still answers after the run"

# Stopped by a signal while the command runs: the command, openbox and Xvfb end with it.
"$harness" sh -c 'echo $$ >"$1/command"; echo "$DISPLAY" >"$1/display"; exec sleep 300' sh "$work" &
harnessPid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
sleep 0.5
kill -TERM $harnessPid
for _ in $(seq 100); do
    kill -0 $harnessPid 2>/dev/null || break
    sleep 0.1
done
kill -0 $harnessPid 2>/dev/null && fail "harness still running 10 s after TERM"
wait $harnessPid
status=$?
[ $status -eq 143 ] || fail "after TERM the harness returned $status"
display=$(cat "$work/display")
xprop -display "$display" -root >/dev/null 2>&1 && fail "display $display still answers after TERM"
kill -0 "$(cat "$work/command")" 2>/dev/null && fail "the command outlived the harness"

# Without Xvfb on the PATH: a clear message and 77.
mkdir "$work/bin"
for tool in bash env mktemp rm sleep head cat grep sed openbox xprop; do
    ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
message=$(PATH="$work/bin" "$harness" true 2>&1)
status=$?
[ $status -eq 77 ] || fail "without Xvfb the harness returned $status"
case "$message" in
*Xvfb*saltato*) ;;
*) fail "without Xvfb the message was: $message" ;;
esac

[ $failures -eq 0 ] && echo "with-desktop.sh: all checks passed"
[ $failures -eq 0 ]
