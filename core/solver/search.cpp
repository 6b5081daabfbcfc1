// What both searches share: the rounds that alternate them, the jumps open in a position and their
// order, finishing from a position known to be won, and the watch on the caller's budget.
#include "search.h"

#include <algorithm>
#include <array>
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
    if (Guide && Round < 8) {
        const TOutcome Back = Rejoin(2 + 2 * Round, uint64_t{2000} << Growth);
        if (Back == TOutcome::Won || (Back == TOutcome::Stopped && !RoundOver))
            return Back;
    }
    // A beam along the stored solution, half as wide as the other: it either gets back onto the
    // solution soon or not at all.
    if (Guide && Growth <= 8) {
        const TOutcome Along = Beam(std::size_t{64} << Growth, true);
        if (Along != TOutcome::Stopped || !RoundOver)
            return Along;
    }
    const TOutcome Outcome = DepthFirst(uint64_t{2000} << Growth);
    // A wider beam would need more memory than a game should take (a layer of 32768 positions on the
    // largest board takes some 13 MB, and its candidates more); from there on only the depth-first
    // search grows.
    if (Outcome != TOutcome::Stopped || !RoundOver || Growth > 8)
        return Outcome;
    return Beam(std::size_t{128} << Growth);
}

TOutcome TSearch::HelperRound(int Round)
{
    const int Growth = std::min(2 * Round, 40);
    // The beam first, as wide as the main search's later rounds; along the stored solution in the first
    // round, which on a large board is all that a second allows.
    if (Growth + 2 * Variant <= 8) {
        const TOutcome Outcome = Beam(std::size_t{128} << (Growth + 2 * Variant), Round % 2 == 0);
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

namespace {

// How promising the eight columns from Low on in Rows[1..Count] look (Rows[0] and Rows[Count + 1] are the
// rows around them), lower being better: chips with no chip beside them are hard to clear up, and chips
// side by side are what jumps are made of. The weights were chosen on generated puzzles: they win the most
// starts with a narrow beam.
int ShapeOf(const uint64_t* Rows, int Count, int Low)
{
    // The set bits among the eight from Low on.
    static constexpr auto Table = [] {
        std::array<uint8_t, 256> T{};
        for (int I = 0; I < 256; ++I)
            T[static_cast<std::size_t>(I)] = static_cast<uint8_t>(std::popcount(static_cast<unsigned>(I)));
        return T;
    }();
    const auto BitsIn = [Low](uint64_t Bits) { return Table[(Bits >> Low) & 0xFF]; };
    int Alone = 0, Pairs = 0;
    for (int R = 1; R <= Count; ++R) {
        const uint64_t C = Rows[R];
        Alone += BitsIn(C & ~((C << 1) | (C >> 1) | Rows[R - 1] | Rows[R + 1]));
        Pairs += BitsIn(C & (C >> 1));
        if (R < Count)
            Pairs += BitsIn(C & Rows[R + 1]);
    }
    return 2 * Alone - 3 * Pairs;
}

} // namespace

// The change of shape over the whole board that the jump makes. Only the cells of the jump and their
// neighbours change, all within one row or column of the jump and two cells of its ends: the rows around
// it are copied, and weighed before and after.
int TSearch::ShapeChange(const TJump& J) const
{
    const int EndX = J.X + 2 * StepX[J.Dir], EndY = J.Y + 2 * StepY[J.Dir];
    const int First = std::max(std::min<int>(J.Y, EndY) - 1 + Pad, Pad);
    const int Last = std::min(std::max<int>(J.Y, EndY) + 1 + Pad, Height + Pad - 1);
    const int Low = std::max(std::min<int>(J.X, EndX) - 2, 0);
    const int Count = Last - First + 1;
    std::array<uint64_t, 7> Before{}, After{};
    std::copy_n(Chips.begin() + First - 1, Count + 2, Before.begin());
    After = Before;
    const uint64_t Bit = uint64_t{1} << J.X;
    const int JumpRow = J.Y + Pad - First + 1;
    const auto Row = static_cast<std::size_t>(JumpRow);
    if (J.Dir == 0)
        After[Row] ^= Bit * 7;
    else if (J.Dir == 1)
        After[Row] ^= (Bit >> 2) * 7;
    else
        for (std::size_t I = 0; I < 3; ++I)
            After[J.Dir == 2 ? Row + I : Row - I] ^= Bit;
    return ShapeOf(After.data(), Count, Low) - ShapeOf(Before.data(), Count, Low);
}

void TSearch::AddOpenJumps()
{
    for (int R = Pad; R < Height + Pad; ++R) {
        const uint64_t C = Chips[R];
        if (C == 0)
            continue;
        const uint64_t E0 = Board[R] & ~C;
        const uint64_t Open[4] = {
            C & (C >> 1) & (E0 >> 2),
            C & (C << 1) & (E0 << 2),
            C & Chips[R + 1] & Board[R + 2] & ~Chips[R + 2],
            C & Chips[R - 1] & Board[R - 2] & ~Chips[R - 2],
        };
        for (uint8_t Dir = 0; Dir < 4; ++Dir)
            for (uint64_t Bits = Open[Dir]; Bits; Bits &= Bits - 1)
                Moves.push_back(
                    {static_cast<uint8_t>(std::countr_zero(Bits)), static_cast<uint8_t>(R - Pad), Dir});
    }
}

// Best first by the change of shape, except that a jump to a position known to be won goes first of all.
// A small insertion sort, as a position rarely has more than a few dozen jumps.
void TSearch::OrderJumps(std::size_t First, std::size_t End)
{
    constexpr int KnownWon = -1000000;
    Ranks.resize(End);
    const TZobrist& Z = Zobrist();
    // The cells in which the position after a jump differs from the solution's with as many chips.
    const TRows* Target = GuideFor(ChipCount - 1);
    if (Target && ApartFrom(*Target) > GuideReach)
        Target = nullptr;
    for (std::size_t I = First; I < End; ++I) {
        const TJump J = Moves[I];
        int Rank = ShapeChange(J);
        if (Target)
            Rank += 64 * ApartChange(J, *Target);
        if (!Won.Empty()) {
            uint64_t K = Key;
            uint32_t C = Check;
            for (int Step = 0; Step < 3; ++Step) {
                K ^= Z.Key[J.Y + Step * StepY[J.Dir]][J.X + Step * StepX[J.Dir]];
                C ^= Z.Check[J.Y + Step * StepY[J.Dir]][J.X + Step * StepX[J.Dir]];
            }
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
