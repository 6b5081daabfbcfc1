// Drawing of one board cell into the off-screen picture.
#include "drawing.h"

#include "settings.h"

#include <QPainter>

namespace qim {

QColor ColorOf(int32_t Value)
{
    return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
}

int32_t ValueOf(const QColor& Color)
{
    return Color.red() | (Color.green() << 8) | (Color.blue() << 16);
}

QRect CellRect(int X, int Y, int CellSize)
{
    return QRect((X - 1) * CellSize, (Y - 1) * CellSize, CellSize, CellSize);
}

void DrawCell(QImage& Offscreen, const TPuzzle& P, const int32_t (&Colors)[5], int CellSize, int X, int Y)
{
    if (!InsideGrid(X, Y) || Offscreen.isNull())
        return;
    const int Code = P.Board[X][Y];
    if (Code < CellOutside || Code > CellMarkedHole)
        return;
    const TCellLook& Look = CellLooks[Code];
    const QColor Pen = Look.Pen == LookBlack ? QColor(Qt::black) : ColorOf(Colors[Look.Pen]);
    const QRect Square = CellRect(X, Y, CellSize);

    QPainter Painter(&Offscreen);
    Painter.setRenderHint(QPainter::Antialiasing, false);
    // Filled rectangles rather than a stroked outline: exact on the outermost pixels at any pixel ratio.
    Painter.fillRect(Square, Pen);
    // A cell of 1 or 2 pixels is all outline; Qt would turn the inside's negative size around.
    if (const QRect Inside = Square.adjusted(1, 1, -1, -1); !Inside.isEmpty())
        Painter.fillRect(Inside, ColorOf(Colors[Look.Square]));
    if (!Look.Disc)
        return;
    const QColor Chip = ColorOf(Colors[ColorChip]);
    const int Across = ChipDiscAcross(CellSize);
    if (Across >= SmallestChipDisc) {
        QPen Outline(Qt::black);
        if (Offscreen.devicePixelRatio() == 1.0)
            Outline.setWidth(0); // cosmetic: exactly one pixel
        else
            Outline.setWidthF(1.0);
        Painter.setPen(Outline);
        Painter.setBrush(Chip);
        const int Inset = ChipDiscInset(CellSize);
        Painter.drawEllipse(QRect(Square.left() + Inset, Square.top() + Inset, Across - 1, Across - 1));
        return;
    }
    // Below 8 pixels an outlined disc would show one pixel of chip colour or none: the chip becomes a
    // flat square of its colour, inside the outline with one pixel of the square's colour left of and
    // above it, so that a marked chip still shows its mark. Where that leaves nothing it fills the inside
    // of the outline, and a cell of 1 or 2 pixels, all outline, turns wholly to the chip's colour.
    QRect Flat = Square.adjusted(2, 2, -1, -1);
    if (Flat.isEmpty())
        Flat = Square.adjusted(1, 1, -1, -1);
    if (Flat.isEmpty())
        Flat = Square;
    Painter.fillRect(Flat, Chip);
}

} // namespace qim
