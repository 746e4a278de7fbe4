# Sourced by the test scripts: runs their steps as named stages and prints
# each one's wall time ("stage NAME: SECONDS s") to stderr as it ends, and all
# of them with their total as the outermost script ends (finish_stages),
# failed or not. A script started by another adds its stages to the outer
# one's summary (through the file KESTRUNE_STAGE_LOG).

stages_outermost=false
if [ -z "${KESTRUNE_STAGE_LOG:-}" ]; then
    KESTRUNE_STAGE_LOG=$(mktemp -t kestrune-stages.XXXXXX)
    export KESTRUNE_STAGE_LOG
    stages_outermost=true
    stages_started=$SECONDS
fi

# finish_stages STATUS: ends the script with STATUS, after the summary of
# every stage when this is the outermost script.
finish_stages() {
    local name time
    if $stages_outermost; then
        {
            echo "stage summary:"
            while read -r name time; do
                printf '  %-26s %s\n' "$name" "$time"
            done <"$KESTRUNE_STAGE_LOG"
            printf '  %-26s %s s\n' total $((SECONDS - stages_started))
        } >&2
        rm -f "$KESTRUNE_STAGE_LOG"
    fi
    exit "$1"
}

# stage NAME COMMAND...: runs COMMAND (in this shell) as the stage NAME; a
# failing command ends the script with its status after the stage's line.
stage() {
    local name=$1 started=$SECONDS status=0
    shift
    "$@" || status=$?
    local seconds=$((SECONDS - started)) failed=
    [ $status -eq 0 ] || failed=" (failed)"
    echo "stage $name: $seconds s$failed" >&2
    echo "$name $seconds s$failed" >>"$KESTRUNE_STAGE_LOG"
    [ $status -eq 0 ] || finish_stages $status
}
