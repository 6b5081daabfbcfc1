// The game's flow as every front end drives it: clicks, drags, keys, the answer's playback by ticks, the
// hint's questions and the boxes they bring, and the commands' states, each checked by what the session
// tells a view that writes down every call in order.
#include "boardtext.h"
#include "commands.h"
#include "game.h"
#include "generator.h"
#include "hint.h"
#include "keys.h"
#include "play.h"
#include "session.h"
#include "texts.h"
#include "views.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qim::test {
namespace {

using TCalls = std::vector<std::string>;

TCalls operator+(TCalls A, const TCalls& B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

std::string Cell(int X, int Y)
{
    return "cell " + CellName(X, Y);
}

std::string Said(const std::string& Text)
{
    return "announce: " + Text;
}

const char* KindName(TBox::TKind Kind)
{
    switch (Kind) {
    case TBox::TKind::Solved:
        return "Solved";
    case TBox::TKind::RestartFirst:
        return "RestartFirst";
    case TBox::TKind::Information:
        return "Information";
    case TBox::TKind::TakeBack:
        return "TakeBack";
    }
    return "?";
}

const char* ModeName(TThinkRequest::TMode Mode)
{
    switch (Mode) {
    case TThinkRequest::TMode::Answer:
        return "Answer";
    case TThinkRequest::TMode::Ponder:
        return "Ponder";
    case TThinkRequest::TMode::ThinkOn:
        return "ThinkOn";
    }
    return "?";
}

const char* PointerName(TPointer Pointer)
{
    switch (Pointer) {
    case TPointer::Default:
        return "Default";
    case TPointer::Ok:
        return "Ok";
    case TPointer::Ng:
        return "Ng";
    }
    return "?";
}

std::string CursorName(std::optional<TCell> Cell)
{
    return Cell ? CellName(Cell->X, Cell->Y) : "none";
}

// The width the front end's window has when it asks for the caption: the title in full.
constexpr int WindowWidth = 400;

// Writes down every call as text, and shows the caption as a front end does: the session's on each change,
// the answer's own while the playback runs. Boxes are answered later by the test, or at once as a modal
// box is when AnswerAtOnce is set.
class TRecordingView final : public TSessionView {
public:
    TSession* Session = nullptr;
    TCalls Calls;
    bool SaveSucceeds = true;
    std::optional<TBoxAnswer> AnswerAtOnce;
    std::string Title;
    std::optional<TBox> LastBox;
    unsigned LastQuestion = 0;
    std::unique_ptr<TPuzzle> Thought; // the position of the latest Think
    bool Busy = false;
    std::unique_ptr<TPuzzle> NextPuzzle; // put in place when a new puzzle is wanted, as a front end does

    void CellChanged(int X, int Y) override { Calls.push_back(Cell(X, Y)); }
    void PickEnded() override { Calls.push_back("pick ended"); }
    void ShapeReady() override { Calls.push_back("shape ready"); }
    void CaptionChanged() override
    {
        Calls.push_back("caption");
        Title = Session->Caption(WindowWidth);
    }
    void CommandsChanged() override { Calls.push_back("commands"); }
    void Announce(const std::string& Text) override { Calls.push_back(Said(Text)); }
    void ShowBox(const TBox& Box) override
    {
        std::string Call = std::string("box ") + KindName(Box.Kind) + " #" + std::to_string(Box.Id);
        if (!Box.TakeBackCaption.empty())
            Call += " [" + Box.TakeBackCaption + "]";
        Calls.push_back(Call + ": " + Box.Text);
        LastBox = Box;
        if (AnswerAtOnce)
            Session->BoxAnswered(Box.Id, *AnswerAtOnce);
    }
    void Think(const TThinkRequest& Request) override
    {
        // A front end has one solver: quiet thinking in its place would leave the awaited answer unanswered.
        if (Request.Mode != TThinkRequest::TMode::Answer) {
            EXPECT_FALSE(Busy) << "quiet thinking asked while the hint's answer is awaited";
        }
        std::string Call = std::string("think ") + ModeName(Request.Mode);
        if (Request.Mode == TThinkRequest::TMode::Answer) {
            Call += " #" + std::to_string(Request.Id);
            LastQuestion = Request.Id;
        }
        Calls.push_back(Call + " " + std::to_string(Request.Budget.count()) + "ms");
        Thought = std::make_unique<TPuzzle>(*Request.Position);
    }
    void StopThinking() override { Calls.push_back("stop thinking"); }
    void ShowThinking(bool Shown, std::chrono::milliseconds Limit) override
    {
        Calls.push_back(Shown ? "thinking up to " + std::to_string(Limit.count()) + "ms" : "thinking off");
    }
    void ShowBusy(bool Now) override
    {
        Calls.push_back(Now ? "busy on" : "busy off");
        Busy = Now;
    }
    void SetPointer(TPointer Pointer) override
    {
        Calls.push_back(std::string("pointer ") + PointerName(Pointer));
    }
    void KeyCursorMoved(std::optional<TCell> Was, std::optional<TCell> Now) override
    {
        Calls.push_back("cursor " + CursorName(Was) + "->" + CursorName(Now));
    }
    void BoardReplaced() override { Calls.push_back("board replaced"); }
    void PlaybackWaits(int Ticks) override { Calls.push_back("waits " + std::to_string(Ticks)); }
    void PlaybackChanged() override
    {
        Calls.push_back(Session->PlaybackRunning() ? "playback on" : "playback off");
        if (Session->PlaybackRunning())
            Title = AnswerModeCaption;
    }
    bool SavePuzzle() override
    {
        Calls.push_back("save");
        return SaveSucceeds;
    }
    void NewPuzzleWanted() override
    {
        Calls.push_back("new puzzle wanted");
        if (NextPuzzle)
            Session->Replace(*NextPuzzle, NewPuzzleWhat);
    }
};

// A row whose solution runs along it and ends down the column under (4, 1):
//   oo.o.o.    jumps (1,1)-(3,1), (3,1)-(5,1), (6,1)-(4,1), (4,1)-(4,3) leave one chip on (4, 3).
//   ---o---    From the start (4,1)-(4,3) leaves the solution with a jump left; after the first move
//   ---.---    (4,1)-(2,1) leaves no jump. The chips on (2, 1), (6, 1) and (4, 2) cannot jump at first.
constexpr TMove S1 = Move(1, 1, 3, 1), S2 = Move(3, 1, 5, 1), S3 = Move(6, 1, 4, 1), S4 = Move(4, 1, 4, 3);

std::unique_ptr<TPuzzle> Board(int Moves)
{
    auto P = std::make_unique<TPuzzle>();
    SetBoard(*P, {"oo.o.o.", "---o---", "---.---"});
    P->SolutionLength = 4;
    P->Solution[1] = S1;
    P->Solution[2] = S2;
    P->Solution[3] = S3;
    P->Solution[4] = S4;
    PlaySolution(*P, Moves);
    P->RedoLimit = P->MoveCount;
    return P;
}

// Moves as text, "(1,1)-(3,1) (3,1)-(5,1)", for a failure to show.
std::string Moves(const std::vector<TMove>& List)
{
    std::string Text;
    for (const TMove M : List)
        Text += (Text.empty() ? "" : " ") + CellName(UnpackX(M.From), UnpackY(M.From)) + "-" +
                CellName(UnpackX(M.To), UnpackY(M.To));
    return Text;
}

// The cells a phase of the answer's move reports: start, landing, middle.
TCalls PhaseCells(TMove M)
{
    const int FromX = UnpackX(M.From), FromY = UnpackY(M.From), ToX = UnpackX(M.To), ToY = UnpackY(M.To);
    return {Cell(FromX, FromY), Cell(ToX, ToY), Cell((FromX + ToX) / 2, (FromY + ToY) / 2)};
}

TBoxAnswer BoxAnswerNamed(const std::string& Name)
{
    const std::pair<const char*, TBoxAnswer> Names[] = {{"Ok", TBoxAnswer::Ok},
                                                        {"Cancel", TBoxAnswer::Cancel},
                                                        {"Yes", TBoxAnswer::Yes},
                                                        {"No", TBoxAnswer::No},
                                                        {"TakeBack", TBoxAnswer::TakeBack}};
    for (const auto& [Text, Answer] : Names)
        if (Name == Text)
            return Answer;
    ADD_FAILURE() << "no box answer " << Name;
    return TBoxAnswer::Ok;
}

THint::TKind HintKindNamed(const std::string& Name)
{
    const std::pair<const char*, THint::TKind> Names[] = {{"Jump", THint::TKind::Jump},
                                                          {"Solved", THint::TKind::Solved},
                                                          {"NoJumpLeft", THint::TKind::NoJumpLeft},
                                                          {"CannotWin", THint::TKind::CannotWin},
                                                          {"NotKnown", THint::TKind::NotKnown}};
    for (const auto& [Text, Kind] : Names)
        if (Name == Text)
            return Kind;
    ADD_FAILURE() << "no hint kind " << Name;
    return THint::TKind::NotKnown;
}

TBoardKey KeyNamed(const std::string& Name)
{
    for (int K = 0; K <= static_cast<int>(TBoardKey::Hint); ++K)
        if (Name == BoardKeyName(static_cast<TBoardKey>(K)))
            return static_cast<TBoardKey>(K);
    ADD_FAILURE() << "no board key " << Name;
    return TBoardKey::None;
}

// The calls without their announcements but the last, as one gesture tells what two clicks do.
TCalls OneAnnouncement(const TCalls& Calls)
{
    TCalls Kept;
    const std::string Prefix = Said("");
    size_t Last = Calls.size();
    for (size_t I = 0; I < Calls.size(); ++I)
        if (Calls[I].starts_with(Prefix))
            Last = I;
    for (size_t I = 0; I < Calls.size(); ++I)
        if (!Calls[I].starts_with(Prefix) || I == Last)
            Kept.push_back(Calls[I]);
    return Kept;
}

TCalls WithoutAnnouncements(const TCalls& Calls)
{
    TCalls Kept;
    for (const std::string& Call : Calls)
        if (!Call.starts_with(Said("")))
            Kept.push_back(Call);
    return Kept;
}

// Input as a front end brings it, one step after another, separated by ';':
//   click X Y, right X Y, middle X Y   a press and a release over the board on the cell
//   press X Y, release X Y             the left button's halves; release-outside X Y: away from the board
//   move X Y                           the pointer over the cell
//   key Name, repeat Name              a board key (the core's names), pressed or repeated while held
//   command Name1                      a command by its item's name
//   tick, ticks N, endwait, stop       the playback's clock, the end of its wait, a click (Click) alone
//   answer Id Jump X1 Y1 X2 Y2         the hint's answer for question Id; or answer Id Kind MovesBack Nearest
//   box Answer                         the answer to the latest box
//   forgiving 0|1, making 0|1          the page's rules for a finger; a puzzle being made elsewhere
class SessionTest : public ::testing::Test {
protected:
    std::unique_ptr<TRecordingView> View;
    std::unique_ptr<TSession> Session;

    void SetUp() override { Begin(0); }

    // A new session with the board in place, the solution's first Moves moves made; its calls forgotten.
    void Begin(int Moves)
    {
        Session.reset();
        View = std::make_unique<TRecordingView>();
        Session = std::make_unique<TSession>(*View);
        View->Session = Session.get();
        Session->Replace(*Board(Moves), OpenedPuzzleWhat);
        View->Calls.clear();
    }

    void Do(const std::string& Steps)
    {
        std::istringstream In(Steps);
        std::string Step;
        while (std::getline(In, Step, ';'))
            DoStep(Step);
    }

    // The calls Steps cause.
    TCalls Recorded(const std::string& Steps)
    {
        View->Calls.clear();
        Do(Steps);
        return std::exchange(View->Calls, {});
    }

    std::vector<std::string> Picture() const { return qim::test::Picture(Session->Puzzle); }

    std::string History() const
    {
        return Moves({Session->Puzzle.History + 1, Session->Puzzle.History + Session->Puzzle.MoveCount + 1});
    }

private:
    void DoStep(const std::string& Step)
    {
        std::istringstream In(Step);
        std::string Word;
        if (!(In >> Word))
            return;
        int X = 0, Y = 0, X2 = 0, Y2 = 0;
        TSession& S = *Session;
        if (Word == "click" || Word == "right" || Word == "middle") {
            In >> X >> Y;
            const TButton Button = Word == "click"   ? TButton::Left
                                   : Word == "right" ? TButton::Right
                                                     : TButton::Middle;
            S.Press(Button, X, Y);
            S.Release(Button, X, Y, true);
        } else if (Word == "press") {
            In >> X >> Y;
            S.Press(TButton::Left, X, Y);
        } else if (Word == "release" || Word == "release-outside") {
            In >> X >> Y;
            S.Release(TButton::Left, X, Y, Word == "release");
        } else if (Word == "move") {
            In >> X >> Y;
            S.PointerMove(X, Y);
        } else if (Word == "key" || Word == "repeat") {
            std::string Name;
            In >> Name;
            EXPECT_TRUE(S.Key(KeyNamed(Name), Word == "repeat")) << Step;
        } else if (Word == "command") {
            std::string Name;
            In >> Name;
            TCommand Which{};
            ASSERT_TRUE(CommandNamed(Name, Which)) << Step;
            S.Command(Which);
        } else if (Word == "tick") {
            S.Tick();
        } else if (Word == "ticks") {
            In >> X;
            for (int I = 0; I < X; ++I)
                S.Tick();
        } else if (Word == "endwait") {
            S.EndWait();
        } else if (Word == "stop") {
            S.Click();
        } else if (Word == "answer") {
            unsigned Id = 0;
            std::string Kind;
            In >> Id >> Kind;
            THint Hint;
            Hint.Kind = HintKindNamed(Kind);
            if (Hint.Kind == THint::TKind::Jump) {
                In >> X >> Y >> X2 >> Y2;
                Hint.Next = Move(X, Y, X2, Y2);
            } else {
                In >> Hint.WayBack.MovesBack >> X;
                Hint.WayBack.Nearest = X != 0;
            }
            S.HintAnswered(Id, Hint);
        } else if (Word == "box") {
            std::string Answer;
            In >> Answer;
            ASSERT_TRUE(View->LastBox.has_value()) << Step;
            S.BoxAnswered(View->LastBox->Id, BoxAnswerNamed(Answer));
        } else if (Word == "forgiving") {
            In >> X;
            S.ForgivingPicks = X != 0;
        } else if (Word == "enough") {
            S.StopLongThinking();
        } else if (Word == "steps") {
            In >> X;
            S.LongThinkingStepBudget = std::chrono::milliseconds(X);
        } else if (Word == "jumps") {
            // The solution's length the long thinking's limit grows with; the board stays as laid.
            In >> X;
            S.Puzzle.SolutionLength = static_cast<int16_t>(X);
        } else if (Word == "making") {
            In >> X;
            S.SetMaking(X != 0);
        } else {
            ADD_FAILURE() << "no step " << Step;
        }
    }
};

struct TFlowCase {
    const char* Name;
    int Moves;         // the solution's first moves made
    const char* Setup; // steps whose calls are not checked
    const char* Steps;
    TCalls Expected;
};

// ---------------------------------------------------------------------------------------------------
// The calls of the moves on this board, in the order the core reports them.

// From the start.
const TCalls Pick11 = {
    Cell(2, 1), Cell(3, 1), Cell(1, 1), "pointer Ng",
    Said("Picked the chip at column 1, row 1; it can land on column 3, row 1. 0 of 4 jumps.")};
const TCalls Drop11 = {Cell(1, 1), Cell(2, 1), Cell(3, 1), "pointer Default"};
const TCalls Jump11 = {Cell(2, 1), Cell(3, 1), Cell(1, 1), "pointer Default", "caption", "commands"};
const std::string Jump11Said =
    Said("Jump from column 1, row 1 over column 2, row 1 to column 3, row 1. 1 of 4 jumps.");
// A redo makes the jump again, with no pick to end.
const TCalls Redo11 = {Cell(2, 1), Cell(3, 1), Cell(1, 1), "caption", "commands"};
const TCalls Undo11 = {
    Cell(2, 1),
    Cell(3, 1),
    Cell(1, 1),
    "caption",
    "commands",
    Said("Jump taken back, from column 1, row 1 over column 2, row 1 to column 3, row 1. 0 "
         "of 4 jumps.")};
const TCalls Pick41 = {
    Cell(4, 2), Cell(4, 3), Cell(4, 1), "pointer Ng",
    Said("Picked the chip at column 4, row 1; it can land on column 4, row 3. 0 of 4 jumps.")};
const TCalls Pick41Last = {Cell(4, 2), Cell(4, 3), Cell(4, 1), "pointer Ng",
                           Said("Picked the chip at column 4, row 1; it can land on column 4, row 3. 3 of 4 "
                                "jumps.")};
// Off the solution, a jump left: the solver starts thinking by itself.
const TCalls Jump41Down = {
    Cell(4, 2),
    Cell(4, 3),
    Cell(4, 1),
    "pointer Default",
    "caption",
    "commands",
    "think Ponder 1000ms",
    Said("Jump from column 4, row 1 over column 4, row 2 to column 4, row 3. 1 of 4 jumps.")};

// After the first move.
const TCalls Pick31 = {
    Cell(4, 1), Cell(5, 1), Cell(3, 1), "pointer Ng",
    Said("Picked the chip at column 3, row 1; it can land on column 5, row 1. 1 of 4 jumps.")};
const TCalls Drop31 = {Cell(3, 1), Cell(4, 1), Cell(5, 1), "pointer Default"};
const TCalls Pick41Twice = {
    Cell(3, 1),
    Cell(2, 1),
    Cell(4, 2),
    Cell(4, 3),
    Cell(4, 1),
    "pointer Ng",
    Said("Picked the chip at column 4, row 1; it can land on column 2, row 1 or column 4, "
         "row 3. 1 of 4 jumps.")};
// Into a dead end: the hint is asked at once, for the way back.
const TCalls Jump41Left = {
    Cell(3, 1),
    Cell(2, 1),
    Cell(4, 1),
    Cell(4, 2),
    Cell(4, 3),
    "pointer Default",
    "caption",
    "commands",
    "busy on",
    "think Answer #1 1000ms",
    Said("Jump from column 4, row 1 over column 3, row 1 to column 2, row 1. 2 of 4 jumps.")};

// After three moves: the last jump.
const TCalls Jump41Solved = {
    Cell(4, 2),
    Cell(4, 3),
    Cell(4, 1),
    "pointer Default",
    "caption",
    "commands",
    "box Solved #1: Very Good !\nSave this problem ?",
    Said("Jump from column 4, row 1 over column 4, row 2 to column 4, row 3. 4 of 4 jumps.")};

// ---------------------------------------------------------------------------------------------------
// Clicks

TEST_F(SessionTest, ClicksPickPutDownJumpAndTakeBack)
{
    const TFlowCase Cases[] = {
        {"a chip that can jump is picked", 0, "", "click 1 1", Pick11},
        {"a right click puts the picked chip down", 0, "click 1 1", "right 5 1",
         Drop11 + TCalls{Said("Chip put down. 0 of 4 jumps.")}},
        {"a click on a landing cell jumps", 0, "click 1 1", "click 3 1", Jump11 + TCalls{Jump11Said}},
        {"so does the middle button", 0, "click 1 1", "middle 3 1", Jump11 + TCalls{Jump11Said}},
        {"a right click with nothing picked takes the last move back", 1, "", "right 6 1", Undo11},
        {"wherever it is", 1, "", "right 9 9", Undo11},
        {"a right click puts down first, the next one takes back", 1, "click 3 1", "right 1 1; right 1 1",
         Drop31 + TCalls{Said("Chip put down. 1 of 4 jumps.")} + Undo11},
        {"no move to take back", 0, "", "right 1 1", {}},
        {"a chip that cannot jump", 0, "", "click 6 1; click 2 1; click 4 2", {}},
        {"a hole, a cell outside the board", 0, "", "click 3 1; click 1 2; middle 1 1", {}},
        {"outside the playable area", 0, "", "click 8 1; click 1 4; click 0 0", {}},
        {"with a pick, another chip keeps the pick", 1, "click 3 1", "click 4 1; click 6 1", {}},
        {"with a pick, the picked chip keeps it", 1, "click 3 1", "click 3 1", {}},
        {"with a pick, a cell that is no landing",
         1,
         "click 3 1",
         "click 2 1; click 3 2; click 8 1; middle 8 1",
         {}},
        {"a press hides the keyboard cursor", 0, "key Right", "click 6 1", {"cursor (1,1)->none"}},
        {"at once, before the release", 0, "key Right", "press 6 1", {"cursor (1,1)->none"}},
        {"so does a press of the other buttons", 0, "key Right; key Press", "right 1 1",
         TCalls{"cursor (1,1)->none"} + Drop11 + TCalls{Said("Chip put down. 0 of 4 jumps.")}},
        {"a click drops the hint's question", 0, "key Hint", "click 6 1", {"stop thinking", "busy off"}},
        {"a take back stops the solver's thinking about the position gone",
         0,
         "click 4 1; click 4 3",
         "right 1 1",
         {Cell(4, 2), Cell(4, 3), Cell(4, 1), "stop thinking", "caption", "commands",
          Said("Jump taken back, from column 4, row 1 over column 4, row 2 to column 4, row 3. 0 of 4 "
               "jumps.")}},
    };
    for (const TFlowCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(Case.Moves);
        Do(Case.Setup);
        EXPECT_EQ(Recorded(Case.Steps), Case.Expected);
    }
}

TEST_F(SessionTest, ClicksChangeTheBoardAndTheCaption)
{
    Do("click 1 1");
    EXPECT_EQ(Picture(), (std::vector<std::string>{"OO*o.o.", "---o---", "---.---"}));
    EXPECT_TRUE(Session->Puzzle.Selected);
    Do("click 3 1");
    EXPECT_EQ(Picture(), (std::vector<std::string>{"..oo.o.", "---o---", "---.---"}));
    EXPECT_EQ(History(), Moves({S1}));
    EXPECT_EQ(View->Title, "QIM for Windows95 (1/4)");
    EXPECT_EQ(Session->Caption(200), "QIM (1/4)");
    Do("right 1 1");
    EXPECT_EQ(Picture(), (std::vector<std::string>{"oo.o.o.", "---o---", "---.---"}));
    EXPECT_EQ(View->Title, "QIM for Windows95 (0/4)");
}

TEST_F(SessionTest, ThePointerShowsWhereThePickedChipCanLand)
{
    const TFlowCase Cases[] = {
        {"over its landing cell and elsewhere",
         1,
         "click 3 1",
         "move 5 1; move 4 1; move 2 1; move 3 2; move 5 1",
         {"pointer Ok", "pointer Ng", "pointer Ng", "pointer Ng", "pointer Ok"}},
        {"off the playable area it is left alone", 1, "click 3 1", "move 8 1; move 5 4", {}},
        {"with nothing picked it is the front end's", 0, "", "move 3 1; move 1 1", {}},
        {"a pick ended by a jump gives it back", 0, "click 1 1; move 3 1", "click 3 1",
         Jump11 + TCalls{Jump11Said}},
    };
    for (const TFlowCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(Case.Moves);
        Do(Case.Setup);
        EXPECT_EQ(Recorded(Case.Steps), Case.Expected);
    }
}

// ---------------------------------------------------------------------------------------------------
// A move made: solved, a dead end, off the solution

TEST_F(SessionTest, AMoveMadeSetsTheSolverOnOrAsksTheWayBack)
{
    const TFlowCase Cases[] = {
        {"on the stored solution the solver rests", 0, "click 1 1", "click 3 1", Jump11 + TCalls{Jump11Said}},
        {"off it, with a jump left, it thinks ahead", 0, "click 4 1", "click 4 3", Jump41Down},
        {"a jump that leaves no jump asks the hint at once", 1, "click 4 1", "click 2 1", Jump41Left},
        {"the last jump asks to save", 3, "click 4 1", "click 4 3", Jump41Solved},
        {"a redo off the solution thinks ahead too",
         0,
         "click 4 1; click 4 3; right 1 1",
         "key Redo",
         {Cell(4, 2), Cell(4, 3), Cell(4, 1), "caption", "commands", "think Ponder 1000ms",
          Said("Jump from column 4, row 1 over column 4, row 2 to column 4, row 3. 1 of 4 jumps.")}},
    };
    for (const TFlowCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(Case.Moves);
        Do(Case.Setup);
        EXPECT_EQ(Recorded(Case.Steps), Case.Expected);
    }
}

TEST_F(SessionTest, TheSolverThinksAboutThePositionInPlay)
{
    Do("click 4 1; click 4 3");
    ASSERT_TRUE(View->Thought);
    EXPECT_TRUE(SamePosition(*View->Thought, Session->Puzzle));
    EXPECT_EQ(View->Thought->MoveCount, 1);

    Begin(1);
    Do("click 4 1; click 2 1");
    ASSERT_TRUE(View->Thought);
    EXPECT_EQ(View->Thought->MoveCount, 2);
    EXPECT_EQ(View->Thought->History[2], Move(4, 1, 2, 1));
    EXPECT_TRUE(Session->HintOpen());
}

// ---------------------------------------------------------------------------------------------------
// Drags

// A chip dragged to its landing cell jumps as a click on it and a click on the landing cell do, with one
// announcement of the jump.
TEST_F(SessionTest, ADragToALandingCellIsTheJumpOfTwoClicks)
{
    struct TCase {
        const char* Name;
        int Moves;
        const char* Setup;
        const char* Drag;
        const char* Clicks;
    };
    const TCase Cases[] = {
        {"from the start", 0, "", "press 1 1; release 3 1", "click 1 1; click 3 1"},
        {"off the solution", 0, "", "press 4 1; release 4 3", "click 4 1; click 4 3"},
        {"into a dead end", 1, "", "press 4 1; release 2 1", "click 4 1; click 2 1"},
        {"to the last chip", 3, "", "press 4 1; release 4 3", "click 4 1; click 4 3"},
        {"the picked chip to its landing", 1, "click 3 1", "press 3 1; release 5 1", "click 5 1"},
        {"while another chip is picked", 1, "click 3 1", "press 4 1; release 4 3",
         "right 4 1; click 4 1; click 4 3"},
        {"a hinted pick to its other landing", 1, "key Hint; answer 1 Jump 4 1 4 3", "press 4 1; release 2 1",
         "right 4 1; click 4 1; click 2 1"},
        {"with the pointer moved on the way", 0, "", "press 1 1; move 2 1; move 3 1; release 3 1",
         "click 1 1; click 3 1"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(Case.Moves);
        Do(Case.Setup);
        const TCalls ByClicks = Recorded(Case.Clicks);
        const std::string ClickedHistory = History();
        const std::vector<std::string> ClickedBoard = Picture();
        const std::string ClickedTitle = View->Title;

        Begin(Case.Moves);
        Do(Case.Setup);
        EXPECT_EQ(Recorded(Case.Drag), OneAnnouncement(ByClicks));
        EXPECT_EQ(History(), ClickedHistory);
        EXPECT_EQ(Picture(), ClickedBoard);
        EXPECT_EQ(View->Title, ClickedTitle);
        EXPECT_FALSE(Session->Dragged());
    }
}

// A drag whose release is no landing cell of the chip pressed on is the release's click.
TEST_F(SessionTest, ADragElsewhereIsTheClickOfItsRelease)
{
    struct TCase {
        const char* Name;
        int Moves;
        const char* Setup;
        int FromX, FromY, ToX, ToY;
    };
    const TCase Cases[] = {
        {"onto a chip that cannot jump", 0, "", 1, 1, 2, 1},
        {"onto another chip that can jump", 0, "", 1, 1, 4, 1},
        {"onto a hole it cannot reach", 0, "", 1, 1, 5, 1},
        {"off the playable area", 0, "", 1, 1, 8, 1},
        {"the picked chip to a hole it cannot reach", 0, "click 1 1", 1, 1, 5, 1},
        {"a chip under the pick's mark onto a chip", 1, "click 3 1", 4, 1, 6, 1},
        {"from a chip that cannot jump", 0, "", 6, 1, 4, 1},
        {"from a hole", 0, "", 3, 1, 1, 1},
        {"one cell along", 1, "", 4, 1, 5, 1},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::string At = " " + std::to_string(Case.ToX) + " " + std::to_string(Case.ToY);
        Begin(Case.Moves);
        Do(Case.Setup);
        const TCalls ByClick = Recorded("click" + At);
        const std::vector<std::string> ClickedBoard = Picture();

        Begin(Case.Moves);
        Do(Case.Setup);
        EXPECT_EQ(Recorded("press " + std::to_string(Case.FromX) + " " + std::to_string(Case.FromY) +
                           "; release" + At),
                  ByClick);
        EXPECT_EQ(Picture(), ClickedBoard);
    }
}

TEST_F(SessionTest, APressAndReleaseOnOneCellStaysAClick)
{
    EXPECT_EQ(Recorded("press 1 1"), TCalls{});
    EXPECT_EQ(Session->Dragged(), (std::optional<TCell>{TCell{1, 1}}))
        << "the front end draws it at the pointer";
    EXPECT_EQ(Recorded("release 1 1"), Pick11);
    EXPECT_FALSE(Session->Dragged());
    EXPECT_EQ(Recorded("press 1 1; release 1 1"), TCalls{}) << "the desktop's rules: the picked chip stays";
    EXPECT_TRUE(Session->Puzzle.Selected);

    Begin(0);
    Do("press 6 1");
    EXPECT_FALSE(Session->Dragged()) << "a chip that cannot jump is not dragged";
    Do("release 6 1; press 1 1; right 1 1");
    EXPECT_FALSE(Session->Dragged()) << "a release of another button ends the drag";
    EXPECT_EQ(Recorded("release 3 1"), TCalls{}) << "the left release after it makes no jump";
    EXPECT_EQ(Session->Puzzle.MoveCount, 0);
}

// The drag's gesture holds the clicks' rules for the hint: the question open is dropped as the first click
// drops it, so that the jump's own consequences (thinking ahead, the dead end's way back) follow.
TEST_F(SessionTest, ADragDropsTheOpenQuestionAsAClickDoes)
{
    struct TCase {
        const char* Name;
        int Moves;
        const char* Drag;
        const char* Clicks;
    };
    const TCase Cases[] = {
        {"on the solution", 0, "press 1 1; release 3 1", "click 1 1; click 3 1"},
        {"off the solution", 0, "press 4 1; release 4 3", "click 4 1; click 4 3"},
        {"into a dead end", 1, "press 4 1; release 2 1", "click 4 1; click 2 1"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(Case.Moves);
        Do("key Hint");
        const TCalls ByClicks = Recorded(Case.Clicks);
        const bool OpenAfterClicks = Session->HintOpen();

        Begin(Case.Moves);
        Do("key Hint");
        EXPECT_EQ(Recorded(Case.Drag), OneAnnouncement(ByClicks));
        EXPECT_EQ(Session->HintOpen(), OpenAfterClicks);
    }
}

// The page's rules for a finger, and the desktop's.
TEST_F(SessionTest, ForgivingPicksSwitchAndPutDownThePick)
{
    struct TCase {
        const char* Name;
        bool Forgiving;
        const char* Steps;
        TCalls Expected; // without the announcements
        std::vector<std::string> Board;
    };
    const std::vector<std::string> Picked31 = {"..OO*o.", "---o---", "---.---"};
    const std::vector<std::string> Picked41 = {".*OO.o.", "---O---", "---*---"};
    const std::vector<std::string> NonePicked = {"..oo.o.", "---o---", "---.---"};
    const TCalls Switch =
        Drop31 + TCalls{Cell(3, 1), Cell(2, 1), Cell(4, 2), Cell(4, 3), Cell(4, 1), "pointer Ng"};
    const TCase Cases[] = {
        {"another chip that can jump takes the pick", true, "click 4 1", Switch, Picked41},
        {"the picked chip is put down", true, "click 3 1", Drop31, NonePicked},
        {"a chip that cannot jump leaves the pick", true, "click 6 1", {}, Picked31},
        {"a hole that is no landing leaves it", true, "click 2 1", {}, Picked31},
        {"the landing cell jumps",
         true,
         "click 5 1",
         {Cell(4, 1), Cell(5, 1), Cell(3, 1), "pointer Default", "caption", "commands"},
         {"....oo.", "---o---", "---.---"}},
        {"the middle button keeps the desktop's rules", true, "middle 4 1; middle 3 1", {}, Picked31},
        {"off: another chip leaves the pick", false, "click 4 1", {}, Picked31},
        {"off: the picked chip stays picked", false, "click 3 1", {}, Picked31},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(1);
        Session->ForgivingPicks = Case.Forgiving;
        Do("click 3 1");
        const TCalls Calls = Recorded(Case.Steps);
        EXPECT_EQ(WithoutAnnouncements(Calls), Case.Expected);
        EXPECT_EQ(Picture(), Case.Board);
    }
    Begin(1);
    Session->ForgivingPicks = true;
    Do("click 3 1");
    EXPECT_EQ(Recorded("click 3 1"), Drop31 + TCalls{Said("Chip put down. 1 of 4 jumps.")});
    // The pick taken over is told as the pick it now is.
    Begin(1);
    Session->ForgivingPicks = true;
    Do("click 3 1");
    const TCalls Switched = Recorded("click 4 1");
    ASSERT_FALSE(Switched.empty());
    EXPECT_EQ(Switched.back(),
              Said("Picked the chip at column 4, row 1; it can land on column 2, row 1 or column 4, row 3. "
                   "1 of 4 jumps."));
}

// ---------------------------------------------------------------------------------------------------
// Keys

TEST_F(SessionTest, KeysPlayAtTheKeyboardCursor)
{
    const TFlowCase Cases[] = {
        {"an arrow shows the cursor on the first chip", 0, "", "key Right", {"cursor none->(1,1)"}},
        {"arrows move it, over any cell of the playable area",
         0,
         "key Right",
         "key Right; key Down; key Left",
         {"cursor (1,1)->(2,1)", "cursor (2,1)->(2,2)", "cursor (2,2)->(1,2)"}},
        {"it stays inside at the edges", 0, "key Right", "key Left; key Up", {}},
        {"to the far corner",
         0,
         "key Right",
         "key Down; key Down; key Down; key Right",
         {"cursor (1,1)->(1,2)", "cursor (1,2)->(1,3)", "cursor (1,3)->(2,3)"}},
        {"held arrows go on moving it",
         0,
         "key Right",
         "repeat Right; repeat Right",
         {"cursor (1,1)->(2,1)", "cursor (2,1)->(3,1)"}},
        {"it starts on the picked chip", 1, "click 4 1", "key Up", {"cursor none->(4,1)"}},
        {"Press without the cursor only shows it", 0, "", "key Press", {"cursor none->(1,1)"}},
        {"Press picks at the cursor", 0, "key Right", "key Press", Pick11},
        {"Press on the landing cell jumps", 0, "key Right; key Press; key Right; key Right", "key Press",
         Jump11 + TCalls{Jump11Said}},
        {"a held Press is one press", 0, "key Right", "repeat Press", {}},
        {"Press on a chip that cannot jump", 0, "key Right; key Right", "key Press", {}},
        {"Cancel puts the picked chip down", 0, "key Right; key Press", "key Cancel",
         Drop11 + TCalls{Said("Chip put down. 0 of 4 jumps.")}},
        {"a held Cancel does nothing", 0, "key Right; key Press", "repeat Cancel", {}},
        {"Cancel never takes back", 1, "key Right", "key Cancel; key Cancel", {}},
        {"TakeBack takes the last move back", 1, "", "key TakeBack", Undo11},
        {"TakeBack puts a picked chip down and takes back", 1, "click 3 1", "key TakeBack",
         Drop31 +
             TCalls{
                 Cell(2, 1), Cell(3, 1), Cell(1, 1), "caption", "commands",
                 Said("Chip put down. Jump taken back, from column 1, row 1 over column 2, row 1 to column "
                      "3, row 1. 0 of 4 jumps.")}},
        {"TakeBack with no move made", 0, "", "key TakeBack", {}},
        {"Redo makes the move taken back", 1, "right 1 1", "key Redo", Redo11 + TCalls{Jump11Said}},
        {"Redo puts a picked chip down first", 1, "right 1 1; click 1 1", "key Redo",
         Drop11 + Redo11 + TCalls{Jump11Said}},
        {"Redo with nothing to redo", 1, "", "key Redo", {}},
        {"held TakeBack and Redo repeat",
         2,
         "",
         "repeat TakeBack; repeat TakeBack; repeat Redo",
         {Cell(4, 1), Cell(5, 1), Cell(3, 1), "caption", "commands",
          Said(
              "Jump taken back, from column 3, row 1 over column 4, row 1 to column 5, row 1. 1 of 4 jumps."),
          Cell(2, 1), Cell(3, 1), Cell(1, 1), "caption", "commands",
          Said(
              "Jump taken back, from column 1, row 1 over column 2, row 1 to column 3, row 1. 0 of 4 jumps."),
          Cell(2, 1), Cell(3, 1), Cell(1, 1), "caption", "commands", Jump11Said}},
        {"Hint asks the hint", 0, "", "key Hint", {"busy on", "think Answer #1 1000ms"}},
        {"a held Hint asks nothing", 0, "", "repeat Hint", {}},
        {"Hint with a question open asks nothing more", 0, "key Hint", "key Hint", {}},
        {"another key drops the question",
         0,
         "key Hint",
         "key Right",
         {"stop thinking", "busy off", "cursor none->(1,1)"}},
    };
    for (const TFlowCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(Case.Moves);
        Do(Case.Setup);
        EXPECT_EQ(Recorded(Case.Steps), Case.Expected);
    }
}

TEST_F(SessionTest, KeysThatAreNotTheBoardsAndAnEmptyBoard)
{
    EXPECT_FALSE(Session->Key(TBoardKey::None, false));
    EXPECT_EQ(View->Calls, TCalls{});

    TRecordingView Empty;
    TSession Fresh(Empty);
    Empty.Session = &Fresh;
    for (const TBoardKey Key :
         {TBoardKey::Right, TBoardKey::Press, TBoardKey::TakeBack, TBoardKey::Redo, TBoardKey::Hint})
        EXPECT_TRUE(Fresh.Key(Key, false)) << BoardKeyName(Key);
    EXPECT_EQ(Empty.Calls, TCalls{}) << "no board: nothing to play";
    EXPECT_FALSE(Fresh.Enabled(TCommand::Hint));
    EXPECT_FALSE(Fresh.Enabled(TCommand::TakeBack));
    EXPECT_FALSE(Fresh.Enabled(TCommand::Redo));
    EXPECT_TRUE(Fresh.Enabled(TCommand::New));
}

// A key and its click end in the same state: the pick, the board, the moves.
TEST_F(SessionTest, AKeyAndItsClickEndAlike)
{
    Do("key Right; key Right; key Right; key Right; key Press");
    EXPECT_EQ(Recorded("key Down; key Down; key Press"),
              (TCalls{"cursor (4,1)->(4,2)", "cursor (4,2)->(4,3)"} + Jump41Down));
    const std::vector<std::string> ByKeys = Picture();
    Begin(0);
    Do("click 4 1; click 4 3");
    EXPECT_EQ(Picture(), ByKeys);
    EXPECT_EQ(History(), Moves({Move(4, 1, 4, 3)}));
}

// ---------------------------------------------------------------------------------------------------
// The answer's playback

TEST_F(SessionTest, TheAnswerWaitsItsSpeedsTicksAfterEachOfTheFirstTwoPhases)
{
    const std::pair<const char*, int> Speeds[] = {{"Slow1", 12}, {"Midium1", 6}, {"Quick1", 1}};
    for (const auto& [Name, Ticks] : Speeds) {
        SCOPED_TRACE(Name);
        Begin(0);
        const std::string Waits = "waits " + std::to_string(Ticks);
        EXPECT_EQ(Recorded(std::string("command ") + Name),
                  (TCalls{"playback on", "commands"} + PhaseCells(S1) + TCalls{Waits}));
        EXPECT_EQ(Session->PlaybackWaitTicks(), Ticks);
        EXPECT_EQ(Picture(), (std::vector<std::string>{"OO*o.o.", "---o---", "---.---"})) << "phase 1";
        EXPECT_EQ(Recorded("ticks " + std::to_string(Ticks - 1)), TCalls{});
        EXPECT_EQ(Recorded("tick"), PhaseCells(S1) + TCalls{Waits});
        EXPECT_EQ(Picture(), (std::vector<std::string>{"**Oo.o.", "---o---", "---.---"})) << "phase 2";
        EXPECT_EQ(Recorded("ticks " + std::to_string(Ticks - 1)), TCalls{});
        EXPECT_EQ(Recorded("tick"), PhaseCells(S1) + PhaseCells(S2) + TCalls{Waits})
            << "the last phase, at once the next move's first";
        EXPECT_EQ(Recorded("endwait"), PhaseCells(S2) + TCalls{Waits}) << "a wait ended at once";
        EXPECT_TRUE(Session->PlaybackRunning());
        EXPECT_EQ(Session->Puzzle.MoveCount, 2);
    }
}

TEST_F(SessionTest, TheAnswerShowsTheRestOfTheSolutionAndSaysSo)
{
    struct TCase {
        const char* Name;
        int Moves;
        std::vector<TMove> Shown;
        std::string Said;
    };
    const TCase Cases[] = {
        {"from the start", 0, {S1, S2, S3}, "The answer showed 3 jumps. 3 of 4 jumps."},
        {"from the first move", 1, {S2, S3}, "The answer showed 2 jumps. 3 of 4 jumps."},
        {"one move short of the last", 2, {S3}, "The answer showed 1 jump. 3 of 4 jumps."},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(Case.Moves);
        TCalls Expected = {"playback on", "commands"};
        for (const TMove M : Case.Shown)
            Expected = Expected + PhaseCells(M) + TCalls{"waits 1"} + PhaseCells(M) + TCalls{"waits 1"} +
                       PhaseCells(M);
        Expected = Expected + TCalls{"playback off", "caption", "commands", Said(Case.Said)};
        TCalls Calls = Recorded("command Quick1");
        while (Session->PlaybackRunning()) {
            EXPECT_EQ(View->Title, AnswerModeCaption);
            Calls = Calls + Recorded("tick");
        }
        EXPECT_EQ(Calls, Expected);
        EXPECT_EQ(View->Title, "QIM for Windows95 (3/4)");
        EXPECT_EQ(History(), Moves({S1, S2, S3}));
        EXPECT_EQ(Picture(), (std::vector<std::string>{"...o...", "---o---", "---.---"}));
        EXPECT_TRUE(Session->Enabled(TCommand::Hint));
    }
}

TEST_F(SessionTest, AClickDuringAWaitStopsTheAnswerAfterTheMoveShown)
{
    struct TCase {
        const char* Name;
        const char* Stop;
        const char* EndWait; // what the front end does on seeing the stop
    };
    const TCase Cases[] = {
        {"a click on the board", "click 5 1", "endwait"}, {"Click alone", "stop", "endwait"},
        {"the Press key", "key Press", "endwait"},        {"the Cancel key", "key Cancel", "endwait"},
        {"a tick ends a stopped wait", "stop", "tick"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(0);
        Do("command Midium1");
        EXPECT_EQ(Recorded(Case.Stop), TCalls{});
        EXPECT_TRUE(Session->StopRequested());
        EXPECT_TRUE(Session->PlaybackRunning());
        const unsigned Wait = Session->PlaybackWaitId();
        EXPECT_EQ(Recorded(Case.EndWait), PhaseCells(S1) + TCalls{"waits 6"})
            << "the move goes on, its second wait begun";
        EXPECT_NE(Session->PlaybackWaitId(), Wait);
        EXPECT_EQ(Recorded(Case.EndWait),
                  (PhaseCells(S1) + TCalls{"playback off", "caption", "commands",
                                           Said("The answer showed 1 jump. 1 of 4 jumps.")}));
        EXPECT_FALSE(Session->PlaybackRunning());
        EXPECT_FALSE(Session->StopRequested());
        EXPECT_EQ(History(), Moves({S1}));
        EXPECT_EQ(Picture(), (std::vector<std::string>{"..oo.o.", "---o---", "---.---"}));
        EXPECT_EQ(View->Title, "QIM for Windows95 (1/4)");
        EXPECT_EQ(Recorded("tick; endwait"), TCalls{}) << "no playback, no wait";
    }
}

TEST_F(SessionTest, DuringTheAnswerNothingElsePlays)
{
    Do("command Slow1");
    const TCalls Nothing;
    EXPECT_EQ(Recorded("release-outside 1 1"), Nothing);
    EXPECT_FALSE(Session->StopRequested()) << "a release away from the board is no click";
    EXPECT_EQ(Recorded("key Right; key Down; key TakeBack; key Redo; key Hint; repeat Right"), Nothing);
    EXPECT_EQ(Recorded("right 1 1; middle 1 1; move 3 1; press 1 1"), Nothing);
    EXPECT_FALSE(Session->Dragged());
    EXPECT_EQ(Recorded("command Hint1; command TakeBack1; command Redo1; command Quick1; command New1"),
              Nothing);
    EXPECT_FALSE(Session->StopRequested());
    EXPECT_EQ(View->Title, AnswerModeCaption);
    EXPECT_EQ(Recorded("ticks 11"), Nothing) << "the wait goes on";
    EXPECT_EQ(Recorded("tick"), PhaseCells(S1) + TCalls{"waits 12"});
}

// A front end that offers a command it was told is disabled still gets nothing done.
TEST_F(SessionTest, ARestartDuringTheAnswerIsRefused)
{
    Do("command Midium1");
    EXPECT_FALSE(Session->Enabled(TCommand::Restart));
    EXPECT_EQ(Recorded("command Restart1"), TCalls{});
    EXPECT_EQ(Session->Puzzle.MoveCount, 1);
    Do("stop; endwait; endwait");
    EXPECT_EQ(History(), Moves({S1}));
}

TEST_F(SessionTest, OffTheSolutionTheAnswerAsksToRestartFirst)
{
    const TCalls Restarted = {Cell(4, 2), Cell(4, 3), Cell(4, 1), "caption", "commands"};
    const TCalls Started = TCalls{"playback on", "commands"} + PhaseCells(S1) + TCalls{"waits 1"};
    const std::string Box = "box RestartFirst #1: Restart OK ?";
    struct TCase {
        const char* Name;
        std::optional<TBoxAnswer> AtOnce;
        const char* Answer;
        TCalls Asked, Answered;
        int MovesAfter;
    };
    const TCase Cases[] = {
        {"Cancel keeps the moves", {}, "box Cancel", {Box}, {}, 1},
        {"OK restarts and plays", {}, "box Ok", {Box}, Restarted + Started, 1},
        {"a modal box answered Cancel", TBoxAnswer::Cancel, "", {Box}, {}, 1},
        {"a modal box answered OK", TBoxAnswer::Ok, "", TCalls{Box} + Restarted + Started, {}, 1},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(0);
        Do("click 4 1; click 4 3");
        View->AnswerAtOnce = Case.AtOnce;
        EXPECT_EQ(Recorded("command Quick1"), Case.Asked);
        EXPECT_EQ(Recorded(Case.Answer), Case.Answered);
        EXPECT_EQ(Session->Puzzle.MoveCount, Case.MovesAfter);
        View->AnswerAtOnce.reset();
        if (!Session->PlaybackRunning()) {
            EXPECT_EQ(History(), Moves({Move(4, 1, 4, 3)}));
            EXPECT_EQ(Recorded("box Ok"), TCalls{}) << "a box is answered once";
            continue;
        }
        EXPECT_EQ(History(), Moves({S1}));
        TCalls Rest;
        while (Session->PlaybackRunning())
            Rest = Rest + Recorded("tick");
        EXPECT_EQ(Rest.back(), Said("The answer showed 3 jumps. 3 of 4 jumps."))
            << "counted from the restart";
    }
}

TEST_F(SessionTest, TheAnswerWithNothingToShowDoesNothing)
{
    for (const int Moves : {3, 4}) {
        Begin(Moves);
        EXPECT_EQ(Recorded("command Slow1; command Quick1"), TCalls{}) << Moves;
        EXPECT_FALSE(Session->PlaybackRunning());
    }
    // One move short of the end, off the solution, there is nothing to restart for.
    Begin(0);
    Do("click 4 1; click 4 3; click 1 1; click 3 1");
    ASSERT_EQ(Session->Puzzle.MoveCount, 2);
    Session->Puzzle.SolutionLength = 3;
    EXPECT_EQ(Recorded("command Quick1"), TCalls{});
}

TEST_F(SessionTest, TheAnswerPutsAPickedChipDownAndDropsTheQuestion)
{
    Do("click 1 1");
    EXPECT_EQ(Recorded("command Quick1"),
              (Drop11 + TCalls{"playback on", "commands"} + PhaseCells(S1) + TCalls{"waits 1"}));
    Begin(0);
    Do("command Hint1");
    EXPECT_EQ(Recorded("command Quick1"), (TCalls{"stop thinking", "busy off", "playback on", "commands"} +
                                           PhaseCells(S1) + TCalls{"waits 1"}));
}

// ---------------------------------------------------------------------------------------------------
// The hint's answers and their boxes

TEST_F(SessionTest, TheHintsAnswerIsShownOnlyForThePositionItWasAskedFor)
{
    const TCalls HintedPick = {
        "busy off",
        Cell(4, 2),
        Cell(4, 3),
        Cell(4, 1),
        "pointer Ng",
        "cursor none->(4,3)",
        Said("Hint: jump from column 4, row 1 over column 4, row 2 to column 4, row 3. 1 of "
             "4 jumps.")};
    const TFlowCase Cases[] = {
        {"a jump picks the chip with that one jump lit, the cursor on its landing", 1, "key Hint",
         "answer 1 Jump 4 1 4 3", HintedPick},
        {"a chip picked meanwhile is put down first", 1, "click 3 1; key Right; key Hint",
         "answer 1 Jump 4 1 4 3",
         TCalls{"busy off"} + Drop31 +
             TCalls{Cell(4, 2), Cell(4, 3), Cell(4, 1), "pointer Ng", "cursor (3,1)->(4,3)",
                    Said("Hint: jump from column 4, row 1 over column 4, row 2 to column 4, row 3. 1 of 4 "
                         "jumps.")}},
        {"a redo meanwhile drops the question, as its key does", 1, "right 1 1; key Hint",
         "command Redo1; answer 1 Jump 1 1 3 1",
         TCalls{"stop thinking", "busy off"} + Redo11 + TCalls{Jump11Said}},
        {"for an old question it is dropped",
         1,
         "key Hint; key Right; key Hint",
         "answer 1 Jump 4 1 4 3",
         {}},
        {"for a question never asked", 1, "key Hint", "answer 2 Jump 4 1 4 3; answer 0 Jump 4 1 4 3", {}},
        {"for a question dropped by a click", 1, "key Hint; click 6 1", "answer 1 Jump 4 1 4 3", {}},
        {"the open one after an old one's",
         1,
         "key Hint; key Right; key Hint",
         "answer 1 Jump 4 1 4 3; answer 2 Jump 4 1 4 3",
         {"busy off", Cell(4, 2), Cell(4, 3), Cell(4, 1), "pointer Ng", "cursor (3,1)->(4,3)",
          Said("Hint: jump from column 4, row 1 over column 4, row 2 to column 4, row 3. 1 of 4 jumps.")}},
        {"once", 1, "key Hint", "answer 1 Jump 4 1 4 3; answer 1 Jump 4 1 4 3", HintedPick},
        {"the answer's playback drops it", 1, "key Hint; command Slow1", "answer 1 Jump 4 1 4 3", {}},
    };
    for (const TFlowCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(Case.Moves);
        Do(Case.Setup);
        EXPECT_EQ(Recorded(Case.Steps), Case.Expected);
    }

    Begin(1);
    Do("key Hint; answer 1 Jump 4 1 4 3");
    EXPECT_EQ(Picture(), (std::vector<std::string>{"..oO.o.", "---O---", "---*---"}))
        << "the other jump not lit";
    EXPECT_FALSE(Session->HintOpen());
    EXPECT_EQ(Recorded("key Press"),
              (TCalls{Cell(4, 2), Cell(4, 3), Cell(4, 1), "pointer Default", "caption", "commands", "busy on",
                      "think Answer #2 1000ms",
                      Said("Jump from column 4, row 1 over column 4, row 2 to column 4, row "
                           "3. 2 of 4 jumps.")}))
        << "Press at the cursor makes the jump hinted, here into a dead end";

    Begin(1);
    Do("key Hint; answer 1 Jump 4 1 4 3");
    EXPECT_EQ(Recorded("click 2 1"), TCalls{"cursor (4,3)->none"})
        << "the chip's other landing does not take it";
    EXPECT_EQ(History(), Moves({S1}));
    EXPECT_TRUE(Session->Puzzle.Selected);
}

TEST_F(SessionTest, TheHintsBoxes)
{
    const std::string ThinkingOn = std::string("\n") + ThinkingOnText;
    const std::string NotKnown =
        "Whether this position can still be won is not known: no answer was found within one second.";
    const TFlowCase Cases[] = {
        {"a lost position, the way back the nearest",
         1,
         "click 4 1; click 2 1",
         "answer 1 NoJumpLeft 1 1",
         {"busy off", "box TakeBack #1 [Take back 1]: No jump left.\nTake back 1 move to reach the nearest "
                      "position that can still be won."}},
        {"a lost position, no move to take back",
         0,
         "click 4 1; click 4 3; key Hint",
         "answer 1 CannotWin 0 1",
         {"busy off",
          "box Information #1: This position cannot be won any more.\nNo move can be taken back."}},
        {"solved",
         4,
         "key Hint",
         "answer 1 Solved 0 1",
         {"busy off", "box Information #1: One chip is left: the puzzle is solved."}},
        {"not known: the solver thinks on and the box says so",
         1,
         "key Hint",
         "answer 1 NotKnown 0 0",
         {"busy off", "think ThinkOn 5000ms", "box Information #1: " + NotKnown + ThinkingOn}},
        {"a way back not known to be the nearest thinks on",
         2,
         "key Hint",
         "answer 1 NoJumpLeft 2 0",
         {"busy off", "think ThinkOn 5000ms",
          "box TakeBack #1 [Take back 2]: No jump left.\nTake back 2 moves to reach a position that can "
          "still be "
          "won; a nearer one may exist, as not every position on the way could be decided in time." +
              ThinkingOn}},
        {"not known, with a way back",
         1,
         "key Hint",
         "answer 1 NotKnown 1 0",
         {"busy off", "think ThinkOn 5000ms",
          "box TakeBack #1 [Take back 1]: " + NotKnown +
              "\nTake back 1 move to reach an earlier position known to be winnable; a nearer one may "
              "exist." +
              ThinkingOn}},
    };
    for (const TFlowCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(Case.Moves);
        Do(Case.Setup);
        EXPECT_EQ(Recorded(Case.Steps), Case.Expected);
        EXPECT_FALSE(Session->HintOpen());
        EXPECT_EQ(Recorded("box Ok"), TCalls{}) << "OK closes the box and nothing more";
    }
    Begin(1);
    Do("key Hint");
    Do("answer 1 NotKnown 0 0");
    ASSERT_TRUE(View->Thought);
    EXPECT_TRUE(SamePosition(*View->Thought, Session->Puzzle)) << "thinking on about the position answered";
}

TEST_F(SessionTest, ATakeBackBoxTakesTheMovesBackInThePositionItWasShownFor)
{
    // Off the solution by (4,1)-(4,3), then the hint: a lost position, one move to take back.
    const char* Asked = "click 4 1; click 4 3; key Hint; answer 1 CannotWin 1 1";
    const TCalls Pick11Off = {
        Cell(2, 1), Cell(3, 1), Cell(1, 1), "pointer Ng",
        Said("Picked the chip at column 1, row 1; it can land on column 3, row 1. 1 of 4 "
             "jumps.")};
    const TCalls TakenBack = {Cell(4, 2), Cell(4, 3), Cell(4, 1),
                              "caption",  "commands", Said("1 move taken back. 0 of 4 jumps.")};
    const TFlowCase Cases[] = {
        {"TakeBack takes the moves back", 0, Asked, "box TakeBack", TakenBack},
        {"OK leaves them", 0, Asked, "box Ok", {}},
        {"a pick meanwhile is the same position", 0, Asked, "click 1 1; box TakeBack",
         Pick11Off + Drop11 + TakenBack},
        {"not after the position changed",
         0,
         Asked,
         "right 1 1; box TakeBack",
         {Cell(4, 2), Cell(4, 3), Cell(4, 1), "caption", "commands",
          Said("Jump taken back, from column 4, row 1 over column 4, row 2 to column 4, row 3. 0 of 4 "
               "jumps.")}},
        {"the same position again after a jump and its take back", 0, Asked,
         "click 1 1; click 3 1; right 1 1; box TakeBack",
         Pick11Off +
             TCalls{Cell(2, 1), Cell(3, 1), Cell(1, 1), "pointer Default", "caption", "commands", "busy on",
                    "think Answer #2 1000ms",
                    Said("Jump from column 1, row 1 over column 2, row 1 to column 3, row 1. 2 of 4 jumps."),
                    "stop thinking", "busy off", Cell(2, 1), Cell(3, 1), Cell(1, 1), "caption", "commands",
                    Said("Jump taken back, from column 1, row 1 over column 2, row 1 to column 3, row 1. 1 "
                         "of 4 jumps.")} +
             TakenBack},
        {"a dead end's way back",
         1,
         "click 4 1; click 2 1; answer 1 NoJumpLeft 1 1",
         "box TakeBack",
         {Cell(3, 1), Cell(2, 1), Cell(4, 1), "caption", "commands",
          Said("1 move taken back. 1 of 4 jumps.")}},
        {"thinking on stops with the take back",
         2,
         "key Hint; answer 1 NotKnown 2 0",
         "box TakeBack",
         {"stop thinking", Cell(4, 1), Cell(5, 1), Cell(3, 1), Cell(2, 1), Cell(3, 1), Cell(1, 1), "caption",
          "commands", Said("2 moves taken back. 0 of 4 jumps.")}},
        {"thinking on stops with a right click's take back too",
         2,
         "key Hint; answer 1 NotKnown 2 0",
         "right 1 1; box TakeBack",
         {Cell(4, 1), Cell(5, 1), Cell(3, 1), "stop thinking", "caption", "commands",
          Said("Jump taken back, from column 3, row 1 over column 4, row 1 to column 5, row 1. 1 of 4 "
               "jumps.")}},
    };
    for (const TFlowCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(Case.Moves);
        Do(Case.Setup);
        EXPECT_EQ(Recorded(Case.Steps), Case.Expected);
        EXPECT_EQ(Recorded("box TakeBack"), TCalls{}) << "a box is answered once";
    }

    // A modal box answered while it shows, as the window's is.
    Begin(1);
    View->AnswerAtOnce = TBoxAnswer::TakeBack;
    Do("click 4 1");
    EXPECT_EQ(
        Recorded("click 2 1; answer 1 NoJumpLeft 1 1"),
        (Jump41Left + TCalls{"busy off",
                             "box TakeBack #1 [Take back 1]: No jump left.\nTake back 1 move to reach the "
                             "nearest position that can still be won.",
                             Cell(3, 1), Cell(2, 1), Cell(4, 1), "caption", "commands",
                             Said("1 move taken back. 1 of 4 jumps.")}));
    EXPECT_EQ(History(), Moves({S1}));
}

TEST_F(SessionTest, TheSolvedBoxSavesAndWantsTheNextPuzzle)
{
    struct TCase {
        const char* Name;
        bool SaveSucceeds;
        std::optional<TBoxAnswer> AtOnce;
        const char* Answer;
        TCalls Expected; // after the box
    };
    const TCase Cases[] = {
        {"Yes, saved", true, {}, "box Yes", {"save", "new puzzle wanted"}},
        {"Yes, the save failed: the board stays", false, {}, "box Yes", {"save"}},
        {"No", true, {}, "box No", {"new puzzle wanted"}},
        {"answered twice", true, {}, "box No; box Yes", {"new puzzle wanted"}},
        {"a modal box answered Yes", true, TBoxAnswer::Yes, "", {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(3);
        View->SaveSucceeds = Case.SaveSucceeds;
        View->AnswerAtOnce = Case.AtOnce;
        TCalls Solved = Jump41Solved;
        if (Case.AtOnce)
            Solved.insert(Solved.end() - 1, {"save", "new puzzle wanted"});
        EXPECT_EQ(Recorded("click 4 1; click 4 3"), Pick41Last + Solved);
        EXPECT_EQ(Recorded(Case.Answer), Case.Expected);
        EXPECT_EQ(Session->Puzzle.MoveCount, 4);
        EXPECT_EQ(View->Title, "QIM for Windows95 (4/4)");
    }
}

// ---------------------------------------------------------------------------------------------------
// Commands and their states

// The window's box is modal and its new puzzle is in place before the jump's release returns: the new
// puzzle tells its own news, and the jump's is not told after it.
TEST_F(SessionTest, AfterTheSolvedBoxTheNewPuzzleTellsItsNewsAlone)
{
    Begin(3);
    View->AnswerAtOnce = TBoxAnswer::No;
    View->NextPuzzle = Board(0);
    Do("click 4 1");
    EXPECT_EQ(Recorded("click 4 3"),
              (TCalls{Cell(4, 2), Cell(4, 3), Cell(4, 1), "pointer Default", "caption", "commands",
                      "box Solved #1: Very Good !\nSave this problem ?", "new puzzle wanted", "shape ready",
                      "caption", "commands", "board replaced",
                      Said("New puzzle: 7 columns, 3 rows. 0 of 4 jumps.")}));
    EXPECT_EQ(View->Title, "QIM for Windows95 (0/4)");
}

TEST_F(SessionTest, CommandsRestartTakeBackRedoAndTheGameMenu)
{
    const TFlowCase Cases[] = {
        {"Restart takes every move back",
         2,
         "",
         "command Restart1",
         {Cell(4, 1), Cell(5, 1), Cell(3, 1), Cell(2, 1), Cell(3, 1), Cell(1, 1), "caption", "commands"}},
        {"Restart puts a picked chip down first", 1, "click 3 1", "command Restart1",
         Drop31 + TCalls{Cell(2, 1), Cell(3, 1), Cell(1, 1), "caption", "commands"}},
        {"Take back", 1, "", "command TakeBack1", Undo11},
        {"Redo", 1, "right 1 1", "command Redo1", Redo11 + TCalls{Jump11Said}},
        {"Hint", 0, "", "command Hint1", {"busy on", "think Answer #1 1000ms"}},
        {"the Game menu puts the pick down and drops the question", 1, "click 3 1; command Hint1",
         "command Game1", TCalls{"stop thinking", "busy off"} + Drop31 + TCalls{"commands"}},
        {"the commands that are the front end's do nothing here",
         1,
         "",
         "command New1; command Open1; command Save1; command Exit1; command Bigger1; command About1",
         {}},
    };
    for (const TFlowCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(Case.Moves);
        Do(Case.Setup);
        EXPECT_EQ(Recorded(Case.Steps), Case.Expected);
    }
}

// The Game menu's Take back, Redo and Hint, run by their shortcuts or the page's bar, do what their keys do.
TEST_F(SessionTest, ACommandDoesWhatItsKeyDoes)
{
    struct TCase {
        const char* Name;
        int Moves;
        const char* Setup;
        const char* Command;
        const char* Key;
    };
    const TCase Cases[] = {
        {"take back", 1, "", "command TakeBack1", "key TakeBack"},
        {"take back with a chip picked", 1, "click 3 1", "command TakeBack1", "key TakeBack"},
        {"take back with the hint asked", 1, "key Hint", "command TakeBack1", "key TakeBack"},
        {"take back off the solution", 0, "click 4 1; click 4 3", "command TakeBack1", "key TakeBack"},
        {"take back with none made", 0, "", "command TakeBack1", "key TakeBack"},
        {"redo", 1, "right 1 1", "command Redo1", "key Redo"},
        {"redo with a chip picked", 1, "right 1 1; click 1 1", "command Redo1", "key Redo"},
        {"redo off the solution", 0, "click 4 1; click 4 3; right 1 1", "command Redo1", "key Redo"},
        {"redo into a dead end", 1, "click 4 1; click 2 1; right 1 1", "command Redo1", "key Redo"},
        {"redo the last jump", 3, "click 4 1; click 4 3; box No; right 1 1", "command Redo1", "key Redo"},
        {"hint", 0, "", "command Hint1", "key Hint"},
        {"hint with a chip picked", 1, "click 3 1", "command Hint1", "key Hint"},
        {"hint with the hint asked", 1, "key Hint", "command Hint1", "key Hint"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(Case.Moves);
        Do(Case.Setup);
        const TCalls ByKey = Recorded(Case.Key);
        const std::string KeyedHistory = History();
        Begin(Case.Moves);
        Do(Case.Setup);
        EXPECT_EQ(Recorded(Case.Command), ByKey);
        EXPECT_EQ(History(), KeyedHistory);
    }
}

TEST_F(SessionTest, TheCommandsEnabledStates)
{
    // The Game menu's commands, in this order, enabled ('+') or not ('-').
    const TCommand Game[] = {TCommand::New,  TCommand::Restart, TCommand::TakeBack, TCommand::Redo,
                             TCommand::Hint, TCommand::Slow,    TCommand::Midium,   TCommand::Quick,
                             TCommand::Open, TCommand::Save,    TCommand::Exit,     TCommand::GameMenuOpened};
    struct TCase {
        const char* Name;
        int Moves;
        const char* Steps;
        const char* States;
    };
    const TCase Cases[] = {
        {"at the start", 0, "", "+---++++++++"},
        {"a move made", 1, "", "+++-++++++++"},
        {"a move taken back", 1, "right 1 1", "+--+++++++++"},
        {"a move taken back of two", 2, "key TakeBack", "++++++++++++"},
        {"a chip picked", 1, "click 3 1", "+++-++++++++"},
        {"the hint asked", 1, "key Hint", "+++-++++++++"},
        {"solved", 3, "click 4 1; click 4 3", "+++-++++++++"},
        {"during the answer", 0, "command Slow1", "------------"},
        {"the answer stopped", 0, "command Slow1; stop; endwait; endwait", "+++-++++++++"},
        {"the answer shown", 0, "command Quick1; ticks 9", "+++-++++++++"},
        {"the restart box open", 1, "click 4 1; click 2 1; command Quick1", "+++-++++++++"},
        {"a puzzle being made", 1, "making 1", "------------"},
        {"made", 1, "making 1; making 0", "+++-++++++++"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(Case.Moves);
        Do(Case.Steps);
        std::string States;
        for (const TCommand Command : Game)
            States += Session->Enabled(Command) ? '+' : '-';
        EXPECT_EQ(States, Case.States);
        EXPECT_EQ(Session->GameEnabled(), Case.States[0] == '+');
        for (const TCommand Command :
             {TCommand::BackGround, TCommand::Initialize, TCommand::Smaller, TCommand::Bigger,
              TCommand::Standard, TCommand::Max, TCommand::Index, TCommand::About})
            EXPECT_TRUE(Session->Enabled(Command)) << CommandSpec(Command).Name;
    }
    EXPECT_EQ(Recorded("making 1; making 1; making 0"), (TCalls{"commands", "commands"}))
        << "told when they change";
}

TEST_F(SessionTest, WhileAPuzzleIsMadeNothingPlays)
{
    Do("making 1");
    EXPECT_EQ(Recorded("click 1 1; press 1 1; release 3 1; key Right; key TakeBack; key Hint; command Hint1; "
                       "command Quick1; command Redo1"),
              TCalls{});
    EXPECT_FALSE(Session->Puzzle.Selected);
}

// ---------------------------------------------------------------------------------------------------
// A puzzle put in place

TEST_F(SessionTest, APuzzlePutInPlaceTellsItsNewsAndStartsAfresh)
{
    Do("key Right; key Hint");
    auto Opened = Board(0);
    MakeMove(*Opened, Move(4, 1, 4, 3));
    Opened->Selected = true; // as saved with a pick: the pick does not come along
    Opened->SelX = 1;
    Opened->SelY = 1;
    View->Calls.clear();
    Session->Replace(*Opened, OpenedPuzzleWhat);
    EXPECT_EQ(View->Calls,
              (TCalls{"stop thinking", "busy off", "shape ready", "caption", "commands", "board replaced",
                      Said("Puzzle opened: 7 columns, 3 rows. 1 of 4 jumps."), "think Ponder 1000ms"}))
        << "off the solution, the solver thinks ahead";
    EXPECT_FALSE(Session->Puzzle.Selected);
    EXPECT_FALSE(Session->HintOpen());
    EXPECT_EQ(View->Title, "QIM for Windows95 (1/4)");
    EXPECT_EQ(Recorded("key Down"), TCalls{"cursor none->(1,1)"}) << "the cursor went with the old board";

    View->Calls.clear();
    Session->Replace(*Board(1), OpenedPuzzleWhat);
    EXPECT_EQ(View->Calls, (TCalls{"shape ready", "caption", "commands", "stop thinking", "board replaced",
                                   Said("Puzzle opened: 7 columns, 3 rows. 1 of 4 jumps.")}))
        << "the thinking about the board gone stops";
}

TEST_F(SessionTest, APuzzleMadeHereIsTheGeneratorsWithItsNews)
{
    // The generator's own reports, as a view of the core's writes them, are passed on in their order.
    TRecorder Generator;
    auto Expected = std::make_unique<TPuzzle>();
    TRandom ExpectedRng(7);
    GeneratePuzzle(*Expected, ExpectedRng, Generator, {12, 9}, 5);
    TCalls Passed;
    for (const std::string& Event : Generator.Events)
        Passed.push_back(Event == "pick ended"    ? "pointer Default"
                         : Event == "shape ready" ? Event
                                                  : "cell " + Event);

    Do("key Right; key Hint");
    View->Calls.clear();
    TRandom Rng(7);
    Session->Generate(Rng, {12, 9}, 5);
    EXPECT_TRUE(Session->Puzzle == *Expected);
    const TPuzzle& P = *Expected;
    EXPECT_EQ(View->Calls, (TCalls{"stop thinking", "busy off"} + Passed +
                            TCalls{"caption", "commands", "board replaced",
                                   Said("New puzzle: " + std::to_string(P.BoardWidth) + " columns, " +
                                        std::to_string(P.BoardHeight) + " rows. 0 of " +
                                        std::to_string(P.SolutionLength) + " jumps.")}));
    EXPECT_EQ(View->Title, "QIM for Windows95 (0/" + std::to_string(P.SolutionLength) + ")");
    const TCell Start = KeyCursorStart(P);
    EXPECT_EQ(Recorded("key Up"), TCalls{"cursor none->" + CellName(Start.X, Start.Y)})
        << "the cursor went with the old board";
}

// ---------------------------------------------------------------------------------------------------
// The long thinking: on a large board, a first answer of "not known" is followed by more of the same
// question, in steps, shown to the player, until the position is decided, the limit is reached, Stop or
// Escape asks for the best answer so far, or the player acts.

TEST_F(SessionTest, AnOpenPositionOnALargeBoardIsThoughtOnInStepsUpToTheLimit)
{
    const std::string Said10 = Said(ThinkingLongText(std::chrono::seconds(10)));
    const std::string NotKnownBox =
        "box TakeBack #1 [Take back 1]: Whether this position can still be won is not known: no answer was "
        "found "
        "within 10 seconds.\nTake back 1 move to reach an earlier position known to be winnable; a nearer "
        "one "
        "may exist.\nThe game goes on thinking about it: press H again in a few seconds.";
    const TFlowCase Cases[] = {
        {"the first second's open answer goes on, for the rest of the limit at once",
         1,
         "jumps 120; key Hint",
         "answer 1 NotKnown 1 0",
         {"thinking up to 10000ms", Said10, "think Answer #2 9000ms"}},
        {"in steps, where they are asked for",
         1,
         "jumps 120; steps 2000; key Hint",
         "answer 1 NotKnown 1 0",
         {"thinking up to 10000ms", Said10, "think Answer #2 2000ms"}},
        {"step after step, to the limit, and the best answer so far in its box",
         1,
         "jumps 120; steps 2000; key Hint; answer 1 NotKnown 1 0",
         "answer 2 NotKnown 0 0; answer 3 NotKnown 0 0; answer 4 NotKnown 0 0; answer 5 NotKnown 0 0; "
         "answer 6 NotKnown 0 0",
         {"think Answer #3 2000ms", "think Answer #4 2000ms", "think Answer #5 2000ms",
          "think Answer #6 1000ms", "thinking off", "busy off", "think ThinkOn 5000ms", NotKnownBox}},
        {"a step that decides answers at once",
         1,
         "jumps 120; key Hint; answer 1 NotKnown 1 0",
         "answer 2 Jump 4 1 4 3",
         {"thinking off", "busy off", Cell(4, 2), Cell(4, 3), Cell(4, 1), "pointer Ng", "cursor none->(4,3)",
          Said("Hint: jump from column 4, row 1 over column 4, row 2 to column 4, row 3. 1 of 120 jumps.")}},
        {"Stop has the best answer so far",
         1,
         "jumps 120; steps 2000; key Hint; answer 1 NotKnown 1 0; answer 2 NotKnown 0 0",
         "enough",
         {"stop thinking", "thinking off", "busy off", "think ThinkOn 5000ms",
          "box TakeBack #1 [Take back 1]: Whether this position can still be won is not known: no answer was "
          "found within 3 seconds.\nTake back 1 move to reach an earlier position known to be winnable; a "
          "nearer "
          "one may exist.\nThe game goes on thinking about it: press H again in a few seconds."}},
        {"so does Escape, which drops nothing else",
         1,
         "jumps 120; key Hint; answer 1 NotKnown 1 0",
         "key Cancel",
         {"stop thinking", "thinking off", "busy off", "think ThinkOn 5000ms",
          "box TakeBack #1 [Take back 1]: Whether this position can still be won is not known: no answer was "
          "found within one second.\nTake back 1 move to reach an earlier position known to be winnable; a "
          "nearer one may exist.\nThe game goes on thinking about it: press H again in a few seconds."}},
        {"a move drops it all", 1, "jumps 120; key Hint; answer 1 NotKnown 1 0",
         "right 1 1; answer 2 Jump 1 1 3 1",
         TCalls{
             "stop thinking", "thinking off", "busy off", Cell(2, 1), Cell(3, 1), Cell(1, 1), "caption",
             "commands",
             Said("Jump taken back, from column 1, row 1 over column 2, row 1 to column 3, row 1. 0 of 120 "
                  "jumps.")}},
        {"a small board answers after its second",
         1,
         "key Hint",
         "answer 1 NotKnown 0 0",
         {"busy off", "think ThinkOn 5000ms",
          "box Information #1: Whether this position can still be won is not known: no answer was found "
          "within "
          "one second.\nThe game goes on thinking about it: press H again in a few seconds."}},
    };
    for (const TFlowCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Begin(Case.Moves);
        Do(Case.Setup);
        EXPECT_EQ(Recorded(Case.Steps), Case.Expected);
    }
    Begin(1);
    Session->LongThinkingOn = false;
    Do("jumps 120; key Hint");
    const TCalls Off = Recorded("answer 1 NotKnown 0 0");
    ASSERT_FALSE(Off.empty());
    EXPECT_EQ(Off.front(), "busy off") << "with the long thinking off, the first answer is the last";
}

TEST_F(SessionTest, TheLongThinkingsLimitGrowsWithTheBoard)
{
    struct TCase {
        int Jumps;
        int Milliseconds;
    };
    const TCase Cases[] = {{4, 0}, {45, 0}, {60, 0}, {85, 6500}, {110, 10000}, {400, 10000}, {1060, 10000}};
    for (const TCase& Case : Cases) {
        TPuzzle P;
        P.SolutionLength = static_cast<int16_t>(Case.Jumps);
        EXPECT_EQ(LongThinkingLimit(P).count(), Case.Milliseconds) << Case.Jumps << " jumps";
    }
}

} // namespace
} // namespace qim::test
