// The game as a front end plays it: the rules of picking, moving, taking back and showing the answer.
#include "game.h"

#include <cassert>

namespace qim {

namespace {

struct TJump {
    int FromX, FromY, ToX, ToY;
    int MidX() const { return (FromX + ToX) / 2; }
    int MidY() const { return (FromY + ToY) / 2; }
};

TJump Unpack(TMove M)
{
    return {UnpackX(M.From), UnpackY(M.From), UnpackX(M.To), UnpackY(M.To)};
}

// A move that can be made on the board as it stands: a straight jump over one cell, a chip on the start
// and middle cells and an empty landing cell, all inside the playable area.
bool Playable(const TPuzzle& P, const TJump& J)
{
    const int DX = J.ToX - J.FromX, DY = J.ToY - J.FromY;
    return IsStraightJump(DX, DY) && InsidePlayableArea(P, J.FromX, J.FromY) &&
           InsidePlayableArea(P, J.ToX, J.ToY) && HoldsChip(P.Board[J.FromX][J.FromY]) &&
           HoldsChip(P.Board[J.MidX()][J.MidY()]) && HoldsHole(P.Board[J.ToX][J.ToY]);
}

TMoveOutcome Outcome(const TPuzzle& P)
{
    return P.MoveCount >= P.SolutionLength ? TMoveOutcome::Solved : TMoveOutcome::Moved;
}

} // namespace

bool CanJump(const TPuzzle& P, int FromX, int FromY, int ToX, int ToY)
{
    return Playable(P, {FromX, FromY, ToX, ToY});
}

bool ChipCanJump(const TPuzzle& P, int X, int Y)
{
    return CanJump(P, X, Y, X - 2, Y) || CanJump(P, X, Y, X + 2, Y) || CanJump(P, X, Y, X, Y - 2) ||
           CanJump(P, X, Y, X, Y + 2);
}

bool AnyJumpLeft(const TPuzzle& P)
{
    for (int Y = 1; Y <= P.BoardHeight; ++Y)
        for (int X = 1; X <= P.BoardWidth; ++X)
            for (const TStep D : Directions)
                if (Playable(P, {X, Y, X + 2 * D.DX, Y + 2 * D.DY}))
                    return true;
    return false;
}

bool PickChip(TPuzzle& P, TPuzzleView& View, int X, int Y)
{
    assert(!P.Selected);
    // Cells right of or below the playable area may hold leftovers of an earlier, larger puzzle.
    if (!InsidePlayableArea(P, X, Y) || !MarkJumps(P, View, X, Y))
        return false;
    P.Selected = true;
    P.SelX = X;
    P.SelY = Y;
    P.Board[X][Y] = CellMarkedChip;
    View.CellChanged(X, Y);
    return true;
}

bool PickChipForJump(TPuzzle& P, TPuzzleView& View, TMove Jump)
{
    assert(!P.Selected);
    const TJump J = Unpack(Jump);
    if (!Playable(P, J) || P.Board[J.FromX][J.FromY] != CellChip)
        return false;
    // Marked as a pick marks each of its jumps, so that putting the chip down or jumping clears them alike.
    P.Board[J.MidX()][J.MidY()] = CellMarkedChip;
    P.Board[J.ToX][J.ToY] = CellMarkedHole;
    View.CellChanged(J.MidX(), J.MidY());
    View.CellChanged(J.ToX, J.ToY);
    P.Selected = true;
    P.SelX = J.FromX;
    P.SelY = J.FromY;
    P.Board[J.FromX][J.FromY] = CellMarkedChip;
    View.CellChanged(J.FromX, J.FromY);
    return true;
}

void DropChip(TPuzzle& P, TPuzzleView& View)
{
    assert(P.Selected);
    ClearMarks(P, View, P.SelX, P.SelY);
}

TMoveOutcome MoveTo(TPuzzle& P, TPuzzleView& View, int X, int Y)
{
    assert(P.Selected);
    if (!InsidePlayableArea(P, X, Y) || P.Board[X][Y] != CellMarkedHole || P.MoveCount >= MoveCapacity)
        return TMoveOutcome::None;
    ++P.MoveCount;
    P.History[P.MoveCount] = {PackPos(P.SelX, P.SelY), PackPos(X, Y)};
    P.RedoLimit = P.MoveCount;
    DoJump(P, View, P.SelX, P.SelY, X, Y);
    ClearMarks(P, View, P.SelX, P.SelY);
    return Outcome(P);
}

bool TakeBack(TPuzzle& P, TPuzzleView& View)
{
    assert(!P.Selected);
    if (P.MoveCount < 1)
        return false;
    UndoLastMove(P, View);
    return true;
}

int RedoableMoves(const TPuzzle& P)
{
    return P.RedoLimit > P.MoveCount ? P.RedoLimit - P.MoveCount : 0;
}

TMoveOutcome Redo(TPuzzle& P, TPuzzleView& View)
{
    assert(!P.Selected);
    if (RedoableMoves(P) < 1 || P.MoveCount >= MoveCapacity)
        return TMoveOutcome::None;
    // The board is tested as well, so that an entry that no longer fits (a position put together by
    // hand) is refused rather than played.
    const TJump J = Unpack(P.History[P.MoveCount + 1]);
    if (!Playable(P, J)) {
        P.RedoLimit = P.MoveCount;
        return TMoveOutcome::None;
    }
    ++P.MoveCount;
    DoJump(P, View, J.FromX, J.FromY, J.ToX, J.ToY);
    return Outcome(P);
}

void Restart(TPuzzle& P, TPuzzleView& View)
{
    assert(!P.Selected);
    while (P.MoveCount > 0)
        UndoLastMove(P, View);
}

bool FollowsSolution(const TPuzzle& P)
{
    if (P.MoveCount < 0 || P.MoveCount > P.SolutionLength || P.SolutionLength > MoveCapacity)
        return false;
    for (int I = 1; I <= P.MoveCount; ++I)
        if (!(P.History[I] == P.Solution[I]))
            return false;
    return true;
}

TAnswerPlan PlanAnswer(const TPuzzle& P)
{
    const bool Follows = FollowsSolution(P);
    if (P.MoveCount == P.SolutionLength - 1 || (Follows && P.MoveCount >= P.SolutionLength))
        return TAnswerPlan::NothingToShow;
    return Follows ? TAnswerPlan::Play : TAnswerPlan::RestartFirst;
}

bool PlaybackHasNext(const TPuzzle& P)
{
    return P.MoveCount < P.SolutionLength - 1;
}

void BeginPlaybackMove(TPuzzle& P)
{
    assert(PlaybackHasNext(P) && !P.Selected);
    ++P.MoveCount;
    P.History[P.MoveCount] = P.Solution[P.MoveCount];
    P.RedoLimit = P.MoveCount;
}

void ShowPlaybackPhase(TPuzzle& P, TPuzzleView& View, int Phase)
{
    assert(Phase >= 0 && Phase < PlaybackPhases && P.MoveCount >= 1);
    struct TLook {
        int16_t From, To, Middle;
    };
    static constexpr TLook Looks[PlaybackPhases] = {
        {CellMarkedChip, CellMarkedHole, CellMarkedChip},
        {CellMarkedHole, CellMarkedChip, CellMarkedHole},
        {CellHole, CellChip, CellHole},
    };
    const TJump J = Unpack(P.History[P.MoveCount]);
    const TLook& L = Looks[Phase];
    P.Board[J.FromX][J.FromY] = L.From;
    P.Board[J.ToX][J.ToY] = L.To;
    P.Board[J.MidX()][J.MidY()] = L.Middle;
    View.CellChanged(J.FromX, J.FromY);
    View.CellChanged(J.ToX, J.ToY);
    View.CellChanged(J.MidX(), J.MidY());
}

} // namespace qim
