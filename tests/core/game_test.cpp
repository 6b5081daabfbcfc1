// The game operations a front end calls: pick, move, put down, take back, redo, restart, playback.
#include "boardtext.h"
#include "game.h"
#include "play.h"
#include "views.h"

#include <gtest/gtest.h>

namespace qim::test {
namespace {

// A row "oo.o.o." (chips on 1, 2, 4, 6) whose solution jumps along it to one chip on 7, above two
// rows that give the chip on (1, 1) a second jump downwards.
class GameTest : public ::testing::Test {
protected:
    TPuzzle P;
    TRecorder View;

    void SetUp() override
    {
        SetBoard(P, {"oo.o.o.", "o------", ".------"});
        P.SolutionLength = 4;
        P.Solution[1] = Move(1, 1, 3, 1);
        P.Solution[2] = Move(3, 1, 5, 1);
        P.Solution[3] = Move(5, 1, 7, 1);
        P.Solution[4] = Move(1, 2, 1, 3); // not from here: the row's chips and the column's are apart
    }

    void PlayMove(int FromX, int FromY, int ToX, int ToY)
    {
        ASSERT_TRUE(PickChip(P, View, FromX, FromY));
        ASSERT_NE(MoveTo(P, View, ToX, ToY), TMoveOutcome::None);
    }
};

TEST_F(GameTest, PickMarksTheJumpsAndTheChipAndDropUndoesIt)
{
    EXPECT_FALSE(PickChip(P, View, 3, 1)) << "a hole";
    EXPECT_FALSE(PickChip(P, View, 6, 1)) << "a chip without a jump";
    EXPECT_FALSE(PickChip(P, View, 8, 1)) << "beyond the playable area";
    EXPECT_TRUE(View.Events.empty());

    ASSERT_TRUE(PickChip(P, View, 1, 1));
    EXPECT_EQ(Picture(P), (std::vector<std::string>{"OO*o.o.", "O------", "*------"}));
    EXPECT_TRUE(P.Selected);
    EXPECT_EQ(P.SelX, 1);
    EXPECT_EQ(P.SelY, 1);
    EXPECT_EQ(View.Events, (std::vector<std::string>{"(2,1)", "(3,1)", "(1,2)", "(1,3)", "(1,1)"}))
        << "the marks in their order, then the picked chip";

    DropChip(P, View);
    EXPECT_FALSE(P.Selected);
    EXPECT_EQ(Picture(P), (std::vector<std::string>{"oo.o.o.", "o------", ".------"}));
    EXPECT_EQ(View.Events.back(), "pick ended");
}

// The chip on (1, 1) has two jumps; a pick for one of them marks that jump alone: the chip, the chip it
// jumps over and its landing cell. Only that landing cell takes the chip; put down, the board is as before.
TEST_F(GameTest, PickForAJumpMarksThatJumpAlone)
{
    struct TCase {
        const char* Name;
        TMove Jump;
        std::vector<std::string> Marked; // the picture after the pick, or empty when it is refused
        std::vector<std::string> Events;
        std::pair<int, int> OtherLanding;
    };
    const TCase Cases[] = {
        {"along the row",
         Move(1, 1, 3, 1),
         {"OO*o.o.", "o------", ".------"},
         {"(2,1)", "(3,1)", "(1,1)"},
         {1, 3}},
        {"down the column",
         Move(1, 1, 1, 3),
         {"Oo.o.o.", "O------", "*------"},
         {"(1,2)", "(1,3)", "(1,1)"},
         {3, 1}},
        {"over a hole", Move(3, 1, 5, 1), {}, {}, {}},
        {"from a hole onto a chip", Move(3, 1, 1, 1), {}, {}, {}},
        {"not a straight jump", Move(1, 1, 3, 3), {}, {}, {}},
        {"off the playable area", Move(6, 1, 8, 1), {}, {}, {}},
    };
    const std::vector<std::string> Rest = {"oo.o.o.", "o------", ".------"};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        SetUp();
        P.MoveCount = 0;
        View.Events.clear();
        if (Case.Marked.empty()) {
            EXPECT_FALSE(PickChipForJump(P, View, Case.Jump));
            EXPECT_FALSE(P.Selected);
            EXPECT_EQ(Picture(P), Rest);
            EXPECT_TRUE(View.Events.empty());
            continue;
        }
        ASSERT_TRUE(PickChipForJump(P, View, Case.Jump));
        EXPECT_EQ(Picture(P), Case.Marked);
        EXPECT_TRUE(P.Selected);
        EXPECT_EQ(std::pair(P.SelX, P.SelY), std::pair(1, 1));
        EXPECT_EQ(View.Events, Case.Events) << "the marks, then the picked chip";

        EXPECT_EQ(MoveTo(P, View, Case.OtherLanding.first, Case.OtherLanding.second), TMoveOutcome::None)
            << "the chip's other jump is not offered";
        EXPECT_TRUE(P.Selected);
        DropChip(P, View);
        EXPECT_EQ(Picture(P), Rest);

        ASSERT_TRUE(PickChipForJump(P, View, Case.Jump));
        ASSERT_EQ(MoveTo(P, View, UnpackX(Case.Jump.To), UnpackY(Case.Jump.To)), TMoveOutcome::Moved);
        EXPECT_EQ(P.History[1], Case.Jump);
        EXPECT_FALSE(P.Selected);
        for (int Y = 1; Y <= P.BoardHeight; ++Y)
            for (int X = 1; X <= P.BoardWidth; ++X)
                EXPECT_NE(P.Board[X][Y], CellMarkedHole) << "a mark left at " << X << "," << Y;
    }
}

TEST_F(GameTest, MoveToALandingCellRecordsAndEndsThePickAnythingElseKeepsIt)
{
    ASSERT_TRUE(PickChip(P, View, 1, 1));
    for (const auto& [X, Y] : {std::pair{1, 1}, {2, 1}, {5, 1}, {7, 2}, {9, 9}})
        EXPECT_EQ(MoveTo(P, View, X, Y), TMoveOutcome::None) << X << "," << Y;
    EXPECT_TRUE(P.Selected);
    EXPECT_EQ(P.MoveCount, 0);

    EXPECT_EQ(MoveTo(P, View, 3, 1), TMoveOutcome::Moved);
    EXPECT_FALSE(P.Selected);
    EXPECT_EQ(P.MoveCount, 1);
    EXPECT_EQ(P.History[1], Move(1, 1, 3, 1));
    EXPECT_EQ(Picture(P), (std::vector<std::string>{"..oo.o.", "o------", ".------"}))
        << "the jump made, the other direction's marks cleared";
}

TEST_F(GameTest, TheMoveThatReachesTheSolutionsLengthReportsSolved)
{
    P.SolutionLength = 3;
    PlayMove(1, 1, 3, 1);
    PlayMove(3, 1, 5, 1);
    ASSERT_TRUE(PickChip(P, View, 5, 1));
    EXPECT_EQ(MoveTo(P, View, 7, 1), TMoveOutcome::Solved);
}

TEST_F(GameTest, TakeBackAndRedoWalkTheHistoryUntilANewMoveIsMade)
{
    EXPECT_FALSE(TakeBack(P, View)) << "no move made";
    EXPECT_EQ(Redo(P, View), TMoveOutcome::None) << "nothing taken back";

    PlayMove(1, 1, 3, 1);
    PlayMove(3, 1, 5, 1);
    const auto AfterTwo = Picture(P);
    ASSERT_TRUE(TakeBack(P, View));
    ASSERT_TRUE(TakeBack(P, View));
    EXPECT_EQ(Picture(P), (std::vector<std::string>{"oo.o.o.", "o------", ".------"}));
    EXPECT_EQ(RedoableMoves(P), 2);

    EXPECT_EQ(Redo(P, View), TMoveOutcome::Moved);
    EXPECT_EQ(Redo(P, View), TMoveOutcome::Moved);
    EXPECT_EQ(Picture(P), AfterTwo);
    EXPECT_EQ(P.MoveCount, 2);
    EXPECT_EQ(Redo(P, View), TMoveOutcome::None) << "nothing more taken back";

    // A new move after a take-back ends what could be made again.
    ASSERT_TRUE(TakeBack(P, View));
    ASSERT_TRUE(TakeBack(P, View));
    PlayMove(1, 1, 1, 3);
    EXPECT_EQ(RedoableMoves(P), 0);
    EXPECT_EQ(Redo(P, View), TMoveOutcome::None);
    EXPECT_EQ(P.MoveCount, 1);
}

TEST_F(GameTest, ARedoThatCompletesTheSolutionReportsSolved)
{
    P.SolutionLength = 3;
    PlayMove(1, 1, 3, 1);
    PlayMove(3, 1, 5, 1);
    PlayMove(5, 1, 7, 1);
    ASSERT_TRUE(TakeBack(P, View));
    EXPECT_EQ(Redo(P, View), TMoveOutcome::Solved);
    EXPECT_EQ(CountChips(P), 2) << "the column's chip is apart from the row";
}

TEST_F(GameTest, ARedoThatNoLongerFitsTheBoardIsRefused)
{
    PlayMove(1, 1, 3, 1);
    ASSERT_TRUE(TakeBack(P, View));
    P.Board[2][1] = CellHole; // the board changed behind the game's back
    View.Events.clear();
    EXPECT_EQ(Redo(P, View), TMoveOutcome::None);
    EXPECT_EQ(RedoableMoves(P), 0);
    EXPECT_TRUE(View.Events.empty());
}

TEST_F(GameTest, RestartTakesEveryMoveBackAndRedoCanReplayThem)
{
    PlayMove(1, 1, 3, 1);
    PlayMove(3, 1, 5, 1);
    Restart(P, View);
    EXPECT_EQ(P.MoveCount, 0);
    EXPECT_EQ(Picture(P), (std::vector<std::string>{"oo.o.o.", "o------", ".------"}));
    EXPECT_EQ(RedoableMoves(P), 2);
}

TEST(AnswerPlan, DependsOnTheMovesMadeAndHowManyAreLeft)
{
    struct TCase {
        const char* Name;
        int SolutionLength;
        std::vector<TMove> Made;
        bool Follows;
        TAnswerPlan Expected;
    };
    const TMove A = Move(1, 1, 3, 1), B = Move(3, 1, 5, 1), C = Move(5, 1, 7, 1), Other = Move(1, 2, 1, 4);
    const TCase Cases[] = {
        {"nothing made", 4, {}, true, TAnswerPlan::Play},
        {"the solution's first moves", 4, {A, B}, true, TAnswerPlan::Play},
        {"off the solution", 4, {A, Other}, false, TAnswerPlan::RestartFirst},
        {"one short of the end, following", 3, {A, B}, true, TAnswerPlan::NothingToShow},
        {"one short of the end, off the solution", 3, {A, Other}, false, TAnswerPlan::NothingToShow},
        {"solved by the solution", 3, {A, B, C}, true, TAnswerPlan::NothingToShow},
        {"solved another way", 3, {A, Other, C}, false, TAnswerPlan::RestartFirst},
    };
    for (const TCase& Case : Cases) {
        TPuzzle P;
        P.SolutionLength = static_cast<int16_t>(Case.SolutionLength);
        P.Solution[1] = A;
        P.Solution[2] = B;
        P.Solution[3] = C;
        P.Solution[4] = Other;
        P.MoveCount = static_cast<int16_t>(Case.Made.size());
        for (size_t I = 0; I < Case.Made.size(); ++I)
            P.History[I + 1] = Case.Made[I];
        EXPECT_EQ(PlanAnswer(P), Case.Expected) << Case.Name;
        EXPECT_EQ(FollowsSolution(P), Case.Follows) << Case.Name;
    }
}

TEST_F(GameTest, PlaybackShowsEachMoveInThreePhasesAndStopsOneShort)
{
    P.SolutionLength = 3;
    std::vector<std::vector<std::string>> Seen;
    while (PlaybackHasNext(P)) {
        BeginPlaybackMove(P);
        for (int Phase = 0; Phase < PlaybackPhases; ++Phase) {
            View.Events.clear();
            ShowPlaybackPhase(P, View, Phase);
            Seen.push_back(Picture(P));
            EXPECT_EQ(View.Events.size(), 3u) << "start, landing and middle cell";
        }
    }
    EXPECT_EQ(P.MoveCount, 2);
    EXPECT_EQ(P.History[1], P.Solution[1]);
    EXPECT_EQ(P.History[2], P.Solution[2]);
    const std::vector<std::vector<std::string>> Expected = {
        {"OO*o.o.", "o------", ".------"}, {"**Oo.o.", "o------", ".------"},
        {"..oo.o.", "o------", ".------"}, {"..OO*o.", "o------", ".------"},
        {"..**Oo.", "o------", ".------"}, {"....oo.", "o------", ".------"},
    };
    EXPECT_EQ(Seen, Expected);
    EXPECT_TRUE(PlaybackPhaseWaits(0));
    EXPECT_TRUE(PlaybackPhaseWaits(1));
    EXPECT_FALSE(PlaybackPhaseWaits(2));
}

} // namespace
} // namespace qim::test
