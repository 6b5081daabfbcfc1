// The settings file "Raruri.ini": four colours, the cell size and the difficulty.
#pragma once

#include "look.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace qim {

// The settings file's name; it lies in the program's folder.
inline constexpr char SettingsFileBaseName[] = "Raruri.ini";

inline constexpr int16_t SmallestStoredCellSize = 4;

struct TSettings {
    int32_t Colors[5] = {DefaultColors[0], DefaultColors[1], DefaultColors[2], DefaultColors[3],
                         DefaultColors[4]};
    int16_t CellSize = DefaultCellSize;
    int16_t Difficulty = DefaultDifficulty;
    // The folder the player last opened or saved a puzzle in, kept where the program's own folder may not
    // be written; empty when none is known.
    QString LastFolder;
};

class TSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value's text as a 32-bit number: decimal with an optional sign, "$" hexadecimal, or "0x"/"0X"
// hexadecimal; nothing when the text is anything else.
std::optional<int32_t> ParseIniInteger(const std::string& Text);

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
// a Refusal. Only the low 16 bits of the cell size and the difficulty count, read signed; a difficulty below
// 1 and a cell size below 4 (too small a window to use) give the default, and a colour keeps only its low 24
// bits. A last folder that is not an absolute path is left out.
TSettingsLoad LoadSettingsFile(const QString& FileName);

// The same two steps on a settings file's text, without the file: the keys read from it, and the text
// with the six keys (and the last folder, when one is known) written into it, every other line kept byte
// for byte. A value the reader would not take back is written as the nearest one it takes: a cell size
// below 4 as 4 and a difficulty below 1 as 1 (what a screen too small for any board leaves), and a last
// folder that would not read back the same is not written.
TSettings ReadSettingsText(const std::string& Text);
std::string WriteSettingsText(const TSettings& S, const std::string& Text);

// The message of a settings file that could not be written, naming it by its full path and the reason.
QString SettingsNotWrittenMessage(const QString& FileName, const QString& Reason);

// Writes the six keys as decimal (and the last folder), keeping the file's other lines. Throws TSettingsError
// naming the file. A file that LoadSettingsFile would refuse is refused here too, and left as it is.
void SaveSettings(const TSettings& S, const QString& FileName);

// What the player is told about a settings file that was refused: once at start, and at exit in place of
// the save. Both name the file by its full path and give the reason.
QString SettingsNotReadMessage(const QString& FileName, const QString& Refusal);
QString SettingsNotSavedMessage(const QString& FileName, const QString& Refusal);

} // namespace qim
