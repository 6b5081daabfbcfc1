// The puzzle in play: the board, the solution, the moves made, and the operations that change them.
#pragma once

#include <cstdint>
#include <string>

namespace qim {

enum : int16_t {
    CellOutside = 0,
    CellHole = 1,
    CellChip = 2,
    CellMarkedChip = 3,
    CellMarkedHole = 4,
};

inline constexpr int BoardColumns = 64;
inline constexpr int BoardRows = 49;
inline constexpr int MoveCapacity = 3023;

// A cell position in one signed 16-bit word: the column in the high byte, the row in the low byte.
using PackedPos = int16_t;

constexpr PackedPos PackPos(int X, int Y)
{
    return static_cast<PackedPos>(X * 256 + Y);
}
constexpr int UnpackX(PackedPos Pos)
{
    return Pos / 256;
}
constexpr int UnpackY(PackedPos Pos)
{
    return Pos % 256;
}

// A unit step on the grid, and the four of them. A jump moves a chip two steps in one direction.
struct TStep {
    int DX;
    int DY;
};
inline constexpr TStep StepLeft{-1, 0};
inline constexpr TStep StepUp{0, -1};
inline constexpr TStep StepRight{1, 0};
inline constexpr TStep StepDown{0, 1};
// The order in which a picked chip's jumps are marked and cleared, and any jump looked for.
inline constexpr TStep Directions[4] = {StepLeft, StepUp, StepRight, StepDown};

// True when a move by (DX, DY) is a straight jump over one cell: two cells along a row or a column.
constexpr bool IsStraightJump(int DX, int DY)
{
    return (DY == 0 && (DX == 2 || DX == -2)) || (DX == 0 && (DY == 2 || DY == -2));
}

struct TMove {
    PackedPos From = 0;
    PackedPos To = 0;
    bool operator==(const TMove&) const = default;
};

// All arrays are indexed from 1, as the rules of the game count cells and moves; index 0 is unused.
struct TPuzzle {
    int16_t Board[BoardColumns + 1][BoardRows + 1] = {};
    int16_t BoardWidth = 0;
    int16_t BoardHeight = 0;
    int16_t BoardCellCount = 0;
    TMove Solution[MoveCapacity + 1] = {};
    int16_t SolutionLength = 0;
    TMove History[MoveCapacity + 1] = {};
    int16_t MoveCount = 0;
    // History[MoveCount + 1 .. RedoLimit] are moves taken back that can be made again; a new move ends them.
    int16_t RedoLimit = 0;
    bool Selected = false;
    int32_t SelX = 0;
    int32_t SelY = 0;

    // Every field and every array entry, including those outside the playable area and past the counts.
    bool operator==(const TPuzzle&) const = default;
};

// A marked cell is the chip or hole it marks.
constexpr bool HoldsChip(int16_t Code)
{
    return Code == CellChip || Code == CellMarkedChip;
}
constexpr bool HoldsHole(int16_t Code)
{
    return Code == CellHole || Code == CellMarkedHole;
}
constexpr int16_t PlainCode(int16_t Code)
{
    if (Code == CellMarkedChip)
        return CellChip;
    return Code == CellMarkedHole ? int16_t{CellHole} : Code;
}

// A cell as the player reads it: "column X, row Y".
std::string CellText(int X, int Y);

// True for a cell of the 64 x 49 grid.
constexpr bool InsideGrid(int X, int Y)
{
    return X >= 1 && X <= BoardColumns && Y >= 1 && Y <= BoardRows;
}

// True for a cell of the current puzzle's playable area.
inline bool InsidePlayableArea(const TPuzzle& P, int X, int Y)
{
    return X >= 1 && X <= P.BoardWidth && Y >= 1 && Y <= P.BoardHeight;
}

// What the board tells whoever shows it. The window repaints a cell on CellChanged and puts its own
// cursor back on PickEnded.
class TPuzzleView {
public:
    virtual ~TPuzzleView() = default;
    virtual void CellChanged(int X, int Y) = 0;
    virtual void PickEnded() {}
};

// The jump From -> To on the grid: From and the middle cell empty, To holds the chip.
// Reports middle, landing and start cell, in that order.
void DoJump(TPuzzle& P, TPuzzleView& View, int FromX, int FromY, int ToX, int ToY);

// The exact reverse of the jump From -> To, on the grid alone.
void UnJump(TPuzzle& P, int FromX, int FromY, int ToX, int ToY);

// Takes History[MoveCount] back and lowers MoveCount. Needs MoveCount >= 1.
void UndoLastMove(TPuzzle& P, TPuzzleView& View);

// Marks the jumps open to the chip at (X, Y); false (and nothing changed) when there are none.
bool MarkJumps(TPuzzle& P, TPuzzleView& View, int X, int Y);

// Ends the pick of the chip at (X, Y): its marks go back to chips and holes.
void ClearMarks(TPuzzle& P, TPuzzleView& View, int X, int Y);

// Number of cells holding a chip (marked or not) in the playable area.
int CountChips(const TPuzzle& P);

} // namespace qim
