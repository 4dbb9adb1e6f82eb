#!/usr/bin/env bash
# Installs what the project needs (Debian 12, as root or through sudo), configures and builds
# both editions; with "test" it then runs every test of both editions, with "run" it starts
# the program.
#
#   scripts/setup.sh run [gray]   install, configure, build, start Quorvel (Ashquor with gray)
#   scripts/setup.sh build        install, configure, build
#   scripts/setup.sh test         the same, then run every test
#
# Environment: BUILD_DIR (default build), QV_CMAKE_ARGS (extra CMake arguments), QV_EXTRA_PACKAGES
# (more Debian packages to install, separated by spaces).
set -euo pipefail

mode=${1:-build}
edition=${2:-}
case "$mode" in
  build|test|run) ;;
  *)
    echo "usage: $0 run [gray] | build | test" >&2
    exit 2
    ;;
esac
if [ "$mode" = run ] && [ -n "$edition" ] && [ "$edition" != gray ] && [ "$edition" != color ]; then
  echo "usage: $0 run [gray]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

packages=(build-essential cmake ninja-build ccache pkg-config qtbase5-dev qtbase5-dev-tools
  libqt5webkit5-dev libqt5svg5-dev qtmultimedia5-dev libqt5gamepad5-dev angelscript-dev
  libangelscript-addon2.35.1 libpng-dev libjpeg-dev zlib1g-dev libboost-dev libboost-locale-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev libmypaint-dev xvfb xauth fonts-noto-cjk
  xdotool xclip imagemagick libspnav-dev libxcb1-dev)
# shellcheck disable=SC2206
packages+=(${QV_EXTRA_PACKAGES:-})

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# ccache serves clones in other folders too.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
# On a miss ccache compiles at once and takes the headers from the compiler's dependency file,
# instead of running the preprocessor first (a tenth of a compile here).
export CCACHE_DEPEND=1
build_dir=${BUILD_DIR:-build}

# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${QV_CMAKE_ARGS:-}
cmake --build "$build_dir"

case "$mode" in
  build) ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    cd "$build_dir"
    ctest --output-on-failure -j "$(nproc)" --timeout 600
    ;;
  run)
    program=quorvel
    [ "$edition" = gray ] && program=ashquor
    # Without a display (a server, a container) the program runs on a virtual one.
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display: starting $program under xvfb-run (Ctrl+C ends it and keeps its settings)."
      exec xvfb-run -a "$build_dir/$program/$program"
    fi
    exec "$build_dir/$program/$program"
    ;;
esac
