// The settings file: a small INI reader and writer of our own, and the keys kept in it.
//
// The INI text is handled the way INI files traditionally are:
// - a section starts at a line "[Name]"; a key line is "Name=Value"; a line whose first visible
//   character is ";" is a comment; any other line is left alone;
// - section and key names match without regard to letter case; spaces and tabs around a name and
//   around a value do not count, but a space inside a value makes it no number;
// - when a section or key appears twice, the first one counts, for reading and for writing;
// - writing replaces the key's line (spelled our way) or adds it after the last key of its section,
//   adding the section at the end when it is missing; every other line, comments and unknown keys
//   included, is kept byte for byte, with its own line ending, and new lines take the file's first
//   line ending ("\n" for a new file);
// - the whole file is replaced at once, so a failed write leaves the old file as it was.
#include "settings.h"

#include "fileio.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstddef>
#include <forward_list>
#include <string_view>
#include <utility>
#include <vector>

namespace qim {

namespace {

struct TKey {
    const char* Section;
    const char* Name;
};

// In the order they are written; the colours are Colors[1..4].
constexpr TKey ColorKeys[5] = {
    {}, {"Color", "BackGround"}, {"Color", "Board"}, {"Color", "Chip"}, {"Color", "Target"}};
constexpr TKey CellSizeKey = {"Game", "BSize"};
constexpr TKey DifficultyKey = {"Game", "Size"};
constexpr TKey LastFolderKey = {"Game", "LastFolder"};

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
    if (A.size() != B.size())
        return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (Lower(A[I]) != Lower(B[I]))
            return false;
    return true;
}

// The text's lines, each sorted once into a section header, a key line or another line. A line is a view
// of the text it was read from, which must outlive the object, or of a line of our own kept in Owned: a
// settings file's text is read and rewritten without a copy of each of its lines, and without memory
// beyond a small record per line.
class TIniText {
public:
    explicit TIniText(std::string_view Text)
    {
        // Room for the lines a rewrite adds: the two section headers and the keys.
        Lines.reserve(static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\n')) + 10);
        for (std::size_t Start = 0; Start < Text.size();) {
            const auto End = Text.find('\n', Start);
            const auto Next = End == std::string_view::npos ? Text.size() : End + 1;
            Lines.push_back(Classify(Text.substr(Start, Next - Start), Start == 0));
            Start = Next;
        }
        NewLine = !Lines.empty() && Lines[0].Text.ends_with("\r\n") ? "\r\n" : "\n";
    }
    TIniText(const TIniText&) = delete;
    TIniText& operator=(const TIniText&) = delete;

    std::string Text() const
    {
        std::size_t Size = 0;
        for (const auto& Line : Lines)
            Size += Line.Text.size();
        std::string Result;
        Result.reserve(Size);
        for (const auto& Line : Lines)
            Result += Line.Text;
        return Result;
    }

    // The key's value; the empty text when the section or the key is missing.
    std::string Value(std::string_view Section, std::string_view Key) const
    {
        const int Line = FindKey(Section, Key);
        return Line < 0 ? std::string() : std::string(Split(Line).second);
    }

    void SetValue(std::string_view Section, std::string_view Key, const std::string& Value)
    {
        const std::string Entry = std::string(Key) + "=" + Value;
        const int Header = FindSection(Section);
        if (Header < 0) {
            Insert(static_cast<int>(Lines.size()), "[" + std::string(Section) + "]");
            Insert(static_cast<int>(Lines.size()), Entry);
            return;
        }
        if (const int Line = FindKey(Section, Key); Line >= 0) {
            Lines[Line] = Own(Entry + std::string(Ending(Lines[Line].Text)), Line == 0);
            return;
        }
        int After = Header;
        for (int I = Header + 1, End = SectionEnd(Header); I < End; ++I)
            if (Lines[I].Kind == TKind::Key)
                After = I;
        Insert(After + 1, Entry);
    }

private:
    enum class TKind { Other, Section, Key };
    struct TLine {
        std::string_view Text; // with its own ending
        TKind Kind;
        bool First; // the file's first line, which may start with a byte order mark
    };

    std::forward_list<std::string> Owned; // our own lines; a list keeps each in its place
    std::vector<TLine> Lines;             // the last may have no ending
    std::string NewLine;

    // The line's ending as the reader counts it: "\r\n", "\n", a lone "\r" on a last line, or none.
    static std::string_view Ending(std::string_view Line)
    {
        for (const std::string_view E : {"\r\n", "\n", "\r"})
            if (Line.ends_with(E))
                return E;
        return {};
    }

    // The line without its ending and the spaces around, and without a byte order mark on the first line.
    static std::string_view Content(std::string_view Text, bool First)
    {
        if (First && Text.starts_with("\xEF\xBB\xBF"))
            Text.remove_prefix(3);
        Text.remove_suffix(Ending(Text).size());
        return Trim(Text);
    }

    static TLine Classify(std::string_view Text, bool First)
    {
        const std::string_view C = Content(Text, First);
        const TKind Kind = C.starts_with('[') && C.find(']') != std::string_view::npos    ? TKind::Section
                           : !C.starts_with(';') && C.find('=') != std::string_view::npos ? TKind::Key
                                                                                          : TKind::Other;
        return {Text, Kind, First};
    }

    // A section header's name.
    std::string_view SectionName(int I) const
    {
        const std::string_view C = Content(Lines[I].Text, Lines[I].First);
        return Trim(C.substr(1, C.find(']') - 1));
    }

    // A key line's name and value.
    std::pair<std::string_view, std::string_view> Split(int I) const
    {
        const std::string_view C = Content(Lines[I].Text, Lines[I].First);
        const auto Equals = C.find('=');
        return {Trim(C.substr(0, Equals)), Trim(C.substr(Equals + 1))};
    }

    TLine Own(std::string Text, bool First)
    {
        Owned.push_front(std::move(Text));
        return Classify(Owned.front(), First);
    }

    int FindSection(std::string_view Section) const
    {
        for (int I = 0; I < static_cast<int>(Lines.size()); ++I)
            if (Lines[I].Kind == TKind::Section && SameName(SectionName(I), Section))
                return I;
        return -1;
    }

    int SectionEnd(int Header) const
    {
        int I = Header + 1;
        while (I < static_cast<int>(Lines.size()) && Lines[I].Kind != TKind::Section)
            ++I;
        return I;
    }

    int FindKey(std::string_view Section, std::string_view Key) const
    {
        const int Header = FindSection(Section);
        if (Header < 0)
            return -1;
        for (int I = Header + 1, End = SectionEnd(Header); I < End; ++I)
            if (Lines[I].Kind == TKind::Key && SameName(Split(I).first, Key))
                return I;
        return -1;
    }

    void Insert(int At, const std::string& Line)
    {
        // A last line without its "\n" is ended before a line goes after it; one that ends in "\r"
        // already has half of an ending, as the reader counts it, and only gains the "\n".
        if (At > 0 && !Lines[At - 1].Text.ends_with('\n')) {
            const TLine& Last = Lines[At - 1];
            Lines[At - 1] =
                Own(std::string(Last.Text) + (Last.Text.ends_with('\r') ? "\n" : NewLine), Last.First);
        }
        Lines.insert(Lines.begin() + At, Own(Line + NewLine, At == 0 && Lines.empty()));
    }
};

int32_t ReadInteger(const TIniText& Ini, const TKey& Key, int32_t Default)
{
    return ParseIniInteger(Ini.Value(Key.Section, Key.Name)).value_or(Default);
}

// The cell size and the difficulty are 16-bit numbers; a value that wraps below 1 would stall drawing
// (cell size) or the generator (difficulty), and cells of 1 to 3 pixels make a window too small to use and
// a board drawn all black, so such a value gives the default instead.
int16_t ReadCount(const TIniText& Ini, const TKey& Key, int16_t Default, int16_t Smallest)
{
    const auto Value = static_cast<int16_t>(static_cast<uint16_t>(ReadInteger(Ini, Key, Default) & 0xFFFF));
    return Value >= Smallest ? Value : Default;
}

QString ShownSettingsFile(const QString& FileName)
{
    return ShownFileName(QFileInfo(FileName).absoluteFilePath());
}

// A file that exists but is not what a settings file can be is read by neither routine, so that it is
// never rewritten from the defaults, nor read whole when it is huge, nor waited on when it is a FIFO.
std::optional<QString> ReadSettingsFileBytes(const QString& FileName, QByteArray& Bytes)
{
    Bytes.clear();
    if (NothingAt(FileName))
        return std::nullopt;
    return ReadFileBytes(FileName, MaxSettingsFileBytes, Bytes, TLongFile::Refuse);
}

} // namespace

std::optional<int32_t> ParseIniInteger(const std::string& Text)
{
    std::string_view T = Text;
    std::string Hex;
    if (T.size() > 2 && T[0] == '0' && (T[1] == 'x' || T[1] == 'X')) {
        Hex = "$" + Text.substr(2);
        T = Hex;
    }
    if (T.starts_with('$')) {
        T.remove_prefix(1);
        if (T.empty())
            return std::nullopt;
        uint64_t Value = 0;
        for (const char C : T) {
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
            if (Value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        return static_cast<int32_t>(static_cast<uint32_t>(Value));
    }

    const bool Negative = T.starts_with('-');
    if (Negative || T.starts_with('+'))
        T.remove_prefix(1);
    if (T.empty())
        return std::nullopt;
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

TSettings ReadSettingsText(const std::string& Text)
{
    const TIniText Ini(Text);
    TSettings S;
    for (int I = 1; I <= 4; ++I)
        S.Colors[I] = ReadInteger(Ini, ColorKeys[I], DefaultColors[I]) & 0xFFFFFF;
    S.CellSize = ReadCount(Ini, CellSizeKey, DefaultCellSize, SmallestStoredCellSize);
    S.Difficulty = ReadCount(Ini, DifficultyKey, DefaultDifficulty, 1);
    const QString Folder = QString::fromStdString(Ini.Value(LastFolderKey.Section, LastFolderKey.Name));
    if (QDir::isAbsolutePath(Folder))
        S.LastFolder = Folder;
    return S;
}

std::string WriteSettingsText(const TSettings& S, const std::string& Text)
{
    TIniText Ini(Text);
    for (int I = 1; I <= 4; ++I)
        Ini.SetValue(ColorKeys[I].Section, ColorKeys[I].Name, std::to_string(S.Colors[I]));
    Ini.SetValue(CellSizeKey.Section, CellSizeKey.Name,
                 std::to_string(std::max(S.CellSize, SmallestStoredCellSize)));
    Ini.SetValue(DifficultyKey.Section, DifficultyKey.Name,
                 std::to_string(std::max<int16_t>(S.Difficulty, 1)));
    // A value is read trimmed and up to the line's end: a folder whose name the reader would cut is left
    // unwritten, as one not known.
    const std::string Folder = S.LastFolder.toStdString();
    if (QDir::isAbsolutePath(S.LastFolder) && Folder == Trim(Folder) &&
        Folder.find_first_of("\r\n") == std::string::npos)
        Ini.SetValue(LastFolderKey.Section, LastFolderKey.Name, Folder);
    return Ini.Text();
}

TSettingsLoad LoadSettingsFile(const QString& FileName)
{
    TSettingsLoad Load;
    QByteArray Bytes;
    Load.Refusal = ReadSettingsFileBytes(FileName, Bytes);
    Load.Values = ReadSettingsText(Load.Refusal ? std::string() : Bytes.toStdString());
    return Load;
}

void SaveSettings(const TSettings& S, const QString& FileName)
{
    const auto Fail = [&](const QString& Reason) {
        throw TSettingsError(SettingsNotWrittenMessage(FileName, Reason).toStdString());
    };

    // The file's other lines are kept, so a file that exists but cannot be read is not overwritten.
    QByteArray Bytes;
    if (const auto Failure = ReadSettingsFileBytes(FileName, Bytes))
        Fail(*Failure);

    const std::string Text = WriteSettingsText(S, Bytes.toStdString());
    if (const auto Failure = ReplaceFileBytes(FileName, QByteArray::fromStdString(Text)))
        Fail(*Failure);
}

QString SettingsNotWrittenMessage(const QString& FileName, const QString& Reason)
{
    return QStringLiteral("Cannot write the settings file \"%1\": %2.")
        .arg(ShownSettingsFile(FileName), Reason);
}

QString SettingsNotReadMessage(const QString& FileName, const QString& Refusal)
{
    return QStringLiteral(
               "The settings file \"%1\" was not read: %2. The game starts with the default settings.")
        .arg(ShownSettingsFile(FileName), Refusal);
}

QString SettingsNotSavedMessage(const QString& FileName, const QString& Refusal)
{
    return QStringLiteral(
               "The settings were not saved: the settings file \"%1\" was not read at start (%2), so "
               "it is left as it was.")
        .arg(ShownSettingsFile(FileName), Refusal);
}

} // namespace qim
