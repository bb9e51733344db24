#!/usr/bin/env bash
# Installs what is missing, builds and starts DAVO. Without a display it runs under Xvfb and
# writes a picture of the window to davo-screen.png.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing
# Its own build folder, without tests and benchmarks: test.sh's folder keeps its own options. Only
# the program and its shipped files are built, optimised and without debugging information.
# One line of progress on the screen; the compiler's own lines go to the log it names.
mkdir -p build-run
DAVO_BUILD_LOG="$PWD/build-run/derleme.log" DAVO_TARGET=davo DAVO_BUILD_TYPE=Release \
  build build-run -DDAVO_BUILD_TESTS=OFF -DDAVO_BUILD_BENCH=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Ekran bulunamadı: DAVO Xvfb altında başlatılıyor; pencerenin resmi davo-screen.png dosyasına yazılacak."
  export DAVO_SCREENSHOT="$PWD/davo-screen.png"
  echo "Durdurmak için Ctrl+C tuşlarına basın."
  exec xvfb-run -a -s "-screen 0 1440x900x24" ./build-run/davo
fi
exec ./build-run/davo
