#!/usr/bin/env bash
# Builds the fuzz harnesses with clang and the sanitizers, writes their seed
# corpora and runs each harness on its corpus for the given time.
#   bash scripts/fuzz.sh [seconds per harness, default 900] [build folder]
# A crash, a leak, an input that runs over 2 s or needs over 1 GB stops the
# run and fails the script; the input is left in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh

SECONDS_EACH=${1:-900}
BUILD_DIR=${2:-build-fuzz}
HARNESSES="schemafile xmlform diagramfile profile ddl scriptgen docklayout diagrampages
    expression minihtml inifile profileline history queryfile datastream script macros csv
    template projectgroup sqlscript clipboard catalogimport"
# The words of the text languages, for the harnesses that read one.
declare -A DICTS=([ddl]=sql [sqlscript]=sql [expression]=expression [script]=pascal
    [macros]=pascal [template]=template [minihtml]=html [catalogimport]=catalog)

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
step "fuzz configure" env CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON -DORVANE_BENCH=OFF >/dev/null
step "fuzz build" cmake --build "$BUILD_DIR" --target orvane_fuzz --parallel "$(nproc)"

# One harness on its corpus for SECONDS_EACH; its log and exit status in
# the build folder.
run_harness() {
    local harness=$1 status=0 dict=()
    [ -n "${DICTS[$harness]:-}" ] && dict=(-dict="fuzz/dicts/${DICTS[$harness]}.dict")
    mkdir -p "$BUILD_DIR/corpus/$harness" "$BUILD_DIR/crashes"
    "$BUILD_DIR/fuzz/fuzz_$harness" "$BUILD_DIR/corpus/$harness" "$BUILD_DIR/seeds/$harness" \
        -max_total_time="$SECONDS_EACH" -timeout=2 -rss_limit_mb=1024 -max_len=65536 "${dict[@]}" \
        -print_final_stats=1 -artifact_prefix="$BUILD_DIR/crashes/$harness-" \
        >"$BUILD_DIR/$harness.log" 2>&1 || status=$?
    echo "$status" >"$BUILD_DIR/$harness.status"
}

# The harnesses side by side, as many at a time as there are processors;
# then each one's summary, and the end of the log of each that failed.
run_harnesses() {
    local harness status failed=0
    rm -rf "$BUILD_DIR/seeds" "$BUILD_DIR"/*.status
    "$BUILD_DIR/fuzz/makecorpus" "$BUILD_DIR/seeds"
    for harness in $HARNESSES; do
        while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
            wait -n || true
        done
        run_harness "$harness" &
    done
    wait
    for harness in $HARNESSES; do
        status=$(cat "$BUILD_DIR/$harness.status" 2>/dev/null || echo 1)
        echo "== $harness: $SECONDS_EACH s"
        grep -E "^(#[0-9]+.*(DONE|pulse))|stat::number_of_executed_units|stat::peak_rss_mb" \
            "$BUILD_DIR/$harness.log" | tail -3 || true
        if [ "$status" -ne 0 ]; then
            tail -60 "$BUILD_DIR/$harness.log"
            failed=$status
        fi
    done
    return "$failed"
}

# The harnesses write their inputs (and what they write back) to a temp
# folder on memory that the run makes and removes: a disk that stalls while
# writing back would hold an input up past the time limit. Where there is no
# /dev/shm, the system's temp folder.
run_in_memory() {
    local folder status=0
    folder=$(mktemp -d /dev/shm/orvane-fuzz.XXXXXX 2>/dev/null || mktemp -d)
    (export TMPDIR="$folder" && "$@") || status=$?
    rm -rf "$folder"
    return "$status"
}

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export QT_QPA_PLATFORM=offscreen
step "fuzz runs" run_in_memory run_harnesses
