#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing
# The files this change touches keep the project's format.
scripts/check_format.sh
build build -DDAVO_WERROR=ON
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600

# Each test program once more as one process in shuffled order, so no test leans on what an
# earlier one left behind. The seed is fixed so a failure can be run again; DAVO_TEST_SEED picks
# another.
seed="${DAVO_TEST_SEED:-9191}"
echo "Karışık sırayla tek süreç: --gtest_random_seed=$seed"
for t in test_murv test_core test_ui; do
  echo "== $t (karışık, tohum $seed)"
  QT_QPA_PLATFORM=offscreen "./$t" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1
done
# The embedded browser needs an X display: under a virtual one when there is one, otherwise its
# tests skip themselves.
browser=(./test_browser)
if command -v xvfb-run >/dev/null; then browser=(xvfb-run -a ./test_browser); fi
echo "== test_browser (karışık, tohum $seed)"
"${browser[@]}" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1
