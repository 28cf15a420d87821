#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds NuFaPlay and then either starts it or runs the tests.
#   tools/dev.sh run    install what is missing, build, start the program
#   tools/dev.sh test   install what is missing, build, run the whole test suite
set -euo pipefail
mode=${1:-run}
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6opengl6-dev qt6-svg-dev qt6-websockets-dev
  qt6-image-formats-plugins nlohmann-json3-dev libsqlitecpp-dev libsqlite3-dev libgtest-dev
  fonts-open-sans xvfb xauth libgl1-mesa-dri openssl stockfish qqwing sqlite3
  qt6-httpserver-dev libsodium-dev libqt6sql6-sqlite libfontconfig-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

build="$here/build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

case "$mode" in
  run)
    exec "$build/nufaplay" "${@:2}"
    ;;
  test)
    runtime=$(mktemp -d)
    export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen
    cd "$build"
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
      ctest --output-on-failure --timeout 600 -j "$(nproc)"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
