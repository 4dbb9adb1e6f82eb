#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own and ends the server after the command:
#
#   scripts/xvfb.sh [-s "<server arguments>"] <command> [arguments...]
#
# (default screen: "-screen 0 1280x1024x24").  The server picks a free display number itself
# (-displayfd, which takes the number's lock atomically) and the command finds it in DISPLAY, so
# any number of runs can start together: `xvfb-run -a` looks for a free number first and starts
# the server after, and two runs started together can pick the same one.  The command's exit
# code is this script's.  QV_XVFB_WAIT is how many seconds the server may take to start (600).
set -euo pipefail

server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = -s ]; then
  [ $# -ge 2 ] || { echo "usage: $0 [-s \"<server arguments>\"] <command> [arguments...]" >&2; exit 2; }
  server_args=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [-s \"<server arguments>\"] <command> [arguments...]" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "missing Xvfb (bash scripts/setup.sh installs it)" >&2; exit 1; }

dir=$(mktemp -d)
xpid=""
end_server() {
  if [ -n "$xpid" ]; then
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap end_server EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The server writes its display number to the pipe once it accepts clients.  On a loaded machine
# that can take minutes, so the wait goes on while the server lives, up to QV_XVFB_WAIT seconds
# (600 by default; a test's own time limit ends it sooner).  The pipe is opened for reading and
# writing, so that neither end waits for the other to open.
wait_limit=${QV_XVFB_WAIT:-600}
[[ "$wait_limit" =~ ^[0-9]+$ ]] || { echo "QV_XVFB_WAIT must be a number of seconds" >&2; exit 2; }
mkfifo "$dir/display"
exec 4<> "$dir/display"
# shellcheck disable=SC2086
Xvfb -displayfd 3 -nolisten tcp -noreset $server_args 3> "$dir/display" > "$dir/server.log" 2>&1 &
xpid=$!
number=""
started=$SECONDS
while :; do
  part=""
  if IFS= read -r -t 1 part <&4; then
    number+=$part
    break
  fi
  number+=$part
  kill -0 "$xpid" 2>/dev/null || break
  (( SECONDS - started < wait_limit )) || break
done
waited=$(( SECONDS - started ))
exec 4<&-
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
  if kill -0 "$xpid" 2>/dev/null; then
    echo "the virtual X server did not report its display within ${waited} s (QV_XVFB_WAIT=${wait_limit}):" >&2
  else
    echo "the virtual X server ended after ${waited} s without reporting its display:" >&2
  fi
  cat "$dir/server.log" >&2
  exit 1
fi

set +e
DISPLAY=":$number" XAUTHORITY=/dev/null "$@"
code=$?
set -e
exit $code
