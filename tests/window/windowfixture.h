// A main window on a scripted desktop, in a folder of its own, with helpers to lay out small boards.
#pragma once

#include "boardtext.h"
#include "fakeplatform.h"
#include "mainwindow.h"
#include "play.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

namespace qim::test {

class WindowTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    TFakePlatform Platform;
    std::unique_ptr<TForm1> Form;

    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Platform.Folder = Dir.path();
    }

    void TearDown() override
    {
        Form.reset();
        EXPECT_TRUE(Platform.Answers.empty()) << "answers left unused";
        EXPECT_TRUE(Platform.FileNames.empty()) << "file names left unused";
        EXPECT_TRUE(Platform.TakeBackAnswers.empty()) << "take-back answers left unused";
    }

    TForm1& Create()
    {
        Form = std::make_unique<TForm1>(Platform);
        return *Form;
    }

    // Shows the window and lets its first paint make the first puzzle.
    TForm1& CreateShown()
    {
        Create();
        Form->show();
        for (int I = 0; I < 50 && Form->FirstPaint; ++I)
            QCoreApplication::processEvents();
        EXPECT_FALSE(Form->FirstPaint);
        return *Form;
    }

    // Makes the timer's ticks come only from the test: at each wait of the answer playback AtWait is told
    // the ticks the wait asks for, then exactly those ticks are delivered once the wait's own event loop
    // runs.
    void TicksFromTheTest(std::function<void(int)> AtWait)
    {
        Form->Timer1->setInterval(24 * 3600 * 1000);
        QObject::connect(Form.get(), &TForm1::Waiting, Form.get(), [F = Form.get(), AtWait](int N) {
            AtWait(N);
            QMetaObject::invokeMethod(
                F,
                [F, N] {
                    for (int I = 0; I < N; ++I)
                        F->Timer1Timer();
                },
                Qt::QueuedConnection);
        });
    }

    // Puts a position at rest, drawn as rows of '-' (outside), '.' (hole) and 'o' (chip), into the window,
    // with the given solution, and draws it. Marks come from picking a chip, never from a laid board: a
    // mark in the picture fails the test.
    void Lay(const std::vector<std::string>& Rows, const std::vector<TMove>& Solution = {})
    {
        for (const std::string& Row : Rows)
            for (const char C : Row) {
                const int16_t Code = CellFromChar(C);
                if (Code == CellMarkedChip || Code == CellMarkedHole)
                    FAIL() << "'" << C << "' in the laid row \"" << Row << "\": a laid board has no marks";
            }
        TPuzzle& P = Form->Puzzle;
        SetBoard(P, Rows);
        P.SolutionLength = static_cast<int16_t>(Solution.size());
        for (size_t I = 0; I < Solution.size(); ++I)
            P.Solution[I + 1] = Solution[I];
        P.MoveCount = 0;
        P.RedoLimit = 0;
        P.Selected = false;
        Form->FirstPaint = false;
        Form->SizeWindowToBoard();
        Form->RedrawBoard();
        Form->UpdateCaption();
    }

    // The centre pixel of cell (X, Y) in the client area.
    QPoint Centre(int X, int Y) const
    {
        const int S = Form->EffectiveCellSize();
        return {(X - 1) * S + S / 2, (Y - 1) * S + S / 2};
    }

    void Release(Qt::MouseButton Button, int X, int Y)
    {
        const QPoint At = Centre(X, Y);
        if (Button == Qt::LeftButton)
            Form->FormClick();
        Form->FormMouseUp(Button, At.x(), At.y());
    }

    int16_t Cell(int X, int Y) const { return Form->Puzzle.Board[X][Y]; }
};

} // namespace qim::test
