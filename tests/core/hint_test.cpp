// Hints from a position: the next jump of a way to win, a solved board, a dead end and a lost position
// with the way back, and no answer when there is no time to think.
#include "boardtext.h"
#include "game.h"
#include "hint.h"
#include "play.h"
#include "views.h"

#include <gtest/gtest.h>
#include <memory>

namespace qim::test {
namespace {

TSolveBudget Plenty()
{
    TSolveBudget B;
    B.Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    return B;
}

TEST(Hint, TellsTheKindOfPosition)
{
    struct TCase {
        const char* Name;
        std::vector<std::string> Rows;
        THint::TKind Expected;
    };
    const TCase Cases[] = {
        {"one chip", {"-.o.", "...."}, THint::TKind::Solved},
        {"two chips that cannot jump", {"o.o", "..."}, THint::TKind::NoJumpLeft},
        {"a jump that wins", {"oo."}, THint::TKind::Jump},
        {"a picked chip counts as a chip", {"OO*"}, THint::TKind::Jump},
        {"jumps left but two pieces apart", {"oo.-oo."}, THint::TKind::CannotWin},
    };
    for (const TCase& Case : Cases) {
        auto P = std::make_unique<TPuzzle>();
        SetBoard(*P, Case.Rows);
        TSolver Solver(1 << 10);
        const THint Hint = FindHint(Solver, *P, Plenty());
        EXPECT_EQ(Hint.Kind, Case.Expected) << Case.Name;
        if (Case.Expected == THint::TKind::Jump) {
            EXPECT_EQ(Hint.Next, (TMove{PackPos(1, 1), PackPos(3, 1)})) << Case.Name;
        }
    }
}

// Not decided within the budget, the answer still names a way back: here the position the game left
// the stored solution from, the nearest one proved winnable in so little time.
TEST(Hint, NotKnownStillNamesAWayBack)
{
    auto P = GeneratedPuzzle(9, {31, 21}, 108);
    PlaySolution(*P, 30);
    TQuietView View;
    for (int K = 0; K < 3; ++K) {
        std::vector<TMove> Jumps;
        for (int Y = 1; Y <= P->BoardHeight; ++Y)
            for (int X = 1; X <= P->BoardWidth; ++X)
                for (const auto& [DX, DY] :
                     {std::pair{2, 0}, std::pair{0, 2}, std::pair{-2, 0}, std::pair{0, -2}})
                    if (InsidePlayableArea(*P, X + DX, Y + DY) && HoldsChip(P->Board[X][Y]) &&
                        HoldsChip(P->Board[X + DX / 2][Y + DY / 2]) && HoldsHole(P->Board[X + DX][Y + DY]))
                        Jumps.push_back({PackPos(X, Y), PackPos(X + DX, Y + DY)});
        if (K == 0)
            std::erase(Jumps, P->Solution[31]);
        ASSERT_FALSE(Jumps.empty());
        MakeMove(*P, Jumps[Jumps.size() / 2]);
    }
    TSolver Solver(1 << 10);
    const THint Hint = FindHint(Solver, *P, {.MaxNodes = 3});
    ASSERT_EQ(Hint.Kind, THint::TKind::NotKnown);
    EXPECT_GE(Hint.WayBack.MovesBack, 1);
    EXPECT_LE(Hint.WayBack.MovesBack, 3);
    EXPECT_FALSE(Hint.WayBack.Nearest);
    // There the game can be won.
    for (int Back = 0; Back < Hint.WayBack.MovesBack; ++Back)
        UndoLastMove(*P, View);
    EXPECT_EQ(FindHint(Solver, *P, Plenty()).Kind, THint::TKind::Jump);
}

TEST(Hint, NoTimeGivesNoAnswer)
{
    // A generated start whose stored solution is withheld, so that only a search could answer.
    auto P = GeneratedPuzzle(7, {31, 21}, 10);
    P->SolutionLength = 0;
    std::atomic<bool> Cancelled{true};
    TSolveBudget Budget;
    Budget.Cancel = &Cancelled;
    Budget.MaxNodes = 1;
    TSolver Solver(1 << 10);
    EXPECT_EQ(FindHint(Solver, *P, Budget).Kind, THint::TKind::NotKnown);
}

// Following a generated puzzle's solution and then making a jump off it that loses: the hint says the
// position cannot be won and that one move back is enough; on the solution it names the next jump.
TEST(Hint, OffTheSolutionALosingJumpIsOneMoveFromAWin)
{
    TQuietView View;
    bool FoundLost = false;
    for (uint64_t Seed = 1; Seed <= 40 && !FoundLost; ++Seed) {
        SCOPED_TRACE(Seed);
        auto P = GeneratedPuzzle(Seed, {31, 21}, 4);
        PlaySolution(*P, P->SolutionLength / 2);
        TSolver Solver;
        const THint OnTheWay = FindHint(Solver, *P, Plenty());
        ASSERT_EQ(OnTheWay.Kind, THint::TKind::Jump);
        EXPECT_EQ(OnTheWay.Next, P->Solution[P->MoveCount + 1]);

        for (int Y = 1; Y <= P->BoardHeight && !FoundLost; ++Y)
            for (int X = 1; X <= P->BoardWidth && !FoundLost; ++X) {
                if (!PickChip(*P, View, X, Y))
                    continue;
                const TPuzzle Before = *P;
                for (const auto& [DX, DY] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}}) {
                    *P = Before;
                    if (MoveTo(*P, View, X + DX, Y + DY) == TMoveOutcome::None)
                        continue;
                    const THint Hint = FindHint(Solver, *P, Plenty());
                    if (Hint.Kind != THint::TKind::CannotWin && Hint.Kind != THint::TKind::NoJumpLeft)
                        continue;
                    FoundLost = true;
                    EXPECT_EQ(Hint.WayBack.MovesBack, 1);
                    EXPECT_TRUE(Hint.WayBack.Nearest);
                    break;
                }
                if (!FoundLost) {
                    *P = Before;
                    DropChip(*P, View);
                }
            }
    }
    EXPECT_TRUE(FoundLost) << "no seed gave a losing jump off the solution";
}

} // namespace
} // namespace qim::test
