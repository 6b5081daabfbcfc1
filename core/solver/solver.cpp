// The solver's front: a position of a puzzle into board words, the answers known without a search, the
// memory kept from one question to the next, and the search.
#include "game.h"
#include "search.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <functional>
#include <new>
#include <system_error>
#include <thread>

namespace qim {

using namespace solver;

namespace {

// Threads are there but in a WebAssembly build without them.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool ThreadsAvailable = false;
#else
constexpr bool ThreadsAvailable = true;
#endif
// Beyond four threads the helpers repeat what the others search: eight decide no more positions than
// four, for twice the processor time again (docs/BENCHMARKS.md).
constexpr int MostThreads = 4;

// The rest of the stored solution, if the moves so far follow it and it still plays out here to one chip.
bool RestOfSolution(const TPuzzle& P, const TSearch& S, std::vector<TMove>& Rest)
{
    if (!FollowsSolution(P))
        return false;
    TSearch Replay = S;
    for (int I = P.MoveCount + 1; I <= P.SolutionLength; ++I) {
        TJump J{};
        if (!FromMove(P.Solution[I], S.Width, S.Height, J) || !Replay.IsLegal(J)) {
            Rest.clear();
            return false;
        }
        Replay.Jump(J);
        Rest.push_back(P.Solution[I]);
    }
    if (Replay.ChipCount == 1)
        return true;
    Rest.clear();
    return false;
}

// The positions of the stored solution, each with its next jump: the moves made are taken back to the
// start, and the solution played from there. Nothing when either does not play or the end is no win.
std::vector<std::pair<TSearch::TPlace, TJump>> SolutionPositions(const TPuzzle& P, const TSearch& S,
                                                                 std::vector<TRows>& Guide)
{
    std::vector<std::pair<TSearch::TPlace, TJump>> Positions;
    Guide.clear();
    if (P.MoveCount < 0 || P.MoveCount > MoveCapacity || P.SolutionLength <= 0 ||
        P.SolutionLength > MoveCapacity)
        return Positions;
    TSearch Replay = S;
    for (int I = P.MoveCount; I >= 1; --I) {
        TJump J{};
        if (!FromMove(P.History[I], S.Width, S.Height, J) || !Replay.CanTakeBack(J))
            return Positions;
        Replay.TakeBack(J);
    }
    for (int I = 1; I <= P.SolutionLength; ++I) {
        TJump J{};
        if (!FromMove(P.Solution[I], S.Width, S.Height, J) || !Replay.IsLegal(J)) {
            Positions.clear();
            return Positions;
        }
        Positions.push_back({{Replay.Key, Replay.Check}, J});
        if (Guide.empty())
            Guide.resize(static_cast<std::size_t>(Replay.ChipCount) + 1);
        Guide[static_cast<std::size_t>(Replay.ChipCount)] = Replay.Chips;
        Replay.Jump(J);
    }
    if (Replay.ChipCount != 1) {
        Positions.clear();
        Guide.clear();
    } else {
        Guide[1] = Replay.Chips;
    }
    return Positions;
}

// Runs the search S, and with Threads above 1 a portfolio: helpers on threads of their own, searching in
// other orders, sharing the tables; the first to decide stops the others. Winner: the search whose
// outcome is returned.
TOutcome RunSearches(TSearch& S, std::vector<TSearch>& Helpers, int Threads, const TSearch*& Winner)
{
    const int HelperCount = std::clamp(Threads, 1, MostThreads) - 1;
    if (HelperCount == 0 || !ThreadsAvailable)
        return S.Run();
    std::atomic<bool> Finished{false};
    S.StopWhen(&Finished);
    Helpers.reserve(static_cast<std::size_t>(HelperCount));
    for (int I = 0; I < HelperCount; ++I) {
        Helpers.push_back(S);
        Helpers.back().Variant = I + 1;
    }
    std::vector<TOutcome> Outcomes(Helpers.size(), TOutcome::Stopped);
    auto Work = [&Finished](TSearch& Search, TOutcome& Outcome) {
        Outcome = Search.Run();
        if (Outcome != TOutcome::Stopped)
            Finished = true;
    };
    std::vector<std::thread> Workers;
    try {
        for (std::size_t I = 0; I < Helpers.size(); ++I)
            Workers.emplace_back(Work, std::ref(Helpers[I]), std::ref(Outcomes[I]));
    } catch (const std::system_error&) {
        // No more threads to be had: the helpers started go on, and this thread searches too.
    }
    TOutcome Outcome = TOutcome::Stopped;
    Work(S, Outcome);
    for (std::thread& T : Workers)
        T.join();
    while (Helpers.size() > Workers.size())
        Helpers.pop_back();
    for (std::size_t I = 0; I < Helpers.size() && Outcome == TOutcome::Stopped; ++I)
        if (Outcomes[I] != TOutcome::Stopped) {
            Outcome = Outcomes[I];
            Winner = &Helpers[I];
        }
    return Outcome;
}

// True when Line reaches down from more chips than S has and its position of as many chips is nearer to
// S's than the guide S has (if any).
bool NearerGuide(const TSearch& S, const std::vector<TRows>& Line)
{
    const auto Count = static_cast<std::size_t>(S.ChipCount);
    if (Count >= Line.size())
        return false;
    const TRows* Now = S.Guide && Count < S.Guide->size() ? &(*S.Guide)[Count] : nullptr;
    return !Now || S.ApartFrom(Line[Count]) < S.ApartFrom(*Now);
}

// The position in P's playable area as board words; Cells: how many board cells there are.
void ReadPosition(const TPuzzle& P, TSearch& S, int& Cells)
{
    S.Width = std::clamp<int>(P.BoardWidth, 0, BoardColumns);
    S.Height = std::clamp<int>(P.BoardHeight, 0, BoardRows);
    Cells = 0;
    for (int Y = 0; Y < S.Height; ++Y)
        for (int X = 0; X < S.Width; ++X) {
            const int16_t Code = P.Board[X + 1][Y + 1];
            if (Code >= CellHole && Code <= CellMarkedHole) {
                S.Board[Y + Pad] |= uint64_t{1} << X;
                ++Cells;
            }
            if (Code == CellChip || Code == CellMarkedChip)
                S.SetCell(X, Y);
        }
}

} // namespace

struct TSolver::TImpl {
    std::size_t MostEntries = 0;
    // While a long thinking has the larger table: how many entries it may take; 0 otherwise.
    std::size_t LargeEntries = 0;
    // The board cells of the shape the table is for.
    int Cells = 0;
    TLostTable Lost;
    TWonMap Won;
    std::vector<TRows> Guide;
    // The positions of the latest win found by a search, by their number of chips: a guide like the
    // stored solution's, and nearer to it for a position a jump or two after the one that was won.
    std::vector<TRows> Line;
    TRows Shape{};
    int ShapeWidth = -1;
    int ShapeHeight = -1;

    // The entries the table takes on a board of Cells cells. A second of search proves up to a few
    // million positions lost, whatever the board's size, and a table that holds too few of them makes the
    // search prove the same positions again and again, so every board of 25 cells or more gets two million
    // entries. Only a board of few cells, with few positions, takes less: a sixteenth of its chip patterns.
    // A long thinking proves many more, and takes the larger table as far as that sixteenth allows.
    std::size_t TableEntries() const
    {
        const std::size_t Counted = static_cast<std::size_t>(std::clamp(Cells, 1, 40));
        const std::size_t Sixteenth = std::size_t{1} << (Counted > 4 ? Counted - 4 : 0);
        const std::size_t Usual = std::size_t{1} << 21;
        const std::size_t Wanted = std::min(std::max(Usual, LargeEntries), Sixteenth);
        return std::clamp<std::size_t>(Wanted, 4096, std::max(MostEntries, LargeEntries));
    }
};

TSolver::TSolver(std::size_t TableEntries) : Impl(std::make_unique<TImpl>())
{
    Impl->MostEntries = std::max<std::size_t>(TableEntries, 1);
}

TSolver::~TSolver() = default;

void TSolver::Reset()
{
    Impl->Lost.Clear();
    Impl->Won.Clear();
    Impl->Line.clear();
}

void TSolver::TakeLargeTable(std::size_t Bytes)
{
    Impl->LargeEntries = std::bit_floor(std::max<std::size_t>(Bytes / sizeof(uint64_t), 1));
}

void TSolver::GiveBackLargeTable()
{
    Impl->LargeEntries = 0;
    if (Impl->Lost.Entries() > Impl->TableEntries())
        Impl->Lost.Resize(Impl->TableEntries());
}

std::size_t TSolver::MemoryInUse() const
{
    return Impl->Lost.Bytes() + Impl->Won.Bytes();
}

TSolveResult TSolver::Solve(const TPuzzle& P, const TSolveBudget& Budget)
{
    TSolveResult Result;
    TSearch S(Impl->Lost, Impl->Won, Budget);
    int Cells = 0;
    ReadPosition(P, S, Cells);

    // The table knows positions by their chips alone, which is only right on one board shape; another
    // shape gives its memory back, to be taken again at the size that shape needs.
    if (S.Width != Impl->ShapeWidth || S.Height != Impl->ShapeHeight || S.Board != Impl->Shape) {
        Impl->Lost.Release();
        Impl->Won.Clear();
        Impl->Line.clear();
        Impl->Shape = S.Board;
        Impl->ShapeWidth = S.Width;
        Impl->ShapeHeight = S.Height;
    }

    if (S.ChipCount <= 1) {
        Result.Verdict = S.ChipCount == 1 ? TVerdict::Solvable : TVerdict::NotSolvable;
        return Result;
    }

    if (RestOfSolution(P, S, Result.Jumps)) {
        Result.Verdict = TVerdict::Solvable;
        return Result;
    }

    for (const auto& [Place, Next] : SolutionPositions(P, S, Impl->Guide))
        Impl->Won.Add(Place.Key, Place.Check, Next);
    if (!Impl->Guide.empty())
        S.Guide = &Impl->Guide;
    if (NearerGuide(S, Impl->Line))
        S.Guide = &Impl->Line;
    Impl->Cells = Cells;
    try {
        if (Impl->Lost.Empty())
            Impl->Lost.Allocate(Impl->TableEntries());
        else if (Impl->Lost.Entries() < Impl->TableEntries())
            Impl->Lost.Resize(Impl->TableEntries());
    } catch (const std::bad_alloc&) {
        // A long thinking's table could not be had: the usual one, or the one there, does.
        if (Impl->LargeEntries == 0)
            throw;
        Impl->LargeEntries = 0;
        if (Impl->Lost.Empty())
            Impl->Lost.Allocate(Impl->TableEntries());
    }

    S.StudyBoard();
    if (!S.SetFinalCells()) {
        Result.Verdict = TVerdict::NotSolvable;
        return Result;
    }
    const TSearch Root = S;
    std::vector<TSearch> Helpers;
    const TSearch* Winner = &S;
    // A position that an earlier search proved won or lost is answered at once, whatever the budget.
    const TOutcome Outcome = S.KnownLost()         ? TOutcome::Lost
                             : S.FinishFromKnown() ? TOutcome::Won
                                                   : RunSearches(S, Helpers, Budget.Threads, Winner);
    Result.Nodes = S.Nodes;
    for (const TSearch& Helper : Helpers)
        Result.Nodes += Helper.Nodes;
    if (Outcome == TOutcome::Won) {
        Result.Verdict = TVerdict::Solvable;
        // Every position on the way is won: remembered, so that the next question along it costs nothing.
        TSearch Replay = Root;
        Impl->Line.assign(static_cast<std::size_t>(Root.ChipCount) + 1, TRows{});
        for (const TJump& J : Winner->Path) {
            Result.Jumps.push_back(ToMove(J));
            Impl->Won.Add(Replay.Key, Replay.Check, J);
            Impl->Line[static_cast<std::size_t>(Replay.ChipCount)] = Replay.Chips;
            Replay.Jump(J);
        }
        Impl->Line[1] = Replay.Chips;
    } else {
        Result.Verdict = Outcome == TOutcome::Lost ? TVerdict::NotSolvable : TVerdict::Unknown;
    }
    return Result;
}

} // namespace qim
