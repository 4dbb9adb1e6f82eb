#!/usr/bin/env bash
# Builds both editions with a sanitizer, each sanitizer in a build folder of its own, and runs
# tests there; ends with the number of sanitizer reports found in the tests' output.
#
#   scripts/sanitize.sh asan   AddressSanitizer with UndefinedBehaviorSanitizer (build-asan):
#                              every test, the programs under xvfb included
#   scripts/sanitize.sh tsan   ThreadSanitizer (build-tsan): the tests of the worker pool,
#                              compositing, display, view rendering, PSD files and the brush
#                              engine, each with QV_PROCESSORS at 2, 4 and 8
#
# Environment: BUILD_DIR (default build-asan or build-tsan), JOBS (build jobs and parallel
# tests, default the processor count), CTEST_ARGS (more ctest arguments, asan only, such as
# "-R Psd" or "-E program\.").  The exit status is 0 only when every test passed.
set -uo pipefail

mode=${1:-}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc)}
case "$mode" in
  asan) option=-DQV_ASAN=ON ;;
  tsan) option=-DQV_TSAN=ON ;;
  *)
    echo "usage: $0 asan | tsan" >&2
    exit 2
    ;;
esac
build_dir=${BUILD_DIR:-build-$mode}
case "$build_dir" in
  /*) ;;
  *) build_dir="$root/$build_dir" ;;
esac

# ccache serves clones in other folders too.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$option" -DQV_BUILD_BENCH=OFF || exit 1

export QT_QPA_PLATFORM=offscreen
# A report fails the test that made it; the stacks name their functions. Strict string checks
# make strndup's check read its source to the terminator, past the count it was given:
# libxkbcommon-x11 copies counted, unterminated key names that way when Qt connects to the X
# server, so strndup goes unchecked (the program itself calls no strndup).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_strndup=0:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-second_deadlock_stack=1:history_size=4}
# What the sanitizers report of the libraries below the program (scripts/*.supp, each with its
# reasons): leaks they keep for the life of the process, a script string they place unaligned.
for s in lsan tsan ubsan; do
  if [ -f "$root/scripts/$s.supp" ]; then
    var=${s^^}_OPTIONS
    export "$var=${!var:+${!var}:}suppressions=$root/scripts/$s.supp:print_suppressions=0"
  fi
done

log_dir="$build_dir/sanitize-logs"
rm -rf "$log_dir"
mkdir -p "$log_dir"
status=0

if [ "$mode" = asan ]; then
  cmake --build "$build_dir" -j "$jobs" || exit 1
  # shellcheck disable=SC2086
  (cd "$build_dir" && ctest -j "$jobs" --timeout 1800 --output-on-failure ${CTEST_ARGS:-}) \
    >"$log_dir/ctest.log" 2>&1 || status=1
  cp "$build_dir/Testing/Temporary/LastTest.log" "$log_dir/" 2>/dev/null
  tail -n 40 "$log_dir/ctest.log"
  logs=("$log_dir/LastTest.log")
  pattern='^(==[0-9]+==ERROR: (AddressSanitizer|LeakSanitizer)|.*: runtime error: )'
else
  # The test programs that run work on the worker pool.
  folders=(tasks raster document toolkit_screen view_pic_view view_canvas formats brush)
  targets=()
  for f in "${folders[@]}"; do
    targets+=("test_${f}_color" "test_${f}_gray")
  done
  cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}" || exit 1
  runs=()
  for n in 2 4 8; do
    for t in "${targets[@]}"; do
      runs+=("$n $t")
    done
  done
  # Each run from the project root, as ctest runs them; one log a run.
  printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -I{} bash -c '
    set -- {}
    if QV_PROCESSORS=$1 "'"$build_dir"'/tests/$2" >"'"$log_dir"'/$2.$1.log" 2>&1; then
      echo "passed  $2 (QV_PROCESSORS=$1)"
    else
      echo "FAILED  $2 (QV_PROCESSORS=$1)"
      exit 1
    fi' || status=1
  logs=("$log_dir"/*.log)
  pattern='^WARNING: ThreadSanitizer'
fi

reports=$(cat "${logs[@]}" | grep -E -c "$pattern")
echo "$mode: $reports sanitizer report(s); logs in $log_dir"
[ "$reports" -eq 0 ] || status=1
exit $status
