#!/usr/bin/env bash
# Runs the CI script on a fresh clone of the committed work, as CI does, and
# prints the time of each step with the whole run's time.
#   bash scripts/ci-timing.sh [--cores N] [--cold]
#   --cores N   runs on the first N processors only (nproc then says N)
#   --cold      with an empty compiler cache of its own (and no test times
#               kept from earlier runs)
# The clone and its log stay in a temporary folder, named at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

cores=""
cold=0
while [ $# -gt 0 ]; do
    case "$1" in
    --cores) cores=$2; shift 2 ;;
    --cold) cold=1; shift ;;
    *) echo "usage: $0 [--cores N] [--cold]" >&2; exit 2 ;;
    esac
done

work=$(mktemp -d)
git clone -q . "$work/clone"
runner=()
if [ -n "$cores" ]; then
    runner=(taskset -c "0-$((cores - 1))")
fi
if [ "$cold" -eq 1 ]; then
    export CCACHE_DIR="$work/ccache" XDG_CACHE_HOME="$work/cache"
fi
start=$(date +%s)
status=0
(cd "$work/clone" && CI=true "${runner[@]}" bash .ci/run) >"$work/ci.log" 2>&1 || status=$?
end=$(date +%s)
sed -n '/^== time of each step/,$p' "$work/ci.log"
grep -E "tests passed|tests failed" "$work/ci.log" || true
echo "whole run: $((end - start)) s, exit $status; log: $work/ci.log"
exit "$status"
