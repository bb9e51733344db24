#!/usr/bin/env bash
# Builds the fuzz harnesses straight from the sources with clang (every reader instrumented) and
# runs each for the given number of seconds (60 by default) under a memory limit.
#   tests/fuzz/run.sh [seconds]
# Findings (crashes, sanitizer reports, inputs over the memory bound) are left as crash-* files
# in build-fuzz/. Every harness is built and run even when another fails; the exit status says
# whether any did.
set -uo pipefail
cd "$(dirname "$0")/../.."

seconds="${1:-60}"
cxx="$(command -v clang++-14 || command -v clang++ || true)"
if [ -z "$cxx" ]; then
  echo "clang bulunamadı: sudo apt-get install clang" >&2
  exit 1
fi
out=build-fuzz
mkdir -p "$out/frame-corpus" "$out/sheet-corpus"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -DQT_NO_KEYWORDS -Isrc)

# The program's sources of a harness: the list beside it (the test build reads the same list).
sources_of() {
  grep -v '^#' "tests/fuzz/$1.sources" | grep -v '^$'
}

failed=()
build() {
  local name="$1"
  shift
  echo "== $name derleniyor"
  if ! "$cxx" "${flags[@]}" "$@" -o "$out/$name"; then
    failed+=("$name (derleme)")
    return 1
  fi
}

frame_ok=0
sheet_ok=0
build frame_reader_fuzz tests/fuzz/frame_reader_fuzz.cpp $(find src/murv -name '*.cpp') && frame_ok=1
mapfile -t sheet_sources < <(sources_of spreadsheet_reader_fuzz)
build spreadsheet_reader_fuzz -fPIC $(pkg-config --cflags Qt6Core Qt6Gui libzip) tests/fuzz/spreadsheet_reader_fuzz.cpp \
  "${sheet_sources[@]}" $(pkg-config --libs Qt6Core Qt6Gui libzip) && sheet_ok=1
cp -n tests/pharmacy/fixtures/reports/* "$out/sheet-corpus/" 2>/dev/null || true

# Each harness aborts on an input that holds more than its own bound; the RSS limit stops what
# grows outside the allocator it watches. A finding ends that harness's run with its input saved.
cd "$out"
run() {
  local name="$1" corpus="$2"
  echo "== $name $seconds saniye"
  if ! "./$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 "$corpus"; then
    failed+=("$name (bulgu)")
  fi
}
[ "$frame_ok" = 1 ] && run frame_reader_fuzz frame-corpus
[ "$sheet_ok" = 1 ] && run spreadsheet_reader_fuzz sheet-corpus

if [ "${#failed[@]}" -gt 0 ]; then
  printf 'Başarısız: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "İki fuzz hedefi de derlendi ve çalıştı."
