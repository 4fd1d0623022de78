// A tool that ends leaving its memory to a keeper process: whoever waits for the
// tool gets its status and the whole of what it printed, and the keeper ends
// once the tool has, leaving nothing behind.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tools/support/ToolExit.h"

namespace tessarel {
namespace {

// What the process standing for the tool's caller found, as its exit status.
enum CallerFound : int {
    AllWell = 0,
    NoTool = 10,
    WrongStatus,
    OutputCut,
    NoKeeper,
    KeeperFailed,
    SomethingLeft,
};

// Runs in a process of its own that stands for the tool's caller: it becomes the
// subreaper of what it starts, so that the keeper, once its tool has ended, is
// its child and can be waited for.
[[noreturn]] void actAsCaller(int status, const std::string& printed)
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    int output[2];
    if (::pipe(output) != 0)
        ::_exit(NoTool);
    const pid_t tool = ::fork();
    if (tool < 0)
        ::_exit(NoTool);
    if (tool == 0) {
        ::dup2(output[1], 1);
        ::close(output[0]);
        ::close(output[1]);
        // Memory of the tool's own for the keeper to take apart.
        std::vector<char> pages(8 << 20, 1);
        const std::string text = printed + std::to_string(pages[pages.size() - 1]);
        if (::write(1, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            ::_exit(99);
        tools::exitLeavingMemoryBehind(status);
    }
    ::close(output[1]);
    std::string read;
    char buffer[256];
    for (ssize_t got = 0; (got = ::read(output[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            read.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    }
    int toolStatus = 0;
    if (::waitpid(tool, &toolStatus, 0) != tool)
        ::_exit(NoTool);
    if (!WIFEXITED(toolStatus) || WEXITSTATUS(toolStatus) != status)
        ::_exit(WrongStatus);
    if (read != printed + "1")
        ::_exit(OutputCut);
    int keeperStatus = 0;
    if (::waitpid(-1, &keeperStatus, 0) <= 0)
        ::_exit(NoKeeper);
    if (!WIFEXITED(keeperStatus) || WEXITSTATUS(keeperStatus) != 0)
        ::_exit(KeeperFailed);
    if (::waitpid(-1, &keeperStatus, 0) != -1 || errno != ECHILD)
        ::_exit(SomethingLeft);
    ::_exit(AllWell);
}

TEST(ToolExit, TheCallerGetsTheStatusAndTheOutputAndTheKeeperEndsAfterTheTool)
{
    const struct {
        int status;
        std::string printed;
    } cases[] = {
        {0, "12 pages written\n"},
        {1, "score-render: cannot be written\n"},
        {2, ""},
        {77, std::string(100000, 'x')},
    };
    for (const auto& c : cases) {
        const pid_t caller = ::fork();
        ASSERT_GE(caller, 0) << std::strerror(errno);
        if (caller == 0)
            actAsCaller(c.status, c.printed);
        int found = 0;
        ASSERT_EQ(::waitpid(caller, &found, 0), caller);
        ASSERT_TRUE(WIFEXITED(found));
        EXPECT_EQ(WEXITSTATUS(found), AllWell) << "status " << c.status;
    }
}

}  // namespace
}  // namespace tessarel
