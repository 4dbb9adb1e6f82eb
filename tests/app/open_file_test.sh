#!/usr/bin/env bash
# Starts a program of the build on a virtual X screen of its own with a file named on the command
# line, waits for the main window whose title shows the file's name, closes it and checks that the
# file is listed in "config/recent_files.txt"; then starts the program again without a file, closes
# it and checks that the file is still listed.
#
#   open_file_test.sh <program> <title> <file>
set -euo pipefail
source "$(dirname "$0")/program_copy.sh"
program_copy "$1" Xvfb xdotool python3
title=$2
# The program reads a file without sharing it, and other tests read the same corpus file at the
# same time: the program opens a copy of its own.
mkdir "$work/pictures"
cp "$3" "$work/pictures/"
file="$work/pictures/$(basename "$3")"

# One run: start, wait for a window whose title holds the text, close it, expect exit code 0.
run() {
  local expect=$1
  shift
  HERE="$here" EXE="$exe" EXPECT="$expect" WORK="$work" bash "$xvfb" -s "-screen 0 1280x1024x24" bash -c '
    set -u
    QT_QPA_PLATFORM=xcb "$EXE" "$@" > "$WORK/out.txt" 2>&1 &
    pid=$!
    win=""
    for _ in $(seq 1 600); do
      win=$(xdotool search --onlyvisible --name "$EXPECT" 2>/dev/null | head -1 || true)
      [ -n "$win" ] && break
      sleep 0.1
    done
    [ -n "$win" ] || { echo "no window titled $EXPECT"; cat "$WORK/out.txt"; kill $pid; exit 1; }
    echo "window $win: $(xdotool getwindowname "$win")"
    sleep 0.3
    python3 "$HERE/close_window.py" "$win"
    code=124
    for _ in $(seq 1 100); do
      if ! kill -0 $pid 2>/dev/null; then wait $pid; code=$?; break; fi
      sleep 0.1
    done
    [ $code -eq 124 ] && kill $pid
    echo "exit code $code"
    exit $code
  ' bash "$@"
}

name=$(basename "$file")
listed() {
  # The program's form of the path: backslashes between folders.
  local expected=${file//\//\\}
  grep -qF -- "$expected" "$work/config/recent_files.txt" || { echo "not listed: $expected"; cat "$work/config/recent_files.txt"; exit 1; }
}
run "$name - $title" "$file"
listed
run "$title"
listed
echo "opened and listed: $name"
