#!/usr/bin/env bash
# Checks that every C++ file of the project is formatted by the root .clang-format, or formats
# them in place with --fix. Only the files git tracks or would track are looked at, so builds and
# ignored files stay out of it.
#   scripts/format.sh          lists the files that are not formatted and fails if there are any
#   scripts/format.sh --fix    formats them
set -euo pipefail
cd "$(dirname "$0")/.."

# One version of the tool, so that a newer one's different opinions never fail the check.
clang_format=clang-format-14

mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
    while read -r file; do [ -f "$file" ] && echo "$file"; done)

if [ "${1:-}" = --fix ]; then
    "$clang_format" -i "${files[@]}"
    exit 0
fi

unformatted=()
for file in "${files[@]}"; do
    if ! "$clang_format" --dry-run --Werror "$file" 2>/dev/null; then
        unformatted+=("$file")
    fi
done
if [ ${#unformatted[@]} -ne 0 ]; then
    echo "These files are not formatted by .clang-format:" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    echo "Format them with: scripts/format.sh --fix" >&2
    exit 1
fi
echo "All ${#files[@]} C++ files are formatted."
