// Reading and atomically replacing the small files of the program: regular files only, never waited on.
#include "fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qim {

namespace {

const QString NotRegular = QStringLiteral("it is not a regular file");
const QString IsFolder = QStringLiteral("the name is that of a folder, not of a file");

// The system's reason for a failure, as a phrase of a sentence.
QString SystemReason(int Error)
{
    QString Text = qt_error_string(Error);
    if (!Text.isEmpty())
        Text[0] = Text[0].toLower();
    return Text;
}

// Qt reports nearly every failed open as one OpenError with the system's text; the player is better
// served by the few causes that can be told apart by looking at the file and its folder, and otherwise by
// the system's own reason. Error is the open's errno, or 0 when it is not known (SystemText then serves).
QString DescribeOpenFailure(const QString& FileName, int Error, const QString& SystemText)
{
    const QFileInfo Info(FileName);
    if (!QFileInfo(Info.absolutePath()).isDir())
        return QStringLiteral("invalid file name, or the folder does not exist");
    if (Info.isDir())
        return IsFolder;
    switch (Error) {
    case 0:
        return SystemText;
    case ENOENT:
        return QStringLiteral("file not found");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("too many open files");
    case EACCES:
    case EPERM:
        return QStringLiteral("access denied");
    default:
        return SystemReason(Error);
    }
}

// Why a save may not write the file or, as it writes a temporary file beside it, its folder: the
// system's errno (EACCES, EROFS, ...), or 0 when nothing stands in the way.
int WriteDenial(const QString& FileName)
{
    const QFileInfo Info(FileName);
    for (const QString& Name : {FileName, Info.absolutePath()}) {
        if (Name == FileName && !Info.exists())
            continue;
        if (faccessat(AT_FDCWD, QFile::encodeName(Name).constData(), W_OK, AT_EACCESS) != 0)
            return errno;
    }
    return 0;
}

// Whether a failed look at a name says that it holds nothing yet, or that its folder is missing or
// closed, which the open then reports.
bool NothingThere(int Error)
{
    return Error == ENOENT || Error == ENOTDIR || Error == EACCES;
}

// What the name stands for, links followed, in Status when Exists. A name that holds nothing yet gives
// nothing; any other failure to look, such as a loop of links, gives the system's reason, so that the file
// is neither read nor replaced.
std::optional<QString> LookAt(const QByteArray& Name, struct stat& Status, bool& Exists,
                              TLinks Links = TLinks::Follow)
{
    Exists = (Links == TLinks::Follow ? ::stat(Name.constData(), &Status)
                                      : ::lstat(Name.constData(), &Status)) == 0;
    if (Exists || NothingThere(errno))
        return std::nullopt;
    return SystemReason(errno);
}

// Why a file of this kind is not one the program reads or replaces; nothing for a regular file.
std::optional<QString> RefuseKind(mode_t Mode)
{
    if (S_ISREG(Mode))
        return std::nullopt;
    return S_ISDIR(Mode) ? IsFolder : NotRegular;
}

QString SizeText(qint64 Bytes)
{
    if (Bytes > 0 && Bytes % (1 << 20) == 0)
        return QStringLiteral("%1 MiB").arg(Bytes >> 20);
    if (Bytes > 0 && Bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(Bytes >> 10);
    return QStringLiteral("%1 bytes").arg(Bytes);
}

QString DescribeWriteFailure(const QFileDevice& File)
{
    switch (File.error()) {
    case QFileDevice::ResourceError:
        return QStringLiteral("disk full");
    case QFileDevice::NoError:
        return QStringLiteral("write error");
    default:
        return QStringLiteral("write error (%1)").arg(File.errorString());
    }
}

// Qt hands back a short count without an error when the system wrote only part of the data; asking
// again for the rest brings out the system's reason.
bool WriteAll(QFileDevice& File, const QByteArray& Bytes)
{
    for (qint64 Done = 0; Done < Bytes.size();) {
        const qint64 Written = File.write(Bytes.constData() + Done, Bytes.size() - Done);
        if (Written <= 0)
            return false;
        Done += Written;
    }
    return true;
}

// The system's reason for a failed write or sync of a file of our own.
QString WriteFailure(int Error)
{
    return Error == ENOSPC || Error == EDQUOT
               ? QStringLiteral("disk full")
               : QStringLiteral("write error (%1)").arg(qt_error_string(Error));
}

// The folder's path, one folder after another from the root: "/", "/home", "/home/ann".
QList<QByteArray> FoldersAlong(const QByteArray& Path)
{
    QList<QByteArray> Result{QByteArrayLiteral("/")};
    for (qsizetype Slash = Path.indexOf('/', 1);; Slash = Path.indexOf('/', Slash + 1)) {
        if (Slash < 0) {
            if (Path != "/")
                Result.append(Path);
            return Result;
        }
        Result.append(Path.left(Slash));
    }
}

// Why the superuser should not write under the path: a folder along it that another user owns or may
// change, so that it could swap in a link; nothing when every one is root's alone. A link along the path
// is a name another user could have made only in a folder of theirs, which the walk finds first.
std::optional<QString> ForeignAlong(const QByteArray& Path)
{
    for (const QByteArray& Folder : FoldersAlong(Path)) {
        struct stat Status;
        if (::lstat(Folder.constData(), &Status) != 0)
            continue;
        const QString Shown = ShownFileName(QFile::decodeName(Folder));
        if (Status.st_uid != 0)
            return QStringLiteral("the folder \"%1\" belongs to another user").arg(Shown);
        // A folder that others may write, unless its sticky bit keeps each one to their own names.
        const bool OthersWrite =
            (Status.st_mode & S_IWOTH) || ((Status.st_mode & S_IWGRP) && Status.st_gid != 0);
        if (S_ISDIR(Status.st_mode) && OthersWrite && !(Status.st_mode & S_ISVTX))
            return QStringLiteral("the folder \"%1\" may be changed by other users").arg(Shown);
    }
    return std::nullopt;
}

// A new file of our own beside FileName, so that the rename stays on the one file system; O_EXCL with
// O_NOFOLLOW makes it anew, never opening a file or a link that is there. Its handle, or -1 with errno set.
int MakeTemporary(const QString& FileName, mode_t Mode, QByteArray& Temporary)
{
    const QFileInfo Info(FileName);
    const QByteArray Start =
        QFile::encodeName(Info.absolutePath()) + "/." + QFile::encodeName(Info.fileName());
    for (int Try = 0; Try < 100; ++Try) {
        Temporary = Start + "." + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int Handle =
            ::open(Temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode);
        if (Handle >= 0 || errno != EEXIST)
            return Handle;
    }
    return -1;
}

// Writes every byte to the handle and onto the disk, and closes it; why it could not, or nothing.
std::optional<QString> WriteAndClose(int Handle, const QByteArray& Bytes)
{
    std::optional<QString> Failure;
    for (qint64 Done = 0; !Failure && Done < Bytes.size();) {
        const ssize_t Written =
            ::write(Handle, Bytes.constData() + Done, static_cast<size_t>(Bytes.size() - Done));
        if (Written <= 0)
            Failure = WriteFailure(Written < 0 ? errno : ENOSPC);
        else
            Done += Written;
    }
    struct stat Made;
    if (!Failure && ::fsync(Handle) != 0)
        Failure = WriteFailure(errno);
    if (!Failure && ::fstat(Handle, &Made) == 0 && Made.st_size != Bytes.size())
        Failure = QStringLiteral("write error (the file came out %1 bytes long instead of %2)")
                      .arg(Made.st_size)
                      .arg(Bytes.size());
    if (::close(Handle) != 0 && !Failure)
        Failure = WriteFailure(errno);
    return Failure;
}

// Why the name may not be replaced without following a link: it is one, or it is not a regular file, or,
// for the superuser, it lies in another user's place; for the player, a file they may not write.
std::optional<QString> RefuseReplacing(const QString& FileName, const struct stat& Status, bool Exists)
{
    if (Exists && S_ISLNK(Status.st_mode))
        return LinkRefusal();
    if (Exists)
        if (auto Refusal = RefuseKind(Status.st_mode))
            return Refusal;
    const QString Folder = QFileInfo(FileName).absolutePath();
    if (QFileInfo(Folder).isDir())
        if (auto Foreign = PlaceOfAnotherUser(Folder, FileName))
            return Foreign;
    // As a save that keeps the file's name: a file the player may not write is not replaced either.
    if (Exists && faccessat(AT_FDCWD, QFile::encodeName(FileName).constData(), W_OK, AT_EACCESS) != 0)
        return DescribeOpenFailure(FileName, errno, QString());
    return std::nullopt;
}

// Writes Bytes to a new file made beside FileName, never through a link, and renames it over the name.
std::optional<QString> ReplaceNotThroughLinks(const QString& FileName, const QByteArray& Bytes)
{
    const QByteArray Name = QFile::encodeName(FileName);
    struct stat Status;
    bool Exists = false;
    if (auto Failure = LookAt(Name, Status, Exists, TLinks::Refuse))
        return Failure;
    if (auto Refusal = RefuseReplacing(FileName, Status, Exists))
        return Refusal;

    QByteArray Temporary;
    const int Handle = MakeTemporary(FileName, Exists ? S_IRUSR | S_IWUSR : 0666, Temporary);
    if (Handle < 0) {
        const int Error = errno;
        return DescribeOpenFailure(FileName, Error, qt_error_string(Error));
    }
    // The old file's permissions carry over, as a save in place would keep them.
    std::optional<QString> Failure;
    if (Exists && ::fchmod(Handle, Status.st_mode & 07777) != 0) {
        Failure = WriteFailure(errno);
        ::close(Handle);
    } else {
        Failure = WriteAndClose(Handle, Bytes);
    }
    if (!Failure && ::rename(Temporary.constData(), Name.constData()) != 0)
        Failure = SystemReason(errno);
    if (Failure)
        ::unlink(Temporary.constData());
    return Failure;
}

} // namespace

QString LinkRefusal()
{
    return QStringLiteral("the name is a symbolic link, which the game does not write through");
}

bool IsSymLink(const QString& FileName)
{
    struct stat Status;
    return ::lstat(QFile::encodeName(FileName).constData(), &Status) == 0 && S_ISLNK(Status.st_mode);
}

std::optional<QString> PlaceOfAnotherUser(const QString& Folder, const QString& File)
{
    if (::geteuid() != 0)
        return std::nullopt;
    const QByteArray Path = QFile::encodeName(QDir::cleanPath(QFileInfo(Folder).absoluteFilePath()));
    if (auto Foreign = ForeignAlong(Path))
        return Foreign;
    char Real[PATH_MAX];
    if (::realpath(Path.constData(), Real))
        if (auto Foreign = ForeignAlong(QByteArray(Real)))
            return Foreign;
    struct stat Status;
    if (!File.isEmpty() && ::lstat(QFile::encodeName(File).constData(), &Status) == 0 && Status.st_uid != 0)
        return QStringLiteral("the file belongs to another user");
    return std::nullopt;
}

bool NothingAt(const QString& FileName)
{
    struct stat Status;
    return ::stat(QFile::encodeName(FileName).constData(), &Status) != 0 && NothingThere(errno);
}

namespace {

const QString HandlePrefix = QStringLiteral("/proc/self/fd/");

} // namespace

QString ShownFileName(const QString& FileName)
{
    if (FileName.startsWith(HandlePrefix)) {
        const qsizetype End = FileName.indexOf(QLatin1Char('/'), HandlePrefix.size());
        const QString Handle = End < 0 ? FileName : FileName.left(End);
        char Target[PATH_MAX];
        const ssize_t Length = ::readlink(QFile::encodeName(Handle).constData(), Target, sizeof Target);
        if (Length > 0)
            return QDir::toNativeSeparators(QFile::decodeName(QByteArray(Target, Length)) +
                                            (End < 0 ? QString() : FileName.mid(End)));
    }
    return QDir::toNativeSeparators(FileName);
}

QString FolderByName(const QByteArray& Folder)
{
    QString Name = QFile::decodeName(Folder);
    if (QFile::encodeName(Name) == Folder)
        return Name;
    const int Handle = ::open(Folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return Handle < 0 ? QString() : HandlePrefix + QString::number(Handle);
}

std::optional<QString> ReadFileBytes(const QString& FileName, qint64 MaxBytes, QByteArray& Bytes,
                                     TLongFile LongFile, TLinks Links)
{
    Bytes.clear();
    if (FileName.isEmpty())
        return QStringLiteral("invalid file name");
    const QByteArray Name = QFile::encodeName(FileName);

    // A FIFO would hold the open until a writer came, and then the read for as long as the writer
    // pleased; a device may answer forever, or do something merely on being opened. So what the name
    // stands for is looked at first, then it is opened without waiting and the handle itself is looked
    // at again, as the name may have changed in between.
    struct stat Status;
    bool Exists = false;
    if (auto Failure = LookAt(Name, Status, Exists, Links))
        return Failure;
    if (Exists && S_ISLNK(Status.st_mode))
        return LinkRefusal();
    if (Exists)
        if (auto Refusal = RefuseKind(Status.st_mode))
            return Refusal;
    const int Handle = ::open(Name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                                    (Links == TLinks::Refuse ? O_NOFOLLOW : 0));
    if (Handle < 0) {
        const int Error = errno;
        if (Error == ELOOP && Links == TLinks::Refuse)
            return LinkRefusal();
        return DescribeOpenFailure(FileName, Error, qt_error_string(Error));
    }
    QFile File;
    if (!File.open(Handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(Handle);
        return File.errorString();
    }
    if (::fstat(Handle, &Status) != 0)
        return QStringLiteral("read error (%1)").arg(qt_error_string(errno));
    if (auto Refusal = RefuseKind(Status.st_mode))
        return Refusal;

    // A file to be refused when longer is read one byte beyond the limit, so that growth after the check
    // of its size shows as well.
    const bool Refuse = LongFile == TLongFile::Refuse && MaxBytes >= 0;
    const QString TooLong = QStringLiteral("it is larger than %1").arg(SizeText(MaxBytes));
    if (Refuse && Status.st_size > MaxBytes)
        return TooLong;
    const qint64 Limit = MaxBytes < 0 ? -1 : Refuse ? MaxBytes + 1 : MaxBytes;
    QByteArray Read;
    while (Limit < 0 || Read.size() < Limit) {
        const QByteArray Chunk = File.read(Limit < 0 ? 65536 : Limit - Read.size());
        if (File.error() != QFileDevice::NoError)
            return QStringLiteral("read error (%1)").arg(File.errorString());
        if (Chunk.isEmpty())
            break;
        Read += Chunk;
    }
    if (Refuse && Read.size() > MaxBytes)
        return TooLong;
    Bytes = Read;
    return std::nullopt;
}

std::optional<QString> ReplaceFileBytes(const QString& FileName, const QByteArray& Bytes, TLinks Links)
{
    if (FileName.isEmpty())
        return QStringLiteral("invalid file name");
    if (Links == TLinks::Refuse)
        return ReplaceNotThroughLinks(FileName, Bytes);
    // The new file is renamed over the old one, which would turn a device or a FIFO into a plain file, so
    // only a regular file is replaced, or a name that holds nothing yet. Links are followed here as the
    // save follows them: through a link to a regular file the target is replaced and the link kept.
    // A loop of links is refused as well: the save would put a plain file in place of the link.
    struct stat Status;
    bool Exists = false;
    if (auto Failure = LookAt(QFile::encodeName(FileName), Status, Exists))
        return Failure;
    if (Exists)
        if (auto Refusal = RefuseKind(Status.st_mode))
            return Refusal;

    // Unbuffered, so that the system's reason for a short write reaches us rather than Qt's buffer.
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return DescribeOpenFailure(
            FileName, File.error() == QFileDevice::ResourceError ? EMFILE : WriteDenial(FileName),
            File.errorString());

    // QSaveFile::commit() can succeed after a write that the disk refused and leave an empty file, so
    // every step is checked here and the temporary file dropped at the first failure.
    std::optional<QString> Failure;
    if (!WriteAll(File, Bytes) || !File.flush())
        Failure = DescribeWriteFailure(File);
    else if (File.size() != Bytes.size())
        Failure = QStringLiteral("write error (the file came out %1 bytes long instead of %2)")
                      .arg(File.size())
                      .arg(Bytes.size());
    if (Failure) {
        File.cancelWriting();
        return Failure;
    }
    if (!File.commit())
        return File.error() == QFileDevice::ResourceError ? QStringLiteral("disk full") : File.errorString();
    return std::nullopt;
}

} // namespace qim
