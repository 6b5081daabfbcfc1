// Tests of the settings file: how values are read, what is written, and what is kept.
#include "childprocess.h"
#include "fileio.h"
#include "files.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

namespace qim::test {
namespace {

// Each case writes a file holding a single key and loads it. A value that is no number, or that
// falls outside the accepted range, has to come back as that key's default: DefaultColors[1], 32
// or 10.
TEST(Settings, ValuesAreReadByTheIntegerRule)
{
    struct TCase {
        const char* Key; // "BackGround", "BSize" or "Size"
        std::string Text;
        int32_t Expected;
    };
    // Decimal text must fit a signed 32-bit integer, while hex after "0x" or "$" may use all 32
    // bits, leading zeros not counted. Colours then keep their low 24 bits: "$12345678" gives
    // 0x345678 and "-1" gives 0xFFFFFF. BSize and Size keep the low 16 bits as a signed number
    // before the lower bound is checked: 65560 - 65536 = 24 is taken, 65535 becomes -1 and falls
    // back to 32, and 65539 becomes 3, below the smallest cell size of 4. Size starts at 1, so
    // "$10004" gives 4 and "0" gives 10.
    const TCase Cases[] = {
        {"BackGround", "0xFF", 255},
        {"BackGround", "0XfF", 255},
        {"BackGround", "$FF", 255},
        {"BackGround", "$ff", 255},
        {"BackGround", "0x1", 1},
        {"BackGround", "16711680", 0xFF0000},
        {"BackGround", "+7", 7},
        {"BackGround", "0x", DefaultColors[1]},
        {"BackGround", "$", DefaultColors[1]},
        {"BackGround", "-0xFF", DefaultColors[1]},
        {"BackGround", "$FG", DefaultColors[1]},
        {"BackGround", "2147483647", 0xFFFFFF},
        {"BackGround", "2147483648", DefaultColors[1]},
        {"BackGround", "-2147483648", 0},
        {"BackGround", "-2147483649", DefaultColors[1]},
        {"BackGround", "$FFFFFFFF", 0xFFFFFF},
        {"BackGround", "$0000000012", 0x12},
        {"BackGround", "$100000000", DefaultColors[1]},
        {"BackGround", "99999999999", DefaultColors[1]},
        {"BackGround", "-1", 0xFFFFFF},
        {"BackGround", "$12345678", 0x345678},
        {"BSize", "abc", 32},
        {"BSize", "", 32},
        {"BSize", "12x", 32},
        {"BSize", "1 2", 32},
        {"BSize", "1,2", 32},
        {"BSize", "  12  ", 12},
        {"BSize", "-", 32},
        {"BSize", "65560", 24},
        {"BSize", "65535", 32},
        {"BSize", "32768", 32},
        {"BSize", "0", 32},
        {"BSize", "1", 32},
        {"BSize", "3", 32},
        {"BSize", "4", 4},
        {"BSize", "65539", 32},
        {"BSize", "65540", 4},
        {"Size", "1", 1},
        {"Size", "500", 500},
        {"Size", "65541", 5},
        {"Size", "-3", 10},
        {"Size", "0", 10},
        {"Size", "$10004", 4},
    };
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath("Raruri.ini");
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Key) + "=" + Case.Text);
        // The section has to match the key, since a key under the wrong header is not found and
        // the case would see the default whatever its text.
        const std::string Section = std::string(Case.Key) == "BackGround" ? "Color" : "Game";
        WriteBytes(FileName, "[" + Section + "]\n" + Case.Key + "=" + Case.Text + "\n");
        const TSettings S = LoadSettingsFile(FileName).Values;
        const int32_t Got = std::string(Case.Key) == "BackGround" ? S.Colors[1]
                            : std::string(Case.Key) == "BSize"    ? S.CellSize
                                                                  : S.Difficulty;
        EXPECT_EQ(Got, Case.Expected);
    }
}

// The defaults are spelled out as numbers here, not taken from DefaultColors, so a changed default
// fails this test. The folder is still empty when the load runs, and the save has to make the file
// itself.
TEST(Settings, NoFileGivesDefaultsAndSavingCreatesAllSixKeys)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath("Raruri.ini");
    const TSettingsLoad Load = LoadSettingsFile(FileName);
    EXPECT_EQ(Load.Refusal, std::nullopt) << "a missing file is no fault";
    const TSettings& S = Load.Values;
    EXPECT_EQ(S.Colors[1], 8388608);
    EXPECT_EQ(S.Colors[2], 32896);
    EXPECT_EQ(S.Colors[3], 255);
    EXPECT_EQ(S.Colors[4], 65280);
    EXPECT_EQ(S.CellSize, 32);
    EXPECT_EQ(S.Difficulty, 10);

    SaveSettings(S, FileName);
    // A new file gets "\n" line endings, [Color] before [Game], and the keys in this order. The
    // last folder is unknown in these settings, so no line is written for it.
    EXPECT_EQ(ReadBytes(FileName), "[Color]\nBackGround=8388608\nBoard=32896\nChip=255\nTarget=65280\n"
                                   "[Game]\nBSize=32\nSize=10\n");
}

// The values differ from the defaults throughout, so a key lost on the way shows up as a default.
// The colours 0 and 0xFFFFFF are the two ends of the 24-bit range.
TEST(Settings, SavedValuesAreFoundAgain)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath("Raruri.ini");
    TSettings S;
    S.Colors[1] = 0x123456;
    S.Colors[2] = 0;
    S.Colors[3] = 0xFFFFFF;
    S.Colors[4] = 77;
    S.CellSize = 8;
    S.Difficulty = 108;
    SaveSettings(S, FileName);
    const TSettings Again = LoadSettingsFile(FileName).Values;
    // Starts at 1 because the four colour keys belong to indexes 1 to 4; index 0 has no key in the
    // file.
    for (int I = 1; I <= 4; ++I)
        EXPECT_EQ(Again.Colors[I], S.Colors[I]) << "colour " << I;
    EXPECT_EQ(Again.CellSize, 8);
    EXPECT_EQ(Again.Difficulty, 108);
}

// A hand-edited file: names in other letter cases, spaces, comments, keys and sections of others,
// Windows line endings, a repeated key, and no line ending at the very end.
TEST(Settings, NamesMatchInAnyCaseAndOtherLinesAreKept)
{
    // The traps are placed on purpose: a BSize under [Other] ahead of the real one, a second BSize
    // after it, a commented-out Size, and a last line without "=" or line ending.
    const std::string Edited = "; colours of the board\r\n"
                               "[color]\r\n"
                               "  background = 0xFF  \r\n"
                               "Remark=keep me\r\n"
                               "CHIP=12x\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "BSize=3\r\n"
                               "[GAME]\r\n"
                               "bsize=20\r\n"
                               "BSize=30\r\n"
                               ";Size=7\r\n"
                               "Extra";
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath("Raruri.ini");
    WriteBytes(FileName, Edited);

    const TSettings S = LoadSettingsFile(FileName).Values;
    EXPECT_EQ(S.Colors[1], 255);
    EXPECT_EQ(S.Colors[3], 255) << "12x is no number: the default";
    EXPECT_EQ(S.CellSize, 20) << "the first of two keys counts, and not the one of another section";
    EXPECT_EQ(S.Difficulty, 10) << "a commented-out key does not count";

    // Board and Size are missing from the file, so these two changes test inserted lines, while
    // BackGround, Chip and BSize test lines rewritten in place.
    TSettings Changed = S;
    Changed.Colors[2] = 1;
    Changed.Difficulty = 40;
    SaveSettings(Changed, FileName);
    // A rewritten line takes the game's own spelling and a plain decimal value, so "  background =
    // 0xFF  " becomes "BackGround=255", and the unreadable "CHIP=12x" becomes the default that was
    // read for it. Missing keys go in after the last key line of their section, ahead of the blank
    // line and of ";Size=7". The second BSize stays at 30, as the reader takes the first.
    EXPECT_EQ(ReadBytes(FileName), "; colours of the board\r\n"
                                   "[color]\r\n"
                                   "BackGround=255\r\n"
                                   "Remark=keep me\r\n"
                                   "Chip=255\r\n"
                                   "Board=1\r\n"
                                   "Target=65280\r\n"
                                   "\r\n"
                                   "[Other]\r\n"
                                   "BSize=3\r\n"
                                   "[GAME]\r\n"
                                   "BSize=20\r\n"
                                   "BSize=30\r\n"
                                   "Size=40\r\n"
                                   ";Size=7\r\n"
                                   "Extra");
}

// A file whose last line ends in a lone "\r": the reader counts it as that line's ending, so the writer
// only adds the "\n" before a line goes after it, and a key line there keeps it.
TEST(Settings, ALastLineEndingInACarriageReturnKeepsIt)
{
    // The four default colours as a block with Windows line endings, shared by the inputs and the
    // expected outputs below.
    const std::string Colours = "BackGround=8388608\r\nBoard=32896\r\nChip=255\r\nTarget=65280\r\n";
    struct TCase {
        std::string In, Out;
    };
    // In the first two cases the header's lone "\r" is completed to "\r\n" because lines follow
    // it; a missing [Color] section goes to the end. In the third, the file's other line ends in
    // "\n", so added lines do too, while the rewritten Size line keeps its "\r" and gets a "\n"
    // behind it. In the fourth nothing follows the last line, so it stays at a bare "\r".
    const TCase Cases[] = {
        {"[Color]\r\n[Game]\r", "[Color]\r\n" + Colours + "[Game]\r\nBSize=32\r\nSize=10\r\n"},
        {"\r\n[Game]\r", "\r\n[Game]\r\nBSize=32\r\nSize=10\r\n[Color]\r\n" + Colours},
        {"[Game]\nSize=3\r",
         "[Game]\nSize=10\r\nBSize=32\n[Color]\nBackGround=8388608\nBoard=32896\nChip=255\nTarget=65280\n"},
        {"[Color]\r\n" + Colours + "[Game]\r\nBSize=32\r\nSize=7\r",
         "[Color]\r\n" + Colours + "[Game]\r\nBSize=32\r\nSize=10\r"},
    };
    for (const auto& Case : Cases) {
        // Percent encoding shows the line endings as %0D and %0A, which a raw trace would hide or
        // garble.
        SCOPED_TRACE(QByteArray::fromStdString(Case.In).toPercentEncoding().toStdString());
        const std::string Out = WriteSettingsText(TSettings{}, Case.In);
        EXPECT_EQ(QByteArray::fromStdString(Out).toPercentEncoding(),
                  QByteArray::fromStdString(Case.Out).toPercentEncoding());
        // Without this property a file could gain line endings or repeated keys each time the game
        // saves.
        EXPECT_EQ(WriteSettingsText(TSettings{}, Out), Out) << "a second save changes nothing";
    }
}

// A screen too small for any board leaves a cell size or difficulty the reader would not take back: the
// smallest values it takes are written instead.
TEST(Settings, ValuesBelowWhatTheReaderTakesAreWrittenAsTheSmallestItTakes)
{
    struct TCase {
        int16_t CellSize, Difficulty, ReadCellSize, ReadDifficulty;
    };
    // A cell size of 3 written as it stands would be read back as the default 32, not as something
    // near 3, so the writer raises it to 4; in the same way a difficulty of 0 or -3 is raised to
    // 1. The last case is already in range and has to pass through unchanged.
    const TCase Cases[] = {{1, 0, 4, 1}, {-6, -3, 4, 1}, {3, 1, 4, 1}, {4, 2, 4, 2}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << "BSize " << Case.CellSize << ", Size " << Case.Difficulty);
        TSettings S;
        S.CellSize = Case.CellSize;
        S.Difficulty = Case.Difficulty;
        // Goes through text alone, so writer and reader are checked against each other without a
        // file.
        const TSettings Read = ReadSettingsText(WriteSettingsText(S, ""));
        EXPECT_EQ(Read.CellSize, Case.ReadCellSize);
        EXPECT_EQ(Read.Difficulty, Case.ReadDifficulty);
    }
}

// The folder of the player's last puzzle: kept when it is an absolute path that reads back the same, else
// neither written nor read.
TEST(Settings, TheLastFolderIsKeptWhenItReadsBackTheSame)
{
    struct TCase {
        QString Folder;
        bool Kept;
    };
    // The second folder shows that ";", "=" and letters beyond ASCII are fine inside a value. A
    // trailing space is refused because the reader trims values, and a line break because it would
    // end the key's line early and turn the rest into a line of its own.
    const TCase Cases[] = {
        {"/home/ann/Puzzles", true},     {QString::fromUtf8("/home/ann/Rätsel; mine=ok"), true},
        {"relative/folder", false},      {"/home/ann/trailing ", false},
        {"/home/ann/two\nlines", false}, {"", false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Folder.toStdString());
        TSettings S;
        S.LastFolder = Case.Folder;
        const std::string Text = WriteSettingsText(S, "");
        // Both directions are checked: the key must be absent from the text, not just ignored by
        // the reader, when the folder is not kept.
        EXPECT_EQ(Text.find("LastFolder=") != std::string::npos, Case.Kept) << Text;
        EXPECT_EQ(ReadSettingsText(Text).LastFolder, Case.Kept ? Case.Folder : QString());
    }
    // The reader applies the rule by itself as well, since a hand-edited file never went through
    // the writer.
    EXPECT_EQ(ReadSettingsText("[Game]\nLastFolder=games\n").LastFolder, QString())
        << "a relative path is left out";
    // Unknown before, it leaves a folder of the file's as it is.
    EXPECT_EQ(
        WriteSettingsText(TSettings{}, "[Game]\nLastFolder=/srv/x\n"),
        "[Game]\nLastFolder=/srv/x\nBSize=32\nSize=10\n[Color]\nBackGround=8388608\nBoard=32896\nChip=255\n"
        "Target=65280\n");
}

// Compares with a freshly built TSettings, so it follows the defaults if they change. It covers
// the colours, the cell size and the difficulty.
bool AreDefaults(const TSettings& S)
{
    const TSettings D;
    return std::equal(std::begin(S.Colors), std::end(S.Colors), std::begin(D.Colors)) &&
           S.CellSize == D.CellSize && S.Difficulty == D.Difficulty;
}

// Files no settings file can be: each gives the defaults and a reason, without a wait and without being
// read whole, and a save leaves it as it is. Each load runs in a child, ended by a watchdog should it wait.
TEST(Settings, OnlyARegularFileOfAtMostOneMebibyteIsReadOrRewritten)
{
    auto Dir = FolderOpenToAll();
    const QString Fifo = Dir->filePath("fifo"), Written = Dir->filePath("written");
    ASSERT_TRUE(MakeFifo(Fifo));
    ASSERT_TRUE(MakeFifo(Written));
    const std::string Keys = "[Game]\nSize=7\n";
    // On Linux, opening a FIFO for reading and writing succeeds without a partner at the other
    // end. Keeping the descriptor open means a reader would get the keys but never an end of file,
    // so a loader that read on would hang.
    const int Writer = ::open(QFile::encodeName(Written).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(Writer, 0);
    ASSERT_EQ(::write(Writer, Keys.data(), Keys.size()), static_cast<ssize_t>(Keys.size()));
    // Valid keys come first and semicolons fill the file to one byte over the limit. A loader that
    // read just the start would therefore return a difficulty of 7 and fail the check for
    // defaults.
    const std::string Huge = Keys + std::string(MaxSettingsFileBytes + 1 - Keys.size(), ';');
    WriteBytes(Dir->filePath("huge"), Huge);
    WriteBytes(Dir->filePath("locked"), Keys);
    // Has to come after the write, as it takes away every permission, the owner's included.
    QFile::setPermissions(Dir->filePath("locked"), {});
    ASSERT_TRUE(QDir(Dir->path()).mkdir("folder"));

    struct TCase {
        const char* Name;
        QString LinkTarget; // the file the settings name is a link to; empty: none
        std::string Reason;
        // Permission bits do not stop root from reading, so the case of the locked file needs a
        // child without root's rights even when the tests run as root.
        bool Unprivileged;
    };
    const std::string NotRegular = "it is not a regular file";
    const QString FileName = Dir->filePath("Raruri.ini");
    const TCase Cases[] = {
        {"FIFO without a writer", Fifo, NotRegular, false},
        // The save would put a plain file in place of the link.
        {"loop of links", FileName, "too many levels of symbolic links", false},
        {"FIFO whose writer keeps it open", Written, NotRegular, false},
        {"link to /dev/zero", "/dev/zero", NotRegular, false},
        {"link to /dev/null", "/dev/null", NotRegular, false},
        {"folder", Dir->filePath("folder"), "the name is that of a folder, not of a file", false},
        {"one byte above 1 MiB", Dir->filePath("huge"), "it is larger than 1 MiB", false},
        {"file that may not be read", Dir->filePath("locked"), "access denied", true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // QFile::link does not replace an existing name, so the link of the previous case has to
        // go first. On the first pass there is nothing to remove, which is why the result is not
        // checked.
        QFile::remove(FileName);
        ASSERT_TRUE(QFile::link(Case.LinkTarget, FileName));
        const char Kind = KindOf(FileName);
        const std::string Before = Kind == 'f' ? ReadBytes(Case.LinkTarget) : "";
        // The verdict travels back as the lambda's result, because a failure recorded by an EXPECT
        // in the child would stay in that process. For the same reason a wrong refusal is printed
        // to stderr.
        EXPECT_TRUE(RunInChild({.Unprivileged = Case.Unprivileged, .Watchdog = 30}, [&] {
            const TSettingsLoad Load = LoadSettingsFile(FileName);
            const std::string Got = Load.Refusal.value_or("<none>").toStdString();
            if (Got != Case.Reason)
                std::fprintf(stderr, "refusal: %s\n", Got.c_str());
            return Got == Case.Reason && AreDefaults(Load.Values);
        }));
        // The save runs in a child of its own that has loaded nothing, so it must find the
        // obstacle itself and cannot rely on an earlier refusal. Returning without an exception
        // counts as a failure.
        EXPECT_TRUE(RunInChild({.Unprivileged = Case.Unprivileged, .Watchdog = 30}, [&] {
            try {
                SaveSettings(TSettings{}, FileName);
            } catch (const TSettingsError& E) {
                return std::string(E.what()) == "Cannot write the settings file \"" +
                                                    QDir::toNativeSeparators(FileName).toStdString() +
                                                    "\": " + Case.Reason + ".";
            }
            return false;
        }));
        // The name must still be the same link to the same kind of thing; a save that renamed a
        // new file over it would leave a plain file here.
        EXPECT_EQ(KindOf(FileName), Kind);
        EXPECT_TRUE(QFileInfo(FileName).isSymLink());
        if (Kind == 'f') {
            EXPECT_EQ(ReadBytes(Case.LinkTarget), Before);
        }
    }
    char Left[64];
    // The 14 bytes put in at the start must all still be there. The descriptor is non-blocking, so
    // an emptied FIFO gives an error here instead of a wait.
    EXPECT_EQ(::read(Writer, Left, sizeof Left), static_cast<ssize_t>(Keys.size()))
        << "nothing read from the FIFO";
    ::close(Writer);

    // Exactly 1 MiB is read, and through a link.
    WriteBytes(Dir->filePath("largest"), Huge.substr(0, MaxSettingsFileBytes));
    QFile::remove(FileName);
    ASSERT_TRUE(QFile::link(Dir->filePath("largest"), FileName));
    // Loading follows a link to a regular file, although saving through one is refused. The keys
    // stand at the start of the file, so a difficulty of 7 shows that it was really read.
    const TSettingsLoad Load = LoadSettingsFile(FileName);
    EXPECT_EQ(Load.Refusal, std::nullopt);
    EXPECT_EQ(Load.Values.Difficulty, 7);
}

// Owner, mode and bytes of a file, links not followed for the owner and mode.
struct TFileState {
    uid_t Owner = 0;
    mode_t Mode = 0;
    std::string Bytes;
    // Compares all three members, so one EXPECT_EQ catches a change of owner, mode or content.
    bool operator==(const TFileState&) const = default;
};

TFileState StateOf(const QString& FileName)
{
    struct stat Status {};
    TFileState State;
    // stat reports on the file a link leads to; the test below passes the victim's own name, which
    // is a plain file or missing. When it is missing, owner and mode stay 0.
    if (::stat(QFile::encodeName(FileName).constData(), &Status) == 0) {
        State.Owner = Status.st_uid;
        // Keeps the permission bits with setuid, setgid and sticky, and drops the bits for the
        // file type.
        State.Mode = Status.st_mode & 07777;
    }
    State.Bytes = ReadBytes(FileName);
    return State;
}

// Run as root, the game must not write through a link to another user's file, whether the link was there
// at start or put there while the game ran: the file it leads to keeps its bytes, owner and mode, the link
// stays, and the message says why.
TEST(Settings, NothingIsWrittenThroughALink)
{
    auto Dir = FolderOpenToAll();
    const QString FileName = Dir->filePath("Raruri.ini"), Victim = Dir->filePath("victim");
    const std::string Theirs = "their own file\n";
    struct TCase {
        const char* Name;
        bool LinkAtStart; // else a plain file at start, swapped for the link before the save
        bool Dangling;    // a link to a file not made yet
    };
    const TCase Cases[] = {
        {"link there at start", true, false},
        {"link swapped in while the game runs", false, false},
        {"link to a file not made yet", true, true},
    };
    const std::string Message = "Cannot write the settings file \"" +
                                QDir::toNativeSeparators(FileName).toStdString() +
                                "\": " + LinkRefusal().toStdString() + ".";
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QFile::remove(FileName);
        QFile::remove(Victim);
        if (!Case.Dangling) {
            WriteBytes(Victim, Theirs);
            // Sets the mode outright, so the state compared later does not depend on the umask of
            // whoever runs the tests.
            ASSERT_EQ(::chmod(QFile::encodeName(Victim).constData(), 0644), 0);
            // Giving a file to another user takes root's rights. Without them the case still runs,
            // with the victim owned by the tester.
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(QFile::encodeName(Victim).constData(), 65534, 65534), 0);
            }
        }
        if (Case.LinkAtStart)
            ASSERT_TRUE(QFile::link(Victim, FileName));
        else
            WriteBytes(FileName, "[Game]\nSize=7\n");
        // For the swapped link this load sees the plain file and its 7, so nothing noticed at
        // start can warn the save that follows; the save has to look at the name again.
        TSettings S = LoadSettingsFile(FileName).Values;
        if (!Case.LinkAtStart) {
            EXPECT_EQ(S.Difficulty, 7);
            ASSERT_TRUE(QFile::remove(FileName));
            ASSERT_TRUE(QFile::link(Victim, FileName));
        }
        // Taken after the setup and right before the save, so any difference found afterwards
        // comes from the save.
        const TFileState Before = StateOf(Victim);
        // Gives the save a value that differs from what was loaded, so there is something to
        // write.
        S.Difficulty = 12;
        try {
            SaveSettings(S, FileName);
            ADD_FAILURE() << "written";
        } catch (const TSettingsError& E) {
            EXPECT_EQ(std::string(E.what()), Message);
        }
        EXPECT_EQ(StateOf(Victim), Before);
        // '-' stands for no file: the save must not create the missing target of a dangling link.
        EXPECT_EQ(KindOf(Victim), Case.Dangling ? '-' : 'f');
        EXPECT_TRUE(QFileInfo(FileName).isSymLink());
        // Expects the link and the victim, or the link alone when it dangles. QDir::System is
        // needed for a dangling link to be listed, and QDir::Hidden catches a temporary file whose
        // name starts with a dot.
        EXPECT_EQ(QDir(Dir->path())
                      .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden)
                      .size(),
                  Case.Dangling ? 1 : 2)
            << "no temporary file left behind";
    }
}

// A file the next start would refuse is never written: one that would grow past the limit keeps the game's
// own sections only, in its encoding and with its byte order mark, and the player is told.
TEST(Settings, AFileThatWouldGrowPastTheLimitKeepsTheGamesSectionsOnly)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath("Raruri.ini");
    struct TCase {
        const char* Name;
        std::string Start; // the file's first lines; comments fill it up to the size
        // Counted in bytes on disk, so a UTF-16 file reaches it with about half as many
        // characters.
        qint64 Size;
        TSettingsEncoding Encoding;
        bool Shortened;
    };
    // None of the files has BSize or the colours, so a save must add lines. At exactly 1 MiB there
    // is no room for any; in the last case the additions take about 70 bytes and fit into the 200
    // left.
    const TCase Cases[] = {
        {"exactly 1 MiB", "[Game]\nSize=7\n", MaxSettingsFileBytes, TSettingsEncoding::Bytes, true},
        {"exactly 1 MiB with a mark and Windows line ends", "\xEF\xBB\xBF[Game]\r\nSize=7\r\n",
         MaxSettingsFileBytes, TSettingsEncoding::Bytes, true},
        {"exactly 1 MiB of UTF-16", "\xEF\xBB\xBF[Game]\r\nSize=7\r\n", MaxSettingsFileBytes,
         TSettingsEncoding::Utf16LittleEndian, true},
        {"room enough for the keys", "[Game]\nSize=7\n", MaxSettingsFileBytes - 200, TSettingsEncoding::Bytes,
         false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::string Text = Case.Start;
        const std::string NewLine = Case.Start.find("\r\n") != std::string::npos ? "\r\n" : "\n";
        const qint64 UnitBytes = Case.Encoding == TSettingsEncoding::Bytes ? 1 : 2;
        const auto SizeOf = [&](const std::string& T) {
            return static_cast<qint64>(SettingsBytesOfText(T, Case.Encoding).size());
        };
        // Stops within 100 bytes of the target so that it cannot overshoot: a comment line is 47
        // characters and its line ending, at most 49 in all, or 98 bytes in UTF-16. The byte order
        // mark is counted a little too high for UTF-16, which only ends the loop sooner.
        while (static_cast<qint64>(Text.size()) * UnitBytes + 100 < Case.Size)
            Text += "; a comment of the player's that fills the file" + NewLine;
        // Fills the remainder exactly, measured with the real encoder. Semicolons make it one more
        // comment, and each takes one unit of the encoding.
        Text += std::string((Case.Size - SizeOf(Text)) / UnitBytes, ';');
        const std::string Bytes = SettingsBytesOfText(Text, Case.Encoding);
        ASSERT_EQ(static_cast<qint64>(Bytes.size()), Case.Size);
        WriteBytes(FileName, Bytes);

        TSettingsLoad Load = LoadSettingsFile(FileName);
        ASSERT_EQ(Load.Refusal, std::nullopt);
        EXPECT_EQ(Load.Values.Difficulty, 7);
        Load.Values.CellSize = 20;
        // The returned text is what the player is to be told; nothing is returned when the file
        // was kept whole.
        const std::optional<QString> Told = SaveSettings(Load.Values, FileName);
        EXPECT_EQ(Told, Case.Shortened ? std::optional(SettingsShortenedMessage(FileName)) : std::nullopt);

        const std::string Written = ReadBytes(FileName);
        EXPECT_LE(static_cast<qint64>(Written.size()), MaxSettingsFileBytes);
        const TSettingsLoad Again = LoadSettingsFile(FileName);
        EXPECT_EQ(Again.Refusal, std::nullopt) << "the next start reads what was written";
        EXPECT_EQ(Again.Values.CellSize, 20);
        EXPECT_EQ(Again.Values.Difficulty, 7);
        TSettingsEncoding Encoding;
        // Sets Encoding from the bytes and returns the text as UTF-8, so the UTF-16 case can be
        // compared with the same strings as the others.
        const std::string WrittenText = SettingsTextOfBytes(Written, Encoding);
        EXPECT_EQ(Encoding, Case.Encoding);
        if (Case.Shortened) {
            // When the file had a mark, the shortened one starts with it on a line of its own,
            // followed by the file's kind of line ending.
            const std::string Mark = Text.starts_with("\xEF\xBB\xBF") ? "\xEF\xBB\xBF" + NewLine : "";
            EXPECT_EQ(WrittenText, Mark + "[Color]" + NewLine + "BackGround=8388608" + NewLine +
                                       "Board=32896" + NewLine + "Chip=255" + NewLine + "Target=65280" +
                                       NewLine + "[Game]" + NewLine + "BSize=20" + NewLine + "Size=7" +
                                       NewLine);
        } else {
            EXPECT_NE(WrittenText.find("; a comment of the player's"), std::string::npos);
        }
    }
}

// A UTF-16 file with its byte order mark, as Windows' own INI routines write it: read, and written back in
// the same byte order with every other line as it was, characters beyond the first plane and a surrogate
// without its pair included.
TEST(Settings, AUtf16FileIsReadAndWrittenBackInItsEncoding)
{
    const std::u16string Lines =
        u"\uFEFF; r\u00E4tsel \U0001F600 \xD800 end\r\n[Game]\r\nSize=7\r\nBSize=5\r\n"
        u"[Other]\r\nKey=\u4E2D\r\n";
    // Size changes from 7 to 9 in place, and the missing [Color] section is added after [Other],
    // at the end of the file.
    const std::u16string Rewritten =
        u"\uFEFF; r\u00E4tsel \U0001F600 \xD800 end\r\n[Game]\r\nSize=9\r\nBSize=5\r\n"
        u"[Other]\r\nKey=\u4E2D\r\n[Color]\r\nBackGround=8388608\r\n"
        u"Board=32896\r\nChip=255\r\nTarget=65280\r\n";
    // Builds the bytes by hand instead of calling SettingsBytesOfText, so an error there cannot
    // cancel itself out. The leading U+FEFF becomes FF FE in little-endian order and FE FF in
    // big-endian order.
    const auto InBytes = [](const std::u16string& Text, bool BigEndian) {
        std::string Bytes;
        for (const char16_t C : Text) {
            const char High = static_cast<char>(C >> 8), Low = static_cast<char>(C & 0xFF);
            Bytes += BigEndian ? High : Low;
            Bytes += BigEndian ? Low : High;
        }
        return Bytes;
    };
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath("Raruri.ini");
    for (const bool BigEndian : {false, true}) {
        SCOPED_TRACE(BigEndian ? "big-endian" : "little-endian");
        WriteBytes(FileName, InBytes(Lines, BigEndian));
        TSettings S = LoadSettingsFile(FileName).Values;
        EXPECT_EQ(S.Difficulty, 7);
        EXPECT_EQ(S.CellSize, 5);
        S.Difficulty = 9;
        EXPECT_EQ(SaveSettings(S, FileName), std::nullopt);
        // Hex makes a swapped or lost byte visible in the failure message.
        EXPECT_EQ(QByteArray::fromStdString(ReadBytes(FileName)).toHex(' '),
                  QByteArray::fromStdString(InBytes(Rewritten, BigEndian)).toHex(' '));
        EXPECT_EQ(LoadSettingsFile(FileName).Values.Difficulty, 9);
    }
    // Bytes that only look like UTF-16 after the first two are taken as they are.
    TSettingsEncoding Encoding;
    EXPECT_EQ(SettingsTextOfBytes("[Game]\nSize=3\n", Encoding), "[Game]\nSize=3\n");
    EXPECT_EQ(Encoding, TSettingsEncoding::Bytes);
}

// No settings file exists in the folder, so both texts have to come from the name and the reason
// passed in.
TEST(Settings, RefusalMessagesNameTheFileAndTheReason)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath("Raruri.ini");
    const QString Shown = QDir::toNativeSeparators(FileName);
    EXPECT_EQ(SettingsNotReadMessage(FileName, "it is not a regular file"),
              "The settings file \"" + Shown +
                  "\" was not read: it is not a regular file. The game starts with the default settings.");
    EXPECT_EQ(SettingsNotSavedMessage(FileName, "it is larger than 1 MiB"),
              "The settings were not saved: the settings file \"" + Shown +
                  "\" was not read at start (it is larger than 1 MiB), so it is left as it was.");
}

TEST(Settings, FailedWriteNamesTheFileAndKeepsTheOldOne)
{
    QTemporaryDir Dir;
    const QString Plain = Dir.filePath("plain");
    WriteBytes(Plain, "not a folder");
    // Uses a plain file as if it were a folder, which makes the write fail even for root.
    const QString InsideAFile = Plain + "/Raruri.ini";
    try {
        SaveSettings(TSettings{}, InsideAFile);
        ADD_FAILURE() << "no error";
    } catch (const TSettingsError& E) {
        EXPECT_EQ(std::string(E.what()), "Cannot write the settings file \"" +
                                             QDir::toNativeSeparators(InsideAFile).toStdString() +
                                             "\": invalid file name, or the folder does not exist.");
    }
    EXPECT_EQ(ReadBytes(Plain), "not a folder");

    // A write cut short by the file size limit leaves the old settings whole.
    const QString FileName = Dir.filePath("Raruri.ini");
    const std::string Old = "; mine\n[Game]\nSize=7\n";
    WriteBytes(FileName, Old);
    // The limit is set in a child so that it does not bind the other tests. The comparison stops
    // at "write error", leaving open any detail that follows it.
    EXPECT_TRUE(RunInChild({.FileSizeLimit = 16}, [&] {
        try {
            SaveSettings(TSettings{}, FileName);
        } catch (const TSettingsError& E) {
            return std::string(E.what()).starts_with(
                "Cannot write the settings file \"" +
                QDir::toNativeSeparators(QFileInfo(FileName).absoluteFilePath()).toStdString() +
                "\": write error");
        }
        return false;
    }));
    // Writing straight into the old file would have truncated it before the failure, and the
    // player's comment and Size would be gone.
    EXPECT_EQ(ReadBytes(FileName), Old);
}

TEST(Settings, RelativeNameIsShownAsFullPath)
{
    QTemporaryDir Dir;
    const QString Plain = Dir.filePath("plain");
    WriteBytes(Plain, "x");
    // The current folder belongs to the whole process, so it is remembered here and restored
    // before the check, for the tests that run later.
    const QString Saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Dir.path()));
    std::string Message;
    try {
        // Fails because "plain" is a file. If nothing were thrown, Message would stay empty and
        // the search below would fail the test.
        SaveSettings(TSettings{}, "plain/Raruri.ini");
    } catch (const TSettingsError& E) {
        Message = E.what();
    }
    QDir::setCurrent(Saved);
    EXPECT_NE(Message.find(QDir::toNativeSeparators(Plain + "/Raruri.ini").toStdString()), std::string::npos)
        << Message;
}

} // namespace
} // namespace qim::test
