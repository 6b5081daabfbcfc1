// A hint from the position in play.
#include "hint.h"

#include "game.h"

#include <string>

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

namespace {

std::string MovesText(int Moves)
{
    return Moves == 1 ? "1 move" : std::to_string(Moves) + " moves";
}

// For a position proved lost.
std::string WayBackText(const TWayBack& WayBack)
{
    if (WayBack.MovesBack < 1)
        return "No move can be taken back.";
    if (WayBack.Nearest)
        return "Take back " + MovesText(WayBack.MovesBack) +
               " to reach the nearest position that can still be won.";
    return "Take back " + MovesText(WayBack.MovesBack) +
           " to reach a position that can still be won; a nearer one may exist, as not every position on the "
           "way could be decided in time.";
}

// For a position not decided: it may itself be winnable, so the way back only names a known win.
std::string KnownWinText(const TWayBack& WayBack)
{
    if (WayBack.Nearest)
        return "Take back " + MovesText(WayBack.MovesBack) +
               " to reach the nearest earlier position known to be winnable.";
    return "Take back " + MovesText(WayBack.MovesBack) +
           " to reach an earlier position known to be winnable; a nearer one may exist.";
}

} // namespace

THintMessage HintMessage(const THint& Hint)
{
    THintMessage Message;
    switch (Hint.Kind) {
    case THint::TKind::Jump:
        break;
    case THint::TKind::Solved:
        Message.Text = "One chip is left: the puzzle is solved.";
        break;
    case THint::TKind::NoJumpLeft:
        Message.Text = "No jump left.\n" + WayBackText(Hint.WayBack);
        Message.TakeBack = Hint.WayBack.MovesBack;
        break;
    case THint::TKind::CannotWin:
        Message.Text = "This position cannot be won any more.\n" + WayBackText(Hint.WayBack);
        Message.TakeBack = Hint.WayBack.MovesBack;
        break;
    case THint::TKind::NotKnown:
        Message.Text = "Whether this position can still be won is not known: no answer was found within one "
                       "second.";
        if (Hint.WayBack.MovesBack > 0) {
            Message.Text += "\n" + KnownWinText(Hint.WayBack);
            Message.TakeBack = Hint.WayBack.MovesBack;
        }
        break;
    }
    return Message;
}

std::string TakeBackCaption(int Moves)
{
    return "Take back " + std::to_string(Moves);
}

} // namespace qim
