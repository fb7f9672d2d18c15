#!/usr/bin/env bash
# The randomized round trip of schemas made as the windows make them, on new
# databases of each engine (a PostgreSQL cluster of its own, embedded
# Firebird, SQLite files):
#   bash scripts/roundtrip.sh [--engine sqlite|postgresql|firebird|all] [--seed N]
#                             [--count N] [--output FOLDER] [--rows]
# Prints one line per failing schema (saved, shrunk, as a document in FOLDER,
# default roundtrip-failures) and per engine "N schemas, D with differences";
# exits non-zero when a schema differed. Builds the checker first.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
fi
cmake --build "$BUILD_DIR" --target roundtrip --parallel "${JOBS:-$(nproc)}" >/dev/null
QT_QPA_PLATFORM=offscreen exec "$BUILD_DIR/tests/roundtrip" "$@"
