// The core's calls as the web page makes them: the game's session with a view that records what the
// session says, which the page reads after each call (the cells changed, and its other news as a list of
// events in JSON), and the puzzle maker's and the hint's calls, which the page's workers make on a puzzle
// of their own.
#include "commands.h"
#include "generator.h"
#include "hint.h"
#include "keys.h"
#include "look.h"
#include "puzzle.h"
#include "puzzlecodec.h"
#include "random.h"
#include "screen.h"
#include "session.h"
#include "settingsrules.h"
#include "solver.h"
#include "texts.h"

#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace qim;

namespace {

void AppendJson(std::string& Out, std::string_view Text)
{
    Out += '"';
    for (const char C : Text) {
        switch (C) {
        case '"':
            Out += "\\\"";
            break;
        case '\\':
            Out += "\\\\";
            break;
        case '\n':
            Out += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(C) < 0x20) {
                static constexpr char Hex[] = "0123456789abcdef";
                Out += "\\u00";
                Out += Hex[(C >> 4) & 15];
                Out += Hex[C & 15];
            } else {
                Out += C;
            }
        }
    }
    Out += '"';
}

// One event as a JSON object: {"E":Name, and each further pair}.
class TEvent {
public:
    explicit TEvent(std::string_view Name)
    {
        Text = "{\"E\":";
        AppendJson(Text, Name);
    }
    TEvent& Add(std::string_view Key, std::string_view Value)
    {
        Text += ',';
        AppendJson(Text, Key);
        Text += ':';
        AppendJson(Text, Value);
        return *this;
    }
    TEvent& Add(std::string_view Key, long long Value)
    {
        Text += ',';
        AppendJson(Text, Key);
        Text += ':';
        Text += std::to_string(Value);
        return *this;
    }
    std::string Done() const { return Text + '}'; }

private:
    std::string Text;
};

const char* PointerName(TPointer Pointer)
{
    switch (Pointer) {
    case TPointer::Ok:
        return "Ok";
    case TPointer::Ng:
        return "Ng";
    case TPointer::Default:
        break;
    }
    return "Default";
}

const char* BoxKindName(TBox::TKind Kind)
{
    switch (Kind) {
    case TBox::TKind::Solved:
        return "Solved";
    case TBox::TKind::RestartFirst:
        return "RestartFirst";
    case TBox::TKind::TakeBack:
        return "TakeBack";
    case TBox::TKind::Information:
        break;
    }
    return "Information";
}

const char* ThinkModeName(TThinkRequest::TMode Mode)
{
    switch (Mode) {
    case TThinkRequest::TMode::Ponder:
        return "Ponder";
    case TThinkRequest::TMode::ThinkOn:
        return "ThinkOn";
    case TThinkRequest::TMode::Answer:
        break;
    }
    return "Answer";
}

// The session's view on the page: each changed cell as X * 256 + Y, in the order the core reports them,
// and the rest as events for the page's script, in the order they came.
class TPageView final : public TSessionView {
public:
    std::vector<int32_t> Cells;
    std::vector<std::string> Events;
    // The positions to think about, as puzzle file bytes, by the Think events' Bytes index.
    std::vector<std::string> Positions;
    // The puzzle as Save would write it, after a save asked for by the session.
    std::string Saved;

    void CellChanged(int X, int Y) override { Cells.push_back(X * 256 + Y); }
    void ShapeReady() override { Add(TEvent("Shape")); }
    void CaptionChanged() override { Add(TEvent("Caption")); }
    void CommandsChanged() override { Add(TEvent("Commands")); }
    void Announce(const std::string& Text) override { Add(TEvent("Announce").Add("Text", Text)); }
    void ShowBox(const TBox& Box) override
    {
        Add(TEvent("Box")
                .Add("Kind", BoxKindName(Box.Kind))
                .Add("Id", Box.Id)
                .Add("Text", Box.Text)
                .Add("TakeBack", Box.TakeBackCaption));
    }
    void Think(const TThinkRequest& Request) override
    {
        std::string Bytes;
        if (!Request.Position || EncodePuzzleBytes(*Request.Position, Bytes))
            return; // a position the file cannot hold is not thought about
        Positions.push_back(std::move(Bytes));
        Add(TEvent("Think")
                .Add("Mode", ThinkModeName(Request.Mode))
                .Add("Id", Request.Id)
                .Add("Budget", Request.Budget.count())
                .Add("Bytes", static_cast<long long>(Positions.size()) - 1));
    }
    void StopThinking() override { Add(TEvent("Stop")); }
    void ShowBusy(bool Busy) override { Add(TEvent("Busy").Add("On", Busy ? 1 : 0)); }
    void ShowThinking(bool Shown, std::chrono::milliseconds Limit) override
    {
        Add(TEvent("Thinking").Add("On", Shown ? 1 : 0).Add("Limit", Limit.count()));
    }
    void SetPointer(TPointer Pointer) override { Add(TEvent("Pointer").Add("Kind", PointerName(Pointer))); }
    void KeyCursorMoved(std::optional<TCell> /*Was*/, std::optional<TCell> Now) override
    {
        TEvent E("Cursor");
        if (Now)
            E.Add("X", Now->X).Add("Y", Now->Y);
        Add(E);
    }
    void BoardReplaced() override { Add(TEvent("Replaced")); }
    void PlaybackWaits(int Ticks) override { Add(TEvent("Waits").Add("Ticks", Ticks)); }
    void PlaybackChanged() override { Add(TEvent("Playback")); }
    bool SavePuzzle() override;
    void NewPuzzleWanted() override { Add(TEvent("NewWanted")); }

    void Clear()
    {
        Events.clear();
        Positions.clear();
    }

private:
    void Add(const TEvent& E) { Events.push_back(E.Done()); }
};

// The maker's view: its cells are drawn by no one.
class TQuietView final : public TGeneratorView {
public:
    void CellChanged(int /*X*/, int /*Y*/) override {}
};

struct TState {
    TPageView View;
    TSession Session{View};
    TRandom Rng;
    // A puzzle read, or made by the maker's worker, and the hint's position in a worker.
    TPuzzle Made;
    TQuietView Quiet;
    std::string Text;  // the last text handed out
    std::string Bytes; // the last file encoded, or the bytes to decode
    std::unique_ptr<TSolver> Solver;
    THint Hint;
    bool SettingTaken = false; // the stored setting checked last was taken as it was
};

TState& State()
{
    static TState S;
    return S;
}

TSession& Session()
{
    return State().Session;
}

TPuzzle& P()
{
    return State().Session.Puzzle;
}

const char* Hand(std::string Text)
{
    State().Text = std::move(Text);
    return State().Text.c_str();
}

bool TPageView::SavePuzzle()
{
    if (const auto Fault = EncodePuzzleBytes(P(), Saved)) {
        Add(TEvent("SaveFailed").Add("Text", PuzzleFileMessage("save", "", *Fault)));
        return false;
    }
    Add(TEvent("Save"));
    return true;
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

TButton ButtonOf(int Button)
{
    return Button == static_cast<int>(TButton::Middle)  ? TButton::Middle
           : Button == static_cast<int>(TButton::Right) ? TButton::Right
                                                        : TButton::Left;
}

std::optional<TCommand> CommandOf(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(std::size(CommandSpecs)))
        return std::nullopt;
    return static_cast<TCommand>(Index);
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
        {"ColorBackGround", ColorBackGround},
        {"ColorBoard", ColorBoard},
        {"ColorChip", ColorChip},
        {"ColorTarget", ColorTarget},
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
        {"ButtonLeft", static_cast<int>(TButton::Left)},
        {"ButtonMiddle", static_cast<int>(TButton::Middle)},
        {"ButtonRight", static_cast<int>(TButton::Right)},
        {"BoxOk", static_cast<int>(TBoxAnswer::Ok)},
        {"BoxCancel", static_cast<int>(TBoxAnswer::Cancel)},
        {"BoxYes", static_cast<int>(TBoxAnswer::Yes)},
        {"BoxNo", static_cast<int>(TBoxAnswer::No)},
        {"BoxTakeBack", static_cast<int>(TBoxAnswer::TakeBack)},
    };
    const std::string_view N = Name;
    for (const auto& C : Codes)
        if (N == C.Name)
            return C.Value;
    return qim_no_code();
}

// The cells changed since the last call to qim_changed_clear, as X * 256 + Y.
EMSCRIPTEN_KEEPALIVE int qim_changed_count()
{
    return static_cast<int>(State().View.Cells.size());
}
EMSCRIPTEN_KEEPALIVE const int32_t* qim_changed_cells()
{
    return State().View.Cells.data();
}
EMSCRIPTEN_KEEPALIVE void qim_changed_clear()
{
    State().View.Cells.clear();
}

// The session's other news since the last call, as a JSON array of events, which this call empties; the
// positions of its Think events stay until qim_think_bytes_clear.
EMSCRIPTEN_KEEPALIVE const char* qim_events()
{
    TPageView& V = State().View;
    std::string Out = "[";
    for (std::size_t I = 0; I < V.Events.size(); ++I) {
        if (I > 0)
            Out += ',';
        Out += V.Events[I];
    }
    Out += ']';
    V.Events.clear();
    return Hand(std::move(Out));
}
// A Think event's position, as puzzle file bytes copied to qim_bytes; their count, or -1.
EMSCRIPTEN_KEEPALIVE int qim_think_bytes(int Index)
{
    TPageView& V = State().View;
    if (Index < 0 || Index >= static_cast<int>(V.Positions.size()))
        return -1;
    State().Bytes = V.Positions[static_cast<std::size_t>(Index)];
    return static_cast<int>(State().Bytes.size());
}
EMSCRIPTEN_KEEPALIVE void qim_think_bytes_clear()
{
    State().View.Positions.clear();
}

// The board as the page draws it.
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
EMSCRIPTEN_KEEPALIVE int qim_solution_length()
{
    return P().SolutionLength;
}
// The chip dragged, as X * 256 + Y, or 0.
EMSCRIPTEN_KEEPALIVE int qim_dragged()
{
    const std::optional<TCell> D = Session().Dragged();
    return D ? D->X * 256 + D->Y : 0;
}

// The session's input.
EMSCRIPTEN_KEEPALIVE void qim_press(int Button, int X, int Y)
{
    Session().Press(ButtonOf(Button), X, Y);
}
EMSCRIPTEN_KEEPALIVE void qim_release(int Button, int X, int Y, int Inside)
{
    Session().Release(ButtonOf(Button), X, Y, Inside != 0);
}
EMSCRIPTEN_KEEPALIVE void qim_pointer_move(int X, int Y)
{
    Session().PointerMove(X, Y);
}
// 0 for a key that is not the board's.
EMSCRIPTEN_KEEPALIVE int qim_key(int Action, int AutoRepeat)
{
    return Session().Key(static_cast<TBoardKey>(Action), AutoRepeat != 0) ? 1 : 0;
}
// A command by its item's name ("Quick1"), or -1; then the command itself and whether it is enabled.
EMSCRIPTEN_KEEPALIVE int qim_command_named(const char* Name)
{
    TCommand Which;
    return CommandNamed(Name, Which) ? static_cast<int>(Which) : -1;
}
EMSCRIPTEN_KEEPALIVE void qim_command(int Index)
{
    if (const auto Which = CommandOf(Index))
        Session().Command(*Which);
}
EMSCRIPTEN_KEEPALIVE int qim_enabled(int Index)
{
    const auto Which = CommandOf(Index);
    return Which && Session().Enabled(*Which) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void qim_tick()
{
    Session().Tick();
}
EMSCRIPTEN_KEEPALIVE void qim_end_wait()
{
    Session().EndWait();
}
EMSCRIPTEN_KEEPALIVE int qim_playing()
{
    return Session().PlaybackRunning() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int qim_stop_requested()
{
    return Session().StopRequested() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE unsigned qim_wait_id()
{
    return Session().PlaybackWaitId();
}
EMSCRIPTEN_KEEPALIVE void qim_box_answered(unsigned Id, int Answer)
{
    Session().BoxAnswered(Id, static_cast<TBoxAnswer>(Answer));
}
// A worker's hint for the question Id: its kind, its jump (From * 65536 + To) and its way back.
EMSCRIPTEN_KEEPALIVE void qim_hint_answered(unsigned Id, int Kind, int Move, int MovesBack, int Nearest)
{
    THint Hint;
    Hint.Kind = static_cast<THint::TKind>(Kind);
    Hint.Next = {static_cast<PackedPos>(static_cast<unsigned>(Move) >> 16),
                 static_cast<PackedPos>(Move & 0xFFFF)};
    Hint.WayBack.MovesBack = MovesBack;
    Hint.WayBack.Nearest = Nearest != 0;
    Session().HintAnswered(Id, Hint);
}
EMSCRIPTEN_KEEPALIVE void qim_cancel_hint()
{
    Session().CancelHint();
}
// The long thinking's Stop: the best answer found so far, at once.
EMSCRIPTEN_KEEPALIVE void qim_stop_long_thinking()
{
    Session().StopLongThinking();
}
// The page's rules for a finger, and the times of the hint's answer and of the quiet thinking after a
// jump off the stored solution (the tests ask for none).
EMSCRIPTEN_KEEPALIVE void qim_set_page_rules(int HintBudgetMs, int PonderBudgetMs)
{
    Session().ForgivingPicks = true;
    Session().HintBudget = std::chrono::milliseconds(HintBudgetMs);
    Session().PonderBudget = std::chrono::milliseconds(PonderBudgetMs);
}
EMSCRIPTEN_KEEPALIVE int qim_ponder_ms()
{
    return static_cast<int>(Session().PonderBudget.count());
}
EMSCRIPTEN_KEEPALIVE int qim_game_enabled()
{
    return Session().GameEnabled() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void qim_set_making(int Making)
{
    Session().SetMaking(Making != 0);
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
// A new puzzle in play, made by the session.
EMSCRIPTEN_KEEPALIVE void qim_generate(int AreaWidth, int AreaHeight, int Difficulty)
{
    Session().Generate(State().Rng, {AreaWidth, AreaHeight}, Difficulty);
}
// The maker's: a new puzzle of its own, whose bytes qim_encode_made then gives.
EMSCRIPTEN_KEEPALIVE void qim_make(int AreaWidth, int AreaHeight, int Difficulty)
{
    GeneratePuzzle(State().Made, State().Rng, State().Quiet, {AreaWidth, AreaHeight}, Difficulty);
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

// The player's settings as the browser keeps them, read and written by the desktop's rules. Name is
// "CellSize", "Difficulty" or "Color1".."Color4"; Text the value as stored, read as the settings file's
// text is; Missing when none is stored. qim_setting_taken then says whether the value stored was taken
// as it is, rather than the default in its place.
EMSCRIPTEN_KEEPALIVE int qim_checked_setting(const char* Name, const char* Text, int Missing)
{
    const std::string_view N = Name;
    const std::optional<int32_t> Stored = Missing ? std::nullopt : ParseIniInteger(Text);
    int Value = 0;
    if (N == "CellSize")
        Value = CheckedCellSize(Stored);
    else if (N == "Difficulty")
        Value = CheckedDifficulty(Stored);
    else if (N.starts_with("Color") && N.size() == 6 && N[5] >= '1' && N[5] <= '4')
        Value = CheckedColor(Stored, N[5] - '0');
    // A count is taken as its low 16 bits, a colour as its low 24: anything else is the default.
    State().SettingTaken =
        Stored && (Value == static_cast<int16_t>(*Stored & 0xFFFF) || Value == (*Stored & 0xFFFFFF));
    return Value;
}
EMSCRIPTEN_KEEPALIVE int qim_setting_taken()
{
    return State().SettingTaken ? 1 : 0;
}
// The values to store for those in play, each one the reader takes back unchanged.
EMSCRIPTEN_KEEPALIVE int qim_storable_setting(const char* Name, int Value)
{
    TSettingsValues InPlay;
    const std::string_view N = Name;
    if (N == "CellSize")
        InPlay.CellSize = static_cast<int16_t>(Value);
    else if (N == "Difficulty")
        InPlay.Difficulty = static_cast<int16_t>(Value);
    else if (N.starts_with("Color") && N.size() == 6 && N[5] >= '1' && N[5] <= '4')
        InPlay.Colors[N[5] - '0'] = Value;
    const TSettingsValues Stored = StorableSettings(InPlay);
    if (N == "CellSize")
        return Stored.CellSize;
    if (N == "Difficulty")
        return Stored.Difficulty;
    return N.size() == 6 && N[5] >= '1' && N[5] <= '4' ? Stored.Colors[N[5] - '0'] : Value;
}

// Keys: the action of a key by its W3C name and the modifiers held.
EMSCRIPTEN_KEEPALIVE int qim_board_key(const char* Key, unsigned Modifiers)
{
    return static_cast<int>(BoardKeyFor(Key, Modifiers));
}

// Texts. Each returned string lives until the next text is asked for.
EMSCRIPTEN_KEEPALIVE const char* qim_text(const char* Name)
{
    const std::string_view N = Name;
    static constexpr struct {
        const char* Name;
        const char* Text;
    } Fixed[] = {
        {"ProgramTitle", ProgramTitle},
        {"AnswerModeCaption", AnswerModeCaption},
        {"StopThinkingCaption", StopThinkingCaption},
        {"SolvedQuestion", SolvedQuestion},
        {"RestartQuestion", RestartQuestion},
        {"AboutTitle", AboutTitle},
        {"DifficultyDialogTitle", DifficultyDialogTitle},
        {"OpenDialogTitle", OpenDialogTitle},
        {"SaveDialogTitle", SaveDialogTitle},
    };
    for (const auto& F : Fixed)
        if (N == F.Name)
            return F.Text;
    if (N == "About")
        return Hand(AboutText());
    return "";
}
EMSCRIPTEN_KEEPALIVE const char* qim_caption(int WindowWidth)
{
    return Hand(Session().Caption(WindowWidth));
}
// The page's status line: "3 / 25 jumps".
EMSCRIPTEN_KEEPALIVE const char* qim_status_text()
{
    return Hand(std::to_string(P().MoveCount) + " / " + std::to_string(P().SolutionLength) + " jumps");
}
// While the hint thinks on visibly: "Thinking… 4 s".
EMSCRIPTEN_KEEPALIVE const char* qim_thinking_text(int Seconds)
{
    return Hand(ThinkingText(Seconds));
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

// The puzzle file's bytes. qim_encode encodes the puzzle in play, qim_encode_made the one made or read, and
// qim_saved_bytes gives what a save the session asked for wrote; each leaves them at qim_bytes and gives
// their count, or -1 with the player's message in qim_error_text. Decode reads the bytes written at
// qim_bytes_buffer into the puzzle made or read.
EMSCRIPTEN_KEEPALIVE int qim_encode()
{
    if (const auto Fault = EncodePuzzleBytes(P(), State().Bytes)) {
        Hand(PuzzleFileMessage("save", "", *Fault));
        return -1;
    }
    return static_cast<int>(State().Bytes.size());
}
EMSCRIPTEN_KEEPALIVE int qim_encode_made()
{
    if (const auto Fault = EncodePuzzleBytes(State().Made, State().Bytes)) {
        Hand(PuzzleFileMessage("save", "", *Fault));
        return -1;
    }
    return static_cast<int>(State().Bytes.size());
}
EMSCRIPTEN_KEEPALIVE int qim_saved_bytes()
{
    State().Bytes = State().View.Saved;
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
    if (const auto Fault = DecodePuzzleBytes(State().Made, State().Bytes))
        return Hand(PuzzleFileMessage("open", FileName, *Fault));
    State().Made.Selected = false;
    return Hand("");
}
// The puzzle decoded last put in play: a new one (made by the maker) or one opened from a file.
EMSCRIPTEN_KEEPALIVE void qim_replace(int Opened)
{
    Session().Replace(State().Made, Opened ? OpenedPuzzleWhat : NewPuzzleWhat);
}
EMSCRIPTEN_KEEPALIVE const char* qim_error_text()
{
    return State().Text.c_str();
}

// The hint, in a worker, for the position decoded last, within BudgetMs; the kind is a THint::TKind, the
// jump qim_hint_move, the way back qim_hint_moves_back and qim_hint_nearest. The solver is kept for the
// worker's next question, which starts from what it proved.
EMSCRIPTEN_KEEPALIVE int qim_hint(int BudgetMs)
{
    TState& S = State();
    if (!S.Solver)
        S.Solver = std::make_unique<TSolver>(std::size_t{1} << 20);
    TSolveBudget Budget;
    Budget.Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BudgetMs);
    S.Hint = FindHint(*S.Solver, S.Made, Budget);
    return static_cast<int>(S.Hint.Kind);
}
EMSCRIPTEN_KEEPALIVE int qim_hint_move()
{
    const TMove M = State().Hint.Next;
    return (static_cast<uint16_t>(M.From) << 16) | static_cast<uint16_t>(M.To);
}
EMSCRIPTEN_KEEPALIVE int qim_hint_moves_back()
{
    return State().Hint.WayBack.MovesBack;
}
EMSCRIPTEN_KEEPALIVE int qim_hint_nearest()
{
    return State().Hint.WayBack.Nearest ? 1 : 0;
}
// 0 when more time for the same position may tell more (HintIsLastWord).
EMSCRIPTEN_KEEPALIVE int qim_hint_last_word()
{
    return HintIsLastWord(State().Hint) ? 1 : 0;
}
}
