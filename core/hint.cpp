// A hint from the position in play.
#include "hint.h"

#include "game.h"

namespace qim {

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
        const TSolveResult Result = Solver.Solve(P, Budget);
        if (Result.Verdict == TVerdict::Unknown) {
            // Whatever time is left still finds a position known to be winnable: at worst where the moves
            // made left the stored solution. A cancelled question wants no answer at all.
            if (!Budget.Cancel || !Budget.Cancel->load())
                Hint.WayBack = FindWayBack(Solver, P, Budget);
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
