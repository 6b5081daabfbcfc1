// The desktop as Qt gives it.
#include "qtplatform.h"

#include "difficultydialog.h"
#include "fileio.h"
#include "helpwindow.h"
#include "settingsplace.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTime>
#include <climits>
#include <unistd.h>

namespace qim {

namespace {

// Gives the keyboard back to the window a box or dialog was shown over, to the widget that had it there. With
// no window manager, or one that hands the focus elsewhere, the window would stay inactive when the box
// closes, and a screen reader would lose its place and what the game says next.
class TFocusReturn {
public:
    // Window is the top-level window that holds Parent. With a null Parent it stays null and the
    // destructor does nothing.
    explicit TFocusReturn(QWidget* Parent) : Window(Parent ? Parent->window() : nullptr) {}
    TFocusReturn(const TFocusReturn&) = delete;
    TFocusReturn& operator=(const TFocusReturn&) = delete;
    ~TFocusReturn()
    {
        // The box runs its own event loop, so the window may be hidden or destroyed before it
        // closes. A destroyed window reads as null here, and a hidden one is left alone.
        if (!Window || !Window->isVisible())
            return;
        Window->activateWindow();
        // A window remembers its focus widget even while it is inactive, so this still finds the
        // widget that had the keyboard before the box.
        QWidget* Focus = Window->focusWidget();
        // Focus policies are bit flags: StrongFocus contains TabFocus and passes, while a widget
        // that takes focus by click alone is skipped.
        if (Focus && (Focus->focusPolicy() & Qt::TabFocus))
            Focus->setFocus(Qt::ActiveWindowFocusReason);
    }

private:
    QPointer<QWidget> Window;
};

} // namespace

// Example: "Puzzle|*.QIM|All|*.*" gives "Puzzle (*.QIM *.qim)" and "All (*)".
QStringList NameFilters(const QString& Filter)
{
    QStringList Result;
    const QStringList Parts = Filter.split(QLatin1Char('|'));
    // Steps by pairs; a last description with no pattern after it is dropped.
    for (int I = 0; I + 1 < Parts.size(); I += 2) {
        QString Pattern = Parts[I + 1];
        // Qt takes "*.*" literally and would hide names without a dot.
        if (Pattern == QLatin1String("*.*"))
            Pattern = QStringLiteral("*");
        else if (Pattern.toLower() != Pattern)
            Pattern += QLatin1Char(' ') + Pattern.toLower();
        Result << QStringLiteral("%1 (%2)").arg(Parts[I], Pattern);
    }
    return Result;
}

void PrepareFileDialog(QFileDialog& Dialog, const TFileDialogSpec& Spec, bool Save)
{
    // The player sees each description as written; the patterns Qt appends to it stay out of sight.
    Dialog.setOption(QFileDialog::HideNameFilterDetails);
    Dialog.setNameFilters(NameFilters(Spec.Filter));
    // Added to a name typed without an extension.
    Dialog.setDefaultSuffix(Spec.DefaultExt);
    Dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the player type a name that does not exist yet; ExistingFile refuses one.
    Dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
}

QString TQtPlatform::ProgramFolder()
{
    // Qt decodes the program's path as UTF-8, and gives no folder at all for one that is not; the folder
    // is then reached by a name that finds it (the settings beside the program are read from there, not
    // from some other folder or the root).
    if (ProgramFolderName.isEmpty()) {
        char Target[PATH_MAX];
        const ssize_t Length = ::readlink("/proc/self/exe", Target, sizeof Target);
        const QByteArray Program(Target, Length > 0 ? Length : 0);
        const qsizetype Slash = Program.lastIndexOf('/');
        if (Slash >= 0 && !Program.endsWith(" (deleted)"))
            ProgramFolderName = FolderByName(Slash == 0 ? QByteArray("/") : Program.left(Slash));
        if (ProgramFolderName.isEmpty())
            ProgramFolderName = QCoreApplication::applicationDirPath();
    }
    return ProgramFolderName;
}

bool TQtPlatform::FolderWritable(const QString& Folder)
{
    // The qualifier picks the free function; the bare name would find this method again and
    // recurse without end.
    return qim::FolderWritable(Folder);
}

QString TQtPlatform::DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString TQtPlatform::HomeFolder()
{
    // QDir::homePath() would give the root folder when HOME is not set.
    const QString Home = qEnvironmentVariable("HOME");
    // An unset, empty or relative HOME gives an empty string, which callers read as not known.
    return QDir::isAbsolutePath(Home) ? Home : QString();
}

uint64_t TQtPlatform::TimeOfDaySeed()
{
    // Ranges from 0 to 86399999 and repeats daily: 00:00:01.500 gives 1500.
    return static_cast<uint64_t>(QTime::currentTime().msecsSinceStartOfDay());
}

QSize TQtPlatform::ScreenSize()
{
    const QScreen* Screen = QGuiApplication::primaryScreen();
    // The full geometry, panels included; the fixed size stands in when no screen is connected.
    return Screen ? Screen->geometry().size() : QSize(640, 480);
}

bool TQtPlatform::AskYesNo(QWidget* Parent, const QString& Text)
{
    // Must be a named object made before the box: its destructor then runs after the box has
    // closed.
    const TFocusReturn Back(Parent);
    // Enter answers Yes; Escape or closing the box counts as No.
    return QMessageBox::question(Parent, QStringLiteral("Confirm"), Text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

bool TQtPlatform::AskOkCancel(QWidget* Parent, const QString& Text)
{
    const TFocusReturn Back(Parent);
    return QMessageBox::question(Parent, QStringLiteral("Confirm"), Text,
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

void TQtPlatform::ShowError(QWidget* Parent, const QString& Text)
{
    const TFocusReturn Back(Parent);
    QMessageBox::critical(Parent, QStringLiteral("Error"), Text);
}

void TQtPlatform::ShowInformation(QWidget* Parent, const QString& Text)
{
    const TFocusReturn Back(Parent);
    QMessageBox::information(Parent, QStringLiteral("QIM"), Text);
}

TTakeBackBox MakeTakeBackBox(QWidget* Parent, const QString& Text, const QString& TakeBackCaption)
{
    TTakeBackBox Result;
    Result.Box = std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("QIM"), Text,
                                               QMessageBox::NoButton, Parent);
    Result.TakeBack = Result.Box->addButton(TakeBackCaption, QMessageBox::AcceptRole);
    QPushButton* Ok = Result.Box->addButton(QMessageBox::Ok);
    Result.Box->setDefaultButton(Result.TakeBack);
    // Both buttons have the accept role, so Qt cannot work out by itself which one Escape means.
    Result.Box->setEscapeButton(Ok);
    // The button belongs to the box on the heap, so the TakeBack pointer stays valid when the
    // result is moved.
    return Result;
}

bool TQtPlatform::AskTakeBack(QWidget* Parent, const QString& Text, const QString& TakeBackCaption)
{
    const TTakeBackBox Box = MakeTakeBackBox(Parent, Text, TakeBackCaption);
    Box.Box->exec();
    // Compares the button itself, as the value exec() returns for a custom button has no defined
    // meaning.
    return Box.Box->clickedButton() == Box.TakeBack;
}

namespace {

std::optional<QString> RunFileDialog(QWidget* Parent, const TFileDialogSpec& Spec, bool Save)
{
    // Declared before Dialog and so destroyed after it: focus goes back once the dialog is gone.
    const TFocusReturn Back(Parent);
    QFileDialog Dialog(Parent, Spec.Title, Spec.InitialFolder);
    PrepareFileDialog(Dialog, Spec, Save);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return Dialog.selectedFiles().first();
}

} // namespace

std::optional<QString> TQtPlatform::OpenFileName(QWidget* Parent, const TFileDialogSpec& Spec)
{
    return RunFileDialog(Parent, Spec, false);
}

std::optional<QString> TQtPlatform::SaveFileName(QWidget* Parent, const TFileDialogSpec& Spec)
{
    return RunFileDialog(Parent, Spec, true);
}

std::optional<QColor> TQtPlatform::ChooseColor(QWidget* Parent, const QColor& Current)
{
    const TFocusReturn Back(Parent);
    const QColor Chosen = QColorDialog::getColor(Current, Parent);
    // A cancelled colour dialog returns an invalid colour.
    if (!Chosen.isValid())
        return std::nullopt;
    return Chosen;
}

TDifficultyOutcome TQtPlatform::AskDifficulty(QWidget* Parent, int Position, int Maximum)
{
    const TFocusReturn Back(Parent);
    TForm2 Form2(Parent);
    // The maximum goes first, because setValue clamps to the range in force at that moment.
    Form2.ScrollBar1->setMaximum(Maximum);
    Form2.ScrollBar1->setValue(Position);
    // Called by hand because setting a value the bar already holds emits no change signal.
    Form2.ScrollBar1Change();
    const int Result = Form2.exec();
    // The position is returned after a cancel too, so callers must look at Accepted.
    return {Form2.ScrollBar1->value(), Result == QDialog::Accepted};
}

void TQtPlatform::ShowHelp(QWidget* Parent, const QString& HelpFile, const QString& Topic)
{
    QString Html;
    // The file is read anew at each call and before any window is made, so a failure leaves an
    // open help window as it was.
    if (const auto Failure = ReadHelpFile(HelpFile, Html)) {
        ShowError(Parent, *Failure);
        return;
    }
    // One help window is reused; the pointer turns null when that window is destroyed, and the
    // next call makes another.
    if (!HelpWindow)
        HelpWindow = new THelpWindow(Parent);
    HelpWindow->ShowTopic(Html, Topic);
}

void TQtPlatform::ShowAbout(QWidget* Parent)
{
    const TFocusReturn Back(Parent);
    QMessageBox::about(Parent, QLatin1String(AboutTitle), QString::fromStdString(AboutText()));
}

} // namespace qim
