// The depth-first search: proves positions lost (remembering them in the table) and wins small ones.
#include "search.h"

#include <bit>

namespace qim::solver {

// Gives up (Stopped, RoundOver) after Limit positions in all.
TOutcome TSearch::DepthFirst(uint64_t Limit)
{
    Path.clear();
    Moves.clear();
    RoundLimit = Nodes + Limit;
    RoundOver = false;
    return Search();
}

TOutcome TSearch::Search()
{
    if (ChipCount == 1)
        return TOutcome::Won;
    if (OutOfBudget())
        return TOutcome::Stopped;
    ++Nodes;
    if (KnownLost() || !MayBeWon(false))
        return TOutcome::Lost;
    if (FinishFromKnown())
        return TOutcome::Won;
    const uint64_t NodesBefore = Nodes;
    const TOutcome Outcome =
        TryEachJump([this] { return Search(); }, ChipCount > PlainChips || Path.size() < SplitLevels);
    if (Outcome != TOutcome::Lost)
        return Outcome;
    Lost.Add(Key, Check, static_cast<uint16_t>(std::bit_width(Nodes - NodesBefore)), ChipCount);
    return TOutcome::Lost;
}

} // namespace qim::solver
