// libFuzzer target for the puzzle-file decoder that the window and the page use: arbitrary bytes are either
// refused, leaving the puzzle as it was, or accepted as a puzzle within every limit, its moves fitting its
// board, that encodes and decodes back to the same game. Every puzzle accepted is then played as a player
// would: its moves taken back and made again, a hint asked within a small budget of positions, and its
// solution played from the start down to one chip.
#include "consistency.h"
#include "game.h"
#include "hint.h"
#include "puzzlecodec.h"
#include "solver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace qim;

void Require(bool Condition)
{
    if (!Condition)
        std::abort();
}

// A state no file can produce, so that whatever a load changes shows.
TPuzzle MakePrevious()
{
    TPuzzle P;
    for (int X = 0; X <= BoardColumns; ++X)
        for (int Y = 0; Y <= BoardRows; ++Y)
            P.Board[X][Y] = static_cast<int16_t>(1000 + X * 64 + Y);
    for (int I = 0; I <= MoveCapacity; ++I) {
        P.Solution[I] = {static_cast<PackedPos>(-I), static_cast<PackedPos>(I)};
        P.History[I] = {static_cast<PackedPos>(I), static_cast<PackedPos>(-I)};
    }
    P.BoardWidth = 5;
    P.BoardHeight = 6;
    P.BoardCellCount = 7;
    P.SolutionLength = 8;
    P.MoveCount = 9;
    P.RedoLimit = 9;
    P.Selected = true;
    P.SelX = 10;
    P.SelY = 11;
    return P;
}

const TPuzzle Previous = MakePrevious();
TPuzzle Loaded, Reloaded, Played, Before; // static: each is some 30 KB

// The hint's solver, kept from one input to the next as the window keeps its own; a small table, so that
// forgetting it for each new puzzle costs little.
TSolver Solver(std::size_t{1} << 12);
// A budget of positions, not of time, so that a run gives the same answers on every machine.
constexpr uint64_t HintPositions = 2000;

// Every changed cell that the game reports lies in the playable area.
class TCheckedView final : public TPuzzleView {
public:
    explicit TCheckedView(const TPuzzle& P) : P(P) {}
    void CellChanged(int X, int Y) override { Require(InsidePlayableArea(P, X, Y)); }

private:
    const TPuzzle& P;
};

bool MoveInside(const TPuzzle& P, TMove M)
{
    return InsidePlayableArea(P, UnpackX(M.From), UnpackY(M.From)) &&
           InsidePlayableArea(P, UnpackX(M.To), UnpackY(M.To));
}

int16_t WordAt(const uint8_t* Data, std::size_t I)
{
    return static_cast<int16_t>(Data[2 * I] | Data[2 * I + 1] << 8);
}

void CheckLoaded(const TPuzzle& P, const uint8_t* Data, std::size_t Size)
{
    Require(P.BoardWidth >= 1 && P.BoardWidth <= BoardColumns && P.BoardHeight >= 1 &&
            P.BoardHeight <= BoardRows);
    Require(P.SolutionLength >= 0 && P.SolutionLength <= MoveCapacity);
    Require(P.MoveCount >= 0 && P.MoveCount <= P.SolutionLength && P.RedoLimit == P.MoveCount);
    for (int X = 0; X <= BoardColumns; ++X)
        for (int Y = 0; Y <= BoardRows; ++Y)
            Require(InsidePlayableArea(P, X, Y) ? P.Board[X][Y] >= CellOutside && P.Board[X][Y] <= CellChip
                                                : P.Board[X][Y] == Previous.Board[X][Y]);
    for (int I = 1; I <= P.SolutionLength; ++I)
        Require(MoveInside(P, P.Solution[I]));
    for (int I = 1; I <= P.MoveCount; ++I)
        Require(MoveInside(P, P.History[I]));
    Require(P.BoardCellCount == Previous.BoardCellCount && P.Selected == Previous.Selected);
    Require(!FindInconsistency(P));

    // Encoded again, the file is the input's beginning, with marks turned back to chip and hole.
    std::string Saved;
    Require(!EncodePuzzleBytes(P, Saved));
    Require(Saved.size() <= Size && Saved.size() % 2 == 0);
    const auto* SavedData = reinterpret_cast<const uint8_t*>(Saved.data());
    for (std::size_t I = 0; I < Saved.size() / 2; ++I) {
        const int16_t Was = WordAt(Data, I), Now = WordAt(SavedData, I);
        Require(Was == Now || (Was == CellMarkedChip && Now == CellChip) ||
                (Was == CellMarkedHole && Now == CellHole));
    }
    Reloaded = Previous;
    Require(!DecodePuzzleBytes(Reloaded, Saved));
    Require(Reloaded == P);
}

// Every move made taken back, then made again: the position as loaded.
void TakeBackAndRedo(TPuzzle& G, TPuzzleView& View)
{
    Before = G;
    for (int I = G.MoveCount; I > 0; --I)
        Require(TakeBack(G, View));
    Require(G.MoveCount == 0 && !TakeBack(G, View));
    Require(RedoableMoves(G) == Before.MoveCount);
    for (int I = 1; I <= Before.MoveCount; ++I)
        Require(Redo(G, View) != TMoveOutcome::None);
    Require(Redo(G, View) == TMoveOutcome::None);
    Require(G == Before);
}

// A hint within a small budget: whatever it says holds on the board.
void AskHint(const TPuzzle& G)
{
    TSolveBudget Budget;
    Budget.MaxNodes = HintPositions;
    const THint Hint = FindHint(Solver, G, Budget);
    const int Chips = CountChips(G);
    const int Back = Hint.WayBack.MovesBack;
    Require(Back >= 0 && Back <= G.MoveCount && HintTakeBack(Hint) >= 0 && HintTakeBack(Hint) <= G.MoveCount);
    switch (Hint.Kind) {
    case THint::TKind::Jump:
        Require(CanJump(G, UnpackX(Hint.Next.From), UnpackY(Hint.Next.From), UnpackX(Hint.Next.To),
                        UnpackY(Hint.Next.To)));
        break;
    case THint::TKind::Solved:
        Require(Chips == 1);
        break;
    case THint::TKind::NoJumpLeft:
        Require(Chips > 1 && !AnyJumpLeft(G) && Back >= 1);
        break;
    case THint::TKind::CannotWin:
        Require(AnyJumpLeft(G) && Back >= 1);
        break;
    case THint::TKind::NotKnown:
        break;
    }
    // Where the moves made follow the stored solution, its next move is known without a search.
    if (FollowsSolution(G) && G.MoveCount < G.SolutionLength)
        Require(Hint.Kind == THint::TKind::Jump);
}

// The stored solution from the start position: each of its jumps picked and made, the last one solving
// the puzzle; then the last one taken back and made again.
void PlaySolution(TPuzzle& G, TPuzzleView& View)
{
    Restart(G, View);
    Require(G.MoveCount == 0);
    for (int I = 1; I <= G.SolutionLength; ++I) {
        const TMove M = G.Solution[I];
        Require(PickChip(G, View, UnpackX(M.From), UnpackY(M.From)));
        Require(MoveTo(G, View, UnpackX(M.To), UnpackY(M.To)) ==
                (I == G.SolutionLength ? TMoveOutcome::Solved : TMoveOutcome::Moved));
    }
    Require(CountChips(G) == 1 && !AnyJumpLeft(G));
    if (G.SolutionLength > 0) {
        Require(TakeBack(G, View));
        Require(Redo(G, View) == TMoveOutcome::Solved);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
    Loaded = Previous;
    if (DecodePuzzleBytes(Loaded, Input)) {
        Require(Loaded == Previous);
        return 0;
    }
    CheckLoaded(Loaded, Data, Size);

    // A puzzle opened has nothing picked: the front end drops its pick first.
    Played = Loaded;
    Played.Selected = false;
    TCheckedView View(Played);
    Solver.Reset();
    TakeBackAndRedo(Played, View);
    AskHint(Played);
    Require(Played.MoveCount == Loaded.MoveCount && !Played.Selected);
    PlaySolution(Played, View);
    return 0;
}
