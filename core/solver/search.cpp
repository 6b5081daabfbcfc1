// What both searches share: the rounds that alternate them, the jumps open in a position and their
// order, finishing from a position known to be won, and the watch on the caller's budget.
#include "search.h"

#include <algorithm>
#include <bit>

namespace qim::solver {

TOutcome TSearch::Run()
{
    if (!MayBeWon())
        return TOutcome::Lost;
    for (int Round = 0;; ++Round) {
        const TOutcome Outcome = Variant == 0 ? MainRound(Round) : HelperRound(Round);
        if (Outcome != TOutcome::Stopped || !RoundOver)
            return Outcome;
        // What a first round leaves open is often lost, with too many chips for a search to prove it.
        if (Variant == 0 && Round == 0 && PagodaShowsLost())
            return TOutcome::Lost;
    }
}

TOutcome TSearch::MainRound(int Round)
{
    const int Growth = std::min(2 * Round, 40);
    // A way back onto the solution is short when there is one: the search for it gets an eighth of the
    // depth-first search's positions, in the first four rounds only. Given as many as that search in
    // every round, it took most of what proving a lost position cost, and decided no more.
    if (Guide && Round < 4) {
        const TOutcome Back = Rejoin(2 + 2 * Round, uint64_t{250} << Growth);
        if (Back == TOutcome::Won || (Back == TOutcome::Stopped && !RoundOver))
            return Back;
    }
    // A beam along the stored solution, half as wide as the other: it either gets back onto the
    // solution soon or not at all.
    if (Guide && Growth <= 8 && BeamPays(std::size_t{64} << Growth)) {
        const TOutcome Along = Beam(std::size_t{64} << Growth, true);
        if (Along != TOutcome::Stopped || !RoundOver)
            return Along;
    }
    const TOutcome Outcome = DepthFirst(uint64_t{2000} << Growth);
    // A wider beam would need more memory than a game should take (a layer of 32768 positions on the
    // largest board takes tens of megabytes with its weighed jumps); from there on only the depth-first
    // search grows.
    if (Outcome != TOutcome::Stopped || !RoundOver || Growth > 8 || !BeamPays(std::size_t{128} << Growth))
        return Outcome;
    return Beam(std::size_t{128} << Growth);
}

TOutcome TSearch::HelperRound(int Round)
{
    const int Growth = std::min(2 * Round, 40);
    // The beam first, as wide as the main search's later rounds; along the stored solution in the first
    // round, which on a large board is all that a second allows, and by shape alone in the others, as the
    // main search's beams along the solution grow as wide. Beams by shape alone in every round after the
    // first, rather than in every other, find the wins of wide beams sooner (docs/BENCHMARKS.md).
    const std::size_t Width = std::size_t{128} << (Growth + 2 * Variant);
    if (Growth + 2 * Variant <= 8 && BeamPays(Width)) {
        const TOutcome Outcome = Beam(Width, Round == 0);
        if (Outcome != TOutcome::Stopped || !RoundOver)
            return Outcome;
    }
    return DepthFirst(uint64_t{4000} << Growth);
}

bool TSearch::FinishFromKnown()
{
    const TJump* Next = Won.Find(Key, Check);
    if (!Next)
        return false;
    // Played on a copy of the chips alone, so that the search's own state stays as it was.
    const TRows SavedChips = Chips;
    const uint64_t SavedKey = Key;
    const uint32_t SavedCheck = Check;
    const int SavedCount = ChipCount;
    const std::size_t SavedPath = Path.size();
    while (Next && ChipCount > 1 && IsLegal(*Next)) {
        Path.push_back(*Next);
        Jump(*Next);
        Next = Won.Find(Key, Check);
    }
    const bool Finished = ChipCount == 1;
    Chips = SavedChips;
    Key = SavedKey;
    Check = SavedCheck;
    ChipCount = SavedCount;
    if (!Finished)
        Path.resize(SavedPath);
    return Finished;
}

void TSearch::FindLoneChips(int FirstRow, int EndRow)
{
    for (int R = FirstRow; R < EndRow; ++R) {
        const uint64_t C = Chips[R];
        const uint64_t Left = C << 1, Right = C >> 1, Up = Chips[R - 1], Down = Chips[R + 1];
        const uint64_t Across = Left ^ Right, Along = Up ^ Down;
        NoNeighbour[R] = C & ~(Left | Right | Up | Down);
        OneNeighbour[R] = C & (Across ^ Along) & ~((Left & Right) | (Up & Down));
    }
}

// Best first by the change of shape, except that a jump to a position known to be won goes first of all.
// A small insertion sort, as a position rarely has more than a few dozen jumps.
void TSearch::OrderJumps(std::size_t First, std::size_t End)
{
    constexpr int KnownWon = -1000000;
    Ranks.resize(End);
    // The cells in which the position after a jump differs from the solution's with as many chips.
    const TRows* Target = GuideFor(ChipCount - 1);
    if (Target && ApartFrom(*Target) > GuideReach)
        Target = nullptr;
    FindLoneChips();
    for (std::size_t I = First; I < End; ++I) {
        const TJump J = Moves[I];
        int Rank = ShapeChange(J);
        if (Target)
            Rank += 64 * ApartChange(J, *Target);
        if (!Won.Empty()) {
            uint64_t K = Key;
            uint32_t C = Check;
            FlipKey(J, K, C);
            if (Won.Find(K, C))
                Rank = KnownWon;
        }
        std::size_t K = I;
        for (; K > First && (Ranks[K - 1] > Rank || (Variant != 0 && Ranks[K - 1] == Rank)); --K) {
            Moves[K] = Moves[K - 1];
            Ranks[K] = Ranks[K - 1];
        }
        Moves[K] = J;
        Ranks[K] = Rank;
    }
    // A helper's depth-first search takes the first jumps the other way round, worst first, so that on a
    // lost position the two threads start on different branches and each finds the other's in the table.
    if (Variant != 0 && Path.size() < SplitLevels)
        std::reverse(Moves.begin() + static_cast<std::ptrdiff_t>(First),
                     Moves.begin() + static_cast<std::ptrdiff_t>(End));
}

bool TWatch::Look()
{
    if (Stopped)
        return true;
    if ((Budget->Cancel && Budget->Cancel->load(std::memory_order_relaxed)) ||
        (Finished && Finished->load(std::memory_order_relaxed)))
        return Stopped = true;
    if (Budget->Deadline == std::chrono::steady_clock::time_point::max()) {
        // Only flags to look at: an atomic load costs little, so look often.
        Countdown = Interval = 64;
        return false;
    }
    const auto Now = std::chrono::steady_clock::now();
    if (Now >= Budget->Deadline)
        return Stopped = true;
    // Aim at about a tenth of a millisecond between looks: far more often than any caller could tell,
    // and rare enough that the clock costs nothing next to the work.
    constexpr auto Aim = std::chrono::microseconds(100);
    if (Last != std::chrono::steady_clock::time_point{}) {
        const auto Since = Now - Last;
        if (Since < Aim / 2 && Interval < (1U << 16))
            Interval *= 2;
        else if (Since > Aim * 2)
            Interval = std::max<uint32_t>(1, Interval / 4);
    }
    Last = Now;
    Countdown = Interval;
    return false;
}

TMove ToMove(const TJump& J)
{
    const int X = J.X + 1, Y = J.Y + 1;
    return {PackPos(X, Y), PackPos(X + 2 * StepX[J.Dir], Y + 2 * StepY[J.Dir])};
}

bool FromMove(const TMove& M, int Width, int Height, TJump& J)
{
    const int FX = UnpackX(M.From) - 1, FY = UnpackY(M.From) - 1;
    const int TX = UnpackX(M.To) - 1, TY = UnpackY(M.To) - 1;
    if (FX < 0 || FX >= Width || FY < 0 || FY >= Height)
        return false;
    for (uint8_t Dir = 0; Dir < 4; ++Dir)
        if (TX == FX + 2 * StepX[Dir] && TY == FY + 2 * StepY[Dir]) {
            J = {static_cast<uint8_t>(FX), static_cast<uint8_t>(FY), Dir};
            return true;
        }
    return false;
}

} // namespace qim::solver
