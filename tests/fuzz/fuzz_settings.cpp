// libFuzzer target for the settings reader and writer: arbitrary text gives values within their ranges,
// and a rewrite keeps every line that is not one of our keys byte for byte and in order, keeps a leading
// byte order mark, and reads back to the values written. A file's bytes in UTF-16 come back exactly from
// the text they are read as, and a rewrite of that text reads back the same in its encoding.
#include "settings.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace qim;

void Require(bool Condition)
{
    if (!Condition)
        std::abort();
}

constexpr std::string_view Bom = "\xEF\xBB\xBF";
constexpr std::string_view OurKeys[] = {"BackGround", "Board", "Chip",      "Target",
                                        "BSize",      "Size",  "LastFolder"};

// Each line with its own ending; the last may have none.
std::vector<std::string_view> Lines(std::string_view Text)
{
    std::vector<std::string_view> Result;
    Result.reserve(static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\n')) + 1);
    while (!Text.empty()) {
        const auto End = Text.find('\n');
        const auto Length = End == std::string_view::npos ? Text.size() : End + 1;
        Result.push_back(Text.substr(0, Length));
        Text.remove_prefix(Length);
    }
    return Result;
}

std::string_view Trim(std::string_view Text)
{
    const auto First = Text.find_first_not_of(" \t");
    if (First == std::string_view::npos)
        return {};
    return Text.substr(First, Text.find_last_not_of(" \t") - First + 1);
}

bool SameName(std::string_view A, std::string_view B)
{
    const auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [&](char X, char Y) { return Lower(X) == Lower(Y); });
}

// A line the writer may replace or add: a key line named like one of our keys, in any section, or
// the header of one of the two sections. Deliberately wider than the writer's own rule.
bool MayBeOurs(std::string_view Line)
{
    if (Line.starts_with(Bom))
        Line.remove_prefix(Bom.size());
    if (Line.ends_with('\n'))
        Line.remove_suffix(1);
    if (Line.ends_with('\r'))
        Line.remove_suffix(1);
    Line = Trim(Line);
    if (Line == "[Color]" || Line == "[Game]")
        return true;
    const auto Equals = Line.find('=');
    if (Line.starts_with(';') || Line.starts_with('[') || Equals == std::string_view::npos)
        return false;
    for (const auto Key : OurKeys)
        if (SameName(Trim(Line.substr(0, Equals)), Key))
            return true;
    return false;
}

bool SameValues(const TSettings& A, const TSettings& B)
{
    for (int I = 0; I <= 4; ++I)
        if (A.Colors[I] != B.Colors[I])
            return false;
    return A.CellSize == B.CellSize && A.Difficulty == B.Difficulty && A.LastFolder == B.LastFolder;
}

void CheckRewrite(const std::string& Input, const TSettings& S)
{
    const std::string Output = WriteSettingsText(S, Input);
    Require(SameValues(ReadSettingsText(Output), S));
    Require(WriteSettingsText(S, Output) == Output);
    Require(!Input.starts_with(Bom) || Output.starts_with(Bom));

    // The input's lines that cannot be ours appear in the output unchanged and in order; the last one may
    // have gained a line ending. Everything else in the output may be ours.
    const auto In = Lines(Input), Out = Lines(Output);
    Require(Out.size() >= In.size() && Out.size() <= In.size() + 9);
    std::size_t J = 0;
    for (std::size_t I = 0; I < In.size(); ++I) {
        if (MayBeOurs(In[I]))
            continue;
        const bool Last = I + 1 == In.size();
        while (J < Out.size() && Out[J] != In[I] &&
               !(Last && !In[I].ends_with('\n') && Out[J].starts_with(In[I]) &&
                 (Out[J].substr(In[I].size()) == "\n" || Out[J].substr(In[I].size()) == "\r\n"))) {
            Require(MayBeOurs(Out[J]));
            ++J;
        }
        Require(J < Out.size());
        ++J;
    }
    for (; J < Out.size(); ++J)
        Require(MayBeOurs(Out[J]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    const std::string Input(reinterpret_cast<const char*>(Data), Size);
    const TSettings S = ReadSettingsText(Input);
    Require(S.Colors[0] == TSettings{}.Colors[0]);
    for (int I = 1; I <= 4; ++I)
        Require(S.Colors[I] >= 0 && S.Colors[I] <= 0xFFFFFF);
    Require(S.CellSize >= SmallestStoredCellSize && S.Difficulty >= 1);

    CheckRewrite(Input, S);
    // Values that differ from whatever the text holds, so that every key is rewritten.
    TSettings Other;
    for (int I = 1; I <= 4; ++I)
        Other.Colors[I] = static_cast<int32_t>((S.Colors[I] + 0x10101 * I) & 0xFFFFFF);
    Other.CellSize = static_cast<int16_t>(S.CellSize == 32767 ? 4 : S.CellSize + 1);
    Other.Difficulty = static_cast<int16_t>(S.Difficulty == 32767 ? 1 : S.Difficulty + 1);
    Other.LastFolder = S.LastFolder == QLatin1String("/a") ? QStringLiteral("/b") : QStringLiteral("/a");
    CheckRewrite(Input, Other);

    // The same bytes as a file: UTF-16 when they start with a byte order mark, every code unit kept.
    TSettingsEncoding Encoding;
    const std::string Text = SettingsTextOfBytes(Input, Encoding);
    Require((Encoding == TSettingsEncoding::Bytes) == (Text == Input));
    if (Encoding != TSettingsEncoding::Bytes) {
        Require(SettingsBytesOfText(Text, Encoding) == Input.substr(0, Input.size() & ~std::size_t{1}));
        const std::string Written = SettingsBytesOfText(WriteSettingsText(Other, Text), Encoding);
        TSettingsEncoding Again;
        Require(SameValues(ReadSettingsText(SettingsTextOfBytes(Written, Again)), Other) &&
                Again == Encoding);
    }
    return 0;
}
