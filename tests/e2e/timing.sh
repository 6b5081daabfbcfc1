# The desktop tests' clock: Step prints what a test does and when, Poll waits on a condition.
# Sourced, not run.

T0=${EPOCHREALTIME//[!0-9]/} # microseconds
Step() {
    local Tenths=$(((${EPOCHREALTIME//[!0-9]/} - T0) / 100000))
    echo "-- $((Tenths / 10)).$((Tenths % 10)) s: $*"
}

# Runs a command every 50 ms until it succeeds; false once the given number of seconds has passed.
Poll() {
    local End=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
    shift
    until "$@"; do
        ((${EPOCHREALTIME//[!0-9]/} < End)) || return 1
        sleep 0.05
    done
}
