#!/usr/bin/env bash
# Installs, builds and runs every test; prints the time of each step at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh

bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
step tests ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)"
# Every fuzz harness for a few seconds on its corpus, so that a reader that
# breaks again on hostile input shows here; longer runs: scripts/fuzz.sh.
bash scripts/fuzz.sh 8
