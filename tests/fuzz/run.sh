#!/usr/bin/env bash
# Builds the fuzz harnesses straight from the sources with clang (every reader instrumented) and
# runs each for the given number of seconds (60 by default) under a memory limit.
#   tests/fuzz/run.sh [seconds]
# Findings (crashes, sanitizer reports, inputs over the memory bound) are left as crash-* files
# in build-fuzz/.
set -euo pipefail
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

"$cxx" "${flags[@]}" tests/fuzz/frame_reader_fuzz.cpp $(find src/murv -name '*.cpp') -o "$out/frame_reader_fuzz"
"$cxx" "${flags[@]}" -fPIC $(pkg-config --cflags Qt6Core Qt6Gui libzip) tests/fuzz/spreadsheet_reader_fuzz.cpp \
  src/utils/xls_book.cpp src/utils/xlsx_book.cpp src/utils/csv_decoder.cpp src/utils/tr_number.cpp \
  src/utils/money_format.cpp src/utils/text_pattern.cpp src/pharmacy/pharmacy_export_reader.cpp src/pharmacy/parsed_pharmacy_file.cpp \
  src/pharmacy/pharmacy_data.cpp $(pkg-config --libs Qt6Core Qt6Gui libzip) -o "$out/spreadsheet_reader_fuzz"
cp -n tests/pharmacy/fixtures/reports/* "$out/sheet-corpus/" 2>/dev/null || true

# Each harness aborts on an input that holds more than its own bound; the RSS limit stops what
# grows outside the allocator it watches. A finding ends the run with its input saved.
cd "$out"
./frame_reader_fuzz -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 frame-corpus
./spreadsheet_reader_fuzz -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 sheet-corpus
