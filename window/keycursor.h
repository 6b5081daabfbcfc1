// The keyboard's side of the board: which key does what, where the keyboard cursor starts and how it moves,
// and the frame that shows it.
#pragma once

#include "puzzle.h"

#include <QPoint>
#include <QRect>
#include <Qt>

class QPainter;

namespace qim {

enum class TBoardKey {
    None, // not a key of the board's
    Left, // the arrows move the keyboard cursor
    Right,
    Up,
    Down,
    Press,    // Space, Enter: what a left-button release does on the cursor's cell
    PutDown,  // Escape: puts a picked chip down, and nothing else
    TakeBack, // Backspace, Ctrl+Z
    Redo,     // Ctrl+Y, Ctrl+Shift+Z
    Hint,     // H, either case: the next jump of a way to win, or how far back one lies
};

// The board's meaning of a key. Keys held with Alt or Meta are never the board's, so that the menus'
// access keys reach the menu bar; the keypad's arrows and Enter count as the main ones.
TBoardKey BoardKeyFor(int Key, Qt::KeyboardModifiers Modifiers);

// Where the keyboard cursor appears: on the picked chip, else on the first chip in reading order (row by
// row from the top, each row from the left), else on the first cell.
QPoint KeyCursorStart(const TPuzzle& P);

// The cell one step from (X, Y) the way the arrow points, kept inside the playable area.
QPoint KeyCursorStep(const TPuzzle& P, QPoint From, TBoardKey Arrow);

// The frame is two pixels wide just inside the cell's square, over its outline: dashes of four pixels,
// black and white in turn, starting black at each edge's left or top end. No drawing of a cell has
// white in it nor a broken outline, so in any colours the frame stands out against the cell's own.
inline constexpr int KeyCursorWidth = 2;
inline constexpr int KeyCursorDash = 4;

void DrawKeyCursor(QPainter& Painter, const QRect& Cell);

} // namespace qim
