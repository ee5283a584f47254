#!/usr/bin/env bash
# Installs what the game needs from Debian's packages, builds it and assembles the game folder
# (build/game: the binary, dat/ and PlayList/ with the demo song).
#   ./setup.sh                 set everything up and start the game
#   ./setup.sh --test          set everything up and run the test suites
#   ./setup.sh --build-only    set everything up, start nothing
# Anything after the mode is passed to the game (./setup.sh -- --scale 0.5).
set -euo pipefail
cd "$(dirname "$0")"

mode=run
case "${1:-}" in
  --test) mode=test; shift ;;
  --build-only) mode=build; shift ;;
  --) shift ;;
esac

packages=(
  build-essential cmake ninja-build pkg-config git ccache
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev fonts-ipafont-gothic
  libmpg123-dev libsndfile1-dev libopusfile-dev libtheora-dev libogg-dev libcairo2-dev libmp3lame-dev fonts-comfortaa
  libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev mpg123
  libebur128-dev libsqlite3-dev libx11-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  clang libclang-rt-14-dev
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The release flavour of CMakePresets.json, into build/.
cmake_flags=()
[ "${CI:-}" = "true" ] && cmake_flags+=(-DFERIONDA_WERROR=ON)
cmake --preset release "${cmake_flags[@]}" >/dev/null
cmake --build --preset release

case "$mode" in
  test) exec ctest --preset release ;;
  build) ;;
  run) cd build/game && exec ./ferionda "$@" ;;
esac
