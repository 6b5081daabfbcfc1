// The way back: the nearest earlier position of the game that can still be won.
#include "solver.h"

#include <algorithm>
#include <memory>
#include <vector>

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

// Which position to solve next, by moves back, between Low and High; 0 when none is left untried. The
// one just after the latest won first, to prove it lost; else the middle of the range, or the untried
// position nearest to it.
int NextToTry(const std::vector<bool>& Tried, int Low, int High)
{
    if (High - Low <= 1)
        return 0;
    if (!Tried[static_cast<std::size_t>(High - 1)])
        return High - 1;
    const int Middle = (Low + High) / 2;
    for (int Step = 0; Step < High - Low; ++Step)
        for (const int Candidate : {Middle - Step, Middle + Step})
            if (Candidate > Low && Candidate < High && !Tried[static_cast<std::size_t>(Candidate)])
                return Candidate;
    return 0;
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
// on. So the nearest winnable position is proved by two verdicts, itself won and the one after it lost,
// and a search for it may jump about, narrowing the range between the latest position known won (High
// moves back) and the earliest known lost (Low moves back; the caller's own position counts as lost).
//
// First, outward from the solution's side: the positions 1, 2, 4, 8, ... moves after the game left the
// stored solution, which are often won by getting back onto it, each with a fifth of what is left. Then
// the position just after the latest won, to prove it lost, and, when that stays open, the middle of the
// range; each gets half of what is left, the last one all of it.
TWayBack FindWayBack(TSolver& Solver, const TPuzzle& P, const TSolveBudget& Budget)
{
    TWayBack Result;
    const int Known = KnownWayBack(P, Result.Nearest);
    Result.MovesBack = Known;
    if (Known <= 1)
        return Result;

    auto Copy = std::make_unique<TPuzzle>(P);
    std::vector<bool> Tried(static_cast<std::size_t>(Known), false);
    int Low = 0, High = Known;
    auto Try = [&](int Back, double Share) {
        GoBack(*Copy, P.MoveCount, Back);
        const TSolveResult R = Solver.Solve(*Copy, ShareOf(Budget, Result.Nodes, Share));
        Result.Nodes += R.Nodes;
        Tried[static_cast<std::size_t>(Back)] = true;
        if (R.Verdict == TVerdict::Solvable)
            High = std::min(High, Back);
        else if (R.Verdict == TVerdict::NotSolvable)
            Low = std::max(Low, Back);
        return R.Verdict;
    };

    for (int Off = 1; Known - Off > Low; Off *= 2)
        if (Try(Known - Off, 0.2) != TVerdict::Solvable)
            break;
    for (int Back = NextToTry(Tried, Low, High); Back > 0; Back = NextToTry(Tried, Low, High)) {
        const auto Untried = std::count(Tried.begin() + Low + 1, Tried.begin() + High, false);
        Try(Back, Untried == 1 ? 1.0 : 0.5);
    }
    // Every position left open was tried, some with a small share: what is left goes to the one just after
    // the latest won, again while it turns out won. The table keeps what the first tries proved lost, so
    // a second try goes on from there. Of 13 dead ends of difficulty 10 left unproved within a second, 4
    // had stopped with more than a third of it unspent.
    while (High - Low > 1 && BudgetLeft(Budget, Result.Nodes))
        if (Try(High - 1, 1.0) == TVerdict::Unknown)
            break;
    Result.MovesBack = High;
    Result.Nearest = Result.Nearest && High - Low == 1;
    return Result;
}

} // namespace qim
