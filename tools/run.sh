#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tavir (arguments go to the program).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh" "$root/build"
cd "$root/build/bin"
exec ./Tavir "$@"
