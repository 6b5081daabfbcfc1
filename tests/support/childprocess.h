// Runs a check in a forked child process, under limits the test process itself must not take on.
#pragma once

#include <functional>
#include <string>

namespace qim::test {

struct TChildLimits {
    // Run as the unprivileged user "nobody" when the tests run as root, so that file permissions count.
    bool Unprivileged = false;
    // The largest file the child may write, in bytes (SIGXFSZ ignored, so writes beyond it fail); -1: none.
    long FileSizeLimit = -1;
    // Seconds after which the child is ended by SIGALRM, so that a check that waits forever fails instead
    // of holding up the suite; 0: none.
    unsigned Watchdog = 0;
};

// True when Check ran in the child and returned true. The child reports its own findings on stderr. A
// child that drops to "nobody" starts in the root folder, which every user may enter: the test's own
// folder may lie in a checkout that only its owner may enter.
bool RunInChild(const TChildLimits& Limits, const std::function<bool()>& Check);

// Makes Folder a read-only file system for the calling process alone: a read-only bind mount in a user and
// mount namespace of its own, so that a write there fails as on a read-only disk, root's included. For a
// child of RunInChild (the process must have one thread); false where the system grants no such namespace.
bool SeeFolderReadOnly(const std::string& Folder);

} // namespace qim::test
