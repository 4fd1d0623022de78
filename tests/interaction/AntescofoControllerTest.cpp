// The follower player panel without a window: the button in force, the
// messages each set sends, the second set's reload and its second's wait on
// a timer, and the file and address fields.
#include "interaction/panels/AntescofoController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/panels/AntescofoPlayerHost.h"
#include "platform/ManualTimers.h"

namespace tessarel {
namespace {
namespace antescofo_controller_test {

// Stands in for the program behind the panel. Sent messages and file writes go into the one list
// calls, so a test can check their order against each other as well as their text.
struct RecordingHost : AntescofoPlayerHost {
    bool score = true;
    // The panel puts this into its messages with two decimals, so 4.0f is expected as "4.00".
    float beat = 4.0f;
    std::vector<std::string> calls;
    // The path a user would have picked. It reaches remembered only through saving or linking, and
    // getScoreFilePath gives an empty string until then.
    std::string chosen = "/scores/follow.txt";
    std::string remembered;
    bool hasMainScore() const override { return score; }
    float beatsToCurrentMeasure() const override { return beat; }
    void sendImmediateMessage(const std::string& text) override { calls.push_back(text); }
    void remoteAntescofoSave(const std::string& path) override { calls.push_back("write " + path); }
    void saveAntescofoFirst() override
    {
        remembered = chosen;
        calls.push_back("write " + chosen);
    }
    // Leaves no entry in calls, unlike saving, so a test can tell that linking wrote no file.
    void linkAntescofo() override { remembered = chosen; }
    std::string getScoreFilePath() const override { return remembered; }
    std::string firstNetworkAddress() const override { return "127.0.0.1"; }
    int32_t firstNetworkPort() const override { return 5678; }
};

// The order of the members matters: host and timers are built before the panel that is given them,
// and destroyed after it.
struct Panel {
    RecordingHost host;
    ManualTimers timers;
    AntescofoController panel {host, timers};
};

TEST(AntescofoPlayerPanel, EachFirstSetButtonSendsItsMessage)
{
    struct Case {
        int32_t button;
        std::string message;
    };
    const Case cases[] = {
        {AntescofoController::Follow1, "antescofo-mess start"},
        {AntescofoController::FollowFrom1, "antescofo-mess gotobeat 4.00"},
        {AntescofoController::Play1, "antescofo-mess play"},
        {AntescofoController::PlayFrom1, "antescofo-mess playfrombeat 4.00"},
    };
    // Each row gets a fresh panel, because a button still in force from the row before would put a
    // stop message ahead of the expected one.
    for (const Case& row : cases) {
        Panel p;
        p.panel.click(row.button);
        EXPECT_EQ(p.host.calls, std::vector<std::string> {row.message}) << row.button;
        EXPECT_EQ(p.panel.whichPlaying(), row.button);
        EXPECT_TRUE(p.panel.isOn(row.button));
        // The first set sends within the click itself and leaves no timer behind.
        EXPECT_EQ(p.timers.pendingCount(), 0u);
    }
}

TEST(AntescofoPlayerPanel, ClickingAnotherButtonReleasesTheOneInForce)
{
    Panel p;
    std::vector<std::pair<int32_t, bool>> changes;
    p.panel.setButtonHandler([&](int32_t button, bool on) { changes.emplace_back(button, on); });
    p.panel.click(AntescofoController::Play1);
    p.panel.click(AntescofoController::PlayFrom1);
    EXPECT_EQ(p.host.calls, (std::vector<std::string> {
        "antescofo-mess play", "antescofo-mess stop", "antescofo-mess playfrombeat 4.00"}));
    EXPECT_FALSE(p.panel.isOn(AntescofoController::Play1));
    EXPECT_TRUE(p.panel.isOn(AntescofoController::PlayFrom1));
    EXPECT_EQ(p.panel.whichPlaying(), AntescofoController::PlayFrom1);
    // The handler hears of the new button before the old one's release: 5 on, then 7 on, then 5
    // off. The messages go the other way round, with the stop ahead of the new command.
    EXPECT_EQ(changes, (std::vector<std::pair<int32_t, bool>> {{5, true}, {7, true}, {5, false}}));
}

TEST(AntescofoPlayerPanel, ReleasingWithNoButtonInForceSendsNothing)
{
    Panel p;
    p.panel.turnAllButtonsOff();
    p.panel.checkButtons();
    EXPECT_TRUE(p.host.calls.empty());
    p.panel.click(AntescofoController::Play2);
    // The timers are never advanced here, so the play message still waits at this point. Releasing
    // sends it first and then the stop, which gives three calls.
    p.panel.checkButtons();
    EXPECT_EQ(p.host.calls, (std::vector<std::string> {
        "antescofo-mess reloadscore", "antescofo-mess play", "antescofo-mess stop"}));
    EXPECT_FALSE(p.panel.isOn(AntescofoController::Play2));
}

TEST(AntescofoPlayerPanel, ClickingTheButtonInForceOnlyStops)
{
    Panel p;
    p.panel.click(AntescofoController::Follow1);
    // Drops the start message of the first click, so that only what the second click sends is
    // compared.
    p.host.calls.clear();
    p.panel.click(AntescofoController::Follow1);
    EXPECT_EQ(p.host.calls, std::vector<std::string> {"antescofo-mess stop"});
    // Zero means that no button is in force.
    EXPECT_EQ(p.panel.whichPlaying(), 0);
    EXPECT_FALSE(p.panel.isOn(AntescofoController::Follow1));
}

TEST(AntescofoPlayerPanel, TheSecondSetWritesReloadsAndSendsASecondLater)
{
    struct Case {
        int32_t button;
        std::string path;
        // The calls expected from the click itself; after is the single message that follows when
        // the wait ends.
        std::vector<std::string> before;
        std::string after;
    };
    // Only the first row has a path, and only it expects a write, which must come before the
    // reload. With an empty path the click goes straight to the reload.
    const Case cases[] = {
        {AntescofoController::Follow2, "/tmp/f.txt",
            {"write /tmp/f.txt", "antescofo-mess reloadscore"}, "antescofo-mess start"},
        {AntescofoController::Follow2, "", {"antescofo-mess reloadscore"},
            "antescofo-mess start"},
        {AntescofoController::FollowFrom2, "", {"antescofo-mess reloadscore"},
            "antescofo-mess gotobeat 4.00"},
        {AntescofoController::Play2, "", {"antescofo-mess reloadscore"},
            "antescofo-mess play"},
        {AntescofoController::PlayFrom2, "", {"antescofo-mess reloadscore"},
            "antescofo-mess playfrombeat 4.00"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.after);
        Panel p;
        p.panel.setAntescofoPathOutlet(row.path);
        p.panel.click(row.button);
        EXPECT_EQ(p.host.calls, row.before);
        EXPECT_TRUE(p.panel.isWaiting());
        // Stops just short of the second, where nothing more may have been sent; the next 0.01
        // completes it.
        p.timers.advance(0.99);
        EXPECT_EQ(p.host.calls, row.before);
        p.timers.advance(0.01);
        std::vector<std::string> all = row.before;
        all.push_back(row.after);
        EXPECT_EQ(p.host.calls, all);
        EXPECT_FALSE(p.panel.isWaiting());
    }
}

TEST(AntescofoPlayerPanel, AClickDuringTheWaitSendsTheWaitingMessageFirst)
{
    Panel p;
    p.panel.click(AntescofoController::Follow2);
    p.timers.advance(0.5);
    p.panel.click(AntescofoController::Play1);
    // The first click sent the reload. The second sends the waiting start early, then the stop
    // that releases Follow2, then its own play without a wait.
    EXPECT_EQ(p.host.calls, (std::vector<std::string> {"antescofo-mess reloadscore", "antescofo-mess start",
        "antescofo-mess stop", "antescofo-mess play"}));
    // Goes well past the moment the first wait would have ended. A timer still armed would send
    // start again and make five calls.
    p.timers.advance(2.0);
    EXPECT_EQ(p.host.calls.size(), 4u) << "the waiting message left once";
}

TEST(AntescofoPlayerPanel, FromTheFirstMeasureTheBeatIsZero)
{
    Panel p;
    // A beat of zero is still sent as a number and doesn't turn the command into a plain start.
    p.host.beat = 0.0f;
    p.panel.click(AntescofoController::FollowFrom1);
    EXPECT_EQ(p.host.calls.back(), "antescofo-mess gotobeat 0.00");
}

TEST(AntescofoPlayerPanel, WithoutAScoreButtonsChangeButNothingIsSent)
{
    Panel p;
    p.host.score = false;
    // With a score this click would send a reload and start the wait. Without one the button still
    // comes into force, but no timer is left pending.
    p.panel.click(AntescofoController::Play2);
    p.panel.saveAntescofoFile();
    p.panel.linkAntescofoFile();
    EXPECT_TRUE(p.host.calls.empty());
    EXPECT_EQ(p.panel.whichPlaying(), AntescofoController::Play2);
    // The host has a chosen path ready, yet neither saving nor linking may bring it into the field
    // without a score.
    EXPECT_TRUE(p.panel.antescofoPathOutlet().empty());
    EXPECT_EQ(p.timers.pendingCount(), 0u);
}

TEST(AntescofoPlayerPanel, TheFileButtonsShowTheChosenPathAndTheAddress)
{
    Panel p;
    p.panel.linkAntescofoFile();
    EXPECT_EQ(p.panel.antescofoPathOutlet(), "/scores/follow.txt");
    EXPECT_TRUE(p.host.calls.empty()) << "linking writes nothing";
    EXPECT_EQ(p.panel.networkOutlet(), "127.0.0.1 5678");
    // A path different from the linked one shows that saving refreshes the field instead of
    // leaving the old text there.
    p.host.chosen = "/scores/other.txt";
    p.panel.saveAntescofoFile();
    EXPECT_EQ(p.panel.antescofoPathOutlet(), "/scores/other.txt");
    EXPECT_EQ(p.host.calls, std::vector<std::string> {"write /scores/other.txt"});
}

TEST(AntescofoPlayerPanel, TheMenuCommandShowsAndHides)
{
    Panel p;
    std::vector<bool> shown;
    p.panel.setVisibilityHandler([&](bool visible) { shown.push_back(visible); });
    p.panel.openAntescofoPanel();
    EXPECT_TRUE(p.panel.isVisible());
    EXPECT_EQ(p.panel.networkOutlet(), "127.0.0.1 5678");
    // The same command called again hides the panel, so the handler sees true and then false.
    p.panel.openAntescofoPanel();
    EXPECT_EQ(shown, (std::vector<bool> {true, false}));
}

}  // namespace antescofo_controller_test
}  // namespace
}  // namespace tessarel
