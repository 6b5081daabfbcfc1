// The board's widget: the picture copied, the keyboard cursor and a dragged chip drawn over it, and the
// pointer and keys handed to the window's session.
#include "boardwidget.h"

#include "boardaccessible.h"
#include "drawing.h"
#include "keycursor.h"
#include "look.h"
#include "mainwindow.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace qim {

std::optional<TButton> ButtonOf(Qt::MouseButton Button)
{
    switch (Button) {
    case Qt::LeftButton:
        return TButton::Left;
    case Qt::MiddleButton:
        return TButton::Middle;
    case Qt::RightButton:
        return TButton::Right;
    default:
        return std::nullopt;
    }
}

TBoardWidget::TBoardWidget(TForm1& Form) : QWidget(&Form), Form(Form)
{
    setObjectName(QStringLiteral("Board"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The keys of the board need the keyboard's focus; nothing here draws a focus frame.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Board"));
    InstallBoardAccessibility(this);
}

void TBoardWidget::paintEvent(QPaintEvent* Event)
{
    QPainter Painter(this);
    // The first paint makes the first puzzle. It runs just after this paint rather than inside it,
    // since making a puzzle resizes the window.
    if (Form.FirstPaint) {
        QMetaObject::invokeMethod(
            &Form,
            [F = &Form] {
                if (F->FirstPaint)
                    F->FormPaint();
            },
            Qt::QueuedConnection);
    }
    const QRect Dirty = Event->rect();
    const QRect Picture = QRect(QPoint(0, 0), Form.Offscreen.deviceIndependentSize().toSize());
    if (!Picture.contains(Dirty))
        Painter.fillRect(Dirty, palette().color(QPalette::Window));
    if (!Form.Offscreen.isNull() && !Form.FirstPaint) {
        // The source rectangle counts the picture's own pixels, finer than the window's on a dense screen.
        const QRectF Copy = Dirty.intersected(Picture);
        const qreal Ratio = Form.Offscreen.devicePixelRatio();
        Painter.drawImage(Copy, Form.Offscreen, QRectF(Copy.topLeft() * Ratio, Copy.size() * Ratio));
    }
    // The keyboard cursor is drawn over the picture, never into it, so the picture stays the board alone.
    if (Form.KeyCursorVisible() && !Form.FirstPaint) {
        const QRect Cell = CellRect(Form.KeyCursor.x(), Form.KeyCursor.y(), Form.EffectiveCellSize());
        if (Dirty.intersects(Cell))
            DrawKeyCursor(Painter, Cell);
    }
    DrawDragged(Painter, Dirty);
}

void TBoardWidget::mousePressEvent(QMouseEvent* Event)
{
    const QPoint Pos = Event->position().toPoint();
    int X = 0, Y = 0;
    Form.CellUnder(Pos.x(), Pos.y(), X, Y);
    if (const auto Button = ButtonOf(Event->button()))
        Form.Session.Press(*Button, X, Y);
    else
        Form.HideKeyCursor();
}

void TBoardWidget::mouseReleaseEvent(QMouseEvent* Event)
{
    const QPoint Pos = Event->position().toPoint();
    if (DragAt) {
        update();
        DragAt.reset();
        // The lifted chip's cell shows what the board holds again, whether it jumped or not.
        if (const auto From = Form.Session.Dragged())
            Form.RefreshCell(From->X, From->Y);
    }
    int X = 0, Y = 0;
    Form.CellUnder(Pos.x(), Pos.y(), X, Y);
    // A click is a left press and release both over the client area; it comes before the release.
    if (const auto Button = ButtonOf(Event->button())) {
        Form.Session.Release(*Button, X, Y, rect().contains(Pos));
        return;
    }
    Form.HideKeyCursor();
    Form.CancelHint();
}

void TBoardWidget::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint Pos = Event->position().toPoint();
    Form.FormMouseMove(Pos.x(), Pos.y());
    // A chip dragged off its cell follows the pointer until the button is released.
    const auto From = Form.Session.Dragged();
    int X = 0, Y = 0;
    Form.CellUnder(Pos.x(), Pos.y(), X, Y);
    const bool Off = From && (Event->buttons() & Qt::LeftButton) && !(*From == TCell{X, Y});
    if (DragAt || Off)
        update();
    // The chip leaves its cell while it is carried, and comes back if it is carried home.
    if (Off != DragAt.has_value() && From) {
        if (Off)
            Form.DrawLifted(From->X, From->Y);
        else
            Form.RefreshCell(From->X, From->Y);
    }
    DragAt = Off ? std::optional<QPoint>(Pos) : std::nullopt;
}

void TBoardWidget::DrawDragged(QPainter& Painter, const QRect& Dirty)
{
    if (!DragAt || !Form.Session.Dragged())
        return;
    const int Size = Form.EffectiveCellSize();
    const QRect Disc(DragAt->x() - Size / 2, DragAt->y() - Size / 2, Size - 1, Size - 1);
    if (!Dirty.intersects(Disc.adjusted(-1, -1, 1, 1)))
        return;
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(Qt::black, 1));
    Painter.setBrush(ColorOf(Form.Colors[ColorChip]));
    Painter.drawEllipse(Disc.adjusted(3, 3, -3, -3));
}

void TBoardWidget::keyPressEvent(QKeyEvent* Event)
{
    if (Form.FormKeyDown(Event->key(), Event->modifiers(), Event->isAutoRepeat()))
        Event->accept();
    else
        QWidget::keyPressEvent(Event);
}

bool TBoardWidget::event(QEvent* Event)
{
    // The board's own keys come to keyPressEvent even where a menu item shows one of them as its
    // shortcut, so that a key acts once, by the board's rules (held keys, a picked chip, what a screen
    // reader is told). The items' shortcuts act only when the board does not have the focus.
    if (Event->type() == QEvent::ShortcutOverride) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        if (BoardKeyFor(Key->key(), Key->modifiers()) != TBoardKey::None) {
            Event->accept();
            return true;
        }
    }
    return QWidget::event(Event);
}

void TBoardWidget::focusInEvent(QFocusEvent* Event)
{
    QWidget::focusInEvent(Event);
    // Qt tells a screen reader of the board's focus only after this handler; the cell under the keyboard
    // cursor follows that, so that the reader ends on the cell.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus() && Form.KeyCursorVisible())
                NotifyCellFocus(this, Form.KeyCursor.x(), Form.KeyCursor.y());
            if (hasFocus())
                Form.AnnouncePending();
        },
        Qt::QueuedConnection);
}

} // namespace qim
