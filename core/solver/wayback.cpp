// The way back: the nearest earlier position of the game that can still be won.
#include "solver.h"

#include <algorithm>
#include <memory>

namespace qim {

namespace {

// Moves the copy to the position Back moves before the one it was made from: takes moves back, or makes
// again the moves taken back, which stay in History above MoveCount.
void GoBack(TPuzzle& Copy, int Top, int Back)
{
    while (Copy.MoveCount > Top - Back) {
        const TMove& M = Copy.History[Copy.MoveCount--];
        UnJump(Copy, UnpackX(M.From), UnpackY(M.From), UnpackX(M.To), UnpackY(M.To));
    }
    while (Copy.MoveCount < Top - Back) {
        const TMove& M = Copy.History[++Copy.MoveCount];
        const int FX = UnpackX(M.From), FY = UnpackY(M.From), TX = UnpackX(M.To), TY = UnpackY(M.To);
        Copy.Board[FX][FY] = Copy.Board[(FX + TX) / 2][(FY + TY) / 2] = CellHole;
        Copy.Board[TX][TY] = CellChip;
    }
}

// Share of what is left of Budget: that part of the time and of the positions.
TSolveBudget Part(const TSolveBudget& Budget, uint64_t Spent, double Share)
{
    TSolveBudget Result = Budget;
    if (Budget.MaxNodes != std::numeric_limits<uint64_t>::max())
        Result.MaxNodes = static_cast<uint64_t>(
            static_cast<double>(Budget.MaxNodes - std::min(Budget.MaxNodes, Spent)) * Share);
    if (Budget.Deadline != std::chrono::steady_clock::time_point::max()) {
        const auto Now = std::chrono::steady_clock::now();
        if (Budget.Deadline > Now)
            Result.Deadline = Now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        (Budget.Deadline - Now) * Share);
    }
    return Result;
}

} // namespace

TWayBack FindWayBack(TSolver& Solver, const TPuzzle& P, const TSolveBudget& Budget)
{
    TWayBack Result;
    int Followed = 0;
    while (Followed < P.MoveCount && Followed < P.SolutionLength &&
           P.History[Followed + 1] == P.Solution[Followed + 1])
        ++Followed;
    // Taking back this many moves reaches a position on the stored solution, which is won.
    int Known = std::max(P.MoveCount - Followed, 0);
    // A move read from a damaged file could point off the grid: no taking back beyond it.
    for (int Back = 1; Back < Known; ++Back) {
        const TMove& M = P.History[P.MoveCount - Back + 1];
        if (!InsideGrid(UnpackX(M.From), UnpackY(M.From)) || !InsideGrid(UnpackX(M.To), UnpackY(M.To))) {
            Known = Back;
            Result.Nearest = false;
        }
    }
    Result.MovesBack = Known;
    if (Known <= 1)
        return Result;

    auto Copy = std::make_unique<TPuzzle>(P);
    std::vector<TVerdict> Verdicts(static_cast<std::size_t>(Known), TVerdict::Unknown);
    auto Try = [&](int Back, const TSolveBudget& Share) {
        GoBack(*Copy, P.MoveCount, Back);
        const TSolveResult R = Solver.Solve(*Copy, Share);
        Result.Nodes += R.Nodes;
        Verdicts[static_cast<std::size_t>(Back)] = R.Verdict;
        if (R.Verdict == TVerdict::Solvable)
            Result.MovesBack = Back;
        return R.Verdict == TVerdict::Solvable;
    };

    // First a quick look at every position with a quarter of the budget shared evenly, nearest first, so
    // that an easily won position further back is not missed while a hard one nearer takes all the time.
    // Then the positions left undecided before the best answer so far, nearest first, each with half of
    // what is left (the last one all of it).
    const bool Limited = Budget.MaxNodes != std::numeric_limits<uint64_t>::max() ||
                         Budget.Deadline != std::chrono::steady_clock::time_point::max();
    if (Limited) {
        const TSolveBudget Quick = Part(Budget, 0, 0.25);
        for (int Back = 1; Back < Known; ++Back) {
            const TSolveBudget Share = Part(Quick, Result.Nodes, 1.0 / (Known - Back));
            if (Try(Back, Share))
                break;
        }
    }
    for (int Back = 1; Back < Result.MovesBack; ++Back) {
        if (Verdicts[static_cast<std::size_t>(Back)] != TVerdict::Unknown)
            continue;
        bool LastTry = true;
        for (int Later = Back + 1; Later < Result.MovesBack; ++Later)
            LastTry = LastTry && Verdicts[static_cast<std::size_t>(Later)] != TVerdict::Unknown;
        if (Try(Back, Part(Budget, Result.Nodes, LastTry ? 1.0 : 0.5)))
            break;
    }
    for (int Back = 1; Back < Result.MovesBack; ++Back)
        if (Verdicts[static_cast<std::size_t>(Back)] != TVerdict::NotSolvable)
            Result.Nearest = false;
    return Result;
}

} // namespace qim
