// Pixel checks of the drawing of one cell.
#include "drawing.h"
#include "settings.h"

#include <gtest/gtest.h>

namespace qim {
namespace {

const int32_t Palette[5] = {0, DefaultColors[1], DefaultColors[2], DefaultColors[3], DefaultColors[4]};
const QRgb Sentinel = qRgb(1, 2, 3);

QRgb Rgb(int32_t Value)
{
    return ColorOf(Value).rgb();
}

struct TDrawCase {
    int X, Y, Size, Code;
    QRgb Outline, Square;
    bool Disc;
};

void PrintTo(const TDrawCase& C, std::ostream* Os)
{
    *Os << "cell (" << C.X << ", " << C.Y << ") size " << C.Size << " code " << C.Code;
}

class DrawCellTest : public ::testing::TestWithParam<TDrawCase> {};

TEST_P(DrawCellTest, PaintsSquareOutlineAndDiscBox)
{
    const TDrawCase C = GetParam();
    TPuzzle P;
    P.Board[C.X][C.Y] = static_cast<int16_t>(C.Code);
    QImage Image(C.Size * 5, C.Size * 5, QImage::Format_RGB32);
    Image.fill(Sentinel);
    DrawCell(Image, P, Palette, C.Size, C.X, C.Y);

    const int L = (C.X - 1) * C.Size, T = (C.Y - 1) * C.Size, R = C.X * C.Size, B = C.Y * C.Size;
    // Nothing outside the square is touched.
    EXPECT_EQ(Image.pixel(R, T), Sentinel);
    EXPECT_EQ(Image.pixel(L, B), Sentinel);
    if (L > 0) {
        EXPECT_EQ(Image.pixel(L - 1, T), Sentinel);
    }
    // The outline on the outermost pixels, the square's colour just inside it.
    for (const QPoint Edge : {QPoint(L, T), QPoint(R - 1, T), QPoint(L, B - 1), QPoint(R - 1, B - 1),
                              QPoint((L + R) / 2, T), QPoint(L, (T + B) / 2)})
        EXPECT_EQ(Image.pixel(Edge), C.Outline) << Edge.x() << "," << Edge.y();
    EXPECT_EQ(Image.pixel(L + 1, T + 1), C.Square);
    EXPECT_EQ(Image.pixel(R - 2, B - 2), C.Square);

    // The disc's box runs from (L + 4, T + 4) to (R - 3, B - 3), the latter outside it.
    const int Mid = (L + 4 + R - 3) / 2, MidY = (T + 4 + B - 3) / 2;
    EXPECT_EQ(Image.pixel(Mid, MidY), C.Disc ? Rgb(Palette[3]) : C.Square);
    if (C.Disc) {
        EXPECT_EQ(Image.pixel(L + 4, MidY), qRgb(0, 0, 0)) << "left edge of the disc";
        EXPECT_EQ(Image.pixel(Mid, T + 4), qRgb(0, 0, 0)) << "top edge of the disc";
        EXPECT_EQ(Image.pixel(L + 3, MidY), C.Square);
        EXPECT_EQ(Image.pixel(Mid, T + 3), C.Square);
        EXPECT_EQ(Image.pixel(R - 4, MidY), qRgb(0, 0, 0)) << "right edge of the disc";
        EXPECT_EQ(Image.pixel(R - 3, MidY), C.Square);
        EXPECT_EQ(Image.pixel(Mid, B - 3), C.Square);
        EXPECT_EQ(Image.pixel(L + 5, T + 5), C.Square) << "corners of the box stay square-coloured";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DrawCellTest,
    ::testing::Values(TDrawCase{1, 1, 32, CellChip, qRgb(0, 0, 0), Rgb(Palette[2]), true},
                      TDrawCase{3, 2, 20, CellChip, qRgb(0, 0, 0), Rgb(Palette[2]), true},
                      TDrawCase{2, 2, 32, CellHole, qRgb(0, 0, 0), Rgb(Palette[2]), false},
                      TDrawCase{2, 3, 24, CellMarkedChip, qRgb(0, 0, 0), Rgb(Palette[4]), true},
                      TDrawCase{3, 3, 20, CellMarkedHole, qRgb(0, 0, 0), Rgb(Palette[4]), false},
                      TDrawCase{2, 1, 32, CellOutside, Rgb(Palette[1]), Rgb(Palette[1]), false}));

TEST(DrawCell, UnknownCodesAndCellsOffTheGridDrawNothing)
{
    TPuzzle P;
    QImage Image(64, 64, QImage::Format_RGB32);
    for (const int Code : {5, -1, 7}) {
        Image.fill(Sentinel);
        P.Board[1][1] = static_cast<int16_t>(Code);
        DrawCell(Image, P, Palette, 32, 1, 1);
        EXPECT_EQ(Image,
                  [&] {
                      QImage Blank(64, 64, QImage::Format_RGB32);
                      Blank.fill(Sentinel);
                      return Blank;
                  }())
            << "code " << Code;
    }
    Image.fill(Sentinel);
    const QImage Before = Image;
    for (const QPoint Cell : {QPoint(0, 1), QPoint(1, 0), QPoint(65, 1), QPoint(1, 50), QPoint(-3, -3)})
        DrawCell(Image, P, Palette, 32, Cell.x(), Cell.y());
    EXPECT_EQ(Image, Before);
}

TEST(Colors, ValuesHoldRedInTheLowestByte)
{
    EXPECT_EQ(ColorOf(8388608), QColor(0, 0, 128));
    EXPECT_EQ(ColorOf(32896), QColor(128, 128, 0));
    EXPECT_EQ(ValueOf(QColor(255, 0, 0)), 255);
    EXPECT_EQ(ValueOf(QColor(0, 255, 0)), 65280);
}

} // namespace
} // namespace qim
