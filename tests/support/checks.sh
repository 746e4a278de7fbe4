# Sourced by the shell tests: named checks that run on after a failure.

failures=0

# check DESCRIPTION COMMAND...: runs the command and says whether it held.
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

# finish_checks NAME: ends the script, failing when a check failed.
finish_checks() {
    [ "$failures" -eq 0 ] || { echo "$1: $failures checks failed" && exit 1; }
    echo "$1: every check passed"
}
