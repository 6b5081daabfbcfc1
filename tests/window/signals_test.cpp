// The signals that ask the program to end close the main window the normal way, and the game then ends
// without waiting on anyone.
#include "signals.h"

#include "signalguard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/resource.h>

namespace qim::test {
namespace {

// Lets the event loop see what is pending, a bounded number of times.
void ProcessUntil(const std::function<bool()>& Done)
{
    for (int I = 0; I < 20 && !Done(); ++I)
        QCoreApplication::processEvents();
}

const char* Name(int Signal)
{
    return Signal == SIGTERM ? "SIGTERM" : Signal == SIGHUP ? "SIGHUP" : "SIGINT";
}

TEST(ExitSignals, EachClosesTheWindowAndTheFormerHandlerReturnsAfter)
{
    for (const int Signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(Name(Signal));
        TGuarded Guarded(Signal, Guard);
        QWidget Window;
        Window.show();
        {
            TExitSignals Watch([&Window] { Window.close(); });
            std::raise(Signal);
            EXPECT_TRUE(Window.isVisible()) << "nothing happens inside the handler";
            ProcessUntil([&] { return !Window.isVisible(); });
            EXPECT_FALSE(Window.isVisible());
            EXPECT_EQ(GuardCount, 0) << "the watcher took the signal over";

            Window.show();
            std::raise(Signal);
            std::raise(Signal);
            ProcessUntil([&] { return !Window.isVisible(); });
            EXPECT_FALSE(Window.isVisible()) << "a second time";
        }
        Window.show();
        std::raise(Signal);
        QCoreApplication::processEvents();
        EXPECT_TRUE(Window.isVisible());
        EXPECT_EQ(GuardCount, 1) << "the handler found is put back";
    }
}

TEST(ExitSignals, ASignalIgnoredAtTheStartStaysIgnored)
{
    TGuarded Ignored(SIGHUP, SIG_IGN);
    TGuarded Guarded(SIGTERM, Guard);
    QWidget Window;
    Window.show();
    TExitSignals Watch([&Window] { Window.close(); });
    std::raise(SIGHUP);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Window.isVisible()) << "as under nohup: a hang-up leaves the game running";
    std::raise(SIGTERM);
    ProcessUntil([&] { return !Window.isVisible(); });
    EXPECT_FALSE(Window.isVisible());
}

TEST(ExitSignals, OneWatcherAtATime)
{
    QWidget Window;
    TExitSignals Watch([&Window] { Window.close(); });
    EXPECT_THROW(TExitSignals Second([&Window] { Window.close(); }), std::runtime_error);
}

// Whether the process has its own handler for the signal yet, as the system tells.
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

// The game itself, ended by a signal when its settings cannot be saved: it says so on standard error and
// ends at once with status 0, rather than waiting behind an error box that nobody may be there to close.
// With the file refused at start, a box about that may be open when the signal comes; it is closed too.
TEST(ExitSignals, TheGameEndsAtOnceWhenItsSettingsCannotBeSaved)
{
    struct TCase {
        const char* Name;
        bool RefuseAtStart; // a folder named Raruri.ini; else a write limit that fails the save
        const char* Said;
    };
    const TCase Cases[] = {
        {"the file was refused at start", true, "qim: The settings were not saved"},
        {"the save fails", false, "qim: Cannot write the settings file"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A copy of the program in a folder of its own, which holds its settings file.
        QTemporaryDir Dir;
        const QString Program = Dir.filePath("qim");
        ASSERT_TRUE(QFile::copy(QStringLiteral(QIM_PROGRAM), Program));
        if (Case.RefuseAtStart) {
            ASSERT_TRUE(QDir(Dir.path()).mkdir("Raruri.ini"));
        }
        QProcess Game;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert("QT_QPA_PLATFORM", "offscreen");
        Environment.insert("HOME", Dir.path());
        Game.setProcessEnvironment(Environment);
        Game.setWorkingDirectory(Dir.path());
        if (!Case.RefuseAtStart)
            Game.setChildProcessModifier([] {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit Limit{16, 16};
                setrlimit(RLIMIT_FSIZE, &Limit);
            });
        Game.start(Program, {});
        ASSERT_TRUE(Game.waitForStarted(10000));
        // Until its handler is in place, the signal would end the game the system's way.
        QDeadlineTimer Deadline(20000);
        while (!Catches(Game.processId(), SIGTERM) && !Deadline.hasExpired() &&
               Game.state() == QProcess::Running)
            Game.waitForFinished(20);
        ASSERT_TRUE(Catches(Game.processId(), SIGTERM)) << Game.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(Game.processId()), SIGTERM);
        const bool Ended = Game.waitForFinished(20000);
        if (!Ended)
            Game.kill();
        EXPECT_TRUE(Ended) << "the game still waits after SIGTERM";
        EXPECT_EQ(Game.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Game.exitCode(), 0);
        const QByteArray Said = Game.readAllStandardError();
        EXPECT_TRUE(Said.contains(Case.Said)) << Said.toStdString();
    }
}

} // namespace
} // namespace qim::test
