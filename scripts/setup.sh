#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs missing Debian packages, then configures and builds.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git clang-format
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-svg-dev qt6-webengine-dev qt6-pdf-dev
  qt6-qpa-plugins libgl-dev libglx-dev libxkbcommon-dev
  qcoro-qt6-dev qtkeychain-qt6-dev libssl-dev zlib1g-dev libzip-dev libpoppler-cpp-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-noto-core fonts-dejavu-core fonts-material-design-icons-iconfont fonts-noto-color-emoji
  xvfb xauth poppler-utils libsqlite3-dev p7zip-full
  dbus dbus-daemon
  python3-openpyxl python3-xlwt python3-diff-match-patch
  qt6-translations-l10n
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then return 0; fi
  echo "Eksik paketler kuruluyor: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# build DIR [cmake options]: configures DIR and builds it; with DAVO_TARGET set, only that
# target and what it needs; DAVO_BUILD_TYPE picks the build type (RelWithDebInfo by default).
build() {
  local dir="$1"; shift
  local target=()
  if [ -n "${DAVO_TARGET:-}" ]; then target=(--target "$DAVO_TARGET"); fi
  # Configured on every call, so the folder always holds the options its caller asks for.
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${DAVO_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
  # Qt's code generator can keep a stale cache after headers arrive by a merge; a failed
  # incremental build is retried once with that cache cleared.
  if ! cmake --build "$dir" --parallel "$(nproc)" "${target[@]}"; then
    rm -rf "$dir"/src/*_autogen "$dir"/tests/*_autogen "$dir"/bench/*_autogen
    cmake --build "$dir" --parallel "$(nproc)" "${target[@]}"
  fi
}
