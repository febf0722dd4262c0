#!/usr/bin/env bash
# tools/build.sh <build-dir> [extra cmake arguments...]: configures and builds with Ninja
# (through ccache when it is installed).
set -euo pipefail
dir=${1:-build}; shift || true
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
