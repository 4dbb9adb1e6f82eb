#!/usr/bin/env bash
# scripts/xvfb.sh waits for a virtual X server that is slow to start, as on a loaded machine, and
# says how long it waited when the server ends or does not start.  A stand-in "Xvfb" found first
# on PATH plays the server: it reports its display number on the descriptor -displayfd names
# after a delay, or fails at once.
#
#   tests/support/xvfb_wait_check.sh
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
xvfb="$here/../../scripts/xvfb.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The stand-in: FAKE_DELAY seconds, then display 99 on the -displayfd descriptor and a life
# until it is ended; FAKE_DELAY=fail writes to its log and exits 1 instead.
mkdir "$work/bin"
cat > "$work/bin/Xvfb" <<'EOF'
#!/usr/bin/env bash
fd=""
while [ $# -gt 0 ]; do
  [ "$1" = -displayfd ] && fd=$2
  shift
done
if [ "$FAKE_DELAY" = fail ]; then
  echo "Fatal server error: no screens found" >&2
  exit 1
fi
sleep "$FAKE_DELAY"
echo 99 >&"$fd"
exec sleep 1000
EOF
chmod +x "$work/bin/Xvfb"

# run <delay> <wait limit or ""> <command...>: this script's exit code, its error output in
# $work/err, the seconds it took in $took.
run() {
  local delay=$1 limit=$2
  shift 2
  local start=$SECONDS
  if [ -n "$limit" ]; then
    FAKE_DELAY=$delay QV_XVFB_WAIT=$limit PATH="$work/bin:$PATH" bash "$xvfb" "$@" > "$work/out" 2> "$work/err"
  else
    FAKE_DELAY=$delay PATH="$work/bin:$PATH" bash "$xvfb" "$@" > "$work/out" 2> "$work/err"
  fi
  code=$?
  took=$((SECONDS - start))
}

# A server that takes longer than half a minute to report: the command runs on its display,
# and its exit code is the script's.
run 32 "" bash -c 'echo "display $DISPLAY"; exit 7'
[ "$code" = 7 ] || fail "slow server: exit code $code, not the command's 7 ($(cat "$work/err"))"
grep -qx "display :99" "$work/out" || fail "slow server: the command did not run on display :99: $(cat "$work/out")"

# A server that does not report within the limit: a failure that names the time waited.
run 10 2 true
[ "$code" = 1 ] || fail "limit: exit code $code, not 1"
grep -q "did not report its display within 2 s" "$work/err" || fail "limit: message: $(cat "$work/err")"
[ "$took" -lt 10 ] || fail "limit: waited $took s past the limit of 2 s"

# A server that ends at once: the failure comes at once, names the time and shows the server's log.
run fail "" true
[ "$code" = 1 ] || fail "ended: exit code $code, not 1"
grep -q "ended after [0-9]* s without reporting its display" "$work/err" || fail "ended: message: $(cat "$work/err")"
grep -q "no screens found" "$work/err" || fail "ended: the server's log is not shown: $(cat "$work/err")"
[ "$took" -lt 5 ] || fail "ended: took $took s"

# A limit that is no number.
run 0 soon true
[ "$code" = 2 ] || fail "bad limit: exit code $code, not 2"

[ "$failures" = 0 ] && echo "xvfb.sh: all checks passed"
[ "$failures" = 0 ]
