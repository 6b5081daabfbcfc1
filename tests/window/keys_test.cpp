// Keyboard play: each key against the mouse action it stands for, the keyboard cursor and its frame.
#include "drawing.h"
#include "keycursor.h"
#include "puzzlefile.h"
#include "settings.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <sstream>

namespace qim::test {
namespace {

// What a player can tell apart after an action: the board, the moves, the caption and the pointer.
struct TOutcome {
    std::vector<int16_t> Cells;
    std::vector<TMove> Moves;
    int MoveCount = 0;
    bool Selected = false;
    int SelX = 0, SelY = 0;
    QString Caption;
    bool CursorSet = false;
    QImage CursorBitmap;
    QStringList Questions;

    bool operator==(const TOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& Os, const TOutcome& O)
{
    Os << "moves " << O.MoveCount << " [";
    for (const TMove& M : O.Moves)
        Os << " " << M.From << ">" << M.To;
    Os << " ] picked " << O.Selected << " (" << O.SelX << "," << O.SelY << ") caption \""
       << O.Caption.toStdString() << "\" pointer " << (O.CursorSet ? "set" : "default") << " questions "
       << O.Questions.join('|').toStdString();
    return Os;
}

class KeysTest : public WindowTest {
public:
    // Chips on 1, 2, 4 and 6 of the top row and on the left of the middle row; the solution jumps along
    // the top row to one chip on 7.
    void LayRow()
    {
        Lay({"oo.o.o.", "o------", ".------"}, {Move(1, 1, 3, 1), Move(3, 1, 5, 1), Move(5, 1, 7, 1)});
    }

    bool Key(int K, Qt::KeyboardModifiers Mods = Qt::NoModifier, bool AutoRepeat = false)
    {
        QKeyEvent Event(QEvent::KeyPress, K, Mods, QString(), AutoRepeat);
        QCoreApplication::sendEvent(Form->Board, &Event);
        return Event.isAccepted();
    }

    // Moves the keyboard cursor to (X, Y) with the arrows, showing it first when needed.
    void KeyTo(int X, int Y)
    {
        if (!Form->KeyCursorVisible())
            Key(Qt::Key_Right);
        while (Form->KeyCursor.x() < X)
            Key(Qt::Key_Right);
        while (Form->KeyCursor.x() > X)
            Key(Qt::Key_Left);
        while (Form->KeyCursor.y() < Y)
            Key(Qt::Key_Down);
        while (Form->KeyCursor.y() > Y)
            Key(Qt::Key_Up);
        ASSERT_EQ(Form->KeyCursor, QPoint(X, Y));
    }

    void Press(int X, int Y)
    {
        KeyTo(X, Y);
        Key(Qt::Key_Return);
    }

    // A press and a release of a button over the centre of cell (X, Y), as the board receives them.
    void Click(Qt::MouseButton Button, int X, int Y)
    {
        const QPointF At = Centre(X, Y);
        QMouseEvent Down(QEvent::MouseButtonPress, At, Form->Board->mapToGlobal(At), Button, Button,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(Form->Board, &Down);
        QMouseEvent Up(QEvent::MouseButtonRelease, At, Form->Board->mapToGlobal(At), Button, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(Form->Board, &Up);
    }

    void MouseMove(int PixelX, int PixelY)
    {
        const QPointF At(PixelX, PixelY);
        QMouseEvent Move(QEvent::MouseMove, At, Form->Board->mapToGlobal(At), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(Form->Board, &Move);
    }

    TOutcome Outcome() const
    {
        const TPuzzle& P = Form->Puzzle;
        TOutcome O;
        for (int X = 1; X <= BoardColumns; ++X)
            for (int Y = 1; Y <= BoardRows; ++Y)
                O.Cells.push_back(P.Board[X][Y]);
        O.Moves.assign(P.History + 1, P.History + 1 + std::max<int>(0, P.MoveCount));
        O.MoveCount = P.MoveCount;
        O.Selected = P.Selected;
        O.SelX = P.Selected ? P.SelX : 0;
        O.SelY = P.Selected ? P.SelY : 0;
        O.Caption = Form->windowTitle();
        O.CursorSet = Form->Board->testAttribute(Qt::WA_SetCursor);
        if (O.CursorSet)
            O.CursorBitmap = Form->Board->cursor().bitmap().toImage();
        O.Questions = Platform.Questions;
        return O;
    }

    void WillAnswer(bool Yes) { Platform.Answers.push_back(Yes); }

    // A solved puzzle opened from its file and restarted, its move still there to be made again:
    // ".oo." solved by (2, 1) over (3, 1) to (4, 1).
    void OpenSolvedAndRestarted()
    {
        TPuzzle P;
        P.BoardWidth = 4;
        P.BoardHeight = 1;
        const int16_t Row[] = {CellHole, CellHole, CellHole, CellChip};
        for (int X = 1; X <= 4; ++X)
            P.Board[X][1] = Row[X - 1];
        P.SolutionLength = 1;
        P.Solution[1] = Move(2, 1, 4, 1);
        P.MoveCount = 1;
        P.History[1] = P.Solution[1];
        const QString Name = Dir.filePath("solved.QIM");
        SavePuzzleFile(P, Name);
        Platform.FileNames.push_back(Name);
        Form->Open1Click();
        Form->Restart1Click();
    }
};

// ----- each key against its mouse action, from the same position -----

struct TPathCase {
    const char* Name;
    std::function<void(KeysTest&)> Setup; // the same for both paths, by mouse
    std::function<void(KeysTest&)> ByKeys;
    std::function<void(KeysTest&)> ByMouse;
};

class KeyPathTest : public KeysTest {
public:
    TOutcome Run(const TPathCase& C, bool Keys)
    {
        Create();
        LayRow();
        Platform.Questions.clear();
        if (C.Setup)
            C.Setup(*this);
        (Keys ? C.ByKeys : C.ByMouse)(*this);
        EXPECT_TRUE(Platform.Answers.empty()) << (Keys ? "keys" : "mouse") << ": answers left unused";
        return Outcome();
    }
};

void Jump(KeysTest& T, int FromX, int FromY, int ToX, int ToY)
{
    T.Click(Qt::LeftButton, FromX, FromY);
    T.Click(Qt::LeftButton, ToX, ToY);
}

const std::vector<TPathCase>& PathCases()
{
    using K = KeysTest;
    static const std::vector<TPathCase> Cases = {
        {"pick with Enter", nullptr, [](K& T) { T.Press(1, 1); },
         [](K& T) { T.Click(Qt::LeftButton, 1, 1); }},
        {"pick with Space", nullptr,
         [](K& T) {
             T.Press(1, 1); // shows the cursor; Enter picks
             T.Key(Qt::Key_Escape);
             T.Key(Qt::Key_Space);
         },
         [](K& T) { T.Click(Qt::LeftButton, 1, 1); }},
        {"Enter on a chip that cannot jump", nullptr, [](K& T) { T.Press(6, 1); },
         [](K& T) { T.Click(Qt::LeftButton, 6, 1); }},
        {"Enter on a hole", nullptr, [](K& T) { T.Press(3, 1); },
         [](K& T) { T.Click(Qt::LeftButton, 3, 1); }},
        {"Enter on an outside cell", nullptr, [](K& T) { T.Press(7, 3); },
         [](K& T) { T.Click(Qt::LeftButton, 7, 3); }},
        {"Enter on another chip while picked", [](K& T) { T.Click(Qt::LeftButton, 1, 1); },
         [](K& T) { T.Press(4, 1); }, [](K& T) { T.Click(Qt::LeftButton, 4, 1); }},
        {"Escape puts the picked chip down", [](K& T) { T.Click(Qt::LeftButton, 1, 1); },
         [](K& T) { T.Key(Qt::Key_Escape); }, [](K& T) { T.Click(Qt::RightButton, 5, 2); }},
        {"move to the right", [](K& T) { T.Click(Qt::LeftButton, 1, 1); }, [](K& T) { T.Press(3, 1); },
         [](K& T) { T.Click(Qt::LeftButton, 3, 1); }},
        {"move down, picked and moved by keys", nullptr,
         [](K& T) {
             T.Press(1, 1);
             T.Press(1, 3);
         },
         [](K& T) {
             T.Click(Qt::LeftButton, 1, 1);
             T.Click(Qt::LeftButton, 1, 3);
         }},
        {"Escape with nothing picked keeps the last move", [](K& T) { Jump(T, 1, 1, 3, 1); },
         [](K& T) {
             T.Key(Qt::Key_Escape);
             T.Key(Qt::Key_Escape);
         },
         [](K&) {}},
        {"Escape twice puts the chip down and keeps the moves",
         [](K& T) {
             Jump(T, 1, 1, 3, 1);
             T.Click(Qt::LeftButton, 3, 1);
         },
         [](K& T) {
             T.Key(Qt::Key_Escape);
             T.Key(Qt::Key_Escape);
         },
         [](K& T) { T.Click(Qt::RightButton, 3, 1); }},
        {"Backspace takes back the last move", [](K& T) { Jump(T, 1, 1, 3, 1); },
         [](K& T) { T.Key(Qt::Key_Backspace); }, [](K& T) { T.Click(Qt::RightButton, 3, 1); }},
        {"Ctrl+Z takes back the last move", [](K& T) { Jump(T, 1, 1, 3, 1); },
         [](K& T) { T.Key(Qt::Key_Z, Qt::ControlModifier); }, [](K& T) { T.Click(Qt::RightButton, 3, 1); }},
        {"Ctrl+Z with a chip picked puts it down and takes back",
         [](K& T) {
             Jump(T, 1, 1, 3, 1);
             T.Click(Qt::LeftButton, 3, 1);
         },
         [](K& T) { T.Key(Qt::Key_Z, Qt::ControlModifier); },
         [](K& T) {
             T.Click(Qt::RightButton, 3, 1);
             T.Click(Qt::RightButton, 3, 1);
         }},
        {"Backspace with nothing made", nullptr, [](K& T) { T.Key(Qt::Key_Backspace); }, [](K&) {}},
        {"Ctrl+Y makes the move taken back again",
         [](K& T) {
             Jump(T, 1, 1, 3, 1);
             Jump(T, 3, 1, 5, 1);
             T.Click(Qt::RightButton, 1, 1);
             T.Click(Qt::RightButton, 1, 1);
         },
         [](K& T) {
             T.Key(Qt::Key_Y, Qt::ControlModifier);
             T.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
         },
         [](K& T) {
             Jump(T, 1, 1, 3, 1);
             Jump(T, 3, 1, 5, 1);
         }},
        {"Ctrl+Y with a chip picked puts it down first",
         [](K& T) {
             Jump(T, 1, 1, 3, 1);
             T.Click(Qt::RightButton, 1, 1);
             T.Click(Qt::LeftButton, 1, 1);
         },
         [](K& T) { T.Key(Qt::Key_Y, Qt::ControlModifier); },
         [](K& T) {
             T.Click(Qt::RightButton, 1, 1);
             Jump(T, 1, 1, 3, 1);
         }},
        {"Ctrl+Y after a new move is refused",
         [](K& T) {
             Jump(T, 1, 1, 3, 1);
             T.Click(Qt::RightButton, 1, 1);
             Jump(T, 1, 1, 1, 3);
         },
         [](K& T) { T.Key(Qt::Key_Y, Qt::ControlModifier); }, [](K&) {}},
        {"a redo that completes the solution asks as a move does",
         [](K& T) {
             T.OpenSolvedAndRestarted();
             T.WillAnswer(false);
         },
         [](K& T) { T.Key(Qt::Key_Y, Qt::ControlModifier); }, [](K& T) { Jump(T, 2, 1, 4, 1); }},
    };
    return Cases;
}

TEST_F(KeyPathTest, EachKeyEndsWhereItsMouseActionEnds)
{
    for (const TPathCase& C : PathCases()) {
        SCOPED_TRACE(C.Name);
        const TOutcome ByMouse = Run(C, false);
        const TOutcome ByKeys = Run(C, true);
        EXPECT_EQ(ByKeys, ByMouse);
    }
}

// The table above only compares; these say what the paths do.
TEST_F(KeysTest, KeysPlayTheRulesOfTheMouse)
{
    Create();
    LayRow();
    EXPECT_FALSE(Form->KeyCursorVisible());
    Press(1, 1);
    EXPECT_TRUE(Form->Puzzle.Selected);
    Press(3, 1);
    EXPECT_EQ(Form->Puzzle.MoveCount, 1);
    EXPECT_EQ(Form->windowTitle(), "QIM (1/3)");
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Form->Puzzle.MoveCount, 0);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Form->Puzzle.MoveCount, 1);
    EXPECT_EQ(Form->windowTitle(), "QIM (1/3)");

    Press(1, 2);
    EXPECT_FALSE(Form->Puzzle.Selected) << "a chip without a jump";
    Press(3, 1);
    Press(5, 1);
    EXPECT_EQ(Form->Puzzle.MoveCount, 2);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Form->Puzzle.MoveCount, 2);
    Key(Qt::Key_Z, Qt::ControlModifier);

    Press(4, 1);
    Press(4, 1);
    EXPECT_TRUE(Form->Puzzle.Selected) << "Enter on the picked chip leaves it picked";
    Press(2, 1);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Form->Puzzle.MoveCount, 2) << "a new move ends what could be made again";
    EXPECT_EQ(Form->Puzzle.History[2], Move(4, 1, 2, 1));
    EXPECT_EQ(Form->windowTitle(), "QIM (2/3)");
}

TEST_F(KeysTest, AHeldKeyIsOneClickButTakeBackAndRedoRepeat)
{
    Create();
    LayRow();
    Press(1, 1);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);
    Key(Qt::Key_Return, Qt::NoModifier, true);
    EXPECT_EQ(Form->Puzzle.MoveCount, 1);
    EXPECT_FALSE(Form->Puzzle.Selected) << "the repeat must not pick the chip that has just landed";
    Press(3, 1);
    Press(5, 1);
    ASSERT_EQ(Form->Puzzle.MoveCount, 2);
    Press(5, 1);
    ASSERT_TRUE(Form->Puzzle.Selected);
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape, Qt::NoModifier, true);
    EXPECT_FALSE(Form->Puzzle.Selected);
    EXPECT_EQ(Form->Puzzle.MoveCount, 2) << "a held Escape puts the chip down and takes nothing back";
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace, Qt::NoModifier, true);
    EXPECT_EQ(Form->Puzzle.MoveCount, 0) << "a held Backspace takes back move after move";
    Key(Qt::Key_Y, Qt::ControlModifier);
    Key(Qt::Key_Y, Qt::ControlModifier, true);
    EXPECT_EQ(Form->Puzzle.MoveCount, 2);
}

TEST_F(KeysTest, TheMenusKeepTheirKeysAndOtherKeysGoOn)
{
    Create();
    LayRow();
    struct TKey {
        int Key;
        Qt::KeyboardModifiers Mods;
        bool Board;
    };
    const TKey Keys[] = {
        {Qt::Key_G, Qt::AltModifier, false},      {Qt::Key_Space, Qt::AltModifier, false},
        {Qt::Key_Left, Qt::AltModifier, false},   {Qt::Key_Return, Qt::ControlModifier, false},
        {Qt::Key_A, Qt::NoModifier, false},       {Qt::Key_Tab, Qt::NoModifier, false},
        {Qt::Key_Z, Qt::NoModifier, false},       {Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_Left, Qt::KeypadModifier, true}, {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Down, Qt::NoModifier, true},     {Qt::Key_Z, Qt::ControlModifier, true},
        {Qt::Key_Escape, Qt::NoModifier, true},   {Qt::Key_Backspace, Qt::NoModifier, true},
    };
    for (const TKey& K : Keys)
        EXPECT_EQ(BoardKeyFor(K.Key, K.Mods) != TBoardKey::None, K.Board)
            << QKeySequence(K.Key | K.Mods.toInt()).toString().toStdString();
    EXPECT_FALSE(Key(Qt::Key_G, Qt::AltModifier)) << "left to the menu bar";
    EXPECT_TRUE(Key(Qt::Key_Left));
    // The items that stand for board keys show those keys; the desktop's usual commands show their usual
    // shortcuts (the menu test checks which); no other item shows one.
    for (QMenu* Menu : {Form->Game1, Form->Answer1, Form->Option1, Form->Color1, Form->Size1, Form->Help1})
        for (QAction* A : Menu->actions()) {
            if (A == Form->TakeBack1 || A == Form->Redo1 || A == Form->Hint1) {
                const QKeyCombination Shortcut = A->shortcut()[0];
                EXPECT_NE(BoardKeyFor(Shortcut.key(), Shortcut.keyboardModifiers()), TBoardKey::None)
                    << A->text().toStdString();
            } else if (A == Form->New1 || A == Form->Open1 || A == Form->Save1 || A == Form->Exit1 ||
                       A == Form->Index1) {
                EXPECT_EQ(BoardKeyFor(A->shortcut()[0].key(), A->shortcut()[0].keyboardModifiers()),
                          TBoardKey::None)
                    << A->text().toStdString() << ": no board key";
            } else {
                EXPECT_TRUE(A->shortcut().isEmpty()) << A->text().toStdString();
            }
        }
    EXPECT_EQ(Form->Board->focusPolicy(), Qt::StrongFocus);
}

TEST_F(KeysTest, TheBoardHasTheFocusAndTheMenusStillOpenByTheirKeys)
{
    Create();
    LayRow();
    Form->show();
    QApplication::setActiveWindow(Form.get());
    ASSERT_EQ(QApplication::activeWindow(), Form.get());
    EXPECT_EQ(QApplication::focusWidget(), Form->Board) << "arrows work from the start, without a click";
    // Through Qt's own key delivery, shortcuts first.
    QTest::keyClick(Form->Board, Qt::Key_Right);
    EXPECT_TRUE(Form->KeyCursorVisible());
    QTest::keyClick(Form->Board, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(Form->Game1->isVisible()) << "Alt+G opens the Game menu";
    Form->Game1->hide();
    QTest::keyClick(Form->Board, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(Form->Option1->isVisible()) << "Alt+O opens the Option menu";
    Form->Option1->hide();
}

// ----- the keyboard cursor -----

TEST_F(KeysTest, TheCursorStartsOnThePickedChipElseTheFirstChipAndStaysOnTheBoard)
{
    Create();
    Lay({"..-o", "o.oo", "...."});
    Key(Qt::Key_Up);
    EXPECT_EQ(Form->KeyCursor, QPoint(4, 1)) << "the first arrow shows the cursor without moving it";
    Key(Qt::Key_Up);
    Key(Qt::Key_Right);
    EXPECT_EQ(Form->KeyCursor, QPoint(4, 1)) << "the edges hold it";
    Key(Qt::Key_Left);
    EXPECT_EQ(Form->KeyCursor, QPoint(3, 1)) << "outside cells are reached too";
    Click(Qt::LeftButton, 4, 2);
    EXPECT_TRUE(Form->Puzzle.Selected);
    EXPECT_FALSE(Form->KeyCursorVisible()) << "hidden by the mouse";
    Key(Qt::Key_Down);
    EXPECT_EQ(Form->KeyCursor, QPoint(4, 2)) << "on the picked chip";
    for (int I = 0; I < 5; ++I)
        Key(Qt::Key_Down);
    EXPECT_EQ(Form->KeyCursor, QPoint(4, 3));

    Lay({"..", ".o"}); // a smaller board leaves the cursor's cell behind
    EXPECT_FALSE(Form->KeyCursorVisible());
    Key(Qt::Key_Space);
    EXPECT_EQ(Form->KeyCursor, QPoint(2, 2)) << "Space with no cursor shows it and does nothing else";
    EXPECT_FALSE(Form->Puzzle.Selected);
}

TEST_F(KeysTest, TheMouseHidesTheCursorOnPressAndReleaseButNotOnMoves)
{
    Create();
    LayRow();
    const auto Shown = [&] {
        Key(Qt::Key_Right);
        ASSERT_TRUE(Form->KeyCursorVisible());
    };
    Shown();
    MouseMove(5, 5);
    EXPECT_TRUE(Form->KeyCursorVisible()) << "a mere move";
    QMouseEvent Down(QEvent::MouseButtonPress, QPointF(5, 5), Form->Board->mapToGlobal(QPointF(5, 5)),
                     Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Form->Board, &Down);
    EXPECT_FALSE(Form->KeyCursorVisible()) << "a press";
    Shown();
    QMouseEvent Up(QEvent::MouseButtonRelease, QPointF(5, 5), Form->Board->mapToGlobal(QPointF(5, 5)),
                   Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Form->Board, &Up);
    EXPECT_FALSE(Form->KeyCursorVisible()) << "a release";
}

TEST_F(KeysTest, ANewPuzzleHidesTheCursor)
{
    Create();
    Form->Difficulty = 4;
    LayRow();
    Key(Qt::Key_Right);
    Form->GeneratePuzzle();
    EXPECT_FALSE(Form->KeyCursorVisible());
    Key(Qt::Key_Right);
    EXPECT_EQ(Form->KeyCursor, ToPoint(KeyCursorStart(Form->Puzzle)));
}

// The frame: exactly the two outer rings of the cell's pixels, over the picture and never in it.
QImage Grab(TForm1& F)
{
    return F.Board->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct TColourCase {
    const char* Name;
    int32_t Colors[5];
};

TEST_F(KeysTest, TheFrameIsDrawnOverThePictureAndRemovedExactlyInAnyColours)
{
    const TColourCase Cases[] = {
        {"default", {0, DefaultColors[1], DefaultColors[2], DefaultColors[3], DefaultColors[4]}},
        {"white board, black background", {0, 0x000000, 0xFFFFFF, 0x000000, 0xC0C0C0}},
        {"black board, white background", {0, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x808080}},
        {"all grey", {0, 0x808080, 0x808080, 0x808080, 0x808080}},
    };
    for (const TColourCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Create();
        std::copy(std::begin(C.Colors), std::end(C.Colors), std::begin(Form->Colors));
        Lay({".-o.", "oo.-"});
        Form->show();
        const QImage Picture = Form->Offscreen.copy();
        const QImage Before = Grab(*Form);
        for (const QPoint Cell : {QPoint(1, 1), QPoint(2, 1), QPoint(3, 1), QPoint(4, 2)}) {
            SCOPED_TRACE(Cell.x() * 10 + Cell.y());
            KeyTo(Cell.x(), Cell.y());
            const QImage With = Grab(*Form);
            const QRect R = CellRect(Cell.x(), Cell.y(), Form->CellSize);
            int ChangedOuter = 0, ChangedInner = 0;
            for (int Y = 0; Y < With.height(); ++Y)
                for (int X = 0; X < With.width(); ++X) {
                    const int Ring = std::min({X - R.left(), R.right() - X, Y - R.top(), R.bottom() - Y});
                    const QRgb Was = Before.pixel(X, Y), Now = With.pixel(X, Y);
                    if (!R.contains(X, Y) || Ring >= KeyCursorWidth) {
                        ASSERT_EQ(Now, Was) << "(" << X << "," << Y << ") lies outside the frame";
                        continue;
                    }
                    // Along each edge, dashes of four pixels from its left or top end.
                    const bool Across = Y - R.top() < KeyCursorWidth || R.bottom() - Y < KeyCursorWidth;
                    const int Along = Across ? X - R.left() : Y - R.top() - KeyCursorWidth;
                    const QRgb Dash = (Along / KeyCursorDash) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                    ASSERT_EQ(Now, Dash) << "(" << X << "," << Y << ")";
                    (Ring == 0 ? ChangedOuter : ChangedInner) += Now != Was;
                }
            // Whatever the colours, both rings of the frame show against what they cover.
            EXPECT_GE(ChangedOuter, 8);
            EXPECT_GE(ChangedInner, 8);
        }
        Click(Qt::RightButton, 1, 1);
        EXPECT_EQ(Grab(*Form), Before) << "every pixel restored";
        EXPECT_EQ(Form->Offscreen, Picture) << "the picture never holds the frame";
    }
}

TEST_F(KeysTest, TheFrameFollowsTheCellSize)
{
    Create();
    LayRow();
    Form->show();
    KeyTo(2, 1);
    Form->SizeOptClick(Form->Smaller1);
    ASSERT_EQ(Form->CellSize, 28);
    const QImage With = Grab(*Form);
    EXPECT_EQ(With.pixel(28, 0), qRgb(0, 0, 0));
    EXPECT_EQ(With.pixel(28 + KeyCursorDash, 1), qRgb(255, 255, 255));
    EXPECT_EQ(With.pixel(28 + 27, 27), qRgb(0, 0, 0)) << "the bottom right corner of the new square";
    EXPECT_EQ(With.pixel(63, 10), ColorOf(Form->Colors[ColorBoard]).rgb()) << "nothing left at the old size";
}

// ----- answer playback -----

class KeyPlaybackTest : public KeysTest {
protected:
    int Waits = 0;
    std::function<void(int)> DuringWait;

    // A new window on the row, whose playback waits are counted and end when the test's ticks arrive.
    void Prepare()
    {
        Create();
        LayRow();
        Waits = 0;
        Form->Timer1->setInterval(24 * 3600 * 1000); // ticks come only from the test
        QObject::connect(Form.get(), &TForm1::Waiting, Form.get(), [this](int N) {
            if (DuringWait)
                DuringWait(Waits);
            ++Waits;
            QMetaObject::invokeMethod(
                Form.get(),
                [F = Form.get(), N] {
                    for (int I = 0; I < N; ++I)
                        F->Timer1Timer();
                },
                Qt::QueuedConnection);
        });
    }
};

TEST_F(KeyPlaybackTest, SpaceEnterAndEscapeStopItAsAClickDoesOtherKeysDoNothing)
{
    struct TCase {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Mods;
        bool Stops;
    };
    const TCase Cases[] = {
        {"click", 0, Qt::NoModifier, true},
        {"Space", Qt::Key_Space, Qt::NoModifier, true},
        {"Enter", Qt::Key_Return, Qt::NoModifier, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, true},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, false},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, false},
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, false},
        {"Right", Qt::Key_Right, Qt::NoModifier, false},
        {"A", Qt::Key_A, Qt::NoModifier, false},
    };
    std::optional<TOutcome> Stopped, Played;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Prepare();
        DuringWait = [&](int Index) {
            if (Index != 0)
                return;
            if (C.Key == 0)
                Form->FormClick();
            else
                Key(C.Key, C.Mods);
            EXPECT_EQ(Form->Puzzle.MoveCount, 1) << "no key plays during the answer";
            EXPECT_FALSE(Form->KeyCursorVisible());
        };
        Form->Answer1Click(Form->Quick1);
        EXPECT_EQ(Waits, C.Stops ? 2 : 4);
        EXPECT_TRUE(Form->Game1Enabled());
        const TOutcome O = Outcome();
        auto& Expected = C.Stops ? Stopped : Played;
        if (Expected)
            EXPECT_EQ(O, *Expected);
        else
            Expected = O;
    }
    ASSERT_TRUE(Stopped && Played);
    EXPECT_EQ(Stopped->MoveCount, 1);
    EXPECT_EQ(Stopped->Caption, "QIM (1/3)");
    EXPECT_EQ(Played->MoveCount, 2);
}

// The usual shortcuts reach their commands through Qt's own key delivery, and none while the answer plays,
// when the Game menu cannot be opened either.
TEST_F(KeyPlaybackTest, TheUsualShortcutsRunTheirCommandsButNotWhileTheAnswerPlays)
{
    Prepare();
    Form->show();
    QApplication::setActiveWindow(Form.get());
    ASSERT_EQ(QApplication::activeWindow(), Form.get());
    Platform.Difficulties.push_back({Form->Difficulty, false});
    QTest::keyClick(Form->Board, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(Platform.Difficulties.empty()) << "Ctrl+N asks for the difficulty";
    Platform.FileNames = {std::nullopt, std::nullopt};
    QTest::keyClick(Form->Board, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(Form->Board, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Platform.DialogTitles, QStringList({"QIM for Windows (OPEN)", "QIM for Windows (SAVE)"}));
    QTest::keyClick(Form->Board, Qt::Key_F1);
    EXPECT_EQ(Platform.HelpTopicShown, "HID00000003");

    Platform.HelpTopicShown.clear();
    DuringWait = [&](int Index) {
        if (Index != 0)
            return;
        for (const int K : {Qt::Key_N, Qt::Key_O, Qt::Key_S})
            QTest::keyClick(Form->Board, K, Qt::ControlModifier);
        QTest::keyClick(Form->Board, Qt::Key_F1);
    };
    Form->Answer1Click(Form->Quick1);
    EXPECT_EQ(Waits, 4);
    EXPECT_EQ(Platform.DialogTitles.size(), 2) << "the fake fails on any dialog asked for";
    EXPECT_EQ(Platform.HelpTopicShown, "HID00000003") << "the help is no command of the Game menu";

    QTest::keyClick(Form->Board, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(Form->isVisible()) << "Ctrl+Q closes the window";
}

// ----- help -----

TEST(KeyboardHelp, HasASectionInItsContentsThatNamesEveryKey)
{
    QFile File(QStringLiteral(QIM_SOURCE_DIR "/resources/help.html"));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << File.errorString().toStdString();
    const QString Html = QString::fromUtf8(File.readAll());
    const qsizetype Contents = Html.indexOf(QLatin1String("href=\"#keyboard\""));
    const qsizetype Section = Html.indexOf(QLatin1String("name=\"keyboard\"></a>Playing with the keyboard"));
    ASSERT_GE(Contents, 0) << "listed in the contents";
    ASSERT_GT(Section, Contents);
    const QString Text = Html.mid(Section, Html.indexOf(QLatin1String("<h2>"), Section) - Section);
    for (const char* Key : {"Arrow keys", "Space", "Enter", "Escape", "Backspace", "Ctrl+Z", "Ctrl+Y",
                            "Ctrl+Shift+Z", "Alt+G", "Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+Q", "F1"})
        EXPECT_TRUE(Text.contains(QLatin1String(Key))) << Key;
}

} // namespace
} // namespace qim::test
