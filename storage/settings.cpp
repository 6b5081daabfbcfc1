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

std::optional<int32_t> StoredInteger(const TIniText& Ini, const TKey& Key)
{
    return ParseIniInteger(Ini.Value(Key.Section, Key.Name));
}

QString ShownSettingsFile(const QString& FileName)
{
    return ShownFileName(QFileInfo(FileName).absoluteFilePath());
}

// A file that exists but is not what a settings file can be is read by neither routine, so that it is
// never rewritten from the defaults, nor read whole when it is huge, nor waited on when it is a FIFO. For a
// rewrite (TLinks::Refuse) a link is refused too, after what it leads to has been judged as at start, so
// that the player hears the first thing that stands in the way.
std::optional<QString> ReadSettingsFileBytes(const QString& FileName, QByteArray& Bytes, TLinks Links)
{
    Bytes.clear();
    if (NothingAt(FileName))
        return std::nullopt;
    if (Links == TLinks::Refuse && IsSymLink(FileName)) {
        if (auto Refusal = ReadFileBytes(FileName, MaxSettingsFileBytes, Bytes, TLongFile::Refuse))
            return Refusal;
        Bytes.clear();
        return LinkRefusal();
    }
    return ReadFileBytes(FileName, MaxSettingsFileBytes, Bytes, TLongFile::Refuse, Links);
}

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

// A UTF-16 code unit as UTF-8, a lone surrogate included (as the three bytes it would be as a character).
void AppendUtf8(std::string& Out, uint32_t C)
{
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | C >> 6);
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += static_cast<char>(0xE0 | C >> 12);
        Out += static_cast<char>(0x80 | (C >> 6 & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | C >> 18);
        Out += static_cast<char>(0x80 | (C >> 12 & 0x3F));
        Out += static_cast<char>(0x80 | (C >> 6 & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

void AppendUtf16(std::string& Out, uint32_t Unit, bool BigEndian)
{
    const auto High = static_cast<char>(Unit >> 8), Low = static_cast<char>(Unit & 0xFF);
    Out += BigEndian ? High : Low;
    Out += BigEndian ? Low : High;
}

// The next character of UTF-8 text, a lone surrogate's three bytes included; a byte that starts no
// character is U+FFFD. The text comes from SettingsTextOfBytes or from the writer, so that never happens.
uint32_t NextCharacter(std::string_view Text, std::size_t& I)
{
    const auto Byte = [&](std::size_t J) { return static_cast<uint8_t>(Text[J]); };
    const uint8_t First = Byte(I);
    const int Length = First < 0x80             ? 1
                       : (First & 0xE0) == 0xC0 ? 2
                       : (First & 0xF0) == 0xE0 ? 3
                       : (First & 0xF8) == 0xF0 ? 4
                                                : 0;
    if (Length == 0 || I + Length > Text.size()) {
        ++I;
        return 0xFFFD;
    }
    uint32_t C = Length == 1 ? First : First & (0x7F >> Length);
    for (int K = 1; K < Length; ++K) {
        if ((Byte(I + K) & 0xC0) != 0x80) {
            ++I;
            return 0xFFFD;
        }
        C = C << 6 | (Byte(I + K) & 0x3F);
    }
    I += Length;
    return C;
}

} // namespace

std::string SettingsTextOfBytes(std::string_view Bytes, TSettingsEncoding& Encoding)
{
    const bool Little = Bytes.starts_with("\xFF\xFE"), Big = Bytes.starts_with("\xFE\xFF");
    if (!Little && !Big) {
        Encoding = TSettingsEncoding::Bytes;
        return std::string(Bytes);
    }
    Encoding = Little ? TSettingsEncoding::Utf16LittleEndian : TSettingsEncoding::Utf16BigEndian;
    std::string Text;
    Text.reserve(Bytes.size() / 2 * 3);
    const auto Unit = [&](std::size_t I) {
        const auto A = static_cast<uint8_t>(Bytes[I]), B = static_cast<uint8_t>(Bytes[I + 1]);
        return static_cast<uint32_t>(Little ? A | B << 8 : A << 8 | B);
    };
    for (std::size_t I = 0; I + 1 < Bytes.size(); I += 2) {
        const uint32_t U = Unit(I);
        if (U >= 0xD800 && U < 0xDC00 && I + 3 < Bytes.size()) {
            const uint32_t Next = Unit(I + 2);
            if (Next >= 0xDC00 && Next < 0xE000) {
                AppendUtf8(Text, 0x10000 + ((U - 0xD800) << 10) + (Next - 0xDC00));
                I += 2;
                continue;
            }
        }
        AppendUtf8(Text, U);
    }
    return Text;
}

std::string SettingsBytesOfText(std::string_view Text, TSettingsEncoding Encoding)
{
    if (Encoding == TSettingsEncoding::Bytes)
        return std::string(Text);
    const bool BigEndian = Encoding == TSettingsEncoding::Utf16BigEndian;
    std::string Bytes;
    Bytes.reserve(Text.size() * 2);
    for (std::size_t I = 0; I < Text.size();) {
        const uint32_t C = NextCharacter(Text, I);
        if (C >= 0x10000 && C <= 0x10FFFF) {
            AppendUtf16(Bytes, 0xD800 + ((C - 0x10000) >> 10), BigEndian);
            AppendUtf16(Bytes, 0xDC00 + ((C - 0x10000) & 0x3FF), BigEndian);
        } else {
            AppendUtf16(Bytes, C <= 0xFFFF ? C : 0xFFFD, BigEndian);
        }
    }
    return Bytes;
}

namespace {

// The text a file's keys are written into when the file would grow too large: nothing of the file but its
// byte order mark and its line ending.
std::string WithoutOtherLines(const std::string& Text)
{
    if (!Text.starts_with(Utf8Mark))
        return {};
    const auto End = Text.find('\n');
    return std::string(Utf8Mark) +
           (End != std::string::npos && End > 0 && Text[End - 1] == '\r' ? "\r\n" : "\n");
}

} // namespace

namespace {

} // namespace

TSettings ReadSettingsText(const std::string& Text)
{
    const TIniText Ini(Text);
    TStoredSettings Stored;
    for (int I = 1; I <= 4; ++I)
        Stored.Colors[I] = StoredInteger(Ini, ColorKeys[I]);
    Stored.CellSize = StoredInteger(Ini, CellSizeKey);
    Stored.Difficulty = StoredInteger(Ini, DifficultyKey);
    TSettings S;
    static_cast<TSettingsValues&>(S) = CheckedSettings(Stored);
    const QString Folder = QString::fromStdString(Ini.Value(LastFolderKey.Section, LastFolderKey.Name));
    if (QDir::isAbsolutePath(Folder))
        S.LastFolder = Folder;
    return S;
}

std::string WriteSettingsText(const TSettings& S, const std::string& Text)
{
    TIniText Ini(Text);
    const TSettingsValues V = StorableSettings(S);
    for (int I = 1; I <= 4; ++I)
        Ini.SetValue(ColorKeys[I].Section, ColorKeys[I].Name, std::to_string(V.Colors[I]));
    Ini.SetValue(CellSizeKey.Section, CellSizeKey.Name, std::to_string(V.CellSize));
    Ini.SetValue(DifficultyKey.Section, DifficultyKey.Name, std::to_string(V.Difficulty));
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
    Load.Refusal = ReadSettingsFileBytes(FileName, Bytes, TLinks::Follow);
    TSettingsEncoding Encoding;
    Load.Values = ReadSettingsText(
        Load.Refusal ? std::string()
                     : SettingsTextOfBytes(std::string_view(Bytes.constData(), Bytes.size()), Encoding));
    return Load;
}

std::optional<QString> SaveSettings(const TSettings& S, const QString& FileName)
{
    const auto Fail = [&](const QString& Reason) {
        throw TSettingsError(SettingsNotWrittenMessage(FileName, Reason).toStdString());
    };

    // The file's other lines are kept, so a file that exists but cannot be read is not overwritten.
    QByteArray Bytes;
    if (const auto Failure = ReadSettingsFileBytes(FileName, Bytes, TLinks::Refuse))
        Fail(*Failure);

    TSettingsEncoding Encoding;
    const std::string Text = SettingsTextOfBytes(std::string_view(Bytes.constData(), Bytes.size()), Encoding);
    std::string Written = SettingsBytesOfText(WriteSettingsText(S, Text), Encoding);
    std::optional<QString> Shortened;
    if (static_cast<qint64>(Written.size()) > MaxSettingsFileBytes) {
        Written = SettingsBytesOfText(WriteSettingsText(S, WithoutOtherLines(Text)), Encoding);
        Shortened = SettingsShortenedMessage(FileName);
    }
    if (const auto Failure = ReplaceFileBytes(FileName, QByteArray::fromStdString(Written), TLinks::Refuse))
        Fail(*Failure);
    return Shortened;
}

QString SettingsShortenedMessage(const QString& FileName)
{
    return QStringLiteral("The settings file \"%1\" would have grown larger than %2 MiB, which the game does "
                          "not read: only the game's own settings were written to it, and its other lines "
                          "were left out.")
        .arg(ShownSettingsFile(FileName))
        .arg(MaxSettingsFileBytes >> 20);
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
