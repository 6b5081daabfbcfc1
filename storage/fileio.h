// Reading and atomically replacing the small files of the program, with failures told in plain words.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace qim {

// What a read does with a file longer than the bytes asked for.
enum class TLongFile { ReadTheStart, Refuse };

// What a read or a replace does with a name that is a symbolic link: follow it, or refuse it. The settings
// file is never read for a rewrite nor written through a link: run as root, the game would otherwise
// write wherever a link put there by another user leads.
enum class TLinks { Follow, Refuse };

// Why a name that is a symbolic link is refused, as a phrase of a sentence.
QString LinkRefusal();

// Reads the file, at most MaxBytes of it (all of it when MaxBytes < 0), opened for reading only; a longer
// file is read up to MaxBytes, or refused when LongFile says so. Only a regular file is read, and nothing
// waits: a FIFO, a device or a socket is refused before a byte is read. Returns why it could not, in plain
// words ("file not found", "access denied", "it is not a regular file", ...), or nothing.
// With TLinks::Refuse a name that is a link, there before the read or put there while it opens, is refused.
std::optional<QString> ReadFileBytes(const QString& FileName, qint64 MaxBytes, QByteArray& Bytes,
                                     TLongFile LongFile = TLongFile::ReadTheStart,
                                     TLinks Links = TLinks::Follow);

// Writes Bytes to a temporary file in the file's folder and renames it over the file only once every
// byte is known to be on disk; on failure the old file stays as it was and the reason is returned. A name
// that stands (through its links) for anything but a regular file is refused and left untouched; a link
// to a regular file has its target replaced, or is refused with TLinks::Refuse. Then the new file is made
// in the name's own folder, never through a link, and renamed over the name itself: a link put there after
// the check is replaced, and what it leads to is left alone. A file the superuser may not write over
// (PlaceOfAnotherUser) is refused too.
std::optional<QString> ReplaceFileBytes(const QString& FileName, const QByteArray& Bytes,
                                        TLinks Links = TLinks::Follow);

// Whether the name is a symbolic link itself, whatever it leads to.
bool IsSymLink(const QString& FileName);

// For the superuser, whom no permission stops: why a file should not be made or replaced in the folder,
// which lies in a place another user owns or may change (along its path as given or as its links lead),
// or, for an existing File, why that file belongs to another user; nothing for every other user, who is
// held back by permissions instead. Root with another user's HOME would otherwise make folders and files
// in that user's home that the user may not change, or follow a link the user put there.
std::optional<QString> PlaceOfAnotherUser(const QString& Folder, const QString& File = QString());

// Whether the name stands for nothing yet, links followed (a link to a file not made yet included), as
// far as this process may look; a loop of links is something, which a read or a save refuses.
bool NothingAt(const QString& FileName);

// The file's name as the player should see it in a message; a folder reached by FolderByName shows by its
// own name, as near as the characters of a message come to it.
QString ShownFileName(const QString& FileName);

// A name by which the folder, given as the system's bytes, is found again by every file routine of ours
// and of Qt: its own, when it is valid in the file names' encoding (UTF-8); else that of a handle of the
// folder, held open for the rest of the run ("/proc/self/fd/N"), as a QString cannot hold the bytes of
// such a name and would lead to another file, or to none. Empty when the folder cannot be opened.
QString FolderByName(const QByteArray& Folder);

} // namespace qim
