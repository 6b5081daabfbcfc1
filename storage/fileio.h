// Reading and atomically replacing the small files of the program, with failures told in plain words.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace qim {

// What a read does with a file longer than the bytes asked for.
enum class TLongFile { ReadTheStart, Refuse };

// Reads the file, at most MaxBytes of it (all of it when MaxBytes < 0), opened for reading only; a longer
// file is read up to MaxBytes, or refused when LongFile says so. Only a regular file is read, and nothing
// waits: a FIFO, a device or a socket is refused before a byte is read. Returns why it could not, in plain
// words ("file not found", "access denied", "it is not a regular file", ...), or nothing.
std::optional<QString> ReadFileBytes(const QString& FileName, qint64 MaxBytes, QByteArray& Bytes,
                                     TLongFile LongFile = TLongFile::ReadTheStart);

// Writes Bytes to a temporary file in the file's folder and renames it over the file only once every
// byte is known to be on disk; on failure the old file stays as it was and the reason is returned. A name
// that stands (through its links) for anything but a regular file is refused and left untouched; a link
// to a regular file has its target replaced.
std::optional<QString> ReplaceFileBytes(const QString& FileName, const QByteArray& Bytes);

// Whether the name stands for nothing yet, links followed (a link to a file not made yet included), as
// far as this process may look; a loop of links is something, which a read or a save refuses.
bool NothingAt(const QString& FileName);

// The file's name as the player should see it in a message.
QString ShownFileName(const QString& FileName);

} // namespace qim
