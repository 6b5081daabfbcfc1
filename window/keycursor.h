// The keyboard's side of the board in the window: Qt's keys for the core's key map, and the frame that
// shows the keyboard cursor.
#pragma once

#include "keys.h"
#include "puzzle.h"

#include <QPoint>
#include <QRect>
#include <Qt>

class QPainter;

namespace qim {

// The board's meaning of a Qt key: the key named as the core's key map names it. The keypad's arrows and
// Enter count as the main ones.
TBoardKey BoardKeyFor(int Key, Qt::KeyboardModifiers Modifiers);

QPoint ToPoint(TCell Cell);
TCell ToCell(QPoint Point);

// The frame is two pixels wide just inside the cell's square, over its outline: dashes of four pixels,
// black and white in turn, starting black at each edge's left or top end. No drawing of a cell has
// white in it nor a broken outline, so in any colours the frame stands out against the cell's own.
inline constexpr int KeyCursorWidth = 2;
inline constexpr int KeyCursorDash = 4;

void DrawKeyCursor(QPainter& Painter, const QRect& Cell);

} // namespace qim
