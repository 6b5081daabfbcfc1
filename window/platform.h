// What the game asks of the desktop it runs on: one narrow interface, so that tests can script it.
#pragma once

#include "texts.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace qim {

struct TFileDialogSpec {
    QString Title;
    QString Filter; // "description|pattern|description|pattern"
    QString DefaultExt;
    QString InitialFolder;
};

struct TDifficultyOutcome {
    int Position = 0;      // the slider's position when the dialog closed
    bool Accepted = false; // closed with OK
};

class TPlatform {
public:
    virtual ~TPlatform() = default;

    // The folder that holds the executable, the settings file and the help file.
    virtual QString ProgramFolder() = 0;
    // Whether this process may create files in the folder; the program's folder of a game installed for
    // every user may not be written by its players.
    virtual bool FolderWritable(const QString& Folder) = 0;
    // The player's documents folder and home folder; empty when not known.
    virtual QString DocumentsFolder() = 0;
    virtual QString HomeFolder() = 0;
    virtual uint64_t TimeOfDaySeed() = 0;
    // Full size of the primary display in pixels, read anew at each call.
    virtual QSize ScreenSize() = 0;

    virtual bool AskYesNo(QWidget* Parent, const QString& Text) = 0;
    virtual bool AskOkCancel(QWidget* Parent, const QString& Text) = 0;
    virtual void ShowError(QWidget* Parent, const QString& Text) = 0;
    virtual void ShowInformation(QWidget* Parent, const QString& Text) = 0;
    // An information box with OK and a second button, of the given caption, that takes moves back: true
    // when the player chose that button.
    virtual bool AskTakeBack(QWidget* Parent, const QString& Text, const QString& TakeBackCaption) = 0;

    virtual std::optional<QString> OpenFileName(QWidget* Parent, const TFileDialogSpec& Spec) = 0;
    // Asks before an existing file is replaced; nothing when the player declines or cancels.
    virtual std::optional<QString> SaveFileName(QWidget* Parent, const TFileDialogSpec& Spec) = 0;
    virtual std::optional<QColor> ChooseColor(QWidget* Parent, const QColor& Current) = 0;
    virtual TDifficultyOutcome AskDifficulty(QWidget* Parent, int Position, int Maximum) = 0;

    virtual void ShowHelp(QWidget* Parent, const QString& HelpFile, const QString& Topic) = 0;
    virtual void ShowAbout(QWidget* Parent) = 0;
};

} // namespace qim
