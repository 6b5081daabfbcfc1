// The main window: start-up, sizing, caption, menu commands, settings and puzzle files.
#include "difficultydialog.h"
#include "drawing.h"
#include "environment.h"
#include "files.h"
#include "puzzlefile.h"
#include "settings.h"
#include "windowfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextStream>
#include <fstream>
#include <functional>

namespace qim::test {
namespace {

struct TScreenCase {
    int Width, Height, MaxWidth, MaxHeight, Cap;
};

void PrintTo(const TScreenCase& C, std::ostream* Os)
{
    *Os << C.Width << "x" << C.Height;
}

class StartUpTest : public WindowTest, public ::testing::WithParamInterface<TScreenCase> {};

TEST_P(StartUpTest, GeneratorAreaAndDifficultyCapFollowTheScreen)
{
    const TScreenCase C = GetParam();
    Platform.Screen = {C.Width, C.Height};
    WriteBytes(Dir.filePath("Raruri.ini"), "[Game]\nSize=600\n");
    Create();
    EXPECT_EQ(Form->MaxBoardWidth, C.MaxWidth);
    EXPECT_EQ(Form->MaxBoardHeight, C.MaxHeight);
    EXPECT_EQ(Form->Difficulty, C.Cap);
}

INSTANTIATE_TEST_SUITE_P(Screens, StartUpTest,
                         ::testing::Values(TScreenCase{640, 480, 31, 21, 108},
                                           TScreenCase{800, 600, 39, 27, 175},
                                           TScreenCase{1024, 768, 50, 35, 291},
                                           TScreenCase{1280, 1024, 63, 48, 504},
                                           TScreenCase{1600, 1200, 63, 48, 504}));

TEST_F(WindowTest, StartUpLeavesASmallDifficultyAloneAndKnowsItsFiles)
{
    WriteBytes(Dir.filePath("Raruri.ini"), "[Game]\nSize=2\n");
    Create();
    EXPECT_EQ(Form->Difficulty, 2);
    EXPECT_EQ(Form->HelpFile, Dir.path() + "/RARURI.HLP");
    EXPECT_EQ(Form->OpenDialog1.InitialFolder, Dir.path());
    EXPECT_EQ(Form->SaveDialog1.InitialFolder, Dir.path());
    EXPECT_TRUE(Form->FirstPaint);
    EXPECT_EQ(Form->windowTitle(), "QIM for Windows95");
    EXPECT_EQ(Form->Board->size(), QSize(172, 60));
    EXPECT_EQ(Form->pos(), QPoint(0, 0));
    EXPECT_FALSE(Form->windowFlags() & Qt::WindowMaximizeButtonHint);
}

struct TFitCase {
    int ScreenW, ScreenH, BoardW, BoardH, CellSizeIn, CellSizeOut;
};

void PrintTo(const TFitCase& C, std::ostream* Os)
{
    *Os << "screen " << C.ScreenW << "x" << C.ScreenH << ", board " << C.BoardW << "x" << C.BoardH
        << ", cell " << C.CellSizeIn;
}

class FitTest : public WindowTest, public ::testing::WithParamInterface<TFitCase> {};

TEST_P(FitTest, LowersTheCellSizeUntilTheBoardFits)
{
    const TFitCase C = GetParam();
    Platform.Screen = {C.ScreenW, C.ScreenH};
    Create();
    Form->Puzzle.BoardWidth = static_cast<int16_t>(C.BoardW);
    Form->Puzzle.BoardHeight = static_cast<int16_t>(C.BoardH);
    Form->CellSize = static_cast<int16_t>(C.CellSizeIn);
    Form->FitCellSizeToScreen();
    EXPECT_EQ(Form->CellSize, C.CellSizeOut);
    Form->SizeWindowToBoard();
    EXPECT_EQ(Form->Board->size(), QSize(C.CellSizeOut * C.BoardW, C.CellSizeOut * C.BoardH));
    EXPECT_EQ(Form->Offscreen.size(), Form->Board->size());
}

INSTANTIATE_TEST_SUITE_P(Boards, FitTest,
                         ::testing::Values(TFitCase{1024, 768, 50, 35, 32, 20},
                                           TFitCase{1024, 768, 40, 30, 32, 23},
                                           TFitCase{1024, 768, 20, 15, 32, 32},
                                           TFitCase{1024, 768, 10, 12, 59, 59}, // exact fit: 708 div 12
                                           TFitCase{1024, 768, 5, 5, 10, 10},   // never raised
                                           TFitCase{640, 480, 64, 49, 32, 8}));

TEST_F(WindowTest, CaptionWordingFollowsTheOuterWidth)
{
    Create();
    Form->FirstPaint = false;
    Form->show();
    Form->Puzzle.MoveCount = 7;
    Form->Puzzle.SolutionLength = 25;
    const int Frame = Form->frameGeometry().width() - Form->width();
    for (const auto& [Outer, Caption] : std::vector<std::pair<int, QString>>{
             {231, "QIM for Windows95 (7/25)"}, {230, "QIM (7/25)"}, {151, "QIM (7/25)"}, {150, "(7/25)"}}) {
        Form->Board->setFixedSize(Outer - Frame, 40);
        Form->layout()->activate();
        ASSERT_EQ(Form->frameGeometry().width(), Outer);
        Form->UpdateCaption();
        EXPECT_EQ(Form->windowTitle(), Caption) << Outer;
    }
}

TEST_F(WindowTest, FirstPaintMakesAPuzzleSizedAndCaptioned)
{
    CreateShown();
    const TPuzzle& P = Form->Puzzle;
    ASSERT_GT(P.SolutionLength, 0);
    EXPECT_EQ(P.MoveCount, 0);
    EXPECT_EQ(Form->Board->size(), QSize(Form->CellSize * P.BoardWidth, Form->CellSize * P.BoardHeight));
    EXPECT_EQ(Form->Offscreen.size(), Form->Board->size());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("QIM for Windows95 (0/%1)").arg(P.SolutionLength));
    // The picture holds the start position: every cell drawn by its code.
    for (int Y = 1; Y <= P.BoardHeight; ++Y)
        for (int X = 1; X <= P.BoardWidth; ++X) {
            const QRect R = CellRect(X, Y, Form->CellSize);
            const QRgb Inside = Form->Offscreen.pixel(R.left() + 1, R.top() + 1);
            EXPECT_EQ(Inside, ColorOf(Form->Colors[P.Board[X][Y] == CellOutside ? 1 : 2]).rgb())
                << X << "," << Y;
        }
}

// ----- settings through the window's life -----

TEST_F(WindowTest, NoSettingsFileGivesDefaultsAndEndsWithAllSixKeys)
{
    Create();
    EXPECT_EQ(Form->Colors[1], 8388608);
    EXPECT_EQ(Form->Colors[4], 65280);
    EXPECT_EQ(Form->CellSize, 32);
    EXPECT_EQ(Form->Difficulty, 10);
    Form.reset();
    const std::string Text = ReadBytes(Dir.filePath("Raruri.ini"));
    for (const char* Line :
         {"BackGround=8388608", "Board=32896", "Chip=255", "Target=65280", "BSize=32", "Size=10"})
        EXPECT_NE(Text.find(Line), std::string::npos) << Line << " in\n" << Text;
}

TEST_F(WindowTest, ChangedSettingsAreFoundAtTheNextStart)
{
    Platform.Screen = {640, 480};
    WriteBytes(Dir.filePath("Raruri.ini"), "; mine\n[Game]\nSize=500\n");
    Create();
    Form->Colors[3] = 0x123456;
    Form->CellSize = 24;
    Form.reset();
    Create();
    EXPECT_EQ(Form->Colors[3], 0x123456);
    EXPECT_EQ(Form->CellSize, 24);
    EXPECT_EQ(Form->Difficulty, 108);
    Form.reset();
    EXPECT_TRUE(ReadBytes(Dir.filePath("Raruri.ini")).starts_with("; mine\n"));
}

TEST_F(WindowTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheWindowStillCloses)
{
    WriteBytes(Dir.filePath("plain"), "not a folder");
    Platform.Folder = Dir.filePath("plain");
    Create();
    Form.reset();
    ASSERT_EQ(Platform.Errors.size(), 1);
    EXPECT_TRUE(Platform.Errors[0].contains("Raruri.ini")) << Platform.Errors[0].toStdString();
}

// A settings file that is no settings file: the defaults, one box at start naming the file, and at exit a
// box that the settings were not saved, the file left as it was.
TEST_F(WindowTest, ARefusedSettingsFileIsToldOnceAndLeftAsItIs)
{
    const QString FileName = Dir.filePath("Raruri.ini");
    const std::string Huge = "[Game]\nSize=7\nBSize=20\n" + std::string(MaxSettingsFileBytes, ';');
    struct TCase {
        const char* Name;
        std::function<void()> Make;
        QString Reason;
    };
    const TCase Cases[] = {
        {"larger than 1 MiB", [&] { WriteBytes(FileName, Huge); }, "it is larger than 1 MiB"},
        {"a folder", [&] { ASSERT_TRUE(QDir(Dir.path()).mkdir("Raruri.ini")); },
         "the name is that of a folder, not of a file"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Case.Make();
        const QStringList Entries = QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
        Platform.Errors.clear();
        Create();
        EXPECT_EQ(Form->Difficulty, 10);
        EXPECT_EQ(Form->CellSize, 32);
        EXPECT_EQ(Form->Colors[1], 8388608);
        EXPECT_TRUE(Platform.Errors.isEmpty()) << "told once the event loop runs, not inside the constructor";
        for (int I = 0; I < 5; ++I)
            QCoreApplication::processEvents();
        ASSERT_EQ(Platform.Errors, QStringList{SettingsNotReadMessage(FileName, Case.Reason)});

        Form.reset();
        ASSERT_EQ(Platform.Errors.size(), 2);
        EXPECT_EQ(Platform.Errors[1], SettingsNotSavedMessage(FileName, Case.Reason));
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden), Entries);
        if (QFileInfo(FileName).isFile()) {
            EXPECT_TRUE(ReadBytes(FileName) == Huge) << "the file was changed";
        }
        QFile::remove(FileName);
        QDir(Dir.path()).rmdir("Raruri.ini");
    }
    // The messages as the player reads them.
    EXPECT_EQ(Platform.Errors[0],
              "The settings file \"" + QDir::toNativeSeparators(FileName) +
                  "\" was not read: the name is that of a folder, not of a file. The game "
                  "starts with the default settings.");
    EXPECT_EQ(Platform.Errors[1],
              "The settings were not saved: the settings file \"" + QDir::toNativeSeparators(FileName) +
                  "\" was not read at start (the name is that of a folder, not of a file), so "
                  "it is left as it was.");
}

// Ended by a signal, nobody may be there to answer a box: what went wrong goes to standard error instead,
// the box at start included when the signal comes before it.
TEST_F(WindowTest, EndedBySignalTheSettingsFailureGoesToStandardError)
{
    WriteBytes(Dir.filePath("plain"), "not a folder");
    const QString InPlain = Dir.filePath("plain") + "/Raruri.ini", Refused = Dir.filePath("Raruri.ini");
    ASSERT_TRUE(QDir(Dir.path()).mkdir("Raruri.ini"));
    const QString Folder = "the name is that of a folder, not of a file";
    struct TCase {
        const char* Name;
        QString ProgramFolder;
        QStringList Messages;
    };
    const TCase Cases[] = {
        {"the save fails",
         Dir.filePath("plain"),
         {SettingsNotWrittenMessage(InPlain, "invalid file name, or the folder does not exist")}},
        {"the file was refused at start",
         Dir.path(),
         {SettingsNotReadMessage(Refused, Folder), SettingsNotSavedMessage(Refused, Folder)}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Platform.Folder = Case.ProgramFolder;
        Create();
        Form->show();
        testing::internal::CaptureStderr();
        Form->EndBySignal();
        EXPECT_FALSE(Form->isVisible());
        for (int I = 0; I < 5; ++I)
            QCoreApplication::processEvents();
        Form.reset();
        const std::string Said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Platform.Errors.isEmpty()) << Platform.Errors.join('\n').toStdString();
        EXPECT_EQ(Said, ("qim: " + Case.Messages.join("\nqim: ") + "\n").toStdString());
    }
}

// A screen too small for any board (a huge scale factor) shrinks the cell size and the difficulty below
// what the reader takes back; the file keeps the smallest values it takes.
TEST_F(WindowTest, ATinyScreenStillSavesSettingsTheReaderTakes)
{
    Platform.Screen = {64, 48};
    CreateShown();
    Form.reset();
    const TSettings Saved = ReadSettingsText(ReadBytes(Dir.filePath("Raruri.ini")));
    const std::string Text = ReadBytes(Dir.filePath("Raruri.ini"));
    EXPECT_NE(Text.find("\nSize=1\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("\nBSize=" + std::to_string(SmallestStoredCellSize) + "\n"), std::string::npos)
        << Text;
    EXPECT_TRUE(Platform.Errors.isEmpty());
}

// An installed game's folder may not be written: the file dialogs start in the folder the player last
// used, kept in the settings, else in the documents folder, else home. A portable copy's dialogs start
// beside the program, as ever, and its settings file gains no folder.
TEST_F(WindowTest, FileDialogsStartWhereThePlayerMaySave)
{
    TEnvironment Environment;
    Environment.Set("XDG_CONFIG_HOME", Dir.filePath("config"));
    const QString Documents = Dir.filePath("Documents"), Games = Dir.filePath("games");
    Platform.Home = Dir.filePath("home");
    Platform.Documents = Documents;
    ASSERT_TRUE(QDir().mkpath(Platform.Home));
    ASSERT_TRUE(QDir().mkpath(Games));
    Platform.ProgramFolderWritable = false;
    Create();
    EXPECT_EQ(Form->OpenDialog1.InitialFolder, Platform.Home) << "no documents folder yet";
    Form.reset();

    ASSERT_TRUE(QDir().mkpath(Documents));
    Create();
    Lay({"oo."}, {Move(1, 1, 3, 1)});
    Platform.FileNames.push_back(Games + "/one.QIM");
    EXPECT_TRUE(Form->Save1Click());
    Platform.FileNames.push_back(std::nullopt);
    Form->Open1Click();
    EXPECT_EQ(Platform.DialogFolders, (QStringList{Documents, Games}));
    Form.reset();
    const std::string Own = ReadBytes(Dir.filePath("config/qim/Raruri.ini"));
    EXPECT_NE(Own.find("LastFolder=" + Games.toStdString() + "\n"), std::string::npos) << Own;
    Create();
    EXPECT_EQ(Form->OpenDialog1.InitialFolder, Games);
    EXPECT_EQ(Form->SaveDialog1.InitialFolder, Games);
    Form.reset();

    Platform.ProgramFolderWritable = true;
    Platform.DialogFolders.clear();
    Create();
    Lay({"oo."}, {Move(1, 1, 3, 1)});
    Platform.FileNames.push_back(Games + "/two.QIM");
    EXPECT_TRUE(Form->Save1Click());
    Platform.FileNames.push_back(std::nullopt);
    Form->Open1Click();
    EXPECT_EQ(Platform.DialogFolders, (QStringList{Dir.path(), Dir.path()}));
    Form.reset();
    const std::string Beside = ReadBytes(Dir.filePath("Raruri.ini"));
    EXPECT_EQ(Beside.find("LastFolder"), std::string::npos) << Beside;
    EXPECT_TRUE(Platform.Errors.isEmpty()) << Platform.Errors.join('\n').toStdString();
}

// ----- menu commands -----

TEST_F(WindowTest, GameMenuCancelsAPickAndSetsItsItems)
{
    Create();
    Lay({"oo.", "..."}, {Move(1, 1, 3, 1)});
    Release(Qt::LeftButton, 1, 1);
    ASSERT_TRUE(Form->Puzzle.Selected);
    Form->Game1Click();
    EXPECT_FALSE(Form->Puzzle.Selected);
    EXPECT_EQ(Cell(1, 1), CellChip);
    EXPECT_EQ(Cell(2, 1), CellChip);
    EXPECT_EQ(Cell(3, 1), CellHole);
    EXPECT_TRUE(Form->Save1->isEnabled());
    EXPECT_FALSE(Form->Restart1->isEnabled());
    Form->Puzzle.MoveCount = 1;
    Form->Game1Click();
    EXPECT_TRUE(Form->Restart1->isEnabled());
}

TEST_F(WindowTest, MenuItemsCarryTheirCaptionsAndTags)
{
    Create();
    struct TItem {
        QAction* Item;
        const char* Caption;
        int Tag;
        const char* Shortcut;
    };
    // The usual keys of a desktop program's commands, and none for the game's own items.
    const TItem Items[] = {
        {Form->New1, "&New", 0, "Ctrl+N"},
        {Form->Restart1, "&Restart", 0, ""},
        {Form->Slow1, "&Slow", 12, ""},
        {Form->Midium1, "&Midium", 6, ""},
        {Form->Quick1, "&Quick", 1, ""},
        {Form->Open1, "&Open", 0, "Ctrl+O"},
        {Form->Save1, "&Save", 0, "Ctrl+S"},
        {Form->Exit1, "E&xit", 0, "Ctrl+Q"},
        {Form->BackGround1, "Back&Ground", 1, ""},
        {Form->Board1, "&Board", 2, ""},
        {Form->Chip1, "&Chip", 3, ""},
        {Form->Target1, "&Target", 4, ""},
        {Form->Initialize1, "&Initialize", 0, ""},
        {Form->Smaller1, "&Smaller", -4, ""},
        {Form->Bigger1, "&Bigger", 4, ""},
        {Form->Standard1, "&Standard", 0, ""},
        {Form->Max1, "&Max", 0, ""},
        {Form->Index1, "&Index", 0, "F1"},
        {Form->About1, "&About", 0, ""},
    };
    for (const TItem& I : Items) {
        EXPECT_EQ(I.Item->text(), I.Caption);
        EXPECT_EQ(I.Item->data().toInt(), I.Tag) << I.Caption;
        EXPECT_EQ(I.Item->shortcut().toString(QKeySequence::PortableText), I.Shortcut) << I.Caption;
    }
    QStringList Game;
    for (QAction* A : Form->Game1->actions())
        Game << (A->isSeparator() ? "-" : A->text());
    EXPECT_EQ(Game.join(' '), "&New &Restart - &Take back Re&do &Hint - &Answer - &Open &Save - E&xit");
}

TEST_F(WindowTest, NewTakesTheSliderPositionAndOnlyOkMakesAPuzzle)
{
    Create();
    Lay({"oo."}, {Move(1, 1, 3, 1)});
    Platform.Difficulties.push_back({23, false});
    Form->New1Click();
    EXPECT_EQ(Platform.LastDifficultyPosition, 10);
    EXPECT_EQ(Platform.LastDifficultyMaximum, 50 * 35 / 6);
    EXPECT_EQ(Form->Difficulty, 23);
    EXPECT_EQ(Form->Puzzle.BoardWidth, 3) << "cancel keeps the puzzle";

    Platform.Difficulties.push_back({5, true});
    Form->New1Click();
    EXPECT_EQ(Platform.LastDifficultyPosition, 23);
    EXPECT_EQ(Form->Difficulty, 5);
    EXPECT_GE(Form->Puzzle.SolutionLength, 3);
    EXPECT_EQ(Form->windowTitle(),
              QStringLiteral("QIM for Windows95 (0/%1)").arg(Form->Puzzle.SolutionLength));
}

TEST(DifficultyDialog, LayoutLabelAndSliderRange)
{
    TForm2 Dialog;
    EXPECT_EQ(Dialog.size(), QSize(195, 96));
    EXPECT_EQ(Dialog.windowTitle(), "QIM for Win Size Setting");
    EXPECT_EQ(Dialog.ScrollBar1->geometry(), QRect(12, 32, 169, 16));
    EXPECT_EQ(Dialog.Label1->geometry(), QRect(24, 8, 149, 17));
    EXPECT_EQ(Dialog.BitBtn1->text(), "Ok");
    EXPECT_EQ(Dialog.BitBtn2->text(), "Cancel");
    EXPECT_TRUE(Dialog.BitBtn1->isDefault());
    EXPECT_EQ(Dialog.ScrollBar1->minimum(), 4);
    EXPECT_EQ(Dialog.ScrollBar1->pageStep(), 10);
    Dialog.ScrollBar1->setMaximum(108);
    Dialog.ScrollBar1->setValue(2);
    EXPECT_EQ(Dialog.ScrollBar1->value(), 4);
    EXPECT_EQ(Dialog.Label1->text(), "Difficulty : 4");
    Dialog.ScrollBar1->setValue(20);
    EXPECT_EQ(Dialog.Label1->text(), "Difficulty : 20");
    Dialog.ScrollBar1->setValue(500);
    EXPECT_EQ(Dialog.Label1->text(), "Difficulty : 108");
}

TEST(DifficultyDialog, KeysMoveTheSliderByOneOrTenOrToItsEnds)
{
    TForm2 Dialog;
    Dialog.ScrollBar1->setMaximum(108);
    Dialog.ScrollBar1->setValue(50);
    for (const auto& [Key, Value] : std::vector<std::pair<Qt::Key, int>>{{Qt::Key_Right, 51},
                                                                         {Qt::Key_Down, 52},
                                                                         {Qt::Key_Left, 51},
                                                                         {Qt::Key_Up, 50},
                                                                         {Qt::Key_PageDown, 60},
                                                                         {Qt::Key_PageUp, 50},
                                                                         {Qt::Key_End, 108},
                                                                         {Qt::Key_Home, 4}}) {
        QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier);
        QCoreApplication::sendEvent(Dialog.ScrollBar1, &Press);
        EXPECT_EQ(Dialog.ScrollBar1->value(), Value) << QKeySequence(Key).toString().toStdString();
        EXPECT_EQ(Dialog.Label1->text(), QStringLiteral("Difficulty : %1").arg(Value));
    }
}

TEST_F(WindowTest, RestartTakesEveryMoveBack)
{
    Create();
    Lay({"oo.o."}, {Move(1, 1, 3, 1), Move(4, 1, 2, 1)});
    const TPuzzle Start = Form->Puzzle;
    Form->Puzzle.MoveCount = 2;
    Form->Puzzle.History[1] = Move(1, 1, 3, 1);
    Form->Puzzle.History[2] = Move(4, 1, 2, 1);
    for (const auto& [X, Code] : std::vector<std::pair<int, int16_t>>{{1, 1}, {2, 2}, {3, 1}, {4, 1}, {5, 1}})
        Form->Puzzle.Board[X][1] = Code;
    Form->Restart1Click();
    EXPECT_EQ(Form->Puzzle.MoveCount, 0);
    for (int X = 1; X <= 5; ++X)
        EXPECT_EQ(Cell(X, 1), Start.Board[X][1]) << X;
    EXPECT_TRUE(Form->windowTitle().endsWith("(0/2)"));
}

TEST_F(WindowTest, ColourCommandsRedrawAndCancelChangesNothing)
{
    Create();
    Lay({"o."});
    Platform.ColorChoices.push_back(std::nullopt);
    Form->ColorOptClick(Form->Board1);
    EXPECT_EQ(Platform.LastColorOffered, ColorOf(32896));
    EXPECT_EQ(Form->Colors[2], 32896);

    Platform.ColorChoices.push_back(QColor(10, 20, 30));
    Form->ColorOptClick(Form->Board1);
    EXPECT_EQ(Form->Colors[2], ValueOf(QColor(10, 20, 30)));
    EXPECT_EQ(Form->Offscreen.pixel(CellRect(2, 1, 32).topLeft() + QPoint(2, 2)), qRgb(10, 20, 30));

    Form->Initialize1Click();
    EXPECT_EQ(Form->Colors[2], 32896);
    EXPECT_EQ(Form->Offscreen.pixel(CellRect(2, 1, 32).topLeft() + QPoint(2, 2)), ColorOf(32896).rgb());
}

struct TSizeCase {
    const char* Item;
    int Before, After;
};

void PrintTo(const TSizeCase& C, std::ostream* Os)
{
    *Os << C.Item << " from " << C.Before;
}

class SizeTest : public WindowTest, public ::testing::WithParamInterface<TSizeCase> {};

TEST_P(SizeTest, SizeCommandsOnATenByTenBoard)
{
    const TSizeCase C = GetParam();
    Create();
    std::vector<std::string> Rows(10, std::string(10, '.'));
    Lay(Rows);
    Form->CellSize = static_cast<int16_t>(C.Before);
    QAction* Item = C.Item == std::string("Max")        ? Form->Max1
                    : C.Item == std::string("Standard") ? Form->Standard1
                    : C.Item == std::string("Smaller")  ? Form->Smaller1
                                                        : Form->Bigger1;
    Form->SizeOptClick(Item);
    EXPECT_EQ(Form->CellSize, C.After);
    EXPECT_EQ(Form->Board->size(), QSize(10 * C.After, 10 * C.After));
    EXPECT_EQ(Form->Offscreen.size(), Form->Board->size());
}

INSTANTIATE_TEST_SUITE_P(Items, SizeTest,
                         ::testing::Values(TSizeCase{"Max", 32, 70}, TSizeCase{"Standard", 24, 32},
                                           TSizeCase{"Smaller", 22, 20}, TSizeCase{"Bigger", 12, 20},
                                           TSizeCase{"Bigger", 32, 36}));

TEST_F(WindowTest, SizeMenuEnablesOnlyWhatFits)
{
    Platform.Screen = {1020, 768};
    Create();
    Lay({std::string(50, '.')}); // 50 x 1: a cell size of 20 fills the 1000 pixels exactly
    for (const auto& [Size, Smaller, Bigger] : std::vector<std::tuple<int, bool, bool>>{
             {16, false, true}, {17, false, false}, {20, false, false}, {21, true, false}}) {
        Form->CellSize = static_cast<int16_t>(Size);
        Form->Size1Click();
        EXPECT_EQ(Form->Smaller1->isEnabled(), Smaller) << Size;
        EXPECT_EQ(Form->Bigger1->isEnabled(), Bigger) << Size;
    }
}

TEST_F(WindowTest, HelpAndAboutGoThroughTheDesktop)
{
    Create();
    Form->Index1Click();
    EXPECT_EQ(Platform.HelpFileShown, Dir.path() + "/RARURI.HLP");
    EXPECT_EQ(Platform.HelpTopicShown, "HID00000003");
    Form->About1Click();
    EXPECT_EQ(Platform.AboutShown, 1);
}

// ----- puzzle files -----

TEST_F(WindowTest, OpenFitsTheWindowToTheLoadedPuzzle)
{
    Platform.Screen = {640, 480};
    Create();
    Lay({"oo."}, {Move(1, 1, 3, 1)});
    TPuzzle Big;
    Big.BoardWidth = 64;
    Big.BoardHeight = 49;
    for (int Y = 1; Y <= 49; ++Y)
        for (int X = 1; X <= 64; ++X)
            Big.Board[X][Y] = CellHole;
    Big.Board[1][1] = Big.Board[2][1] = CellChip;
    Big.SolutionLength = 1;
    Big.Solution[1] = Move(1, 1, 3, 1);
    const QString Name = Dir.filePath("big.QIM");
    SavePuzzleFile(Big, Name);

    Platform.FileNames.push_back(Name);
    Form->Open1Click();
    EXPECT_EQ(Platform.DialogTitles.last(), "QIM for Windows (OPEN)");
    EXPECT_EQ(Form->CellSize, 8);
    EXPECT_EQ(Form->Board->size(), QSize(512, 392));
    EXPECT_EQ(Form->Puzzle.BoardWidth, 64);
    EXPECT_TRUE(Form->windowTitle().endsWith("(0/1)"));
}

TEST_F(WindowTest, ABadFileLeavesPuzzleWindowAndCaptionAsTheyWere)
{
    Create();
    Lay({"oo."}, {Move(1, 1, 3, 1)});
    const QString Name = Dir.filePath("short.QIM");
    WriteBytes(Name, "\x03"); // cut inside the width
    const QString Caption = Form->windowTitle();
    const QSize Client = Form->Board->size();
    Platform.FileNames.push_back(Name);
    Form->Open1Click();
    ASSERT_EQ(Platform.Errors.size(), 1);
    EXPECT_TRUE(Platform.Errors[0].contains("short.QIM"));
    EXPECT_EQ(Form->windowTitle(), Caption);
    EXPECT_EQ(Form->Board->size(), Client);
    EXPECT_EQ(Form->Puzzle.BoardWidth, 3);
    EXPECT_EQ(Cell(2, 1), CellChip);
}

TEST_F(WindowTest, SaveWritesThePuzzleAndReportsAFailure)
{
    Create();
    Lay({"oo."}, {Move(1, 1, 3, 1)});
    const QString Name = Dir.filePath("one.QIM");
    Platform.FileNames.push_back(Name);
    EXPECT_TRUE(Form->Save1Click());
    EXPECT_EQ(Platform.DialogTitles.last(), "QIM for Windows (SAVE)");
    const std::string Saved = ReadBytes(Name);
    ASSERT_NE(Saved, Unreadable);
    EXPECT_EQ(QByteArray::fromStdString(Saved).toHex(' '),
              "03 00 01 00 02 00 02 00 01 00 01 00 01 01 01 03 00 00");

    Platform.FileNames.push_back(std::nullopt);
    EXPECT_TRUE(Form->Save1Click()) << "a cancelled dialog is no failure";

    WriteBytes(Dir.filePath("plain"), "x");
    Platform.FileNames.push_back(Dir.filePath("plain/two.QIM"));
    EXPECT_FALSE(Form->Save1Click());
    EXPECT_EQ(Platform.Errors.size(), 1);
}

} // namespace
} // namespace qim::test
