// The board's colours and the settings' defaults, the same in every front end.
#pragma once

#include <cstdint>

namespace qim {

// Indices into the colours: background, board (empty cells and the square behind a chip), chip, and
// target (the squares of marked cells).
enum : int {
    ColorBackGround = 1,
    ColorBoard = 2,
    ColorChip = 3,
    ColorTarget = 4,
};

inline constexpr int32_t DefaultColors[5] = {0, 8388608, 32896, 255, 65280};
inline constexpr int16_t DefaultCellSize = 32;
inline constexpr int16_t DefaultDifficulty = 10;

// How a cell of each code is drawn: a square CellSize a side with a one-pixel outline, and for a chip a
// disc with a black outline. Pen and Square are indices into the colours, LookBlack for black.
inline constexpr int LookBlack = 0;
struct TCellLook {
    int Pen;
    int Square;
    bool Disc;
};
inline constexpr TCellLook CellLooks[5] = {
    {ColorBackGround, ColorBackGround, false}, // outside: one flat background area
    {LookBlack, ColorBoard, false},            // hole
    {LookBlack, ColorBoard, true},             // chip
    {LookBlack, ColorTarget, true},            // marked chip
    {LookBlack, ColorTarget, false},           // marked hole
};

// From 16 pixels up the disc's box runs from 4 pixels inside the left and top edges to 3 inside the
// right and bottom: CellSize - 7 across. Below 16 that inset would leave too little of the disc (none
// at all at 8), so the disc shrinks with the cell instead: (CellSize + 2) / 2 across, the same 9 at
// 16, never growing as the cell shrinks, and always one pixel of the square's colour between it and
// the cell's outline; the odd pixel of the spare room goes left and above, as at the larger sizes.
// Below 4 across the chip is a flat square of its colour instead.
constexpr int ChipDiscAcross(int CellSize)
{
    if (CellSize >= 16)
        return CellSize - 7;
    const int Half = (CellSize + 2) / 2;
    return Half < CellSize - 4 ? Half : CellSize - 4;
}
constexpr int ChipDiscInset(int CellSize)
{
    return CellSize >= 16 ? 4 : (CellSize - ChipDiscAcross(CellSize) + 1) / 2;
}
inline constexpr int SmallestChipDisc = 4;

} // namespace qim
