// What the window costs: a full redraw of the largest board, and the answer playback's wait, whose wall
// time should be the phase's ticks and whose processor time should be next to nothing.
#include "mainwindow.h"
#include "offscreen.h"

#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>

namespace {

// A desktop that answers nothing: the benchmarks only draw and wait.
class TQuietPlatform final : public qim::TPlatform {
public:
    QString ProgramFolder() override { return Folder; }
    bool FolderWritable(const QString&) override { return true; }
    QString DocumentsFolder() override { return {}; }
    QString HomeFolder() override { return {}; }
    uint64_t TimeOfDaySeed() override { return 1; }
    QSize ScreenSize() override { return {1280, 1024}; }
    bool AskYesNo(QWidget*, const QString&) override { return false; }
    bool AskOkCancel(QWidget*, const QString&) override { return false; }
    void ShowError(QWidget*, const QString&) override {}
    void ShowInformation(QWidget*, const QString&) override {}
    bool AskTakeBack(QWidget*, const QString&, const QString&) override { return false; }
    std::optional<QString> OpenFileName(QWidget*, const qim::TFileDialogSpec&) override { return {}; }
    std::optional<QString> SaveFileName(QWidget*, const qim::TFileDialogSpec&) override { return {}; }
    std::optional<QColor> ChooseColor(QWidget*, const QColor&) override { return {}; }
    qim::TDifficultyOutcome AskDifficulty(QWidget*, int Position, int) override { return {Position, false}; }
    void ShowHelp(QWidget*, const QString&, const QString&) override {}
    void ShowAbout(QWidget*) override {}
    QString Folder;
};

struct TBench {
    TQuietPlatform Platform;
    std::unique_ptr<qim::TForm1> Form;

    explicit TBench(int Width, int Height)
    {
        Platform.Folder = QDir::tempPath() + QStringLiteral("/qim-bench");
        QDir().mkpath(Platform.Folder);
        Form = std::make_unique<qim::TForm1>(Platform);
        Form->FirstPaint = false;
        qim::TPuzzle& P = Form->Puzzle;
        P.BoardWidth = static_cast<int16_t>(Width);
        P.BoardHeight = static_cast<int16_t>(Height);
        for (int Y = 1; Y <= Height; ++Y)
            for (int X = 1; X <= Width; ++X)
                P.Board[X][Y] = static_cast<int16_t>((X + Y) % 3);
        Form->CellSize = 20;
        Form->SizeWindowToBoard();
    }
};

void BM_RedrawBoard(benchmark::State& State)
{
    TBench B(63, 48);
    for (auto _ : State) {
        B.Form->RedrawBoard();
        benchmark::DoNotOptimize(B.Form->Offscreen.constBits());
    }
}
BENCHMARK(BM_RedrawBoard)->Unit(benchmark::kMillisecond);

// A whole new puzzle as the player gets it: generated, fitted, sized and drawn cell by cell.
void BM_GeneratePuzzleShown(benchmark::State& State)
{
    TBench B(3, 3);
    B.Form->MaxBoardWidth = 63;
    B.Form->MaxBoardHeight = 48;
    B.Form->Difficulty = static_cast<int16_t>(State.range(0));
    B.Form->show();
    for (auto _ : State) {
        B.Form->GeneratePuzzle();
        QCoreApplication::processEvents(); // the paint that shows it
        benchmark::DoNotOptimize(B.Form->Offscreen.constBits());
    }
}
BENCHMARK(BM_GeneratePuzzleShown)->Arg(10)->Arg(504)->Unit(benchmark::kMillisecond);

// One phase of the Quick speed: one tick of the 100 ms timer.
void BM_WaitTicks(benchmark::State& State)
{
    TBench B(7, 7);
    const int Ticks = static_cast<int>(State.range(0));
    std::clock_t Cpu = 0;
    double Wall = 0;
    for (auto _ : State) {
        const std::clock_t CpuStart = std::clock();
        const auto WallStart = std::chrono::steady_clock::now();
        B.Form->WaitTicks(Ticks);
        Wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - WallStart).count();
        Cpu += std::clock() - CpuStart;
    }
    const double CpuSeconds = static_cast<double>(Cpu) / CLOCKS_PER_SEC;
    State.counters["wall_ms_per_tick"] = 1000.0 * Wall / (static_cast<double>(State.iterations()) * Ticks);
    State.counters["cpu_ms_per_s_waiting"] = 1000.0 * CpuSeconds / Wall;
}
BENCHMARK(BM_WaitTicks)->Arg(1)->Arg(12)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const qim::test::TOffscreenPlatform Offscreen;
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
