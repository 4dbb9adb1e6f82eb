#!/usr/bin/env bash
# The programs as a person sees them: each step starts a built program (build/<program>/<program>,
# as the README's "run" does) on a virtual X screen of its own, waits for its main window, grabs
# the screen (qvshot, or ImageMagick's `import`) and checks what shows.  The steps run side by side
# (SMOKE_JOBS at a time, default the processor count).  The screenshots stay in
# <build>/gui-smoke/ as artefacts.
#
#   scripts/gui-smoke.sh [build folder] [step...]   (default: build, every step)
#   scripts/gui-smoke.sh [build folder] --part K/N  every N-th step of the list from the K-th
#                                                   (ctest runs the list as N such parts)
#
# Steps are shell functions named step_<name>, listed in SMOKE_STEPS; a new step is a function
# and a line in that list.  The helpers below start and end a program, wait for its window,
# take and read screenshots and drive the pointer and keys with xdotool:
#   smoke_start <program> [args...]     program copy in a fresh folder; SMOKE_PID, SMOKE_WORK
#                                       (SMOKE_BEFORE_START: a function given that folder first)
#   smoke_wait_window <title part>      SMOKE_WIN; SMOKE_WIN_X, SMOKE_WIN_Y (screen position)
#   smoke_wait_snapshot <text>          the program's own rendering mentions the text
#   smoke_screenshot <name>             prints the path of <build>/gui-smoke/<name>.png
#   smoke_pixel <png> <x> <y>           prints the pixel as RRGGBB
#   smoke_pixels <png> <x> <y> [...]    one RRGGBB line a point, in one read
#   smoke_drag <x1> <y1> <x2> <y2>      a left-button drag in screen coordinates, in steps
#   smoke_key <keys...>                 xdotool key names sent to the main window ("ctrl+z")
#   smoke_close                         closes the window as a window manager would; exit 0
#   smoke_canvas_rect                   SMOKE_CX SMOKE_CY SMOKE_CW SMOKE_CH of the canvas
#                                       on the screen (from the program's snapshot)
#   smoke_compare_canvas <png>          samples inside the canvas equal the program's own
#                                       rendering and are not all the empty grey
set -eEuo pipefail
# A command that fails outside a test ends the step: say which.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

# Window titles are Japanese: xdotool finds them by name only under a UTF-8 locale (a step that
# looks for the key settings window fails in the C locale).
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
  *UTF-8* | *utf-8* | *UTF8* | *utf8*) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$root/build}")
[ $# -gt 0 ] && shift
out="$build/gui-smoke"
testdata="$root/../shared/testdata"
# The screen grabs and the picture reads the polling loops repeat, without an ImageMagick start
# each (tests/support/qvshot.cpp; each of its answers falls back to ImageMagick).
QVSHOT="$build/tests/qvshot"

# Every wait polls every tenth of a second for up to SMOKE_WAIT seconds (default 60): the steps
# run side by side with the rest of the tests, and a loaded machine may take its time.
SMOKE_POLLS=$((${SMOKE_WAIT:-60} * 10))

# The waits and counts of the polling loops start no process: on a loaded machine starting one
# costs more than a tenth of a second's wait itself.  `sleep` reads with a time limit from a pipe
# nobody writes to; a polling loop counts over SMOKE_POLL_COUNT, the numbers 1 to SMOKE_POLLS
# made once (a `$(seq ...)` would start a subshell every loop).
exec {SMOKE_SLEEP_FD}<> <(:)
sleep() {
  read -r -t "$1" -u "$SMOKE_SLEEP_FD" _ || true
}
SMOKE_POLL_COUNT=()
for ((smoke_poll = 1; smoke_poll <= SMOKE_POLLS; smoke_poll++)); do SMOKE_POLL_COUNT+=("$smoke_poll"); done
unset smoke_poll

# qvshot <operation> <arguments...>: as the program, answered by one qvshot that serves the
# whole run on this screen once qvshot_serve has started it (no process start a call, and the
# screenshot just taken is cropped and compared from memory).
qvshot() {
  local status=0
  qvshot_answer "$@" || status=$?
  [ -z "$QVSHOT_REPLY" ] || printf '%s\n' "$QVSHOT_REPLY"
  return "$status"
}

# qvshot_answer <operation> <arguments...>: the same, its answer in QVSHOT_REPLY instead of
# printed, so that a polling loop takes it without a subshell.
qvshot_answer() {
  QVSHOT_REPLY=""
  if [ -z "${QVSHOT_IN:-}" ]; then
    QVSHOT_REPLY=$("$QVSHOT" "$@")
    return
  fi
  local reply
  printf '%s\t' "$@" >&"$QVSHOT_IN"
  printf '\n' >&"$QVSHOT_IN"
  IFS= read -r reply <&"$QVSHOT_OUT" || return 2
  QVSHOT_REPLY=${reply#*$'\t'}
  return "${reply%%$'\t'*}"
}

qvshot_serve() {
  [ -x "$QVSHOT" ] || return 0
  local dir
  dir=$(mktemp -d)
  mkfifo "$dir/in" "$dir/out"
  "$QVSHOT" serve < "$dir/in" > "$dir/out" &
  QVSHOT_PID=$!
  exec {QVSHOT_IN}> "$dir/in" {QVSHOT_OUT}< "$dir/out"
  rm -rf "$dir"
  # The programs the steps start hold the pipe too: the server ends with the run, not with them.
  trap 'kill "$QVSHOT_PID" 2>/dev/null || true; rm -rf "$SMOKE_COPY_DIR"' EXIT
}

SMOKE_STEPS=(open_color_picture open_gray_picture stroke_undo_redo)
SMOKE_STEPS+=(clipboard_color clipboard_gray)
SMOKE_STEPS+=(settings_menu)
SMOKE_STEPS+=(save_question_color save_question_gray)

fail() {
  echo "FAIL: $*" >&2
  [ -n "${SMOKE_WORK:-}" ] && [ -f "$SMOKE_WORK/out.txt" ] && tail -20 "$SMOKE_WORK/out.txt" >&2
  [ -n "${SMOKE_PID:-}" ] && kill "$SMOKE_PID" 2>/dev/null || true
  exit 1
}

smoke_start() {
  local program=$1
  shift
  [ -x "$program" ] || fail "not built: $program"
  SMOKE_WORK=$(mktemp -d)
  cp -r "$(dirname "$program")/." "$SMOKE_WORK/"
  rm -rf "$SMOKE_WORK/config" "$SMOKE_WORK/debug" "$SMOKE_WORK"/qqv*.ini
  # A step may put files into the program folder first: SMOKE_BEFORE_START names a function
  # that receives the folder.
  if [ -n "${SMOKE_BEFORE_START:-}" ]; then "$SMOKE_BEFORE_START" "$SMOKE_WORK"; fi
  QT_QPA_PLATFORM=xcb QV_DEBUG_SNAPSHOT=1 "$SMOKE_WORK/$(basename "$program")" "$@" > "$SMOKE_WORK/out.txt" 2>&1 &
  SMOKE_PID=$!
  # The picture Ctrl+S writes (save_and_close).
  SMOKE_SAVED=""
  [ $# -gt 0 ] && SMOKE_SAVED=${*: -1}
}

smoke_wait_window() {
  local part=$1 ids
  SMOKE_WIN=""
  for _ in "${SMOKE_POLL_COUNT[@]}"; do
    ids=$(xdotool search --onlyvisible --name "$part" 2>/dev/null || true)
    [ -n "$ids" ] && break
    kill -0 "$SMOKE_PID" 2>/dev/null || fail "the program ended before its window showed"
    sleep 0.1
  done
  [ -n "$ids" ] || fail "no window titled '$part'"
  [ "$(echo "$ids" | wc -l)" -eq 1 ] || fail "more than one window titled '$part'"
  SMOKE_WIN=$ids
  eval "$(xdotool getwindowgeometry --shell "$SMOKE_WIN" | sed 's/^/SMOKE_WIN_/')"
  echo "window $SMOKE_WIN at $SMOKE_WIN_X,$SMOKE_WIN_Y: $(xdotool getwindowname "$SMOKE_WIN")"
}

smoke_wait_snapshot() {
  local text=$1 all
  for _ in "${SMOKE_POLL_COUNT[@]}"; do
    if [ -f "$SMOKE_WORK/debug/snapshot.txt" ]; then
      all=$(< "$SMOKE_WORK/debug/snapshot.txt")
      if [[ $all == *"$text"* ]]; then
        sleep 0.3
        return 0
      fi
    fi
    sleep 0.1
  done
  fail "the program's snapshot never showed '$text'"
}

# smoke_resize <width> <height>: the main window resized as a window manager would, then a wait
# (five seconds at most) until the program's snapshot shows the canvas at its new size: the
# rows, docks and menus a step reads from the snapshot next must be where the resize put them,
# not where they were.
smoke_resize() {
  local before
  snapshot_lines canvas
  before=$SNAP_TEXT
  xdotool windowsize "$SMOKE_WIN" "$1" "$2"
  for _ in "${SMOKE_POLL_COUNT[@]:0:50}"; do
    snapshot_lines canvas
    [ "$SNAP_TEXT" != "$before" ] && break
    sleep 0.1
  done
  sleep 0.2
}

# snapshot_lines <kind>: the lines of the program's snapshot that begin with "<kind> ", in their
# order, into the array SNAP, and joined by newlines into SNAP_TEXT (empty without a snapshot).
# Read in the shell, without a grep: the waits poll it.
snapshot_lines() {
  local line all=()
  SNAP=()
  [ -f "$SMOKE_WORK/debug/snapshot.txt" ] && mapfile -t all < "$SMOKE_WORK/debug/snapshot.txt"
  for line in "${all[@]}"; do
    [[ $line == "$1 "* ]] && SNAP+=("$line")
  done
  printf -v SNAP_TEXT '%s\n' "${SNAP[@]}"
  SNAP_TEXT=${SNAP_TEXT%$'\n'}
}

# A busy X server now and then makes import fail or write a picture of another size: it is
# taken again until it gives the screen's size.
smoke_screenshot() {
  [ -d "$out" ] || mkdir -p "$out"
  for _ in 1 2 3 4 5; do
    if [ -x "$QVSHOT" ]; then
      qvshot grab "$out/$1.png" 2>/dev/null && break
    else
      import -window root "$out/$1.png" 2>/dev/null &&
        [ "$(identify -ping -format %wx%h "$out/$1.png" 2>/dev/null)" = "${SMOKE_SCREEN_SIZE:-$(xdotool getdisplaygeometry | tr ' ' x)}" ] && break
    fi
    sleep 0.2
  done
  SHOT="$out/$1.png"
  echo "$SHOT"
}

smoke_pixels() {
  local png=$1 format="%w %h" w h values hex x y i
  shift
  local -a points=("$@")
  for ((i = 0; i + 1 < ${#points[@]}; i += 2)); do
    format+=" %[hex:p{${points[i]},${points[i + 1]}}]"
  done
  read -r w h values < <(qvshot pixels "$png" "${points[@]}" 2>/dev/null ||
    convert "$png" -depth 8 -format "$format\n" info:) || fail "ImageMagick cannot read $png"
  local -a read_values=($values)
  [ ${#read_values[@]} -eq $((${#points[@]} / 2)) ] || fail "ImageMagick read ${#read_values[@]} pixels of $png, not $((${#points[@]} / 2))"
  for ((i = 0; i + 1 < ${#points[@]}; i += 2)); do
    x=${points[i]} y=${points[i + 1]}
    [ "$x" -ge 0 ] && [ "$x" -lt "$w" ] && [ "$y" -ge 0 ] && [ "$y" -lt "$h" ] ||
      fail "the point ($x, $y) is outside the ${w}x${h} picture $png"
  done
  # RRGGBB, without the alpha of a picture that has one.
  for hex in "${read_values[@]}"; do
    echo "${hex:0:6}"
  done
}

smoke_pixel() {
  smoke_pixels "$1" "$2" "$3"
}

smoke_drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 i
  # One xdotool for the whole drag: its commands chain, its own sleep between the moves.  The
  # moves keep the pace of a hand (a loaded program given a fast drag has moved a dock's edge
  # only part of the way when the button comes up).
  local -a chain=(mousemove "$x1" "$y1" mousedown 1 sleep 0.05)
  for ((i = 1; i <= 10; i++)); do
    chain+=(mousemove $((x1 + (x2 - x1) * i / 10)) $((y1 + (y2 - y1) * i / 10)) sleep 0.05)
  done
  xdotool "${chain[@]}" sleep 0.1 mouseup 1
}

smoke_key() {
  xdotool windowfocus --sync "$SMOKE_WIN" 2>/dev/null || true
  xdotool key --window "$SMOKE_WIN" "$@"
}

smoke_close() {
  local code=124
  python3 "$root/tests/app/close_window.py" "$SMOKE_WIN"
  for _ in "${SMOKE_POLL_COUNT[@]}"; do
    if ! kill -0 "$SMOKE_PID" 2>/dev/null; then
      wait "$SMOKE_PID" && code=0 || code=$?
      break
    fi
    sleep 0.1
  done
  [ $code -eq 124 ] && fail "the program did not end"
  [ $code -eq 0 ] || fail "exit code $code"
  [ -f "$SMOKE_WORK/qqv2.ini" ] || fail "qqv2.ini not written"
  grep -q '^\[Quorvel0\]' "$SMOKE_WORK/qqv2.ini" || fail "qqv2.ini has no group of window 0"
  # SMOKE_KEEP_WORK keeps the folder (in SMOKE_KEPT) for a restart that reads what was written.
  if [ -n "${SMOKE_KEEP_WORK:-}" ]; then SMOKE_KEPT=$SMOKE_WORK; else rm -rf "$SMOKE_WORK"; fi
  SMOKE_PID="" SMOKE_WORK=""
}

smoke_canvas_rect() {
  read -r _ SMOKE_CX SMOKE_CY SMOKE_CW SMOKE_CH < <(grep '^canvas ' "$SMOKE_WORK/debug/snapshot.txt")
}

smoke_compare_canvas() {
  local shot=$1 own="$SMOKE_WORK/debug/snapshot.png" fx fy x y i grey=0 n=0 found
  local -a at=() on_screen=() screen=() mine=()
  smoke_canvas_rect
  [ "$SMOKE_CW" -gt 20 ] && [ "$SMOKE_CH" -gt 20 ] || fail "canvas of ${SMOKE_CW}x${SMOKE_CH}"
  for fx in 1 3 5 7; do
    for fy in 1 3 5 7; do
      x=$((SMOKE_CX + SMOKE_CW * fx / 8))
      y=$((SMOKE_CY + SMOKE_CH * fy / 8))
      at+=("$x" "$y")
      on_screen+=($((SMOKE_WIN_X + x)) $((SMOKE_WIN_Y + y)))
    done
  done
  found=$(smoke_pixels "$shot" "${on_screen[@]}")
  mapfile -t screen <<< "$found"
  found=$(smoke_pixels "$own" "${at[@]}")
  mapfile -t mine <<< "$found"
  for ((i = 0; i < ${#at[@]} / 2; i++)); do
    x=${at[2 * i]} y=${at[2 * i + 1]}
    [ "${screen[i]^^}" = "${mine[i]^^}" ] || fail "canvas pixel ($x, $y): screen ${screen[i]}, the program's rendering ${mine[i]}"
    [ "${screen[i]^^}" = BBBBBB ] && grey=$((grey + 1))
    n=$((n + 1))
  done
  [ $grey -lt $n ] || fail "the canvas is empty grey"
  echo "canvas: $n samples equal the program's rendering"
}

# One picture in one program: the window titled after the file with the menu bar, the file's
# tab, the canvas showing the picture.
open_picture() {
  local program=$1 title=$2 source=$3 shot name
  name=$(basename "$source")
  smoke_start "$program" "$SMOKE_COPY_DIR/$name"
  smoke_wait_window "$name - $title"
  smoke_wait_snapshot "tab $name w="
  grep -q '^menubar [1-9]' "$SMOKE_WORK/debug/snapshot.txt" || fail "no menu bar"
  [ "$(grep -c '^tab ' "$SMOKE_WORK/debug/snapshot.txt")" -eq 1 ] || fail "not one tab"
  shot=$(smoke_screenshot "$(basename "$program")-$name")
  smoke_compare_canvas "$shot"
  smoke_close
  echo "ok: $title shows $name"
}

step_open_color_picture() {
  open_picture "$build/quorvel/quorvel" Quorvel "$testdata/psd/rgb8/basic/pt_hidden-layer.psd"
}

step_open_gray_picture() {
  open_picture "$build/ashquor/ashquor" Ashquor "$testdata/psd/gray8/pt_gray0.psd"
}

# The canvas part of the screenshot.
canvas_crop() {
  png_crop "$1" "${SMOKE_CW}x${SMOKE_CH}+$((SMOKE_WIN_X + SMOKE_CX))+$((SMOKE_WIN_Y + SMOKE_CY))" "$2"
}

# Pixels that differ between two canvas crops (a large number when they cannot be compared).
# Also in DIFFERENCES, for callers that take it without a subshell.
canvas_differences() {
  local n
  if qvshot_answer ae "$1" "$2" 2>/dev/null; then
    n=$QVSHOT_REPLY
  else
    n=$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true)
  fi
  [[ $n =~ ^[0-9]+$ ]] || n=999999999
  DIFFERENCES=$n
  echo "$n"
}

# png_crop <in> <WxH+X+Y> <out>: convert's -crop with +repage; png_colors <picture>: convert's
# %k, the number of distinct colours.  Both through qvshot where it answers, ImageMagick
# otherwise.
png_crop() {
  qvshot crop "$1" "$2" "$3" 2>/dev/null || convert "$1" -crop "$2" +repage "$3"
}

png_colors() {
  qvshot colors "$1" 2>/dev/null || convert "$1" -format '%k' info:
}

# shot_until <name> <crop function> <crop> <test...>: screenshots named <name>, cut by the crop
# function (<shot> <out>) into <crop>, until the test (its last argument the crop) holds on two
# in a row that are equal: the program has taken the input sent before and finished drawing.
# The last screenshot's path is in SHOT; returns 1 once SMOKE_WAIT seconds have passed.
shot_until() {
  local name=$1 crop_fn=$2 crop=$3 end=$((SECONDS + ${SMOKE_WAIT:-60})) have="" into other swap
  shift 3
  # The crops go by turns into <crop> and <crop>.next.png (a rename would start a process each
  # round); two in a row that are equal leave <crop> with the picture, whichever came later.
  into=$crop.next.png other=$crop
  while :; do
    smoke_screenshot "$name" > /dev/null
    if "$crop_fn" "$SHOT" "$into"; then
      if [ -n "$have" ] && canvas_differences "$other" "$into" > /dev/null && [ "$DIFFERENCES" -eq 0 ] &&
        "$@" "$crop"; then
        rm -f "$crop.next.png"
        return 0
      fi
      have=1 swap=$into into=$other other=$swap
    fi
    if [ $SECONDS -ge $end ]; then
      [ "$other" = "$crop" ] || mv "$other" "$crop" 2>/dev/null || true
      return 1
    fi
    sleep 0.2
  done
}

# Tests for shot_until: <reference> <n> <crop>, more than n pixels differ; <reference> <crop>,
# none does.
differs_by_more_than() {
  canvas_differences "$1" "$3" > /dev/null
  [ "$DIFFERENCES" -gt "$2" ]
}

looks_like() {
  canvas_differences "$1" "$2" > /dev/null
  [ "$DIFFERENCES" -eq 0 ]
}

always() {
  true
}

# canvas_until <name> <crop> <test...>: shot_until on the canvas part.
canvas_until() {
  local name=$1 crop=$2
  shift 2
  shot_until "$name" canvas_crop "$crop" "$@"
}

# The colour program on a copy of a picture, ready for the pointer: SMOKE_C* is the canvas.
open_for_drawing() {
  smoke_start "$build/quorvel/quorvel" "$SMOKE_COPY_DIR/$1"
  smoke_wait_window "$1 - Quorvel"
  smoke_wait_snapshot "tab $1 w="
  smoke_canvas_rect
}

# Saved (Ctrl+S, into the copy), the picture closes without a question.
save_and_close() {
  smoke_save "$SMOKE_SAVED"
  smoke_close
}

# Ctrl+S, and waits until the file has been written again (a safe save replaces it whole) and
# has kept its size for half a second.
smoke_save() {
  local file=$1 before now size last=""
  before=$(stat -c '%i %Y.%y %s' "$file" 2>/dev/null || true)
  smoke_key ctrl+s
  for _ in "${SMOKE_POLL_COUNT[@]}"; do
    sleep 0.1
    now=$(stat -c '%i %Y.%y %s' "$file" 2>/dev/null || true)
    [ -n "$now" ] && [ "$now" != "$before" ] || continue
    size=$(stat -c %s "$file")
    [ "$size" = "$last" ] && return 0
    last=$size
    sleep 0.4
  done
  fail "Ctrl+S did not write $file again"
}

# A mouse stroke across an opaque picture shows on the screen; Ctrl+Z gives back the canvas
# from before the stroke and Ctrl+Shift+Z the stroke again (the built-in undo and redo keys).
step_stroke_undo_redo() {
  local name=pt_1layer.psd x1 y1 x2 y2 cx cy d
  open_for_drawing "$name"
  canvas_crop "$(smoke_screenshot stroke-0-before)" "$SMOKE_COPY_DIR/c0.png"
  # The 101 x 55 picture sits in the middle of the canvas at zoom 1: a diagonal inside it.
  cx=$((SMOKE_WIN_X + SMOKE_CX + SMOKE_CW / 2)) cy=$((SMOKE_WIN_Y + SMOKE_CY + SMOKE_CH / 2))
  x1=$((cx - 40)) y1=$((cy - 20)) x2=$((cx + 40)) y2=$((cy + 20))
  smoke_drag "$x1" "$y1" "$x2" "$y2"
  canvas_until stroke-1-drawn "$SMOKE_COPY_DIR/c1.png" differs_by_more_than "$SMOKE_COPY_DIR/c0.png" 100 ||
    fail "the stroke changed $(canvas_differences "$SMOKE_COPY_DIR/c0.png" "$SMOKE_COPY_DIR/c1.png") canvas pixels"
  undo_then_redo stroke "$SMOKE_COPY_DIR/c0.png" "$SMOKE_COPY_DIR/c1.png" "the stroke"
  save_and_close
  echo "ok: a stroke shows, undoes and redoes"
}

# Ctrl+Z gives back the canvas of BEFORE exactly, then Ctrl+Shift+Z the canvas of AFTER
# (screenshots NAME-undone and NAME-redone beside them; WHAT names the edit in a failure).
undo_then_redo() {
  local name=$1 before=$2 after=$3 what=$4
  smoke_key ctrl+z
  canvas_until "$name-undone" "$before.undone.png" looks_like "$before" ||
    fail "after Ctrl+Z $(canvas_differences "$before" "$before.undone.png") canvas pixels differ from before $what"
  smoke_key ctrl+shift+z
  canvas_until "$name-redone" "$after.redone.png" looks_like "$after" ||
    fail "after Ctrl+Shift+Z $(canvas_differences "$after" "$after.redone.png") canvas pixels differ from $what"
}

# A copy of the picture under the name, opened by the program: its window shows and its
# snapshot has the picture's tab.
open_copy() {
  local program=$1 title=$2 source=$3 name=$4
  cp "$source" "$SMOKE_COPY_DIR/$name"
  chmod u+w "$SMOKE_COPY_DIR/$name"
  smoke_start "$program" "$SMOKE_COPY_DIR/$name"
  smoke_wait_window "$name - $title"
  smoke_wait_snapshot "tab $name w="
}

# road_wait_canvas_change <canvas line>: the snapshot was written again for another canvas size.
road_wait_canvas_change() {
  local before=$1
  for _ in "${SMOKE_POLL_COUNT[@]}"; do
    snapshot_lines canvas
    [ "$SNAP_TEXT" != "$before" ] && { canvas_settles; return 0; }
    sleep 0.1
  done
  fail "the snapshot did not follow the new canvas size"
}

# Waits until two screenshots in a row show the same canvas (elsewhere on the screen a caret
# may blink).
canvas_settles() {
  smoke_canvas_rect
  canvas_until "$SMOKE_STEP-settling" "$SMOKE_COPY_DIR/settling.png" always || fail "the canvas does not settle"
}

# ---- The brush and colour docks' sliders --------------------------------------------------
# The program's snapshot lists every dock slider shown whole as
#   "slider <dock> <name> x y w h <value> <minimum> <maximum> <caption>"
# and the menus as "menu x y w h <title>" and "menuitem x y w h <text>" (window coordinates).

# SL_X SL_Y SL_W SL_H SL_VALUE SL_MIN SL_MAX SL_CAPTION of a dock slider.
slider_read() {
  local dock=$1 name=$2 line=""
  for _ in "${SMOKE_POLL_COUNT[@]}"; do
    line=$(grep "^slider $dock $name " "$SMOKE_WORK/debug/snapshot.txt" 2>/dev/null | head -1 || true)
    [ -n "$line" ] && break
    sleep 0.1
  done
  [ -n "$line" ] || fail "the $dock dock does not show its slider $name whole"
  read -r _ _ _ SL_X SL_Y SL_W SL_H SL_VALUE SL_MIN SL_MAX SL_CAPTION <<< "$line"
}

# Waits until the snapshot shows the slider at the value.
slider_expect() {
  local dock=$1 name=$2 value=$3
  for _ in "${SMOKE_POLL_COUNT[@]}"; do
    slider_read "$dock" "$name"
    [ "$SL_VALUE" = "$value" ] && return 0
    sleep 0.1
  done
  fail "the slider $name ($SL_CAPTION) shows $SL_VALUE, not $value"
}

# ---- The dialogs --------------------------------------------------------------------------
# The program's snapshot lists the open modal dialog as "dialog x y w h" and its widgets as
# "dialog_label|dialog_field|dialog_combo|dialog_button x y w h <text>" and
# "dialog_check x y w h <0|1> <text>" (window coordinates).

# dialog_seen <seconds>: the snapshot shows a dialog within that time.
dialog_seen() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    grep -q '^dialog ' "$SMOKE_WORK/debug/snapshot.txt" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# DX DY DW DH of the open dialog, once the snapshot shows one.
dialog_wait() {
  local line=""
  for _ in "${SMOKE_POLL_COUNT[@]}"; do
    snapshot_lines dialog
    line=${SNAP[0]:-}
    [ -n "$line" ] && break
    sleep 0.1
  done
  [ -n "$line" ] || fail "no dialog in the program's snapshot"
  read -r _ DX DY DW DH <<< "$line"
  # Until the dialog has the keyboard.
  for _ in "${SMOKE_POLL_COUNT[@]}"; do
    [ "$(xdotool getwindowfocus 2>/dev/null)" != "$SMOKE_WIN" ] && break
    sleep 0.1
  done
  sleep 0.3
}

# Clicks the menu bar's title, then the entry, each found in the program's snapshot by its text.
# The last menu has closed first (a click on a title while one is still closing may be lost, and
# its entries would still stand in the snapshot).  The entry is waited for as an entry of the open
# menu (its text may also stand elsewhere in the snapshot, a dock's title).  When no menu opens
# within five seconds of a click on the title (a loaded X server may lose a click), the title is
# clicked again and the output says so.  Returns once the menu has closed, or after five seconds
# when the entry's dialog keeps the program from writing its snapshot (the free transform's).
choose_menu_item() {
  local title=$1 item=$2 snap="$SMOKE_WORK/debug/snapshot.txt" x y w h line="" polls=0 i
  for _ in "${SMOKE_POLL_COUNT[@]}"; do
    grep -q '^menuitem ' "$snap" 2>/dev/null || break
    sleep 0.1
  done
  read -r _ x y w h _ < <(grep -F "menu " "$snap" | grep -F " $title" | head -1) || fail "no menu '$title'"
  xdotool mousemove $((SMOKE_WIN_X + x + w / 2)) $((SMOKE_WIN_Y + y + h / 2)) click 1
  for _ in "${SMOKE_POLL_COUNT[@]}"; do
    line=$(grep -F "menuitem " "$snap" 2>/dev/null | grep -F " $item" | head -1 || true)
    [ -n "$line" ] && break
    if grep -q '^menuitem ' "$snap" 2>/dev/null; then
      polls=0
    elif [ $((++polls)) -ge 50 ]; then
      echo "gui smoke: no menu opened on the title '$title'; clicking it again"
      xdotool mousemove $((SMOKE_WIN_X + x + w / 2)) $((SMOKE_WIN_Y + y + h / 2)) click 1
      polls=0
    fi
    sleep 0.1
  done
  [ -n "$line" ] || fail "no entry '$item' in the menu '$title'"
  read -r _ x y w h _ <<< "$line"
  xdotool mousemove $((SMOKE_WIN_X + x + w / 2)) $((SMOKE_WIN_Y + y + h / 2)) click 1
  for ((i = 0; i < 50; i++)); do
    grep -q '^menuitem ' "$snap" 2>/dev/null || return 0
    sleep 0.1
  done
}

# Pixels that differ by more than one level between two pictures of one size (all of them when
# the sizes differ).
picture_differences() {
  local n
  n=$(compare -metric AE -fuzz 0.5% "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true)
  [[ $n =~ ^[0-9]+$ ]] && echo "$n" || echo 999999999
}

# clipboard_until <out> <test...>: the clipboard's PNG, read by another client (xclip) into
# <out>, until the test (its last argument <out>) holds; 1 after SMOKE_WAIT seconds.
clipboard_until() {
  local out=$1
  shift
  for _ in "${SMOKE_POLL_COUNT[@]}"; do
    xclip -selection clipboard -t image/png -o > "$out" 2>/dev/null && [ -s "$out" ] && "$@" "$out" && return 0
    sleep 0.1
  done
  return 1
}

# Copy and paste with other programs through the X clipboard.  Select all and Ctrl+C: another
# client (xclip) receives a PNG of the current layer's visible box composited over white; Edit >
# copy with alpha: the PNG carries the layer's alpha.  A PNG that xclip puts on the clipboard
# pastes with Ctrl+V as a new layer at (0, 0); the saved file shows it (the grayscale program
# turns its colours grey).
clipboard_walk() {
  local program=$1 title=$2 source=$3 layer=$4 index=$5 name="clip-$2.psd" box saved
  open_copy "$program" "$title" "$source" "$name"
  # The layer made current with a click on its title (the snapshot gives each title's place in
  # the picture, `index`; ImageMagick's number of the layer is `layer`).
  local tx ty tw th
  read -r _ tx ty tw th _ < <(grep -E "^layer_title .* $index\$" "$SMOKE_WORK/debug/snapshot.txt" | head -1) ||
    fail "no title of layer $index in the snapshot"
  xdotool mousemove $((SMOKE_WIN_X + tx + tw / 2)) $((SMOKE_WIN_Y + ty + th / 2)) click 1
  row_is_blue() { [ "$(smoke_pixel "$SHOT" $((SMOKE_WIN_X + tx + tw - 6)) $((SMOKE_WIN_Y + ty + th / 2)))" = 8282BE ]; }
  row_crop() { png_crop "$1" "${tw}x${th}+$((SMOKE_WIN_X + tx))+$((SMOKE_WIN_Y + ty))" "$2"; }
  shot_until "clip-$title-0-title" row_crop "$SMOKE_COPY_DIR/clip-title.png" row_is_blue ||
    fail "the clicked title's row is not blue"
  # The layer as ImageMagick decodes it, cut to its visible box.
  box=$(convert "$source[$layer]" -alpha extract -format "%@" info:)
  convert "$source[$layer]" +repage -crop "$box" +repage "$SMOKE_COPY_DIR/layer.png"
  convert "$SMOKE_COPY_DIR/layer.png" -background white -alpha remove -alpha off "$SMOKE_COPY_DIR/over-white.png"
  smoke_key ctrl+a
  smoke_key ctrl+c
  has_size() { [ "$(identify -format %wx%h "$2" 2>/dev/null)" = "$1" ]; }
  clipboard_until "$SMOKE_COPY_DIR/copied.png" has_size "${box%%+*}" ||
    fail "the copied picture is $(identify -format %wx%h "$SMOKE_COPY_DIR/copied.png"), the layer's visible box ${box%%+*}"
  [ "$(picture_differences "$SMOKE_COPY_DIR/copied.png" "$SMOKE_COPY_DIR/over-white.png")" -eq 0 ] ||
    fail "the copied picture is not the layer over white"
  choose_menu_item "編集" "コピー(透明度付き)"
  convert "$SMOKE_COPY_DIR/layer.png" -alpha extract "$SMOKE_COPY_DIR/a0.png"
  carries_alpha() {
    convert "$1" -alpha extract "$SMOKE_COPY_DIR/a1.png" 2>/dev/null &&
      [ "$(picture_differences "$SMOKE_COPY_DIR/a0.png" "$SMOKE_COPY_DIR/a1.png")" -eq 0 ]
  }
  clipboard_until "$SMOKE_COPY_DIR/copied-alpha.png" carries_alpha ||
    fail "the copy with alpha does not carry the layer's alpha"
  # Another program's picture: red to blue across, a green row at the top.
  convert -size 12x24 gradient:red-blue -rotate 90 -fill lime -draw "line 0,0 23,0" "$SMOKE_COPY_DIR/theirs.png"
  xclip -selection clipboard -t image/png -i "$SMOKE_COPY_DIR/theirs.png"
  clipboard_until "$SMOKE_COPY_DIR/offered.png" looks_like "$SMOKE_COPY_DIR/theirs.png" ||
    fail "xclip does not offer the picture"
  smoke_key ctrl+v
  save_and_close
  saved=$(identify "$SMOKE_COPY_DIR/$name" | wc -l)
  [ "$saved" -eq $(($(identify "$source" | wc -l) + 1)) ] || fail "the saved file has $saved images, not one layer more"
  # The pasted layer: the one whose visible pixels are 24 x 12 at (0, 0) (layers are saved in
  # whole tiles).
  local i found= layers=()
  for ((i = 1; i < saved; i++)); do
    layers+=("$(convert "$SMOKE_COPY_DIR/$name[$i]" +repage -alpha extract -format "%@" info:)")
    [ "${layers[-1]}" = "24x12+0+0" ] && found=$i
  done
  [ -n "$found" ] || fail "no layer with 24 x 12 visible pixels at (0, 0) in the saved file, only ${layers[*]}"
  if [ "$title" = Ashquor ]; then
    convert "$SMOKE_COPY_DIR/theirs.png" -fx "(77*r + 150*g + 29*b) * 255 / 256 / 255" -colorspace Gray "$SMOKE_COPY_DIR/theirs-grey.png"
    convert "$SMOKE_COPY_DIR/$name[$found]" +repage -crop 24x12+0+0 +repage -alpha off -colorspace Gray "$SMOKE_COPY_DIR/pasted.png"
    [ "$(picture_differences "$SMOKE_COPY_DIR/theirs-grey.png" "$SMOKE_COPY_DIR/pasted.png")" -eq 0 ] ||
      fail "the pasted layer is not the picture's grey"
  else
    convert "$SMOKE_COPY_DIR/$name[$found]" +repage -crop 24x12+0+0 +repage -alpha off "$SMOKE_COPY_DIR/pasted.png"
    [ "$(picture_differences "$SMOKE_COPY_DIR/theirs.png" "$SMOKE_COPY_DIR/pasted.png")" -eq 0 ] ||
      fail "the pasted layer is not the picture"
  fi
  echo "ok: $title copies to and pastes from other programs"
}

step_clipboard_color() {
  clipboard_walk "$build/quorvel/quorvel" Quorvel "$testdata/psd/rgb8/basic/pt_semi-transparent-layers.psd" 3 3
}

step_clipboard_gray() {
  clipboard_walk "$build/ashquor/ashquor" Ashquor "$testdata/psd/gray8/pt_gray0.psd" 1 0
}

# Waits until the program's snapshot has (want 1) or has not (want 0) a line starting with the text.
wait_snapshot_prefix() {
  local text=$1 want=$2 has
  for _ in "${SMOKE_POLL_COUNT[@]}"; do
    has=0
    grep -q -- "^$text" "$SMOKE_WORK/debug/snapshot.txt" 2>/dev/null && has=1
    [ "$has" = "$want" ] && return 0
    sleep 0.1
  done
  fail "the program's snapshot $([ "$want" = 1 ] && echo never showed || echo still shows) '$text'"
}


# A copy of the 101 x 55 pt_1layer.psd under the name, opened for drawing at zoom 1 after the
# settings function given (SMOKE_BEFORE_START, may be empty) wrote its files: PIC_X PIC_Y is
# the picture's corner in the window.
open_small_picture() {
  local pw ph
  cp "$SMOKE_COPY_DIR/pt_1layer.psd" "$SMOKE_COPY_DIR/$1"
  SMOKE_BEFORE_START=$2 open_for_drawing "$1"
  read -r _ PIC_X PIC_Y pw ph < <(grep '^picture ' "$SMOKE_WORK/debug/snapshot.txt") ||
    fail "the snapshot does not place the picture"
  [ "$pw" -eq 101 ] && [ "$ph" -eq 55 ] || fail "the 101 x 55 picture shows ${pw}x${ph}, not at zoom 1"
}

# ---- The navigator and the layer view -------------------------------------------------------
# The snapshot lists the docks' hosted controls as "dock_view <dock> x y w h", the navigator's
# with "frame x0 y0 x1 y1 x2 y2 x3 y3" (its corners in the control, as drawn).

# ---- The colour docks ---------------------------------------------------------------------
# The snapshot places the colour wheels ("dock_hsv <dock> x y w h"), the foreground and
# background squares ("dock_fb"), the swatch cells ("dock_swatch <dock> x y w h <columns>
# <rows> <palette>") and the named colour rows ("dock_color_item <dock> x y w h <name>").

# ---- Settings menu ---------------------------------------------------------------------------
# The brush text on the X clipboard, read by another client (xclip), until it holds the entry.
clipboard_text_until() {
  for _ in "${SMOKE_POLL_COUNT[@]}"; do
    xclip -selection clipboard -o 2>/dev/null | tr '|\r' '\n\n' | grep -qx -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# The brush menu's text through the X clipboard with another client: the menu copies the brush
# text (xclip reads the pen's opacity 32) and pastes a text that xclip put there (size 9; the
# dock shows it).  The settings menu's other commands are walked in process (SettingsMenuRoad).
step_settings_menu() {
  open_small_picture settings.psd ""
  # Wide enough for every menu title.
  smoke_resize 1500 800
  wait_snapshot_prefix "menu .* α" 1
  choose_menu_item "ブラシ" "ブラシ設定をコピー"
  clipboard_text_until "b.n2=32" || fail "xclip does not read the brush text with b.n2=32"
  printf 'b.n1=9|b.n3=512|b.n100=xclip' | xclip -selection clipboard -i
  choose_menu_item "ブラシ" "ブラシ設定を貼り付け"
  slider_expect brush_panel brush_param_1 9
  echo "ok: the brush text goes to the X clipboard and comes back from it"
  save_and_close
}

# ---- The commands that ask first -------------------------------------------------------------
# snapshot_matches <pattern>: a line of the program's snapshot matches (egrep) within SMOKE_WAIT
# seconds; 1 otherwise.
snapshot_matches() {
  for _ in "${SMOKE_POLL_COUNT[@]}"; do
    grep -qE -- "$1" "$SMOKE_WORK/debug/snapshot.txt" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# ---- The question whether to save on close ------------------------------------------------------
# A stroke with real pointer input modifies the picture, and closing the window as a window
# manager does asks whether to save; No ends the program with exit code 0.
save_question_walk() {
  local program=$1 title=$2 source=$3 name=$4 snap cx cy x0 y0 w h
  cp "$SMOKE_COPY_DIR/$source" "$SMOKE_COPY_DIR/$name"
  smoke_start "$program" "$SMOKE_COPY_DIR/$name"
  smoke_wait_window "$name - $title"
  smoke_wait_snapshot "tab $name w="
  snap="$SMOKE_WORK/debug/snapshot.txt"
  smoke_canvas_rect
  canvas_crop "$(smoke_screenshot "$name-0-before")" "$SMOKE_COPY_DIR/$name-q0.png"
  # The picture lies under the canvas's middle.
  cx=$((SMOKE_WIN_X + SMOKE_CX + SMOKE_CW / 2)) cy=$((SMOKE_WIN_Y + SMOKE_CY + SMOKE_CH / 2))
  smoke_drag $((cx - 40)) $((cy - 10)) $((cx + 40)) $((cy + 10))
  canvas_until "$name-1-stroke" "$SMOKE_COPY_DIR/$name-q1.png" differs_by_more_than "$SMOKE_COPY_DIR/$name-q0.png" 100 ||
    fail "the stroke changed $(canvas_differences "$SMOKE_COPY_DIR/$name-q0.png" "$SMOKE_COPY_DIR/$name-q1.png") canvas pixels"

  python3 "$root/tests/app/close_window.py" "$SMOKE_WIN"
  dialog_wait
  grep -q '^dialog_label .*保存しますか' "$snap" || fail "closing asks no save question: $(grep '^dialog' "$snap")"
  read -r _ x0 y0 w h _ < <(grep -E '^dialog_button .*(いいえ|No)' "$snap") || fail "the question has no No button"
  xdotool mousemove $((SMOKE_WIN_X + x0 + w / 2)) $((SMOKE_WIN_Y + y0 + h / 2)) click 1
  for _ in "${SMOKE_POLL_COUNT[@]}"; do kill -0 "$SMOKE_PID" 2>/dev/null || break; sleep 0.1; done
  wait "$SMOKE_PID" || fail "exit code $?"
  rm -rf "$SMOKE_WORK"
  SMOKE_PID="" SMOKE_WORK=""
  echo "ok: $title asks whether to save the modified picture on close, and No ends it"
}

step_save_question_color() {
  save_question_walk "$build/quorvel/quorvel" Quorvel pt_1layer.psd question.psd
}

step_save_question_gray() {
  save_question_walk "$build/ashquor/ashquor" Ashquor pt_gray0.psd question_gray.psd
}

copy_pictures() {
  SMOKE_COPY_DIR=$(mktemp -d)
  trap 'rm -rf "$SMOKE_COPY_DIR"' EXIT
  cp "$testdata/psd/rgb8/basic/pt_hidden-layer.psd" "$testdata/psd/gray8/pt_gray0.psd" \
    "$testdata/psd/rgb8/basic/pt_1layer.psd" "$SMOKE_COPY_DIR/"
  cp "$testdata/psd/rgb8/basic/pt_1layer.psd" "$SMOKE_COPY_DIR/sliders.psd"
  cp "$testdata/psd/gray8/pt_gray0.psd" "$SMOKE_COPY_DIR/sliders_gray.psd"
  cp "$testdata/psd/rgb8/basic/pt_background-red-opacity-80.psd" "$SMOKE_COPY_DIR/view_docks.psd"
  chmod u+w "$SMOKE_COPY_DIR"/*
}

# The steps side by side, each on a virtual screen of its own (scripts/xvfb.sh), at most
# SMOKE_JOBS at a time (default: the processor count); the steps' output follows in their order,
# then that of a second run of each step that failed.
run_steps_apart() {
  local jobs=${SMOKE_JOBS:-$(nproc)} step pid failed=() running=0
  local -A step_of=()
  SMOKE_LOGS=$(mktemp -d)
  trap 'rm -rf "$SMOKE_LOGS"' EXIT
  for step in "$@"; do
    if [ "$running" -ge "$jobs" ]; then
      # The step's result is read below: wait keeps it.
      wait -n || true
      running=$((running - 1))
    fi
    SMOKE_IN_X=1 bash "$root/scripts/xvfb.sh" -s "-screen 0 1600x1000x24" \
      bash "${BASH_SOURCE[0]}" "$build" "$step" > "$SMOKE_LOGS/$step.log" 2>&1 &
    step_of[$!]=$step
    running=$((running + 1))
  done
  for pid in "${!step_of[@]}"; do
    wait "$pid" || failed+=("${step_of[$pid]}")
  done
  for step in "$@"; do
    cat "$SMOKE_LOGS/$step.log"
  done
  # A step that failed runs once more on its own: a screen shared with a loaded machine now and
  # then loses a click or a grab.  Both runs' output stays in the log, and a step that fails
  # again fails the run.
  local again=()
  for step in "${failed[@]}"; do
    echo "gui smoke: $step failed; running it once more"
    if SMOKE_IN_X=1 bash "$root/scripts/xvfb.sh" -s "-screen 0 1600x1000x24" bash "${BASH_SOURCE[0]}" "$build" "$step"; then
      echo "gui smoke: $step passed when run again"
    else
      again+=("$step")
    fi
  done
  failed=("${again[@]}")
  if [ ${#failed[@]} -gt 0 ]; then
    echo "gui smoke: failed: ${failed[*]}"
    exit 1
  fi
  echo "gui smoke: $# steps passed"
}

# Steps K, K+N, K+2N ... of SMOKE_STEPS for "K/N" (K from 1): ctest runs the list in N parts,
# so that a long list never meets one test's time limit and the parts share the processors
# with the other tests as they come free.
part_of_steps() {
  local k=${1%/*} n=${1#*/} i
  if ! [[ $k =~ ^[0-9]+$ && $n =~ ^[0-9]+$ ]] || [ "$k" -lt 1 ] || [ "$k" -gt "$n" ]; then
    echo "gui smoke: --part wants K/N with 1 <= K <= N, not '$1'" >&2
    return 1
  fi
  for ((i = k - 1; i < ${#SMOKE_STEPS[@]}; i += n)); do
    echo "${SMOKE_STEPS[$i]}"
  done
}

main() {
  for tool in Xvfb xdotool xclip import convert python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/setup.sh installs it)"; exit 1; }
  done
  local steps=("$@")
  [ ${#steps[@]} -gt 0 ] || steps=("${SMOKE_STEPS[@]}")
  if [ "${steps[0]}" = --part ]; then
    steps=($(part_of_steps "${steps[1]:-}")) || exit 1
  fi
  if [ -z "${SMOKE_IN_X:-}" ]; then
    run_steps_apart "${steps[@]}"
    return
  fi
  # On a virtual screen: the steps follow each other on it.
  copy_pictures
  qvshot_serve
  SMOKE_SCREEN_SIZE=$(xdotool getdisplaygeometry | tr ' ' x)
  for step in "${steps[@]}"; do
    echo "== $step"
    SMOKE_STEP=$step
    "step_$step"
  done
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  main "$@"
fi
