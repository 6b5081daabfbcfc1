// Tests of the settings file as the game keeps it: what the player is told when it cannot be written as it
// was, and the file found beside the program whatever the folder's name.
#include "fileio.h"
#include "files.h"
#include "settings.h"
#include "windowfixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qim::test {
namespace {

using SettingsFileTest = WindowTest;

// A settings file the game must not write as it found it: a link to another user's file (there at start
// or swapped in while the game runs), or a file that would grow past what the next start reads. The player
// is told once, at the end, and the link's file is left as it was.
TEST_F(SettingsFileTest, ThePlayerIsToldOnceWhyTheSettingsWereNotWrittenAsTheyWere)
{
    const QString FileName = Dir.filePath("Raruri.ini"), Victim = Dir.filePath("victim");
    const std::string Theirs = "[Game]\nSize=5\n";
    const std::string Full = "[Game]\nSize=7\n" + std::string(MaxSettingsFileBytes - 14, ';');
    struct TCase {
        const char* Name;
        bool LinkAtStart, LinkLater, Huge;
        QString Told;
    };
    const QString NotThroughALink = SettingsNotWrittenMessage(FileName, LinkRefusal());
    const TCase Cases[] = {
        {"a link there at start", true, false, false, NotThroughALink},
        {"a link swapped in while the game runs", false, true, false, NotThroughALink},
        {"a file of exactly 1 MiB", false, false, true, SettingsShortenedMessage(FileName)},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QFile::remove(FileName);
        WriteBytes(Victim, Theirs);
        if (Case.LinkAtStart)
            ASSERT_TRUE(QFile::link(Victim, FileName));
        else
            WriteBytes(FileName, Case.Huge ? Full : "[Game]\nSize=6\n");
        Platform.Errors.clear();
        Create();
        for (int I = 0; I < 5; ++I)
            QCoreApplication::processEvents();
        EXPECT_TRUE(Platform.Errors.isEmpty()) << "nothing said at start";
        if (Case.LinkLater) {
            ASSERT_TRUE(QFile::remove(FileName));
            ASSERT_TRUE(QFile::link(Victim, FileName));
        }
        Form.reset();
        EXPECT_EQ(Platform.Errors, QStringList{Case.Told});
        EXPECT_EQ(ReadBytes(Victim), Theirs);

        if (Case.Huge) {
            // The next start reads what was written, and the end says nothing more.
            Platform.Errors.clear();
            EXPECT_LE(ReadBytes(FileName).size(), static_cast<std::size_t>(MaxSettingsFileBytes));
            Create();
            for (int I = 0; I < 5; ++I)
                QCoreApplication::processEvents();
            EXPECT_EQ(Form->Difficulty, 7);
            Form.reset();
            EXPECT_TRUE(Platform.Errors.isEmpty()) << Platform.Errors.join('\n').toStdString();
        }
    }
}

bool Catches(qint64 Process, int Signal)
{
    QFile Status(QStringLiteral("/proc/%1/status").arg(Process));
    if (!Status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith("SigCgt:"))
            return (Line.mid(7).trimmed().toULongLong(nullptr, 16) >> (Signal - 1)) & 1;
    return false;
}

bool WriteAt(const QByteArray& Name, const QByteArray& Bytes, mode_t Mode)
{
    const int Handle = ::open(Name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, Mode);
    if (Handle < 0)
        return false;
    const bool Written = ::write(Handle, Bytes.constData(), Bytes.size()) == Bytes.size();
    return ::close(Handle) == 0 && Written;
}

QByteArray ReadAt(const QByteArray& Name)
{
    QFile File;
    const int Handle = ::open(Name.constData(), O_RDONLY | O_CLOEXEC);
    if (Handle < 0 || !File.open(Handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return "<unreadable>";
    return File.readAll();
}

// The game itself in a folder whose name is not valid UTF-8, as a portable copy unpacked from an archive
// made elsewhere may be: it reads its own settings file there and writes it back there, ended by a
// signal as a logout ends it.
TEST(ProgramFolder, AFolderWhoseNameIsNotUtf8KeepsItsOwnSettings)
{
    QTemporaryDir Dir;
    const QByteArray Folder = QFile::encodeName(Dir.path()) + "/qim-\xFF\xFE";
    ASSERT_EQ(::mkdir(Folder.constData(), 0755), 0);
    QFile Program(QStringLiteral(QIM_PROGRAM));
    ASSERT_TRUE(Program.open(QIODevice::ReadOnly));
    ASSERT_TRUE(WriteAt(Folder + "/qim", Program.readAll(), 0755));
    ASSERT_TRUE(WriteAt(Folder + "/Raruri.ini", "; mine\n[Game]\nSize=3\n", 0644));
    // Started through a link of a plain name: QProcess takes the program's name as a QString.
    ASSERT_EQ(::symlink((Folder + "/qim").constData(), QFile::encodeName(Dir.filePath("run")).constData()),
              0);

    QProcess Game;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert("QT_QPA_PLATFORM", "offscreen");
    Environment.insert("HOME", Dir.path());
    Game.setProcessEnvironment(Environment);
    Game.setWorkingDirectory(Dir.path());
    Game.start(Dir.filePath("run"), {});
    ASSERT_TRUE(Game.waitForStarted(10000));
    QDeadlineTimer Deadline(20000);
    while (!Catches(Game.processId(), SIGTERM) && !Deadline.hasExpired() && Game.state() == QProcess::Running)
        Game.waitForFinished(20);
    ASSERT_TRUE(Catches(Game.processId(), SIGTERM)) << Game.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(Game.processId()), SIGTERM);
    const bool Ended = Game.waitForFinished(20000);
    if (!Ended)
        Game.kill();
    EXPECT_TRUE(Ended);
    const QByteArray Said = Game.readAllStandardError();
    EXPECT_FALSE(Said.contains("settings")) << Said.toStdString();

    const QByteArray Settings = ReadAt(Folder + "/Raruri.ini");
    EXPECT_TRUE(Settings.startsWith("; mine\n[Game]\nSize=3\nBSize=")) << Settings.toStdString();
    EXPECT_TRUE(Settings.contains("\n[Color]\nBackGround=")) << Settings.toStdString();
    for (const QByteArray& Name : {QByteArray("/qim"), QByteArray("/Raruri.ini")})
        EXPECT_EQ(::unlink((Folder + Name).constData()), 0);
    EXPECT_EQ(::rmdir(Folder.constData()), 0) << "nothing else made there";
}

} // namespace
} // namespace qim::test
