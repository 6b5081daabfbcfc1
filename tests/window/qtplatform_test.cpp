// Tests of the desktop's own windows, shown without running a modal loop: the help window and what the
// file dialogs show.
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
#include <gtest/gtest.h>
#include <string>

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
