// The rules every stored setting is read and written by, the same for the desktop's settings file and the
// page's local storage: how a stored text becomes a number, and the range each value must fall in.
#pragma once

#include "look.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace qim {

// Cells of 1 to 3 pixels make a window too small to use and a board drawn all black.
inline constexpr int16_t SmallestStoredCellSize = 4;
inline constexpr int16_t SmallestStoredDifficulty = 1;

// A value's text as a 32-bit number: decimal with an optional sign, "$" hexadecimal, or "0x"/"0X"
// hexadecimal; nothing when the text is anything else (a space inside, an exponent, a fraction, or a
// number beyond 32 bits).
std::optional<int32_t> ParseIniInteger(std::string_view Text);

// The four colours (Colors[1..4], as 0xBBGGRR), the cell size and the difficulty.
struct TSettingsValues {
    int32_t Colors[5] = {DefaultColors[0], DefaultColors[1], DefaultColors[2], DefaultColors[3],
                         DefaultColors[4]};
    int16_t CellSize = DefaultCellSize;
    int16_t Difficulty = DefaultDifficulty;
};

// The six values as stored, before any check: each nothing when missing or not a number.
struct TStoredSettings {
    std::optional<int32_t> Colors[5];
    std::optional<int32_t> CellSize;
    std::optional<int32_t> Difficulty;
};

// One stored value as the game takes it. A colour keeps its low 24 bits. The cell size and the difficulty
// keep their low 16 bits, read signed, as the 16-bit numbers they are; a cell size below 4 or a
// difficulty below 1, which would stall drawing or the generator, gives the default instead, as does a
// value that is missing. Index is that of the colour, 1..4.
int32_t CheckedColor(std::optional<int32_t> Stored, int Index);
int16_t CheckedCellSize(std::optional<int32_t> Stored);
int16_t CheckedDifficulty(std::optional<int32_t> Stored);

// All six at once: always within the ranges above, whatever was stored.
TSettingsValues CheckedSettings(const TStoredSettings& Stored);

// The values to store for those in play, each one that CheckedSettings takes back unchanged: a cell size
// below 4 is stored as 4 and a difficulty below 1 as 1 (what a screen too small for any board leaves),
// and a colour as its low 24 bits.
TSettingsValues StorableSettings(const TSettingsValues& InPlay);

} // namespace qim
