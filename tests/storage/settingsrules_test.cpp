// Tests of the rules every stored setting is read and written by, the page's local storage included.
#include "settingsrules.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace qim::test {
namespace {

// Stored texts as the page may find them in local storage and the desktop in its file: each is taken as a
// number by the settings file's rule, then brought within its range.
TEST(SettingsRules, StoredTextsGiveValuesWithinTheirRanges)
{
    struct TCase {
        std::string Text;
        int16_t CellSize, Difficulty;
        int32_t Colour; // the background's
    };
    const int32_t Background = DefaultColors[1];
    const TCase Cases[] = {
        {"20", 20, 20, 20},
        {"4", 4, 4, 4},
        {"3", DefaultCellSize, 3, 3},
        {"1", DefaultCellSize, 1, 1},
        {"0", DefaultCellSize, DefaultDifficulty, 0},
        {"-5", DefaultCellSize, DefaultDifficulty, 0xFFFFFB},
        {"32767", 32767, 32767, 32767},
        // Past 16 bits the low 16 count, read signed: these wrap to nothing a board can use.
        {"32768", DefaultCellSize, DefaultDifficulty, 32768},
        {"65535", DefaultCellSize, DefaultDifficulty, 65535},
        {"65536", DefaultCellSize, DefaultDifficulty, 65536},
        {"65556", 20, 20, 65556},
        {"2147483647", DefaultCellSize, DefaultDifficulty, 0xFFFFFF},
        {"2147483648", DefaultCellSize, DefaultDifficulty, Background},
        {"1e20", DefaultCellSize, DefaultDifficulty, Background},
        {"100000000000000000000", DefaultCellSize, DefaultDifficulty, Background},
        {"20.5", DefaultCellSize, DefaultDifficulty, Background},
        {"NaN", DefaultCellSize, DefaultDifficulty, Background},
        {"", DefaultCellSize, DefaultDifficulty, Background},
        {"0x14", 20, 20, 20},
        {"$14", 20, 20, 20},
        {"x14", DefaultCellSize, DefaultDifficulty, Background},
        {"0x", DefaultCellSize, DefaultDifficulty, Background},
        {"0x$14", DefaultCellSize, DefaultDifficulty, Background},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE("\"" + Case.Text + "\"");
        const std::optional<int32_t> Stored = ParseIniInteger(Case.Text);
        EXPECT_EQ(CheckedCellSize(Stored), Case.CellSize);
        EXPECT_EQ(CheckedDifficulty(Stored), Case.Difficulty);
        EXPECT_EQ(CheckedColor(Stored, 1), Case.Colour);
    }
}

// Whatever is stored, every value comes out within the range the game takes, each missing one at its
// default; and what StorableSettings gives for any value in play is taken back unchanged.
TEST(SettingsRules, CheckedSettingsStayInRangeAndStorableOnesReadBackUnchanged)
{
    const int32_t Extremes[] = {std::numeric_limits<int32_t>::min(),
                                -65536,
                                -1,
                                0,
                                1,
                                3,
                                4,
                                32767,
                                32768,
                                65535,
                                65536,
                                65540,
                                0xFFFFFF,
                                0x1000000,
                                std::numeric_limits<int32_t>::max()};
    for (const int32_t Value : Extremes) {
        SCOPED_TRACE(Value);
        TStoredSettings Stored;
        for (int I = 1; I <= 4; ++I)
            Stored.Colors[I] = Value;
        Stored.CellSize = Value;
        Stored.Difficulty = Value;
        const TSettingsValues S = CheckedSettings(Stored);
        for (int I = 1; I <= 4; ++I)
            EXPECT_TRUE(S.Colors[I] >= 0 && S.Colors[I] <= 0xFFFFFF) << S.Colors[I];
        EXPECT_GE(S.CellSize, SmallestStoredCellSize);
        EXPECT_GE(S.Difficulty, SmallestStoredDifficulty);
    }
    const TSettingsValues Missing = CheckedSettings(TStoredSettings{});
    for (int I = 1; I <= 4; ++I)
        EXPECT_EQ(Missing.Colors[I], DefaultColors[I]);
    EXPECT_EQ(Missing.CellSize, DefaultCellSize);
    EXPECT_EQ(Missing.Difficulty, DefaultDifficulty);

    struct TInPlay {
        int16_t CellSize, Difficulty;
        int32_t Colour;
        int16_t StoredCellSize, StoredDifficulty;
    };
    const TInPlay InPlay[] = {
        {5, 0, 0x123456, 5, 1},          {0, 4, -1, 4, 4},       {-20, -20, 0x7F000000, 4, 1},
        {32767, 32767, 0, 32767, 32767}, {4, 1, 0xFFFFFF, 4, 1},
    };
    for (const auto& Case : InPlay) {
        SCOPED_TRACE(testing::Message() << Case.CellSize << " " << Case.Difficulty << " " << Case.Colour);
        TSettingsValues V;
        V.CellSize = Case.CellSize;
        V.Difficulty = Case.Difficulty;
        V.Colors[2] = Case.Colour;
        const TSettingsValues Storable = StorableSettings(V);
        EXPECT_EQ(Storable.CellSize, Case.StoredCellSize);
        EXPECT_EQ(Storable.Difficulty, Case.StoredDifficulty);
        TStoredSettings Stored;
        for (int I = 1; I <= 4; ++I)
            Stored.Colors[I] = Storable.Colors[I];
        Stored.CellSize = Storable.CellSize;
        Stored.Difficulty = Storable.Difficulty;
        const TSettingsValues Back = CheckedSettings(Stored);
        EXPECT_EQ(Back.CellSize, Storable.CellSize);
        EXPECT_EQ(Back.Difficulty, Storable.Difficulty);
        for (int I = 1; I <= 4; ++I)
            EXPECT_EQ(Back.Colors[I], Storable.Colors[I]) << "colour " << I;
        EXPECT_EQ(Back.Colors[2], Case.Colour & 0xFFFFFF);
    }
}

} // namespace
} // namespace qim::test
