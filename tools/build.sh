#!/usr/bin/env bash
# tools/build.sh <build-dir> [extra cmake arguments...]: configures and builds with Ninja.
set -euo pipefail
dir=${1:-build}; shift || true
cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
