// The settings file "Raruri.ini": four colours, the cell size and the difficulty.
#pragma once

#include "settingsrules.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qim {

// The settings file's name; it lies in the program's folder.
inline constexpr char SettingsFileBaseName[] = "Raruri.ini";

struct TSettings : TSettingsValues {
    // The folder the player last opened or saved a puzzle in, kept where the program's own folder may not
    // be written; empty when none is known.
    QString LastFolder;
};

class TSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest settings file that is read; a larger one is surely not ours, and would cost time and memory.
inline constexpr qint64 MaxSettingsFileBytes = 1 << 20;

struct TSettingsLoad {
    TSettings Values;
    // Why a file that exists was left unread ("it is not a regular file", "it is larger than 1 MiB",
    // "access denied", ...); nothing when it was read or is missing.
    std::optional<QString> Refusal;
};

// Reads the six keys and the last folder; a missing file, section, key or unreadable value gives the key's
// default. Only a regular file of at most MaxSettingsFileBytes is read; any other gives all six defaults and
// a Refusal. Each value is taken by the rules of CheckedSettings. A last folder that is not an absolute
// path is left out. The file is read in the encoding it was written in (SettingsTextOfBytes).
TSettingsLoad LoadSettingsFile(const QString& FileName);

// How a settings file's text is stored: as bytes (UTF-8, or whatever the player's editor wrote), or as
// UTF-16 of either byte order, with its byte order mark, as Windows' own INI routines read and write it.
enum class TSettingsEncoding { Bytes, Utf16LittleEndian, Utf16BigEndian };

// A file's bytes as the text the INI reader and writer take, and that text back as bytes in the file's
// own encoding. UTF-16 becomes UTF-8 with the mark as U+FEFF; a surrogate without its pair is kept as
// the three bytes it would be as a character, so that a rewrite gives back every other line exactly. An
// odd last byte of a UTF-16 file, which is no character, is not kept.
std::string SettingsTextOfBytes(std::string_view Bytes, TSettingsEncoding& Encoding);
std::string SettingsBytesOfText(std::string_view Text, TSettingsEncoding Encoding);

// The same two steps on a settings file's text, without the file: the keys read from it, and the text
// with the six keys (and the last folder, when one is known) written into it, every other line kept byte
// for byte. A value the reader would not take back is written as the nearest one it takes: a cell size
// below 4 as 4 and a difficulty below 1 as 1 (what a screen too small for any board leaves), and a last
// folder that would not read back the same is not written.
TSettings ReadSettingsText(const std::string& Text);
std::string WriteSettingsText(const TSettings& S, const std::string& Text);

// The message of a settings file that could not be written, naming it by its full path and the reason.
QString SettingsNotWrittenMessage(const QString& FileName, const QString& Reason);

// Writes the six keys as decimal (and the last folder), keeping the file's other lines and its encoding.
// Throws TSettingsError naming the file. A file that LoadSettingsFile would refuse is refused here too,
// and left as it is; so is a name that is a symbolic link, which is never written through (nor read for
// the rewrite), and, for the superuser, a file or folder of another user's (PlaceOfAnotherUser). A file
// that would grow larger than MaxSettingsFileBytes, which the next start would refuse, is written with
// the game's own sections only: the message that tells the player so comes back; else nothing.
std::optional<QString> SaveSettings(const TSettings& S, const QString& FileName);

// What the player is told when the file's other lines were left out, as it would have grown too large.
QString SettingsShortenedMessage(const QString& FileName);

// What the player is told about a settings file that was refused: once at start, and at exit in place of
// the save. Both name the file by its full path and give the reason.
QString SettingsNotReadMessage(const QString& FileName, const QString& Refusal);
QString SettingsNotSavedMessage(const QString& FileName, const QString& Refusal);

} // namespace qim
