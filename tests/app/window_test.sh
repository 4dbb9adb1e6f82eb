#!/usr/bin/env bash
# Starts a program of the build under xvfb-run, takes a screenshot, checks the main window's
# title, closes the window as a window manager would and checks that the program ends with
# exit code 0 after writing its settings files and "config/key.txt".
#
#   window_test.sh <program> <title> [term]   e.g. build/quorvel/quorvel Quorvel
#
# With "term" the program is ended by SIGTERM (a session ending, Ctrl+C) instead of closing
# its window; it must end the same way.
set -euo pipefail
source "$(dirname "$0")/program_copy.sh"
program_copy "$1" xvfb-run xdotool import python3
title=$2
how=${3:-close}

export HERE="$here" EXE="$exe" TITLE="$title" WORK="$work" HOW="$how"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -u
  # The real X platform, whatever the test environment chose.
  QT_QPA_PLATFORM=xcb "$EXE" > "$WORK/out.txt" 2>&1 &
  pid=$!
  win=""
  for _ in $(seq 1 100); do
    win=$(xdotool search --onlyvisible --name "$TITLE" 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "no window titled $TITLE"; kill $pid; exit 1; }
  name=$(xdotool getwindowname "$win")
  echo "window $win: $name"
  case "$name" in *"$TITLE"*) ;; *) echo "title is $name"; kill $pid; exit 1 ;; esac
  sleep 0.5
  import -window root "$WORK/shot.png"
  if [ "$HOW" = term ]; then kill -TERM $pid; else python3 "$HERE/close_window.py" "$win"; fi
  code=124
  for _ in $(seq 1 100); do
    if ! kill -0 $pid 2>/dev/null; then wait $pid; code=$?; break; fi
    sleep 0.1
  done
  [ $code -eq 124 ] && kill $pid
  [ $code -ne 0 ] && cat "$WORK/out.txt"
  echo "exit code $code"
  exit $code
'
# The screenshot shows the window: more than one colour on the screen.
colors=$(convert "$work/shot.png" -format %k info:)
echo "screenshot colours: $colors"
[ "$colors" -gt 1 ]
for f in config/qv.cfg config/layout.cfg config/config2.cfg config/key.txt; do
  [ -f "$work/$f" ] || { echo "not written: $f"; ls -R "$work/config" || true; exit 1; }
done
# The main settings hold the parameters, the shortcut file the command table.
for f in config/qv.cfg config/key.txt; do
  [ -s "$work/$f" ] || { echo "empty: $f"; exit 1; }
done
echo "settings written"
