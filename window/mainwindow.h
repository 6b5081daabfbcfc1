// The main window: the board, its menus, and the game's session shown and driven by mouse and keys.
#pragma once

#include "boardwidget.h"
#include "game.h"
#include "generator.h"
#include "hintrunner.h"
#include "keycursor.h"
#include "platform.h"
#include "puzzle.h"
#include "random.h"
#include "screen.h"
#include "session.h"
#include "settings.h"
#include "thinkingbox.h"

#include <QCursor>
#include <QElapsedTimer>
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

class TForm1 : public QMainWindow, private TSessionView {
    Q_OBJECT
public:
    explicit TForm1(TPlatform& Platform, QWidget* Parent = nullptr);
    ~TForm1() override;

    // The game in play. Its puzzle is public so that tests can set up positions and read the outcome.
    TSession Session{*this};
    TPuzzle& Puzzle = Session.Puzzle;
    int32_t Colors[5] = {};
    int16_t CellSize = 32;
    int16_t Difficulty = 10;
    int16_t MaxBoardWidth = 0;
    int16_t MaxBoardHeight = 0;
    bool FirstPaint = false;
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
    // Draws the cell of a chip being dragged as the hole it leaves.
    void DrawLifted(int X, int Y);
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
    // The cell under a pixel of the client area; false when it is not in the playable area.
    bool CellUnder(int PixelX, int PixelY, int& X, int& Y) const;

    // Answer playback: the session shows the moves, the window brings it the ticks of its timer.
    void Answer1Click(QAction* Sender);
    void Timer1Timer();
    void WaitTicks(int N);
    bool PlaybackRunning() const { return Session.PlaybackRunning(); }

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
    // The Game menu's items enabled as the session says they can act; kept so after every change, so that
    // their shortcuts and a screen reader see the truth even with the menu shut.
    void UpdatePlayItems();
    void TakeBack1Click();
    void Redo1Click();
    void Hint1Click();
    int EffectiveCellSize() const { return CellSize >= 1 ? CellSize : DefaultCellSize; }

    // Keyboard play. The keyboard cursor is the session's; KeyCursor is where it was last shown.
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
    // meanwhile that changes the position drops the question. After a move off the stored solution it
    // starts on the position by itself, for at most PonderBudget; after an answer that is not the last word
    // it goes on with the same position, for at most SecondThoughtBudget.
    std::chrono::milliseconds& HintBudget = Session.HintBudget;
    std::chrono::milliseconds& PonderBudget = Session.PonderBudget;
    std::chrono::milliseconds& SecondThoughtBudget = Session.ThinkOnBudgetNow;
    THintRunner* HintRunner;
    // Shown while the hint thinks on about a position its first second left open.
    TThinkingBox* ThinkingBox;
    void AskHint() { Session.AskHint(); }
    void CancelHint() { Session.CancelHint(); }
    bool KeyCursorVisible() const { return Session.KeyCursorVisible(); }
    void ShowKeyCursor(QPoint Cell) { Session.ShowKeyCursor(ToCell(Cell)); }
    void HideKeyCursor() { Session.HideKeyCursor(); }
    void RedoMove();
    // Takes Count moves back at once: a dead end's way back.
    void TakeBackMoves(int Count) { Session.TakeBackMoves(Count); }
    void Announce(const QString& Text);

signals:
    // A playback wait for N ticks has begun.
    void Waiting(int N);

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    // What the session tells the window.
    void CellChanged(int X, int Y) override { RefreshCell(X, Y); }
    void ShapeReady() override;
    void CaptionChanged() override { UpdateCaption(); }
    void CommandsChanged() override { UpdatePlayItems(); }
    void Announce(const std::string& Text) override { Announce(QString::fromStdString(Text)); }
    void ShowBox(const TBox& Box) override;
    void Think(const TThinkRequest& Request) override;
    void StopThinking() override;
    void ShowBusy(bool Busy) override;
    void ShowThinking(bool Shown, std::chrono::milliseconds Limit) override;
    void SetPointer(TPointer Pointer) override;
    void KeyCursorMoved(std::optional<TCell> Was, std::optional<TCell> Now) override;
    void BoardReplaced() override;
    void PlaybackChanged() override;
    bool SavePuzzle() override { return Save1Click(); }
    void NewPuzzleWanted() override;

    void HintAnswered(const THint& Hint);
    void BuildMenu();
    void DescribeForScreenReaders();
    // In the error box, or on standard error once the game is ending for a signal.
    void ReportError(const QString& Text);
    void FolderUsed(const QString& FileName);
    QAction* AddItem(QMenu* Menu, TCommand Command, void (TForm1::*Handler)());
    QAction* AddItem(QMenu* Menu, TCommand Command, void (TForm1::*Handler)(QAction*));
    TScreenSize Screen();
    // Runs the answer's waits until the session has shown the last move.
    void PlayAnswer();

    TPlatform& Platform;
    // The hint's question the runner thinks about, to hand back with its answer.
    unsigned HintQuestion = 0;
    QElapsedTimer HintAsked;
    bool CloseAfterPlayback = false;
    bool Destroyed = false;
};

} // namespace qim
