// The game in play, as every front end plays it: the puzzle, the pick, the keyboard cursor, the answer
// playback, the hint's questions and the boxes they bring, the commands' enabled states and what a screen
// reader is told. A front end forwards its input here and shows what the session tells its view.
#pragma once

#include "commands.h"
#include "game.h"
#include "generator.h"
#include "hint.h"
#include "keys.h"
#include "puzzle.h"
#include "random.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace qim {

enum class TButton { Left, Middle, Right };

// The board's pointer: the front end's own, or the drop cursors over a landing cell and elsewhere.
enum class TPointer { Default, Ok, Ng };

// A box the front end shows. It never blocks the session: the front end answers it, now or later, with
// TSession::BoxAnswered and the box's Id.
struct TBox {
    enum class TKind {
        Solved,       // "Very Good !..." with Yes and No
        RestartFirst, // "Restart OK ?" with OK and Cancel, before the answer playback
        Information,  // a hint's answer, with OK
        TakeBack,     // a hint's answer with OK and a button of caption TakeBackCaption
    };
    TKind Kind = TKind::Information;
    unsigned Id = 0;
    std::string Text;
    std::string TakeBackCaption;
};

enum class TBoxAnswer { Ok, Cancel, Yes, No, TakeBack };

// A position the solver is to think about, off the front end's thread.
struct TThinkRequest {
    enum class TMode {
        Answer,  // the hint asked for: the answer is awaited, with the busy pointer
        Ponder,  // quietly, after a jump off the stored solution: no answer comes
        ThinkOn, // quietly, on the position of an answer that was not the last word
    };
    TMode Mode = TMode::Answer;
    unsigned Id = 0;                   // an Answer's, to hand back with it
    const TPuzzle* Position = nullptr; // valid during the call only
    std::chrono::milliseconds Budget{0};
    // Part of a long thinking, shown to the player, where the solver may take more memory for the while.
    bool Long = false;
};

// How long the hint may go on thinking, visibly, about a position its first second left open: nothing on
// the small boards, where a second decides nearly every position, growing with the board to ten seconds.
std::chrono::milliseconds LongThinkingLimit(const TPuzzle& P);
// The long thinking goes in steps of at most this, each answering with what is known by then. One step for
// the whole of it decides as many positions as any shorter steps, which each start the search again.
inline constexpr std::chrono::milliseconds LongThinkingStep{10000};

// What the session tells its front end. Cells are reported in the order the core changes them.
class TSessionView : public TGeneratorView {
public:
    // The caption (TSession::Caption) and the commands' enabled states (TSession::Enabled) may have changed.
    virtual void CaptionChanged() {}
    virtual void CommandsChanged() {}
    virtual void Announce(const std::string& Text) = 0;
    virtual void ShowBox(const TBox& Box) = 0;
    virtual void Think(const TThinkRequest& Request) = 0;
    // The solver's thinking is of no more use: an open question's answer must never arrive.
    virtual void StopThinking() = 0;
    // The hint's question is open (the busy pointer) or no longer.
    virtual void ShowBusy(bool Busy) = 0;
    // The hint goes on thinking for up to Limit, shown with the time it has taken and a Stop
    // (TSession::StopLongThinking), or no longer.
    virtual void ShowThinking(bool /*Shown*/, std::chrono::milliseconds /*Limit*/) {}
    virtual void SetPointer(TPointer Pointer) = 0;
    // The keyboard cursor was at Was (when shown) and is now at Now (when shown).
    virtual void KeyCursorMoved(std::optional<TCell> Was, std::optional<TCell> Now) = 0;
    // A new or opened puzzle is in place, drawn, with its caption.
    virtual void BoardReplaced() {}
    // The answer playback waits for Ticks ticks of the clock (TSession::Tick), or for its stop.
    virtual void PlaybackWaits(int /*Ticks*/) {}
    // The playback started or ended: the Game menu follows.
    virtual void PlaybackChanged() {}
    // Saves the puzzle as the Save command does: false when a save was tried and failed.
    virtual bool SavePuzzle() = 0;
    // A solved puzzle is followed by a new one of the same difficulty, made as the New command makes it.
    virtual void NewPuzzleWanted() = 0;
};

class TSession final : private TGeneratorView {
public:
    explicit TSession(TSessionView& View);

    TPuzzle Puzzle;

    // How long the solver thinks for the hint asked for; on its own after a jump off the stored solution;
    // and on after an answer that was not the last word.
    std::chrono::milliseconds HintBudget{1000};
    std::chrono::milliseconds PonderBudget{1000};
    std::chrono::milliseconds ThinkOnBudgetNow{ThinkOnBudget};

    // The page's rules for a finger: a click on another chip that can jump picks it instead, and a click
    // on the picked chip puts it down. The window keeps the mouse's own rules.
    bool ForgivingPicks = false;

    // Input, at cells of the board (those outside the playable area count as off it). A click is a left
    // press and release both over the board (Inside: the release is); it comes before the release's
    // MouseUp. Release does both, makes a drag's jump, and tells a screen reader what changed.
    void Press(TButton Button, int X, int Y);
    void Release(TButton Button, int X, int Y, bool Inside);
    void Click();
    void MouseUp(TButton Button, int X, int Y);
    void PointerMove(int X, int Y);
    // False for a key that is not the board's.
    bool Key(TBoardKey Action, bool AutoRepeat);
    // Game, Answer and menu-opening commands; the others are the front end's alone.
    void Command(TCommand Which);
    void HintAnswered(unsigned Id, const THint& Hint);
    void BoxAnswered(unsigned Id, TBoxAnswer Answer);
    // One tick of the playback's clock (100 ms); EndWait ends the playback's present wait at once, as the
    // front end does as soon as it sees StopRequested.
    void Tick();
    void EndWait();

    // A new puzzle, made here from Rng, or one made or read elsewhere, put in place.
    void Generate(TRandom& Rng, TGeneratorArea Area, int Difficulty);
    void Replace(const TPuzzle& Made, const char* What);
    // A puzzle is being made outside the session (the page's maker): play waits meanwhile.
    void SetMaking(bool Making);

    // State.
    bool GameEnabled() const { return !Playing && !Making; }
    bool Enabled(TCommand Which) const;
    bool PlaybackRunning() const { return Playing; }
    bool StopRequested() const { return Stop; }
    unsigned PlaybackWaitId() const { return WaitId; }
    int PlaybackWaitTicks() const { return Playing ? PhaseTicks : 0; }
    bool HintOpen() const { return OpenQuestion != 0; }
    // The caption for a window WindowWidth pixels wide. While the answer plays, a front end shows
    // AnswerModeCaption from the playback's start instead, until it next asks for this.
    std::string Caption(int WindowWidth) const;
    bool KeyCursorVisible() const;
    TCell KeyCursor() const { return Cursor; }
    void ShowKeyCursor(TCell Cell);
    void HideKeyCursor();
    // The chip a left press is dragging, while the button is held: the front end draws it at the pointer.
    std::optional<TCell> Dragged() const { return DragFrom; }
    // Ends the hint's open question, if any: its answer never arrives.
    void CancelHint();
    // Asks the hint for the position in play (the H key, the Hint command).
    void AskHint();
    // When the first second leaves the position open, the hint goes on thinking visibly, in steps, up to
    // LongThinkingLimit; StopLongThinking ends it at once with the best answer found so far.
    bool LongThinkingOn = true;
    std::chrono::milliseconds LongThinkingStepBudget{LongThinkingStep};
    bool ThinkingLong() const { return Long; }
    void StopLongThinking();
    // Takes Count moves back at once: a dead end's way back.
    void TakeBackMoves(int Count);

private:
    struct TPlayState {
        int MoveCount = 0;
        bool Selected = false;
        unsigned Serial = 0;
    };
    TPlayState PlayState() const { return {Puzzle.MoveCount, Puzzle.Selected, Serial}; }
    void AnnounceChange(const TPlayState& Before);
    void Changed(); // caption and commands
    void MoveMade(TMoveOutcome Outcome);
    void ThinkAhead();
    void ShowAnswer(const THint& Hint, const TPuzzle& Asked);
    void EndLong();
    void StopPondering();
    void PuzzleSolved();
    void BoardReplacedAs(const char* What);
    void TakeBackMove();
    void RedoMove();
    void MenuOpened();
    void RestartPuzzle();
    void Answer(int Ticks);
    void StartPlayback();
    void RunPlayback();
    void EndPlayback();
    bool DragJump(TCell From, int X, int Y);
    bool ForgivenPick(int X, int Y);
    unsigned NextBoxId();

    void CellChanged(int X, int Y) override { View.CellChanged(X, Y); }
    void PickEnded() override { View.SetPointer(TPointer::Default); }
    void ShapeReady() override { View.ShapeReady(); }

    TSessionView& View;
    unsigned Serial = 0;
    bool Making = false;

    // The keyboard cursor shows from the first arrow key until the mouse is used on the board or the
    // puzzle is replaced.
    bool CursorShown = false;
    TCell Cursor;

    bool LeftPressedInside = false;
    // A forgiving pick moved the pick to another chip since the last announcement.
    bool PickSwitched = false;
    std::optional<TCell> DragFrom;

    // Answer playback: the move being shown, its phase, and the ticks of the present wait.
    bool Playing = false;
    bool Stop = false;
    int PhaseTicks = 0;
    int Phase = 0;
    int TicksSeen = 0;
    unsigned WaitId = 0;
    int PlaybackStart = 0;

    // The hint: the open question and the position it was asked for, and whether the solver thinks quietly.
    unsigned OpenQuestion = 0;
    unsigned LastQuestion = 0;
    std::unique_ptr<TPuzzle> AskedFor;
    bool Quiet = false;
    // The long thinking: the time it may still take, and the best answer so far.
    bool Long = false;
    std::chrono::milliseconds LongLeft{0};
    std::chrono::milliseconds LongSpent{0};
    std::chrono::milliseconds LongStep{0};
    THint Best;

    // The box waiting for its answer, and the position a "Take back N" was offered for.
    unsigned OpenBox = 0;
    unsigned LastBox = 0;
    TBox::TKind OpenBoxKind = TBox::TKind::Information;
    int BoxTakeBack = 0;
    std::unique_ptr<TPuzzle> BoxPosition;
};

// The same position: the board's playable area and the moves made; a pick does not count.
bool SamePosition(const TPuzzle& A, const TPuzzle& B);

} // namespace qim
