#!/usr/bin/env bash
# qvshot answers as ImageMagick does: every operation on pictures of each kind the screen steps
# read (RGB grabs, grey, palette, alpha, 16-bit), crops inside, across and outside the edges,
# and a grab of a virtual screen against `import`'s; each asked of the program and of one
# `qvshot serve` (which keeps pictures in memory while their file is unchanged).  Run under an X
# server (scripts/xvfb.sh).
#
#   tests/support/qvshot_check.sh <qvshot>
set -euo pipefail
qvshot=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: qvshot '$2', ImageMagick '$3'"
    failures=$((failures + 1))
  fi
}

# Pictures (their PNG kinds forced): noise (every pixel its own), few colours, grey, palette, alpha, 16-bit.
convert -size 97x61 plasma:red-blue -seed 7 +noise Random -depth 8 "PNG24:$work/rgb.png"
convert -size 50x40 xc:white -fill red -draw "rectangle 5,5 20,30" -fill "#00FF80" -draw "circle 35,20 35,30" \
  "PNG24:$work/few.png"
convert "$work/rgb.png" -colorspace Gray -define png:color-type=0 -depth 8 "PNG:$work/grey.png"
convert "$work/few.png" "PNG8:$work/palette.png"
convert -size 30x20 xc:"rgba(10,200,30,0.5)" -fill "rgba(255,0,0,1)" -draw "point 3,4" "PNG32:$work/alpha.png"
convert "$work/rgb.png" -depth 16 "PNG48:$work/deep.png"
convert "$work/rgb.png" -fill black -draw "point 10,10" -draw "point 96,60" -draw "line 0,30 40,30" "PNG24:$work/rgb2.png"

# shot <operation> <arguments...>: the program, or the server once serve_start has started it.
shot() {
  if [ -z "${shot_in:-}" ]; then
    "$qvshot" "$@"
    return
  fi
  local reply
  printf '%s\t' "$@" >&"$shot_in"
  printf '\n' >&"$shot_in"
  IFS= read -r reply <&"$shot_out" || return 2
  [ -z "${reply#*$'\t'}" ] || printf '%s\n' "${reply#*$'\t'}"
  return "${reply%%$'\t'*}"
}

serve_start() {
  mkfifo "$work/in" "$work/out"
  "$qvshot" serve < "$work/in" > "$work/out" &
  exec {shot_in}> "$work/in" {shot_out}< "$work/out"
}

answers() {
for pic in rgb few grey palette alpha deep; do
  f="$work/$pic.png"
  check "size $pic" "$(shot size "$f")" "$(identify -format %wx%h "$f")"
  points=(0 0 3 4 17 9 29 19)
  format="%w %h"
  for ((i = 0; i < ${#points[@]}; i += 2)); do format+=" %[hex:p{${points[i]},${points[i + 1]}}]"; done
  theirs=$(convert "$f" -depth 8 -format "$format\n" info:)
  if mine=$(shot pixels "$f" "${points[@]}" 2>/dev/null); then
    check "pixels $pic" "$mine" "$theirs"
  elif [ "$pic" != deep ]; then
    check "pixels $pic answered" "no answer" "$theirs"
  fi
  if mine=$(shot colors "$f" 2>/dev/null); then
    check "colors $pic" "$mine" "$(convert "$f" -format %k info:)"
  elif [ "$pic" != alpha ] && [ "$pic" != deep ]; then
    check "colors $pic answered" "no answer" "an answer"
  fi
  for geometry in 10x8+3+4 500x500+0+0 20x20+90+55 20x20+-5+-3 5x5+200+200 1x1+0+0; do
    if shot crop "$f" "$geometry" "$work/mine.png" 2>/dev/null; then
      convert "$f" -crop "$geometry" +repage "$work/theirs.png" 2>/dev/null
      check "crop $pic $geometry size" "$(identify -format %wx%h "$work/mine.png")" "$(identify -format %wx%h "$work/theirs.png")"
      check "crop $pic $geometry pixels" "$(compare -metric AE "$work/mine.png" "$work/theirs.png" null: 2>&1)" 0
    elif [ "$pic" != deep ]; then
      check "crop $pic $geometry answered" "no answer" "an answer"
    fi
  done
done

check "ae equal" "$(shot ae "$work/rgb.png" "$work/rgb.png")" "$(compare -metric AE "$work/rgb.png" "$work/rgb.png" null: 2>&1)"
check "ae differing" "$(shot ae "$work/rgb.png" "$work/rgb2.png")" "$(compare -metric AE "$work/rgb.png" "$work/rgb2.png" null: 2>&1)"
check "ae grey against palette" "$(shot ae "$work/few.png" "$work/palette.png")" \
  "$(compare -metric AE "$work/few.png" "$work/palette.png" null: 2>&1)"
shot ae "$work/rgb.png" "$work/few.png" > /dev/null 2>&1 && check "ae of different sizes fails" 0 1
shot ae "$work/alpha.png" "$work/alpha.png" > /dev/null 2>&1 && check "ae with alpha is left to ImageMagick" 0 3
shot crop "$work/rgb.png" 10x10 "$work/mine.png" > /dev/null 2>&1 && check "crop without offsets refused" 0 2
shot pixels "$work/rgb.png" 97 0 > /dev/null 2>&1 && check "a point outside refused" 0 2
shot size "$work/none.png" > /dev/null 2>&1 && check "a missing file fails" 0 2

# The screen: the same grab as import's, pixel for pixel.
shot grab "$work/grab.png"
import -window root "$work/import.png"
check "grab size" "$(identify -format %wx%h "$work/grab.png")" "$(identify -format %wx%h "$work/import.png")"
check "grab pixels" "$(compare -metric AE "$work/grab.png" "$work/import.png" null: 2>&1)" 0
}

answers
serve_start
answers
# A file written again under the same name is read again, not taken from memory.
cp "$work/rgb.png" "$work/again.png"
check "served size" "$(shot size "$work/again.png")" 97x61
convert "$work/few.png" "PNG24:$work/again.png"
check "served size of the file written again" "$(shot size "$work/again.png")" 50x40
check "served pixels of the file written again" "$(shot pixels "$work/again.png" 6 6)" \
  "$(convert "$work/again.png" -depth 8 -format "%w %h %[hex:p{6,6}]\n" info:)"

[ $failures -eq 0 ] || exit 1
echo "qvshot: every answer equals ImageMagick's"
