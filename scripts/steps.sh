# Timing of the set-up scripts' steps. Sourced by build.sh, test.sh and fuzz.sh:
#   step NAME COMMAND...   runs COMMAND and notes its wall-clock time and the
#                          processor time of everything it started
# The first script that sources this file owns the table and prints it to
# standard error when it ends, so every CI log shows what each step cost;
# scripts it starts add their steps to the same table.

# Processor seconds (user + system) of the finished children of this shell,
# from the output of "times" in File (run in this shell, not a subshell).
steps_cpu_of() {
    tail -1 "$1" | awk '{ s = 0
        for (i = 1; i <= NF; i++) { split($i, p, "m"); sub("s", "", p[2]); s += p[1] * 60 + p[2] }
        printf "%.1f", s }'
}

step() {
    local name=$1
    shift
    local start status=0
    start=$(date +%s.%N)
    times >"$STEPS_LOG.before"
    "$@" || status=$?
    times >"$STEPS_LOG.after"
    awk -v name="$name" -v a="$start" -v b="$(date +%s.%N)" \
        -v c="$(steps_cpu_of "$STEPS_LOG.before")" -v d="$(steps_cpu_of "$STEPS_LOG.after")" \
        -v status="$status" 'BEGIN {
            printf "%-16s %6.0f s wall %8.0f s cpu%s\n", name, b - a, d - c,
                status == 0 ? "" : "  (failed: " status ")" }' >>"$STEPS_LOG"
    return "$status"
}

steps_report() {
    printf '\n== time of each step (%s cores)\n' "$(nproc)" >&2
    cat "$STEPS_LOG" >&2
    rm -f "$STEPS_LOG" "$STEPS_LOG.before" "$STEPS_LOG.after"
}

if [ -z "${STEPS_LOG:-}" ]; then
    STEPS_LOG=$(mktemp)
    export STEPS_LOG
    trap steps_report EXIT
fi
