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

// How many moves to take back to reach a position on the stored solution, which is won; Sure false when
// a move read from a damaged file points off the grid, as no moves are taken back beyond it.
int KnownWayBack(const TPuzzle& P, bool& Sure)
{
    int Followed = 0;
    while (Followed < P.MoveCount && Followed < P.SolutionLength &&
           P.History[Followed + 1] == P.Solution[Followed + 1])
        ++Followed;
    int Known = std::max(P.MoveCount - Followed, 0);
    for (int Back = 1; Back < Known; ++Back) {
        const TMove& M = P.History[P.MoveCount - Back + 1];
        if (!InsideGrid(UnpackX(M.From), UnpackY(M.From)) || !InsideGrid(UnpackX(M.To), UnpackY(M.To))) {
            Known = Back;
            Sure = false;
        }
    }
    return Known;
}

bool BudgetLeft(const TSolveBudget& Budget, uint64_t Spent)
{
    return Spent < Budget.MaxNodes && std::chrono::steady_clock::now() < Budget.Deadline &&
           !(Budget.Cancel && Budget.Cancel->load(std::memory_order_relaxed));
}

} // namespace

TSolveBudget ShareOf(const TSolveBudget& Budget, uint64_t Spent, double Share)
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

// Along a game, a position that is won has a won position before it (the move made from it), and one
// that is lost only lost positions after it: the positions are won up to some move and lost from there
// on. So the nearest winnable position is proved by two verdicts, itself won and the one after it lost.
// The positions are counted here by the moves made since the game left the stored solution: 0 is the
// solution's own, won, and Known the caller's, which counts as lost.
//
// Won positions are mostly found within a few thousand positions searched, whatever their chips, and lost
// ones are proved soon only when they have few chips: what is hard is a lost position of many chips,
// and most positions in the middle of a long way off are such. So the positions outward from the
// solution's side, 1, 2, 4, 8, ... moves off while they turn out won, then halving the range up to the
// first not shown won, each get a tenth of what is left; all the rest goes to the position just after
// the farthest won, to prove it lost, again while it turns out won. Given half of what was left each, as
// they once were, the positions in the middle of the range took most of the second and were left open,
// while those a few moves nearer the solution, tried after them, got nothing. Trying the positions
// inward from the caller's side as well (a share each, while they were proved lost) proved lost
// positions of many chips, but never the one just after the farthest won, and the nearest was proved
// for fewer dead ends (docs/BENCHMARKS.md).
TWayBack FindWayBack(TSolver& Solver, const TPuzzle& P, const TSolveBudget& Budget)
{
    TWayBack Result;
    const int Known = KnownWayBack(P, Result.Nearest);
    Result.MovesBack = Known;
    if (Known <= 1)
        return Result;

    auto Copy = std::make_unique<TPuzzle>(P);
    int Won = 0, Lost = Known; // the farthest position off proved won, the nearest proved lost
    auto Try = [&](int Off, double Share) {
        GoBack(*Copy, P.MoveCount, Known - Off);
        const TSolveResult R = Solver.Solve(*Copy, ShareOf(Budget, Result.Nodes, Share));
        Result.Nodes += R.Nodes;
        if (R.Verdict == TVerdict::Solvable)
            Won = std::max(Won, Off);
        else if (R.Verdict == TVerdict::NotSolvable)
            Lost = std::min(Lost, Off);
        return R.Verdict;
    };
    int NotShown = Lost; // the nearest position off not shown won
    for (int Off = 1; Off < NotShown; Off *= 2)
        if (Try(Off, 0.1) != TVerdict::Solvable)
            NotShown = Off;
    while (NotShown - Won > 1 && BudgetLeft(Budget, Result.Nodes)) {
        const int Middle = (Won + NotShown) / 2;
        if (Try(Middle, 0.1) != TVerdict::Solvable)
            NotShown = Middle;
    }
    // What is left goes to the one just after the farthest won. The table keeps what the first tries proved
    // lost, so a second try goes on from there.
    while (Lost - Won > 1 && BudgetLeft(Budget, Result.Nodes))
        if (Try(Won + 1, 1.0) == TVerdict::Unknown)
            break;
    Result.MovesBack = Known - Won;
    Result.Nearest = Result.Nearest && Lost - Won == 1;
    return Result;
}

} // namespace qim
