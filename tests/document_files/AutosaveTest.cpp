// Autosave: the interval, the private folder, one copy per score, and when a
// tick writes one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "app/Controller.h"
#include "document/files/Autosave.h"
#include "document/files/ScoreFile.h"
#include "document/ScoreView.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;

TEST(Autosave, IntervalsOutsideOneToThirtyMinutesTakeFive)
{
    const std::pair<int32_t, float> cases[] {{1, 60.0f}, {30, 1800.0f}, {31, 300.0f}, {0, 300.0f}, {-2, 300.0f}, {7, 420.0f}};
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

}  // namespace
}  // namespace tessarel
