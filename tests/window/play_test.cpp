// Play by mouse and answer playback, driven through the window's handlers on small boards.
#include "files.h"
#include "signalguard.h"
#include "signals.h"
#include "windowfixture.h"

#include <QAction>
#include <QBitmap>
#include <QMenu>
#include <QTimer>
#include <functional>

namespace qim::test {
namespace {

// A widget without a cursor of its own reports its parent's, so WA_SetCursor is tested first. The
// bitmaps are compared as images because the match must be on pixels.
bool ShowsCursor(const QWidget* W, const QCursor& C)
{
    return W->testAttribute(Qt::WA_SetCursor) && W->cursor().shape() == Qt::BitmapCursor &&
           W->cursor().bitmap().toImage() == C.bitmap().toImage() && W->cursor().hotSpot() == QPoint(15, 15);
}

// Y counts from 1 like the board's cells, while Picture's rows count from 0. In the text o is a
// chip, . a hole, - no cell, and O and * are a marked chip and a marked hole.
std::string Row(const TForm1& F, int Y)
{
    return Picture(F.Puzzle)[Y - 1];
}

class PlayTest : public WindowTest {
protected:
    // Chips on 1, 2, 4 and 6; the solution jumps along the row to one chip on 7.
    void LayRow()
    {
        Create();
        // Row 1 runs "oo.o.o.", "..oo.o.", "....oo.", "......o". The column below (1,1) gives that
        // chip a second jump, over (1,2) to (1,3), which is not in the solution; tests use it to
        // leave the solution's path.
        Lay({"oo.o.o.", "o------", ".------"}, {Move(1, 1, 3, 1), Move(3, 1, 5, 1), Move(5, 1, 7, 1)});
    }
};

TEST_F(PlayTest, PickMarksTheJumpsAndRightReleaseCancels)
{
    LayRow();
    // Both open jumps are marked at once: right over (2,1) to (3,1) and down over (1,2) to (1,3).
    // The picked chip and the chips to be jumped become O, the landing holes *.
    Release(Qt::LeftButton, 1, 1);
    EXPECT_TRUE(Form->Puzzle.Selected);
    EXPECT_EQ(Row(*Form, 1), "OO*o.o.");
    EXPECT_EQ(Cell(1, 2), CellMarkedChip);
    EXPECT_EQ(Cell(1, 3), CellMarkedHole);
    EXPECT_TRUE(ShowsCursor(Form->Board, Form->DropNg));

    // The handler takes pixels, hence Centre. (3,1) is a marked landing hole; (4,1) is a chip that
    // no open jump lands on.
    Form->FormMouseMove(Centre(3, 1).x(), Centre(3, 1).y());
    EXPECT_TRUE(ShowsCursor(Form->Board, Form->DropOk));
    Form->FormMouseMove(Centre(4, 1).x(), Centre(4, 1).y());
    EXPECT_TRUE(ShowsCursor(Form->Board, Form->DropNg));

    // A right release with a chip picked drops the pick wherever it lands, here over an unrelated
    // chip, and takes back no move.
    Release(Qt::RightButton, 6, 1);
    EXPECT_FALSE(Form->Puzzle.Selected);
    EXPECT_EQ(Row(*Form, 1), "oo.o.o.");
    EXPECT_EQ(Cell(1, 3), CellHole);
    EXPECT_EQ(Form->Puzzle.MoveCount, 0);
    EXPECT_FALSE(Form->Board->testAttribute(Qt::WA_SetCursor)) << "default cursor again";
}

TEST_F(PlayTest, ReleasesThatFitNoRuleChangeNothing)
{
    LayRow();
    const auto Unchanged = [&](const char* Why) {
        EXPECT_EQ(Row(*Form, 1), "oo.o.o.") << Why;
        EXPECT_FALSE(Form->Puzzle.Selected) << Why;
    };
    Release(Qt::RightButton, 1, 1);
    Unchanged("right with no move made");
    Release(Qt::MiddleButton, 1, 1);
    Unchanged("middle with nothing picked");
    Release(Qt::LeftButton, 3, 1);
    Unchanged("a hole");
    // The chip on 6 has holes on both sides, so there is nothing for it to jump.
    Release(Qt::LeftButton, 6, 1);
    Unchanged("a chip without an open jump");
    Release(Qt::LeftButton, 7, 3);
    Unchanged("a cell outside the board");

    Release(Qt::LeftButton, 1, 1);
    // With (1,1) picked, these are the picked chip itself, another chip, an unmarked hole and a
    // cell off the board. None is a landing hole, so the pick and its marks must survive each
    // release. The loop variable hides the fixture's Cell() inside the loop.
    for (const QPoint Cell : {QPoint(1, 1), QPoint(4, 1), QPoint(5, 1), QPoint(2, 2)}) {
        Release(Qt::LeftButton, Cell.x(), Cell.y());
        EXPECT_TRUE(Form->Puzzle.Selected) << Cell.x() << "," << Cell.y();
        EXPECT_EQ(Row(*Form, 1), "OO*o.o.");
    }
}

TEST_F(PlayTest, MovesAreMadeWithLeftOrMiddleAndTakenBackWithRight)
{
    LayRow();
    Release(Qt::LeftButton, 1, 1);
    Release(Qt::LeftButton, 3, 1);
    EXPECT_EQ(Row(*Form, 1), "..oo.o.");
    EXPECT_EQ(Cell(1, 2), CellChip) << "the direction not taken is put back";
    EXPECT_EQ(Cell(1, 3), CellHole);
    EXPECT_EQ(Form->Puzzle.MoveCount, 1);
    // History counts from 1, so the first move is entry 1 and entry MoveCount is the latest.
    EXPECT_EQ(Form->Puzzle.History[1], Move(1, 1, 3, 1));
    EXPECT_EQ(Form->windowTitle(), "QIM (1/3)");
    EXPECT_FALSE(Form->Board->testAttribute(Qt::WA_SetCursor));

    Release(Qt::LeftButton, 3, 1);
    Release(Qt::MiddleButton, 5, 1);
    EXPECT_EQ(Row(*Form, 1), "....oo.");
    EXPECT_EQ(Form->Puzzle.MoveCount, 2);

    // With nothing picked, a right release takes back one move whatever cell it is over; both
    // cells here are off the board. Two releases undo 3 to 5, then 1 to 3.
    Release(Qt::RightButton, 7, 3);
    Release(Qt::RightButton, 2, 2);
    EXPECT_EQ(Row(*Form, 1), "oo.o.o.");
    EXPECT_EQ(Form->Puzzle.MoveCount, 0);
    EXPECT_EQ(Form->windowTitle(), "QIM (0/3)");

    // A different move after taking back overwrites the stale entry.
    Release(Qt::LeftButton, 1, 1);
    Release(Qt::LeftButton, 1, 3);
    EXPECT_EQ(Form->Puzzle.History[1], Move(1, 1, 1, 3));
}

TEST_F(PlayTest, PositionsAreCellsByTruncatingDivisionAndOffTheBoardIsIgnored)
{
    Create();
    Lay({"..oo"});
    Lay({"..o"}); // (4, 1) keeps a chip of the earlier board, outside the playable area
    Form->FormClick();
    // Pixel 101 / 32 = 3, plus 1 gives column 4. If the leftover chip there counted, it could jump
    // (3,1) into the hole at (2,1), so those two cells are checked for marks as well.
    Form->FormMouseUp(Qt::LeftButton, 3 * 32 + 5, 10);
    EXPECT_FALSE(Form->Puzzle.Selected) << "a leftover chip must never be picked";
    EXPECT_EQ(Cell(3, 1), CellChip);
    EXPECT_EQ(Cell(2, 1), CellHole);

    Lay({"oo.", ".--"});
    // Division truncates toward zero, so -5 / 32 and -31 / 32 are both 0, which gives cell (1,1).
    // Rounding down would give -1 and miss the chip.
    Form->FormMouseUp(Qt::LeftButton, -5, -31);
    EXPECT_TRUE(Form->Puzzle.Selected) << "a few pixels left of and above the area count as cell (1, 1)";
    Form->FormMouseMove(5, 40);
    EXPECT_TRUE(ShowsCursor(Form->Board, Form->DropNg));
    Form->FormMouseMove(3 * 32 + 1, 5);
    EXPECT_TRUE(ShowsCursor(Form->Board, Form->DropNg)) << "moving over cells off the board changes nothing";
    // 67 / 32 = 2 gives row 3 of a two-row board. The release makes no move and leaves the pick in
    // place.
    Form->FormMouseUp(Qt::LeftButton, 10, 32 * 2 + 3);
    EXPECT_TRUE(Form->Puzzle.Selected);
    EXPECT_EQ(Form->Puzzle.MoveCount, 0);
}

class CompletionTest : public WindowTest {
protected:
    // Two chips side by side: either may jump the other. The stored solution jumps to the right.
    void LayPair()
    {
        Create();
        Form->Difficulty = 4;
        Lay({".oo."}, {Move(2, 1, 4, 1)});
        // Chip 3 stays picked with (1,1) as its landing hole, so Solve needs just one more release
        // and works only after this call.
        Release(Qt::LeftButton, 3, 1);
    }
    void Solve() { Release(Qt::LeftButton, 1, 1); } // the other route
};

TEST_F(CompletionTest, SolvingByAnotherRouteAsksAndANewPuzzleFollows)
{
    LayPair();
    // The question comes up inside the release that solves the board, so the answer has to be
    // queued before Solve().
    Platform.Answers.push_back(false);
    Solve();
    ASSERT_EQ(Platform.Questions, QStringList{"Very Good !\nSave this problem ?"});
    EXPECT_EQ(Form->Puzzle.MoveCount, 0);
    // The laid puzzle has a one-move solution, so a length of 3 or more proves that another puzzle
    // has replaced it.
    EXPECT_GE(Form->Puzzle.SolutionLength, 3);
    EXPECT_EQ(Form->Board->size(),
              QSize(Form->CellSize * Form->Puzzle.BoardWidth, Form->CellSize * Form->Puzzle.BoardHeight));
    EXPECT_TRUE(Form->windowTitle().endsWith(QStringLiteral("(0/%1)").arg(Form->Puzzle.SolutionLength)));
}

TEST_F(CompletionTest, YesWithACancelledSaveStillGivesANewPuzzle)
{
    LayPair();
    Platform.Answers.push_back(true);
    // An empty optional plays the part of a dialog closed without choosing a file. The title check
    // below shows that the dialog was reached.
    Platform.FileNames.push_back(std::nullopt);
    Solve();
    EXPECT_EQ(Platform.DialogTitles, QStringList{"QIM for Windows (SAVE)"});
    EXPECT_GE(Form->Puzzle.SolutionLength, 3);
}

TEST_F(CompletionTest, AFailedSaveKeepsTheSolvedBoard)
{
    LayPair();
    Platform.Answers.push_back(true);
    // "plain" is an ordinary file, so a path that uses it as a directory cannot be created and the
    // save must fail.
    WriteBytes(Dir.filePath("plain"), "");
    Platform.FileNames.push_back(Dir.filePath("plain/solved.QIM"));
    Solve();
    EXPECT_EQ(Platform.Errors.size(), 1);
    // Chip 3 has jumped chip 2 and landed on 1. Were a new puzzle dealt after the error, the
    // solved position would be lost before it could be saved.
    EXPECT_EQ(Row(*Form, 1), "o...");
    EXPECT_EQ(Form->Puzzle.MoveCount, 1);
    EXPECT_EQ(Form->Puzzle.SolutionLength, 1);
}

// ----- answer playback -----

class PlaybackTest : public PlayTest {
protected:
    // What the window showed at one playback wait, with the length of that wait in ticks.
    struct TWait {
        int Ticks;
        std::string Row1;
        QString Caption;
        bool GameEnabled;
    };
    std::vector<TWait> Waits;
    // Optional action run inside a wait, given that wait's index from 0. It lets a test click,
    // close or raise a signal in the middle of playback.
    std::function<void(int)> DuringWait;

    void SetUp() override
    {
        PlayTest::SetUp();
        LayRow();
        TicksFromTheTest([this](int N) {
            // The snapshot is taken before DuringWait runs, so the effects of an action first show
            // in the next entry.
            Waits.push_back({N, Row(*Form, 1), Form->windowTitle(), Form->Game1Enabled()});
            if (DuringWait)
                DuringWait(static_cast<int>(Waits.size()) - 1);
        });
    }

    void PlayMove(int FromX, int ToX)
    {
        Release(Qt::LeftButton, FromX, 1);
        Release(Qt::LeftButton, ToX, 1);
    }
};

TEST_F(PlaybackTest, FromTheStartShowsAllButTheLastMoveInThreePhases)
{
    Form->Answer1Click(Form->Slow1);
    // Each move waits twice: once with the jump marked, "OO*", and once with the chip landed and
    // the cells it left marked, "**O". The third phase clears the marks without a wait, so two
    // moves give four entries.
    ASSERT_EQ(Waits.size(), 4u);
    EXPECT_EQ(Waits[0].Ticks, 12);
    EXPECT_EQ(Waits[0].Row1, "OO*o.o.");
    EXPECT_EQ(Waits[1].Row1, "**Oo.o.");
    EXPECT_EQ(Waits[2].Row1, "..OO*o.");
    EXPECT_EQ(Waits[3].Row1, "..**Oo.");
    EXPECT_EQ(Waits[0].Caption, "Answer Mode (Click to Exit)");
    EXPECT_FALSE(Waits[0].GameEnabled);
    EXPECT_EQ(Row(*Form, 1), "....oo.");
    EXPECT_EQ(Form->Puzzle.MoveCount, 2);
    EXPECT_EQ(Form->Puzzle.History[2], Move(3, 1, 5, 1));
    EXPECT_TRUE(Form->Game1Enabled());
    EXPECT_EQ(Form->windowTitle(), "QIM (2/3)");
    EXPECT_FALSE(Form->Timer1->isActive());

    Waits.clear();
    Form->Answer1Click(Form->Quick1);
    EXPECT_TRUE(Waits.empty()) << "one move short of the end: nothing more to show";
}

TEST_F(PlaybackTest, ContinuesFromMatchingMovesWithoutAQuestion)
{
    PlayMove(1, 3);
    Form->Answer1Click(Form->Midium1);
    // Move 1 equals the solution's first, so playback resumes at move 2 and stops before move 3:
    // one move, two waits.
    ASSERT_EQ(Waits.size(), 2u);
    EXPECT_EQ(Waits[0].Ticks, 6);
    EXPECT_EQ(Form->Puzzle.MoveCount, 2);
    EXPECT_EQ(Row(*Form, 1), "....oo.");
}

TEST_F(PlaybackTest, DifferingMovesAskToRestart)
{
    Release(Qt::LeftButton, 1, 1);
    Release(Qt::LeftButton, 1, 3); // not the solution's first move
    Platform.Answers.push_back(false);
    Form->Answer1Click(Form->Quick1);
    EXPECT_EQ(Platform.Questions, QStringList{"Restart OK ?"});
    EXPECT_TRUE(Waits.empty());
    EXPECT_EQ(Form->Puzzle.MoveCount, 1);
    EXPECT_EQ(Cell(1, 3), CellChip);

    Platform.Answers.push_back(true);
    Form->Answer1Click(Form->Quick1);
    EXPECT_EQ(Waits.size(), 4u);
    EXPECT_EQ(Form->Puzzle.MoveCount, 2);
    // Accepting the restart must first undo the downward jump, emptying (1,3) and restoring (1,2),
    // before moves 1 and 2 are played.
    EXPECT_EQ(Cell(1, 3), CellHole);
    EXPECT_EQ(Cell(1, 2), CellChip);
    EXPECT_EQ(Row(*Form, 1), "....oo.");
}

TEST_F(PlaybackTest, OneMoveShortOfTheEndDoesNothingEvenWhenTheMovesDiffer)
{
    // The count is set without touching the board. Two of three moves made is already where
    // playback stops, and that decides before the moves are compared, so no question is asked.
    Form->Puzzle.MoveCount = 2;
    Form->Puzzle.History[1] = Move(1, 1, 1, 3);
    Form->Answer1Click(Form->Quick1);
    EXPECT_TRUE(Waits.empty());
    EXPECT_TRUE(Platform.Questions.isEmpty());
    EXPECT_EQ(Form->Puzzle.MoveCount, 2);
}

TEST_F(PlaybackTest, ASolvedPositionPlaysOnlyWhenItsMovesDifferAndTheRestartIsAccepted)
{
    // As a file saved at the completion question opens: the last position, all moves made.
    Lay({"......o", "o------", ".------"}, {Move(1, 1, 3, 1), Move(3, 1, 5, 1), Move(5, 1, 7, 1)});
    Form->Puzzle.MoveCount = 3;
    for (int I = 1; I <= 3; ++I)
        Form->Puzzle.History[I] = Form->Puzzle.Solution[I];
    Form->Answer1Click(Form->Quick1);
    EXPECT_TRUE(Waits.empty());
    EXPECT_TRUE(Platform.Questions.isEmpty()) << "the solution's own moves: nothing to show, nothing asked";

    // The same counts with other moves (as a file from another route would hold) ask first.
    Form->Puzzle.History[1] = Move(1, 1, 1, 3);
    Platform.Answers.push_back(true);
    Form->Answer1Click(Form->Quick1);
    EXPECT_EQ(Platform.Questions.last(), "Restart OK ?");
    EXPECT_EQ(Waits.size(), 4u);
    EXPECT_EQ(Form->Puzzle.MoveCount, 2);
}

TEST_F(PlaybackTest, AClickStopsAfterTheMoveBeingShownAndALaterAnswerGoesOn)
{
    DuringWait = [this](int Index) {
        if (Index == 0) {
            Form->FormMouseUp(Qt::RightButton, 0, 0); // ignored: no undo during playback
            Form->FormClick();
        }
    };
    Form->Answer1Click(Form->Quick1);
    // The stop request comes in the first wait of move 1, yet that move is completed, so the board
    // and MoveCount agree when playback ends.
    ASSERT_EQ(Waits.size(), 2u) << "phase 2 is still drawn";
    EXPECT_EQ(Waits[1].Row1, "**Oo.o.");
    EXPECT_EQ(Form->Puzzle.MoveCount, 1);
    EXPECT_EQ(Row(*Form, 1), "..oo.o.");
    EXPECT_TRUE(Form->Game1Enabled());
    EXPECT_EQ(Form->windowTitle(), "QIM (1/3)");

    // Indexes start at 0 again once Waits is cleared, so the old action would stop the second
    // playback too.
    DuringWait = nullptr;
    Waits.clear();
    Form->Answer1Click(Form->Quick1);
    EXPECT_TRUE(Platform.Questions.isEmpty());
    EXPECT_EQ(Waits.size(), 2u);
    EXPECT_EQ(Form->Puzzle.MoveCount, 2);
}

TEST_F(PlaybackTest, ClosingTheWindowEndsPlaybackThenCloses)
{
    // A form never shown is not visible anyway, and the last check would then pass without any
    // close.
    Form->show();
    DuringWait = [this](int Index) {
        if (Index == 0) {
            EXPECT_FALSE(Form->close()) << "the close waits for the move being shown";
        }
    };
    Form->Answer1Click(Form->Slow1);
    EXPECT_EQ(Form->Puzzle.MoveCount, 1);
    EXPECT_EQ(Row(*Form, 1), "..oo.o.");
    // The postponed close arrives through the event loop. The limit of 10 rounds makes a window
    // that stays open fail the test instead of hanging it.
    for (int I = 0; I < 10 && Form->isVisible(); ++I)
        QCoreApplication::processEvents();
    EXPECT_FALSE(Form->isVisible());
}

TEST_F(PlaybackTest, ASignalToEndEndsPlaybackLikeACloseAndTheSettingsAreSaved)
{
    // Declared before Watch, so it is destroyed after it and still covers SIGTERM while Watch is
    // being taken down.
    TGuarded Guarded(SIGTERM, Guard);
    Form->show();
    Form->CellSize = 24;
    TExitSignals Watch([F = Form.get()] { F->EndBySignal(); });
    DuringWait = [](int Index) {
        if (Index == 0)
            std::raise(SIGTERM); // handled by the wait's own event loop
    };
    Form->Answer1Click(Form->Quick1);
    EXPECT_EQ(Waits.size(), 2u) << "the move being shown is finished";
    EXPECT_EQ(Form->Puzzle.MoveCount, 1);
    EXPECT_EQ(Row(*Form, 1), "..oo.o.");
    for (int I = 0; I < 10 && Form->isVisible(); ++I)
        QCoreApplication::processEvents();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(GuardCount, 0);

    const QString Settings = Dir.filePath("Raruri.ini");
    // Closing the window writes no settings; the file appears when the form is destroyed.
    EXPECT_FALSE(QFile::exists(Settings));
    Form.reset(); // as the program does once its event loop has ended
    const std::string Written = ReadBytes(Settings);
    ASSERT_NE(Written, Unreadable);
    EXPECT_NE(Written.find("BSize=24"), std::string::npos);
}

TEST_F(PlaybackTest, OptionCommandsWorkDuringPlayback)
{
    Platform.ColorChoices.push_back(QColor(1, 2, 3));
    DuringWait = [this](int Index) {
        if (Index == 0) {
            Form->ColorOptClick(Form->Target1);
            // Pixel (2,2) lies in cell (1,1), the marked chip of the first wait.
            EXPECT_EQ(Form->Offscreen.pixel(2, 2), qRgb(1, 2, 3)) << "highlighted cells redrawn";
            Form->SizeOptClick(Form->Smaller1);
            // The caption reads 1/3 during the first wait because the move being shown is already
            // counted. It replaces the answer mode text, and playback still runs on to move 2.
            EXPECT_EQ(Form->windowTitle(), "QIM (1/3)") << "a size command puts the progress back";
        }
    };
    Form->Answer1Click(Form->Quick1);
    EXPECT_EQ(Form->CellSize, 28);
    EXPECT_EQ(Form->Puzzle.MoveCount, 2);
}

} // namespace
} // namespace qim::test
