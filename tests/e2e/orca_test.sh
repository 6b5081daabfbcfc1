#!/usr/bin/env bash
# Plays the built game with the screen reader Orca listening, as a blind player would, and checks what Orca says.
#
# Usage: orca_test.sh BIN_DIR, the folder holding the built qim and its help file RARURI.HLP.
# Needs Xvfb, xdotool, xprop, openbox, dbus-daemon, AT-SPI, Orca, speech-dispatcher and its espeak-ng voice
# (Debian: xvfb xdotool x11-utils openbox dbus-daemon at-spi2-core orca speech-dispatcher
# speech-dispatcher-espeak-ng espeak-ng).
# Everything runs in a folder of its own: an X server with a window manager, a session bus (on which the
# accessibility bus starts on demand), speech-dispatcher speaking into a null sound device, Orca in its default
# settings, and the game. What Orca says is read from its debug log, one "SPEECH OUTPUT" line an utterance.
# Each step presses keys at a person's pace and waits until Orca has said what it should.
set -euo pipefail

Bin=${1:?usage: orca_test.sh BIN_DIR}

for Tool in Xvfb xdotool xprop openbox dbus-daemon orca speech-dispatcher espeak-ng; do
    command -v "$Tool" >/dev/null || {
        echo "missing tool: $Tool (install xvfb xdotool x11-utils openbox dbus-daemon orca speech-dispatcher" \
            "speech-dispatcher-espeak-ng espeak-ng)" >&2
        exit 1
    }
done
Python=/usr/bin/python3

Work=$(mktemp -d "${TMPDIR:-/tmp}/qim-orca.XXXXXX")
# The folder may sit in a 0700 home of another user's making; the test's own processes need only this one.
chmod 755 "$Work"
XvfbPid="" WmPid="" BusPid="" SpeechPid="" OrcaPid="" QimPid=""

Stop() { # Stop PID [TENTHS]: ends a process of ours and waits for it, killed if it has not gone in TENTHS/10 s
    local Pid=$1 I
    [[ -n $Pid ]] || return 0
    kill "$Pid" 2>/dev/null || return 0
    for ((I = 0; I < ${2:-50}; I++)); do
        kill -0 "$Pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$Pid" 2>/dev/null || true
    { wait "$Pid"; } 2>/dev/null || true
}

Cleanup() {
    local Status=$?
    Stop "$QimPid"
    # Orca's own shutdown waits on the accessibility bus for a while; nothing of it is under test.
    Stop "$OrcaPid" 10
    Stop "$SpeechPid"
    Stop "$WmPid"
    # The bus's end ends the accessibility bus and registry it started on demand.
    Stop "$BusPid"
    Stop "$XvfbPid"
    if ((Status == 0)); then
        rm -rf "$Work"
    else
        echo "logs kept in $Work" >&2
    fi
    exit "$Status"
}
trap Cleanup EXIT
trap 'exit 130' INT TERM

Fail() {
    echo "FAIL: $*" >&2
    echo "--- what Orca said:" >&2
    Said >&2 || true
    if [[ -s $Work/qim.log ]]; then
        echo "--- what the game printed:" >&2
        tail -n 200 "$Work/qim.log" >&2
    fi
    exit 1
}

source "$(cd "$(dirname "$0")" && pwd)/timing.sh"
# Full stacks for what a sanitized game allocates, so that the suppression of the key events Qt's
# screen-reader bridge leaves unfreed when the game ends with keys still unanswered (tests/lsan.supp)
# recognises them by the event filter that made them.
Unwind=fast_unwind_on_malloc=0
for I in "${!Sanitizers[@]}"; do
    if [[ ${Sanitizers[I]} == ASAN_OPTIONS=* ]]; then
        Sanitizers[I]+=":$Unwind"
        Unwind=""
    fi
done
if [[ -n $Unwind ]]; then
    Sanitizers+=("ASAN_OPTIONS=$Unwind")
fi
unset I Unwind

mkdir -p "$Work/home" "$Work/run" "$Work/config" "$Work/data" "$Work/cache" "$Work/cwd" "$Work/app"
chmod 700 "$Work/run"
# Every program here gets this environment and no other: nothing of the machine's own session leaks in.
Env=(env -i PATH="$PATH" HOME="$Work/home" XDG_RUNTIME_DIR="$Work/run" XDG_CONFIG_HOME="$Work/config"
    XDG_DATA_HOME="$Work/data" XDG_CACHE_HOME="$Work/cache" LANG=C.UTF-8 TMPDIR="$Work")

Step "a private X server"
XvfbSettled() { [[ -s $Work/display ]] || ! kill -0 "$XvfbPid" 2>/dev/null; }
for ((N = 141; N < 190; N++)); do
    [[ -e /tmp/.X$N-lock || -e /tmp/.X11-unix/X$N ]] && continue
    : >"$Work/display"
    # No auto-repeat: a key held a little long on a busy machine is still one press.
    Xvfb ":$N" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -r 3>"$Work/display" \
        >>"$Work/xvfb.log" 2>&1 &
    XvfbPid=$!
    if Poll 10 XvfbSettled && [[ -s $Work/display ]]; then break; fi
    Stop "$XvfbPid"
    XvfbPid=""
done
[[ -n $XvfbPid ]] || Fail "no X server could be started (see $Work/xvfb.log)"
Env+=(DISPLAY=":$N")

Step "a session bus"
"${Env[@]}" dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$Work/bus-address" 4>"$Work/bus-pid" ||
    Fail "dbus-daemon did not start"
BusPid=$(cat "$Work/bus-pid")
Env+=(DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$Work/bus-address")")

Step "a window manager"
"${Env[@]}" openbox --sm-disable >"$Work/openbox.log" 2>&1 &
WmPid=$!
WmReady() { "${Env[@]}" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
Poll 10 WmReady || Fail "openbox did not start ($(cat "$Work/openbox.log"))"

Step "speech-dispatcher, speaking into a null sound device"
# Without a sound card speech-dispatcher waits for ever on its audio output, unless ALSA's default device
# swallows the sound.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$Work/home/.asoundrc"
cp -r /etc/speech-dispatcher "$Work/speechd"
# The one voice named, so that the others found are not started; its list of voices alone takes seconds.
printf '\nAudioOutputMethod "alsa"\nAddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\nDefaultModule espeak-ng\n' \
    >>"$Work/speechd/speechd.conf"
Speechd=$Work/run/speechd.sock
"${Env[@]}" speech-dispatcher -s -t 0 -c unix_socket -S "$Speechd" -C "$Work/speechd" -L "$Work" \
    -P "$Work/speechd.pid" >"$Work/speechd.out" 2>&1 &
SpeechPid=$!
SpeechReady() { [[ -S $Speechd ]]; }
Poll 30 SpeechReady || Fail "speech-dispatcher did not start ($(cat "$Work/speechd.out"))"
Env+=(SPEECHD_ADDRESS="unix_socket:$Speechd")

Step "Orca"
# Orca writes its log in blocks; it is run with that file opened line by line, so that each utterance can be
# waited for as it comes.
Log=$Work/orca.log
"${Env[@]}" "$Python" -c '
import builtins, runpy, sys
log = sys.argv[1]
real_open = builtins.open
def line_buffered_log(file, mode="r", *args, **kwargs):
    if file == log:
        return real_open(file, mode, buffering=1)
    return real_open(file, mode, *args, **kwargs)
builtins.open = line_buffered_log
sys.argv = ["orca", "--debug-file=" + log, "-d", "braille", "--replace"]
runpy.run_path("/usr/bin/orca", run_name="__main__")
' "$Log" >"$Work/orca.out" 2>&1 &
OrcaPid=$!
OrcaReady() { grep -q 'SPEECH OUTPUT' "$Log" 2>/dev/null; }
Poll 30 OrcaReady || Fail "Orca said nothing within 30 s ($(tail -n 20 "$Work/orca.out"))"

# Said: every utterance so far, one a line (an utterance of several lines joined by spaces). Mark: remembers
# how many there are; SaidSince: those after it.
Said() {
    awk '{
        if (!Open) {
            if (index($0, "SPEECH OUTPUT: \047") == 0) next
            sub(/^.*SPEECH OUTPUT: \047/, "")
            Text = ""
            Open = 1
        } else
            Text = Text " "
        if (match($0, /\047 *\{\047established\047/)) {
            print Text substr($0, 1, RSTART - 1)
            Open = 0
        } else
            Text = Text $0
    }' "$Log"
}
Mark() { Marked=$(Said | wc -l); }
SaidSince() { Said | tail -n +$((Marked + 1)); }
Hears() { SaidSince | grep -qF -- "$1"; }
# Expect TEXT WHAT: waits until Orca has said TEXT since the mark.
Expect() { Poll 30 Hears "$1" || Fail "$2: Orca did not say \"$1\" (since the last step it said:
$(SaidSince))"; }

# Keys at a person's pace: each key held a moment, a modifier held before and after the key it goes with;
# each key pressed and released by one xdotool, so that a busy machine cannot hold it into auto-repeat.
Key() {
    local K
    for K in "$@"; do
        if [[ $K == *+* ]]; then
            local Mod=${K%+*} Main=${K##*+}
            xdotool keydown "$Mod" sleep 0.15 keydown "$Main" sleep 0.05 keyup "$Main" sleep 0.1 keyup "$Mod"
        else
            xdotool keydown "$K" sleep 0.05 keyup "$K"
        fi
        sleep 0.3
    done
}
export DISPLAY=":$N"

Step "the game"
cp "$Bin/qim" "$Bin/RARURI.HLP" "$Work/app/"
Mark
(cd "$Work/cwd" && exec "${Env[@]}" "${Sanitizers[@]}" QT_QPA_PLATFORM=xcb "$Work/app/qim" >"$Work/qim.log" 2>&1) &
QimPid=$!
Expect "New puzzle:" "the first puzzle"
Win=$(xdotool search --name '\(0/[0-9]+\)$' | head -n 1)
[[ -n $Win ]] || Fail "no window of the game"
CaptionIs() { [[ $(xdotool getwindowname "$Win") == *"($1)" ]]; }
CaptionSays() { Poll 5 CaptionIs "$1" || Fail "$2: the caption reads \"$(xdotool getwindowname "$Win")\", not ending in ($1)"; }

# OneCell X Y STATE WHAT: Orca said the cell's name and state, and no other cell's name.
OneCell() {
    Expect "$4" "$5"
    Expect "$3" "$5"
    local Names
    Names=$(SaidSince | grep -c '^column [0-9]*, row [0-9]*\.$' || true)
    ((Names == 1)) || Fail "$5: Orca read $Names cells, not one:
$(SaidSince)"
}

Step "Ctrl+O opens a puzzle file; the board has the keys back and the puzzle is told"
# 16-bit little-endian words: 3 x 3 cells .oo / .oo / ... row by row, then its 3 moves (3,1)>(3,3),
# (2,1)>(2,3), (3,3)>(1,3), each cell's word holding the row first, then no moves made.
# The dialog opens in the program's folder, so the file's own name is all there is to type.
printf '\x03\x00\x03\x00\x01\x00\x02\x00\x02\x00\x01\x00\x02\x00\x02\x00\x01\x00\x01\x00\x01\x00\x03\x00\x01\x03\x03\x03\x01\x02\x03\x02\x03\x03\x03\x01\x00\x00' >"$Work/app/small.QIM"
Mark
Key ctrl+o
OpenDialogShown() { xdotool search --onlyvisible --name '^QIM for Windows \(OPEN\)$' >/dev/null 2>&1; }
Poll 10 OpenDialogShown || Fail "Ctrl+O showed no dialog titled \"QIM for Windows (OPEN)\""
Expect "QIM for Windows (OPEN)" "the open dialog"
xdotool type --delay 150 small.QIM
# Orca hears every key before the game does; a busy Orca answers late, so Return waits until it has caught up.
LastSaid() { [[ $(SaidSince | tail -n 1) == "M " ]]; }
Poll 30 LastSaid || Fail "Orca did not echo the name typed"
Mark
Key Return
Expect "Puzzle opened: 3 columns, 3 rows. 0 of 3 jumps." "the opened puzzle"
CaptionSays 0/3 "the opened puzzle"

Step "an arrow shows the keyboard cursor on the first chip, one cell heard; another row, one cell again"
Mark
Key Down
OneCell 2 1 "chip." "column 2, row 1." "the first arrow"
Mark
Key Down
OneCell 2 2 "chip." "column 2, row 2." "a move to the next row"
Mark
Key Right
OneCell 3 2 "chip." "column 3, row 2." "a move to the right"
Mark
Key Up
OneCell 3 1 "chip." "column 3, row 1." "a move up"

Step "Enter picks, with where the chip can land; Escape puts it down"
Mark
Key Return
Expect "Picked the chip at column 3, row 1; it can land on column 1, row 1 or column 3, row 3. 0 of 3 jumps." "a pick"
Mark
Key Escape
Expect "Chip put down. 0 of 3 jumps." "a put-down"

Step "a jump, its take-back and its redo are told with the progress"
Mark
Key Return
Expect "Picked the chip at column 3, row 1" "a pick"
Mark
Key Down
OneCell 3 2 "chip that can be jumped." "column 3, row 2." "a move onto the chip to be jumped"
Mark
Key Down
OneCell 3 3 "landing cell." "column 3, row 3." "a move onto the landing cell"
Mark
Key Return
Expect "Jump from column 3, row 1 over column 3, row 2 to column 3, row 3. 1 of 3 jumps." "a jump"
CaptionSays 1/3 "the jump"
Mark
Key BackSpace
Expect "Jump taken back, from column 3, row 1 over column 3, row 2 to column 3, row 3. 0 of 3 jumps." "a take-back"
CaptionSays 0/3 "the take-back"
Mark
Key ctrl+y
Expect "Jump from column 3, row 1 over column 3, row 2 to column 3, row 3. 1 of 3 jumps." "a redo"
CaptionSays 1/3 "the redo"

Step "Escape with nothing picked takes nothing back; the hint tells its jump with the progress"
Mark
Key Escape Escape h
Expect "Hint: jump from column 2, row 1 over column 2, row 2 to column 2, row 3. 1 of 3 jumps." "the hint"
! SaidSince | grep -q "taken back" || Fail "Escape took a jump back:
$(SaidSince)"
CaptionSays 1/3 "Escape with nothing picked"

Step "the hint's jump and the last one; the question closes, and the new puzzle is told"
Mark
Key space
Expect "Jump from column 2, row 1 over column 2, row 2 to column 2, row 3. 2 of 3 jumps." "the hint's jump"
Mark
Key Right Return Left Left Return
Expect "Very Good !" "the solved question"
Mark
Key n
Expect "New puzzle:" "the next puzzle, after the question"
Mark
Key Right
Expect "column " "an arrow after the question: the board has the keys"

Step "Alt+G, A opens the Answer submenu; Escape leaves it for its item, heard as one that opens a menu"
Mark
Key alt+g
Expect "New." "the Game menu"
Mark
Key a
Expect "Slow." "the Answer submenu, opened by its access key"
Mark
Key Escape
Expect "Answer collapsed." "Escape from the Answer submenu"
Key Escape Escape

Step "Ctrl+Q"
Key ctrl+q
Ended() { ! kill -0 "$QimPid" 2>/dev/null; }
Poll 10 Ended || Fail "Ctrl+Q did not end the game"
wait "$QimPid" || Fail "the game ended with status $?"
QimPid=""

echo "PASS: what Orca says: one cell per arrow; a pick, put-down, jump, take-back, redo and hint with the progress;" \
    "an opened puzzle; Escape with nothing picked kept the jumps; the new puzzle after the solved question; a" \
    "submenu entered and left"
