#!/usr/bin/env bash
# Fails, naming the files, when clang-format with the project's .clang-format would
# change any of Sorv's C++ sources. "--fix" formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -d .git || -f .git ]] && command -v git >/dev/null; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find app model engine ui support platform tests bench \
        \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
fi
if ((${#files[@]} == 0)); then
    echo "format-check: no C++ sources found" >&2
    exit 1
fi

if [[ "${1:-}" == --fix ]]; then
    clang-format -i -- "${files[@]}"
    exit 0
fi

command -v clang-format >/dev/null || {
    echo "format-check: clang-format is not installed (bash scripts/deps.sh test)" >&2
    exit 1
}
# One clang-format over all files; it names each file it would change.
status=0
report=$(printf '%s\0' "${files[@]}" | xargs -0 clang-format --dry-run --Werror 2>&1) || status=$?
mapfile -t unformatted < <(sed -nE \
    's/^(.+):[0-9]+:[0-9]+: (error|warning): code should be clang-formatted.*/\1/p' <<<"$report" |
    sort -u)
if ((status != 0 && ${#unformatted[@]} == 0)); then
    echo "format-check: clang-format failed:" >&2
    echo "$report" >&2
    exit 1
fi
if ((${#unformatted[@]} > 0)); then
    echo "format-check: clang-format would change these files (run scripts/format-check.sh --fix):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "format-check: ${#files[@]} files formatted as .clang-format asks"
