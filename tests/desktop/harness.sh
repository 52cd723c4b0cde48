#!/usr/bin/env bash
# Checks scripts/with-desktop.sh (given as $1): the command runs on a display with a window manager
# and Qt on xcb, its exit code comes back, nothing it started outlives it, also when it is stopped by
# a signal, and a machine without Xvfb gets exit code 77.
set -u
harness=$1
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

# Waits up to ten seconds for a check to hold.
waitUpTo10s() {
    local tries=100
    until "$@"; do
        [ $tries -gt 0 ] || return 1
        sleep 0.1
        tries=$((tries - 1))
    done
}

# True once no process of the group is left.
groupGone() {
    ! kill -0 -- "-$1" 2>/dev/null
}
processGone() {
    ! kill -0 "$1" 2>/dev/null
}

# Each run in a session of its own: what is left of it afterwards (Xvfb, openbox, the command) is a
# fault, and is ended here, so that a broken harness fails this test instead of hanging it. (A display
# number says nothing: another test's screen may take it as soon as it is free.)
harnessPid=
endOfRun() {
    local status=$1
    if ! waitUpTo10s groupGone "$harnessPid"; then
        fail "processes of the run were still there after it: $(ps -o pid=,args= -g "$harnessPid" 2>/dev/null | tr '\n' ';')"
        kill -KILL -- -"$harnessPid" 2>/dev/null
    fi
    return "$status"
}
run() {
    setsid "$harness" "$@" &
    harnessPid=$!
    wait "$harnessPid"
    endOfRun $?
}

# The harness's own skip: this machine cannot run the rest either.
run true
status=$?
if [ $status -eq 77 ]; then
    echo "with-desktop.sh non può avviare il desktop qui: test saltato" >&2
    exit 77
fi
[ $status -eq 0 ] || fail "'true' returned $status"

run sh -c 'exit 5'
status=$?
[ $status -eq 5 ] || fail "exit code 5 came back as $status"

run sh -c 'echo "$DISPLAY" >"$1/display"; echo "$QT_QPA_PLATFORM" >"$1/platform"
    xprop -root _NET_SUPPORTING_WM_CHECK >"$1/wm"' sh "$work"
display=$(cat "$work/display")
[ -n "$display" ] || fail "no DISPLAY"
[ "$(cat "$work/platform")" = xcb ] || fail "QT_QPA_PLATFORM is '$(cat "$work/platform")'"
grep -q 'window id' "$work/wm" || fail "no window manager: $(cat "$work/wm")"

# Stopped by a signal while the command runs.
rm -f "$work/display"
setsid "$harness" sh -c 'echo "$DISPLAY" >"$1/display"; exec sleep 300' sh "$work" &
harnessPid=$!
waitUpTo10s test -s "$work/display" || fail "the command did not start"
kill -TERM "$harnessPid"
if ! waitUpTo10s processGone "$harnessPid"; then
    fail "harness still running 10 s after TERM"
    kill -KILL -- -"$harnessPid"
fi
wait "$harnessPid"
endOfRun $?
status=$?
[ $status -eq 143 ] || fail "after TERM the harness returned $status"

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
