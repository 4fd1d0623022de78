#include "tools/support/ToolExit.h"

#include <cstdlib>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tessarel::tools {

namespace {

// The keeper's stack and what it reads, in the memory it keeps: nothing else
// uses them by then.
alignas(64) char keeperStack[16 * 1024];
char keeperByte = 0;
int keeperPipe[2] = {-1, -1};
const unsigned long keeperSignals = ~0UL;

// The keeper shares the tool's memory and its main thread's thread-local
// storage, so it makes plain system calls only. It holds the memory until the
// tool has ended, which closes the pipe's last writer, and then ends, taking the
// memory (and the last copies of the tool's files) apart. The caller's
// standard streams are let go first: a caller reading the tool's output to its
// end does not wait for the keeper.
int keepUntilTheToolEnds(void*)
{
    // No handler of the tool's runs here; only a kill ends the keeper early.
    ::syscall(SYS_rt_sigprocmask, SIG_BLOCK, &keeperSignals, nullptr, sizeof keeperSignals);
    ::syscall(SYS_close, 0);
    ::syscall(SYS_close, 1);
    ::syscall(SYS_close, 2);
    ::syscall(SYS_close, keeperPipe[1]);
    ::syscall(SYS_read, keeperPipe[0], &keeperByte, 1);
    ::syscall(SYS_exit_group, 0);
    return 0;
}

}  // namespace

void exitLeavingMemoryBehind(int status)
{
    // Without a pipe or a process the tool ends as before, taking its memory apart itself.
    if (::pipe2(keeperPipe, O_CLOEXEC) == 0)
        (void)::clone(keepUntilTheToolEnds, keeperStack + sizeof keeperStack, CLONE_VM | SIGCHLD, nullptr);
    std::_Exit(status);
}

}  // namespace tessarel::tools
