// The board, the window, the menus and the difficulty dialog as a screen reader finds them, read through
// Qt's accessibility interfaces and events in this process.
#include "boardaccessible.h"
#include "difficultydialog.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QtGui/private/qguiapplication_p.h>
#include <algorithm>
#include <functional>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace qim::test {
namespace {

struct THeard {
    QAccessible::Event Type;
    QObject* Object;
    int Child;
    QString Name, Description;
};

std::vector<THeard>* Heard = nullptr;

void Listen(QAccessibleEvent* Event)
{
    if (!Heard)
        return;
    const QAccessibleInterface* Iface = Event->accessibleInterface();
    Heard->push_back({Event->type(), Event->object(), Event->child(),
                      Iface ? Iface->text(QAccessible::Name) : QString(),
                      Iface ? Iface->text(QAccessible::Description) : QString()});
}

class AccessibilityTest : public WindowTest {
protected:
    std::vector<THeard> Events;

    // Offscreen has no screen-reader bridge, so Qt's accessibility stays off and update handlers hear
    // nothing; Qt's own tests switch the platform's accessibility on the same way.
    void Listening()
    {
        QPlatformAccessibility* Platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        ASSERT_NE(Platform, nullptr);
        Heard = &Events;
        QAccessible::installUpdateHandler(Listen);
        Platform->setActive(true);
        ASSERT_TRUE(QAccessible::isActive());
    }

    void TearDown() override
    {
        if (Heard) {
            QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
            QAccessible::installUpdateHandler(nullptr);
            Heard = nullptr;
        }
        WindowTest::TearDown();
    }

    void Key(int K, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        QKeyEvent Event(QEvent::KeyPress, K, Mods);
        QCoreApplication::sendEvent(Form->Board, &Event);
    }

    void Press(int Times, int K)
    {
        for (int I = 0; I < Times; ++I)
            Key(K);
    }

    QAccessibleInterface* Table() const { return QAccessible::queryAccessibleInterface(Form->Board); }

    // What the notification said, in order.
    QStringList Announced() const
    {
        QStringList Said;
        for (const THeard& H : Events)
            if (H.Type == QAccessible::ObjectShow && H.Object == Form->Announcer)
                Said << H.Name;
        return Said;
    }

    std::vector<THeard> Of(QAccessible::Event Type) const
    {
        std::vector<THeard> Found;
        for (const THeard& H : Events)
            if (H.Type == Type && H.Object == Form->Board)
                Found.push_back(H);
        return Found;
    }

    void LayRow()
    {
        Create();
        Lay({"oo.o.o.", "o------", ".------"}, {Move(1, 1, 3, 1), Move(3, 1, 5, 1), Move(5, 1, 7, 1)});
    }
};

TEST_F(AccessibilityTest, TheBoardIsATableOfItsPlayableArea)
{
    LayRow();
    QAccessibleInterface* Board = Table();
    ASSERT_NE(Board, nullptr);
    // A table to every reader of its interface, but not by its role, which would have its rows read whole.
    EXPECT_EQ(Board->role(), QAccessible::Grouping);
    EXPECT_EQ(Board->text(QAccessible::Name), "Board");
    QAccessibleTableInterface* T = Board->tableInterface();
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->rowCount(), 3);
    EXPECT_EQ(T->columnCount(), 7);
    EXPECT_EQ(Board->childCount(), 21);
    EXPECT_EQ(Board->parent(), QAccessible::queryAccessibleInterface(Form.get()));

    QAccessibleInterface* Cell = T->cellAt(2, 0); // row 3, column 1
    ASSERT_NE(Cell, nullptr);
    EXPECT_EQ(Cell->role(), QAccessible::Cell);
    EXPECT_EQ(Cell->text(QAccessible::Name), "column 1, row 3");
    EXPECT_EQ(Cell->text(QAccessible::Description), "hole");
    ASSERT_NE(Cell->tableCellInterface(), nullptr);
    EXPECT_EQ(Cell->tableCellInterface()->rowIndex(), 2);
    EXPECT_EQ(Cell->tableCellInterface()->columnIndex(), 0);
    EXPECT_EQ(Cell->tableCellInterface()->table(), Board);
    EXPECT_EQ(Cell->parent(), Board);
    EXPECT_EQ(Board->indexOfChild(Cell), 14);
    EXPECT_EQ(Board->child(14), Cell) << "one interface a cell";
    const QRect R = Cell->rect();
    EXPECT_EQ(R.size(), QSize(32, 32));
    EXPECT_EQ(Board->childAt(R.center().x(), R.center().y()), Cell);

    // A smaller board: the table shrinks and the cells beyond it are gone.
    Lay({"o.", ".o"});
    EXPECT_EQ(T->rowCount(), 2);
    EXPECT_EQ(T->columnCount(), 2);
    EXPECT_EQ(Board->childCount(), 4);
    EXPECT_FALSE(Cell->isValid());
    EXPECT_EQ(T->cellAt(2, 0), nullptr);
    EXPECT_EQ(T->cellAt(1, 1)->text(QAccessible::Name), "column 2, row 2");
}

TEST_F(AccessibilityTest, TheBoardIsATableEvenWhenAScreenReaderListensFromTheStart)
{
    Listening();
    LayRow();
    QAccessibleInterface* Board = Table();
    EXPECT_EQ(Board->role(), QAccessible::Grouping);
    ASSERT_NE(Board->tableInterface(), nullptr);
    QAccessibleInterface* Notification = QAccessible::queryAccessibleInterface(Form->Announcer);
    EXPECT_EQ(Notification->role(), QAccessible::Notification);
    EXPECT_EQ(Board->child(0)->text(QAccessible::Name), "column 1, row 1");
}

TEST_F(AccessibilityTest, EachCellSaysItsStateInWords)
{
    LayRow();
    Form->FormClick();
    Form->FormMouseUp(Qt::LeftButton, 16, 16); // picks (1, 1)
    ASSERT_TRUE(Form->Puzzle.Selected);
    QAccessibleTableInterface* T = Table()->tableInterface();
    struct TCase {
        int X, Y;
        const char* State;
        bool Selected;
    };
    const TCase Cases[] = {
        {1, 1, "picked chip", true},
        {2, 1, "chip that can be jumped", false},
        {3, 1, "landing cell", false},
        {4, 1, "chip", false},
        {5, 1, "hole", false},
        {2, 2, "outside", false},
        {1, 2, "chip that can be jumped", false},
        {1, 3, "landing cell", false},
    };
    for (const TCase& C : Cases) {
        QAccessibleInterface* Cell = T->cellAt(C.Y - 1, C.X - 1);
        ASSERT_NE(Cell, nullptr);
        EXPECT_EQ(Cell->text(QAccessible::Description), C.State) << C.X << "," << C.Y;
        EXPECT_EQ(Cell->state().selected, C.Selected) << C.X << "," << C.Y;
    }
    EXPECT_EQ(T->selectedCellCount(), 1);
    EXPECT_EQ(T->selectedCells().value(0), T->cellAt(0, 0));
}

TEST_F(AccessibilityTest, FocusFollowsTheKeyboardCursor)
{
    LayRow();
    Form->show();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(Form->Board->hasFocus());
    Listening();
    Events.clear();
    Key(Qt::Key_Down); // shows the cursor on the first chip, (1, 1)
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    const std::vector<THeard> Focus = Of(QAccessible::Focus);
    ASSERT_EQ(Focus.size(), 3u);
    const std::pair<int, const char*> Expected[] = {
        {0, "column 1, row 1"}, {1, "column 2, row 1"}, {8, "column 2, row 2"}};
    for (size_t I = 0; I < 3; ++I) {
        EXPECT_EQ(Focus[I].Child, Expected[I].first);
        EXPECT_EQ(Focus[I].Name, Expected[I].second);
    }
    QAccessibleInterface* Cell = Table()->focusChild();
    ASSERT_NE(Cell, nullptr);
    EXPECT_EQ(Cell->text(QAccessible::Name), "column 2, row 2");
    EXPECT_TRUE(Cell->state().focused);
    EXPECT_FALSE(Table()->child(0)->state().focused);

    Key(Qt::Key_Left);
    Key(Qt::Key_Left); // against the edge: no move, nothing new to hear
    EXPECT_EQ(Of(QAccessible::Focus).size(), 4u);

    // The board's focus coming back, after a menu say, ends on the cursor's cell.
    Form->Board->clearFocus();
    Form->Board->setFocus();
    QCoreApplication::processEvents();
    ASSERT_GT(Of(QAccessible::Focus).size(), 4u);
    EXPECT_EQ(Of(QAccessible::Focus).back().Name, "column 1, row 2");
    const size_t FocusHeard = Of(QAccessible::Focus).size();

    // The mouse hides the cursor: the board itself has the focus again.
    QMouseEvent Down(QEvent::MouseButtonPress, QPointF(5, 5), Form->Board->mapToGlobal(QPointF(5, 5)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Form->Board, &Down);
    ASSERT_EQ(Of(QAccessible::Focus).size(), FocusHeard + 1);
    EXPECT_EQ(Of(QAccessible::Focus).back().Child, -1);
    EXPECT_EQ(Table()->focusChild(), nullptr);
}

TEST_F(AccessibilityTest, TheProgressAndWhatChangedAreAnnounced)
{
    LayRow();
    Listening();
    struct TStep {
        const char* Name;
        std::function<void()> Do;
        QString Heard;
    };
    const TStep Steps[] = {
        {"pick", [&] { Press(2, Qt::Key_Return); },
         "Picked the chip at column 1, row 1; it can land on column 3, row 1 or column 1, row 3. 0 of 3 "
         "jumps."},
        {"move",
         [&] {
             Press(2, Qt::Key_Right);
             Key(Qt::Key_Return);
         },
         "Jump from column 1, row 1 over column 2, row 1 to column 3, row 1. 1 of 3 jumps."},
        {"take back", [&] { Key(Qt::Key_Backspace); },
         "Jump taken back, from column 1, row 1 over column 2, row 1 to column 3, row 1. 0 of 3 jumps."},
        {"redo", [&] { Key(Qt::Key_Y, Qt::ControlModifier); },
         "Jump from column 1, row 1 over column 2, row 1 to column 3, row 1. 1 of 3 jumps."},
        {"pick and put down",
         [&] {
             Key(Qt::Key_Return);
             Key(Qt::Key_Escape);
         },
         "Chip put down. 1 of 3 jumps."},
        {"the answer", [&] { Form->Answer1Click(Form->Quick1); }, "The answer showed 1 jump. 2 of 3 jumps."},
    };
    // The answer's waits end as soon as the test's ticks arrive.
    Form->Timer1->setInterval(24 * 3600 * 1000);
    QObject::connect(Form.get(), &TForm1::Waiting, Form.get(), [F = Form.get()](int N) {
        QMetaObject::invokeMethod(
            F,
            [F, N] {
                for (int I = 0; I < N; ++I)
                    F->Timer1Timer();
            },
            Qt::QueuedConnection);
    });
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.Name);
        Events.clear();
        S.Do();
        const QStringList Said = Announced();
        ASSERT_FALSE(Said.isEmpty());
        EXPECT_EQ(Said.back(), S.Heard);
        EXPECT_EQ(Form->Announcement, S.Heard);
    }
}

TEST_F(AccessibilityTest, AMouseReleaseOnTheBoardIsAnnouncedToo)
{
    LayRow();
    Listening();
    for (const QPoint Cell : {QPoint(1, 1), QPoint(3, 1)}) {
        const QPointF At((Cell.x() - 1) * 32 + 16, (Cell.y() - 1) * 32 + 16);
        QMouseEvent Up(QEvent::MouseButtonRelease, At, Form->Board->mapToGlobal(At), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form->Board, &Up);
    }
    const QStringList Said = Announced();
    ASSERT_EQ(Said.size(), 2);
    EXPECT_TRUE(Said[0].startsWith("Picked the chip at column 1, row 1"));
    EXPECT_TRUE(Said[1].endsWith("1 of 3 jumps.")) << Said[1].toStdString();
}

TEST_F(AccessibilityTest, ANewPuzzleResetsTheTableAndSaysItsSize)
{
    LayRow();
    Form->Difficulty = 4;
    Listening();
    Form->GeneratePuzzle();
    const TPuzzle& P = Form->Puzzle;
    bool Reset = false;
    for (const THeard& H : Events)
        Reset |= H.Type == QAccessible::TableModelChanged && H.Object == Form->Board;
    EXPECT_TRUE(Reset);
    EXPECT_EQ(Announced(), QStringList{QStringLiteral("New puzzle: %1 columns, %2 rows. 0 of %3 jumps.")
                                           .arg(P.BoardWidth)
                                           .arg(P.BoardHeight)
                                           .arg(P.SolutionLength)});
    EXPECT_EQ(Table()->tableInterface()->columnCount(), P.BoardWidth);
}

TEST_F(AccessibilityTest, AnnouncementsComeAsANotificationOfTheWindowThatIsNeverSeen)
{
    LayRow();
    Form->show();
    QAccessibleInterface* Notification = QAccessible::queryAccessibleInterface(Form->Announcer);
    ASSERT_NE(Notification, nullptr);
    EXPECT_EQ(Notification->role(), QAccessible::Notification);
    EXPECT_EQ(Notification->parent(), QAccessible::queryAccessibleInterface(Form.get()));
    EXPECT_TRUE(Notification->state().invisible) << "nothing said yet";
    EXPECT_FALSE(Form->Announcer->isVisible());
    EXPECT_EQ(Form->Announcer->focusPolicy(), Qt::NoFocus);
    Form->Announce(QStringLiteral("Chip put down. 0 of 3 jumps."));
    EXPECT_EQ(Notification->text(QAccessible::Name), "Chip put down. 0 of 3 jumps.");
    EXPECT_TRUE(Notification->text(QAccessible::Description).isEmpty())
        << "spoken after the words every time";
    EXPECT_FALSE(Notification->state().invisible);
    EXPECT_FALSE(Form->Announcer->isVisible()) << "shown to screen readers only";
}

TEST_F(AccessibilityTest, WhatIsSaidWhileABoxHasTheWindowsPlaceIsSaidAgainWhenTheBoardHasTheFocusBack)
{
    LayRow();
    Form->show();
    Listening();
    ASSERT_FALSE(Form->isActiveWindow());
    Form->Announce(QStringLiteral("Puzzle opened: 7 columns, 3 rows. 0 of 3 jumps."));
    EXPECT_EQ(Announced().size(), 1);
    QApplication::setActiveWindow(Form.get());
    Form->Board->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Announced().size(), 1) << "not in the burst of the window's return";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Announced().size() == 2; }, 5000));
    EXPECT_EQ(Announced(), QStringList(2, QStringLiteral("Puzzle opened: 7 columns, 3 rows. 0 of 3 jumps.")));
    const auto Refocus = [&] {
        Form->Board->clearFocus();
        Form->Board->setFocus();
        QTest::qWait(2 * TForm1::AnnouncementSettle.count());
    };
    Refocus();
    EXPECT_EQ(Announced().size(), 2) << "once again, not at every focus";
    Form->Announce(QStringLiteral("Chip put down. 0 of 3 jumps."));
    Refocus();
    EXPECT_EQ(Announced().size(), 3) << "said while the window was active: once";
    // The name changes before the notification shows, so that a reader's copy of the name is fresh.
    const auto Shown = std::find_if(Events.rbegin(), Events.rend(), [&](const THeard& H) {
        return H.Object == Form->Announcer && H.Type == QAccessible::ObjectShow;
    });
    ASSERT_NE(Shown, Events.rend());
    ASSERT_NE(Shown + 1, Events.rend());
    EXPECT_EQ((Shown + 1)->Object, Form->Announcer);
    EXPECT_EQ((Shown + 1)->Type, QAccessible::NameChanged);
}

TEST_F(AccessibilityTest, SubmenusAreItemsThatOpenAMenuAndEscapeFromOneIsHeard)
{
    Create();
    Form->show();
    Listening();
    QAccessibleInterface* Game = QAccessible::queryAccessibleInterface(Form->Game1);
    ASSERT_NE(Game, nullptr);
    struct TCase {
        QMenu* Owner;
        QMenu* Submenu;
        const char* Name;
    };
    for (const TCase& C :
         {TCase{Form->Game1, Form->Answer1, "Answer"}, TCase{Form->Option1, Form->Color1, "Color"},
          TCase{Form->Option1, Form->Size1, "Size"}}) {
        SCOPED_TRACE(C.Name);
        QAccessibleInterface* Owner = QAccessible::queryAccessibleInterface(C.Owner);
        QAccessibleInterface* Item = Owner->child(int(C.Owner->actions().indexOf(C.Submenu->menuAction())));
        ASSERT_NE(Item, nullptr);
        EXPECT_EQ(Item->role(), QAccessible::MenuItem);
        EXPECT_EQ(Item->text(QAccessible::Name), C.Name);
        EXPECT_EQ(Item->parent(), Owner);
        EXPECT_EQ(Item->child(0), QAccessible::queryAccessibleInterface(C.Submenu));
        ASSERT_NE(Item->actionInterface(), nullptr);
        EXPECT_EQ(Item->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::showMenuAction()});
        EXPECT_TRUE(Item->state().expandable);
        EXPECT_TRUE(Item->state().hasPopup);
        EXPECT_TRUE(Item->state().collapsed);

        C.Owner->popup(QPoint(0, 20));
        C.Owner->setActiveAction(C.Submenu->menuAction());
        C.Submenu->popup(QPoint(100, 20));
        EXPECT_TRUE(Item->state().expanded);
        Events.clear();
        C.Submenu->hide(); // as Escape leaves it
        QCoreApplication::processEvents();
        const auto Focus = std::find_if(Events.begin(), Events.end(), [&](const THeard& H) {
            return H.Type == QAccessible::Focus && H.Object == C.Submenu->menuAction();
        });
        ASSERT_NE(Focus, Events.end()) << "the focus back on the item is told";
        EXPECT_EQ(Focus->Name, C.Name);
        EXPECT_TRUE(Item->state().collapsed);
        C.Owner->hide();
    }
    // Items without a submenu stay Qt's own.
    EXPECT_FALSE(Game->child(0)->state().expandable);
}

TEST_F(AccessibilityTest, TheWindowMenusAndDialogHaveNamesAndDescriptions)
{
    Create();
    const auto Texts = [](QObject* O) {
        QAccessibleInterface* I = QAccessible::queryAccessibleInterface(O);
        return std::pair(I->text(QAccessible::Name), I->text(QAccessible::Description));
    };
    EXPECT_EQ(Texts(Form.get()).first, "QIM for Windows95");
    EXPECT_FALSE(Texts(Form.get()).second.isEmpty());
    EXPECT_EQ(Texts(Form->menuBar()).first, "Menu bar");
    const std::pair<QMenu*, const char*> Menus[] = {{Form->Game1, "Game"},     {Form->Answer1, "Answer"},
                                                    {Form->Option1, "Option"}, {Form->Color1, "Color"},
                                                    {Form->Size1, "Size"},     {Form->Help1, "Help"}};
    for (const auto& [Menu, Name] : Menus) {
        EXPECT_EQ(Texts(Menu).first, Name);
        EXPECT_FALSE(Texts(Menu).second.isEmpty()) << Name;
    }

    TForm2 Dialog;
    EXPECT_EQ(Texts(&Dialog).first, "QIM for Win Size Setting");
    EXPECT_FALSE(Texts(&Dialog).second.isEmpty());
    EXPECT_EQ(Texts(Dialog.ScrollBar1).first, "Difficulty");
    EXPECT_FALSE(Texts(Dialog.ScrollBar1).second.isEmpty());
    for (QPushButton* B : {Dialog.BitBtn1, Dialog.BitBtn2}) {
        EXPECT_EQ(Texts(B).first, B->text());
        EXPECT_FALSE(Texts(B).second.isEmpty()) << B->text().toStdString();
    }
}

} // namespace
} // namespace qim::test
