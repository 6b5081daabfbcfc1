// The self-pipe between the signal handler and the event loop, for the signals that end the program.
#include "signals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace qim {

namespace {

// The one socket end the handler writes to; -1 when no handlers are installed.
volatile std::sig_atomic_t WriteEnd = -1;

// Only async-signal-safe calls here: write() of one byte, errno kept for the code that was interrupted.
extern "C" void OnExitSignal(int)
{
    const int Saved = errno;
    const char Byte = 1;
    if (WriteEnd >= 0 && ::write(WriteEnd, &Byte, 1) < 0) {
        // A full socket already holds a request to close: nothing is lost.
    }
    errno = Saved;
}

std::runtime_error SystemError(const char* What)
{
    return std::runtime_error(std::string(What) + ": " + std::strerror(errno));
}

} // namespace

TExitSignals::TExitSignals(std::function<void()> End) : End(std::move(End))
{
    if (WriteEnd >= 0)
        throw std::runtime_error("the exit signals are already being watched");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, Sockets) != 0)
        throw SystemError("cannot make the socket pair for signals");
    Notifier = new QSocketNotifier(Sockets[1], QSocketNotifier::Read, this);
    connect(Notifier, &QSocketNotifier::activated, this, &TExitSignals::Arrived);
    WriteEnd = Sockets[0];

    struct sigaction Action = {};
    Action.sa_handler = OnExitSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (std::size_t I = 0; I < std::size(Signals); ++I) {
        // A signal ignored when the program started stays ignored: "nohup qim" must outlive its terminal.
        bool Failed = ::sigaction(Signals[I], nullptr, &Previous[I]) != 0;
        if (!Failed && Previous[I].sa_handler != SIG_IGN) {
            Failed = ::sigaction(Signals[I], &Action, nullptr) != 0;
            Installed[I] = !Failed;
        }
        if (Failed) {
            const std::runtime_error Error = SystemError("cannot install a signal handler");
            Release();
            throw Error;
        }
    }
}

TExitSignals::~TExitSignals()
{
    Release();
}

void TExitSignals::Release()
{
    for (std::size_t I = 0; I < std::size(Signals); ++I)
        if (Installed[I]) {
            ::sigaction(Signals[I], &Previous[I], nullptr);
            Installed[I] = false;
        }
    WriteEnd = -1;
    delete Notifier;
    Notifier = nullptr;
    for (int& Socket : Sockets)
        if (Socket >= 0) {
            ::close(Socket);
            Socket = -1;
        }
}

void TExitSignals::Arrived()
{
    char Bytes[64];
    while (::read(Sockets[1], Bytes, sizeof Bytes) > 0) {
    }
    if (End)
        End();
}

} // namespace qim
