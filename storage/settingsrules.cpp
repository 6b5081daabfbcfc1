// The rules every stored setting is read and written by.
#include "settingsrules.h"

#include <algorithm>

namespace qim {

namespace {

// Hexadecimal digits, at most 32 bits of them.
std::optional<int32_t> ParseHex(std::string_view Digits)
{
    // Reached by a lone "$". A bare "0x" is too short for the prefix test and fails in the decimal
    // loop at its "x".
    if (Digits.empty())
        return std::nullopt;
    uint64_t Value = 0;
    for (const char C : Digits) {
        int Digit;
        if (C >= '0' && C <= '9')
            Digit = C - '0';
        else if (C >= 'a' && C <= 'f')
            Digit = C - 'a' + 10;
        else if (C >= 'A' && C <= 'F')
            Digit = C - 'A' + 10;
        else
            return std::nullopt;
        Value = Value * 16 + Digit;
        // Tested after each digit, so the 64-bit Value cannot overflow however long the text is;
        // leading zeros do no harm.
        if (Value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    // The top bit becomes the sign: "$FFFFFFFF" gives -1, while the same number in decimal,
    // 4294967295, is refused.
    return static_cast<int32_t>(static_cast<uint32_t>(Value));
}

} // namespace

std::optional<int32_t> ParseIniInteger(std::string_view T)
{
    if (T.size() > 2 && T[0] == '0' && (T[1] == 'x' || T[1] == 'X'))
        return ParseHex(T.substr(2));
    if (T.starts_with('$'))
        return ParseHex(T.substr(1));

    // One sign at most is removed; a second one, as in "+-5", fails the digit test below.
    const bool Negative = T.starts_with('-');
    if (Negative || T.starts_with('+'))
        T.remove_prefix(1);
    if (T.empty())
        return std::nullopt;
    // The negative side reaches one further: "-2147483648" is taken, "2147483648" is not.
    const int64_t Limit = Negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
    int64_t Value = 0;
    for (const char C : T) {
        if (C < '0' || C > '9')
            return std::nullopt;
        Value = Value * 10 + (C - '0');
        if (Value > Limit)
            return std::nullopt;
    }
    return static_cast<int32_t>(Negative ? -Value : Value);
}

namespace {

int16_t Checked16(std::optional<int32_t> Stored, int16_t Default, int16_t Smallest)
{
    if (!Stored)
        return Default;
    // The cut to 16 bits comes before the range test: 65546 becomes 10 and is judged as 10, while
    // 40000 becomes -25536 and gives the default.
    const auto Value = static_cast<int16_t>(static_cast<uint16_t>(*Stored & 0xFFFF));
    return Value >= Smallest ? Value : Default;
}

} // namespace

int32_t CheckedColor(std::optional<int32_t> Stored, int Index)
{
    return Stored.value_or(DefaultColors[Index]) & 0xFFFFFF;
}

int16_t CheckedCellSize(std::optional<int32_t> Stored)
{
    return Checked16(Stored, DefaultCellSize, SmallestStoredCellSize);
}

int16_t CheckedDifficulty(std::optional<int32_t> Stored)
{
    return Checked16(Stored, DefaultDifficulty, SmallestStoredDifficulty);
}

TSettingsValues CheckedSettings(const TStoredSettings& Stored)
{
    TSettingsValues S;
    // Entry 0 is not taken from Stored; it keeps its default.
    for (int I = 1; I <= 4; ++I)
        S.Colors[I] = CheckedColor(Stored.Colors[I], I);
    S.CellSize = CheckedCellSize(Stored.CellSize);
    S.Difficulty = CheckedDifficulty(Stored.Difficulty);
    return S;
}

TSettingsValues StorableSettings(const TSettingsValues& InPlay)
{
    TSettingsValues S = InPlay;
    for (int I = 1; I <= 4; ++I)
        S.Colors[I] &= 0xFFFFFF;
    // Raised to the limit, not replaced: a cell size of 2 is stored as 4, where CheckedCellSize
    // would turn a stored 2 into the default.
    S.CellSize = std::max(S.CellSize, SmallestStoredCellSize);
    S.Difficulty = std::max(S.Difficulty, SmallestStoredDifficulty);
    return S;
}

} // namespace qim
