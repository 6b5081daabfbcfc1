# The desktop tests' clock: Step prints what a test does and when, Poll waits on a condition; and the
# sanitizers' settings for a bare environment. Sourced, not run.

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

# The sanitizers' settings, as NAME=VALUE words for a bare environment (env -i), so that a sanitized
# build is checked under the desktop tests too, with the suite's own options and suppressions.
Sanitizers=()
for Name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [[ -n "${!Name:-}" ]] && Sanitizers+=("$Name=${!Name}")
done
unset Name
