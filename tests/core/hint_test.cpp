// Hints from a position: the next jump of a way to win, a solved board, a dead end and a lost position
// with the way back, and no answer when there is no time to think.
#include "boardtext.h"
#include "game.h"
#include "hint.h"
#include "play.h"
#include "texts.h"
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

// A position off the solution that gets no time to be decided still names an earlier position known to
// be winnable, no further back than where the moves left the solution, and the box offers to go there.
TEST(Hint, NotKnownStillNamesAKnownWinBack)
{
    constexpr int OffMoves = 3;
    bool Found = false;
    for (uint64_t Seed = 1; Seed <= 20 && !Found; ++Seed) {
        SCOPED_TRACE(Seed);
        auto P = GeneratedPuzzle(Seed, {31, 21}, 30);
        PlaySolution(*P, P->SolutionLength / 2);
        int Off = 0;
        while (Off < OffMoves && JumpOffTheSolution(*P))
            ++Off;
        TSolver Solver(1 << 12);
        TSolveBudget NoTime;
        NoTime.MaxNodes = 1;
        const THint Hint = FindHint(Solver, *P, NoTime);
        if (Off < 1 || Hint.Kind != THint::TKind::NotKnown)
            continue;
        Found = true;
        EXPECT_GE(Hint.WayBack.MovesBack, 1);
        EXPECT_LE(Hint.WayBack.MovesBack, Off);

        EXPECT_EQ(HintTakeBack(Hint), Hint.WayBack.MovesBack);
        const std::string Text = HintBoxText(Hint);
        EXPECT_NE(Text.find("known to be winnable"), std::string::npos) << Text;

        TQuietView View;
        for (int I = 0; I < Hint.WayBack.MovesBack; ++I)
            ASSERT_TRUE(TakeBack(*P, View));
        TSolver Fresh(1 << 12);
        const THint There = FindHint(Fresh, *P, Plenty());
        EXPECT_TRUE(There.Kind == THint::TKind::Jump || There.Kind == THint::TKind::Solved)
            << "the position named is won";
    }
    EXPECT_TRUE(Found) << "no seed gave an undecided position off the solution";
}

// The boxes, their buttons, and whether more time for the position may tell more.
TEST(Hint, BoxTextsTheirTakeBackButtonAndWhetherTheyAreTheLastWord)
{
    struct TCase {
        const char* Name;
        THint::TKind Kind;
        TWayBack WayBack;
        const char* Text;
        int TakeBack;
        bool LastWord;
    };
    const TCase Cases[] = {
        {"a jump, whatever its way back", THint::TKind::Jump, {3, true, 0}, nullptr, 0, true},
        {"solved", THint::TKind::Solved, {}, "One chip is left: the puzzle is solved.", 0, true},
        {"dead end, nearest",
         THint::TKind::NoJumpLeft,
         {1, true, 0},
         "No jump left.\nTake back 1 move to reach the nearest position that can still be won.",
         1,
         true},
        {"dead end at the start",
         THint::TKind::NoJumpLeft,
         {0, true, 0},
         "No jump left.\nNo move can be taken back.",
         0,
         true},
        {"lost, not surely nearest",
         THint::TKind::CannotWin,
         {4, false, 0},
         "This position cannot be won any more.\nTake back 4 moves to reach a position that can still be "
         "won; "
         "a nearer one may exist, as not every position on the way could be decided in time.",
         4,
         false},
        {"not known, nothing back",
         THint::TKind::NotKnown,
         {},
         "Whether this position can still be won is not known: no answer was found within one second.",
         0,
         false},
        {"not known, a known win back",
         THint::TKind::NotKnown,
         {2, true, 0},
         "Whether this position can still be won is not known: no answer was found within one second.\nTake "
         "back 2 moves to reach the nearest earlier position known to be winnable.",
         2,
         false},
        {"not known, a win further back",
         THint::TKind::NotKnown,
         {5, false, 0},
         "Whether this position can still be won is not known: no answer was found within one second.\nTake "
         "back 5 moves to reach an earlier position known to be winnable; a nearer one may exist.",
         5,
         false},
    };
    for (const TCase& Case : Cases) {
        THint Hint;
        Hint.Kind = Case.Kind;
        Hint.WayBack = Case.WayBack;
        if (Case.Text) {
            EXPECT_EQ(HintBoxText(Hint), Case.Text) << Case.Name;
        }
        EXPECT_EQ(HintTakeBack(Hint), Case.TakeBack) << Case.Name;
        EXPECT_EQ(HintIsLastWord(Hint), Case.LastWord) << Case.Name;
    }
    EXPECT_EQ(TakeBackCaption(1), "Take back 1");
    EXPECT_EQ(TakeBackCaption(12), "Take back 12");
}

} // namespace
} // namespace qim::test
