#!/usr/bin/env bash
# Builds the program from nothing, the way the first ./run.sh does (Release, program only), with
# the compiler cache switched off, and prints the CPU and wall time:
#   cold build of davo: X CPU-s, Y s wall on N cores
# Run it on an otherwise idle computer. An optional target (default: davo) measures that target
# instead; the build folder is temporary and removed afterwards.
#   bench/cold_build.sh [target]
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:-davo}"
cores="$(nproc)"
dir="$(mktemp -d "${TMPDIR:-/tmp}/davo-cold-build.XXXXXX")"
trap 'rm -rf "$dir"' EXIT
log="$dir/build.log"

export CCACHE_DISABLE=1
start="$(date +%s.%N)"
if ! { cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDAVO_BUILD_TESTS=OFF -DDAVO_BUILD_BENCH=OFF \
  && cmake --build "$dir" --parallel "$cores" --target "$target"; } >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "cold build of $target failed" >&2
  exit 1
fi
end="$(date +%s.%N)"

# The CPU time of every process the build started (compiler, linker, code generators), user and
# system, as the shell's `times` reports it for its children.
# (`times` runs in this shell, not in a pipe: a subshell would count only its own children.)
times >"$dir/times"
cpu="$(tail -n 1 "$dir/times" | awk '{
  total = 0
  for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); total += p[1] * 60 + p[2] }
  printf "%.0f", total }')"
wall="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", b - a }')"
echo "cold build of $target: $cpu CPU-s, $wall s wall on $cores cores"
