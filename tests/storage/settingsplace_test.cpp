// Tests of where the settings file is read from and written to.
#include "childprocess.h"
#include "environment.h"
#include "fileio.h"
#include "files.h"
#include "settings.h"
#include "settingsplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace qim {

void PrintTo(const TSettingsPlace& P, std::ostream* Os)
{
    *Os << "read " << P.ReadFile.toStdString() << ", write " << P.WriteFile.toStdString();
}

namespace test {
namespace {

TEST(SettingsPlace, PortableFolderKeepsTheFileBesideTheProgramElseTheUserFolderTakesIt)
{
    struct TCase {
        const char* What;
        bool ProgramFolderWritable;
        const char* UserFolder;
        bool UserFileExists;
        TSettingsPlace Expected;
    };
    const QString Beside = QStringLiteral("/opt/qim/Raruri.ini");
    const QString Own = QStringLiteral("/home/ann/.config/qim/Raruri.ini");
    const TCase Cases[] = {
        {"portable folder", true, "/home/ann/.config/qim", false, {Beside, Beside}},
        {"portable folder, the user's file ignored", true, "/home/ann/.config/qim", true, {Beside, Beside}},
        {"shared folder, first start: the default beside the program",
         false,
         "/home/ann/.config/qim",
         false,
         {Beside, Own}},
        {"shared folder, the user's file found", false, "/home/ann/.config/qim", true, {Own, Own}},
        {"shared folder, no user folder known", false, "", false, {Beside, Beside}},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(ChooseSettingsPlace(QStringLiteral("/opt/qim"), C.ProgramFolderWritable,
                                      QString::fromUtf8(C.UserFolder), C.UserFileExists),
                  C.Expected)
            << C.What;
}

TEST(SettingsPlace, UserFolderFollowsTheBaseDirectoryRule)
{
    struct TCase {
        const char* XdgConfigHome;
        const char* Home;
        const char* Expected;
    };
    const TCase Cases[] = {
        {"/cfg", "/home/ann", "/cfg/qim"},
        {"/cfg/", "/home/ann", "/cfg/qim"},
        {"/my settings", "/home/ann", "/my settings/qim"},
        {"", "/home/ann", "/home/ann/.config/qim"},
        {"", "/home/ann/", "/home/ann/.config/qim"},
        {"cfg", "/home/ann", "/home/ann/.config/qim"}, // a relative XDG_CONFIG_HOME is ignored
        {"/cfg", "", "/cfg/qim"},
        {"", "", ""},
        {"", "home/ann", ""},
        {"", "/", "/.config/qim"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(UserSettingsFolder(QString::fromUtf8(C.XdgConfigHome), QString::fromUtf8(C.Home)),
                  QString::fromUtf8(C.Expected))
            << "XDG_CONFIG_HOME \"" << C.XdgConfigHome << "\", HOME \"" << C.Home << "\"";
}

// A temporary folder that "nobody" may enter, for checks that run as that user.
class OpenTempDir : public ::testing::Test {
protected:
    QString Path(const char* Name) const { return Dir.filePath(QString::fromUtf8(Name)); }
    const std::unique_ptr<QTemporaryDir> Folder = FolderOpenToAll();
    QTemporaryDir& Dir = *Folder;
};

using FolderWritableTest = OpenTempDir;

TEST_F(FolderWritableTest, FollowsThePermissionsOfTheUserTheProgramRunsAs)
{
    EXPECT_TRUE(FolderWritable(Dir.path()));
    EXPECT_FALSE(FolderWritable(Path("missing")));
    EXPECT_FALSE(FolderWritable(QString()));
    // The tests may run as root, which may write anywhere: an ordinary user is asked in a child process.
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("shared")));
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("open")));
    ASSERT_EQ(chmod(QFile::encodeName(Path("shared")).constData(), 0555), 0);
    ASSERT_EQ(chmod(QFile::encodeName(Path("open")).constData(), 0777), 0);
    const QString Shared = Path("shared"), Open = Path("open");
    EXPECT_TRUE(RunInChild({.Unprivileged = true}, [&] {
        const bool SharedWritable = FolderWritable(Shared), OpenWritable = FolderWritable(Open);
        if (SharedWritable || !OpenWritable)
            std::fprintf(stderr, "a folder of mode 0555 writable: %d; of mode 0777: %d\n", SharedWritable,
                         OpenWritable);
        return !SharedWritable && OpenWritable;
    }));
}

// Sets XDG_CONFIG_HOME and HOME for one test and puts back what was there.
class SettingsPlaceEnvironment : public OpenTempDir {
protected:
    TEnvironment Environment;
    void Set(const char* Name, const QString& Value) { Environment.Set(Name, Value); }
};

TEST_F(SettingsPlaceEnvironment, TheUserFolderIsTakenFromTheEnvironment)
{
    // A folder that does not exist cannot be written, as an installed game's folder cannot.
    const QString Shared = Path("shared");
    const QString Beside = Shared + QStringLiteral("/Raruri.ini");
    const QString Config = Path("config"), Home = Path("home");
    Set("XDG_CONFIG_HOME", Config);
    Set("HOME", Home);
    const QString Own = Config + QStringLiteral("/qim/Raruri.ini");

    EXPECT_EQ(FindSettingsPlace(Shared), (TSettingsPlace{Beside, Own}));
    ASSERT_TRUE(QDir().mkpath(Config + QStringLiteral("/qim")));
    WriteBytes(Own, "[Game]\nSize=5\n");
    EXPECT_EQ(FindSettingsPlace(Shared), (TSettingsPlace{Own, Own}));

    Environment.Unset("XDG_CONFIG_HOME");
    EXPECT_EQ(FindSettingsPlace(Shared),
              (TSettingsPlace{Beside, Home + QStringLiteral("/.config/qim/Raruri.ini")}));
    Set("XDG_CONFIG_HOME", QStringLiteral("relative/config"));
    EXPECT_EQ(FindSettingsPlace(Shared),
              (TSettingsPlace{Beside, Home + QStringLiteral("/.config/qim/Raruri.ini")}));

    // The environment says nothing where the program's folder may be written.
    Set("XDG_CONFIG_HOME", Config);
    const QString Portable = Dir.path() + QStringLiteral("/Raruri.ini");
    EXPECT_EQ(FindSettingsPlace(Dir.path()), (TSettingsPlace{Portable, Portable}));
}

using SaveSettingsMakingFoldersTest = OpenTempDir;

TEST_F(SaveSettingsMakingFoldersTest, CreatesTheMissingFoldersForTheirOwnerAndWritesTheFile)
{
    const QString Config = Path("config");
    const QString File = Config + QStringLiteral("/qim/Raruri.ini");
    SaveSettingsMakingFolders(TSettings{}, File);
    for (const QString& Folder : {Config, Config + QStringLiteral("/qim")}) {
        struct stat Info {};
        ASSERT_EQ(stat(QFile::encodeName(Folder).constData(), &Info), 0) << Folder.toStdString();
        EXPECT_TRUE(S_ISDIR(Info.st_mode));
        EXPECT_EQ(Info.st_mode & 07777, 0700u) << Folder.toStdString();
    }
    EXPECT_EQ(LoadSettingsFile(File).Values.Difficulty, DefaultDifficulty);

    // An existing folder is left as it is.
    ASSERT_EQ(chmod(QFile::encodeName(Config).constData(), 0755), 0);
    SaveSettingsMakingFolders(TSettings{}, Config + QStringLiteral("/other/Raruri.ini"));
    EXPECT_EQ(QFileInfo(Config).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
    EXPECT_TRUE(QFileInfo(Config + QStringLiteral("/other/Raruri.ini")).isFile());
}

QString WriteMessage(const QString& File, const QString& Reason)
{
    return QStringLiteral("Cannot write the settings file \"%1\": %2.")
        .arg(QDir::toNativeSeparators(File), Reason);
}

QString FolderMessage(const QString& File, const QString& Folder, const QString& Reason)
{
    return WriteMessage(File, QStringLiteral("the folder \"%1\" cannot be created (%2)")
                                  .arg(QDir::toNativeSeparators(Folder), Reason));
}

// Whatever fails, the message says what happened, and no folder made on the way is left behind.
TEST_F(SaveSettingsMakingFoldersTest, AFailureSaysWhatHappenedAndLeavesNoFolderBehind)
{
    WriteBytes(Path("plain"), "not a folder");
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("shared")));
    ASSERT_EQ(chmod(QFile::encodeName(Path("shared")).constData(), 0755), 0);
    struct TCase {
        const char* Name;
        QString File;
        TChildLimits Limits;
        QString Message;
    };
    const QString UnderPlain = Path("plain") + QStringLiteral("/qim/Raruri.ini");
    const QString InShared = Path("shared") + QStringLiteral("/config/qim/Raruri.ini");
    const QString Deep = Path("new") + QStringLiteral("/config/qim/Raruri.ini");
    const TCase Cases[] = {
        {"under a plain file",
         UnderPlain,
         {},
         FolderMessage(UnderPlain, Path("plain") + "/qim", "Not a directory")},
        {"in a folder of root's, as another user",
         InShared,
         {.Unprivileged = true},
         FolderMessage(InShared, Path("shared") + "/config", "Permission denied")},
        // As when the disk has room for the folders but not for the file, or no inode left for it.
        {"the write fails once the folders are made",
         Deep,
         {.FileSizeLimit = 16},
         WriteMessage(Deep, QStringLiteral("write error (File too large)"))},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QStringList Before = QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        EXPECT_TRUE(RunInChild(Case.Limits, [&] {
            try {
                SaveSettingsMakingFolders(TSettings{}, Case.File);
            } catch (const TSettingsError& E) {
                if (QString::fromUtf8(E.what()) == Case.Message)
                    return true;
                std::fprintf(stderr, "message: %s\n", E.what());
            }
            return false;
        }));
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), Before);
        EXPECT_TRUE(QDir(Path("shared")).isEmpty());
    }
}

// A read-only file system is told as such, not as a refusal of access, when the folder cannot be made and
// when the file cannot be written into a folder that exists.
TEST_F(SaveSettingsMakingFoldersTest, AReadOnlyFileSystemIsToldAsSuch)
{
    const std::string Folder = Dir.path().toStdString();
    if (!RunInChild({}, [&] { return SeeFolderReadOnly(Folder); }))
        GTEST_SKIP() << "no user and mount namespace here, so no read-only file system to write to";
    const QString New = Path("config") + QStringLiteral("/qim/Raruri.ini"), Beside = Path("Raruri.ini");
    WriteBytes(Beside, "[Game]\nSize=7\n");
    EXPECT_TRUE(RunInChild({}, [&] {
        if (!SeeFolderReadOnly(Folder))
            return false;
        bool Passed = true;
        for (const auto& [File, Message] :
             {std::pair{New, FolderMessage(New, Path("config"), "Read-only file system")},
              std::pair{Beside, WriteMessage(Beside, QStringLiteral("read-only file system"))}}) {
            try {
                SaveSettingsMakingFolders(TSettings{}, File);
                std::fprintf(stderr, "written: %s\n", qPrintable(File));
                Passed = false;
            } catch (const TSettingsError& E) {
                if (QString::fromUtf8(E.what()) != Message) {
                    std::fprintf(stderr, "message: %s\n", E.what());
                    Passed = false;
                }
            }
        }
        return Passed;
    }));
    EXPECT_EQ(ReadBytes(Beside), "[Game]\nSize=7\n");
}

// Run as root with another user's HOME, or over a link another user could have put in place, the game makes
// no folder and writes no file there: it would be root's, and lock that user out of their own settings.
// Each case names what stands in the way; nothing is left behind and no file is changed.
TEST_F(SaveSettingsMakingFoldersTest, TheSuperuserWritesNothingInAPlaceOfAnotherUsers)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the rule is the superuser's, whom no permission stops";
    const auto MakeFolder = [&](const char* Name, uid_t Owner, mode_t Mode) {
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QString::fromUtf8(Name)));
        ASSERT_EQ(chown(QFile::encodeName(Path(Name)).constData(), Owner, Owner), 0);
        ASSERT_EQ(chmod(QFile::encodeName(Path(Name)).constData(), Mode), 0);
    };
    constexpr uid_t Nobody = 65534;
    MakeFolder("home", Nobody, 0755);
    MakeFolder("home2", Nobody, 0755);
    MakeFolder("home2/.config", Nobody, 0700);
    MakeFolder("theirs", Nobody, 0755);
    MakeFolder("mine", 0, 0755);
    MakeFolder("open", 0, 0777);
    MakeFolder("sticky", 0, 01777);
    MakeFolder("sticky/mine", 0, 0755);
    ASSERT_TRUE(QFile::link(Path("theirs"), Path("link")));
    ASSERT_TRUE(QFile::link(Path("mine"), Path("theirs/config")));
    const std::string Owned = "[Game]\nSize=7\n";
    WriteBytes(Path("mine/Raruri.ini"), Owned);
    ASSERT_EQ(chown(QFile::encodeName(Path("mine/Raruri.ini")).constData(), Nobody, Nobody), 0);

    const auto Theirs = [&](const char* Folder) {
        return QStringLiteral("the folder \"%1\" belongs to another user")
            .arg(QDir::toNativeSeparators(Path(Folder)));
    };
    struct TCase {
        const char* Name;
        QString File;
        QString Message; // empty: written
    };
    const QString InHome = Path("home/.config/qim/Raruri.ini"),
                  InHome2 = Path("home2/.config/qim/Raruri.ini"), ThroughLink = Path("link/Raruri.ini"),
                  ThroughTheirLink = Path("theirs/config/qim/Raruri.ini"),
                  TheirFile = Path("mine/Raruri.ini"), InOpen = Path("open/Raruri.ini"),
                  InSticky = Path("sticky/mine/qim/Raruri.ini");
    const TCase Cases[] = {
        {"HOME of another user, no .config yet", InHome,
         FolderMessage(InHome, Path("home/.config"), Theirs("home"))},
        {"HOME of another user with .config", InHome2,
         FolderMessage(InHome2, Path("home2/.config/qim"), Theirs("home2"))},
        {"a link of root's to another user's folder", ThroughLink,
         WriteMessage(ThroughLink, Theirs("theirs"))},
        {"a link in another user's folder to one of root's", ThroughTheirLink,
         FolderMessage(ThroughTheirLink, Path("theirs/config/qim"), Theirs("theirs"))},
        {"a file of another user's in root's folder", TheirFile,
         WriteMessage(TheirFile, QStringLiteral("the file belongs to another user"))},
        {"a folder every user may change", InOpen,
         WriteMessage(InOpen, QStringLiteral("the folder \"%1\" may be changed by other users")
                                  .arg(QDir::toNativeSeparators(Path("open"))))},
        {"root's folder inside a sticky one, as in /tmp", InSticky, QString()},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QStringList Before =
            QDir(Dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        QString Message;
        try {
            SaveSettingsMakingFolders(TSettings{}, Case.File);
        } catch (const TSettingsError& E) {
            Message = QString::fromUtf8(E.what());
        }
        EXPECT_EQ(Message.toStdString(), Case.Message.toStdString());
        if (Case.Message.isEmpty()) {
            EXPECT_EQ(LoadSettingsFile(Case.File).Refusal, std::nullopt);
            continue;
        }
        EXPECT_EQ(
            QDir(Dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            Before);
        for (const char* Folder : {"home", "home2/.config", "theirs", "mine", "open"})
            EXPECT_FALSE(QFileInfo::exists(Path(Folder) + QStringLiteral("/qim"))) << Folder;
        EXPECT_EQ(QDir(Path("home")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        EXPECT_EQ(ReadBytes(TheirFile), Owned);
        EXPECT_EQ(QDir(Path("open")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

// A program folder whose name is not valid UTF-8 cannot be held in a QString: the name FolderByName gives
// still finds the settings file there, for reading and for writing, and a message shows the folder's own
// name as near as it can. A valid name is given as it is.
TEST_F(OpenTempDir, AFolderWhoseNameIsNotUtf8IsFoundByTheNameGiven)
{
    struct TCase {
        QByteArray Name;
        bool AsItIs;
    };
    const TCase Cases[] = {
        {"plain", true}, {"R\xC3\xA4tsel", true}, {"q\xFF\xFE", false}, {"bad\xC3", false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name.toHex().toStdString());
        const QByteArray Folder = QFile::encodeName(Dir.path()) + "/" + Case.Name;
        ASSERT_EQ(::mkdir(Folder.constData(), 0755), 0);
        const QByteArray File = Folder + "/Raruri.ini";
        {
            QFile Out;
            const int Handle = ::open(File.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ASSERT_GE(Handle, 0);
            ASSERT_TRUE(Out.open(Handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
            Out.write("; mine\n[Game]\nSize=3\n");
        }
        const QString Name = FolderByName(Folder);
        if (Case.AsItIs) {
            EXPECT_EQ(Name, QFile::decodeName(Folder));
        }
        const QString Settings = Name + QStringLiteral("/Raruri.ini");
        TSettings S = LoadSettingsFile(Settings).Values;
        EXPECT_EQ(S.Difficulty, 3);
        S.CellSize = 21;
        EXPECT_EQ(SaveSettings(S, Settings), std::nullopt);
        const TSettings Again = LoadSettingsFile(Settings).Values;
        EXPECT_EQ(Again.CellSize, 21);
        EXPECT_EQ(Again.Difficulty, 3);
        EXPECT_EQ(ShownFileName(Settings), QFile::decodeName(File));

        QFile In;
        const int Handle = ::open(File.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(Handle, 0);
        ASSERT_TRUE(In.open(Handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        const QByteArray Written = In.readAll();
        EXPECT_TRUE(Written.startsWith("; mine\n[Game]\nSize=3\nBSize=21\n")) << Written.toStdString();
        // Qt could not remove a folder of such a name with the rest.
        EXPECT_EQ(::unlink(File.constData()), 0);
        EXPECT_EQ(::rmdir(Folder.constData()), 0);
    }
}

using DialogStartFolderTest = OpenTempDir;

// Where the program's folder may be written nothing changes; elsewhere the first folder that exists of the
// last one used, the documents folder and home.
TEST_F(DialogStartFolderTest, TheProgramsFolderWhereItMayBeWrittenElseThePlayersOwn)
{
    for (const char* Name : {"last", "documents", "home"})
        ASSERT_TRUE(QDir(Dir.path()).mkdir(QString::fromUtf8(Name)));
    const QString Program = Path("program"), Last = Path("last"), Documents = Path("documents"),
                  Home = Path("home"), Missing = Path("missing");
    struct TCase {
        bool Writable;
        QString Last, Documents, Home, Expected;
    };
    const TCase Cases[] = {
        {true, Last, Documents, Home, Program},        {false, Last, Documents, Home, Last},
        {false, Missing, Documents, Home, Documents},  {false, QString(), Missing, Home, Home},
        {false, Path("plain"), QString(), Home, Home}, {false, Missing, Missing, QString(), Program},
    };
    WriteBytes(Path("plain"), "not a folder");
    for (const auto& C : Cases)
        EXPECT_EQ(DialogStartFolder(Program, C.Writable, C.Last, C.Documents, C.Home), C.Expected)
            << "writable " << C.Writable << ", last " << C.Last.toStdString() << ", documents "
            << C.Documents.toStdString() << ", home " << C.Home.toStdString();
}

} // namespace
} // namespace test
} // namespace qim
