// The main window: the board, its menus, play by mouse and the answer playback.
#include "mainwindow.h"

#include "boardaccessible.h"
#include "cursors.h"
#include "drawing.h"
#include "game.h"
#include "keycursor.h"
#include "puzzlefile.h"
#include "screen.h"
#include "settings.h"
#include "settingsplace.h"
#include "texts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

namespace qim {

namespace {

const QString HelpTopic = QStringLiteral("HID00000003");

} // namespace

// ---------------------------------------------------------------------------------------------------
// The client area

TBoardWidget::TBoardWidget(TForm1& Form) : QWidget(&Form), Form(Form)
{
    setObjectName(QStringLiteral("Board"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The keys of the board need the keyboard's focus; nothing here draws a focus frame.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Board"));
    InstallBoardAccessibility(this);
}

void TBoardWidget::paintEvent(QPaintEvent* Event)
{
    QPainter Painter(this);
    // The first paint makes the first puzzle. It runs just after this paint rather than inside it,
    // since making a puzzle resizes the window.
    if (Form.FirstPaint) {
        QMetaObject::invokeMethod(
            &Form,
            [F = &Form] {
                if (F->FirstPaint)
                    F->FormPaint();
            },
            Qt::QueuedConnection);
    }
    const QRect Dirty = Event->rect();
    const QRect Picture = QRect(QPoint(0, 0), Form.Offscreen.deviceIndependentSize().toSize());
    if (!Picture.contains(Dirty))
        Painter.fillRect(Dirty, palette().color(QPalette::Window));
    if (!Form.Offscreen.isNull() && !Form.FirstPaint) {
        // The source rectangle counts the picture's own pixels, finer than the window's on a dense screen.
        const QRectF Copy = Dirty.intersected(Picture);
        const qreal Ratio = Form.Offscreen.devicePixelRatio();
        Painter.drawImage(Copy, Form.Offscreen, QRectF(Copy.topLeft() * Ratio, Copy.size() * Ratio));
    }
    // The keyboard cursor is drawn over the picture, never into it, so the picture stays the board alone.
    if (Form.KeyCursorVisible() && !Form.FirstPaint) {
        const QRect Cell = CellRect(Form.KeyCursor.x(), Form.KeyCursor.y(), Form.EffectiveCellSize());
        if (Dirty.intersects(Cell))
            DrawKeyCursor(Painter, Cell);
    }
}

void TBoardWidget::mousePressEvent(QMouseEvent* Event)
{
    Form.HideKeyCursor();
    if (Event->button() == Qt::LeftButton)
        LeftPressedInside = true;
}

void TBoardWidget::mouseReleaseEvent(QMouseEvent* Event)
{
    const QPoint Pos = Event->position().toPoint();
    Form.HideKeyCursor();
    const TForm1::TPlayState Before = Form.PlayState();
    // A click is a left press and release both over the client area; it comes before the release.
    if (Event->button() == Qt::LeftButton) {
        const bool Click = LeftPressedInside && rect().contains(Pos);
        LeftPressedInside = false;
        if (Click)
            Form.FormClick();
    }
    Form.FormMouseUp(Event->button(), Pos.x(), Pos.y());
    Form.AnnounceChange(Before);
}

void TBoardWidget::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint Pos = Event->position().toPoint();
    Form.FormMouseMove(Pos.x(), Pos.y());
}

void TBoardWidget::keyPressEvent(QKeyEvent* Event)
{
    if (Form.FormKeyDown(Event->key(), Event->modifiers(), Event->isAutoRepeat()))
        Event->accept();
    else
        QWidget::keyPressEvent(Event);
}

bool TBoardWidget::event(QEvent* Event)
{
    // The board's own keys come to keyPressEvent even where a menu item shows one of them as its
    // shortcut, so that a key acts once, by the board's rules (held keys, a picked chip, what a screen
    // reader is told). The items' shortcuts act only when the board does not have the focus.
    if (Event->type() == QEvent::ShortcutOverride) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        if (BoardKeyFor(Key->key(), Key->modifiers()) != TBoardKey::None) {
            Event->accept();
            return true;
        }
    }
    return QWidget::event(Event);
}

void TBoardWidget::focusInEvent(QFocusEvent* Event)
{
    QWidget::focusInEvent(Event);
    // Qt tells a screen reader of the board's focus only after this handler; the cell under the keyboard
    // cursor follows that, so that the reader ends on the cell.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus() && Form.KeyCursorVisible())
                NotifyCellFocus(this, Form.KeyCursor.x(), Form.KeyCursor.y());
            if (hasFocus())
                Form.AnnouncePending();
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------------
// Start and end

TForm1::TForm1(TPlatform& Platform, QWidget* Parent) : QMainWindow(Parent), Platform(Platform)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QLatin1String(ProgramTitle));
    setWindowIcon(QIcon(QStringLiteral(":/icons/qim.xpm")));
    DropOk = LoadDropCursor(QStringLiteral(":/cursors/dropok.cursor"));
    DropNg = LoadDropCursor(QStringLiteral(":/cursors/dropng.cursor"));

    Board = new TBoardWidget(*this);
    setCentralWidget(Board);
    Announcer = new TAnnouncer(*this);
    BuildMenu();
    DescribeForScreenReaders();

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    HintRunner = new THintRunner(this);
    connect(HintRunner, &THintRunner::Answered, this, &TForm1::HintAnswered);

    move(0, 0);
    FormCreate();
    UpdatePlayItems();
    Board->setFixedSize(172, 60);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
}

TForm1::~TForm1()
{
    // A question still open holds the busy pointer, which is the application's, not the window's.
    CancelHint();
    FormDestroy();
}

void TForm1::FormCreate()
{
    Rng.Seed(Platform.TimeOfDaySeed());
    const QString Folder = Platform.ProgramFolder();
    HelpFile = Folder + QStringLiteral("/RARURI.HLP");
    // A game installed for every user keeps each user's settings in the user's own folder.
    ProgramFolderWritable = Platform.FolderWritable(Folder);
    const TSettingsPlace Place = FindSettingsPlace(Folder, ProgramFolderWritable);
    SettingsFile = Place.ReadFile;
    SettingsWriteFile = Place.WriteFile;

    const TSettingsLoad Load = LoadSettingsFile(SettingsFile);
    const TSettings& S = Load.Values;
    std::copy(std::begin(S.Colors), std::end(S.Colors), std::begin(Colors));
    CellSize = S.CellSize;
    Difficulty = S.Difficulty;
    LastFolder = S.LastFolder;
    // A settings file that was refused is told once, when the event loop runs: by then the window is
    // shown, and the box has it for a parent.
    SettingsRefusal = Load.Refusal;
    if (SettingsRefusal)
        QMetaObject::invokeMethod(
            this, [this] { ReportError(SettingsNotReadMessage(SettingsFile, *SettingsRefusal)); },
            Qt::QueuedConnection);

    const TGeneratorArea Area = GeneratorAreaFor(Screen());
    MaxBoardWidth = static_cast<int16_t>(Area.MaxBoardWidth);
    MaxBoardHeight = static_cast<int16_t>(Area.MaxBoardHeight);
    const int Cap = DifficultyCap(Area);
    if (Difficulty > Cap)
        Difficulty = static_cast<int16_t>(Cap);

    Offscreen = QImage();
    FirstPaint = true;

    // An installed game's folder may not be written, so its dialogs start where the player's puzzles are.
    const QString Start = DialogStartFolder(Folder, ProgramFolderWritable, LastFolder,
                                            Platform.DocumentsFolder(), Platform.HomeFolder());
    OpenDialog1 = {QLatin1String(OpenDialogTitle),
                   QStringLiteral("QIM data files(*.QIM)|*.QIM|All files(*.*)|*.*"), QStringLiteral("QIM"),
                   Start};
    SaveDialog1 = {QLatin1String(SaveDialogTitle),
                   QStringLiteral("QIM data files(*.QIM)|*.QIM|All Files(*.*)|*.*"), QStringLiteral("QIM"),
                   Start};
}

void TForm1::FolderUsed(const QString& FileName)
{
    if (ProgramFolderWritable)
        return;
    LastFolder = QFileInfo(FileName).absolutePath();
    OpenDialog1.InitialFolder = LastFolder;
    SaveDialog1.InitialFolder = LastFolder;
}

void TForm1::ReportError(const QString& Text)
{
    if (EndingBySignal)
        std::fprintf(stderr, "qim: %s\n", Text.toLocal8Bit().constData());
    else
        Platform.ShowError(this, Text);
}

void TForm1::EndBySignal()
{
    EndingBySignal = true;
    // Nobody may be there to answer a box: each one open is closed as its Escape key would, so that the
    // code waiting on it runs on to its end, and the window then closes as Exit closes it.
    const QWidgetList Windows = QApplication::topLevelWidgets();
    for (QWidget* Window : Windows)
        if (Window != this && Window->isVisible() && Window->isModal())
            Window->close();
    close();
}

void TForm1::FormDestroy()
{
    if (Destroyed)
        return;
    Destroyed = true;
    Offscreen = QImage();
    // The file was not read, so it is not ours to rewrite from what the game started with instead. A
    // refused default beside an installed program is no obstacle to the player's own file.
    if (SettingsRefusal && SettingsWriteFile == SettingsFile) {
        ReportError(SettingsNotSavedMessage(SettingsFile, *SettingsRefusal));
        return;
    }
    TSettings S;
    std::copy(std::begin(Colors), std::end(Colors), std::begin(S.Colors));
    S.CellSize = CellSize;
    S.Difficulty = Difficulty;
    S.LastFolder = LastFolder;
    try {
        SaveSettingsMakingFolders(S, SettingsWriteFile);
    } catch (const std::exception& E) {
        ReportError(QString::fromUtf8(E.what()));
    }
}

void TForm1::closeEvent(QCloseEvent* Event)
{
    CancelHint();
    // A close during playback ends it as a click does; the window closes once the move being shown is
    // complete, so that the board and the moves made agree.
    if (Playing) {
        StopRequested = true;
        CloseAfterPlayback = true;
        Event->ignore();
        return;
    }
    Event->accept();
}

void TForm1::UpdateCaption()
{
    setWindowTitle(QString::fromStdString(CaptionText(Puzzle, frameGeometry().width())));
    // The caption follows every change of the moves made; so do the items that depend on them.
    UpdatePlayItems();
}

// ---------------------------------------------------------------------------------------------------
// Drawing and size

void TForm1::RefreshCell(int X, int Y)
{
    if (!InsideGrid(X, Y))
        return;
    const int Size = EffectiveCellSize();
    DrawCell(Offscreen, Puzzle, Colors, Size, X, Y);
    Board->update(CellRect(X, Y, Size));
}

void TForm1::RedrawBoard()
{
    const int Size = EffectiveCellSize();
    for (int Y = 1; Y <= Puzzle.BoardHeight; ++Y)
        for (int X = 1; X <= Puzzle.BoardWidth; ++X)
            DrawCell(Offscreen, Puzzle, Colors, Size, X, Y);
    FormPaint();
}

void TForm1::FormPaint()
{
    if (FirstPaint) {
        FirstPaint = false;
        GeneratePuzzle();
        return;
    }
    Board->update();
}

TScreenSize TForm1::Screen()
{
    const QSize Size = Platform.ScreenSize();
    return {Size.width(), Size.height()};
}

void TForm1::FitCellSizeToScreen()
{
    CellSize = FittedCellSize(CellSize, Puzzle.BoardWidth, Puzzle.BoardHeight, Screen());
}

void TForm1::SetClientSize()
{
    const int Size = EffectiveCellSize();
    Board->setFixedSize(Size * Puzzle.BoardWidth, Size * Puzzle.BoardHeight);
    layout()->activate();
}

void TForm1::SetOffscreenSize()
{
    const int Size = EffectiveCellSize();
    const qreal Ratio = devicePixelRatioF();
    // The picture is kept at the screen's own resolution, so that a high-density screen shows it crisp.
    const QSize Pixels(qRound(Size * Puzzle.BoardWidth * Ratio), qRound(Size * Puzzle.BoardHeight * Ratio));
    Offscreen = QImage(Pixels, QImage::Format_RGB32);
    Offscreen.setDevicePixelRatio(Ratio);
    Offscreen.fill(ColorOf(Colors[ColorBackGround]));
}

void TForm1::SizeWindowToBoard()
{
    SetClientSize();
    SetOffscreenSize();
}

void TForm1::ShapeReady()
{
    FitCellSizeToScreen();
    SetOffscreenSize();
    SetClientSize();
    RedrawBoard();
}

void TForm1::GeneratePuzzle()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    qim::GeneratePuzzle(Puzzle, Rng, *this, {MaxBoardWidth, MaxBoardHeight}, Difficulty);
    UpdateCaption();
    QGuiApplication::restoreOverrideCursor();
    BoardReplaced(NewPuzzleWhat);
}

// ---------------------------------------------------------------------------------------------------
// Play by mouse

bool TForm1::CellUnder(int PixelX, int PixelY, int& X, int& Y) const
{
    // Division truncates toward zero, so a few pixels left of or above the client area count as the
    // first column or row.
    const int Size = EffectiveCellSize();
    X = PixelX / Size + 1;
    Y = PixelY / Size + 1;
    // Cells right of or below the board may hold leftovers of an earlier, larger puzzle.
    return InsidePlayableArea(Puzzle, X, Y);
}

void TForm1::FormMouseUp(Qt::MouseButton Button, int PixelX, int PixelY)
{
    CancelHint();
    if (!Game1Enabled())
        return;
    TPuzzle& P = Puzzle;
    int X = 0, Y = 0;
    const bool OnBoard = CellUnder(PixelX, PixelY, X, Y);
    if (!P.Selected) {
        if (Button == Qt::RightButton) {
            // The solver's quiet thinking was about the position that is gone.
            if (TakeBack(P, *this)) {
                HintRunner->StopPondering();
                UpdateCaption();
            }
        } else if (Button == Qt::LeftButton && OnBoard && PickChip(P, *this, X, Y)) {
            Board->setCursor(DropNg);
        }
        return;
    }
    if (Button == Qt::RightButton) {
        DropChip(P, *this);
        return;
    }
    if ((Button != Qt::LeftButton && Button != Qt::MiddleButton) || !OnBoard)
        return;
    const TMoveOutcome Outcome = MoveTo(P, *this, X, Y);
    if (Outcome != TMoveOutcome::None)
        MoveMade(Outcome);
}

void TForm1::MoveMade(TMoveOutcome Outcome)
{
    UpdateCaption();
    if (Outcome == TMoveOutcome::Solved)
        PuzzleSolved();
    // A dead end is told at once, with the way back: the solver looks for it off the window's thread and
    // the box comes with its answer, within the hint's time.
    else if (!AnyJumpLeft(Puzzle))
        AskHint();
    else
        ThinkAhead();
}

// Off the stored solution a hint needs a search: the solver starts on it now, while the player thinks, so
// that the hint asked for later starts from what it found.
void TForm1::ThinkAhead()
{
    if (AnyJumpLeft(Puzzle) && !FollowsSolution(Puzzle))
        HintRunner->Ponder(Puzzle, PonderBudget);
}

void TForm1::PuzzleSolved()
{
    if (Platform.AskYesNo(this, QLatin1String(SolvedQuestion)) && !Save1Click())
        return; // the solved board stays until the player asks for something else
    GeneratePuzzle();
    SetClientSize();
    UpdateCaption();
    FormPaint();
}

void TForm1::FormMouseMove(int PixelX, int PixelY)
{
    int X = 0, Y = 0;
    if (!Puzzle.Selected || !CellUnder(PixelX, PixelY, X, Y))
        return;
    Board->setCursor(Puzzle.Board[X][Y] == CellMarkedHole ? DropOk : DropNg);
}

void TForm1::FormClick()
{
    StopRequested = true;
}

void TForm1::PickEnded()
{
    Board->unsetCursor();
}

// ---------------------------------------------------------------------------------------------------
// Answer playback

void TForm1::Answer1Click(QAction* Sender)
{
    const int PhaseTicks = Sender->data().toInt();
    TPuzzle& P = Puzzle;
    switch (PlanAnswer(P)) {
    case TAnswerPlan::NothingToShow:
        return;
    case TAnswerPlan::RestartFirst:
        if (!Platform.AskOkCancel(this, QLatin1String(RestartQuestion)))
            return;
        Restart1Click();
        break;
    case TAnswerPlan::Play:
        break;
    }

    StopRequested = false;
    setWindowTitle(QLatin1String(AnswerModeCaption));
    Game1->menuAction()->setEnabled(false);
    Playing = true;
    UpdatePlayItems();
    const TPlayState Start = PlayState();
    while (PlaybackHasNext(P)) {
        BeginPlaybackMove(P);
        for (int Phase = 0; Phase < PlaybackPhases; ++Phase) {
            ShowPlaybackPhase(P, *this, Phase);
            if (PlaybackPhaseWaits(Phase))
                WaitTicks(PhaseTicks);
        }
        if (StopRequested)
            break;
    }
    Game1->menuAction()->setEnabled(true);
    Playing = false;
    UpdateCaption();
    AnnouncePlaybackEnd(Start);
    if (CloseAfterPlayback)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TForm1::Timer1Timer()
{
    ++Timer1Tag;
}

void TForm1::WaitTicks(int N)
{
    Timer1Tag = 0;
    Timer1->start();
    emit Waiting(N);
    // The pending events are handled at least once; then the wait sleeps until the next event.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!StopRequested && Timer1Tag < N && !QCoreApplication::closingDown())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    Timer1->stop();
}

// ---------------------------------------------------------------------------------------------------
// Menu commands

QAction* TForm1::AddItem(QMenu* Menu, const QString& Caption, int Tag, void (TForm1::*Handler)())
{
    QAction* Item = Menu->addAction(Caption);
    Item->setData(Tag);
    connect(Item, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
    return Item;
}

QAction* TForm1::AddItem(QMenu* Menu, const QString& Caption, int Tag, void (TForm1::*Handler)(QAction*))
{
    QAction* Item = Menu->addAction(Caption);
    Item->setData(Tag);
    connect(Item, &QAction::triggered, this, [this, Handler, Item] { (this->*Handler)(Item); });
    return Item;
}

void TForm1::BuildMenu()
{
    QMenuBar* Bar = menuBar();
    Game1 = Bar->addMenu(QStringLiteral("&Game"));
    connect(Game1, &QMenu::aboutToShow, this, &TForm1::Game1Click);
    New1 = AddItem(Game1, QStringLiteral("&New"), 0, &TForm1::New1Click);
    Restart1 = AddItem(Game1, QStringLiteral("&Restart"), 0, &TForm1::Restart1Click);
    Game1->addSeparator();
    TakeBack1 = AddItem(Game1, QStringLiteral("&Take back"), 0, &TForm1::TakeBack1Click);
    TakeBack1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = AddItem(Game1, QStringLiteral("Re&do"), 0, &TForm1::Redo1Click);
    Redo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    Hint1 = AddItem(Game1, QStringLiteral("&Hint"), 0, &TForm1::Hint1Click);
    Hint1->setShortcut(QKeySequence(Qt::Key_H));
    Game1->addSeparator();
    Answer1 = Game1->addMenu(QStringLiteral("&Answer"));
    Slow1 = AddItem(Answer1, QStringLiteral("&Slow"), 12, &TForm1::Answer1Click);
    Midium1 = AddItem(Answer1, QStringLiteral("&Midium"), 6, &TForm1::Answer1Click);
    Quick1 = AddItem(Answer1, QStringLiteral("&Quick"), 1, &TForm1::Answer1Click);
    Game1->addSeparator();
    Open1 = AddItem(Game1, QStringLiteral("&Open"), 0, &TForm1::Open1Click);
    Save1 = Game1->addAction(QStringLiteral("&Save"));
    Save1->setData(0);
    connect(Save1, &QAction::triggered, this, [this] { Save1Click(); });
    Game1->addSeparator();
    Exit1 = AddItem(Game1, QStringLiteral("E&xit"), 0, &TForm1::Exit1Click);

    Option1 = Bar->addMenu(QStringLiteral("&Option"));
    Color1 = Option1->addMenu(QStringLiteral("&Color"));
    BackGround1 = AddItem(Color1, QStringLiteral("Back&Ground"), 1, &TForm1::ColorOptClick);
    Board1 = AddItem(Color1, QStringLiteral("&Board"), 2, &TForm1::ColorOptClick);
    Chip1 = AddItem(Color1, QStringLiteral("&Chip"), 3, &TForm1::ColorOptClick);
    Target1 = AddItem(Color1, QStringLiteral("&Target"), 4, &TForm1::ColorOptClick);
    Initialize1 = AddItem(Color1, QStringLiteral("&Initialize"), 0, &TForm1::Initialize1Click);
    Size1 = Option1->addMenu(QStringLiteral("&Size"));
    connect(Size1, &QMenu::aboutToShow, this, &TForm1::Size1Click);
    Smaller1 = AddItem(Size1, QStringLiteral("&Smaller"), -4, &TForm1::SizeOptClick);
    Bigger1 = AddItem(Size1, QStringLiteral("&Bigger"), 4, &TForm1::SizeOptClick);
    Standard1 = AddItem(Size1, QStringLiteral("&Standard"), 0, &TForm1::SizeOptClick);
    Max1 = AddItem(Size1, QStringLiteral("&Max"), 0, &TForm1::SizeOptClick);

    Help1 = Bar->addMenu(QStringLiteral("&Help"));
    Index1 = AddItem(Help1, QStringLiteral("&Index"), 0, &TForm1::Index1Click);
    About1 = AddItem(Help1, QStringLiteral("&About"), 0, &TForm1::About1Click);

    // The keys every desktop program gives these commands; the menus show them beside the items.
    const std::pair<QAction*, QKeySequence> Shortcuts[] = {
        {New1, QKeySequence(Qt::CTRL | Qt::Key_N)},  {Open1, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {Save1, QKeySequence(Qt::CTRL | Qt::Key_S)}, {Exit1, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {Index1, QKeySequence(Qt::Key_F1)},
    };
    for (const auto& [Item, Keys] : Shortcuts)
        Item->setShortcut(Keys);
}

bool TForm1::Game1Enabled() const
{
    return Game1->menuAction()->isEnabled();
}

void TForm1::Game1Click()
{
    CancelHint();
    if (Puzzle.Selected)
        DropChip(Puzzle, *this);
    Save1->setEnabled(!Puzzle.Selected);
    Restart1->setEnabled(Puzzle.MoveCount > 0);
    UpdatePlayItems();
}

void TForm1::UpdatePlayItems()
{
    const bool Playable = Game1Enabled() && Puzzle.BoardWidth >= 1 && Puzzle.BoardHeight >= 1;
    TakeBack1->setEnabled(Playable && Puzzle.MoveCount > 0);
    Redo1->setEnabled(Playable && RedoableMoves(Puzzle) > 0);
    Hint1->setEnabled(Playable);
}

void TForm1::TakeBack1Click()
{
    const TPlayState Before = PlayState();
    TakeBackMove();
    AnnounceChange(Before);
}

void TForm1::Redo1Click()
{
    const TPlayState Before = PlayState();
    RedoMove();
    AnnounceChange(Before);
}

void TForm1::Hint1Click()
{
    AskHint();
}

void TForm1::New1Click()
{
    const int Maximum = DifficultyCap({MaxBoardWidth, MaxBoardHeight});
    const TDifficultyOutcome Outcome = Platform.AskDifficulty(this, Difficulty, Maximum);
    Difficulty = static_cast<int16_t>(Outcome.Position);
    if (Outcome.Accepted)
        GeneratePuzzle();
}

void TForm1::Restart1Click()
{
    setCursor(Qt::WaitCursor);
    Puzzle.Selected = false;
    Restart(Puzzle, *this);
    UpdateCaption();
    unsetCursor();
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::ColorOptClick(QAction* Sender)
{
    CancelHint();
    const int Tag = Sender->data().toInt();
    if (const auto Chosen = Platform.ChooseColor(this, ColorOf(Colors[Tag]))) {
        Colors[Tag] = ValueOf(*Chosen);
        RedrawBoard();
    }
}

void TForm1::Initialize1Click()
{
    std::copy(std::begin(DefaultColors), std::end(DefaultColors), std::begin(Colors));
    RedrawBoard();
}

void TForm1::Size1Click()
{
    Smaller1->setEnabled(CellSize > SmallestCellSize);
    Bigger1->setEnabled(
        CellSizeFits(CellSize + Bigger1->data().toInt(), Puzzle.BoardWidth, Puzzle.BoardHeight, Screen()));
}

void TForm1::SizeOptClick(QAction* Sender)
{
    if (Puzzle.BoardWidth < 1 || Puzzle.BoardHeight < 1)
        return;
    const TSizeCommand Command = Sender == Max1        ? TSizeCommand::Max
                                 : Sender == Standard1 ? TSizeCommand::Standard
                                 : Sender == Smaller1  ? TSizeCommand::Smaller
                                                       : TSizeCommand::Bigger;
    CellSize = CellSizeAfter(Command, Sender->data().toInt(), CellSize, Puzzle.BoardWidth, Puzzle.BoardHeight,
                             Screen());
    SizeWindowToBoard();
    RedrawBoard();
    UpdateCaption();
}

void TForm1::Index1Click()
{
    Platform.ShowHelp(this, HelpFile, HelpTopic);
}

void TForm1::About1Click()
{
    Platform.ShowAbout(this);
}

void TForm1::Open1Click()
{
    const auto Name = Platform.OpenFileName(this, OpenDialog1);
    if (!Name)
        return;
    try {
        LoadPuzzleFile(Puzzle, *Name);
    } catch (const std::exception& E) {
        Platform.ShowError(this, QString::fromUtf8(E.what()));
        return;
    }
    FolderUsed(*Name);
    Puzzle.Selected = false;
    FitCellSizeToScreen();
    SizeWindowToBoard();
    RedrawBoard();
    UpdateCaption();
    BoardReplaced(OpenedPuzzleWhat);
    ThinkAhead();
}

bool TForm1::Save1Click()
{
    const auto Name = Platform.SaveFileName(this, SaveDialog1);
    if (!Name)
        return true;
    try {
        SavePuzzleFile(Puzzle, *Name);
    } catch (const std::exception& E) {
        Platform.ShowError(this, QString::fromUtf8(E.what()));
        return false;
    }
    FolderUsed(*Name);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Keyboard play, and what a screen reader is told
//
// Every key that plays goes through the mouse's own handler with the keyboard cursor's cell, so that a key
// and its click end in the same state by construction. Only the redo has no click of its own.

bool TForm1::FormKeyDown(int Key, Qt::KeyboardModifiers Shift, bool AutoRepeat)
{
    const TBoardKey Action = BoardKeyFor(Key, Shift);
    if (Action == TBoardKey::None)
        return false;
    if (Action != TBoardKey::Hint)
        CancelHint();
    // While the answer plays, the keys that stand for a click stop it as a click does, and no key plays.
    if (!Game1Enabled()) {
        if (Action == TBoardKey::Press || Action == TBoardKey::Cancel)
            FormClick();
        return true;
    }
    if (Puzzle.BoardWidth < 1 || Puzzle.BoardHeight < 1)
        return true;
    const TPlayState Before = PlayState();
    const int Size = EffectiveCellSize();
    const QPoint At((KeyCursor.x() - 1) * Size + Size / 2, (KeyCursor.y() - 1) * Size + Size / 2);
    switch (Action) {
    case TBoardKey::Left:
    case TBoardKey::Right:
    case TBoardKey::Up:
    case TBoardKey::Down:
        ShowKeyCursor(ToPoint(KeyCursorVisible() ? KeyCursorStep(Puzzle, ToCell(KeyCursor), Action)
                                                 : KeyCursorStart(Puzzle)));
        break;
    case TBoardKey::Press:
        // A held key is one click, not many: its repeats would pick up the chip that has just landed.
        if (AutoRepeat)
            break;
        // Without a visible cursor there is no cell to act on; the key shows where it would act.
        if (!KeyCursorVisible()) {
            ShowKeyCursor(ToPoint(KeyCursorStart(Puzzle)));
            break;
        }
        FormClick();
        FormMouseUp(Qt::LeftButton, At.x(), At.y());
        break;
    case TBoardKey::Cancel:
        // Only what a right click does to a picked chip: a player leaving a menu that has already closed,
        // or pressing twice out of habit, must never lose a jump.
        if (!AutoRepeat && Puzzle.Selected)
            FormMouseUp(Qt::RightButton, At.x(), At.y());
        break;
    case TBoardKey::TakeBack:
        TakeBackMove();
        break;
    case TBoardKey::Redo:
        RedoMove();
        break;
    case TBoardKey::Hint:
        if (!AutoRepeat)
            AskHint();
        break;
    case TBoardKey::None:
        break;
    }
    AnnounceChange(Before);
    return true;
}

void TForm1::RedoMove()
{
    if (!Game1Enabled() || RedoableMoves(Puzzle) < 1)
        return;
    // As the Game menu's opening does, the move starts with nothing picked.
    if (Puzzle.Selected)
        DropChip(Puzzle, *this);
    const TMoveOutcome Outcome = Redo(Puzzle, *this);
    if (Outcome != TMoveOutcome::None)
        MoveMade(Outcome);
}

void TForm1::TakeBackMove()
{
    // As two right clicks: put the picked chip down, then take the last move back.
    if (Puzzle.Selected)
        FormMouseUp(Qt::RightButton, 0, 0);
    FormMouseUp(Qt::RightButton, 0, 0);
}

void TForm1::TakeBackMoves(int Count)
{
    CancelHint();
    HintRunner->StopPondering();
    if (!Game1Enabled())
        return;
    if (Puzzle.Selected)
        DropChip(Puzzle, *this);
    int Taken = 0;
    while (Taken < Count && TakeBack(Puzzle, *this))
        ++Taken;
    UpdateCaption();
    Announce(QString::fromStdString(MovesTakenBackText(Puzzle, Taken)));
}

bool TForm1::KeyCursorVisible() const
{
    return KeyCursorShown && InsidePlayableArea(Puzzle, KeyCursor.x(), KeyCursor.y());
}

void TForm1::ShowKeyCursor(QPoint Cell)
{
    if (KeyCursorVisible() && Cell == KeyCursor)
        return;
    const int Size = EffectiveCellSize();
    if (KeyCursorVisible())
        Board->update(CellRect(KeyCursor.x(), KeyCursor.y(), Size));
    KeyCursor = Cell;
    KeyCursorShown = true;
    Board->update(CellRect(Cell.x(), Cell.y(), Size));
    NotifyCellFocus(Board, Cell.x(), Cell.y());
}

void TForm1::HideKeyCursor()
{
    if (!KeyCursorShown)
        return;
    if (KeyCursorVisible())
        Board->update(CellRect(KeyCursor.x(), KeyCursor.y(), EffectiveCellSize()));
    KeyCursorShown = false;
    NotifyBoardFocus(Board);
}

void TForm1::BoardReplaced(const char* What)
{
    // Thinking about the board that went is of no more use.
    HintRunner->StopPondering();
    ++PuzzleSerial;
    // The whole board has just been redrawn, so the frame goes with that paint.
    KeyCursorShown = false;
    NotifyTableReset(Board);
    Announce(QString::fromStdString(BoardReplacedText(Puzzle, What)));
}

TForm1::TPlayState TForm1::PlayState() const
{
    return {Puzzle.MoveCount, Puzzle.Selected, PuzzleSerial};
}

void TForm1::AnnounceChange(const TPlayState& Before)
{
    if (Before.PuzzleSerial != PuzzleSerial)
        return; // the new puzzle has told its own news
    const std::string Text = ChangeText(Puzzle, Before.MoveCount, Before.Selected);
    if (!Text.empty())
        Announce(QString::fromStdString(Text));
}

void TForm1::AnnouncePlaybackEnd(const TPlayState& Start)
{
    Announce(QString::fromStdString(PlaybackEndText(Puzzle, Start.MoveCount)));
}

void TForm1::Announce(const QString& Text)
{
    Announcement = Text;
    AnnouncementPending = isVisible() && !isActiveWindow();
    NotifyAnnouncement(Announcer);
}

void TForm1::AnnouncePending()
{
    if (!AnnouncementPending)
        return;
    QTimer::singleShot(AnnouncementSettle, this, [this] {
        if (!AnnouncementPending || !isActiveWindow())
            return;
        AnnouncementPending = false;
        NotifyAnnouncement(Announcer);
    });
}

void TForm1::DescribeForScreenReaders()
{
    setAccessibleDescription(
        QStringLiteral("A jump puzzle: jump chips over each other until one is left. The "
                       "title shows the jumps made and the jumps the solution takes."));
    menuBar()->setAccessibleName(QStringLiteral("Menu bar"));
    const std::pair<QMenu*, const char*> Menus[] = {
        {Game1, "New puzzle, restart, take back, redo, hint, answer, open, save and exit"},
        {Answer1, "Shows the rest of the solution, slow, medium or quick"},
        {Option1, "Colours and cell size"},
        {Color1, "The colours of the background, the board, the chips and highlighted cells"},
        {Size1, "The size of the cells"},
        {Help1, "The help text and the program's version"},
    };
    for (const auto& [Menu, Description] : Menus) {
        Menu->setAccessibleName(QString(Menu->title()).remove(QLatin1Char('&')));
        Menu->setAccessibleDescription(QLatin1String(Description));
    }
    // A submenu left with Escape gives the focus back to its item, which a screen reader is told of; a
    // command chosen in it closes the menus, and then there is nothing to tell.
    for (QMenu* Submenu : {Answer1, Color1, Size1})
        connect(Submenu, &QMenu::aboutToHide, this, [Submenu, Owner = Submenu->parentWidget()] {
            QTimer::singleShot(0, Submenu, [Submenu, Owner = QPointer<QWidget>(Owner)] {
                auto* Menu = qobject_cast<QMenu*>(Owner.data());
                if (Menu && Menu->isVisible() && Menu->activeAction() == Submenu->menuAction())
                    NotifyMenuItemFocus(Submenu->menuAction());
            });
        });
}

// ---------------------------------------------------------------------------------------------------
// Hints

void TForm1::AskHint()
{
    if (HintRunner->Busy())
        return;
    HintAskedFor = std::make_unique<TPuzzle>(Puzzle);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    HintRunner->Start(Puzzle, HintBudget);
}

void TForm1::CancelHint()
{
    if (!HintRunner->Busy())
        return;
    HintRunner->Cancel();
    HintAskedFor.reset();
    QGuiApplication::restoreOverrideCursor();
}

namespace {

// The same position: the board's playable area and the moves made; a pick does not count.
bool SamePosition(const TPuzzle& A, const TPuzzle& B)
{
    if (A.BoardWidth != B.BoardWidth || A.BoardHeight != B.BoardHeight || A.MoveCount != B.MoveCount)
        return false;
    for (int Y = 1; Y <= A.BoardHeight; ++Y)
        for (int X = 1; X <= A.BoardWidth; ++X)
            if (PlainCode(A.Board[X][Y]) != PlainCode(B.Board[X][Y]))
                return false;
    return std::equal(A.History + 1, A.History + A.MoveCount + 1, B.History + 1);
}

} // namespace

void TForm1::HintAnswered(const THint& Hint)
{
    QGuiApplication::restoreOverrideCursor();
    const std::unique_ptr<TPuzzle> AskedFor = std::move(HintAskedFor);
    if (!AskedFor || !SamePosition(*AskedFor, Puzzle) || !Game1Enabled())
        return;
    if (Hint.Kind == THint::TKind::Jump) {
        if (Puzzle.Selected)
            DropChip(Puzzle, *this);
        // Only the hinted jump is marked, so that its landing cell is the one place the chip can go.
        if (PickChipForJump(Puzzle, *this, Hint.Next))
            Board->setCursor(DropNg);
        ShowKeyCursor({UnpackX(Hint.Next.To), UnpackY(Hint.Next.To)});
        Announce(QString::fromStdString(HintAnnouncementText(Puzzle, Hint.Next)));
        return;
    }
    // Not the last word: the solver goes on with the position while the player reads the box, which says so.
    QString Text = QString::fromStdString(HintBoxText(Hint));
    if (!HintIsLastWord(Hint)) {
        HintRunner->Ponder(Puzzle, SecondThoughtBudget);
        Text += QLatin1Char('\n') + QLatin1String(ThinkingOnText);
    }
    const int Back = HintTakeBack(Hint);
    if (Back < 1) {
        Platform.ShowInformation(this, Text);
        return;
    }
    const bool TakeBackChosen =
        Platform.AskTakeBack(this, Text, QString::fromStdString(TakeBackCaption(Back)));
    // The box is modal, yet the window may have been closed or changed while it showed.
    if (TakeBackChosen && SamePosition(*AskedFor, Puzzle))
        TakeBackMoves(Back);
}

} // namespace qim
