// Autosave: the interval, the private folder, one copy per score, and when a
// tick writes one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include <cstdlib>
#include <filesystem>

#include "tests/support/SystemCallTrap.h"

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "document/files/Autosave.h"
#include "document/files/ScoreFile.h"
#include "platform/AtomicFile.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;

TEST(Autosave, IntervalsOutsideOneToSixtyMinutesTakeFive)
{
    // The preferences' slider offers up to 60 minutes.
    const std::pair<int32_t, float> cases[] {{1, 60.0f}, {30, 1800.0f}, {31, 1860.0f}, {60, 3600.0f}, {61, 300.0f},
        {0, 300.0f}, {-2, 300.0f}, {7, 420.0f}};
    for (const auto& [minutes, seconds] : cases) {
        EXPECT_EQ(Autosave::intervalSeconds(minutes), seconds) << minutes;
    }
}

// Points XDG_STATE_HOME at a folder of the test's own while it lives.
class PrivateState : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_state = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "autosave-state";
        fs::remove_all(m_state);
        fs::create_directories(m_state);
        if (const char* old = std::getenv("XDG_STATE_HOME"))
            m_old = old;
        ::setenv("XDG_STATE_HOME", m_state.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_old.empty())
            ::unsetenv("XDG_STATE_HOME");
        else
            ::setenv("XDG_STATE_HOME", m_old.c_str(), 1);
    }

    fs::path m_state;
    std::string m_old;
};

TEST_F(PrivateState, CopiesGoToAFolderOnlyTheUserCanEnter)
{
    // A folder made open by someone else is closed again.
    fs::create_directories(m_state / "tessarelpro" / "autosave");
    ::chmod((m_state / "tessarelpro" / "autosave").c_str(), 0777);
    std::string error;
    const fs::path folder = Autosave::folder(&error);
    ASSERT_FALSE(folder.empty()) << error;
    EXPECT_EQ(folder, m_state / "tessarelpro" / "autosave");
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(PrivateState, ASymbolicLinkInPlaceOfTheFolderIsRefused)
{
    fs::create_directories(m_state / "elsewhere");
    fs::create_directories(m_state / "tessarelpro");
    fs::create_directory_symlink(m_state / "elsewhere", m_state / "tessarelpro" / "autosave");
    std::string error;
    EXPECT_TRUE(Autosave::folder(&error).empty());
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
    ScoreView score;
    EXPECT_FALSE(Autosave::performAutoSaveWith(score, &error));
    EXPECT_TRUE(fs::is_empty(m_state / "elsewhere"));
}

TEST_F(PrivateState, ScoresOfOneNameInTwoFoldersGetCopiesOfTheirOwn)
{
    ScoreView first;
    first.setScoreName("/music/a/Song.qvp");
    ScoreView second;
    second.setScoreName("/music/b/Song.qvp");
    ScoreView untitled;
    untitled.setScoreName("Untitled-3");
    EXPECT_NE(Autosave::copyName(first), Autosave::copyName(second));
    EXPECT_EQ(Autosave::copyName(first).rfind("Song-", 0), 0u);
    EXPECT_EQ(fs::path(Autosave::copyName(first)).extension(), ".qv");
    EXPECT_EQ(Autosave::copyName(untitled).rfind("Untitled-3-", 0), 0u);
    std::string error;
    ASSERT_TRUE(Autosave::performAutoSaveWith(first, &error)) << error;
    ASSERT_TRUE(Autosave::performAutoSaveWith(second, &error)) << error;
    EXPECT_TRUE(fs::exists(Autosave::copyPath(first)));
    EXPECT_TRUE(fs::exists(Autosave::copyPath(second)));
    auto reread = ScoreFile::open(Autosave::copyPath(second), &error);
    ASSERT_TRUE(reread) << error;
    EXPECT_EQ(reread->scoreName(), "/music/b/Song.qvp");
}

TEST_F(PrivateState, ATickCopiesOnlyAnIdleChangedScoreAndLeavesItUnsaved)
{
    Controller controller;
    ScoreView score(&controller);
    score.setScoreName("Tick.qv");
    score.setDirty(true);
    const fs::path copy = Autosave::copyPath(score);

    controller.setActivity(Controller::ReadingScore);
    EXPECT_FALSE(Autosave::autosave(score, false, true));
    controller.setActivity(Controller::Idle);
    EXPECT_FALSE(Autosave::autosave(score, true, true)) << "nothing while any score plays";
    EXPECT_TRUE(score.autoSaveDirty());
    EXPECT_FALSE(fs::exists(copy));

    EXPECT_TRUE(Autosave::autosave(score, false, true));
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_TRUE(score.dirty()) << "a copy is not a save";
    EXPECT_FALSE(score.autoSaveDirty());
    fs::remove(copy);
    EXPECT_FALSE(Autosave::autosave(score, false, true)) << "no change since the last copy";
    EXPECT_FALSE(fs::exists(copy));
}

// Every document has a copy of its own: two untitled scores of one name, in
// this run or in two runs, never share one, and a document keeps its copy
// however often it is copied or renamed.
TEST_F(PrivateState, EachDocumentHasACopyOfItsOwn)
{
    ScoreView first;
    first.setScoreName("Untitled-1");
    ScoreView second;
    second.setScoreName("Untitled-1");
    const std::string name = Autosave::copyName(first);
    EXPECT_NE(name, Autosave::copyName(second));
    EXPECT_EQ(Autosave::copyName(first), name) << "the same document keeps its copy";
    EXPECT_NE(name.find(Autosave::sessionCode()), std::string::npos);

    std::string error;
    ASSERT_TRUE(Autosave::performAutoSaveWith(first, &error)) << error;
    first.setScoreName("/music/Song.qv");
    ASSERT_TRUE(Autosave::performAutoSaveWith(first, &error)) << error;
    const fs::path folder = Autosave::folder();
    EXPECT_FALSE(fs::exists(folder / name)) << "the copy under the old name went";
    EXPECT_TRUE(fs::exists(Autosave::copyPath(first)));
    EXPECT_EQ(Autosave::copyName(first).rfind("Song-", 0), 0u);

    // A run of its own (a child process) names its untitled score apart too.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ScoreView other;
        other.setScoreName("Untitled-1");
        const std::string otherName = Autosave::copyName(other);
        [[maybe_unused]] const ssize_t sent = ::write(pipeEnds[1], otherName.data(), otherName.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    char buffer[256] = {};
    const ssize_t length = ::read(pipeEnds[0], buffer, sizeof buffer - 1);
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    ASSERT_GT(length, 0);
    EXPECT_NE(std::string(buffer, static_cast<std::size_t>(length)), name);
    EXPECT_EQ(std::string(buffer).rfind("Untitled-1-", 0), 0u);
}

// A run that ends without closing its scores (here a child process that
// exits after its copies) leaves copies the next start finds; copies of this
// run and of a run still going are not offered; a clean close removes the copy.
TEST_F(PrivateState, CopiesOfRunsThatDidNotCloseAreLeftForTheNextStart)
{
    ScoreView own;
    own.setScoreName("Mine.qv");
    own.setDirty(true);
    ASSERT_TRUE(Autosave::performAutoSaveWith(own));

    // A run that crashed: copies of two untitled scores, no clean close.
    const pid_t crashed = ::fork();
    if (crashed == 0) {
        ScoreView one;
        one.setScoreName("Untitled-1");
        ScoreView two;
        two.setScoreName("/music/Song.qv");
        const bool written = Autosave::performAutoSaveWith(one) && Autosave::performAutoSaveWith(two);
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    ::waitpid(crashed, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // A run still going: its copy is its own.
    int ready[2];
    int finish[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const pid_t running = ::fork();
    if (running == 0) {
        ::close(finish[1]);
        ScoreView live;
        live.setScoreName("Live.qv");
        const char done = Autosave::performAutoSaveWith(live) ? 'y' : 'n';
        [[maybe_unused]] const ssize_t sent = ::write(ready[1], &done, 1);
        char wait = 0;
        [[maybe_unused]] const ssize_t got = ::read(finish[0], &wait, 1);
        ::_exit(0);
    }
    ::close(finish[0]);
    char done = 0;
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ASSERT_EQ(done, 'y');

    const auto titles = [] {
        std::vector<std::string> found;
        for (const Autosave::LeftCopy& copy : Autosave::leftCopies())
            found.push_back(copy.title);
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(titles(), (std::vector<std::string> {"Song", "Untitled-1"}));

    // The running one ends without closing its score: its copy is left too.
    ::close(finish[1]);
    ::waitpid(running, nullptr, 0);
    EXPECT_EQ(titles(), (std::vector<std::string> {"Live", "Song", "Untitled-1"}));

    // A left copy read back is the score it copied.
    const auto left = Autosave::leftCopies();
    const auto song = std::find_if(left.begin(), left.end(), [](const auto& copy) { return copy.title == "Song"; });
    ASSERT_NE(song, left.end());
    std::string error;
    const auto reread = ScoreFile::open(song->path, &error);
    ASSERT_TRUE(reread) << error;
    EXPECT_EQ(reread->scoreName(), "/music/Song.qv");
    EXPECT_FALSE(song->written.empty());

    // Taken over by a reopened score, it is that score's copy; discarded, it goes.
    ScoreView recovered;
    recovered.setScoreName("/music/Song.qv");
    ASSERT_TRUE(Autosave::adoptCopy(recovered, song->path, &error)) << error;
    EXPECT_TRUE(fs::exists(Autosave::copyPath(recovered)));
    for (const Autosave::LeftCopy& copy : Autosave::leftCopies()) {
        if (copy.title != "Song") {
            EXPECT_TRUE(Autosave::discardCopy(copy.path));
        }
    }
    EXPECT_TRUE(titles().empty());

    // Clean closes remove the copies; the lock files of ended runs go with them.
    Autosave::removeCopy(recovered);
    Autosave::removeCopy(own);
    EXPECT_FALSE(fs::exists(Autosave::copyPath(own)));
    std::vector<std::string> remaining;
    for (const auto& entry : fs::directory_iterator(Autosave::folder()))
        remaining.push_back(entry.path().filename().string());
    EXPECT_EQ(remaining, std::vector<std::string> {Autosave::sessionCode() + ".lock"});
}

// A run killed while it wrote a copy (its first, of a new score, and a later
// one, of a score already copied) leaves temporary files whose names no later
// run writes: the next start removes them, keeping the copy that was whole,
// and leaves a copy this run is writing alone.
TEST_F(PrivateState, TheNextStartRemovesWhatACopyKilledWhileWrittenLeft)
{
    // Writes a copy of the score in a run of its own, killed as the copy is
    // flushed to the disk; answers whether it was.
    const auto killedWhileCopying = [](ScoreView& score) {
        const pid_t writer = ::fork();
        if (writer == 0) {
            if (!testing::SystemCallTrap::killAt({ SYS_fsync, SYS_fdatasync }))
                ::_exit(2);
            Autosave::performAutoSaveWith(score);
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(writer, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    };
    const pid_t runs = ::fork();
    if (runs == 0) {
        ScoreView copied;
        copied.setScoreName("/music/Song.qv");
        ScoreView fresh;
        fresh.setScoreName("Untitled-1");
        if (!Autosave::performAutoSaveWith(copied))
            ::_exit(1);
        const int first = killedWhileCopying(fresh);
        ::_exit(first != 0 ? first : killedWhileCopying(copied));
    }
    int status = 0;
    ::waitpid(runs, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "this system has no system call filters for a child process";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "both runs were killed";
    const auto names = [] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(Autosave::folder()))
            if (!entry.path().filename().string().ends_with(".lock"))
                found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> left = names();
    ASSERT_EQ(left.size(), 3u) << "the whole copy and two temporary files";
    EXPECT_TRUE(left[0].ends_with(".qv"));
    EXPECT_TRUE(left[1].ends_with(".part") && left[2].ends_with(".part"));

    // This run's copy being written meanwhile is left to it.
    ScoreView own;
    own.setScoreName("Mine.qv");
    AtomicFile writing(Autosave::copyPath(own));
    ASSERT_TRUE(writing.open());

    const std::vector<Autosave::LeftCopy> offered = Autosave::leftCopies();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered.front().title, "Song");
    std::vector<std::string> expected { left[0], writing.temporaryPath().filename().string() };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    writing.discard();
}

}  // namespace
}  // namespace tessarel
