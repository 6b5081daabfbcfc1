// The game in play: each input turned into the core's moves, and each change told to the front end.
#include "session.h"

#include "game.h"
#include "texts.h"

#include <algorithm>
#include <utility>

namespace qim {

bool SamePosition(const TPuzzle& A, const TPuzzle& B)
{
    if (A.BoardWidth != B.BoardWidth || A.BoardHeight != B.BoardHeight || A.MoveCount != B.MoveCount)
        return false;
    for (int Y = 1; Y <= A.BoardHeight; ++Y)
        for (int X = 1; X <= A.BoardWidth; ++X)
            if (PlainCode(A.Board[X][Y]) != PlainCode(B.Board[X][Y]))
                return false;
    return std::equal(A.History + 1, A.History + A.MoveCount + 1, B.History + 1);
}

std::chrono::milliseconds LongThinkingLimit(const TPuzzle& P)
{
    // The solution's length stands for the board's size (docs/BENCHMARKS.md gives it by difficulty): a
    // second decides nearly every position of the small boards, and the large ones get the whole limit.
    constexpr int Small = 60, Large = 110;
    constexpr std::chrono::milliseconds Least{3000}, Most{10000};
    if (P.SolutionLength <= Small)
        return std::chrono::milliseconds(0);
    if (P.SolutionLength >= Large)
        return Most;
    return Least + (Most - Least) * (P.SolutionLength - Small) / (Large - Small);
}

TSession::TSession(TSessionView& View) : View(View)
{
}

// ---------------------------------------------------------------------------------------------------
// State

bool TSession::Enabled(TCommand Which) const
{
    const bool Playable = GameEnabled() && Puzzle.BoardWidth >= 1 && Puzzle.BoardHeight >= 1;
    switch (Which) {
    case TCommand::New:
    case TCommand::Slow:
    case TCommand::Midium:
    case TCommand::Quick:
    case TCommand::Open:
    case TCommand::Save:
    case TCommand::Exit:
    case TCommand::GameMenuOpened:
        return GameEnabled();
    case TCommand::Restart:
        return GameEnabled() && Puzzle.MoveCount > 0;
    case TCommand::TakeBack:
        return Playable && Puzzle.MoveCount > 0;
    case TCommand::Redo:
        return Playable && RedoableMoves(Puzzle) > 0;
    case TCommand::Hint:
        return Playable;
    default:
        return true;
    }
}

std::string TSession::Caption(int WindowWidth) const
{
    return CaptionText(Puzzle, WindowWidth);
}

bool TSession::KeyCursorVisible() const
{
    return CursorShown && InsidePlayableArea(Puzzle, Cursor.X, Cursor.Y);
}

void TSession::ShowKeyCursor(TCell Cell)
{
    if (KeyCursorVisible() && Cell == Cursor)
        return;
    std::optional<TCell> Was;
    if (KeyCursorVisible())
        Was = Cursor;
    Cursor = Cell;
    CursorShown = true;
    View.KeyCursorMoved(Was, Cell);
}

void TSession::HideKeyCursor()
{
    if (!CursorShown)
        return;
    std::optional<TCell> Was;
    if (KeyCursorVisible())
        Was = Cursor;
    CursorShown = false;
    View.KeyCursorMoved(Was, std::nullopt);
}

void TSession::Changed()
{
    View.CaptionChanged();
    View.CommandsChanged();
}

void TSession::AnnounceChange(const TPlayState& Before)
{
    const bool Switched = std::exchange(PickSwitched, false);
    if (Before.Serial != Serial)
        return; // the new puzzle has told its own news
    const std::string Text = ChangeText(Puzzle, Before.MoveCount, Before.Selected && !Switched);
    if (!Text.empty())
        View.Announce(Text);
}

// ---------------------------------------------------------------------------------------------------
// The pointer

void TSession::Press(TButton Button, int X, int Y)
{
    HideKeyCursor();
    if (Button != TButton::Left)
        return;
    LeftPressedInside = true;
    DragFrom.reset();
    // A chip that can jump may be dragged to one of its landing cells.
    if (GameEnabled() && InsidePlayableArea(Puzzle, X, Y) && HoldsChip(Puzzle.Board[X][Y]) &&
        ChipCanJump(Puzzle, X, Y))
        DragFrom = TCell{X, Y};
}

void TSession::Release(TButton Button, int X, int Y, bool Inside)
{
    HideKeyCursor();
    const TPlayState Before = PlayState();
    const std::optional<TCell> Drag = std::exchange(DragFrom, std::nullopt);
    if (Button == TButton::Left) {
        const bool WasPressed = LeftPressedInside;
        LeftPressedInside = false;
        const bool IsClick = Inside && WasPressed;
        if (IsClick)
            Click();
        // A release away from the chip pressed on is a drag, where the click's rules would do nothing.
        if (IsClick && Drag && !(*Drag == TCell{X, Y}) && GameEnabled()) {
            // As any release on the board, the drag drops the hint's open question first.
            CancelHint();
            if (DragJump(*Drag, X, Y)) {
                AnnounceChange(Before);
                return;
            }
        }
    }
    MouseUp(Button, X, Y);
    AnnounceChange(Before);
}

void TSession::Click()
{
    Stop = true;
}

bool TSession::DragJump(TCell From, int X, int Y)
{
    TPuzzle& P = Puzzle;
    if (!CanJump(P, From.X, From.Y, X, Y))
        return false;
    // With the pressed chip picked, its landing cell takes it as a click there would; so does the landing
    // cell of another picked chip, by the click's own rules.
    if (P.Selected && P.Board[X][Y] == CellMarkedHole)
        return false;
    if (P.Selected)
        DropChip(P, *this);
    if (!PickChip(P, *this, From.X, From.Y))
        return false;
    View.SetPointer(TPointer::Ng);
    const TMoveOutcome Outcome = MoveTo(P, *this, X, Y);
    if (Outcome == TMoveOutcome::None) {
        DropChip(P, *this);
        return false;
    }
    MoveMade(Outcome);
    return true;
}

bool TSession::ForgivenPick(int X, int Y)
{
    TPuzzle& P = Puzzle;
    if (!ForgivingPicks || !P.Selected || !InsidePlayableArea(P, X, Y))
        return false;
    if (X == P.SelX && Y == P.SelY) {
        DropChip(P, *this);
        return true;
    }
    // Another chip that can jump takes the pick; one that cannot leaves it where it is.
    if (!HoldsChip(P.Board[X][Y]) || !ChipCanJump(P, X, Y))
        return false;
    DropChip(P, *this);
    PickChip(P, *this, X, Y);
    View.SetPointer(TPointer::Ng);
    // Told as a pick of its own, not as the pick that was there before.
    PickSwitched = true;
    return true;
}

void TSession::MouseUp(TButton Button, int X, int Y)
{
    CancelHint();
    if (!GameEnabled())
        return;
    TPuzzle& P = Puzzle;
    const bool OnBoard = InsidePlayableArea(P, X, Y);
    if (!P.Selected) {
        if (Button == TButton::Right) {
            // The solver's quiet thinking was about the position that is gone.
            if (TakeBack(P, *this)) {
                StopPondering();
                Changed();
            }
        } else if (Button == TButton::Left && OnBoard && PickChip(P, *this, X, Y)) {
            View.SetPointer(TPointer::Ng);
        }
        return;
    }
    if (Button == TButton::Right) {
        DropChip(P, *this);
        return;
    }
    if ((Button != TButton::Left && Button != TButton::Middle) || !OnBoard)
        return;
    if (Button == TButton::Left && P.Board[X][Y] != CellMarkedHole && ForgivenPick(X, Y))
        return;
    const TMoveOutcome Outcome = MoveTo(P, *this, X, Y);
    if (Outcome != TMoveOutcome::None)
        MoveMade(Outcome);
}

void TSession::PointerMove(int X, int Y)
{
    if (!Puzzle.Selected || !InsidePlayableArea(Puzzle, X, Y))
        return;
    View.SetPointer(Puzzle.Board[X][Y] == CellMarkedHole ? TPointer::Ok : TPointer::Ng);
}

void TSession::MoveMade(TMoveOutcome Outcome)
{
    Changed();
    if (Outcome == TMoveOutcome::Solved)
        PuzzleSolved();
    // A dead end is told at once, with the way back: the solver looks for it off the front end's thread
    // and the box comes with its answer, within the hint's time.
    else if (!AnyJumpLeft(Puzzle))
        AskHint();
    else
        ThinkAhead();
}

// Off the stored solution a hint needs a search: the solver starts on it now, while the player thinks, so
// that the hint asked for later starts from what it found.
void TSession::ThinkAhead()
{
    if (!AnyJumpLeft(Puzzle) || FollowsSolution(Puzzle)) {
        StopPondering();
        return;
    }
    Quiet = true;
    View.Think({TThinkRequest::TMode::Ponder, 0, &Puzzle, PonderBudget});
}

void TSession::StopPondering()
{
    if (OpenQuestion != 0 || !Quiet)
        return;
    Quiet = false;
    View.StopThinking();
}

void TSession::PuzzleSolved()
{
    OpenBoxKind = TBox::TKind::Solved;
    OpenBox = NextBoxId();
    View.ShowBox({TBox::TKind::Solved, OpenBox, SolvedQuestion, {}});
}

unsigned TSession::NextBoxId()
{
    return ++LastBox;
}

// ---------------------------------------------------------------------------------------------------
// Keys. Every key that plays goes through the pointer's own rules with the keyboard cursor's cell, so
// that a key and its click end in the same state by construction. Only the redo has no click of its own.

bool TSession::Key(TBoardKey Action, bool AutoRepeat)
{
    if (Action == TBoardKey::None)
        return false;
    // Escape ends a long thinking with the best answer so far; any other key but H drops the question.
    if (Action == TBoardKey::Cancel && Long) {
        StopLongThinking();
        return true;
    }
    if (Action != TBoardKey::Hint)
        CancelHint();
    // While the answer plays, the keys that stand for a click stop it as a click does, and no key plays.
    if (!GameEnabled()) {
        if (Action == TBoardKey::Press || Action == TBoardKey::Cancel)
            Click();
        return true;
    }
    if (Puzzle.BoardWidth < 1 || Puzzle.BoardHeight < 1)
        return true;
    const TPlayState Before = PlayState();
    const TCell At = Cursor;
    switch (Action) {
    case TBoardKey::Left:
    case TBoardKey::Right:
    case TBoardKey::Up:
    case TBoardKey::Down:
        ShowKeyCursor(KeyCursorVisible() ? KeyCursorStep(Puzzle, Cursor, Action) : KeyCursorStart(Puzzle));
        break;
    case TBoardKey::Press:
        // A held key is one click, not many: its repeats would pick up the chip that has just landed.
        if (AutoRepeat)
            break;
        // Without a visible cursor there is no cell to act on; the key shows where it would act.
        if (!KeyCursorVisible()) {
            ShowKeyCursor(KeyCursorStart(Puzzle));
            break;
        }
        Click();
        MouseUp(TButton::Left, At.X, At.Y);
        break;
    case TBoardKey::Cancel:
        // Only what a right click does to a picked chip: a player leaving a menu that has already closed,
        // or pressing twice out of habit, must never lose a jump.
        if (!AutoRepeat && Puzzle.Selected)
            MouseUp(TButton::Right, At.X, At.Y);
        break;
    case TBoardKey::TakeBack:
        TakeBackMove();
        break;
    case TBoardKey::Redo:
        RedoMove();
        break;
    case TBoardKey::Hint:
        if (!AutoRepeat)
            AskHint();
        break;
    case TBoardKey::None:
        break;
    }
    AnnounceChange(Before);
    return true;
}

void TSession::TakeBackMove()
{
    // As two right clicks: put the picked chip down, then take the last move back.
    if (Puzzle.Selected)
        MouseUp(TButton::Right, 0, 0);
    MouseUp(TButton::Right, 0, 0);
}

void TSession::RedoMove()
{
    if (!GameEnabled() || RedoableMoves(Puzzle) < 1)
        return;
    // As the Game menu's opening does, the move starts with nothing picked.
    if (Puzzle.Selected)
        DropChip(Puzzle, *this);
    const TMoveOutcome Outcome = Redo(Puzzle, *this);
    if (Outcome != TMoveOutcome::None)
        MoveMade(Outcome);
}

void TSession::TakeBackMoves(int Count)
{
    CancelHint();
    StopPondering();
    if (!GameEnabled())
        return;
    if (Puzzle.Selected)
        DropChip(Puzzle, *this);
    int Taken = 0;
    while (Taken < Count && TakeBack(Puzzle, *this))
        ++Taken;
    Changed();
    View.Announce(MovesTakenBackText(Puzzle, Taken));
}

// ---------------------------------------------------------------------------------------------------
// Commands

void TSession::Command(TCommand Which)
{
    switch (Which) {
    case TCommand::GameMenuOpened:
        MenuOpened();
        break;
    case TCommand::Restart:
        // Never under the answer's playback, whose next phases show the moves it has made.
        if (GameEnabled())
            RestartPuzzle();
        break;
    case TCommand::TakeBack: {
        const TPlayState Before = PlayState();
        TakeBackMove();
        AnnounceChange(Before);
        break;
    }
    case TCommand::Redo: {
        const TPlayState Before = PlayState();
        CancelHint();
        RedoMove();
        AnnounceChange(Before);
        break;
    }
    case TCommand::Hint:
        AskHint();
        break;
    case TCommand::Slow:
    case TCommand::Midium:
    case TCommand::Quick:
        Answer(AnswerTicks(Which));
        break;
    default:
        break;
    }
}

void TSession::MenuOpened()
{
    CancelHint();
    if (Puzzle.Selected)
        DropChip(Puzzle, *this);
    View.CommandsChanged();
}

void TSession::RestartPuzzle()
{
    if (Puzzle.Selected)
        DropChip(Puzzle, *this);
    Restart(Puzzle, *this);
    Changed();
}

void TSession::SetMaking(bool Now)
{
    if (Making == Now)
        return;
    Making = Now;
    View.CommandsChanged();
}

void TSession::Generate(TRandom& Rng, TGeneratorArea Area, int Difficulty)
{
    CancelHint();
    qim::GeneratePuzzle(Puzzle, Rng, *this, Area, Difficulty);
    Changed();
    BoardReplacedAs(NewPuzzleWhat);
}

void TSession::Replace(const TPuzzle& Made, const char* What)
{
    CancelHint();
    Puzzle = Made;
    Puzzle.Selected = false;
    View.ShapeReady();
    Changed();
    BoardReplacedAs(What);
    ThinkAhead();
}

void TSession::BoardReplacedAs(const char* What)
{
    // Thinking about the board that went is of no more use.
    StopPondering();
    ++Serial;
    // The whole board has just been redrawn, so the frame goes with that paint.
    CursorShown = false;
    DragFrom.reset();
    View.BoardReplaced();
    View.Announce(BoardReplacedText(Puzzle, What));
}

// ---------------------------------------------------------------------------------------------------
// Answer playback: the rest of the solution, each move in three phases; the first two wait for ticks.

void TSession::Answer(int Ticks)
{
    if (!GameEnabled())
        return;
    PhaseTicks = Ticks;
    switch (PlanAnswer(Puzzle)) {
    case TAnswerPlan::NothingToShow:
        return;
    case TAnswerPlan::RestartFirst:
        OpenBoxKind = TBox::TKind::RestartFirst;
        OpenBox = NextBoxId();
        View.ShowBox({TBox::TKind::RestartFirst, OpenBox, RestartQuestion, {}});
        return;
    case TAnswerPlan::Play:
        StartPlayback();
        return;
    }
}

void TSession::StartPlayback()
{
    CancelHint();
    if (Puzzle.Selected)
        DropChip(Puzzle, *this);
    Stop = false;
    Playing = true;
    PlaybackStart = Puzzle.MoveCount;
    Phase = 0;
    // The caption says so until the playback ends (or a size command puts the progress back meanwhile).
    View.PlaybackChanged();
    View.CommandsChanged();
    RunPlayback();
}

void TSession::RunPlayback()
{
    for (;;) {
        if (Phase == 0) {
            if (!PlaybackHasNext(Puzzle)) {
                EndPlayback();
                return;
            }
            BeginPlaybackMove(Puzzle);
        }
        ShowPlaybackPhase(Puzzle, *this, Phase);
        const bool Waits = PlaybackPhaseWaits(Phase);
        Phase = (Phase + 1) % PlaybackPhases;
        if (Phase == 0 && Stop) {
            EndPlayback();
            return;
        }
        // A wait begun after a stop is asked for is still begun, and the front end ends it at once
        // (EndWait), so that the move being shown is complete before playback ends.
        if (Waits) {
            TicksSeen = 0;
            ++WaitId;
            View.PlaybackWaits(PhaseTicks);
            return;
        }
    }
}

void TSession::Tick()
{
    if (!Playing)
        return;
    if (++TicksSeen >= PhaseTicks || Stop)
        EndWait();
}

void TSession::EndWait()
{
    if (!Playing)
        return;
    ++WaitId;
    RunPlayback();
}

void TSession::EndPlayback()
{
    Playing = false;
    Stop = false;
    ++WaitId;
    View.PlaybackChanged();
    Changed();
    View.Announce(PlaybackEndText(Puzzle, PlaybackStart));
}

// ---------------------------------------------------------------------------------------------------
// Hints

void TSession::AskHint()
{
    if (OpenQuestion != 0 || !GameEnabled() || Puzzle.BoardWidth < 1 || Puzzle.BoardHeight < 1)
        return;
    OpenQuestion = ++LastQuestion;
    Quiet = false;
    LongSpent = std::chrono::milliseconds(0);
    AskedFor = std::make_unique<TPuzzle>(Puzzle);
    View.ShowBusy(true);
    View.Think({TThinkRequest::TMode::Answer, OpenQuestion, &Puzzle, HintBudget});
}

void TSession::CancelHint()
{
    if (OpenQuestion == 0)
        return;
    OpenQuestion = 0;
    AskedFor.reset();
    View.StopThinking();
    EndLong();
    View.ShowBusy(false);
}

void TSession::HintAnswered(unsigned Id, const THint& Hint)
{
    if (Id == 0 || Id != OpenQuestion)
        return;
    OpenQuestion = 0;
    const std::unique_ptr<TPuzzle> Asked = std::move(AskedFor);
    if (!Asked || !SamePosition(*Asked, Puzzle) || !GameEnabled()) {
        EndLong();
        View.ShowBusy(false);
        return;
    }
    if (Hint.Kind == THint::TKind::NotKnown) {
        // The nearest way back found so far is kept; a later step that found none keeps the earlier one.
        if (!Long || Hint.WayBack.MovesBack > 0 || Best.WayBack.MovesBack < 1)
            Best = Hint;
        const std::chrono::milliseconds Limit = LongThinkingLimit(Puzzle);
        if (Long)
            LongSpent += LongStep;
        if (!Long && LongThinkingOn && Limit > HintBudget) {
            Long = true;
            LongLeft = Limit - HintBudget;
            LongSpent = HintBudget;
            View.ShowThinking(true, Limit);
            View.Announce(ThinkingLongText(Limit));
        }
        if (Long && LongLeft.count() > 0) {
            // In steps, so that each answers with what is known by then, and a Stop has it at once.
            LongStep = std::min(LongLeft, LongThinkingStepBudget);
            const std::chrono::milliseconds Step = LongStep;
            LongLeft -= Step;
            OpenQuestion = ++LastQuestion;
            AskedFor = std::make_unique<TPuzzle>(*Asked);
            View.Think({TThinkRequest::TMode::Answer, OpenQuestion, &Puzzle, Step, true});
            return;
        }
        EndLong();
        View.ShowBusy(false);
        ShowAnswer(Best, *Asked);
        return;
    }
    EndLong();
    View.ShowBusy(false);
    ShowAnswer(Hint, *Asked);
}

void TSession::StopLongThinking()
{
    if (!Long || OpenQuestion == 0)
        return;
    const std::unique_ptr<TPuzzle> Asked = std::move(AskedFor);
    OpenQuestion = 0;
    View.StopThinking();
    EndLong();
    View.ShowBusy(false);
    if (Asked && SamePosition(*Asked, Puzzle) && GameEnabled())
        ShowAnswer(Best, *Asked);
}

void TSession::EndLong()
{
    if (!Long)
        return;
    Long = false;
    LongLeft = std::chrono::milliseconds(0);
    View.ShowThinking(false, std::chrono::milliseconds(0));
}

void TSession::ShowAnswer(const THint& Hint, const TPuzzle& Asked)
{
    if (Hint.Kind == THint::TKind::Jump) {
        if (Puzzle.Selected)
            DropChip(Puzzle, *this);
        // Only the hinted jump is marked, so that its landing cell is the one place the chip can go.
        if (PickChipForJump(Puzzle, *this, Hint.Next))
            View.SetPointer(TPointer::Ng);
        ShowKeyCursor({UnpackX(Hint.Next.To), UnpackY(Hint.Next.To)});
        View.Announce(HintAnnouncementText(Puzzle, Hint.Next));
        return;
    }
    // Not the last word: the solver goes on with the position while the player reads the box, which says so.
    const auto Seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::max(LongSpent, HintBudget)).count();
    std::string Text = HintBoxText(Hint, static_cast<int>(Seconds));
    LongSpent = std::chrono::milliseconds(0);
    if (!HintIsLastWord(Hint)) {
        Quiet = true;
        View.Think({TThinkRequest::TMode::ThinkOn, 0, &Puzzle, ThinkOnBudgetNow});
        Text += '\n';
        Text += ThinkingOnText;
    }
    const int Back = HintTakeBack(Hint);
    OpenBox = NextBoxId();
    if (Back < 1) {
        OpenBoxKind = TBox::TKind::Information;
        View.ShowBox({TBox::TKind::Information, OpenBox, Text, {}});
        return;
    }
    OpenBoxKind = TBox::TKind::TakeBack;
    BoxTakeBack = Back;
    BoxPosition = std::make_unique<TPuzzle>(Asked);
    View.ShowBox({TBox::TKind::TakeBack, OpenBox, Text, TakeBackCaption(Back)});
}

// ---------------------------------------------------------------------------------------------------
// Boxes

void TSession::BoxAnswered(unsigned Id, TBoxAnswer Answer)
{
    if (Id == 0 || Id != OpenBox)
        return;
    OpenBox = 0;
    switch (OpenBoxKind) {
    case TBox::TKind::Solved:
        if (Answer == TBoxAnswer::Yes && !View.SavePuzzle())
            return; // the solved board stays until the player asks for something else
        View.NewPuzzleWanted();
        return;
    case TBox::TKind::RestartFirst:
        if (Answer != TBoxAnswer::Ok || !GameEnabled())
            return;
        RestartPuzzle();
        StartPlayback();
        return;
    case TBox::TKind::TakeBack: {
        const std::unique_ptr<TPuzzle> Offered = std::move(BoxPosition);
        // The box may have shown while the position changed.
        if (Answer == TBoxAnswer::TakeBack && Offered && SamePosition(*Offered, Puzzle))
            TakeBackMoves(BoxTakeBack);
        return;
    }
    case TBox::TKind::Information:
        return;
    }
}

} // namespace qim
