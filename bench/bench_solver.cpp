// How far the solver gets within one second of wall time at the positions players meet: from a random
// point of a generated puzzle's stored solution, 1 to 10 random legal jumps off it, the stored solution
// kept, as it is in a game. For each difficulty and each distance off the solution: the share of
// positions decided, won / lost / not known, and the median and 99th-percentile wall and processor time
// (processor time of the whole process, so it exceeds the wall time when several threads search), and the
// positions looked at per second of processor time. Every won verdict is replayed; "wrong" counts those
// that do not play out.
//
// The same positions asked as a player who presses H after every jump off the solution would, of one
// solver, are summed up in the rows BM_AskedAtEveryJump: a search then starts a jump or two from the
// latest win, which guides it as the stored solution would.
//
// The rows BM_AskedAgain ask each position once and, when that leaves it open, again after the quiet
// thinking the window does while its box is read.
//
// The way back is measured on dead ends: a puzzle followed along its solution a random number of jumps,
// then played at random until no jump is left, and asked how many moves to take back, within one second.
// "proved_back/off" is the share of the moves off taken back where the nearest was proved: the exact
// answer's share, which no solver could make smaller for those dead ends.
//
// The rows BM_ThinkLong, made with --seconds=S only, are the long thinking: each position asked for a
// second of a fresh solver, as the hint first asks, and when that leaves it open asked on up to S seconds
// from the start with the long thinking's larger table of lost positions (--table-mb=M, 256 unless
// given; 0 keeps the usual table). "decided_%" counts those decided within the S seconds,
// "decided_1s_%" those decided within the first; the times are those to the answer.
//
//   bench_solver [--puzzles=N] [--threads=T] [--nodes=L] [--seconds=S [--table-mb=M]] [benchmark options]
//
// L: the BM_Solve rows search at most L positions each instead of a second, so that two builds that look
// at positions in the same order look at the same ones: their verdicts are the same, and their times
// compare the cost of a position.
//
// N: positions per difficulty and distance (2 unless given, a run of a few minutes; 5 for the figures in
// docs/BENCHMARKS.md, 20 for a closer look), and dead ends per difficulty 10 N. T: threads the solver may
// use (all cores unless given). Rows named BM_Solve/difficulty:D/distance:0 sum up the ten distances
// (solving them first when they were left out), so --benchmark_filter='distance:0|WayBack|EveryJump|Again'
// gives the summary alone.
#include "game.h"
#include "generator.h"
#include "hint.h"
#include "solver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace qim;
using TClock = std::chrono::steady_clock;

int PositionsPerCell = 2;
int Threads = 0;
int NodeLimit = 0;
int LongSeconds = 0;
int LongTableMB = 256;
constexpr auto TimeLimit = std::chrono::seconds(1);
constexpr int MostOff = 10;

class TQuietView final : public TGeneratorView {
public:
    void CellChanged(int, int) override {}
};

struct TJumpAt {
    int FX, FY, TX, TY;
};

std::vector<TJumpAt> OpenJumps(const TPuzzle& P)
{
    std::vector<TJumpAt> Jumps;
    for (int Y = 1; Y <= P.BoardHeight; ++Y)
        for (int X = 1; X <= P.BoardWidth; ++X)
            for (const TStep D : Directions) {
                const int MX = X + D.DX, MY = Y + D.DY, TX = X + 2 * D.DX, TY = Y + 2 * D.DY;
                if (P.Board[X][Y] == CellChip && InsidePlayableArea(P, TX, TY) &&
                    P.Board[MX][MY] == CellChip && P.Board[TX][TY] == CellHole)
                    Jumps.push_back({X, Y, TX, TY});
            }
    return Jumps;
}

void Play(TPuzzle& P, const TJumpAt& J)
{
    TQuietView View;
    P.History[++P.MoveCount] = {PackPos(J.FX, J.FY), PackPos(J.TX, J.TY)};
    DoJump(P, View, J.FX, J.FY, J.TX, J.TY);
}

TJumpAt AsJump(const TMove& M)
{
    return {UnpackX(M.From), UnpackY(M.From), UnpackX(M.To), UnpackY(M.To)};
}

TGeneratorArea AreaOf(int Difficulty)
{
    return Difficulty > 108 ? TGeneratorArea{63, 48} : TGeneratorArea{31, 21};
}

// A puzzle generated with Rng and followed along its solution a random number of jumps.
std::unique_ptr<TPuzzle> AlongTheSolution(int Difficulty, TRandom& Rng)
{
    TQuietView View;
    auto P = std::make_unique<TPuzzle>();
    GeneratePuzzle(*P, Rng, View, AreaOf(Difficulty), Difficulty);
    const int Along = Rng.Random(P->SolutionLength);
    for (int K = 1; K <= Along; ++K)
        Play(*P, AsJump(P->Solution[K]));
    return P;
}

// A generated puzzle followed along its solution a random number of jumps, then Off random legal jumps
// off it (the first never the solution's own next jump); fewer when no jump is left.
std::unique_ptr<TPuzzle> OffTheSolution(int Difficulty, int Seed, int Off)
{
    TRandom Rng(static_cast<uint64_t>(Difficulty) * 100003 + static_cast<uint64_t>(Seed));
    auto P = AlongTheSolution(Difficulty, Rng);
    for (int K = 0; K < Off; ++K) {
        std::vector<TJumpAt> Jumps = OpenJumps(*P);
        if (K == 0) {
            const TMove Next = P->Solution[P->MoveCount + 1];
            std::erase_if(Jumps, [&](const TJumpAt& J) {
                return PackPos(J.FX, J.FY) == Next.From && PackPos(J.TX, J.TY) == Next.To;
            });
        }
        if (Jumps.empty())
            break;
        Play(*P, Jumps[static_cast<std::size_t>(Rng.Random(static_cast<int32_t>(Jumps.size())))]);
    }
    return P;
}

// How many of the moves made follow the stored solution before the first that leaves it.
int MovesOnTheSolution(const TPuzzle& P)
{
    int Followed = 0;
    while (Followed < P.MoveCount && P.History[Followed + 1] == P.Solution[Followed + 1])
        ++Followed;
    return Followed;
}

// The jumps replayed on a copy: legal, and one chip left.
bool JumpsWin(const TPuzzle& P, const std::vector<TMove>& Jumps)
{
    auto Copy = std::make_unique<TPuzzle>(P);
    for (const TMove& M : Jumps) {
        const TJumpAt J = AsJump(M);
        const std::vector<TJumpAt> Open = OpenJumps(*Copy);
        if (std::none_of(Open.begin(), Open.end(), [&](const TJumpAt& O) {
                return O.FX == J.FX && O.FY == J.FY && O.TX == J.TX && O.TY == J.TY;
            }))
            return false;
        Play(*Copy, J);
    }
    return CountChips(*Copy) == 1;
}

double Percentile(std::vector<double> Values, double Share)
{
    if (Values.empty())
        return 0;
    std::sort(Values.begin(), Values.end());
    return Values[std::min(Values.size() - 1,
                           static_cast<std::size_t>(Share * static_cast<double>(Values.size())))];
}

struct TTally {
    int Won = 0, Lost = 0, Unknown = 0, Wrong = 0;
    double Positions = 0; // the positions the searches looked at, all threads together
    std::vector<double> Millis, CpuMillis;

    void Add(const TTally& T)
    {
        Won += T.Won;
        Lost += T.Lost;
        Unknown += T.Unknown;
        Wrong += T.Wrong;
        Positions += T.Positions;
        Millis.insert(Millis.end(), T.Millis.begin(), T.Millis.end());
        CpuMillis.insert(CpuMillis.end(), T.CpuMillis.begin(), T.CpuMillis.end());
    }
};

// One position asked of Solver.
void Ask(TSolver& Solver, const TPuzzle& P, TTally& Tally)
{
    const std::clock_t CpuStart = std::clock();
    const auto Start = TClock::now();
    const TSolveResult R =
        NodeLimit > 0 ? Solver.Solve(P, {.MaxNodes = static_cast<uint64_t>(NodeLimit), .Threads = Threads})
                      : Solver.Solve(P, {.Deadline = Start + TimeLimit, .Threads = Threads});
    Tally.Millis.push_back(std::chrono::duration<double, std::milli>(TClock::now() - Start).count());
    Tally.CpuMillis.push_back(1000.0 * static_cast<double>(std::clock() - CpuStart) / CLOCKS_PER_SEC);
    Tally.Positions += static_cast<double>(R.Nodes);
    switch (R.Verdict) {
    case TVerdict::Solvable:
        ++Tally.Won;
        Tally.Wrong += JumpsWin(P, R.Jumps) ? 0 : 1;
        break;
    case TVerdict::NotSolvable:
        ++Tally.Lost;
        break;
    case TVerdict::Unknown:
        ++Tally.Unknown;
        break;
    }
}

// One position asked of a solver that remembers nothing of it, as on the first hint.
void SolveOne(const TPuzzle& P, TTally& Tally)
{
    TSolver Solver;
    Ask(Solver, P, Tally);
}

void Report(benchmark::State& State, const TTally& T)
{
    const double Count = T.Won + T.Lost + T.Unknown;
    State.counters["positions"] = Count;
    State.counters["decided_%"] = Count > 0 ? 100.0 * (T.Won + T.Lost) / Count : 0;
    State.counters["won"] = T.Won;
    State.counters["lost"] = T.Lost;
    State.counters["unknown"] = T.Unknown;
    State.counters["wrong"] = T.Wrong;
    State.counters["median_ms"] = Percentile(T.Millis, 0.5);
    State.counters["p99_ms"] = Percentile(T.Millis, 0.99);
    State.counters["cpu_median_ms"] = Percentile(T.CpuMillis, 0.5);
    State.counters["cpu_p99_ms"] = Percentile(T.CpuMillis, 0.99);
    // The searches' speed: thousands of positions per second of processor time.
    double CpuMillis = 0;
    for (const double Ms : T.CpuMillis)
        CpuMillis += Ms;
    State.counters["kpositions_per_cpu_s"] = CpuMillis > 0 ? T.Positions / CpuMillis : 0;
}

// The tallies per difficulty and distance, kept for the distance-0 row that sums them up.
std::map<std::pair<int, int>, TTally>& Tallies()
{
    static std::map<std::pair<int, int>, TTally> T;
    return T;
}

void BM_Solve(benchmark::State& State)
{
    const int Difficulty = static_cast<int>(State.range(0));
    const int Distance = static_cast<int>(State.range(1));
    TTally Total;
    for (auto _ : State) {
        if (Distance == 0) {
            for (int Off = 1; Off <= MostOff; ++Off) {
                auto Found = Tallies().find({Difficulty, Off});
                if (Found == Tallies().end()) {
                    TTally& Cell = Tallies()[{Difficulty, Off}];
                    for (int I = 0; I < PositionsPerCell; ++I)
                        SolveOne(*OffTheSolution(Difficulty, Off * 1000 + I, Off), Cell);
                    Found = Tallies().find({Difficulty, Off});
                }
                Total.Add(Found->second);
            }
            continue;
        }
        for (int I = 0; I < PositionsPerCell; ++I)
            SolveOne(*OffTheSolution(Difficulty, Distance * 1000 + I, Distance), Total);
        Tallies()[{Difficulty, Distance}] = Total;
    }
    Report(State, Total);
}

void SolveArgs(benchmark::internal::Benchmark* B)
{
    for (const int Difficulty : {10, 30, 108, 300}) {
        for (int Off = 1; Off <= MostOff; ++Off)
            B->Args({Difficulty, Off});
        B->Args({Difficulty, 0});
    }
}

BENCHMARK(BM_Solve)
    ->ArgNames({"difficulty", "distance"})
    ->Apply(SolveArgs)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Each(P) for each of BM_Solve's positions of a difficulty, all distances off the solution.
template <class TEach> void ForEachPosition(int Difficulty, TEach&& Each)
{
    for (int Off = 1; Off <= MostOff; ++Off)
        for (int I = 0; I < PositionsPerCell; ++I)
            Each(*OffTheSolution(Difficulty, Off * 1000 + I, Off));
}

// The positions of BM_Solve, asked as a player who presses H after every jump off the solution would:
// one solver, one second for each position from the first jump off to the last; the tally is of the
// last positions.
void BM_AskedAtEveryJump(benchmark::State& State)
{
    TTally Last;
    for (auto _ : State)
        ForEachPosition(static_cast<int>(State.range(0)), [&Last](const TPuzzle& P) {
            TSolver Solver;
            // The positions from the first jump off to the one before the last, taken back to and made
            // again in turn.
            TQuietView View;
            auto Earlier = std::make_unique<TPuzzle>(P);
            Earlier->RedoLimit = P.MoveCount;
            while (Earlier->MoveCount > MovesOnTheSolution(P) + 1)
                TakeBack(*Earlier, View);
            for (; Earlier->MoveCount < P.MoveCount; Redo(*Earlier, View)) {
                TTally Before;
                Ask(Solver, *Earlier, Before);
            }
            Ask(Solver, P, Last);
        });
    Report(State, Last);
}

BENCHMARK(BM_AskedAtEveryJump)
    ->ArgName("difficulty")
    ->Arg(30)
    ->Arg(108)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The positions of BM_Solve, each asked once of a fresh solver; one left open is thought about further as
// the window does while the player reads its box (the whole hint, on one thread, for ThinkOnBudget), and
// asked again. The tally is of the last answers; "asked_again" counts the positions asked twice.

void BM_AskedAgain(benchmark::State& State)
{
    TTally Last;
    int AskedAgain = 0;
    for (auto _ : State)
        ForEachPosition(static_cast<int>(State.range(0)), [&](const TPuzzle& P) {
            TSolver Solver;
            TTally First;
            Ask(Solver, P, First);
            if (First.Unknown == 0) {
                Last.Add(First);
                return;
            }
            ++AskedAgain;
            FindHint(Solver, P, {.Deadline = TClock::now() + ThinkOnBudget});
            Ask(Solver, P, Last);
        });
    Report(State, Last);
    State.counters["asked_again"] = AskedAgain;
}

BENCHMARK(BM_AskedAgain)
    ->ArgName("difficulty")
    ->Arg(30)
    ->Arg(108)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A dead end of a generated puzzle, or none when the random play happens to win.
std::unique_ptr<TPuzzle> DeadEnd(int Difficulty, int Seed)
{
    TRandom Rng(static_cast<uint64_t>(Difficulty) * 7777 + static_cast<uint64_t>(Seed));
    auto P = AlongTheSolution(Difficulty, Rng);
    for (std::vector<TJumpAt> Jumps = OpenJumps(*P); !Jumps.empty(); Jumps = OpenJumps(*P))
        Play(*P, Jumps[static_cast<std::size_t>(Rng.Random(static_cast<int32_t>(Jumps.size())))]);
    if (CountChips(*P) == 1)
        return nullptr;
    return P;
}

// The dead end's answer as the hint gives it, from one solver (a fresh one, as on the first hint). With
// "again" 1, a way back not proved the nearest is asked again after the quiet thinking the window does
// while its box is read, and the figures are of the second answers.
void BM_WayBack(benchmark::State& State)
{
    const int Difficulty = static_cast<int>(State.range(0));
    const bool Again = State.range(1) != 0;
    std::vector<double> Millis;
    int Count = 0, Nearest = 0;
    double MovesOff = 0, MovesBack = 0, ProvedOff = 0, ProvedBack = 0;
    for (auto _ : State) {
        for (int I = 0; I < 10 * PositionsPerCell; ++I) {
            const auto P = DeadEnd(Difficulty, I);
            if (!P)
                continue;
            TSolver Solver;
            const auto Start = TClock::now();
            TWayBack Back = FindWayBack(Solver, *P, {.Deadline = Start + TimeLimit, .Threads = Threads});
            Millis.push_back(std::chrono::duration<double, std::milli>(TClock::now() - Start).count());
            if (Again && !Back.Nearest) {
                FindHint(Solver, *P, {.Deadline = TClock::now() + ThinkOnBudget});
                Back = FindWayBack(Solver, *P, {.Deadline = TClock::now() + TimeLimit, .Threads = Threads});
            }
            ++Count;
            Nearest += Back.Nearest ? 1 : 0;
            MovesBack += Back.MovesBack;
            const int Off = P->MoveCount - MovesOnTheSolution(*P);
            MovesOff += Off;
            if (Back.Nearest) {
                ProvedOff += Off;
                ProvedBack += Back.MovesBack;
            }
        }
    }
    State.counters["dead_ends"] = Count;
    State.counters["proved_nearest_%"] = Count > 0 ? 100.0 * Nearest / Count : 0;
    State.counters["moves_off_mean"] = Count > 0 ? MovesOff / Count : 0;
    State.counters["moves_back_mean"] = Count > 0 ? MovesBack / Count : 0;
    State.counters["back/off"] = MovesOff > 0 ? MovesBack / MovesOff : 0;
    State.counters["proved_back/off"] = ProvedOff > 0 ? ProvedBack / ProvedOff : 0;
    State.counters["median_ms"] = Percentile(Millis, 0.5);
    State.counters["p99_ms"] = Percentile(Millis, 0.99);
}

BENCHMARK(BM_WayBack)
    ->ArgNames({"difficulty", "again"})
    ->ArgsProduct({{10, 30}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The positions of BM_Solve, each asked for a second of a fresh solver and, when that leaves it open, on
// with the long thinking's table up to LongSeconds from the start.
void BM_ThinkLong(benchmark::State& State)
{
    TTally Last;
    int DecidedInASecond = 0;
    double MostBytes = 0;
    for (auto _ : State)
        ForEachPosition(static_cast<int>(State.range(0)), [&](const TPuzzle& P) {
            TSolver Solver;
            const std::clock_t CpuStart = std::clock();
            const auto Start = TClock::now();
            TSolveResult R = Solver.Solve(P, {.Deadline = Start + TimeLimit, .Threads = Threads});
            uint64_t Nodes = R.Nodes;
            if (R.Verdict != TVerdict::Unknown) {
                ++DecidedInASecond;
            } else {
                std::unique_ptr<TLargeTable> Large;
                if (LongTableMB > 0)
                    Large =
                        std::make_unique<TLargeTable>(Solver, static_cast<std::size_t>(LongTableMB) << 20);
                R = Solver.Solve(P,
                                 {.Deadline = Start + std::chrono::seconds(LongSeconds), .Threads = Threads});
                Nodes += R.Nodes;
                MostBytes = std::max(MostBytes, static_cast<double>(Solver.MemoryInUse()));
            }
            Last.Millis.push_back(std::chrono::duration<double, std::milli>(TClock::now() - Start).count());
            Last.CpuMillis.push_back(1000.0 * static_cast<double>(std::clock() - CpuStart) / CLOCKS_PER_SEC);
            Last.Positions += static_cast<double>(Nodes);
            if (R.Verdict == TVerdict::Solvable) {
                ++Last.Won;
                Last.Wrong += JumpsWin(P, R.Jumps) ? 0 : 1;
            } else {
                ++(R.Verdict == TVerdict::NotSolvable ? Last.Lost : Last.Unknown);
            }
        });
    Report(State, Last);
    const double Count = Last.Won + Last.Lost + Last.Unknown;
    State.counters["decided_1s_%"] = Count > 0 ? 100.0 * DecidedInASecond / Count : 0;
    State.counters["table_MB"] = MostBytes / (1 << 20);
}

// Takes "--Name=Value" out of the arguments, for the options Google Benchmark does not know.
bool TakeOption(int& Argc, char** Argv, const char* Name, int& Value)
{
    const std::size_t Length = std::strlen(Name);
    for (int I = 1; I < Argc; ++I)
        if (std::strncmp(Argv[I], Name, Length) == 0) {
            Value = std::atoi(Argv[I] + Length);
            for (int J = I; J + 1 < Argc; ++J)
                Argv[J] = Argv[J + 1];
            --Argc;
            return true;
        }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (TakeOption(argc, argv, "--puzzles=", PositionsPerCell))
        PositionsPerCell = std::max(1, PositionsPerCell);
    if (!TakeOption(argc, argv, "--threads=", Threads))
        Threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    TakeOption(argc, argv, "--nodes=", NodeLimit);
    TakeOption(argc, argv, "--table-mb=", LongTableMB);
    if (TakeOption(argc, argv, "--seconds=", LongSeconds) && LongSeconds > 0)
        for (const int Difficulty : {10, 30, 108, 300})
            benchmark::RegisterBenchmark("BM_ThinkLong", BM_ThinkLong)
                ->ArgName("difficulty")
                ->Arg(Difficulty)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("solver threads", std::to_string(Threads));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
