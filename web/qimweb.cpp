// The core's calls as the web page makes them: one puzzle in play, plain C functions over numbers and
// strings, and the cells each call changed, which the page then draws.
#include "game.h"
#include "generator.h"
#include "hint.h"
#include "keys.h"
#include "look.h"
#include "puzzle.h"
#include "puzzlecodec.h"
#include "random.h"
#include "screen.h"
#include "solver.h"
#include "texts.h"

#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace qim;

namespace {

// Records each changed cell as X * 256 + Y, in the order the core reports them.
class TRecorder final : public TGeneratorView {
public:
    std::vector<int32_t> Cells;
    void CellChanged(int X, int Y) override { Cells.push_back(X * 256 + Y); }
};

struct TState {
    TPuzzle Puzzle;
    TRandom Rng;
    TRecorder Changed;
    std::string Text;  // the last text handed out
    std::string Bytes; // the last file encoded, or the bytes to decode
    std::unique_ptr<TSolver> Solver;
    THint Hint;
};

TState& State()
{
    static TState S;
    return S;
}

TPuzzle& P()
{
    return State().Puzzle;
}

TRecorder& View()
{
    return State().Changed;
}

const char* Hand(std::string Text)
{
    State().Text = std::move(Text);
    return State().Text.c_str();
}

TScreenSize ScreenOf(int Width, int Height)
{
    return {Width, Height};
}

// The page gives the room its board has, between its bars; the core's arithmetic takes a screen, of which
// it keeps a margin free.
TScreenSize ScreenAround(int RoomWidth, int RoomHeight)
{
    return {RoomWidth + ScreenFreeWidth, RoomHeight + ScreenFreeHeight};
}

int Packed(TCell C)
{
    return C.X * 256 + C.Y;
}

} // namespace

extern "C" {

// The core's codes by name, so that the page names them instead of writing their numbers; an unknown name
// gives qim_no_code, which the page refuses at start.
EMSCRIPTEN_KEEPALIVE int qim_no_code()
{
    return INT32_MIN;
}
EMSCRIPTEN_KEEPALIVE int qim_code(const char* Name)
{
    static constexpr struct {
        const char* Name;
        int Value;
    } Codes[] = {
        {"CellOutside", CellOutside},
        {"CellHole", CellHole},
        {"CellChip", CellChip},
        {"CellMarkedChip", CellMarkedChip},
        {"CellMarkedHole", CellMarkedHole},
        {"OutcomeNone", static_cast<int>(TMoveOutcome::None)},
        {"OutcomeMoved", static_cast<int>(TMoveOutcome::Moved)},
        {"OutcomeSolved", static_cast<int>(TMoveOutcome::Solved)},
        {"PlanNothingToShow", static_cast<int>(TAnswerPlan::NothingToShow)},
        {"PlanRestartFirst", static_cast<int>(TAnswerPlan::RestartFirst)},
        {"PlanPlay", static_cast<int>(TAnswerPlan::Play)},
        {"HintJump", static_cast<int>(THint::TKind::Jump)},
        {"HintSolved", static_cast<int>(THint::TKind::Solved)},
        {"HintNoJumpLeft", static_cast<int>(THint::TKind::NoJumpLeft)},
        {"HintCannotWin", static_cast<int>(THint::TKind::CannotWin)},
        {"HintNotKnown", static_cast<int>(THint::TKind::NotKnown)},
        {"SizeSmaller", static_cast<int>(TSizeCommand::Smaller)},
        {"SizeBigger", static_cast<int>(TSizeCommand::Bigger)},
        {"SizeStandard", static_cast<int>(TSizeCommand::Standard)},
        {"SizeMax", static_cast<int>(TSizeCommand::Max)},
        {"KeyNone", static_cast<int>(TBoardKey::None)},
        {"KeyShift", KeyShift},
        {"KeyControl", KeyControl},
        {"KeyAlt", KeyAlt},
        {"KeyMeta", KeyMeta},
    };
    const std::string N = Name;
    for (const auto& C : Codes)
        if (N == C.Name)
            return C.Value;
    return qim_no_code();
}

// The cells changed since the last call to qim_changed_clear, as X * 256 + Y.
EMSCRIPTEN_KEEPALIVE int qim_changed_count()
{
    return static_cast<int>(View().Cells.size());
}
EMSCRIPTEN_KEEPALIVE const int32_t* qim_changed_cells()
{
    return View().Cells.data();
}
EMSCRIPTEN_KEEPALIVE void qim_changed_clear()
{
    View().Cells.clear();
}

// The state.
EMSCRIPTEN_KEEPALIVE int qim_width()
{
    return P().BoardWidth;
}
EMSCRIPTEN_KEEPALIVE int qim_height()
{
    return P().BoardHeight;
}
EMSCRIPTEN_KEEPALIVE int qim_cell(int X, int Y)
{
    return InsideGrid(X, Y) ? P().Board[X][Y] : CellOutside;
}
EMSCRIPTEN_KEEPALIVE int qim_move_count()
{
    return P().MoveCount;
}
EMSCRIPTEN_KEEPALIVE int qim_solution_length()
{
    return P().SolutionLength;
}
EMSCRIPTEN_KEEPALIVE int qim_selected()
{
    return P().Selected ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int qim_sel_x()
{
    return P().SelX;
}
EMSCRIPTEN_KEEPALIVE int qim_sel_y()
{
    return P().SelY;
}
EMSCRIPTEN_KEEPALIVE int qim_redoable()
{
    return RedoableMoves(P());
}
// The solution's move I (from 1) as From * 65536 + To, each X * 256 + Y.
EMSCRIPTEN_KEEPALIVE int qim_solution_move(int I)
{
    if (I < 1 || I > P().SolutionLength)
        return 0;
    const TMove M = P().Solution[I];
    return (static_cast<uint16_t>(M.From) << 16) | static_cast<uint16_t>(M.To);
}

// The look of the board and the settings' defaults.
EMSCRIPTEN_KEEPALIVE int qim_default_color(int Index)
{
    return Index >= 1 && Index <= 4 ? DefaultColors[Index] : 0;
}
EMSCRIPTEN_KEEPALIVE int qim_default_cell_size()
{
    return DefaultCellSize;
}
EMSCRIPTEN_KEEPALIVE int qim_default_difficulty()
{
    return DefaultDifficulty;
}
// A code's look as Pen * 256 + Square * 2 + Disc (indices into the colours, 0 for black).
EMSCRIPTEN_KEEPALIVE int qim_cell_look(int Code)
{
    if (Code < CellOutside || Code > CellMarkedHole)
        return -1;
    const TCellLook& L = CellLooks[Code];
    return L.Pen * 256 + L.Square * 2 + (L.Disc ? 1 : 0);
}
EMSCRIPTEN_KEEPALIVE int qim_disc_across(int CellSize)
{
    return ChipDiscAcross(CellSize);
}
EMSCRIPTEN_KEEPALIVE int qim_disc_inset(int CellSize)
{
    return ChipDiscInset(CellSize);
}
EMSCRIPTEN_KEEPALIVE int qim_smallest_disc()
{
    return SmallestChipDisc;
}

// The generator, its random numbers and the screen's arithmetic.
EMSCRIPTEN_KEEPALIVE void qim_seed(uint32_t Low, uint32_t High)
{
    State().Rng.Seed((uint64_t{High} << 32) | Low);
}
// The random numbers' position, in two halves, for qim_seed in another copy of the core to go on from.
EMSCRIPTEN_KEEPALIVE uint32_t qim_random_low()
{
    return static_cast<uint32_t>(State().Rng.Position());
}
EMSCRIPTEN_KEEPALIVE uint32_t qim_random_high()
{
    return static_cast<uint32_t>(State().Rng.Position() >> 32);
}
EMSCRIPTEN_KEEPALIVE void qim_generate(int AreaWidth, int AreaHeight, int Difficulty)
{
    GeneratePuzzle(P(), State().Rng, View(), {AreaWidth, AreaHeight}, Difficulty);
}
EMSCRIPTEN_KEEPALIVE int qim_generator_area(int ScreenWidth, int ScreenHeight)
{
    const TGeneratorArea A = GeneratorAreaFor(ScreenOf(ScreenWidth, ScreenHeight));
    return A.MaxBoardWidth * 256 + A.MaxBoardHeight;
}
EMSCRIPTEN_KEEPALIVE int qim_difficulty_cap(int AreaWidth, int AreaHeight)
{
    return DifficultyCap({AreaWidth, AreaHeight});
}
EMSCRIPTEN_KEEPALIVE int qim_smallest_difficulty()
{
    return SmallestDifficulty;
}
EMSCRIPTEN_KEEPALIVE int qim_fitted_cell_size(int CellSize, int RoomWidth, int RoomHeight)
{
    return FittedCellSize(static_cast<int16_t>(CellSize), P().BoardWidth, P().BoardHeight,
                          ScreenAround(RoomWidth, RoomHeight));
}
EMSCRIPTEN_KEEPALIVE int qim_cell_size_fits(int CellSize, int RoomWidth, int RoomHeight)
{
    return CellSizeFits(CellSize, P().BoardWidth, P().BoardHeight, ScreenAround(RoomWidth, RoomHeight)) ? 1
                                                                                                        : 0;
}
// Command: a TSizeCommand, named by qim_code.
EMSCRIPTEN_KEEPALIVE int qim_cell_size_after(int Command, int Step, int CellSize, int RoomWidth,
                                             int RoomHeight)
{
    if (P().BoardWidth < 1 || P().BoardHeight < 1)
        return CellSize;
    return CellSizeAfter(static_cast<TSizeCommand>(Command), Step, static_cast<int16_t>(CellSize),
                         P().BoardWidth, P().BoardHeight, ScreenAround(RoomWidth, RoomHeight));
}
EMSCRIPTEN_KEEPALIVE int qim_smallest_cell_size()
{
    return SmallestCellSize;
}

// Play.
EMSCRIPTEN_KEEPALIVE int qim_pick(int X, int Y)
{
    return !P().Selected && PickChip(P(), View(), X, Y) ? 1 : 0;
}
// Picks the chip of the jump From -> To (each X * 256 + Y) with that one jump marked, as a hint shows it.
EMSCRIPTEN_KEEPALIVE int qim_pick_for_jump(int From, int To)
{
    return !P().Selected &&
                   PickChipForJump(P(), View(), {static_cast<PackedPos>(From), static_cast<PackedPos>(To)})
               ? 1
               : 0;
}
EMSCRIPTEN_KEEPALIVE int qim_any_jump_left()
{
    return AnyJumpLeft(P()) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void qim_drop()
{
    if (P().Selected)
        DropChip(P(), View());
}
// 0 nothing moved, 1 moved, 2 solved.
EMSCRIPTEN_KEEPALIVE int qim_move_to(int X, int Y)
{
    if (!P().Selected)
        return 0;
    return static_cast<int>(MoveTo(P(), View(), X, Y));
}
EMSCRIPTEN_KEEPALIVE int qim_take_back()
{
    return !P().Selected && TakeBack(P(), View()) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int qim_redo()
{
    if (P().Selected)
        DropChip(P(), View());
    return static_cast<int>(Redo(P(), View()));
}
EMSCRIPTEN_KEEPALIVE void qim_restart()
{
    if (P().Selected)
        DropChip(P(), View());
    Restart(P(), View());
}

// The answer playback: 0 nothing to show, 1 restart first, 2 play.
EMSCRIPTEN_KEEPALIVE int qim_plan_answer()
{
    return static_cast<int>(PlanAnswer(P()));
}
EMSCRIPTEN_KEEPALIVE int qim_playback_has_next()
{
    return PlaybackHasNext(P()) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void qim_playback_begin_move()
{
    BeginPlaybackMove(P());
}
EMSCRIPTEN_KEEPALIVE void qim_playback_phase(int Phase)
{
    ShowPlaybackPhase(P(), View(), Phase);
}
EMSCRIPTEN_KEEPALIVE int qim_playback_phases()
{
    return PlaybackPhases;
}
EMSCRIPTEN_KEEPALIVE int qim_playback_phase_waits(int Phase)
{
    return PlaybackPhaseWaits(Phase) ? 1 : 0;
}

// Keys: the action's number and name, and the keyboard cursor's cells as X * 256 + Y.
EMSCRIPTEN_KEEPALIVE int qim_board_key(const char* Key, unsigned Modifiers)
{
    return static_cast<int>(BoardKeyFor(Key, Modifiers));
}
EMSCRIPTEN_KEEPALIVE const char* qim_board_key_name(int Action)
{
    return BoardKeyName(static_cast<TBoardKey>(Action));
}
EMSCRIPTEN_KEEPALIVE int qim_key_cursor_start()
{
    return Packed(KeyCursorStart(P()));
}
EMSCRIPTEN_KEEPALIVE int qim_key_cursor_step(int X, int Y, int Action)
{
    return Packed(KeyCursorStep(P(), {X, Y}, static_cast<TBoardKey>(Action)));
}

// Texts. Each returned string lives until the next text is asked for.
EMSCRIPTEN_KEEPALIVE const char* qim_text(const char* Name)
{
    const std::string N = Name;
    static constexpr struct {
        const char* Name;
        const char* Text;
    } Fixed[] = {
        {"ProgramTitle", ProgramTitle},       {"AnswerModeCaption", AnswerModeCaption},
        {"SolvedQuestion", SolvedQuestion},   {"RestartQuestion", RestartQuestion},
        {"AboutTitle", AboutTitle},           {"DifficultyDialogTitle", DifficultyDialogTitle},
        {"OpenDialogTitle", OpenDialogTitle}, {"SaveDialogTitle", SaveDialogTitle},
    };
    for (const auto& F : Fixed)
        if (N == F.Name)
            return F.Text;
    if (N == "About")
        return Hand(AboutText());
    if (N == "Progress")
        return Hand(ProgressText(P()));
    if (N == "NewPuzzle")
        return Hand(BoardReplacedText(P(), NewPuzzleWhat));
    if (N == "PuzzleOpened")
        return Hand(BoardReplacedText(P(), OpenedPuzzleWhat));
    return "";
}
EMSCRIPTEN_KEEPALIVE const char* qim_caption(int WindowWidth)
{
    return Hand(CaptionText(P(), WindowWidth));
}
EMSCRIPTEN_KEEPALIVE const char* qim_difficulty_text(int Difficulty)
{
    return Hand(DifficultyText(Difficulty));
}
EMSCRIPTEN_KEEPALIVE const char* qim_cell_text(int X, int Y)
{
    return Hand(CellText(X, Y));
}
EMSCRIPTEN_KEEPALIVE const char* qim_cell_state_text(int X, int Y)
{
    return Hand(CellStateText(P(), X, Y));
}
EMSCRIPTEN_KEEPALIVE const char* qim_change_text(int MovesBefore, int SelectedBefore)
{
    return Hand(ChangeText(P(), MovesBefore, SelectedBefore != 0));
}
EMSCRIPTEN_KEEPALIVE const char* qim_playback_end_text(int MovesAtStart)
{
    return Hand(PlaybackEndText(P(), MovesAtStart));
}

// The puzzle file's bytes. Encode leaves them at qim_bytes and gives their count, or -1 with the
// player's message in qim_error_text; decode reads the bytes written at qim_bytes_buffer.
EMSCRIPTEN_KEEPALIVE int qim_encode()
{
    if (const auto Fault = EncodePuzzleBytes(P(), State().Bytes)) {
        Hand(PuzzleFileMessage("save", "", *Fault));
        return -1;
    }
    return static_cast<int>(State().Bytes.size());
}
EMSCRIPTEN_KEEPALIVE const char* qim_bytes()
{
    return State().Bytes.data();
}
EMSCRIPTEN_KEEPALIVE char* qim_bytes_buffer(int Size)
{
    State().Bytes.assign(static_cast<std::size_t>(Size < 0 ? 0 : Size), '\0');
    return State().Bytes.data();
}
EMSCRIPTEN_KEEPALIVE int qim_max_file_bytes()
{
    return static_cast<int>(MaxPuzzleFileBytes);
}
// Returns the empty text when the puzzle was read, else the desktop's message naming FileName.
EMSCRIPTEN_KEEPALIVE const char* qim_decode(const char* FileName)
{
    if (const auto Fault = DecodePuzzleBytes(P(), State().Bytes))
        return Hand(PuzzleFileMessage("open", FileName, *Fault));
    P().Selected = false;
    return Hand("");
}
EMSCRIPTEN_KEEPALIVE const char* qim_error_text()
{
    return State().Text.c_str();
}

// The hint, for the position decoded last, within BudgetMs. Returns the kind: 0 jump, 1 solved, 2 no
// jump left, 3 cannot win, 4 not known; the jump is qim_hint_move, its words qim_hint_text.
EMSCRIPTEN_KEEPALIVE int qim_hint(int BudgetMs)
{
    TState& S = State();
    if (!S.Solver)
        S.Solver = std::make_unique<TSolver>(std::size_t{1} << 20);
    TSolveBudget Budget;
    Budget.Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BudgetMs);
    S.Hint = FindHint(*S.Solver, S.Puzzle, Budget);
    return static_cast<int>(S.Hint.Kind);
}
EMSCRIPTEN_KEEPALIVE int qim_hint_move()
{
    const TMove M = State().Hint.Next;
    return (static_cast<uint16_t>(M.From) << 16) | static_cast<uint16_t>(M.To);
}
EMSCRIPTEN_KEEPALIVE const char* qim_hint_text()
{
    return Hand(HintBoxText(State().Hint));
}
// 0 when more time for the same position may tell more (HintIsLastWord).
EMSCRIPTEN_KEEPALIVE int qim_hint_last_word()
{
    return HintIsLastWord(State().Hint) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const char* qim_thinking_on_text()
{
    return ThinkingOnText;
}
EMSCRIPTEN_KEEPALIVE int qim_think_on_ms()
{
    return static_cast<int>(ThinkOnBudget.count());
}
// How many moves the box's "Take back N" button takes back, 0 for none.
EMSCRIPTEN_KEEPALIVE int qim_hint_take_back()
{
    return HintTakeBack(State().Hint);
}
EMSCRIPTEN_KEEPALIVE const char* qim_take_back_caption(int Moves)
{
    return Hand(TakeBackCaption(Moves));
}
EMSCRIPTEN_KEEPALIVE const char* qim_moves_taken_back_text(int Count)
{
    return Hand(MovesTakenBackText(P(), Count));
}
EMSCRIPTEN_KEEPALIVE const char* qim_hint_announcement_text(int From, int To)
{
    return Hand(HintAnnouncementText(P(), {static_cast<PackedPos>(From), static_cast<PackedPos>(To)}));
}
}
