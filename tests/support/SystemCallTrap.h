#pragma once

#include <cstdint>
#include <initializer_list>

namespace tessarel::testing {

// Makes given system calls of this process fail or end it at that moment, so
// that a test can stop a writer at an exact step (killed while its file reaches
// the disk) or stand in for a system answer it cannot bring about (a read-only
// file system). A seccomp filter: it cannot be undone, so for child processes
// only (ResourceProbe, fork). Each answers false where the system has no such
// filters, and the test then skips.
class SystemCallTrap {
public:
    // Each of the calls fails with the errno instead of running.
    static bool failWith(std::initializer_list<long> calls, int errorNumber);
    // The process is killed (SIGKILL: no clean-up of any kind) the moment one
    // of its threads makes one of the calls.
    static bool killAt(std::initializer_list<long> calls);
};

} // namespace tessarel::testing
