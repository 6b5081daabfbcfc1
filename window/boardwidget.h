// The board's widget: exactly the board's pixels, drawn from the window's picture, its pointer and keys
// forwarded to the window's session.
#pragma once

#include "session.h"

#include <QPoint>
#include <QWidget>
#include <optional>

class QPainter;

namespace qim {

class TForm1;

// The session's button for a mouse button; none for the others.
std::optional<TButton> ButtonOf(Qt::MouseButton Button);

// The client area: exactly the board's pixels. It forwards its events to the window's handlers.
class TBoardWidget : public QWidget {
    Q_OBJECT
public:
    explicit TBoardWidget(TForm1& Form);
    TForm1& Owner() const { return Form; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool event(QEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;

private:
    TForm1& Form;
    // Where the pointer is while a chip is dragged, drawn there over the picture.
    std::optional<QPoint> DragAt;
    void DrawDragged(QPainter& Painter, const QRect& Dirty);
};

} // namespace qim
