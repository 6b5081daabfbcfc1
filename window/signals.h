// Ends the program the normal way when a signal asks it to: SIGTERM, SIGHUP and SIGINT act as Exit.
#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <iterator>
#include <signal.h>

class QSocketNotifier;

namespace qim {

// While it lives, each of the Signals calls End from the event loop, which closes the window as the Exit
// command does, so that the window's own end runs (and saves the settings) rather than the program dying
// where it stands. The signal handler only writes one byte to a socket that the event loop watches. A signal
// that was ignored when the object was made stays ignored. One instance at a time; the destructor puts back
// the handlers it found.
class TExitSignals : public QObject {
    Q_OBJECT
public:
    static constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};

    // Throws std::runtime_error when the socket pair cannot be made or a handler cannot be installed.
    explicit TExitSignals(std::function<void()> End);
    ~TExitSignals() override;

    TExitSignals(const TExitSignals&) = delete;
    TExitSignals& operator=(const TExitSignals&) = delete;

private:
    void Arrived();
    void Release();

    std::function<void()> End;
    int Sockets[2] = {-1, -1};
    QSocketNotifier* Notifier = nullptr;
    struct sigaction Previous[std::size(Signals)] = {};
    bool Installed[std::size(Signals)] = {};
};

} // namespace qim
