/*
 * Builds a seccomp filter from a list of system call numbers and installs it on the calling
 * thread, which passes it on to threads and processes started later. Both public methods go
 * through install and differ in the action a listed call meets.
 */
#include "tests/support/SystemCallTrap.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <vector>

namespace tessarel::testing {

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t thisArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t thisArchitecture = AUDIT_ARCH_AARCH64;
#else
// Zero makes install refuse before anything is filtered.
constexpr std::uint32_t thisArchitecture = 0;
#endif

// Every call in the list gets action; calls of another architecture's numbering
// and every other call run.
bool install(std::initializer_list<long> calls, std::uint32_t action)
{
    if (thisArchitecture == 0)
        return false;
    std::vector<sock_filter> program {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, thisArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (const long call : calls) {
        // A match falls through to the action; otherwise one statement is skipped.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter { static_cast<unsigned short>(program.size()), program.data() };
    // Without no_new_privs an unprivileged process may not install a filter.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

} // namespace

bool SystemCallTrap::failWith(std::initializer_list<long> calls, int errorNumber)
{
    // The errno travels in the action's low 16 bits.
    return install(calls, SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(errorNumber) & SECCOMP_RET_DATA));
}

bool SystemCallTrap::killAt(std::initializer_list<long> calls)
{
    // Set before the filter, so the first trapped call already finds the handler.
    std::signal(SIGSYS, [](int) { ::kill(::getpid(), SIGKILL); });
    return install(calls, SECCOMP_RET_TRAP);
}

} // namespace tessarel::testing
