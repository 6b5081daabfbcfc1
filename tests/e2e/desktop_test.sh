#!/usr/bin/env bash
# Plays a copy of the built game on a private X server, driving it only from outside, as a player would.
#
# Usage: desktop_test.sh BIN_DIR, the folder holding the built qim and its help file RARURI.HLP: plays a copy of it
# in a folder of its own, which keeps Raruri.ini beside the program.
#    or: desktop_test.sh --shared PROGRAM SIZE: plays PROGRAM where it is installed for every user, in a folder the
# test's user may not write, with a private XDG_CONFIG_HOME that must receive Raruri.ini; SIZE is the difficulty
# the first start finds (10, or what a Raruri.ini beside the program sets for every user).
# Needs Xvfb, xdotool, xwininfo, ImageMagick, dbus-daemon, AT-SPI and its Python binding (Debian: xvfb xdotool
# x11-utils imagemagick dbus-daemon at-spi2-core python3-pyatspi).
# Runs: a first start with no settings file, played by mouse, then a small puzzle opened and solved with keys
# alone, a jump by mouse into a dead end and its box, left through the Game menu; then a start with difficulty 4 from the settings file on a screen of device
# pixel ratio 2; then one ended by SIGTERM; then (not with --shared) a start on a session bus with accessibility
# on, the board read over AT-SPI by another process as a screen reader reads it.
# Screenshots and logs go to a temporary folder, kept and named when the test fails.
set -euo pipefail

Usage="usage: desktop_test.sh BIN_DIR | desktop_test.sh --shared PROGRAM SIZE"
Shared=""
if [[ ${1:-} == --shared ]]; then
    Shared=1
    Program=${2:?$Usage}
    FirstSize=${3:?$Usage}
else
    Bin=${1:?$Usage}
    FirstSize=10
fi
Here=$(cd "$(dirname "$0")" && pwd)

for Tool in Xvfb xdotool xwininfo import convert od awk dbus-daemon; do
    command -v "$Tool" >/dev/null || {
        echo "missing tool: $Tool (install xvfb xdotool x11-utils imagemagick dbus-daemon)" >&2
        exit 1
    }
done
# Debian's own Python, which holds the AT-SPI binding whatever python3 comes first on the PATH.
Python=/usr/bin/python3
"$Python" -c 'import pyatspi' 2>/dev/null || { echo "missing: pyatspi (install at-spi2-core python3-pyatspi)" >&2; exit 1; }

Work=$(mktemp -d "${TMPDIR:-/tmp}/qim-e2e.XXXXXX")
XvfbPid=""
QimPid=""
BusPid=""
ListenPid=""
Shots=0

Cleanup() {
    local Status=$?
    if [[ -n $QimPid ]]; then kill "$QimPid" 2>/dev/null || true; fi
    if [[ -n $ListenPid ]]; then kill "$ListenPid" 2>/dev/null || true; fi
    # The bus's end ends the accessibility bus and registry it started on demand.
    if [[ -n $BusPid ]]; then kill "$BusPid" 2>/dev/null || true; fi
    if [[ -n $XvfbPid ]]; then kill "$XvfbPid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    if ((Status == 0)); then
        rm -rf "$Work"
    else
        echo "screenshots and logs kept in $Work" >&2
    fi
    exit "$Status"
}
trap Cleanup EXIT
trap 'exit 130' INT TERM

Fail() {
    echo "FAIL: $*" >&2
    if [[ -s $Work/qim.log ]]; then
        echo "--- the program's output:" >&2
        cat "$Work/qim.log" >&2
    fi
    exit 1
}

source "$Here/timing.sh"

# --- a private X server on the first free display from :91, told ready through -displayfd; no reset when
# the program ends, so that the next start finds it at once
XvfbSettled() { [[ -s $Work/display ]] || ! kill -0 "$XvfbPid" 2>/dev/null; } # ready, or gone (display taken)
StartXvfb() {
    local N
    for ((N = 91; N < 140; N++)); do
        [[ -e /tmp/.X$N-lock || -e /tmp/.X11-unix/X$N ]] && continue
        : >"$Work/display"
        Xvfb ":$N" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$Work/display" >>"$Work/xvfb.log" 2>&1 &
        XvfbPid=$!
        if Poll 10 XvfbSettled && [[ -s $Work/display ]]; then
            export DISPLAY=":$N"
            return 0
        fi
        kill "$XvfbPid" 2>/dev/null || true
        wait "$XvfbPid" 2>/dev/null || true
        XvfbPid=""
    done
    Fail "no X server could be started (see $Work/xvfb.log)"
}

mkdir -p "$Work/home" "$Work/run" "$Work/cwd"
chmod 700 "$Work/run"
if [[ -z $Shared ]]; then
    # The program, copied so that its settings file is written beside the copy, never into the build.
    App=$Work/app
    Program=$App/qim
    SettingsFile=$App/Raruri.ini
    Private=()
    mkdir -p "$App"
    cp "$Bin/qim" "$Bin/RARURI.HLP" "$App/"
else
    # The program's own folder, where its help file lies and where a link to it leads.
    App=$(dirname "$(readlink -f "$Program")")
    [[ -x $Program && -f $App/RARURI.HLP ]] || Fail "$Program is no program with RARURI.HLP beside it"
    [[ ! -w $App ]] || Fail "$App may be written by $(id -un): run this test as a user who may not"
    SettingsFile=$Work/config/qim/Raruri.ini
    Private=(XDG_CONFIG_HOME="$Work/config")
    FolderBefore=$(ls -lA --time-style=full-iso "$App"; cat "$App/Raruri.ini" 2>/dev/null || true)
fi

# StartGame [NAME=VALUE...]: starts the copy from another folder with a bare environment (plus the given
# variables) and waits for its window, Win, to show a new puzzle's caption.
StartGame() {
    (cd "$Work/cwd" && exec env -i PATH="$PATH" HOME="$Work/home" XDG_RUNTIME_DIR="$Work/run" DISPLAY="$DISPLAY" \
        QT_QPA_PLATFORM=xcb LANG=C.UTF-8 "${Sanitizers[@]}" "${Private[@]}" "$@" "$Program" >"$Work/qim.log" 2>&1) &
    QimPid=$!
    Poll 15 FindWindow || Fail "no window with a caption ending in (0/N) appeared within 15 s"
}
FindWindow() {
    kill -0 "$QimPid" 2>/dev/null || Fail "the program ended at start-up"
    Win=$(xdotool search --onlyvisible --name '\(0/[0-9]+\)$' 2>/dev/null | head -n 1)
    [[ -n $Win ]]
}

Geometry() {
    local Info
    Info=$(xwininfo -id "$Win")
    WinX=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$Info")
    WinY=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$Info")
    WinW=$(awk '/^ *Width:/ {print $NF}' <<<"$Info")
    WinH=$(awk '/^ *Height:/ {print $NF}' <<<"$Info")
}

# --- reading the board from the screen; Cell is a cell's edge and Ratio the device pixel ratio, in screen pixels
# Shot NAME: saves the window's picture as NAME.png and reads it into Grid (one line per row), Top, Cols, Rows.
Shot() {
    Shots=$((Shots + 1))
    ShotFile=$Work/$(printf '%02d' "$Shots")-$1.png
    import -window "$Win" "$ShotFile"
    Geometry
    local Out
    Out=$(convert "$ShotFile" -depth 8 rgb:- | od -An -v -tx1 -w3 |
        awk -v W="$WinW" -v H="$WinH" -v S="$Cell" -v F="$Ratio" -f "$Here/readboard.awk") || {
        Grid=""
        Reading=$Out
        return 1
    }
    Reading=$Out
    read -r _ Top Cols Rows <<<"$(head -n 1 <<<"$Out")"
    Grid=$(sed -n '2,$p' <<<"$Out" | grep -v '^#' || true)
    CursorAt=$(sed -n 's/^# cursor //p' <<<"$Out")
}

# ShotUntil NAME EXPECTED: takes screenshots until the board reads EXPECTED (10 s at most).
ShotUntil() {
    local Name=$1 Expected=$2
    Matches() { Shot "$Name" && [[ $Grid == "$Expected" ]]; }
    Poll 10 Matches || Fail "$Name: the board did not come to read as expected within 10 s
expected:
$Expected
seen ($ShotFile):
$Reading"
}

# ShotCursor NAME EXPECTED X,Y: takes screenshots until the board reads EXPECTED with the keyboard cursor's
# frame on cell X,Y (10 s at most).
ShotCursor() {
    local Name=$1 Expected=$2 At=$3
    Framed() { Shot "$Name" && [[ $Grid == "$Expected" && $CursorAt == "$At" ]]; }
    Poll 10 Framed || Fail "$Name: the board did not come to read as expected, the keyboard cursor on $At, within 10 s
expected:
$Expected
seen, the keyboard cursor on ${CursorAt:-no cell} ($ShotFile):
$Reading"
}

Count() { local S=${1//[^$2]/}; echo "${#S}"; }

# Cell X Y of Grid (counted from 1), or nothing outside it.
CellOf() {
    local X=$1 Y=$2
    ((X >= 1 && X <= Cols && Y >= 1 && Y <= Rows)) || return 0
    local Lines
    mapfile -t Lines <<<"$Grid"
    echo "${Lines[Y - 1]:X-1:1}"
}

# Grid with cell X Y set to the character L.
SetCell() {
    awk -v X="$1" -v Y="$2" -v L="$3" 'NR == Y { $0 = substr($0, 1, X - 1) L substr($0, X + 1) } { print }' <<<"$4"
}

ClickCell() { # ClickCell X Y BUTTON
    xdotool mousemove --window "$Win" $((($1 - 1) * Cell + Cell / 2)) $((Top + ($2 - 1) * Cell + Cell / 2)) click "$3"
}

CaptionIs() { [[ $(xdotool getwindowname "$Win") == "$1" ]]; }

# --- the window at the top-left corner, its caption, the board's first picture
# ReadStart: reads the new puzzle into Start, Caption and Moves and checks what any start position shows.
ReadStart() {
    Poll 10 Initial || Fail "the first board did not read as a start position within 10 s (caption \"${Caption:-}\",
$(Count "$Grid" o) chips; $ShotFile):
$Reading"
    ((WinX == 0 && WinY == 0)) || Fail "the window is at ($WinX, $WinY), not at the screen's top-left corner"
    ((Moves >= 3)) || Fail "caption \"$Caption\": a generated puzzle has at least 3 moves"
    # The caption's long form needs a window wider than 230 pixels (of the program's own, not the screen's).
    local Width=$((WinW / Ratio)) Form
    if ((Width > 230)); then Form="QIM for Windows95 (0/$Moves)"
    elif ((Width > 150)); then Form="QIM (0/$Moves)"
    else Form="(0/$Moves)"; fi
    [[ $Caption == "$Form" ]] || Fail "caption \"$Caption\" in a window $Width pixels wide; expected \"$Form\""
    echo "   caption \"$Caption\", window ${WinW}x$WinH at (0,0), client area from row $Top, board ${Cols}x$Rows"
    echo "   ${Grid//$'\n'/$'\n'   }"
    Start=$Grid

    ((Cols >= 3 && Rows >= 3)) || Fail "a board of ${Cols}x$Rows cells; generated boards are at least 3x3"
    (($(Count "$Start" .) >= 1)) || Fail "the start position has no hole"
    (($(Count "$Start" 'O*') == 0)) || Fail "cells are marked before anything was picked"
    [[ -z $CursorAt ]] || Fail "a new puzzle shows the keyboard cursor on $CursorAt ($ShotFile)"
    # The board is moved to the top-left corner and the window fits it: its edge rows and columns hold cells.
    local Edges
    Edges=$(awk '{ r[NR] = $0; for (i = 1; i <= length($0); i++) if (substr($0, i, 1) != "-") { c[i] = 1; row[NR] = 1 } }
        END { print (row[1] && row[NR] && c[1] && c[length(r[1])]) ? "ok" : "bare" }' <<<"$Start")
    [[ $Edges == ok ]] || Fail "an edge row or column of the window holds no board cell:
$Start"
}
# The first puzzle may still be drawing when its caption appears: read until the picture holds every chip.
Initial() {
    Caption=$(xdotool getwindowname "$Win")
    Shot start || return 1
    [[ $Grid != *'?'* ]] || return 1
    [[ $Caption =~ \(0/([0-9]+)\)$ ]] || return 1
    Moves=${BASH_REMATCH[1]}
    (($(Count "$Grid" o) == Moves + 1))
}

# --- a chip with an open jump: picking it marks the chips it can jump and where it would land
Jumps() { # Jumps X Y: "DX DY" for each open jump of the chip at X Y
    local D Dx Dy
    for D in "1 0" "-1 0" "0 1" "0 -1"; do
        read -r Dx Dy <<<"$D"
        [[ $(CellOf $(($1 + Dx)) $(($2 + Dy))) == o && $(CellOf $(($1 + 2 * Dx)) $(($2 + 2 * Dy))) == . ]] && echo "$D"
    done
    return 0
}
# FindPick: the first chip with an open jump into PickX PickY, one of its landing cells into LandX LandY, and
# the board as picking it should show into Marked.
FindPick() {
    local X Y Dx Dy
    PickX="" LandX=""
    for ((Y = 1; Y <= Rows; Y++)); do
        for ((X = 1; X <= Cols; X++)); do
            if [[ $(CellOf $X $Y) == o && -n $(Jumps $X $Y) ]]; then PickX=$X PickY=$Y; break 2; fi
        done
    done
    [[ -n $PickX ]] || Fail "no chip has an open jump, yet the puzzle has $Moves moves"
    Marked=$(SetCell "$PickX" "$PickY" O "$Start")
    while read -r Dx Dy; do
        Marked=$(SetCell $((PickX + Dx)) $((PickY + Dy)) O "$Marked")
        Marked=$(SetCell $((PickX + 2 * Dx)) $((PickY + 2 * Dy)) '*' "$Marked")
        [[ -n $LandX ]] || { LandX=$((PickX + 2 * Dx)) LandY=$((PickY + 2 * Dy)); }
    done < <(Jumps "$PickX" "$PickY")
}

PickAndCancel() {
    Step "left click on the chip at ($PickX, $PickY)"
    ClickCell "$PickX" "$PickY" 1
    ShotUntil picked "$Marked"
    Step "right click puts it down again"
    ClickCell "$PickX" "$PickY" 3
    ShotUntil cancelled "$Start"
    CaptionIs "$Caption" || Fail "the caption changed to \"$(xdotool getwindowname "$Win")\" without a move"
}

# --- the Game menu by its access key; a menu is a window of its own, since there is no window manager
VisibleWindows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }
NewWindow() { Menu=$(comm -13 <(echo "$Before") <(VisibleWindows) | head -n 1); [[ -n $Menu ]]; }
OpenGameMenu() {
    Before=$(VisibleWindows)
    xdotool windowfocus --sync "$Win"
    xdotool key alt+g
    Poll 5 NewWindow || Fail "no menu appeared after Alt+G"
}

# ExitAndCheckSettings EXPECTED: Game > Exit by its access key (the menu open), then Raruri.ini beside the
# program (or in the private configuration folder) holds the EXPECTED "Section/Key=Value" lines.
ExitAndCheckSettings() {
    Step "X chooses Exit"
    xdotool key x
    EndedWithSettings "Game > Exit" "$1"
}

# EndedWithSettings HOW EXPECTED: the program ends within 5 s with status 0 after HOW, and Raruri.ini beside
# it holds the EXPECTED "Section/Key=Value" lines.
EndedWithSettings() {
    Ended() { ! kill -0 "$QimPid" 2>/dev/null; }
    Poll 5 Ended || Fail "the program still runs after $1"
    shift
    local Status=0 Settings
    wait "$QimPid" || Status=$?
    QimPid=""
    ((Status == 0)) || Fail "the program ended with status $Status"
    [[ -f $SettingsFile ]] || Fail "no $SettingsFile after the program ended"
    [[ ! -e $Work/cwd/Raruri.ini && ! -e $Work/home/Raruri.ini && ! -e $Work/home/.config/qim ]] ||
        Fail "Raruri.ini written outside $(dirname "$SettingsFile")"
    if [[ -n $Shared ]]; then
        [[ $(ls -lA --time-style=full-iso "$App"; cat "$App/Raruri.ini" 2>/dev/null || true) == "$FolderBefore" ]] ||
            Fail "the program's folder $App changed"
    fi
    # Each key once, in any order: "Section/Key=Value" lines, sorted.
    Settings=$(tr -d '\r' <"$SettingsFile" | awk '/^\[/ { Section = substr($0, 2, index($0, "]") - 2); next }
        /=/ { print Section "/" $0 }' | sort)
    [[ $Settings == "$(sort <<<"$1")" ]] || Fail "Raruri.ini holds:
$Settings
expected:
$1
($SettingsFile)"
    [[ ! -s $Work/qim.log ]] || Fail "the program printed messages while it ran"
}

Step "starting a private X server"
StartXvfb
unset WAYLAND_DISPLAY XAUTHORITY

# ===== A first start: no settings file of the player's, so the defaults (or the difficulty set for every user);
# a default board fits 1024 x 768 at 32-pixel cells.
Cell=32 Ratio=1
Step "starting $Program on $DISPLAY"
StartGame
Step "window $Win: position, caption, first picture"
ReadStart
FindPick
PickAndCancel

Step "a jump from ($PickX, $PickY) to ($LandX, $LandY), then right click takes it back"
ClickCell "$PickX" "$PickY" 1
ShotUntil picked-again "$Marked"
ClickCell "$LandX" "$LandY" 1
Jumped=$(SetCell "$PickX" "$PickY" . "$Start")
Jumped=$(SetCell $(((PickX + LandX) / 2)) $(((PickY + LandY) / 2)) . "$Jumped")
Jumped=$(SetCell "$LandX" "$LandY" o "$Jumped")
ShotUntil jumped "$Jumped"
Poll 5 CaptionIs "${Caption/(0\//(1/}" || Fail "after a move the caption reads \"$(xdotool getwindowname "$Win")\""
ClickCell "$LandX" "$LandY" 3
ShotUntil undone "$Start"
Poll 5 CaptionIs "$Caption" || Fail "after taking the move back the caption reads \"$(xdotool getwindowname "$Win")\""

Step "the same jump by a drag: pressed on ($PickX, $PickY), moved, released on ($LandX, $LandY)"
CellCentre() { echo $((($1 - 1) * Cell + Cell / 2)) $((Top + ($2 - 1) * Cell + Cell / 2)); }
xdotool mousemove --window "$Win" $(CellCentre "$PickX" "$PickY") mousedown 1
# The chip follows the pointer on its way, through the cell it jumps over.
xdotool mousemove --window "$Win" $(CellCentre $(((PickX + LandX) / 2)) $(((PickY + LandY) / 2)))
xdotool mousemove --window "$Win" $(CellCentre "$LandX" "$LandY") mouseup 1
ShotUntil dragged "$Jumped"
Poll 5 CaptionIs "${Caption/(0\//(1/}" || Fail "after a drag the caption reads \"$(xdotool getwindowname "$Win")\""
ClickCell "$LandX" "$LandY" 3
ShotUntil undone-after-drag "$Start"
Poll 5 CaptionIs "$Caption" || Fail "after taking the drag back the caption reads \"$(xdotool getwindowname "$Win")\""

# --- keys alone: a three-move puzzle opened through the Game menu's keys, then picked, put down, moved,
# taken back, made again and solved from the keyboard, the board read back after each key
Keys() { xdotool key --delay 50 "$@"; }
CaptionSays() { Poll 5 CaptionIs "$1" || Fail "$2: the caption reads \"$(xdotool getwindowname "$Win")\", not \"$1\""; }

Step "Alt+G, O opens a puzzle file by keys"
# 16-bit little-endian words: 3 x 3 cells .oo / .oo / ... row by row, then its 3 moves (3,1)>(3,3),
# (2,1)>(2,3), (3,3)>(1,3), each cell's word holding the row first, then no moves made.
# In a folder the test may write: an installed program's own folder may be read-only. Its full name is typed.
printf '\x03\x00\x03\x00\x01\x00\x02\x00\x02\x00\x01\x00\x02\x00\x02\x00\x01\x00\x01\x00\x01\x00\x03\x00\x01\x03\x03\x03\x01\x02\x03\x02\x03\x03\x03\x01\x00\x00' >"$Work/small.QIM"
OpenGameMenu
Keys o
OpenDialogShown() {
    Dialog=$(xdotool search --onlyvisible --name '^QIM for Windows \(OPEN\)$' 2>/dev/null | head -n 1)
    [[ -n $Dialog ]]
}
Poll 10 OpenDialogShown || Fail "Alt+G, O showed no dialog titled \"QIM for Windows (OPEN)\""
# Keys typed before the new dialog has the input focus would be lost.
xdotool windowfocus --sync "$Dialog"
xdotool type --delay 30 "$Work/small.QIM"
Keys Return
CaptionSays "(0/3)" "after opening small.QIM"
Small=$'.oo\n.oo\n...'
ShotUntil small "$Small"
xdotool windowfocus --sync "$Win"

Step "an arrow shows the keyboard cursor on the first chip; Right, Enter picks; Escape puts it down"
Keys Right
ShotCursor key-cursor "$Small" 2,1
Keys Right Return
ShotCursor key-picked $'*OO\n.oO\n..*' 3,1
Keys Escape
ShotCursor key-put-down "$Small" 3,1
CaptionSays "(0/3)" "after a pick put down"

Step "Enter, Down, Down, Enter jumps; Ctrl+Z takes it back; Ctrl+Y makes it again"
Moved1=$'.o.\n.o.\n..o'
Keys Return Down Down Return
ShotCursor key-jumped "$Moved1" 3,3
CaptionSays "(1/3)" "after a jump by keys"
Keys ctrl+z
ShotCursor key-taken-back "$Small" 3,3
CaptionSays "(0/3)" "after Ctrl+Z"
Keys ctrl+y
ShotCursor key-made-again "$Moved1" 3,3
CaptionSays "(1/3)" "after Ctrl+Y"

Step "the other two jumps by keys solve the puzzle"
Keys Up Up Left Return
ShotCursor key-picked-2 $'.O.\n.O.\n.*o' 2,1
Keys Down Down Return
ShotCursor key-jumped-2 $'...\n...\n.oo' 2,3
CaptionSays "(2/3)" "after the second jump"
Keys Right Return
ShotCursor key-picked-3 $'...\n...\n*OO' 3,3
Before=$(VisibleWindows)
Keys Left Left Return
Poll 5 NewWindow || Fail "the last jump by keys brought no question"
[[ $(xdotool getwindowname "$Win") == "(3/3)" ]] || Fail "with the question shown the caption reads \"$(xdotool getwindowname "$Win")\""
Step "Escape answers No: a new puzzle follows"
xdotool windowfocus --sync "$Menu" # the question's window
Keys Escape
NewPuzzle() { [[ $(xdotool getwindowname "$Win") =~ \(0/[0-9]+\)$ && $(xdotool getwindowname "$Win") != "(0/3)" ]]; }
Poll 10 NewPuzzle || Fail "no new puzzle after the question (caption \"$(xdotool getwindowname "$Win")\")"
ReadStart

Step "a jump by mouse into a dead end: the box comes by itself, its default button takes the jump back"
# A row of 5 cells o.oo. whose solution is (4,1)>(2,1), (1,1)>(3,1); the jump (3,1)>(5,1) leaves two chips apart.
printf '\x05\x00\x01\x00\x02\x00\x01\x00\x02\x00\x02\x00\x01\x00\x02\x00\x01\x04\x01\x02\x01\x01\x01\x03\x00\x00' >"$Work/dead.QIM"
OpenGameMenu
Keys o
Poll 10 OpenDialogShown || Fail "Alt+G, O showed no dialog titled \"QIM for Windows (OPEN)\""
xdotool windowfocus --sync "$Dialog"
xdotool type --delay 30 "$Work/dead.QIM"
Keys Return
CaptionSays "QIM (0/2)" "after opening dead.QIM"
ShotUntil dead-start $'o.oo.'
ClickCell 3 1 1
ShotUntil dead-picked $'o.OO*'
Before=$(VisibleWindows)
ClickCell 5 1 1
Poll 5 NewWindow || Fail "the jump into a dead end brought no box"
DeadBox=$Work/$(printf '%02d' $((++Shots)))-dead-end-box.png
import -window root "$DeadBox"
[[ $(xdotool getwindowname "$Menu") == QIM ]] || Fail "the dead end's box is titled \"$(xdotool getwindowname "$Menu")\""
xdotool windowfocus --sync "$Menu"
Keys Return
BoxGone() { ! VisibleWindows | grep -qx "$Menu"; }
Poll 5 BoxGone || Fail "the dead end's box stayed after Return ($DeadBox)"
ShotUntil dead-taken-back $'o.oo.'
xdotool windowfocus --sync "$Win"

Step "Alt+H, I opens the help beside the program"
Before=$(VisibleWindows)
xdotool windowfocus --sync "$Win"
xdotool key alt+h
Poll 5 NewWindow || Fail "no menu appeared after Alt+H"
xdotool key i
HelpShown() { xdotool search --onlyvisible --name '^QIM Help$' >/dev/null 2>&1; }
Poll 5 HelpShown || Fail "Help > Index showed no window titled \"QIM Help\" (visible now:
$(VisibleWindows | while read -r W; do echo "$W $(xdotool getwindowname "$W")"; done))"
Step "Escape closes the help"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^QIM Help$' | head -n 1)"
xdotool key Escape
HelpGone() { ! HelpShown; }
Poll 5 HelpGone || Fail "the help window is still shown after Escape"

Step "Alt+G opens the Game menu"
OpenGameMenu
MenuInfo=$(xwininfo -id "$Menu")
MenuX=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$MenuInfo")
MenuY=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$MenuInfo")
MenuW=$(awk '/^ *Width:/ {print $NF}' <<<"$MenuInfo")
MenuH=$(awk '/^ *Height:/ {print $NF}' <<<"$MenuInfo")
MenuShot=$Work/$(printf '%02d' $((++Shots)))-game-menu.png
import -window root "$MenuShot"
echo "   menu ${MenuW}x$MenuH at ($MenuX, $MenuY)"
# It drops down from the menu bar's first title, at the top of the client area.
((MenuX < 60 && MenuY == Top)) || Fail "the Game menu opened at ($MenuX, $MenuY), not under its title"
# Its lines: bands of rows whose inside is not one flat colour, an access key's underline counted with its
# text (a gap under 4 rows). New, Restart, Take back, Redo, Hint, Answer, Open, Save and Exit, with a
# separator before Take back, Answer, Open and Exit, make thirteen.
Bands=$(convert "$MenuShot" -crop $((MenuW - 6))x$((MenuH - 4))+$((MenuX + 3))+$((MenuY + 2)) +repage \
    -depth 8 rgb:- | od -An -v -tx1 -w3 | awk -v W=$((MenuW - 6)) '
    { c = $1 $2 $3; x = (NR - 1) % W; if (x == 0) first = c; else if (c != first) busy[int((NR - 1) / W)] = 1 }
    END { gap = 4; for (y = 0; y <= int((NR - 1) / W); y++) { if (busy[y]) { if (gap >= 4) n++; gap = 0 } else gap++ }
          print n + 0 }')
((Bands == 13)) || Fail "the Game menu shows $Bands lines, not its nine items and four separators ($MenuShot)"

# Nothing was changed in this run, so the file holds the defaults; the cell size stayed at 32 since the board fitted.
DefaultColors='Color/BackGround=8388608
Color/Board=32896
Color/Chip=255
Color/Target=65280'
# Where the program's folder may not be written, the folder of the puzzle opened is kept for the next dialog.
ExitAndCheckSettings "$DefaultColors
Game/BSize=32
Game/Size=$FirstSize${Shared:+
Game/LastFolder=$Work}"

# ===== Device pixel ratio 2: the same logical geometry, every logical pixel 2 x 2 screen pixels, and the
# picture drawn at the screen's resolution rather than enlarged. Difficulty 4 keeps the board within 9 x 9
# cells, which fit the halved screen at 32 pixels.
printf '[Game]\nSize=4\n' >"$SettingsFile"
Cell=64 Ratio=2
Step "starting again with QT_SCALE_FACTOR=2 and difficulty 4 in $SettingsFile"
StartGame QT_SCALE_FACTOR=2
ReadStart
((Cols <= 9 && Rows <= 9)) || Fail "a board of ${Cols}x$Rows cells at difficulty 4, which allows 9x9 at most"
# An enlarged picture repeats every logical pixel as a 2 x 2 block; a disc drawn at the screen's resolution
# has edges finer than that. Count the 2 x 2 blocks of the client area that are not one colour.
FineBlocks=$(convert "$ShotFile" -depth 8 rgb:- | od -An -v -tx1 -w3 | awk -v W="$WinW" -v Top="$Top" '
    { p[NR - 1] = $1 $2 $3 }
    END { for (y = Top; y + 1 < NR / W; y += 2) for (x = 0; x + 1 < W; x += 2) {
              c = p[y * W + x]
              if (p[y * W + x + 1] != c || p[(y + 1) * W + x] != c || p[(y + 1) * W + x + 1] != c) n++ }
          print n + 0 }')
echo "   $FineBlocks blocks of 2 x 2 screen pixels hold detail finer than a logical pixel"
((FineBlocks >= $(Count "$Start" o))) || Fail "the board looks enlarged from a picture at half the screen's resolution ($ShotFile)"
FindPick
PickAndCancel
Step "Alt+G, X"
OpenGameMenu
ExitAndCheckSettings "$DefaultColors
Game/BSize=32
Game/Size=4"

# ===== Ended from outside, as at logout: SIGTERM closes the window the normal way, which writes the settings.
printf '[Game]\nSize=5\n' >"$SettingsFile"
Cell=32 Ratio=1
Step "starting again with difficulty 5 in the settings file, then kill -TERM"
StartGame
ReadStart
kill -TERM "$QimPid"
EndedWithSettings "kill -TERM" "$DefaultColors
Game/BSize=32
Game/Size=5"

if [[ -n $Shared ]]; then
    echo "PASS: window at (0,0), caption, board colours, pick, cancel, jump, undo, a puzzle opened and solved by" \
        "keys, a dead end's box and its take-back, help, Game menu, Exit, settings file; the same at device pixel ratio 2; settings written on SIGTERM"
    exit 0
fi

# ===== A screen reader's view. A private session bus, on which the game's accessibility bus starts on demand;
# another process reads the board table over it and hears the focus and the announcements.
Step "a private session bus, and a listener on its accessibility bus"
: >"$Work/bus-address"
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$Work/bus-address" 4>"$Work/bus-pid" ||
    Fail "dbus-daemon did not start"
BusPid=$(cat "$Work/bus-pid")
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$Work/bus-address")
"$Python" "$Here/readtree.py" listen >"$Work/heard.log" 2>"$Work/listen.log" &
ListenPid=$!
Heard() { grep -qF -- "$1" "$Work/heard.log"; }
Poll 10 Heard listening || Fail "the AT-SPI listener did not start ($(cat "$Work/listen.log"))"

Cell=32 Ratio=1
Step "starting again with accessibility on"
StartGame DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
ReadStart
# TreeIs EXPECTED: the board table, read from outside, holds the cells of EXPECTED, each named by its column
# and row.
TreeIs() {
    Tree=$("$Python" "$Here/readtree.py" board 2>&1) || Fail "no board on the accessibility bus: $Tree"
    [[ $Tree == "size $Cols $Rows"$'\n'"$1" ]] || Fail "the board read over AT-SPI:
$Tree
the board on the screen ($ShotFile):
$1"
}
Step "the board table read over AT-SPI is the board on the screen"
TreeIs "$Start"

Step "an arrow gives the focus to the first chip's cell"
for ((Y = Rows; Y >= 1; Y--)); do
    for ((X = Cols; X >= 1; X--)); do [[ $(CellOf $X $Y) == o ]] && { FirstX=$X FirstY=$Y; }; done
done
xdotool windowfocus --sync "$Win"
Keys Down
Poll 10 Heard "focus column $FirstX, row $FirstY | chip" || Fail "no focus on column $FirstX, row $FirstY heard:
$(cat "$Work/heard.log")"
FindPick
Step "the arrows to the chip at ($PickX, $PickY), Enter picks it: heard, seen and read alike"
for ((X = FirstX; X < PickX; X++)); do Keys Right; done
for ((X = FirstX; X > PickX; X--)); do Keys Left; done
for ((Y = FirstY; Y < PickY; Y++)); do Keys Down; done
Poll 10 Heard "focus column $PickX, row $PickY | chip" || Fail "no focus on column $PickX, row $PickY heard:
$(cat "$Work/heard.log")"
Keys Return
Poll 10 Heard "announcement | Picked the chip at column $PickX, row $PickY; it can land on" ||
    Fail "the pick was not announced:
$(cat "$Work/heard.log")"
ShotCursor key-picked-heard "$Marked" "$PickX,$PickY"
TreeIs "$Marked"
Keys Escape
Poll 10 Heard "announcement | Chip put down. 0 of $Moves jumps." || Fail "putting the chip down was not announced:
$(cat "$Work/heard.log")"
ShotCursor key-put-down-heard "$Start" "$PickX,$PickY"
TreeIs "$Start"

# The listener has heard all it had to: it goes before the menus are used.
kill "$ListenPid"
wait "$ListenPid" 2>/dev/null || true
ListenPid=""
Step "Alt+G, X"
OpenGameMenu
ExitAndCheckSettings "$DefaultColors
Game/BSize=32
Game/Size=5"

echo "PASS: window at (0,0), caption, board colours, pick, cancel, jump, undo, a puzzle opened and solved by keys," \
    "a dead end's box and its take-back, help, Game menu, Exit, settings file; the same at device pixel ratio 2; settings written on SIGTERM; the" \
    "board read, focused and announced over AT-SPI"
