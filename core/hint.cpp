// A hint from the position in play.
#include "hint.h"

#include "game.h"

namespace qim {

namespace {

constexpr double PositionShare = 0.85;

} // namespace

THint FindHint(TSolver& Solver, const TPuzzle& P, const TSolveBudget& Budget)
{
    THint Hint;
    if (CountChips(P) == 1) {
        Hint.Kind = THint::TKind::Solved;
        return Hint;
    }
    if (!AnyJumpLeft(P)) {
        Hint.Kind = THint::TKind::NoJumpLeft;
    } else {
        // Most of the time for the position itself; when that stays open, the rest finds the nearest
        // earlier position proved winnable, so that the answer still shows a way forward.
        const TSolveResult Result = Solver.Solve(P, ShareOf(Budget, 0, PositionShare));
        if (Result.Verdict == TVerdict::Unknown) {
            // At worst the way back names where the moves made left the stored solution. A cancelled
            // question wants no answer at all.
            if (!Budget.Cancel || !Budget.Cancel->load())
                Hint.WayBack = FindWayBack(Solver, P, ShareOf(Budget, Result.Nodes, 1.0));
            // Nothing is known of the position itself, so nothing of whether a nearer one is winnable.
            Hint.WayBack.Nearest = false;
            return Hint;
        }
        if (Result.Verdict == TVerdict::Solvable) {
            Hint.Kind = Result.Jumps.empty() ? THint::TKind::Solved : THint::TKind::Jump;
            if (!Result.Jumps.empty())
                Hint.Next = Result.Jumps.front();
            return Hint;
        }
        Hint.Kind = THint::TKind::CannotWin;
    }
    Hint.WayBack = FindWayBack(Solver, P, Budget);
    return Hint;
}

THint ThinkLong(TSolver& Solver, const TPuzzle& P, const TSolveBudget& Budget, std::size_t TableBytes)
{
    const TLargeTable Large(Solver, TableBytes);
    return FindHint(Solver, P, Budget);
}

bool HintIsLastWord(const THint& Hint)
{
    switch (Hint.Kind) {
    case THint::TKind::Jump:
    case THint::TKind::Solved:
        return true;
    case THint::TKind::NoJumpLeft:
    case THint::TKind::CannotWin:
        return Hint.WayBack.Nearest;
    case THint::TKind::NotKnown:
        break;
    }
    return false;
}

int HintTakeBack(const THint& Hint)
{
    switch (Hint.Kind) {
    case THint::TKind::Jump:
    case THint::TKind::Solved:
        return 0;
    case THint::TKind::NoJumpLeft:
    case THint::TKind::CannotWin:
    case THint::TKind::NotKnown:
        break;
    }
    return Hint.WayBack.MovesBack > 0 ? Hint.WayBack.MovesBack : 0;
}

} // namespace qim
