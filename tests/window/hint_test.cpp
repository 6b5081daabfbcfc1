// The hint key: the next jump of a way to win picked with the keyboard cursor on its landing cell, the
// dead end told with the way back, the busy pointer while the solver thinks, and a question dropped when
// the player acts meanwhile.
#include "windowfixture.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <chrono>
#include <functional>
#include <thread>

namespace qim::test {
namespace {

class HintTest : public WindowTest {
protected:
    // Chips on 1, 2, 4 and 6; the solution jumps along the row to one chip on 7.
    void LayRow()
    {
        Create();
        Lay({"oo.o.o."}, {Move(1, 1, 3, 1), Move(3, 1, 5, 1), Move(5, 1, 7, 1)});
    }

    // Presses H and waits for the answer from the solver's thread.
    void AskAndWait(Qt::KeyboardModifiers Shift = Qt::NoModifier)
    {
        QSignalSpy Answered(Form->HintRunner, &THintRunner::Answered);
        ASSERT_TRUE(Form->FormKeyDown(Qt::Key_H, Shift, false));
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr) << "the busy pointer while it thinks";
        ASSERT_TRUE(Answered.wait(20000)) << "no answer from the solver";
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy pointer gone with the answer";
    }

    // A generated puzzle, halfway along its solution and then three jumps off it, in the window and drawn;
    // the moves made along the solution.
    int LayOffTheSolution(uint64_t Seed, TGeneratorArea Area, int Difficulty)
    {
        Form->Puzzle = *GeneratedPuzzle(Seed, Area, Difficulty);
        TPuzzle& P = Form->Puzzle;
        PlaySolution(P, P.SolutionLength / 2);
        const int OnTheSolution = P.MoveCount;
        for (int I = 0; I < 3; ++I)
            JumpOffTheSolution(P);
        Form->FirstPaint = false;
        Form->SizeWindowToBoard();
        Form->RedrawBoard();
        Form->UpdateCaption();
        return OnTheSolution;
    }

    // Waits until the solver's quiet thinking ends; false if it still thinks after 20 s.
    bool ThoughtOut() const
    {
        const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Form->HintRunner->Pondering() && std::chrono::steady_clock::now() < GiveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !Form->HintRunner->Pondering();
    }
};

TEST_F(HintTest, PicksTheNextJumpsChipWithTheCursorOnItsLandingCellAndSpaceJumps)
{
    for (const Qt::KeyboardModifiers Shift : {Qt::NoModifier, Qt::ShiftModifier}) {
        LayRow();
        AskAndWait(Shift);
        EXPECT_TRUE(Form->Puzzle.Selected);
        EXPECT_EQ(QPoint(Form->Puzzle.SelX, Form->Puzzle.SelY), QPoint(1, 1));
        EXPECT_EQ(Cell(3, 1), CellMarkedHole);
        EXPECT_TRUE(Form->KeyCursorVisible());
        EXPECT_EQ(Form->KeyCursor, QPoint(3, 1));
        EXPECT_TRUE(Form->Announcement.contains(QLatin1String("Hint: jump from column 1, row 1")));
        EXPECT_TRUE(Form->Announcement.endsWith(QLatin1String(". 0 of 3 jumps."))) << "with the progress";

        ASSERT_TRUE(Form->FormKeyDown(Qt::Key_Space, Qt::NoModifier, false));
        EXPECT_EQ(Form->Puzzle.MoveCount, 1);
        EXPECT_EQ(Cell(3, 1), CellChip);
        EXPECT_TRUE(Platform.Informations.isEmpty());
    }
}

// A 2 × 2 square of chips: the chip on (2, 2) can jump down or right. The solution's first jump goes down.
TEST_F(HintTest, MarksTheHintedJumpAloneAndOnlyItsLandingTakesTheChip)
{
    struct TCase {
        const char* Name;
        std::function<void()> Act;
        int MoveCount;
        bool Selected;
    };
    const TCase Cases[] = {
        {"Space on the landing cell", [this] { Form->FormKeyDown(Qt::Key_Space, Qt::NoModifier, false); }, 1,
         false},
        {"a click on the landing cell", [this] { Release(Qt::LeftButton, 2, 4); }, 1, false},
        {"a click on the chip's other landing cell", [this] { Release(Qt::LeftButton, 4, 2); }, 0, true},
        {"a right click", [this] { Release(Qt::RightButton, 2, 4); }, 0, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Create();
        Lay({"....", ".oo.", ".oo.", "...."}, {Move(2, 2, 2, 4), Move(3, 2, 3, 4), Move(2, 4, 4, 4)});
        AskAndWait();
        ASSERT_TRUE(Form->Puzzle.Selected);
        EXPECT_EQ(QPoint(Form->Puzzle.SelX, Form->Puzzle.SelY), QPoint(2, 2));
        EXPECT_EQ(Picture(Form->Puzzle), (std::vector<std::string>{"....", ".Oo.", ".Oo.", ".*.."}))
            << "three cells marked: the chip, the chip it jumps over and the landing cell";
        EXPECT_EQ(Form->KeyCursor, QPoint(2, 4));

        Case.Act();
        EXPECT_EQ(Form->Puzzle.MoveCount, Case.MoveCount);
        EXPECT_EQ(Form->Puzzle.Selected, Case.Selected);
        if (Case.MoveCount == 1) {
            EXPECT_EQ(Picture(Form->Puzzle), (std::vector<std::string>{"....", "..o.", "..o.", ".o.."}));
        } else if (!Case.Selected) {
            EXPECT_EQ(Picture(Form->Puzzle), (std::vector<std::string>{"....", ".oo.", ".oo.", "...."}));
        }
    }
}

// A move into a dead end, by mouse or by key, is told at once with the way back, without H; the box's
// button takes the moves back, its OK leaves the board as it is.
TEST_F(HintTest, ADeadEndIsToldAtOnceWithItsTakeBackButton)
{
    struct TCase {
        const char* Name;
        bool ByKey;
        bool TakeBackChosen;
        int MoveCountAfter;
    };
    const TCase Cases[] = {
        {"by mouse, Take back chosen", false, true, 1},
        {"by mouse, OK chosen", false, false, 2},
        {"by key, Take back chosen", true, true, 1},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        LayRow();
        Release(Qt::LeftButton, 1, 1);
        Release(Qt::LeftButton, 3, 1); // the solution's first jump
        Release(Qt::LeftButton, 4, 1);
        Platform.TakeBackAnswers.push_back(Case.TakeBackChosen);
        QSignalSpy Answered(Form->HintRunner, &THintRunner::Answered);
        if (Case.ByKey) {
            Form->ShowKeyCursor({2, 1});
            ASSERT_TRUE(Form->FormKeyDown(Qt::Key_Space, Qt::NoModifier, false));
        } else {
            Release(Qt::LeftButton, 2, 1); // back over it: two chips apart, neither can jump
        }
        ASSERT_EQ(Form->Puzzle.MoveCount, 2);
        EXPECT_TRUE(Platform.TakeBackTexts.isEmpty()) << "the box waits for the solver's answer";
        ASSERT_TRUE(Answered.wait(20000)) << "no answer from the solver";
        EXPECT_EQ(
            Platform.TakeBackTexts,
            QStringList{
                "No jump left.\nTake back 1 move to reach the nearest position that can still be won."});
        EXPECT_EQ(Platform.TakeBackCaptions, QStringList{"Take back 1"});
        EXPECT_TRUE(Platform.Informations.isEmpty());
        EXPECT_EQ(Form->Puzzle.MoveCount, Case.MoveCountAfter);
        EXPECT_FALSE(Form->Puzzle.Selected);
        EXPECT_TRUE(Form->windowTitle().contains(QStringLiteral("(%1/3)").arg(Case.MoveCountAfter)));
        Platform.TakeBackTexts.clear();
        Platform.TakeBackCaptions.clear();
    }
}

TEST_F(HintTest, HAtADeadEndOffersTheSameTakeBack)
{
    LayRow();
    Release(Qt::LeftButton, 1, 1);
    Release(Qt::LeftButton, 3, 1);
    Release(Qt::LeftButton, 4, 1);
    Release(Qt::LeftButton, 2, 1);
    Platform.TakeBackAnswers = {false, true};
    QSignalSpy Answered(Form->HintRunner, &THintRunner::Answered);
    ASSERT_TRUE(Answered.wait(20000));
    AskAndWait();
    ASSERT_EQ(Platform.TakeBackTexts.size(), 2);
    EXPECT_EQ(Platform.TakeBackTexts[1], Platform.TakeBackTexts[0]);
    EXPECT_EQ(Platform.TakeBackCaptions, (QStringList{"Take back 1", "Take back 1"}));
    EXPECT_EQ(Form->Puzzle.MoveCount, 1);
}

// A lost position that still has jumps is told only when asked.
TEST_F(HintTest, ALostPositionWithJumpsLeftWaitsForH)
{
    Create();
    Lay({"oo.-oo."}, {Move(1, 1, 3, 1), Move(5, 1, 7, 1)});
    Release(Qt::LeftButton, 5, 1);
    Release(Qt::LeftButton, 7, 1); // off the solution: the chip on 1 can still jump, to no avail
    ASSERT_EQ(Form->Puzzle.MoveCount, 1);
    EXPECT_FALSE(Form->HintRunner->Busy());
    Platform.TakeBackAnswers = {true};
    AskAndWait();
    EXPECT_EQ(
        Platform.TakeBackTexts,
        QStringList{"This position cannot be won any more.\nTake back 1 move to reach the nearest position "
                    "that can still be won."});
    EXPECT_EQ(Form->Puzzle.MoveCount, 0);
}

// With no time to decide a position off the solution, H still names a position known to be winnable and
// its button goes there.
TEST_F(HintTest, NotKnownStillOffersAWayBack)
{
    bool Found = false;
    for (uint64_t Seed = 1; Seed <= 20 && !Found; ++Seed) {
        SCOPED_TRACE(Seed);
        Create();
        Form->HintBudget = std::chrono::milliseconds(0);
        // The first answer itself, without the visible thinking on that follows it on a board this large.
        Form->Session.LongThinkingOn = false;
        const int OnTheSolution = LayOffTheSolution(Seed, {31, 21}, 30);
        TPuzzle& P = Form->Puzzle;
        Platform.TakeBackAnswers = {true};
        AskAndWait();
        if (Platform.TakeBackTexts.isEmpty() || !Platform.TakeBackTexts.back().startsWith(QLatin1String(
                                                    "Whether this position can still be won is not known"))) {
            Platform.TakeBackAnswers.clear();
            Platform.TakeBackTexts.clear();
            Platform.Informations.clear();
            continue;
        }
        Found = true;
        const QString Caption = Platform.TakeBackCaptions.back();
        const int Back = Caption.section(QLatin1Char(' '), 2).toInt();
        EXPECT_EQ(Caption, QStringLiteral("Take back %1").arg(Back));
        EXPECT_GE(Back, 1);
        EXPECT_LE(Back, 3);
        EXPECT_TRUE(Platform.TakeBackTexts.back().contains(QStringLiteral("Take back %1 move").arg(Back)));
        EXPECT_TRUE(Platform.TakeBackTexts.back().contains(QLatin1String("known to be winnable")));
        EXPECT_EQ(P.MoveCount, OnTheSolution + 3 - Back);
    }
    EXPECT_TRUE(Found) << "no seed gave an undecided position";
}

// A move off the stored solution, or a saved game opened there, sets the solver thinking by itself,
// quietly: no answer, no busy pointer. H then answers from what it found, here with no time of its own.
// The move off it is the 2 × 2 square's jump to the right; of the two jumps left, only the one from (2, 3)
// wins.
TEST_F(HintTest, OffTheSolutionTheSolverThinksAheadForTheNextHint)
{
    const QString Saved = Dir.filePath(QStringLiteral("off.QIM"));
    const auto LayAndJumpRight = [this] {
        Create();
        Lay({"....", ".oo.", ".oo.", "...."}, {Move(2, 2, 2, 4), Move(3, 2, 3, 4), Move(2, 4, 4, 4)});
        Release(Qt::LeftButton, 2, 2);
        Release(Qt::LeftButton, 4, 2);
    };
    struct TCase {
        const char* Name;
        std::function<void()> Reach;
    };
    const TCase Cases[] = {
        {"a move off it", LayAndJumpRight},
        {"a saved game opened",
         [&] {
             LayAndJumpRight();
             Platform.FileNames.push_back(Saved);
             ASSERT_TRUE(Form->Save1Click());
             CreateShown(); // a new window, whose solver knows nothing
             Platform.FileNames.push_back(Saved);
             Form->Open1Click();
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Case.Reach();
        ASSERT_EQ(Form->Puzzle.MoveCount, 1);
        QSignalSpy Answered(Form->HintRunner, &THintRunner::Answered);
        EXPECT_FALSE(Form->HintRunner->Busy());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        ASSERT_TRUE(ThoughtOut()) << "still thinking after 20 s";
        QCoreApplication::processEvents();
        EXPECT_EQ(Answered.count(), 0);
        EXPECT_FALSE(Form->Puzzle.Selected);

        Form->HintBudget = std::chrono::milliseconds(0);
        AskAndWait();
        ASSERT_TRUE(Form->Puzzle.Selected) << "answered from what the solver found by itself";
        EXPECT_EQ(QPoint(Form->Puzzle.SelX, Form->Puzzle.SelY), QPoint(2, 3));
        EXPECT_EQ(Form->KeyCursor, QPoint(4, 3));
    }
}

// An answer that is not the last word sets the solver thinking on about the same position, quietly, while
// the player reads the box; H asked again then answers from what it found, here with no time of its own.
// The position is the 2 × 2 square's after its jump to the right, as above; nothing thinks after that jump.
TEST_F(HintTest, AnUndecidedAnswerSetsTheSolverThinkingOnForTheNextH)
{
    Create();
    Form->PonderBudget = std::chrono::milliseconds(0);
    Form->HintBudget = std::chrono::milliseconds(0);
    Lay({"....", ".oo.", ".oo.", "...."}, {Move(2, 2, 2, 4), Move(3, 2, 3, 4), Move(2, 4, 4, 4)});
    Release(Qt::LeftButton, 2, 2);
    Release(Qt::LeftButton, 4, 2);
    ASSERT_EQ(Form->Puzzle.MoveCount, 1);
    ASSERT_TRUE(ThoughtOut());

    Platform.TakeBackAnswers = {false};
    AskAndWait();
    const QStringList Boxes = Platform.Informations + Platform.TakeBackTexts;
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes[0].startsWith(QLatin1String("Whether this position can still be won is not known")))
        << Boxes[0].toStdString();
    EXPECT_TRUE(Boxes[0].endsWith(
        QLatin1String("\nThe game goes on thinking about it: press H again in a few seconds.")))
        << Boxes[0].toStdString();
    EXPECT_FALSE(Form->Puzzle.Selected);
    QSignalSpy Answered(Form->HintRunner, &THintRunner::Answered);
    ASSERT_TRUE(ThoughtOut()) << "still thinking after 20 s";
    QCoreApplication::processEvents();
    EXPECT_EQ(Answered.count(), 0) << "thinking on shows nothing";

    AskAndWait();
    ASSERT_TRUE(Form->Puzzle.Selected) << "answered from what the solver found after the first answer";
    EXPECT_EQ(QPoint(Form->Puzzle.SelX, Form->Puzzle.SelY), QPoint(2, 3));
    EXPECT_EQ(Form->KeyCursor, QPoint(4, 3));
}

// Quiet thinking is about one position: taking a move back, by the mouse or from a box, stops it at once.
// A position it is still thinking about 50 ms after the jump off the solution is needed.
TEST_F(HintTest, ATakeBackStopsTheQuietThinking)
{
    struct TCase {
        const char* Name;
        std::function<void()> Act;
    };
    const TCase Cases[] = {
        {"a right click", [this] { Release(Qt::RightButton, 1, 1); }},
        {"Take back from a box", [this] { Form->TakeBackMoves(1); }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        bool Thinking = false;
        for (uint64_t Seed = 1; Seed <= 20 && !Thinking; ++Seed) {
            Create();
            Form->PonderBudget = std::chrono::seconds(60);
            Form->Puzzle = *GeneratedPuzzle(Seed, {31, 21}, 30);
            TPuzzle& P = Form->Puzzle;
            PlaySolution(P, P.SolutionLength / 2);
            // The jump off it taken back and made again by the player, which sets the solver thinking.
            JumpOffTheSolution(P);
            P.RedoLimit = P.MoveCount;
            TQuietView View;
            TakeBack(P, View);
            Form->FirstPaint = false;
            Form->SizeWindowToBoard();
            Form->RedrawBoard();
            ASSERT_TRUE(Form->FormKeyDown(Qt::Key_Y, Qt::ControlModifier, false));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Thinking = Form->HintRunner->Pondering();
        }
        ASSERT_TRUE(Thinking) << "no position kept the solver thinking for 50 ms";
        const int Moves = Form->Puzzle.MoveCount;
        Case.Act();
        EXPECT_EQ(Form->Puzzle.MoveCount, Moves - 1);
        EXPECT_FALSE(Form->HintRunner->Pondering());
    }
}

TEST_F(HintTest, AnActionWhileItThinksDropsTheQuestion)
{
    struct TCase {
        const char* Name;
        std::function<void()> Act;
    };
    const TCase Cases[] = {
        // A hole: nothing happens on the board, but the question is gone.
        {"click on a hole", [this] { Release(Qt::LeftButton, 3, 1); }},
        // The dialog is modal: an answer arriving behind it must not pick a chip.
        {"colour dialog",
         [this] {
             Platform.ColorChoices.push_back(std::nullopt);
             Form->Chip1->trigger();
         }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        LayRow();
        QSignalSpy Answered(Form->HintRunner, &THintRunner::Answered);
        ASSERT_TRUE(Form->FormKeyDown(Qt::Key_H, Qt::NoModifier, false));
        ASSERT_TRUE(Form->HintRunner->Busy());
        Case.Act();
        EXPECT_FALSE(Form->HintRunner->Busy());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        for (int I = 0; I < 10; ++I)
            QCoreApplication::processEvents();
        EXPECT_EQ(Answered.count(), 0);
        EXPECT_FALSE(Form->Puzzle.Selected);
    }
}

// On a large board, a position the first second leaves open is thought on visibly: a box with the seconds
// taken and Stop, which has the best answer so far at once; a move drops it all.
class LongThinkingTest : public HintTest {
protected:
    // A position off the stored solution of a large board, whose first answer (no time at all) is "not
    // known"; the thinking box then shows.
    void ThinkingOn()
    {
        Create();
        Platform.TakeBackAnswers.clear();
        Form->HintBudget = std::chrono::milliseconds(0);
        Form->PonderBudget = std::chrono::milliseconds(0);
        LayOffTheSolution(3, {63, 48}, 40);
        ASSERT_GT(LongThinkingLimit(Form->Puzzle), std::chrono::milliseconds(0)) << "a board large enough";
        QSignalSpy Answered(Form->HintRunner, &THintRunner::Answered);
        ASSERT_TRUE(Form->FormKeyDown(Qt::Key_H, Qt::NoModifier, false));
        ASSERT_TRUE(Answered.wait(20000)) << "no first answer";
        ASSERT_TRUE(Form->Session.ThinkingLong()) << "the first answer was the last word";
    }
};

TEST_F(LongThinkingTest, ShowsTheThinkingAndStopGivesTheBestAnswerSoFar)
{
    ThinkingOn();
    EXPECT_TRUE(Form->ThinkingBox->isVisible());
    EXPECT_TRUE(Form->ThinkingBox->Text().startsWith(QStringLiteral("Thinking\u2026 ")));
    EXPECT_TRUE(Form->Announcement.startsWith(QLatin1String("Thinking about a hint, up to")));
    EXPECT_TRUE(Form->HintRunner->Busy()) << "the solver goes on";
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr) << "the busy pointer while it thinks";
    Platform.TakeBackAnswers = {false};
    Form->ThinkingBox->StopButton()->click();
    EXPECT_FALSE(Form->ThinkingBox->isVisible());
    EXPECT_FALSE(Form->Session.ThinkingLong());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const QStringList Boxes = Platform.TakeBackTexts + Platform.Informations;
    ASSERT_EQ(Boxes.size(), 1) << "the answer so far, in its box";
    EXPECT_TRUE(
        Boxes.back().startsWith(QLatin1String("Whether this position can still be won is not known")));
}

TEST_F(LongThinkingTest, EscapeStopsItAndAMoveDropsIt)
{
    ThinkingOn();
    Platform.TakeBackAnswers = {false};
    ASSERT_TRUE(Form->FormKeyDown(Qt::Key_Escape, Qt::NoModifier, false));
    EXPECT_FALSE(Form->ThinkingBox->isVisible());
    EXPECT_EQ((Platform.TakeBackTexts + Platform.Informations).size(), 1) << "Escape has the answer so far";

    Platform.TakeBackTexts.clear();
    Platform.Informations.clear();
    ThinkingOn();
    const int Moves = Form->Puzzle.MoveCount;
    Release(Qt::RightButton, 1, 1);
    EXPECT_EQ(Form->Puzzle.MoveCount, Moves - 1);
    EXPECT_FALSE(Form->ThinkingBox->isVisible());
    EXPECT_FALSE(Form->Session.ThinkingLong());
    EXPECT_FALSE(Form->HintRunner->Busy());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE((Platform.TakeBackTexts + Platform.Informations).isEmpty()) << "no answer after a move";
}

TEST_F(LongThinkingTest, GoesOnInStepsUntilItKnowsOrReachesItsLimit)
{
    ThinkingOn();
    Platform.TakeBackAnswers = {false};
    const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Form->Session.ThinkingLong() && std::chrono::steady_clock::now() < GiveUp)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
    EXPECT_FALSE(Form->Session.ThinkingLong()) << "the limit ends it";
    EXPECT_FALSE(Form->ThinkingBox->isVisible());
    // Either a way to win, picked with its landing cell under the keyboard cursor, or a box: never nothing.
    const bool Boxed = !(Platform.TakeBackTexts + Platform.Informations).isEmpty();
    EXPECT_NE(Form->Puzzle.Selected, Boxed);
    if (Form->Puzzle.Selected) {
        EXPECT_EQ(Cell(Form->KeyCursor.x(), Form->KeyCursor.y()), CellMarkedHole);
    }
    Platform.TakeBackAnswers.clear();
}

} // namespace
} // namespace qim::test
