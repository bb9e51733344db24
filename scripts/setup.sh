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

# CPU time of a cold build of the program (Release, no compiler cache), as bench/cold_build.sh
# measures it; the progress line turns it into an estimate for this computer's cores.
DAVO_COLD_BUILD_CPU_SECONDS=5618

# build_step DIR [cmake --build options]: builds DIR. With DAVO_BUILD_LOG set, the compiler's
# lines go to that file and one line of progress stands in for them.
build_step() {
  local dir="$1"; shift
  if [ -z "${DAVO_BUILD_LOG:-}" ]; then
    cmake --build "$dir" --parallel "$(nproc)" "$@"
    return
  fi
  local cores minutes tty=0 line shown=-1 share
  cores="$(nproc)"
  # Compiling spreads over the cores; linking and code generation add about a twentieth.
  minutes=$(( (DAVO_COLD_BUILD_CPU_SECONDS * 106 / 100 / cores + 59) / 60 ))
  if [ -t 1 ]; then tty=1; fi
  echo "DAVO derleniyor. Bu bilgisayarda ($cores çekirdek) ilk derleme yaklaşık $minutes dakika sürer;" \
    "sonrakiler saniyeler. Derleyicinin çıktısı: $DAVO_BUILD_LOG"
  : >"$DAVO_BUILD_LOG"
  cmake --build "$dir" --parallel "$cores" "$@" 2>&1 | while IFS= read -r line; do
    printf '%s\n' "$line" >>"$DAVO_BUILD_LOG"
    if [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      share=$(( BASH_REMATCH[1] * 100 / BASH_REMATCH[2] ))
      if [ "$tty" = 1 ]; then
        printf '\r  adım %s / %s (%%%s) · tahmini toplam ~%s dk ' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" \
          "$share" "$minutes"
      elif [ $(( share / 10 )) -gt $(( shown / 10 )) ]; then
        # Without a terminal one line for every tenth of the way.
        echo "  adım ${BASH_REMATCH[1]} / ${BASH_REMATCH[2]} (%$share)"
        shown=$share
      fi
    fi
  done
  local status=${PIPESTATUS[0]}
  if [ "$tty" = 1 ]; then echo; fi
  if [ "$status" -ne 0 ]; then
    echo "Derleme başarısız oldu. Son satırlar (tamamı: $DAVO_BUILD_LOG):"
    tail -n 30 "$DAVO_BUILD_LOG"
  fi
  return "$status"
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
  if ! build_step "$dir" "${target[@]}"; then
    rm -rf "$dir"/src/*_autogen "$dir"/tests/*_autogen "$dir"/bench/*_autogen
    build_step "$dir" "${target[@]}"
  fi
}
