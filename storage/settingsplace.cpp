// Where the settings file is read from and written to.
#include "settingsplace.h"

#include "fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qim {

namespace {

const QString UserFolderName = QStringLiteral("qim");

} // namespace

QString UserSettingsFolder(const QString& XdgConfigHome, const QString& Home)
{
    QString Base;
    if (QDir::isAbsolutePath(XdgConfigHome))
        Base = XdgConfigHome;
    else if (QDir::isAbsolutePath(Home))
        Base = Home + QStringLiteral("/.config");
    else
        return {};
    return QDir::cleanPath(Base + QLatin1Char('/') + UserFolderName);
}

TSettingsPlace ChooseSettingsPlace(const QString& ProgramFolder, bool ProgramFolderWritable,
                                   const QString& UserFolder, bool UserFileExists)
{
    const QString Beside = ProgramFolder + QLatin1Char('/') + QLatin1String(SettingsFileBaseName);
    if (ProgramFolderWritable || UserFolder.isEmpty())
        return {Beside, Beside};
    const QString Own = UserFolder + QLatin1Char('/') + QLatin1String(SettingsFileBaseName);
    return {UserFileExists ? Own : Beside, Own};
}

bool FolderWritable(const QString& Folder)
{
    // The effective ids decide what a later write may do; access() alone would ask for the real ones.
    return !Folder.isEmpty() &&
           faccessat(AT_FDCWD, QFile::encodeName(Folder).constData(), W_OK, AT_EACCESS) == 0;
}

TSettingsPlace FindSettingsPlace(const QString& ProgramFolder, bool ProgramFolderWritable)
{
    const QString UserFolder =
        UserSettingsFolder(qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("HOME"));
    const bool UserFileExists =
        !UserFolder.isEmpty() &&
        QFileInfo::exists(UserFolder + QLatin1Char('/') + QLatin1String(SettingsFileBaseName));
    return ChooseSettingsPlace(ProgramFolder, ProgramFolderWritable, UserFolder, UserFileExists);
}

TSettingsPlace FindSettingsPlace(const QString& ProgramFolder)
{
    return FindSettingsPlace(ProgramFolder, FolderWritable(ProgramFolder));
}

std::optional<QString> SaveSettingsMakingFolders(const TSettings& S, const QString& WriteFile)
{
    // From the outermost missing folder inwards; mkdir's mode is further narrowed by the umask only.
    QStringList Missing;
    QString Existing;
    for (QString F = QFileInfo(WriteFile).absolutePath(); !F.isEmpty(); F = QFileInfo(F).path()) {
        if (!NothingAt(F)) {
            Existing = F;
            break;
        }
        Missing.prepend(F);
        if (F == QFileInfo(F).path())
            break;
    }
    if (!Missing.isEmpty() && QFileInfo(Existing).isDir())
        if (const auto Foreign = PlaceOfAnotherUser(Existing))
            throw TSettingsError(SettingsNotWrittenMessage(
                                     WriteFile, QStringLiteral("the folder \"%1\" cannot be created (%2)")
                                                    .arg(ShownFileName(Missing.first()), *Foreign))
                                     .toStdString());
    QStringList Made;
    const auto RemoveMade = [&] {
        for (auto F = Made.crbegin(); F != Made.crend(); ++F)
            rmdir(QFile::encodeName(*F).constData());
    };
    for (const QString& F : Missing) {
        if (mkdir(QFile::encodeName(F).constData(), S_IRWXU) != 0) {
            const int Error = errno;
            RemoveMade();
            throw TSettingsError(SettingsNotWrittenMessage(
                                     WriteFile, QStringLiteral("the folder \"%1\" cannot be created (%2)")
                                                    .arg(ShownFileName(F), qt_error_string(Error)))
                                     .toStdString());
        }
        Made << F;
    }
    try {
        return SaveSettings(S, WriteFile);
    } catch (const TSettingsError&) {
        RemoveMade();
        throw;
    }
}

QString DialogStartFolder(const QString& ProgramFolder, bool ProgramFolderWritable, const QString& LastFolder,
                          const QString& Documents, const QString& Home)
{
    if (ProgramFolderWritable)
        return ProgramFolder;
    for (const QString& Folder : {LastFolder, Documents, Home})
        if (!Folder.isEmpty() && QFileInfo(Folder).isDir())
            return Folder;
    return ProgramFolder;
}

} // namespace qim
