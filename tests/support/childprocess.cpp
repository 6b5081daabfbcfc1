// Runs a check in a forked child process.
#include "childprocess.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qim::test {

bool RunInChild(const TChildLimits& Limits, const std::function<bool()>& Check)
{
    std::fflush(nullptr);
    const pid_t Child = fork();
    if (Child < 0)
        return false;
    if (Child == 0) {
        if (Limits.Watchdog > 0)
            alarm(Limits.Watchdog);
        if (Limits.FileSizeLimit >= 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit Limit{static_cast<rlim_t>(Limits.FileSizeLimit),
                               static_cast<rlim_t>(Limits.FileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &Limit) != 0)
                _exit(3);
        }
        constexpr uid_t Nobody = 65534;
        if (Limits.Unprivileged && getuid() == 0 &&
            (chdir("/") != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0))
            _exit(3);
        bool Passed = false;
        try {
            Passed = Check();
        } catch (const std::exception& E) {
            std::fprintf(stderr, "child: unexpected exception: %s\n", E.what());
        }
        std::fflush(nullptr);
        _exit(Passed ? 0 : 1);
    }
    int Status = 0;
    if (waitpid(Child, &Status, 0) != Child)
        return false;
    return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

namespace {

bool WriteText(const char* FileName, const std::string& Text)
{
    const int Handle = open(FileName, O_WRONLY | O_CLOEXEC);
    if (Handle < 0)
        return false;
    const bool Written = write(Handle, Text.data(), Text.size()) == static_cast<ssize_t>(Text.size());
    close(Handle);
    return Written;
}

} // namespace

bool SeeFolderReadOnly(const std::string& Folder)
{
    // The ids stay what they were, mapped to themselves inside the namespace.
    const std::string User = std::to_string(getuid()), Group = std::to_string(getgid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
        !WriteText("/proc/self/uid_map", User + " " + User + " 1") ||
        !WriteText("/proc/self/setgroups", "deny") ||
        !WriteText("/proc/self/gid_map", Group + " " + Group + " 1"))
        return false;
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(Folder.c_str(), Folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, Folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

} // namespace qim::test
