// The keyboard's side of the board: keys, the keyboard cursor's moves and its frame.
#include "keycursor.h"

#include <QPainter>
#include <algorithm>

namespace qim {

TBoardKey BoardKeyFor(int Key, Qt::KeyboardModifiers Modifiers)
{
    const Qt::KeyboardModifiers Held = Modifiers & ~Qt::KeypadModifier;
    if (Held & (Qt::AltModifier | Qt::MetaModifier))
        return TBoardKey::None;
    if (Held == Qt::NoModifier) {
        switch (Key) {
        case Qt::Key_Left:
            return TBoardKey::Left;
        case Qt::Key_Right:
            return TBoardKey::Right;
        case Qt::Key_Up:
            return TBoardKey::Up;
        case Qt::Key_Down:
            return TBoardKey::Down;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return TBoardKey::Press;
        case Qt::Key_Escape:
            return TBoardKey::PutDown;
        case Qt::Key_Backspace:
            return TBoardKey::TakeBack;
        case Qt::Key_H:
            return TBoardKey::Hint;
        default:
            return TBoardKey::None;
        }
    }
    if (Held == Qt::ShiftModifier && Key == Qt::Key_H)
        return TBoardKey::Hint;
    if (Held == Qt::ControlModifier && Key == Qt::Key_Z)
        return TBoardKey::TakeBack;
    if ((Held == Qt::ControlModifier && Key == Qt::Key_Y) ||
        (Held == (Qt::ControlModifier | Qt::ShiftModifier) && Key == Qt::Key_Z))
        return TBoardKey::Redo;
    return TBoardKey::None;
}

QPoint KeyCursorStart(const TPuzzle& P)
{
    if (P.Selected && InsidePlayableArea(P, P.SelX, P.SelY))
        return {P.SelX, P.SelY};
    for (int Y = 1; Y <= P.BoardHeight; ++Y)
        for (int X = 1; X <= P.BoardWidth; ++X)
            if (HoldsChip(P.Board[X][Y]))
                return {X, Y};
    return {1, 1};
}

QPoint KeyCursorStep(const TPuzzle& P, QPoint From, TBoardKey Arrow)
{
    int X = From.x(), Y = From.y();
    switch (Arrow) {
    case TBoardKey::Left:
        --X;
        break;
    case TBoardKey::Right:
        ++X;
        break;
    case TBoardKey::Up:
        --Y;
        break;
    case TBoardKey::Down:
        ++Y;
        break;
    default:
        break;
    }
    return {std::clamp(X, 1, std::max<int>(1, P.BoardWidth)),
            std::clamp(Y, 1, std::max<int>(1, P.BoardHeight))};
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
