#!/usr/bin/env bash
# Shortcuts of a program of the build, on a virtual X screen of its own, with real X key events: the
# program opens a two-layer PSD named on its command line, Ctrl+Shift+N makes a new layer, Ctrl+Z
# undoes it and Ctrl+S saves the picture in place; the saved file has two layers.  Without Ctrl+Z
# the same run saves three, so the keys are known to arrive.  A screenshot is taken after Ctrl+Z.
#
#   undo_key_test.sh <program> <title> <psd file>
set -euo pipefail
source "$(dirname "$0")/program_copy.sh"
program_copy "$1" Xvfb xdotool import python3
title=$2
psd=$(realpath "$3")

# The layer count of a PSD file: the layer info's count (negative when the first alpha channel
# is the merged transparency).
layers() {
  python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
p = 26
for _ in range(2):
    n = struct.unpack(">I", data[p:p + 4])[0]
    p += 4 + n
section = struct.unpack(">I", data[p:p + 4])[0]
p += 4
info = struct.unpack(">I", data[p:p + 4])[0] if section else 0
print(abs(struct.unpack(">h", data[p + 4:p + 6])[0]) if info else 0)
EOF
}

# $1: the keys between the new layer and the save ("" or "ctrl+z").
run() {
  cp "$psd" "$work/pic.psd"
  chmod u+w "$work/pic.psd"
  export HERE="$here" EXE="$exe" TITLE="$title" WORK="$work" KEYS="$1"
  bash "$xvfb" -s "-screen 0 1280x1024x24" bash -c '
    set -u
    QT_QPA_PLATFORM=xcb "$EXE" "$WORK/pic.psd" > "$WORK/out.txt" 2>&1 &
    pid=$!
    win=""
    for _ in $(seq 1 100); do
      win=$(xdotool search --onlyvisible --name "$TITLE" 2>/dev/null | head -1 || true)
      [ -n "$win" ] && break
      sleep 0.1
    done
    [ -n "$win" ] || { echo "no window titled $TITLE"; kill $pid; exit 1; }
    sleep 0.5
    xdotool windowfocus --sync "$win"
    sleep 0.3
    xdotool key --delay 100 ctrl+shift+n
    sleep 0.3
    if [ -n "$KEYS" ]; then
      xdotool key --delay 100 $KEYS
      sleep 0.3
      import -window root "$WORK/shot.png"
    fi
    xdotool key --delay 100 ctrl+s
    sleep 0.5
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

before=$(layers "$psd")
run ""
made=$(layers "$work/pic.psd")
echo "layers: $before in the file, $made after a new layer and a save"
[ "$made" -eq $((before + 1)) ] || { echo "the new layer did not arrive"; exit 1; }

run "ctrl+z"
undone=$(layers "$work/pic.psd")
echo "layers: $undone after a new layer, Ctrl+Z and a save"
[ -s "$work/shot.png" ] || { echo "no screenshot"; exit 1; }
[ "$undone" -eq "$before" ]
