// Tests of the desktop's own windows, shown without running a modal loop: the help window and what the
// file dialogs show.
#include "childprocess.h"
#include "files.h"
#include "qtplatform.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace qim::test {
namespace {

class HelpWindowTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString HelpFile;
    TQtPlatform Platform;
    QWidget Owner;

    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        HelpFile = Dir.filePath(QStringLiteral("RARURI.HLP"));
        // A long page with its topic at the end, so that the jump to it shows.
        std::string Html = "<html><body><h1>Top</h1>";
        for (int I = 0; I < 200; ++I)
            Html += "<p>Line " + std::to_string(I) + "</p>";
        Html += "<h2><a name=\"HID00000003\">Playing</a></h2><p>The topic.</p></body></html>";
        WriteBytes(HelpFile, Html);
    }

    // Opens the help as the Index command does and returns its window.
    QPointer<THelpWindow> Open()
    {
        Platform.ShowHelp(&Owner, HelpFile, QStringLiteral("HID00000003"));
        // The window system's word that the window is active comes as an event; shortcuts wait for it.
        QCoreApplication::processEvents();
        return Owner.findChild<THelpWindow*>();
    }

    // A closed help window is deleted once the event loop gets to it.
    static bool Gone(const QPointer<THelpWindow>& Window)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Window.isNull();
    }
};

TEST_F(HelpWindowTest, OpensAsAWindowOfItsOwnAtTheTopic)
{
    const QPointer<THelpWindow> Window = Open();
    ASSERT_TRUE(Window);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Window->isWindow());
    EXPECT_EQ(Window->windowTitle(), "QIM Help");
    EXPECT_TRUE(Window->Browser->toPlainText().contains("The topic."));
    EXPECT_GT(Window->Browser->verticalScrollBar()->value(), 0) << "scrolled down to the topic";
    ASSERT_NE(Window->Buttons->button(QDialogButtonBox::Close), nullptr);

    EXPECT_EQ(Open(), Window) << "a second Index shows the same window";
    EXPECT_EQ(Owner.findChildren<THelpWindow*>().size(), 1);
}

TEST_F(HelpWindowTest, ClosesByEscapeCtrlWOrTheCloseButton)
{
    struct TCase {
        const char* Name;
        std::function<void(THelpWindow&)> Act;
    };
    const std::vector<TCase> Cases = {
        {"Escape in the text", [](THelpWindow& W) { QTest::keyClick(W.Browser, Qt::Key_Escape); }},
        {"Ctrl+W in the text",
         [](THelpWindow& W) { QTest::keyClick(W.Browser, Qt::Key_W, Qt::ControlModifier); }},
        {"Escape on the Close button",
         [](THelpWindow& W) { QTest::keyClick(W.Buttons->button(QDialogButtonBox::Close), Qt::Key_Escape); }},
        {"Ctrl+W on the window", [](THelpWindow& W) { QTest::keyClick(&W, Qt::Key_W, Qt::ControlModifier); }},
        {"the Close button", [](THelpWindow& W) { W.Buttons->button(QDialogButtonBox::Close)->click(); }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QPointer<THelpWindow> Window = Open();
        ASSERT_TRUE(Window);
        ASSERT_TRUE(Window->isVisible());
        QTest::keyClick(Window->Browser, Qt::Key_W); // a plain W is no command
        EXPECT_TRUE(Window->isVisible());
        Case.Act(*Window);
        EXPECT_TRUE(Gone(Window));
    }
    const QPointer<THelpWindow> Again = Open();
    ASSERT_TRUE(Again) << "Index opens a new window after the last was closed";
    EXPECT_TRUE(Again->isVisible());
}

// The help file is read as every other file of the game: only a regular file of at most 1 MiB, and nothing
// waits. Each read runs in a child, ended by a watchdog should it wait after all.
TEST(HelpFile, OnlyARegularFileOfAtMostOneMebibyteIsReadAndNothingWaits)
{
    QTemporaryDir Dir;
    const QString Fifo = Dir.filePath("fifo"), Written = Dir.filePath("written"), Huge = Dir.filePath("huge");
    ASSERT_TRUE(MakeFifo(Fifo));
    ASSERT_TRUE(MakeFifo(Written));
    const std::string Html = "<html><body>help</body></html>";
    const int Writer = ::open(QFile::encodeName(Written).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(Writer, 0);
    ASSERT_EQ(::write(Writer, Html.data(), Html.size()), static_cast<ssize_t>(Html.size()));
    // 300 MB that take no room on the disk: only the size shows.
    WriteBytes(Huge, Html);
    ASSERT_TRUE(QFile::resize(Huge, 300'000'000));

    struct TCase {
        const char* Name;
        QString LinkTarget;
        QString Reason;
    };
    const TCase Cases[] = {
        {"FIFO without a writer", Fifo, "it is not a regular file"},
        {"FIFO whose writer keeps it open", Written, "it is not a regular file"},
        {"link to /dev/zero", "/dev/zero", "it is not a regular file"},
        {"300 MB", Huge, "it is larger than 1 MiB"},
        {"folder", Dir.path(), "the name is that of a folder, not of a file"},
        {"missing", Dir.filePath("missing"), "file not found"},
    };
    const QString HelpFile = Dir.filePath("RARURI.HLP");
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QFile::remove(HelpFile);
        ASSERT_TRUE(QFile::link(Case.LinkTarget, HelpFile));
        const QString Expected =
            "The help file " + QDir::toNativeSeparators(HelpFile) + " cannot be opened: " + Case.Reason + ".";
        EXPECT_TRUE(RunInChild({.Watchdog = 30}, [&] {
            QString Read = "untouched";
            const auto Failure = ReadHelpFile(HelpFile, Read);
            if (Failure != Expected)
                std::fprintf(stderr, "message: %s\n", qPrintable(Failure.value_or("<none>")));
            return Failure == Expected && Read == "untouched";
        }));
    }
    char Left[64];
    EXPECT_EQ(::read(Writer, Left, sizeof Left), static_cast<ssize_t>(Html.size()))
        << "nothing read from the FIFO";
    ::close(Writer);

    // Exactly 1 MiB is read, through a link too.
    const std::string Largest = Html + std::string(MaxHelpFileBytes - Html.size(), ' ');
    WriteBytes(Dir.filePath("largest"), Largest);
    QFile::remove(HelpFile);
    ASSERT_TRUE(QFile::link(Dir.filePath("largest"), HelpFile));
    QString Read;
    EXPECT_EQ(ReadHelpFile(HelpFile, Read), std::nullopt);
    EXPECT_EQ(Read.toStdString(), Largest);
}

struct TFilterCase {
    bool Save;
    QStringList Shown;
    // For each filter: a name it lets through and one it keeps out (empty when it keeps out nothing).
    QStringList Matching, NotMatching;
};

class FileDialogFilterTest : public ::testing::TestWithParam<TFilterCase> {};

TEST_P(FileDialogFilterTest, ShowTheDescriptionsAsWrittenAndMatchEitherCase)
{
    const TFilterCase C = GetParam();
    const TFileDialogSpec Spec = {C.Save ? QStringLiteral("QIM for Windows (SAVE)")
                                         : QStringLiteral("QIM for Windows (OPEN)"),
                                  C.Save ? QStringLiteral("QIM data files(*.QIM)|*.QIM|All Files(*.*)|*.*")
                                         : QStringLiteral("QIM data files(*.QIM)|*.QIM|All files(*.*)|*.*"),
                                  QStringLiteral("QIM"), QDir::tempPath()};
    QFileDialog Dialog(nullptr, Spec.Title, Spec.InitialFolder);
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    PrepareFileDialog(Dialog, Spec, C.Save);

    const auto* Types = Dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(Types, nullptr);
    QStringList Shown;
    for (int I = 0; I < Types->count(); ++I)
        Shown << Types->itemText(I);
    EXPECT_EQ(Shown.join(" | ").toStdString(), C.Shown.join(" | ").toStdString());
    EXPECT_EQ(Types->currentIndex(), 0) << "the QIM files are offered first";

    const auto* Model = Dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(Model, nullptr);
    for (int I = 0; I < C.Shown.size(); ++I) {
        Dialog.selectNameFilter(Dialog.nameFilters()[I]);
        SCOPED_TRACE(Shown[I].toStdString());
        for (const QString& Name : C.Matching[I].split(u' '))
            EXPECT_TRUE(QDir::match(Model->nameFilters(), Name)) << Name.toStdString();
        for (const QString& Name : C.NotMatching[I].split(u' ', Qt::SkipEmptyParts))
            EXPECT_FALSE(QDir::match(Model->nameFilters(), Name)) << Name.toStdString();
    }
    EXPECT_EQ(Dialog.defaultSuffix(), "QIM");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FileDialogFilterTest,
                         ::testing::Values(TFilterCase{false,
                                                       {"QIM data files(*.QIM)", "All files(*.*)"},
                                                       {"a.QIM b.qim", "a.QIM b.qim notes.txt README"},
                                                       {"notes.txt a.QIM.bak", ""}},
                                           TFilterCase{true,
                                                       {"QIM data files(*.QIM)", "All Files(*.*)"},
                                                       {"a.QIM b.qim", "a.QIM b.qim notes.txt README"},
                                                       {"notes.txt a.QIM.bak", ""}}),
                         [](const ::testing::TestParamInfo<TFilterCase>& Info) {
                             return std::string(Info.param.Save ? "Save" : "Open");
                         });

// The box of a dead end: its text, OK and the take-back button, which is the default; Escape is OK.
TEST(TakeBackBox, HasOkAndTheTakeBackButtonAsTheDefault)
{
    QWidget Owner;
    const TTakeBackBox Box =
        MakeTakeBackBox(&Owner, QStringLiteral("No jump left."), QStringLiteral("Take back 2"));
    ASSERT_TRUE(Box.Box);
    ASSERT_NE(Box.TakeBack, nullptr);
    EXPECT_EQ(Box.Box->text(), "No jump left.");
    EXPECT_EQ(Box.TakeBack->text(), "Take back 2");
    EXPECT_EQ(Box.Box->buttons().size(), 2);
    EXPECT_NE(Box.Box->button(QMessageBox::Ok), nullptr);
    EXPECT_EQ(Box.Box->defaultButton(), Box.TakeBack);
    EXPECT_EQ(Box.Box->escapeButton(), Box.Box->button(QMessageBox::Ok));
    Box.TakeBack->click();
    EXPECT_EQ(Box.Box->clickedButton(), Box.TakeBack);
}

} // namespace
} // namespace qim::test
