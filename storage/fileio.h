// Reading and atomically replacing the small files of the program, with failures told in plain words.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace qim {

// Reads the file, at most MaxBytes of it (all of it when MaxBytes < 0), opened for reading only.
// Returns why it could not, in plain words ("file not found", "access denied", ...), or nothing.
std::optional<QString> ReadFileBytes(const QString& FileName, qint64 MaxBytes, QByteArray& Bytes);

// Writes Bytes to a temporary file in the file's folder and renames it over the file only once every
// byte is known to be on disk; on failure the old file stays as it was and the reason is returned.
std::optional<QString> ReplaceFileBytes(const QString& FileName, const QByteArray& Bytes);

// The file's name as the player should see it in a message.
QString ShownFileName(const QString& FileName);

} // namespace qim
