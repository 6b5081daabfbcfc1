// The keyboard's side of the board in the window: Qt's keys and the keyboard cursor's frame.
#include "keycursor.h"

#include <QPainter>
#include <algorithm>
#include <utility>

namespace qim {

TBoardKey BoardKeyFor(int Key, Qt::KeyboardModifiers Modifiers)
{
    static constexpr struct {
        int Key;
        const char* Name;
    } Names[] = {
        {Qt::Key_Left, "ArrowLeft"},
        {Qt::Key_Right, "ArrowRight"},
        {Qt::Key_Up, "ArrowUp"},
        {Qt::Key_Down, "ArrowDown"},
        {Qt::Key_Space, " "},
        {Qt::Key_Return, "Enter"},
        {Qt::Key_Enter, "Enter"},
        {Qt::Key_Escape, "Escape"},
        {Qt::Key_Backspace, "Backspace"},
        {Qt::Key_H, "h"},
        {Qt::Key_Y, "y"},
        {Qt::Key_Z, "z"},
    };
    const Qt::KeyboardModifiers Held = Modifiers & ~Qt::KeypadModifier;
    unsigned Bits = 0;
    for (const auto& [Modifier, Bit] :
         {std::pair{Qt::ShiftModifier, KeyShift}, std::pair{Qt::ControlModifier, KeyControl},
          std::pair{Qt::AltModifier, KeyAlt}, std::pair{Qt::MetaModifier, KeyMeta}})
        if (Held & Modifier)
            Bits |= Bit;
    for (const auto& Entry : Names)
        if (Entry.Key == Key)
            return qim::BoardKeyFor(Entry.Name, Bits);
    return TBoardKey::None;
}

QPoint ToPoint(TCell Cell)
{
    return {Cell.X, Cell.Y};
}

TCell ToCell(QPoint Point)
{
    return {Point.x(), Point.y()};
}

void DrawKeyCursor(QPainter& Painter, const QRect& Cell)
{
    const int W = std::min({KeyCursorWidth, Cell.width(), Cell.height()});
    // Each edge in dashes along its length; the left and right edges leave the corners to the top and
    // bottom ones.
    const auto Edge = [&](int Left, int Top, int Length, bool Across) {
        for (int At = 0; At < Length; At += KeyCursorDash) {
            const int Run = std::min(KeyCursorDash, Length - At);
            const QColor Colour = (At / KeyCursorDash) % 2 == 0 ? Qt::black : Qt::white;
            if (Across)
                Painter.fillRect(QRect(Left + At, Top, Run, W), Colour);
            else
                Painter.fillRect(QRect(Left, Top + At, W, Run), Colour);
        }
    };
    Edge(Cell.left(), Cell.top(), Cell.width(), true);
    Edge(Cell.left(), Cell.bottom() + 1 - W, Cell.width(), true);
    Edge(Cell.left(), Cell.top() + W, Cell.height() - 2 * W, false);
    Edge(Cell.right() + 1 - W, Cell.top() + W, Cell.height() - 2 * W, false);
}

} // namespace qim
