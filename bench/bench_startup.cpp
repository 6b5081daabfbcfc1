// What the game costs to start, against a bare Qt window with a menu bar: the time from starting the
// process to the window shown, and the peak memory, each in child processes started alternately (real
// game, bare window, real game, ...) so that both meet the same machine. The game's window is the real
// one (the program's own platform, its first puzzle made and drawn) on Qt's offscreen platform.
//
//   bench_startup [--runs=N] [benchmark options]      (N starts of each, 20 unless given)
#include "mainwindow.h"
#include "offscreen.h"
#include "qtplatform.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

int Runs = 20;

// The child: builds and shows one window, lets Qt handle what showing it queued, and ends at once, so
// that the parent's clock stops at the window shown.
int ShowAndExit(bool Real, int argc, char** argv)
{
    const qim::test::TOffscreenPlatform Offscreen;
    QApplication App(argc, argv);
    if (Real) {
        auto* Platform = new qim::TQtPlatform;
        auto* Form = new qim::TForm1(*Platform);
        Form->show();
    } else {
        auto* Bare = new QMainWindow;
        Bare->menuBar()->addMenu(QStringLiteral("&Game"))->addAction(QStringLiteral("&New"));
        Bare->menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));
        Bare->resize(400, 300);
        Bare->show();
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    std::fflush(nullptr);
    std::_Exit(0);
}

struct TStart {
    double Millis = 0;
    double PeakMiB = 0;
};

TStart StartChild(const char* Self, const char* Which)
{
    const auto Begin = std::chrono::steady_clock::now();
    const pid_t Child = fork();
    if (Child == 0) {
        execl(Self, Self, Which, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int Status = 0;
    rusage Usage{};
    wait4(Child, &Status, 0, &Usage);
    TStart Start;
    Start.Millis =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Begin).count();
    Start.PeakMiB = static_cast<double>(Usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        Start.Millis = Start.PeakMiB = -1;
    return Start;
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values.empty() ? 0 : Values[Values.size() / 2];
}

const char* SelfPath = nullptr;

void BM_StartUp(benchmark::State& State)
{
    std::vector<double> GameMs, BareMs, GameMiB, BareMiB;
    int Failed = 0;
    for (auto _ : State)
        for (int I = 0; I < Runs; ++I)
            for (const bool Real : {true, false}) {
                const TStart S = StartChild(SelfPath, Real ? "--child=game" : "--child=bare");
                if (S.Millis < 0) {
                    ++Failed;
                    continue;
                }
                (Real ? GameMs : BareMs).push_back(S.Millis);
                (Real ? GameMiB : BareMiB).push_back(S.PeakMiB);
            }
    State.counters["game_ms"] = Median(GameMs);
    State.counters["bare_ms"] = Median(BareMs);
    State.counters["time_ratio"] = Median(GameMs) / std::max(Median(BareMs), 1e-9);
    State.counters["game_peak_MiB"] = Median(GameMiB);
    State.counters["bare_peak_MiB"] = Median(BareMiB);
    State.counters["memory_ratio"] = Median(GameMiB) / std::max(Median(BareMiB), 1e-9);
    State.counters["failed"] = Failed;
}

BENCHMARK(BM_StartUp)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strncmp(argv[1], "--child=", 8) == 0)
        return ShowAndExit(std::strcmp(argv[1], "--child=game") == 0, argc, argv);
    for (int I = 1; I < argc; ++I)
        if (std::strncmp(argv[I], "--runs=", 7) == 0) {
            Runs = std::max(1, std::atoi(argv[I] + 7));
            for (int J = I; J + 1 < argc; ++J)
                argv[J] = argv[J + 1];
            --argc;
            break;
        }
    SelfPath = "/proc/self/exe";
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
