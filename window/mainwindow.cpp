// The main window: the board, its menus, and the game's session shown and driven by mouse and keys.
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
    ThinkingBox = new TThinkingBox(this, [this] { Session.StopLongThinking(); });
    connect(HintRunner, &THintRunner::Answered, this, &TForm1::HintAnswered);
    connect(Game1, &QMenu::aboutToShow, this, &TForm1::Game1Click);
    connect(Size1, &QMenu::aboutToShow, this, &TForm1::Size1Click);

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
    Session.CancelHint();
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
        if (const auto Shortened = SaveSettingsMakingFolders(S, SettingsWriteFile))
            ReportError(*Shortened);
    } catch (const std::exception& E) {
        ReportError(QString::fromUtf8(E.what()));
    }
}

void TForm1::closeEvent(QCloseEvent* Event)
{
    CancelHint();
    // A close during playback ends it as a click does; the window closes once the move being shown is
    // complete, so that the board and the moves made agree.
    if (Session.PlaybackRunning()) {
        Session.Click();
        CloseAfterPlayback = true;
        Event->ignore();
        return;
    }
    Event->accept();
}

void TForm1::UpdateCaption()
{
    setWindowTitle(QString::fromStdString(Session.Caption(frameGeometry().width())));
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

void TForm1::DrawLifted(int X, int Y)
{
    if (!InsidePlayableArea(Puzzle, X, Y))
        return;
    const auto Lifted = std::make_unique<TPuzzle>(Puzzle);
    Lifted->Board[X][Y] = CellHole;
    const int Size = EffectiveCellSize();
    DrawCell(Offscreen, *Lifted, Colors, Size, X, Y);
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
    Session.Generate(Rng, {MaxBoardWidth, MaxBoardHeight}, Difficulty);
    QGuiApplication::restoreOverrideCursor();
}

void TForm1::NewPuzzleWanted()
{
    GeneratePuzzle();
    SetClientSize();
    UpdateCaption();
    FormPaint();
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
    int X = 0, Y = 0;
    CellUnder(PixelX, PixelY, X, Y);
    if (const auto Which = ButtonOf(Button))
        Session.MouseUp(*Which, X, Y);
    else
        CancelHint();
}

void TForm1::FormMouseMove(int PixelX, int PixelY)
{
    int X = 0, Y = 0;
    if (CellUnder(PixelX, PixelY, X, Y))
        Session.PointerMove(X, Y);
}

void TForm1::FormClick()
{
    Session.Click();
}

void TForm1::SetPointer(TPointer Pointer)
{
    if (Pointer == TPointer::Default)
        Board->unsetCursor();
    else
        Board->setCursor(Pointer == TPointer::Ok ? DropOk : DropNg);
}

// ---------------------------------------------------------------------------------------------------
// Answer playback

void TForm1::Answer1Click(QAction* Sender)
{
    const TCommand Speed = Sender == Slow1     ? TCommand::Slow
                           : Sender == Midium1 ? TCommand::Midium
                                               : TCommand::Quick;
    // A restart asked first is answered by the box before this returns; then the moves are shown.
    Session.Command(Speed);
    if (Session.PlaybackRunning())
        PlayAnswer();
}

void TForm1::PlayAnswer()
{
    while (Session.PlaybackRunning())
        WaitTicks(Session.PlaybackWaitTicks());
    if (CloseAfterPlayback)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TForm1::Timer1Timer()
{
    ++Timer1Tag;
}

void TForm1::WaitTicks(int N)
{
    // The ticks are brought to the session from this wait only, never from a dialog's own event loop, so
    // that a dialog opened meanwhile holds the playback.
    const unsigned Wait = Session.PlaybackWaitId();
    int Brought = 0;
    Timer1Tag = 0;
    Timer1->start();
    emit Waiting(N);
    // The pending events are handled at least once; then the wait sleeps until the next event.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (Session.PlaybackRunning() && Session.PlaybackWaitId() == Wait) {
        if (Session.StopRequested() || QCoreApplication::closingDown())
            Session.EndWait();
        else if (Brought < Timer1Tag) {
            ++Brought;
            Session.Tick();
        } else
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    Timer1->stop();
}

void TForm1::PlaybackChanged()
{
    if (Session.PlaybackRunning())
        setWindowTitle(QLatin1String(AnswerModeCaption));
    Game1->menuAction()->setEnabled(!Session.PlaybackRunning());
    UpdatePlayItems();
}

// ---------------------------------------------------------------------------------------------------
// Menu commands

bool TForm1::Game1Enabled() const
{
    return Game1->menuAction()->isEnabled();
}

void TForm1::Game1Click()
{
    Session.Command(TCommand::GameMenuOpened);
}

void TForm1::UpdatePlayItems()
{
    const std::pair<QAction*, TCommand> Items[] = {
        {New1, TCommand::New},       {Restart1, TCommand::Restart}, {TakeBack1, TCommand::TakeBack},
        {Redo1, TCommand::Redo},     {Hint1, TCommand::Hint},       {Slow1, TCommand::Slow},
        {Midium1, TCommand::Midium}, {Quick1, TCommand::Quick},     {Open1, TCommand::Open},
        {Save1, TCommand::Save},
    };
    for (const auto& [Item, Command] : Items)
        Item->setEnabled(Session.Enabled(Command));
}

void TForm1::TakeBack1Click()
{
    Session.Command(TCommand::TakeBack);
}

void TForm1::Redo1Click()
{
    Session.Command(TCommand::Redo);
}

void TForm1::RedoMove()
{
    Session.Command(TCommand::Redo);
}

void TForm1::Hint1Click()
{
    Session.Command(TCommand::Hint);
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
    Session.Command(TCommand::Restart);
    unsetCursor();
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::ColorOptClick(QAction* Sender)
{
    Session.CancelHint();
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
    const auto Loaded = std::make_unique<TPuzzle>(Puzzle);
    try {
        LoadPuzzleFile(*Loaded, *Name);
    } catch (const std::exception& E) {
        Platform.ShowError(this, QString::fromUtf8(E.what()));
        return;
    }
    FolderUsed(*Name);
    Session.Replace(*Loaded, OpenedPuzzleWhat);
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
// Keyboard play, what a screen reader is told, and the hint's questions

bool TForm1::FormKeyDown(int Key, Qt::KeyboardModifiers Shift, bool AutoRepeat)
{
    return Session.Key(BoardKeyFor(Key, Shift), AutoRepeat);
}

void TForm1::KeyCursorMoved(std::optional<TCell> Was, std::optional<TCell> Now)
{
    const int Size = EffectiveCellSize();
    if (Was)
        Board->update(CellRect(Was->X, Was->Y, Size));
    if (!Now) {
        NotifyBoardFocus(Board);
        return;
    }
    KeyCursor = ToPoint(*Now);
    Board->update(CellRect(Now->X, Now->Y, Size));
    NotifyCellFocus(Board, Now->X, Now->Y);
}

void TForm1::BoardReplaced()
{
    NotifyTableReset(Board);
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

void TForm1::ShowBox(const TBox& Box)
{
    const QString Text = QString::fromStdString(Box.Text);
    TBoxAnswer Answer = TBoxAnswer::Ok;
    switch (Box.Kind) {
    case TBox::TKind::Solved:
        Answer = Platform.AskYesNo(this, Text) ? TBoxAnswer::Yes : TBoxAnswer::No;
        break;
    case TBox::TKind::RestartFirst:
        Answer = Platform.AskOkCancel(this, Text) ? TBoxAnswer::Ok : TBoxAnswer::Cancel;
        break;
    case TBox::TKind::Information:
        Platform.ShowInformation(this, Text);
        break;
    case TBox::TKind::TakeBack:
        // The box is modal, yet the window may have been closed or changed while it showed.
        Answer = Platform.AskTakeBack(this, Text, QString::fromStdString(Box.TakeBackCaption))
                     ? TBoxAnswer::TakeBack
                     : TBoxAnswer::Ok;
        break;
    }
    Session.BoxAnswered(Box.Id, Answer);
}

void TForm1::Think(const TThinkRequest& Request)
{
    if (Request.Mode == TThinkRequest::TMode::Answer) {
        HintQuestion = Request.Id;
        HintRunner->Start(*Request.Position, Request.Budget, Request.Long);
    } else {
        HintRunner->Ponder(*Request.Position, Request.Budget);
    }
}

void TForm1::StopThinking()
{
    HintRunner->Cancel();
}

void TForm1::ShowThinking(bool Shown, std::chrono::milliseconds Limit)
{
    if (Shown) {
        ThinkingBox->Begin(Limit, std::chrono::milliseconds(HintAsked.isValid() ? HintAsked.elapsed() : 0));
    } else {
        ThinkingBox->End();
        HintRunner->EndLong();
    }
}

void TForm1::ShowBusy(bool Busy)
{
    if (Busy) {
        HintAsked.start();
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void TForm1::HintAnswered(const THint& Hint)
{
    Session.HintAnswered(HintQuestion, Hint);
}

} // namespace qim
