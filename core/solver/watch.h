// When a search must stop for its caller: the deadline and the cancel flag, looked at by time.
#pragma once

#include "solver.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace qim::solver {

// Reading the clock at every position would cost more than some positions do, and reading it every so
// many positions breaks the promise wherever positions are slow (a build with sanitizers, a crowded
// board's beam layer). So the number of work units between two looks adapts to what the last looks
// measured: about a tenth of a millisecond apart, however fast or slow the units are.
class TWatch {
public:
    // Finished: set when another thread's search has the answer (none when alone).
    TWatch(const TSolveBudget& Budget, const std::atomic<bool>* Finished)
        : Budget(&Budget), Finished(Finished)
    {
    }

    // Called once per unit of work; true from the moment the deadline has passed or the caller cancelled.
    bool Stop()
    {
        if (--Countdown > 0)
            return Stopped;
        return Look();
    }
    bool Stopped = false;

private:
    const TSolveBudget* Budget;
    const std::atomic<bool>* Finished;
    uint32_t Interval = 1;
    uint32_t Countdown = 1;
    std::chrono::steady_clock::time_point Last{};

    bool Look();
};

} // namespace qim::solver
