#!/usr/bin/env bash
# Installs, builds and starts the program; arguments go to the program (a
# document file to open).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
exec "$BUILD_DIR/DovOrvane" "$@"
