#!/usr/bin/env bash
# Installs, builds and runs every test; prints the time of each step at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh

bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
# ctest starts the tests that took longest last time first, from what it
# noted then; that note is kept beside the compiler cache between runs, so
# that a fresh clone does not start its slowest tests last.
costs=${XDG_CACHE_HOME:-$HOME/.cache}/dovorvane/CTestCostData.txt
mkdir -p "$BUILD_DIR/Testing/Temporary" "$(dirname "$costs")"
if [ -f "$costs" ] && [ ! -f "$BUILD_DIR/Testing/Temporary/CTestCostData.txt" ]; then
    cp "$costs" "$BUILD_DIR/Testing/Temporary/"
fi
status=0
# A test that waits on a question nobody answers fails after ten minutes
# instead of holding the run up to CI's limit; the slowest group takes about
# twenty seconds.
step tests ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" \
    --timeout 600 || status=$?
cp "$BUILD_DIR/Testing/Temporary/CTestCostData.txt" "$costs" 2>/dev/null || true
[ "$status" -eq 0 ]
# Every fuzz harness for a few seconds on its corpus, so that a reader that
# breaks again on hostile input shows here; longer runs: scripts/fuzz.sh.
bash scripts/fuzz.sh 8
