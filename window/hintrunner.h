// Thinks about a hint off the window's thread, so that the window stays responsive while it does.
#pragma once

#include "hint.h"
#include "solver.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace qim {

class THintRunner final : public QObject {
    Q_OBJECT
public:
    explicit THintRunner(QObject* Parent = nullptr);
    // Stops the thinking and waits for the thread, so nothing outlives the window.
    ~THintRunner() override;

    // Starts thinking about a copy of P for at most Budget; an earlier question still open is dropped. Long:
    // a step of a long thinking, where the solver may keep more of what it proves lost for the while.
    void Start(const TPuzzle& P, std::chrono::milliseconds Budget, bool Long = false);
    // Thinks about a copy of P for at most Budget, on one thread, while the player does: no answer comes,
    // and a question started meanwhile replaces it, but what the solver proved stays for the questions
    // to come (the latest win guides the next search, a position proved won or lost is answered at once).
    void Ponder(const TPuzzle& P, std::chrono::milliseconds Budget);
    // Drops the open question, if any: its answer never arrives.
    void Cancel();
    // A long thinking has ended: the larger table its steps took is given back.
    void EndLong();
    // Stops a quiet question, if one is being thought about; a question waiting for its answer goes on.
    void StopPondering()
    {
        if (!Open)
            Cancel();
    }
    bool Busy() const { return Open; }
    // A quiet question is being thought about.
    bool Pondering() const { return Quietly; }

signals:
    // On the window's thread, for the question last started and not cancelled.
    void Answered(const qim::THint& Hint);

private:
    void Join();
    void Launch(const TPuzzle& P, std::chrono::milliseconds Budget, bool Quiet, bool Long = false);

    // The solver keeps what it proved lost from one question to the next; only one thread uses it at a time.
    std::unique_ptr<TSolver> Solver;
    std::thread Worker;
    std::atomic<bool> Stop{false};
    std::atomic<bool> Quietly{false};
    unsigned Question = 0;
    // The steps of a long thinking share one larger table of lost positions, taken at the first of them.
    bool LargeTable = false;
    bool Open = false; // a question is waiting for its answer; a quiet one never is
};

} // namespace qim

Q_DECLARE_METATYPE(qim::THint)
