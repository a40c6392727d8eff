#!/usr/bin/env bash
# Fails when a C++ file of ours is not formatted as .clang-format says; prints the places.
#   bash scripts/check-format.sh [clang-format]
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-clang-format}
mapfile -t files < <(find src tests bench tools fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -not -path '*/node_modules/*' | sort)
"$tool" --dry-run --Werror "${files[@]}"
