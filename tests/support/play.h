// Moves and generated puzzles as the tests set them up: a move named by its cells, a move made as play
// records it, the solution's first moves made, a puzzle generated from a seed, a jump off the solution.
#pragma once

#include "game.h"
#include "generator.h"
#include "puzzle.h"
#include "random.h"
#include "views.h"

#include <cstdint>
#include <memory>

namespace qim::test {

constexpr TMove Move(int FromX, int FromY, int ToX, int ToY)
{
    return {PackPos(FromX, FromY), PackPos(ToX, ToY)};
}

// The move recorded after the moves made, then the jump; nothing checks that it fits the board.
inline void MakeMove(TPuzzle& P, TMove M)
{
    TQuietView View;
    P.History[++P.MoveCount] = M;
    DoJump(P, View, UnpackX(M.From), UnpackY(M.From), UnpackX(M.To), UnpackY(M.To));
}

// Makes the solution's next Count moves, or as many as are left.
inline void PlaySolution(TPuzzle& P, int Count)
{
    for (int I = 0; I < Count && P.MoveCount < P.SolutionLength; ++I)
        MakeMove(P, P.Solution[P.MoveCount + 1]);
}

// The puzzle the generator makes from the seed in the area, with the solution's first MovesPlayed moves
// made (all of them when it has fewer: the puzzle is solved). On the heap: a puzzle is some 30 KB.
inline std::unique_ptr<TPuzzle> GeneratedPuzzle(uint64_t Seed, TGeneratorArea Area, int Difficulty,
                                                int MovesPlayed = 0)
{
    auto P = std::make_unique<TPuzzle>();
    TRandom Rng(Seed);
    TQuietView View;
    GeneratePuzzle(*P, Rng, View, Area, Difficulty);
    PlaySolution(*P, MovesPlayed);
    return P;
}

// Makes the first jump, in reading order of the chips, that is not the stored solution's next move.
inline bool JumpOffTheSolution(TPuzzle& P)
{
    TQuietView View;
    const TMove Next = P.MoveCount < P.SolutionLength ? P.Solution[P.MoveCount + 1] : TMove{};
    for (int Y = 1; Y <= P.BoardHeight; ++Y)
        for (int X = 1; X <= P.BoardWidth; ++X) {
            if (!PickChip(P, View, X, Y))
                continue;
            for (const auto& [DX, DY] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}}) {
                if (Next == Move(X, Y, X + DX, Y + DY))
                    continue;
                if (MoveTo(P, View, X + DX, Y + DY) != TMoveOutcome::None)
                    return true;
            }
            DropChip(P, View);
        }
    return false;
}

} // namespace qim::test
