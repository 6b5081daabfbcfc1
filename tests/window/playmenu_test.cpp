// The Game menu's Take back, Redo and Hint: where they stand, when they are enabled, what they do, and
// their shortcuts, which are the board's own keys and act once.
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace qim::test {
namespace {

// Whether Take back, Redo and Hint are enabled.
struct TEnabled {
    bool TakeBack, Redo, Hint;
    bool operator==(const TEnabled&) const = default;
};

std::ostream& operator<<(std::ostream& Os, const TEnabled& E)
{
    return Os << "take back " << E.TakeBack << ", redo " << E.Redo << ", hint " << E.Hint;
}

class PlayMenuTest : public WindowTest {
protected:
    // Chips on 1, 2, 4 and 6; the solution jumps along the row to one chip on 7.
    void LayRow()
    {
        Create();
        Lay({"oo.o.o."}, {Move(1, 1, 3, 1), Move(3, 1, 5, 1), Move(5, 1, 7, 1)});
    }

    void PlayMove(int FromX, int ToX)
    {
        Release(Qt::LeftButton, FromX, 1);
        Release(Qt::LeftButton, ToX, 1);
    }

    TEnabled Enabled() const
    {
        return {Form->TakeBack1->isEnabled(), Form->Redo1->isEnabled(), Form->Hint1->isEnabled()};
    }
};

TEST_F(PlayMenuTest, StandAfterRestartWithTheirShortcutsShown)
{
    Create();
    QStringList Game;
    for (QAction* A : Form->Game1->actions())
        Game << (A->isSeparator() ? QStringLiteral("-") : A->text());
    EXPECT_EQ(Game.join(' '), "&New &Restart - &Take back Re&do &Hint - &Answer - &Open &Save - E&xit");
    EXPECT_EQ(Form->TakeBack1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(Form->Redo1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(Form->Hint1->shortcut(), QKeySequence(Qt::Key_H));
    // Each access key of the Game menu is its own.
    QList<QChar> Keys;
    for (QAction* A : Form->Game1->actions()) {
        const qsizetype Amp = A->text().indexOf(QLatin1Char('&'));
        if (A->isSeparator() || Amp < 0)
            continue;
        const QChar Key = A->text().at(Amp + 1).toLower();
        EXPECT_FALSE(Keys.contains(Key)) << A->text().toStdString();
        Keys << Key;
    }
}

TEST_F(PlayMenuTest, EnabledOnlyWhenTheyCanActWithTheMenuShut)
{
    struct TCase {
        const char* Name;
        std::function<void()> Play;
        TEnabled Expected;
    };
    const TCase Cases[] = {
        {"a new puzzle", [] {}, {false, false, true}},
        {"a move made", [this] { PlayMove(1, 3); }, {true, false, true}},
        {"a move made and its chip picked again",
         [this] {
             PlayMove(1, 3);
             Release(Qt::LeftButton, 3, 1);
         },
         {true, false, true}},
        {"a move taken back",
         [this] {
             PlayMove(1, 3);
             Release(Qt::RightButton, 1, 1);
         },
         {false, true, true}},
        {"two moves made, one taken back",
         [this] {
             PlayMove(1, 3);
             PlayMove(3, 5);
             Release(Qt::RightButton, 1, 1);
         },
         {true, true, true}},
        {"taken back, then a move made again by redo",
         [this] {
             PlayMove(1, 3);
             Release(Qt::RightButton, 1, 1);
             Form->RedoMove();
         },
         {true, false, true}},
        {"taken back, then another move instead",
         [this] {
             PlayMove(1, 3);
             PlayMove(3, 5);
             Release(Qt::RightButton, 1, 1);
             Release(Qt::RightButton, 1, 1);
             PlayMove(1, 3);
         },
         {true, false, true}},
        {"restarted",
         [this] {
             PlayMove(1, 3);
             Form->Restart1Click();
         },
         {false, true, true}},
    };
    for (const TCase& Case : Cases) {
        LayRow();
        Case.Play();
        EXPECT_EQ(Enabled(), Case.Expected) << Case.Name;
        Form->Game1Click();
        EXPECT_EQ(Enabled(), Case.Expected) << Case.Name << ", the menu opened";
    }

    Create();
    EXPECT_EQ(Enabled(), (TEnabled{false, false, false})) << "no puzzle yet";
}

TEST_F(PlayMenuTest, AllOffWhileTheAnswerPlays)
{
    LayRow();
    PlayMove(1, 3);
    Release(Qt::RightButton, 1, 1);
    std::vector<TEnabled> During;
    TicksFromTheTest([this, &During](int) {
        During.push_back(Enabled());
        Form->FormClick();
    });
    Form->Answer1Click(Form->Quick1);
    ASSERT_FALSE(During.empty());
    EXPECT_EQ(During.front(), (TEnabled{false, false, false}));
    EXPECT_EQ(Form->Puzzle.MoveCount, 1) << "the click stopped it after one move";
    EXPECT_EQ(Enabled(), (TEnabled{true, false, true})) << "back on when it ends";
}

TEST_F(PlayMenuTest, ItemsDoWhatTheirKeysDo)
{
    LayRow();
    PlayMove(1, 3);
    PlayMove(3, 5);
    Release(Qt::LeftButton, 5, 1);
    ASSERT_TRUE(Form->Puzzle.Selected);
    Form->TakeBack1->trigger();
    EXPECT_FALSE(Form->Puzzle.Selected) << "the picked chip put down";
    EXPECT_EQ(Form->Puzzle.MoveCount, 1);
    EXPECT_TRUE(Form->Announcement.contains(QLatin1String("Jump taken back")))
        << Form->Announcement.toStdString();
    Form->Redo1->trigger();
    EXPECT_EQ(Form->Puzzle.MoveCount, 2);
    EXPECT_EQ(Form->Puzzle.Board[5][1], CellChip);

    QSignalSpy Answered(Form->HintRunner, &THintRunner::Answered);
    Form->Hint1->trigger();
    ASSERT_TRUE(Answered.wait(20000));
    EXPECT_TRUE(Form->Puzzle.Selected) << "the hint picked the next jump's chip";
    EXPECT_EQ(QPoint(Form->Puzzle.SelX, Form->Puzzle.SelY), QPoint(5, 1));
}

// Through Qt's own key delivery, shortcuts first: with the board focused, a key that a menu item shows
// acts once, by the board's rules, and never as an ambiguous shortcut.
TEST_F(PlayMenuTest, ShortcutKeysActOnceOnTheFocusedBoard)
{
    LayRow();
    Form->show();
    QApplication::setActiveWindow(Form.get());
    ASSERT_EQ(QApplication::focusWidget(), Form->Board);
    PlayMove(1, 3);
    PlayMove(3, 5);
    QSignalSpy Ambiguous(Form->TakeBack1, &QAction::triggered);
    QTest::keyClick(Form->Board, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Form->Puzzle.MoveCount, 1) << "one move taken back, not two";
    QTest::keyClick(Form->Board, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Form->Puzzle.MoveCount, 2) << "one move made again";
    QTest::keyClick(Form->Board, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(Form->Board, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Form->Puzzle.MoveCount, 0);
    EXPECT_EQ(Ambiguous.count(), 0) << "the board took the keys";

    QSignalSpy Answered(Form->HintRunner, &THintRunner::Answered);
    QTest::keyClick(Form->Board, Qt::Key_H);
    ASSERT_TRUE(Answered.wait(20000));
    EXPECT_TRUE(Form->Puzzle.Selected);
    for (int I = 0; I < 10; ++I)
        QCoreApplication::processEvents();
    EXPECT_EQ(Answered.count(), 1) << "one question asked";
}

} // namespace
} // namespace qim::test
