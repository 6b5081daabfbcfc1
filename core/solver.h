// The solver: whether a position can still be brought down to one chip, with the jumps that do it.
#pragma once

#include "puzzle.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace qim {

enum class TVerdict { Solvable, NotSolvable, Unknown };

// How much a search may spend. It stops with an Unknown verdict at whichever limit comes first.
struct TSolveBudget {
    uint64_t MaxNodes = std::numeric_limits<uint64_t>::max();
    std::chrono::steady_clock::time_point Deadline = std::chrono::steady_clock::time_point::max();
    const std::atomic<bool>* Cancel = nullptr;
    // How many threads may search at once (each on a processor of its own, sharing what is proved
    // lost); 1 searches on the caller's thread alone. More than four search no better, so four at most.
    int Threads = 1;
};

struct TSolveResult {
    TVerdict Verdict = TVerdict::Unknown;
    // For a Solvable verdict: legal jumps, in playing order, that leave exactly one chip.
    std::vector<TMove> Jumps;
    // Positions searched.
    uint64_t Nodes = 0;
};

// The table of lost positions that a long thinking takes: a proof of many seconds proves far more
// positions lost than the usual table holds, and proves them again once they have fallen out of it.
inline constexpr std::size_t LongThinkingTableBytes = std::size_t{256} << 20;

// Solves positions of one puzzle at a time. Positions proved lost, and those proved won, are remembered
// (in tables of bounded size) from one search to the next, so asking again after a jump or a take-back
// costs little; a board of another shape forgets them by itself. The positions of P's stored solution
// count as won, so a search finishes as soon as it meets one. One solver serves one thread at a time.
class TSolver {
public:
    // TableEntries: at most how many lost positions may be remembered (8 bytes each), rounded to a power
    // of two. The memory is taken at the first search, sized to the board (16 MB for a board of 25 cells
    // or more, less for smaller ones), and given back when a board of another shape comes.
    explicit TSolver(std::size_t TableEntries = std::size_t{1} << 21);
    ~TSolver();
    TSolver(const TSolver&) = delete;
    TSolver& operator=(const TSolver&) = delete;

    // A new puzzle: forgets the positions proved lost or won.
    void Reset();
    // For a long thinking: from now on the table of lost positions may take up to Bytes (rounded down to a
    // power of two), at the next search, keeping what it holds. GiveBackLargeTable shrinks it back to its
    // usual size at once, keeping the positions that cost most to prove. Between searches, on the thread
    // that asks; when the memory cannot be had, the searches go on with the usual table.
    void TakeLargeTable(std::size_t Bytes = LongThinkingTableBytes);
    void GiveBackLargeTable();
    // The bytes of what the solver remembers.
    std::size_t MemoryInUse() const;

    // The position in P's playable area: CellChip and CellMarkedChip hold chips, CellHole and
    // CellMarkedHole are empty board cells. Where the moves made so far follow P's stored solution, the rest
    // of that solution is the answer without a search.
    TSolveResult Solve(const TPuzzle& P, const TSolveBudget& Budget);

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};

// A long thinking's larger table of lost positions for as long as it lives.
class TLargeTable {
public:
    explicit TLargeTable(TSolver& Solver, std::size_t Bytes = LongThinkingTableBytes) : Solver(Solver)
    {
        Solver.TakeLargeTable(Bytes);
    }
    ~TLargeTable() { Solver.GiveBackLargeTable(); }
    TLargeTable(const TLargeTable&) = delete;
    TLargeTable& operator=(const TLargeTable&) = delete;

private:
    TSolver& Solver;
};

// The nearest earlier position that can still be won: how many of P's moves to take back.
struct TWayBack {
    // Always an answer: taking back every move gives the start position, which the stored solution wins.
    int MovesBack = 0;
    // False when some position between here and there could not be decided, so a nearer one may exist.
    bool Nearest = true;
    uint64_t Nodes = 0;
};

// Takes back some of P's moves (on a copy) and solves the positions there within shares of Budget (see
// wayback.cpp for which and how). Taking back moves that follow the stored solution is never needed:
// once there, the rest of the solution wins. Meant for a position that is lost (the caller has asked
// Solve first): Nearest counts P's own position as lost. With a budget of about a second.
TWayBack FindWayBack(TSolver& Solver, const TPuzzle& P, const TSolveBudget& Budget);

// Share of what is left of Budget, Spent positions in: that part of the time left and of the positions.
TSolveBudget ShareOf(const TSolveBudget& Budget, uint64_t Spent, double Share);

} // namespace qim
