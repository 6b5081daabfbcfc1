// The board operations: jumps, their reversal, and the marks of a picked chip.
#include "puzzle.h"

namespace qim {

namespace {

// The bounds test on the chip's own position that keeps the landing cell inside the playable area.
bool DirectionConsidered(const TPuzzle& P, int X, int Y, TStep D)
{
    if (D.DX < 0)
        return X > 2;
    if (D.DY < 0)
        return Y > 2;
    if (D.DX > 0)
        return X < P.BoardWidth - 1;
    return Y < P.BoardHeight - 1;
}

} // namespace

void DoJump(TPuzzle& P, TPuzzleView& View, int FromX, int FromY, int ToX, int ToY)
{
    const int MidX = (FromX + ToX) / 2;
    const int MidY = (FromY + ToY) / 2;
    P.Board[FromX][FromY] = CellHole;
    P.Board[ToX][ToY] = CellChip;
    P.Board[MidX][MidY] = CellHole;
    View.CellChanged(MidX, MidY);
    View.CellChanged(ToX, ToY);
    View.CellChanged(FromX, FromY);
}

void UnJump(TPuzzle& P, int FromX, int FromY, int ToX, int ToY)
{
    P.Board[FromX][FromY] = CellChip;
    P.Board[ToX][ToY] = CellHole;
    P.Board[(FromX + ToX) / 2][(FromY + ToY) / 2] = CellChip;
}

void UndoLastMove(TPuzzle& P, TPuzzleView& View)
{
    const TMove& M = P.History[P.MoveCount];
    const int FromX = UnpackX(M.From), FromY = UnpackY(M.From);
    const int ToX = UnpackX(M.To), ToY = UnpackY(M.To);
    UnJump(P, FromX, FromY, ToX, ToY);
    View.CellChanged((FromX + ToX) / 2, (FromY + ToY) / 2);
    View.CellChanged(ToX, ToY);
    View.CellChanged(FromX, FromY);
    --P.MoveCount;
}

bool MarkJumps(TPuzzle& P, TPuzzleView& View, int X, int Y)
{
    if (P.Board[X][Y] != CellChip)
        return false;
    bool Marked = false;
    for (const TStep D : Directions) {
        if (!DirectionConsidered(P, X, Y, D))
            continue;
        const int MidX = X + D.DX, MidY = Y + D.DY;
        const int LandX = X + 2 * D.DX, LandY = Y + 2 * D.DY;
        if (P.Board[MidX][MidY] == CellChip && P.Board[LandX][LandY] == CellHole) {
            P.Board[MidX][MidY] = CellMarkedChip;
            P.Board[LandX][LandY] = CellMarkedHole;
            View.CellChanged(MidX, MidY);
            View.CellChanged(LandX, LandY);
            Marked = true;
        }
    }
    return Marked;
}

// A marked direction is recognised by its landing cell alone, so the same call is right after a jump:
// the direction taken then holds a chip on its landing cell and is left as it is.
void ClearMarks(TPuzzle& P, TPuzzleView& View, int X, int Y)
{
    P.Selected = false;
    if (P.Board[X][Y] == CellMarkedChip) {
        P.Board[X][Y] = CellChip;
        View.CellChanged(X, Y);
    }
    for (const TStep D : Directions) {
        if (!DirectionConsidered(P, X, Y, D))
            continue;
        const int MidX = X + D.DX, MidY = Y + D.DY;
        const int LandX = X + 2 * D.DX, LandY = Y + 2 * D.DY;
        if (P.Board[LandX][LandY] == CellMarkedHole) {
            P.Board[MidX][MidY] = CellChip;
            P.Board[LandX][LandY] = CellHole;
            View.CellChanged(MidX, MidY);
            View.CellChanged(LandX, LandY);
        }
    }
    View.PickEnded();
}

std::string CellText(int X, int Y)
{
    return "column " + std::to_string(X) + ", row " + std::to_string(Y);
}

int CountChips(const TPuzzle& P)
{
    int Count = 0;
    for (int Y = 1; Y <= P.BoardHeight; ++Y)
        for (int X = 1; X <= P.BoardWidth; ++X)
            if (HoldsChip(P.Board[X][Y]))
                ++Count;
    return Count;
}

} // namespace qim
