// The desktop as Qt gives it: screen, message boxes, file and colour dialogs, help and about.
#pragma once

#include "helpwindow.h"
#include "platform.h"

#include <QPointer>
#include <memory>

class QFileDialog;
class QMessageBox;
class QPushButton;

namespace qim {

// Turns "description|pattern|description|pattern" into Qt's name filters. Patterns are matched
// without regard to case, as the players' files may be named either way.
QStringList NameFilters(const QString& Filter);

// The filters, default extension and mode of the open (Save false) or save dialog.
void PrepareFileDialog(QFileDialog& Dialog, const TFileDialogSpec& Spec, bool Save);

// The box AskTakeBack shows, not yet shown: OK and the take-back button, which is the default (a move
// taken back can be made again with Redo).
struct TTakeBackBox {
    std::unique_ptr<QMessageBox> Box;
    QPushButton* TakeBack = nullptr;
};
TTakeBackBox MakeTakeBackBox(QWidget* Parent, const QString& Text, const QString& TakeBackCaption);

class TQtPlatform final : public TPlatform {
public:
    QString ProgramFolder() override;
    bool FolderWritable(const QString& Folder) override;
    QString DocumentsFolder() override;
    QString HomeFolder() override;
    uint64_t TimeOfDaySeed() override;
    QSize ScreenSize() override;
    bool AskYesNo(QWidget* Parent, const QString& Text) override;
    bool AskOkCancel(QWidget* Parent, const QString& Text) override;
    void ShowError(QWidget* Parent, const QString& Text) override;
    void ShowInformation(QWidget* Parent, const QString& Text) override;
    bool AskTakeBack(QWidget* Parent, const QString& Text, const QString& TakeBackCaption) override;
    std::optional<QString> OpenFileName(QWidget* Parent, const TFileDialogSpec& Spec) override;
    std::optional<QString> SaveFileName(QWidget* Parent, const TFileDialogSpec& Spec) override;
    std::optional<QColor> ChooseColor(QWidget* Parent, const QColor& Current) override;
    TDifficultyOutcome AskDifficulty(QWidget* Parent, int Position, int Maximum) override;
    void ShowHelp(QWidget* Parent, const QString& HelpFile, const QString& Topic) override;
    void ShowAbout(QWidget* Parent) override;

private:
    QPointer<THelpWindow> HelpWindow;
    QString ProgramFolderName; // found once: a handle of a folder whose name is not UTF-8 stays open
};

} // namespace qim
