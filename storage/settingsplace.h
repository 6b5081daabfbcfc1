// Where the settings file is read from and written to: beside the program, or in the user's configuration
// folder.
#pragma once

#include "settings.h"

#include <QString>
#include <optional>

namespace qim {

// The file that LoadSettings reads at start and the one that SaveSettings writes at the end.
struct TSettingsPlace {
    QString ReadFile;
    QString WriteFile;
    bool operator==(const TSettingsPlace&) const = default;
};

// The user's own settings folder: XDG_CONFIG_HOME/qim when that is an absolute path (the base directory
// rule ignores a relative one), else HOME/.config/qim; empty when HOME is not an absolute path either.
QString UserSettingsFolder(const QString& XdgConfigHome, const QString& Home);

// A folder the player may write (a portable copy of the game) keeps the file beside the program. A shared
// one (installed for every user of the machine) is read-only to the player: the file is then written to
// the user's folder and read from there once it exists, the file beside the program serving until then
// as the default for every user. With no user folder known, the file stays beside the program.
TSettingsPlace ChooseSettingsPlace(const QString& ProgramFolder, bool ProgramFolderWritable,
                                   const QString& UserFolder, bool UserFileExists);

// Whether this process may create files in the folder, by its effective user and group. The superuser
// may write every folder that is not on a read-only file system.
bool FolderWritable(const QString& Folder);

// The rule applied to this process: whether the program's folder may be written, whether the user's file
// exists, and XDG_CONFIG_HOME and HOME, the only environment variables the program reads itself.
TSettingsPlace FindSettingsPlace(const QString& ProgramFolder, bool ProgramFolderWritable);
TSettingsPlace FindSettingsPlace(const QString& ProgramFolder);

// Writes the settings to WriteFile, first creating the missing folders above it, each for its owner alone
// as a configuration folder should be. Throws TSettingsError naming the file and the reason, a folder that
// could not be made included; the folders made here are removed again when the write fails, so that a
// failure leaves nothing behind. The superuser makes no folder in a place of another user's
// (PlaceOfAnotherUser). Returns what SaveSettings returns: the message when the file was shortened.
std::optional<QString> SaveSettingsMakingFolders(const TSettings& S, const QString& WriteFile);

// The folder the open and save dialogs start in: the program's own where it may be written (a portable
// copy keeps its puzzles beside it); else the folder the player last used, their documents folder or
// their home, the first of them that is a folder.
QString DialogStartFolder(const QString& ProgramFolder, bool ProgramFolderWritable, const QString& LastFolder,
                          const QString& Documents, const QString& Home);

} // namespace qim
