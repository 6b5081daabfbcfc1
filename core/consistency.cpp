// The consistency check of a puzzle: its moves made taken back from the board, then its solution played.
//
// A puzzle whose parts disagree would mislead the player: a solved caption over several chips, chips
// created from nothing when a move is taken back, cells outside the shape turned into chips. Every
// position the game reaches by its own rules passes, so the check costs nothing to a sound file; it runs
// on a copy of the board, in the order the player would undo and replay.
#include "consistency.h"

#include <memory>

namespace qim {

namespace {

class TReplay {
public:
    explicit TReplay(const TPuzzle& P) : P(P)
    {
        for (int Y = 1; Y <= P.BoardHeight; ++Y)
            for (int X = 1; X <= P.BoardWidth; ++X)
                Board[X][Y] = PlainCode(P.Board[X][Y]);
    }

    // Why History[Index] cannot be taken back; nothing when it was.
    std::optional<std::string> TakeBack(int Index)
    {
        return Apply("move " + std::to_string(Index) + " of the moves made", "cannot be taken back",
                     P.History[Index], CellHole, CellHole, CellChip);
    }

    // Why Solution[Index] cannot be played; nothing when it was.
    std::optional<std::string> Play(int Index)
    {
        return Apply("move " + std::to_string(Index) + " of the solution", "cannot be played",
                     P.Solution[Index], CellChip, CellChip, CellHole);
    }

    int Chips() const
    {
        int Count = 0;
        for (int Y = 1; Y <= P.BoardHeight; ++Y)
            for (int X = 1; X <= P.BoardWidth; ++X)
                Count += Board[X][Y] == CellChip;
        return Count;
    }

private:
    const TPuzzle& P;
    int16_t Board[BoardColumns + 1][BoardRows + 1] = {};

    // Checks that the start, the jumped and the landing cell hold what the step needs, then turns each
    // into the other state: a jump empties start and middle and fills the landing cell, a take-back the
    // reverse.
    std::optional<std::string> Apply(const std::string& Name, const char* Verb, TMove Move, int16_t NeedFrom,
                                     int16_t NeedMiddle, int16_t NeedTo)
    {
        const int FromX = UnpackX(Move.From), FromY = UnpackY(Move.From);
        const int ToX = UnpackX(Move.To), ToY = UnpackY(Move.To);
        const std::string Fault =
            Name + ", from " + CellText(FromX, FromY) + " to " + CellText(ToX, ToY) + ", " + Verb + ": ";
        const int DX = ToX - FromX, DY = ToY - FromY;
        if (!IsStraightJump(DX, DY))
            return Fault + "it is not a jump over one cell";
        const int MidX = FromX + DX / 2, MidY = FromY + DY / 2;
        struct TStep {
            int X, Y;
            int16_t Need;
        };
        const TStep Steps[3] = {{FromX, FromY, NeedFrom}, {MidX, MidY, NeedMiddle}, {ToX, ToY, NeedTo}};
        for (const TStep& S : Steps) {
            if (!InsidePlayableArea(P, S.X, S.Y) || Board[S.X][S.Y] == CellOutside)
                return Fault + CellText(S.X, S.Y) + " is not a cell of the board";
            if (Board[S.X][S.Y] != S.Need)
                return Fault + CellText(S.X, S.Y) + (S.Need == CellChip ? " holds no chip" : " holds a chip");
        }
        for (const TStep& S : Steps)
            Board[S.X][S.Y] = S.Need == CellChip ? CellHole : CellChip;
        return std::nullopt;
    }
};

} // namespace

std::optional<std::string> FindInconsistency(const TPuzzle& P)
{
    if (P.BoardWidth < 1 || P.BoardWidth > BoardColumns || P.BoardHeight < 1 || P.BoardHeight > BoardRows ||
        P.SolutionLength < 0 || P.SolutionLength > MoveCapacity || P.MoveCount < 0 ||
        P.MoveCount > MoveCapacity)
        return "the sizes of the board or of the move lists are out of range";

    // About 6 KB of board: on the heap, as callers may already hold large puzzles on the stack.
    const auto Replay = std::make_unique<TReplay>(P);
    for (int I = P.MoveCount; I >= 1; --I)
        if (auto Fault = Replay->TakeBack(I))
            return Fault;
    for (int I = 1; I <= P.SolutionLength; ++I)
        if (auto Fault = Replay->Play(I))
            return Fault;
    if (const int Left = Replay->Chips(); Left != 1)
        return "the solution leaves " + std::to_string(Left) + " chips on the board, where it must leave one";
    return std::nullopt;
}

} // namespace qim
