// The main window: the board, its menus, play by mouse and the answer playback.
#pragma once

#include "game.h"
#include "generator.h"
#include "hintrunner.h"
#include "platform.h"
#include "puzzle.h"
#include "random.h"
#include "screen.h"
#include "settings.h"

#include <QCursor>
#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QWidget>
#include <memory>
#include <optional>

class QAction;
class QKeyEvent;
class QMenu;
class QTimer;

namespace qim {

class TForm1;

// The client area: exactly the board's pixels. It forwards its events to the window's handlers.
class TBoardWidget : public QWidget {
    Q_OBJECT
public:
    explicit TBoardWidget(TForm1& Form);
    TForm1& Owner() const { return Form; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool event(QEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;

private:
    TForm1& Form;
    bool LeftPressedInside = false;
};

class TForm1 : public QMainWindow, private TGeneratorView {
    Q_OBJECT
public:
    explicit TForm1(TPlatform& Platform, QWidget* Parent = nullptr);
    ~TForm1() override;

    // The game's state. Public so that tests can set up positions and read the outcome.
    TPuzzle Puzzle;
    int32_t Colors[5] = {};
    int16_t CellSize = 32;
    int16_t Difficulty = 10;
    int16_t MaxBoardWidth = 0;
    int16_t MaxBoardHeight = 0;
    bool FirstPaint = false;
    bool StopRequested = false;
    int Timer1Tag = 0;
    QImage Offscreen;
    QString HelpFile;
    QString SettingsFile;
    QString SettingsWriteFile;
    // Why the settings file was left unread at start; then it is left unwritten at exit too.
    std::optional<QString> SettingsRefusal;
    bool ProgramFolderWritable = true;
    // The folder of the last puzzle opened or saved, kept where the program's folder may not be written.
    QString LastFolder;
    // Set once a signal from outside (logout, kill, Ctrl+C) has asked the game to end: from then on nobody
    // may be there to answer a box, so errors go to standard error.
    bool EndingBySignal = false;
    TRandom Rng;

    TBoardWidget* Board;
    // Carries Announcement to a screen reader.
    class TAnnouncer* Announcer;
    QTimer* Timer1;
    QCursor DropOk;
    QCursor DropNg;

    QMenu* Game1;
    QAction* New1;
    QAction* Restart1;
    // Play commands beside the specified ones, with the board's keys shown as their shortcuts.
    QAction* TakeBack1;
    QAction* Redo1;
    QAction* Hint1;
    QMenu* Answer1;
    QAction* Slow1;
    QAction* Midium1;
    QAction* Quick1;
    QAction* Open1;
    QAction* Save1;
    QAction* Exit1;
    QMenu* Option1;
    QMenu* Color1;
    QAction* BackGround1;
    QAction* Board1;
    QAction* Chip1;
    QAction* Target1;
    QAction* Initialize1;
    QMenu* Size1;
    QAction* Smaller1;
    QAction* Bigger1;
    QAction* Standard1;
    QAction* Max1;
    QMenu* Help1;
    QAction* Index1;
    QAction* About1;

    TFileDialogSpec OpenDialog1;
    TFileDialogSpec SaveDialog1;

    // Start and end.
    void FormCreate();
    void FormDestroy();
    // Ends the game for a signal: the open boxes are closed, then the window as by Exit.
    void EndBySignal();
    void UpdateCaption();

    // Drawing and size.
    void RefreshCell(int X, int Y);
    void RedrawBoard();
    void FormPaint();
    void FitCellSizeToScreen();
    void SizeWindowToBoard();
    void SetClientSize();
    void SetOffscreenSize();
    void GeneratePuzzle();

    // Play by mouse; pixel positions are those of the client area.
    void FormMouseUp(Qt::MouseButton Button, int X, int Y);
    void FormMouseMove(int X, int Y);
    void FormClick();

    // Answer playback.
    void Answer1Click(QAction* Sender);
    void Timer1Timer();
    void WaitTicks(int N);
    bool PlaybackRunning() const { return Playing; }

    // Menu commands.
    void Game1Click();
    void New1Click();
    void Restart1Click();
    void Exit1Click();
    void ColorOptClick(QAction* Sender);
    void Initialize1Click();
    void Size1Click();
    void SizeOptClick(QAction* Sender);
    void Index1Click();
    void About1Click();
    void Open1Click();
    // False when the save was tried and failed; a cancelled dialog is no failure.
    bool Save1Click();

    bool Game1Enabled() const;
    // Take back, Redo and Hint enabled as they can act; kept so after every change of the moves made and
    // of the playback, so that their shortcuts and a screen reader see the truth even with the menu shut.
    void UpdatePlayItems();
    void TakeBack1Click();
    void Redo1Click();
    void Hint1Click();
    int EffectiveCellSize() const { return CellSize >= 1 ? CellSize : DefaultCellSize; }

    // Keyboard play. The keyboard cursor is a cell of the playable area; it shows from the first arrow key
    // until the mouse is used on the board or the puzzle is replaced.
    bool KeyCursorShown = false;
    QPoint KeyCursor{1, 1};
    // The last thing the game told a screen reader.
    QString Announcement;
    // Told while a box or dialog had the window's place: told again once the board has had the focus back for
    // AnnouncementSettle. What the screen reader says on the window's return would cut it short, and a box's
    // closing is a burst of events, in which a screen reader may drop what does not concern its focus.
    bool AnnouncementPending = false;
    static constexpr std::chrono::milliseconds AnnouncementSettle{500};
    void AnnouncePending();
    // False for a key that is not the board's, which then goes on to the window.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift, bool AutoRepeat);

    // Hints. The solver thinks off the window's thread for at most HintBudget; anything the player does
    // meanwhile that changes the position drops the question.
    std::chrono::milliseconds HintBudget{1000};
    // After a move off the stored solution the solver starts on the position by itself, for at most this.
    std::chrono::milliseconds PonderBudget{1000};
    // After an answer that is not the last word (not known, or a way back not proved the nearest), the
    // solver goes on with the same position by itself, for at most this, so that H asked again while or
    // after the player reads the box finds more.
    std::chrono::milliseconds SecondThoughtBudget{ThinkOnBudget};
    THintRunner* HintRunner;
    void AskHint();
    void CancelHint();
    bool KeyCursorVisible() const;
    void ShowKeyCursor(QPoint Cell);
    void HideKeyCursor();
    void RedoMove();
    // Takes the last move back, a picked chip put down first.
    void TakeBackMove();
    // Takes Count moves back at once: a dead end's way back.
    void TakeBackMoves(int Count);
    // After a new or opened puzzle has been drawn.
    void BoardReplaced(const char* What);

    // What a screen reader is told after a change of the game.
    struct TPlayState {
        int MoveCount = 0;
        bool Selected = false;
        unsigned PuzzleSerial = 0;
    };
    TPlayState PlayState() const;
    void AnnounceChange(const TPlayState& Before);
    void AnnouncePlaybackEnd(const TPlayState& Start);
    void Announce(const QString& Text);

signals:
    // A playback wait for N ticks has begun.
    void Waiting(int N);

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    // The position a hint was asked for: an answer about any other is dropped.
    std::unique_ptr<TPuzzle> HintAskedFor;
    void HintAnswered(const THint& Hint);
    void CellChanged(int X, int Y) override { RefreshCell(X, Y); }
    void PickEnded() override;
    void ShapeReady() override;
    void BuildMenu();
    void DescribeForScreenReaders();
    // In the error box, or on standard error once the game is ending for a signal.
    void ReportError(const QString& Text);
    void FolderUsed(const QString& FileName);
    QAction* AddItem(QMenu* Menu, const QString& Caption, int Tag, void (TForm1::*Handler)());
    QAction* AddItem(QMenu* Menu, const QString& Caption, int Tag, void (TForm1::*Handler)(QAction*));
    bool CellUnder(int PixelX, int PixelY, int& X, int& Y) const;
    TScreenSize Screen();
    // After a jump made or made again: the caption, then a solved puzzle or a dead end told.
    void MoveMade(TMoveOutcome Outcome);
    void ThinkAhead();
    // After the move that leaves one chip: congratulate, offer to save, and make the next puzzle.
    void PuzzleSolved();

    TPlatform& Platform;
    unsigned PuzzleSerial = 0;
    bool Playing = false;
    bool CloseAfterPlayback = false;
    bool Destroyed = false;
};

} // namespace qim
