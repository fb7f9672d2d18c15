#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh

step install bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# The compiler cache keys objects by paths relative to this checkout, so a
# fresh clone in another folder reuses what an earlier build compiled; the
# cache's folder (~/.cache/ccache) stays between runs.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
step configure cmake -S . -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@"
step build cmake --build "$BUILD_DIR" --parallel "$(nproc)"
