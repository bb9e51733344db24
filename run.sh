#!/usr/bin/env bash
# Installs what is missing, builds and starts DAVO. Without a display it runs under Xvfb and
# writes a picture of the window to davo-screen.png.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing
build build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Ekran bulunamadı: DAVO Xvfb altında başlatılıyor; pencerenin resmi davo-screen.png dosyasına yazılacak."
  export DAVO_SCREENSHOT="$PWD/davo-screen.png"
  exec xvfb-run -a -s "-screen 0 1440x900x24" ./build/davo
fi
exec ./build/davo
