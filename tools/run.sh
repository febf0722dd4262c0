#!/usr/bin/env bash
# Installs what is missing, builds the program alone (Tavir, its three libraries and the data
# files; no tests or benchmarks) in build-run/, and starts it (arguments go to the program).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh" "$root/build-run" -DTAVIR_TESTS=OFF -DTAVIR_BENCHMARKS=OFF
cd "$root/build-run/bin"
exec ./Tavir "$@"
