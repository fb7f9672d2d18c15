#!/usr/bin/env bash
# Installs, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ -x "$BUILD_DIR/app/DovOrvane" ]; then
    exec "$BUILD_DIR/app/DovOrvane" "$@"
fi
echo "Built the schema engine and its libraries into $BUILD_DIR."
echo "DovOrvane has no main window yet: there is no program to start in this version."
