// The way back onto the stored solution: a search for jumps that turn the position into one of the
// solution's, which is then won by the rest of it.
//
// A position a few jumps off the solution differs in a few cells from the solution's position with as
// many chips; when it can get back onto the solution, it usually can within a few jumps. Each jump
// changes three cells of the position and the solution's jump three of its own, so the two differ in at
// most six cells fewer after a jump; a branch that cannot close the gap within the jumps left is cut.
// Such a search proves nothing lost (a position may be won off the solution), so it only ever wins, and
// it is tried, with more jumps each round, beside the searches that can also prove loss.
#include "search.h"

#include <bit>

namespace qim::solver {

int TSearch::ApartFrom(const TRows& Target) const
{
    int Apart = 0;
    for (int R = Pad; R < Height + Pad; ++R)
        Apart += std::popcount(Chips[R] ^ Target[R]);
    return Apart;
}

int TSearch::ApartFromGuide(int Count) const
{
    return ApartFrom((*Guide)[static_cast<std::size_t>(Count)]);
}

// Won (with Path) when the solution is met within Depth jumps; otherwise Lost, meaning only "not this
// way", or Stopped.
TOutcome TSearch::Rejoin(int Depth, uint64_t Limit)
{
    if (!Guide || ChipCount >= static_cast<int>(Guide->size()))
        return TOutcome::Lost;
    Path.clear();
    Moves.clear();
    RoundLimit = Nodes + Limit;
    RoundOver = false;
    return RejoinFrom(Depth);
}

TOutcome TSearch::RejoinFrom(int Left)
{
    if (ChipCount == 1)
        return TOutcome::Won;
    if (OutOfBudget())
        return TOutcome::Stopped;
    ++Nodes;
    if (FinishFromKnown())
        return TOutcome::Won;
    if (Left == 0 || ApartFromGuide(ChipCount) > 6 * Left || KnownLost())
        return TOutcome::Lost;
    return TryEachJump([this, Left] { return RejoinFrom(Left - 1); });
}

} // namespace qim::solver
