// A hint from the position in play: the next jump of a way to win, or, when there is none, how far back
// the nearest position lies that can still be won.
#pragma once

#include "puzzle.h"
#include "solver.h"

#include <cstddef>

namespace qim {

struct THint {
    enum class TKind {
        Jump,       // Next is the next jump of a way to win from here
        Solved,     // one chip is left
        NoJumpLeft, // more chips, none of which can jump; WayBack says how far to go back
        CannotWin,  // jumps are left, but it is proved that none of their orders wins; WayBack as above
        NotKnown,   // the budget ran out (or the question was cancelled) before an answer; WayBack as
                    // below, never Nearest
    };
    TKind Kind = TKind::NotKnown;
    TMove Next;
    // For NoJumpLeft and CannotWin: the nearest earlier position that can still be won. For NotKnown:
    // when MovesBack is above 0, taking back that many moves reaches the nearest earlier position
    // proved winnable within the budget (0: none was looked at, as when the question was cancelled).
    TWayBack WayBack;
};

// Thinks within Budget, which covers the way back as well: when the position itself is not decided in
// the larger part of it, the rest goes to the way back. A chip picked counts as an ordinary chip.
THint FindHint(TSolver& Solver, const TPuzzle& P, const TSolveBudget& Budget);

// The long thinking, once a first answer left the position open: FindHint within Budget (meant for
// seconds, on every core), the table of lost positions at TableBytes for it alone, taken at its first
// search and given back, the positions that cost most to prove kept, when it returns.
THint ThinkLong(TSolver& Solver, const TPuzzle& P, const TSolveBudget& Budget,
                std::size_t TableBytes = LongThinkingTableBytes);

// False when more time for the same position may tell more: the position was not decided, or the way
// back was not proved to lead to the nearest winnable position. A front end may think on meanwhile.
bool HintIsLastWord(const THint& Hint);
// How long a front end thinks on after such an answer, while the player reads its box: a few seconds more
// decide a share of the positions a second left open, where asking again at once decides none.
inline constexpr std::chrono::milliseconds ThinkOnBudget{5000};

// How many moves the button "Take back N" of a hint's box takes back: none (0) for a jump or a solved
// puzzle, nor when no earlier position is named. A move that leaves no jump is answered the same.
int HintTakeBack(const THint& Hint);

} // namespace qim
