#!/usr/bin/env bash
# The key-binding file of a program of the build, on a virtual X screen of its own: a first start
# without "config/key2.dat" writes the defaults to "key2.dat.bak" and, at exit, "key2.dat" (121604
# bytes each); a second start reads them without a message box (the first window titled with the
# product name is the main window); with both files damaged the start shows the message, and the
# main window follows once it is answered.
#
#   key_test.sh <program> <title>   e.g. build/quorvel/quorvel Quorvel
set -euo pipefail
source "$(dirname "$0")/program_copy.sh"
program_copy "$1" Xvfb xdotool python3
title=$2

size() { stat -c %s "$1" 2>/dev/null || echo missing; }

# One run: start, find the first window with the title, answer a message box with Return when
# asked to, check the main window, close it, and check the exit code.  $1: "message" when the
# start must show the message box first.
run() {
  export HERE="$here" EXE="$exe" TITLE="$title" WORK="$work" EXPECT="$1"
  bash "$xvfb" -s "-screen 0 1280x1024x24" bash -c '
    set -u
    QT_QPA_PLATFORM=xcb "$EXE" > "$WORK/out.txt" 2>&1 &
    pid=$!
    find_window() {
      for _ in $(seq 1 100); do
        win=$(xdotool search --onlyvisible --name "$TITLE" 2>/dev/null | head -1 || true)
        [ -n "$win" ] && return 0
        sleep 0.1
      done
      return 1
    }
    width() { xdotool getwindowgeometry "$1" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p"; }
    find_window || { echo "no window titled $TITLE"; kill $pid; exit 1; }
    sleep 0.3
    w=$(width "$win")
    if [ "$EXPECT" = message ]; then
      # The message box is small; the main window is 700 pixels wide at first.
      [ "$w" -lt 690 ] || { echo "no message box before the main window (width $w)"; kill $pid; exit 1; }
      xdotool key --window "$win" Return
      sleep 0.5
      find_window || { echo "no main window after the message"; kill $pid; exit 1; }
      sleep 0.3
      w=$(width "$win")
    fi
    [ "$w" -ge 690 ] || { echo "the first window is not the main window (width $w): a message box?"; kill $pid; exit 1; }
    python3 "$HERE/close_window.py" "$win"
    code=124
    for _ in $(seq 1 100); do
      if ! kill -0 $pid 2>/dev/null; then wait $pid; code=$?; break; fi
      sleep 0.1
    done
    [ $code -eq 124 ] && kill $pid
    [ $code -ne 0 ] && cat "$WORK/out.txt"
    exit $code
  '
}

run none
echo "first start: key2.dat $(size "$work/config/key2.dat"), key2.dat.bak $(size "$work/config/key2.dat.bak")"
[ "$(size "$work/config/key2.dat.bak")" = 121604 ]
[ "$(size "$work/config/key2.dat")" = 121604 ]

rm "$work/config/key2.dat.bak"
run none
echo "second start read key2.dat without a message"
# A successful load writes the backup again.
[ "$(size "$work/config/key2.dat.bak")" = 121604 ]

head -c 1000 "$work/config/key2.dat" > "$work/config/key2.dat.cut"
mv "$work/config/key2.dat.cut" "$work/config/key2.dat"
cp "$work/config/key2.dat" "$work/config/key2.dat.bak"
run message
echo "damaged files: the message, then the main window"
[ "$(size "$work/config/key2.dat")" = 121604 ]
