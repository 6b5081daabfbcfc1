// The board's keys, the same in every front end: which key does what, where the keyboard cursor starts
// and how it moves. Keys are named by their W3C key values ("ArrowLeft", " ", "Enter", "h", ...), which
// a browser gives as they are and a desktop front end names from its own key codes.
#pragma once

#include "puzzle.h"

#include <string_view>

namespace qim {

enum class TBoardKey {
    None, // not a key of the board's
    Left, // the arrows move the keyboard cursor
    Right,
    Up,
    Down,
    Press,    // Space, Enter: what a left-button release does on the cursor's cell
    Cancel,   // Escape: puts a picked chip down, as a right-button release does, and nothing else
    TakeBack, // Backspace, Ctrl+Z
    Redo,     // Ctrl+Y, Ctrl+Shift+Z
    Hint,     // H, either case: the next jump of a way to win, or how far back one lies
};

// The modifier keys held, as a set of these bits.
enum : unsigned { KeyShift = 1, KeyControl = 2, KeyAlt = 4, KeyMeta = 8 };

// The board's meaning of a key. Keys held with Alt or Meta are never the board's, so that the menus'
// access keys reach the menu bar. A letter counts in either case.
TBoardKey BoardKeyFor(std::string_view Key, unsigned Modifiers);

// The action's name in words, as a front end that cannot share the enumeration reads it: "None", "Left",
// ..., "Hint".
const char* BoardKeyName(TBoardKey Action);

struct TCell {
    int X = 1;
    int Y = 1;
    bool operator==(const TCell&) const = default;
};

// Where the keyboard cursor appears: on the picked chip, else on the first chip in reading order (row by
// row from the top, each row from the left), else on the first cell.
TCell KeyCursorStart(const TPuzzle& P);

// The cell one step from From the way the arrow points, kept inside the playable area.
TCell KeyCursorStep(const TPuzzle& P, TCell From, TBoardKey Arrow);

} // namespace qim
