// The hint key: the next jump of a way to win picked with the keyboard cursor on its landing cell, the
// dead end told with the way back, the busy pointer while the solver thinks, and a question dropped when
// the player acts meanwhile.
#include "windowfixture.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <functional>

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

        ASSERT_TRUE(Form->FormKeyDown(Qt::Key_Space, Qt::NoModifier, false));
        EXPECT_EQ(Form->Puzzle.MoveCount, 1);
        EXPECT_EQ(Cell(3, 1), CellChip);
        EXPECT_TRUE(Platform.Informations.isEmpty());
    }
}

TEST_F(HintTest, ADeadEndSaysNoJumpLeftAndHowFarBack)
{
    LayRow();
    Release(Qt::LeftButton, 1, 1);
    Release(Qt::LeftButton, 3, 1); // the solution's first jump
    Release(Qt::LeftButton, 4, 1);
    Release(Qt::LeftButton, 2, 1); // back over it: two chips apart, neither can jump
    ASSERT_EQ(Form->Puzzle.MoveCount, 2);
    AskAndWait();
    EXPECT_FALSE(Form->Puzzle.Selected);
    EXPECT_EQ(
        Platform.Informations,
        QStringList{"No jump left.\nTake back 1 move to reach the nearest position that can still be won."});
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

} // namespace
} // namespace qim::test
