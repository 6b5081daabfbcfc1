// Reading and atomically replacing the small files of the program.
#include "fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qim {

namespace {

// Qt reports nearly every failed open as one OpenError with the system's text; the player is better
// served by the few causes that can be told apart by looking at the file and its folder.
QString DescribeOpenFailure(const QFileDevice& File, const QString& FileName, bool ForWriting)
{
    const QFileInfo Info(FileName);
    const QFileInfo Folder(Info.absolutePath());
    if (!Folder.isDir())
        return QStringLiteral("invalid file name, or the folder does not exist");
    if (Info.isDir())
        return QStringLiteral("the name is that of a folder, not of a file");
    if (!ForWriting && !Info.exists())
        return QStringLiteral("file not found");
    if (File.error() == QFileDevice::ResourceError)
        return QStringLiteral("too many open files");
    // A save writes its temporary file into the folder, so the folder must be writable as well.
    const bool Denied =
        ForWriting ? (Info.exists() && !Info.isWritable()) || !Folder.isWritable() : !Info.isReadable();
    if (Denied)
        return QStringLiteral("access denied");
    return File.errorString();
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

} // namespace

QString ShownFileName(const QString& FileName)
{
    return QDir::toNativeSeparators(FileName);
}

std::optional<QString> ReadFileBytes(const QString& FileName, qint64 MaxBytes, QByteArray& Bytes)
{
    Bytes.clear();
    if (FileName.isEmpty())
        return QStringLiteral("invalid file name");
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return DescribeOpenFailure(File, FileName, false);
    QByteArray Read;
    while (MaxBytes < 0 || Read.size() < MaxBytes) {
        const QByteArray Chunk = File.read(MaxBytes < 0 ? 65536 : MaxBytes - Read.size());
        if (File.error() != QFileDevice::NoError)
            return QStringLiteral("read error (%1)").arg(File.errorString());
        if (Chunk.isEmpty())
            break;
        Read += Chunk;
    }
    Bytes = Read;
    return std::nullopt;
}

std::optional<QString> ReplaceFileBytes(const QString& FileName, const QByteArray& Bytes)
{
    if (FileName.isEmpty())
        return QStringLiteral("invalid file name");
    // Unbuffered, so that the system's reason for a short write reaches us rather than Qt's buffer.
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return DescribeOpenFailure(File, FileName, true);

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
