// Tests of the beam's open jumps kept up to date: after every jump and every take-back of random games, the
// jumps kept from the position before, their weights and the position's key are those found from scratch,
// and each weight is the change of the position's shape counted over the whole board.
#include "generator.h"
#include "solver/search.h"
#include "views.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace qim::test {
namespace {

using solver::Pad;
using solver::TJump;
using solver::TSearch;

// A position's shape as the beam ranks it, counted cell by cell: twice the chips with no chip beside
// them less three times the pairs of chips side by side.
int ShapeOf(const TSearch& S)
{
    int Alone = 0, Pairs = 0;
    for (int Y = 0; Y < S.Height; ++Y)
        for (int X = 0; X < S.Width; ++X) {
            if (!S.IsChip(X, Y))
                continue;
            const bool Right = S.IsChip(X + 1, Y), Down = S.IsChip(X, Y + 1);
            Pairs += (Right ? 1 : 0) + (Down ? 1 : 0);
            Alone += !Right && !Down && !S.IsChip(X - 1, Y) && !S.IsChip(X, Y - 1) ? 1 : 0;
        }
    return 2 * Alone - 3 * Pairs;
}

// The key and check of the position's chips, set one by one on an empty board.
std::pair<uint64_t, uint32_t> KeyFromScratch(const TSearch& S, solver::TLostTable& Lost,
                                             const solver::TWonMap& Won, const TSolveBudget& Budget)
{
    TSearch Fresh(Lost, Won, Budget);
    Fresh.Width = S.Width;
    Fresh.Height = S.Height;
    for (int Y = 0; Y < S.Height; ++Y)
        for (int X = 0; X < S.Width; ++X)
            if (S.IsChip(X, Y))
                Fresh.SetCell(X, Y);
    return {Fresh.Key, Fresh.Check};
}

std::vector<TJump> JumpsOf(const std::vector<TSearch::TWeighed>& Weighed)
{
    std::vector<TJump> Jumps;
    for (const TSearch::TWeighed& W : Weighed)
        Jumps.push_back(W.Jump());
    return Jumps;
}

// Weighs the jumps of another position on S's board, and puts S's chips back.
void WeighAnother(TSearch& S)
{
    const solver::TRows Chips = S.Chips;
    for (std::size_t R = 0; R < Chips.size(); ++R)
        S.Chips[R] = S.Board[R] & ~Chips[R];
    std::vector<TSearch::TWeighed> Other;
    S.WeighOpenJumps(Other);
    S.Chips = Chips;
}

struct TCase {
    const char* Name;
    int Difficulty; // a generated puzzle's start position; 0: a full rectangle with chips at random
    int Width, Height;
    uint64_t Seed;
    int Positions; // a game's first positions, or all of them on the smaller boards
};

void PrintTo(const TCase& C, std::ostream* Os)
{
    *Os << C.Name << " (seed " << C.Seed << ")";
}

class OpenJumpsTest : public ::testing::TestWithParam<TCase> {};

TEST_P(OpenJumpsTest, KeptJumpsWeightsAndKeysAgreeWithThoseFoundFromScratch)
{
    const TCase& C = GetParam();
    SCOPED_TRACE(::testing::Message() << "seed " << C.Seed);
    TRandom Rng(C.Seed);
    solver::TLostTable Lost;
    const solver::TWonMap Won;
    const TSolveBudget Budget;
    TSearch S(Lost, Won, Budget);
    if (C.Difficulty > 0) {
        TQuietView View;
        auto P = std::make_unique<TPuzzle>();
        GeneratePuzzle(*P, Rng, View, {static_cast<int16_t>(C.Width), static_cast<int16_t>(C.Height)},
                       C.Difficulty);
        S.Width = P->BoardWidth;
        S.Height = P->BoardHeight;
        for (int Y = 0; Y < S.Height; ++Y)
            for (int X = 0; X < S.Width; ++X) {
                if (P->Board[X + 1][Y + 1] != CellOutside)
                    S.Board[Y + Pad] |= uint64_t{1} << X;
                if (HoldsChip(P->Board[X + 1][Y + 1]))
                    S.SetCell(X, Y);
            }
    } else {
        S.Width = C.Width;
        S.Height = C.Height;
        for (int Y = 0; Y < S.Height; ++Y)
            for (int X = 0; X < S.Width; ++X) {
                S.Board[Y + Pad] |= uint64_t{1} << X;
                if (Rng.Random(3) != 0)
                    S.SetCell(X, Y);
            }
    }

    int Positions = 0;
    std::vector<TSearch::TWeighed> Before, After, Back, Scratch;
    while (Positions < C.Positions) {
        Before.clear();
        S.WeighOpenJumps(Before);
        const int Shape = ShapeOf(S);
        const auto [Key, Check] = KeyFromScratch(S, Lost, Won, Budget);
        ASSERT_EQ(S.Key, Key);
        ASSERT_EQ(S.Check, Check);
        if (Before.empty())
            break;
        for (const TSearch::TWeighed& W : Before) {
            const TJump J = W.Jump();
            ASSERT_TRUE(S.IsLegal(J)) << int{J.X} << "," << int{J.Y} << " dir " << int{J.Dir};
            ASSERT_EQ(TSearch::CodeOf(J), W.Code);
            S.Jump(J);
            SCOPED_TRACE(::testing::Message() << "after the jump from " << int{J.X} << "," << int{J.Y}
                                              << " dir " << int{J.Dir} << ", position " << Positions);
            EXPECT_EQ(ShapeOf(S) - Shape, W.Shape);
            // In the beam the positions of a layer take turns, so whatever the search worked out last
            // was of another position: here, the board's empty cells as chips.
            WeighAnother(S);
            After.clear();
            S.WeighAfterFlip(Before.data(), Before.data() + Before.size(), J, After);
            Scratch.clear();
            S.WeighOpenJumps(Scratch);
            ASSERT_EQ(JumpsOf(After), JumpsOf(Scratch));
            for (std::size_t I = 0; I < After.size(); ++I)
                ASSERT_EQ(After[I].Shape, Scratch[I].Shape) << "jump " << I;
            const auto [JumpedKey, JumpedCheck] = KeyFromScratch(S, Lost, Won, Budget);
            ASSERT_EQ(S.Key, JumpedKey);
            ASSERT_EQ(S.Check, JumpedCheck);
            // The take-back: the same three cells flip back, and the jumps kept are those before.
            S.TakeBack(J);
            WeighAnother(S);
            Back.clear();
            S.WeighAfterFlip(After.data(), After.data() + After.size(), J, Back);
            ASSERT_EQ(JumpsOf(Back), JumpsOf(Before));
            for (std::size_t I = 0; I < Back.size(); ++I)
                ASSERT_EQ(Back[I].Shape, Before[I].Shape) << "jump " << I;
            ASSERT_EQ(S.Key, Key);
            ASSERT_EQ(S.Check, Check);
        }
        S.Jump(Before[static_cast<std::size_t>(Rng.Random(static_cast<int32_t>(Before.size())))].Jump());
        ++Positions;
    }
    EXPECT_GT(Positions, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Games, OpenJumpsTest,
    ::testing::Values(TCase{"Difficulty10", 10, 31, 21, 11, 60}, TCase{"Difficulty30", 30, 31, 21, 12, 60},
                      TCase{"Difficulty108", 108, 31, 21, 13, 60}, TCase{"LargestBoard", 300, 63, 48, 14, 12},
                      // Every edge of the grid: the first and last of its 64 columns and of its 49 rows.
                      TCase{"FullGridWide", 0, 64, 7, 15, 60}, TCase{"FullGridTall", 0, 9, 49, 16, 60},
                      TCase{"Narrow", 0, 3, 12, 17, 60}),
    [](const ::testing::TestParamInfo<TCase>& Info) { return std::string(Info.param.Name); });

} // namespace
} // namespace qim::test
