// Thinks about a hint off the window's thread.
#include "hintrunner.h"

#include <algorithm>

namespace qim {

THintRunner::THintRunner(QObject* Parent) : QObject(Parent), Solver(std::make_unique<TSolver>())
{
}

THintRunner::~THintRunner()
{
    Cancel();
}

void THintRunner::Join()
{
    if (Worker.joinable())
        Worker.join();
}

void THintRunner::Cancel()
{
    Stop = true;
    Join();
    Open = false;
    Quietly = false;
    ++Question;
}

void THintRunner::Start(const TPuzzle& P, std::chrono::milliseconds Budget, bool Long)
{
    Launch(P, Budget, false, Long);
}

void THintRunner::Ponder(const TPuzzle& P, std::chrono::milliseconds Budget)
{
    Launch(P, Budget, true);
}

void THintRunner::EndLong()
{
    if (!LargeTable)
        return;
    Cancel();
    Solver->GiveBackLargeTable();
    LargeTable = false;
}

void THintRunner::Launch(const TPuzzle& P, std::chrono::milliseconds Budget, bool Quiet, bool Long)
{
    Cancel();
    // Made at the first question: its table of lost positions is large, and most games never ask.
    if (!Solver)
        Solver = std::make_unique<TSolver>();
    // Between searches, as the solver asks: the thread of the last one has been joined.
    if (Long && !LargeTable) {
        Solver->TakeLargeTable();
        LargeTable = true;
    }
    Stop = false;
    Open = !Quiet;
    Quietly = Quiet;
    const unsigned Asked = Question;
    // The thread gets a copy: the window goes on changing its own puzzle meanwhile.
    auto Position = std::make_shared<const TPuzzle>(P);
    const auto Deadline = std::chrono::steady_clock::now() + Budget;
    Worker = std::thread([this, Position, Deadline, Asked, Quiet] {
        TSolveBudget SolveBudget;
        SolveBudget.Deadline = Deadline;
        SolveBudget.Cancel = &Stop;
        if (Quiet) {
            // One processor, as the player may be doing anything meanwhile. The whole hint, so that a
            // position that cannot be won has its way back looked for as well.
            FindHint(*Solver, *Position, SolveBudget);
            Quietly = false;
            return;
        }
        // Every processor: the window waits for the answer, and the searches share what they prove.
        SolveBudget.Threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
        const THint Hint = FindHint(*Solver, *Position, SolveBudget);
        // Queued to the window's thread; dropped there if the runner is gone or the question was replaced.
        QMetaObject::invokeMethod(
            this,
            [this, Hint, Asked] {
                if (Asked != Question || !Open)
                    return;
                Join();
                Open = false;
                emit Answered(Hint);
            },
            Qt::QueuedConnection);
    });
}

} // namespace qim
