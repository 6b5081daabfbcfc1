// The puzzle generator.
//
// A shape is grown from overlapping 3 x 3 blocks; each accepted block shares at least one cell with the
// shape and adds at least one, so the shape stays connected. One chip is put on it, and then chips are
// moved backwards (a chip hops back over an empty cell into an empty cell, and the cell it passed
// receives a chip) one at a time, chosen at random among all chips that can, until none can. Every
// backward move is a forward jump read the other way, so the reversed list is a solution that ends with
// the one chip the generator started from. Attempts with a short solution are thrown away.
#include "generator.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <utility>

namespace qim {

void ClearBoard(TPuzzle& P, int MaxBoardWidth, int MaxBoardHeight)
{
    for (int Y = 1; Y <= MaxBoardHeight; ++Y)
        for (int X = 1; X <= MaxBoardWidth + 1; ++X)
            P.Board[X][Y] = CellOutside;
}

namespace {

// The directions in the order a chip tries them, each a quarter turn from the one before: left, down,
// right, up, and round again.
constexpr TStep TurnOrder[4] = {StepLeft, StepDown, StepRight, StepUp};
// Where in that order the chip starts, by the number drawn: 0 left, 1 right, 2 up, 3 down.
constexpr int FirstTurn[4] = {0, 2, 3, 1};

// FirstOpen[Open][R]: the direction code a chip takes from start R when Open has bit I set for each
// open direction TurnOrder[I]. Looking it up instead of trying the directions one by one leaves no
// branch that depends on the random start, which the processor could not foresee.
constexpr auto FirstOpen = [] {
    std::array<std::array<int16_t, 4>, 16> Table{};
    for (int Open = 0; Open < 16; ++Open)
        for (int R = 0; R < 4; ++R) {
            Table[Open][R] = DirectionNone;
            for (int Turn = 0; Turn < 4; ++Turn) {
                const int I = (FirstTurn[R] + Turn) % 4;
                if (Open & (1 << I)) {
                    Table[Open][R] = static_cast<int16_t>(TurnOrder[I].DX + 4 * TurnOrder[I].DY + 5);
                    break;
                }
            }
        }
    return Table;
}();

// Bit I set when the chip at (X, Y) can move backwards in direction TurnOrder[I].
unsigned OpenDirections(const TPuzzle& P, int X, int Y)
{
    unsigned Open = 0;
    for (int I = 0; I < 4; ++I) {
        const int DX = TurnOrder[I].DX, DY = TurnOrder[I].DY;
        const int LandX = X + 2 * DX, LandY = Y + 2 * DY;
        if (1 <= LandX && LandX <= P.BoardWidth && 1 <= LandY && LandY <= P.BoardHeight &&
            P.Board[X + DX][Y + DY] == CellHole && P.Board[LandX][LandY] == CellHole)
            Open |= 1u << I;
    }
    return Open;
}

// The one random draw of a chip with the given open directions, and the direction it takes.
int16_t PickDirection(unsigned Open, TRandomSource& Rng)
{
    return FirstOpen[Open][Rng.Random(4)];
}

} // namespace

int16_t PickUnjumpDirection(const TPuzzle& P, TRandomSource& Rng, int X, int Y)
{
    return PickDirection(OpenDirections(P, X, Y), Rng);
}

namespace {

struct TCandidate {
    int16_t X;
    int16_t Y;
    int16_t Code;
};

// Grows the shape from Difficulty blocks around the seed cell and moves it to the top left corner.
void GrowShape(TPuzzle& P, TRandomSource& Rng, int MaxW, int MaxH, int Difficulty)
{
    P.BoardWidth = 1;
    P.BoardHeight = 1;
    int MinX = MaxW, MinY = MaxH;
    ClearBoard(P, MaxW, MaxH);
    P.Board[MaxW / 2][MaxH / 2] = CellHole;
    P.BoardCellCount = 1;

    const int AreaCells = MaxW * MaxH;
    for (int Accepted = 0; Accepted < Difficulty && P.BoardCellCount < AreaCells;) {
        const int BX = Rng.Random(MaxW - 2) + 1;
        const int BY = Rng.Random(MaxH - 2) + 1;
        int Overlap = 0;
        for (int Y = BY; Y <= BY + 2; ++Y)
            for (int X = BX; X <= BX + 2; ++X)
                Overlap += P.Board[X][Y];
        if (Overlap < 1 || Overlap > 8)
            continue;
        ++Accepted;
        P.BoardCellCount = static_cast<int16_t>(P.BoardCellCount + 9 - Overlap);
        MinX = std::min(MinX, BX);
        MinY = std::min(MinY, BY);
        if (BX + 2 > P.BoardWidth)
            P.BoardWidth = static_cast<int16_t>(BX + 2);
        if (BY + 2 > P.BoardHeight)
            P.BoardHeight = static_cast<int16_t>(BY + 2);
        for (int Y = BY; Y <= BY + 2; ++Y)
            for (int X = BX; X <= BX + 2; ++X)
                P.Board[X][Y] = CellHole;
    }

    // In place: in this order every target cell lies at or before its source. Cells of the old bounding
    // box outside the new area keep their codes; they are outside the playable area.
    for (int Y = MinY; Y <= P.BoardHeight; ++Y)
        for (int X = MinX; X <= P.BoardWidth; ++X)
            P.Board[X - MinX + 1][Y - MinY + 1] = P.Board[X][Y];
    P.BoardWidth = static_cast<int16_t>(P.BoardWidth - MinX + 1);
    P.BoardHeight = static_cast<int16_t>(P.BoardHeight - MinY + 1);
}

void PlaceFirstChip(TPuzzle& P, TRandomSource& Rng, TPuzzleView& View)
{
    for (;;) {
        const int X = Rng.Random(P.BoardWidth) + 1;
        const int Y = Rng.Random(P.BoardHeight) + 1;
        if (P.Board[X][Y] == CellHole) {
            P.Board[X][Y] = CellChip;
            View.CellChanged(X, Y);
            return;
        }
    }
}

// What the backward passes need to know of the board, kept up to date move by move rather than found
// again on every pass: the chips in scan order (row by row, each row left to right), which is the order
// in which a pass draws a direction for each chip, and each cell's open directions. A backward move
// changes three cells, and a cell's open directions depend only on the cells one and two steps away, so
// a move refreshes the few cells that lie that close to the three.
class TChipField {
public:
    explicit TChipField(const TPuzzle& P) : P(P)
    {
        for (int Y = 1; Y <= P.BoardHeight; ++Y)
            for (int X = 1; X <= P.BoardWidth; ++X) {
                Open[X][Y] = static_cast<uint8_t>(OpenDirections(P, X, Y));
                if (P.Board[X][Y] == CellChip)
                    Keys[Count++] = Key(X, Y);
            }
    }

    int Size() const { return Count; }
    int X(int I) const { return Keys[I] % RowStride; }
    int Y(int I) const { return Keys[I] / RowStride; }
    unsigned OpenAt(int X, int Y) const { return Open[X][Y]; }

    // After UnJump: the chip at (ToX, ToY) has moved back to (FromX, FromY) and the cell between holds one.
    void MovedBack(int FromX, int FromY, int ToX, int ToY)
    {
        const int MidX = (FromX + ToX) / 2, MidY = (FromY + ToY) / 2;
        Remove(ToX, ToY);
        Insert(FromX, FromY);
        Insert(MidX, MidY);
        for (const auto& [ChangedX, ChangedY] : {std::pair{ToX, ToY}, {FromX, FromY}, {MidX, MidY}})
            for (const TStep& S : TurnOrder)
                for (int Distance = 1; Distance <= 2; ++Distance) {
                    const int X = ChangedX - Distance * S.DX, Y = ChangedY - Distance * S.DY;
                    if (InsidePlayableArea(P, X, Y))
                        Open[X][Y] = static_cast<uint8_t>(OpenDirections(P, X, Y));
                }
    }

private:
    // A key per cell that sorts in scan order; the playable area is narrower than the stride.
    static constexpr int RowStride = BoardColumns;
    static_assert(LargestAreaWidth < RowStride);
    static int16_t Key(int X, int Y) { return static_cast<int16_t>(Y * RowStride + X); }

    void Remove(int X, int Y)
    {
        int16_t* const End = Keys + Count;
        int16_t* const At = std::lower_bound(Keys, End, Key(X, Y));
        assert(At != End && *At == Key(X, Y) && "a chip leaves a cell that holds one");
        std::copy(At + 1, End, At);
        --Count;
    }

    void Insert(int X, int Y)
    {
        int16_t* const End = Keys + Count;
        int16_t* const At = std::lower_bound(Keys, End, Key(X, Y));
        assert((At == End || *At != Key(X, Y)) && "a chip arrives on a cell without one");
        std::copy_backward(At, End, End + 1);
        *At = Key(X, Y);
        ++Count;
    }

    const TPuzzle& P;
    int16_t Keys[LargestAreaWidth * LargestAreaHeight];
    int Count = 0;
    uint8_t Open[BoardColumns + 1][BoardRows + 1];
};

// Moves chips backwards until none can; History[1..SolutionLength] gets the forward jumps undone.
void PlayBackwards(TPuzzle& P, TRandomSource& Rng, TPuzzleView& View)
{
    // One spare entry: every chip's direction is written down, and counted only when it is one.
    TCandidate Candidates[MoveCapacity + 2];
    TChipField Chips(P);
    P.SolutionLength = 0;
    for (;;) {
        int Count = 0;
        for (int I = 0; I < Chips.Size(); ++I) {
            const int X = Chips.X(I), Y = Chips.Y(I);
            const int16_t Code = PickDirection(Chips.OpenAt(X, Y), Rng);
            // Without a branch on the drawn direction, which the processor could not foresee.
            Candidates[Count + 1] = {static_cast<int16_t>(X), static_cast<int16_t>(Y), Code};
            if (Count < MoveCapacity)
                Count += Code != DirectionNone;
        }
        if (Count == 0 || P.SolutionLength >= MoveCapacity)
            return;
        const TCandidate& C = Candidates[Rng.Random(Count) + 1];
        const int FX = C.X + 2 * DirectionDX(C.Code);
        const int FY = C.Y + 2 * DirectionDY(C.Code);
        UnJump(P, FX, FY, C.X, C.Y);
        Chips.MovedBack(FX, FY, C.X, C.Y);
        ++P.SolutionLength;
        View.CellChanged(C.X, C.Y);
        View.CellChanged(FX, FY);
        View.CellChanged((C.X + FX) / 2, (C.Y + FY) / 2);
        P.History[P.SolutionLength] = {PackPos(FX, FY), PackPos(C.X, C.Y)};
    }
}

} // namespace

void GeneratePuzzle(TPuzzle& P, TRandomSource& Rng, TGeneratorView& View, TGeneratorArea Area, int Difficulty)
{
    const int MaxW = std::clamp<int>(Area.MaxBoardWidth, 3, LargestAreaWidth);
    const int MaxH = std::clamp<int>(Area.MaxBoardHeight, 3, LargestAreaHeight);
    Difficulty = std::max(Difficulty, 1);

    do {
        GrowShape(P, Rng, MaxW, MaxH, Difficulty);
        View.ShapeReady();
        PlaceFirstChip(P, Rng, View);
        PlayBackwards(P, Rng, View);
    } while (P.SolutionLength < P.BoardCellCount / 3);

    P.MoveCount = 0;
    P.RedoLimit = 0;
    for (int I = 1; I <= P.SolutionLength; ++I)
        P.Solution[I] = P.History[P.SolutionLength - I + 1];
    P.Selected = false;
}

} // namespace qim
