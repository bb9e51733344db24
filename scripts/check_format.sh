#!/usr/bin/env bash
# Checks that the C++ files changed by the last commit (a merge counts with everything it brought)
# and those changed but not yet committed follow .clang-format. The tree was formatted once, so
# a file that fails here was changed without the formatter: run `clang-format -i <file>`.
set -euo pipefail
cd "$(dirname "$0")/.."

changed=()
if git rev-parse -q --verify HEAD~1 >/dev/null; then
  mapfile -t -O "${#changed[@]}" changed < <(git diff --name-only HEAD~1 HEAD)
fi
mapfile -t -O "${#changed[@]}" changed < <(git diff --name-only HEAD)

failed=()
for f in $(printf '%s\n' "${changed[@]}" | sort -u); do
  case "$f" in
    src/*.cpp | src/*.h | tests/*.cpp | tests/*.h | bench/*.cpp | bench/*.h) ;;
    *) continue ;;
  esac
  [ -f "$f" ] || continue
  if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then failed+=("$f"); fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Biçim denetimi: şu dosyalar .clang-format'a uymuyor (düzeltmek için: clang-format -i <dosya>):"
  printf '  %s\n' "${failed[@]}"
  exit 1
fi
echo "Biçim denetimi: değişen dosyalar .clang-format'a uyuyor."
