#!/usr/bin/env bash
# Starts a program of the build on a virtual X screen of its own, takes a screenshot, checks the
# main window's title, closes the window as a window manager would and checks that the program
# ends with exit code 0 after writing its settings files and "config/key.txt".
#
#   window_test.sh <program> <title> [term]   e.g. build/quorvel/quorvel Quorvel
#
# With "term" the program is ended by SIGTERM (a session ending, Ctrl+C) instead of closing
# its window; it must end the same way.  With "term-message" it is started on a truncated PSD
# file and ended by SIGTERM while its message about that file is up; it must end within two
# seconds, the same way.  With "term-script" a script of its script menu that never returns
# (started by a key of "config/key.txt") is running when SIGTERM comes; it must end within five
# seconds, the same way.  With "term-port" a client has queued a thousand pairs of requests on
# the command port (opened by a key of "config/key.txt") for the picture given after it, and
# the program has read them, when SIGTERM comes; it must end within five seconds, the same way.
set -euo pipefail
source "$(dirname "$0")/program_copy.sh"
program_copy "$1" Xvfb xdotool import python3
title=$2
how=${3:-close}

args=()
if [ "$how" = term-script ]; then
  mkdir -p "$work/script/menu" "$work/config"
  printf '%s\n' "endless.qas f #Endless" > "$work/script/menu/list.txt"
  printf '%s\n' 'void f() { qv_dputs("script running"); while (true) {} }' > "$work/script/menu/endless.qas"
  # Command 0x9100, the first entry of the script menu.
  printf '%s\n' "4352 endless {Ctrl + F11}" > "$work/config/key.txt"
fi
port=0
if [ "$how" = term-port ]; then
  mkdir -p "$work/config"
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  printf 'remote_port=%s\r\n' "$port" > "$work/config/qv.cfg"
  # Command 36938 opens the port.
  printf '%s\n' "4170 remote {Ctrl + F12}" > "$work/config/key.txt"
  args=("$4")
fi
if [ "$how" = term-message ]; then
  # A PSD header that ends before the file's first section does.
  printf '8BPS\x00\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00\x40\x00\x00\x00\x40\x00\x08\x00\x03\x00\x00' \
    > "$work/truncated.psd"
  args=("$work/truncated.psd")
fi

export HERE="$here" EXE="$exe" TITLE="$title" WORK="$work" HOW="$how" PORT="$port"
bash "$xvfb" -s "-screen 0 1280x1024x24" bash -c '
  set -u
  # The real X platform, whatever the test environment chose; the debug lines tell when the
  # file has failed to open.
  QV_DEBUG=1 QT_QPA_PLATFORM=xcb "$EXE" "$@" > "$WORK/out.txt" 2>&1 &
  pid=$!
  win=""
  for _ in $(seq 1 100); do
    win=$(xdotool search --onlyvisible --name "$TITLE" 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "no window titled $TITLE"; cat "$WORK/out.txt"; kill $pid; exit 1; }
  name=$(xdotool getwindowname "$win")
  echo "window $win: $name"
  case "$name" in *"$TITLE"*) ;; *) echo "title is $name"; kill $pid; exit 1 ;; esac
  sleep 0.5
  tries=100
  if [ "$HOW" = term-message ]; then
    # The message box: a second window of the program on the screen.
    shown=""
    for _ in $(seq 1 100); do
      if grep -q "open failed" "$WORK/out.txt" &&
         [ "$(xdotool search --onlyvisible --pid $pid 2>/dev/null | wc -l)" -ge 2 ]; then
        shown=1
        break
      fi
      sleep 0.1
    done
    [ -n "$shown" ] || { echo "no message about the truncated file"; cat "$WORK/out.txt"; kill $pid; exit 1; }
    sleep 0.5
    tries=20
  fi
  if [ "$HOW" = term-script ]; then
    xdotool key --window "$win" ctrl+F11
    running=""
    for _ in $(seq 1 100); do
      grep -q "script running" "$WORK/out.txt" && { running=1; break; }
      sleep 0.1
    done
    [ -n "$running" ] || { echo "the script did not start"; cat "$WORK/out.txt"; kill -KILL $pid; exit 1; }
    tries=50
  fi
  if [ "$HOW" = term-port ]; then
    xdotool key --window "$win" ctrl+F12
    python3 "$HERE/queued_requests.py" "$PORT" "$WORK/taken" &
    for _ in $(seq 1 400); do
      [ -f "$WORK/taken" ] && break
      kill -0 $! 2>/dev/null || break
      sleep 0.1
    done
    [ -f "$WORK/taken" ] || { echo "the requests were not taken"; cat "$WORK/out.txt"; kill -KILL $pid; exit 1; }
    tries=50
  fi
  import -window root "$WORK/shot.png"
  case "$HOW" in
  term*) kill -TERM $pid ;;
  *) python3 "$HERE/close_window.py" "$win" ;;
  esac
  code=124
  for _ in $(seq 1 $tries); do
    if ! kill -0 $pid 2>/dev/null; then wait $pid; code=$?; break; fi
    sleep 0.1
  done
  [ $code -eq 124 ] && kill -KILL $pid
  [ $code -ne 0 ] && cat "$WORK/out.txt"
  echo "exit code $code"
  exit $code
' bash "${args[@]}"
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
# More than the one line the port's test wrote there.
[ "$(wc -l < "$work/config/qv.cfg")" -gt 1 ] || { echo "the main settings were not written"; exit 1; }
echo "settings written"
