/*
 * Drives TransportCommands against a host that writes down the actions asked of it, so the tests
 * can compare both the state of the four button sets and the exact order of outgoing calls.
 * Presses and tempo changes go in through the command object, which asks the host about score and
 * playback and then calls back into it. The host's playing and paused flags flip with each such
 * call, so a later step in a test depends on the earlier ones. Clearing the call list between
 * steps isolates the next action.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "interaction/window/TransportCommands.h"
#include "platform/SystemLog.h"

namespace tessarel::test {
namespace {
namespace transport_commands_test {

// A score of twelve measures, cursor in measure 5 (0-based 4, 16 quarters in),
// whose play toggles a performance; every outside call is noted.
class TransportRecordingHost : public TransportHost {
public:
    bool mainScore = true;
    bool playing = false;
    bool paused = false;
    // Reported through midiProc: 0 until the first play call, then 3 after a start and 4 after a
    // stop.
    int32_t mode = 0;
    std::vector<std::string> calls;

    bool hasMainScore() const override { return mainScore; }
    int32_t measureCount() const override { return 12; }
    int32_t cursorMeasure() const override { return 4; }
    // Four quarters to a measure, so the cursor's measure 4 gives 16.0, the number expected in the
    // playFrom message.
    float quarterBeatsToMeasure(int32_t measure) const override { return 4.0f * static_cast<float>(measure); }
    void playAllVoicesFrom(int32_t measure) override
    {
        // The entry is written before the flag flips, so it names what this call does: a call
        // while playing reads "stop from".
        calls.push_back((playing ? "stop from " : "start from ") + std::to_string(measure));
        playing = !playing;
        mode = playing ? 3 : 4;
    }
    void sendImmediateMessage(const std::string& text) override { calls.push_back("send " + text); }
    void stopPlayingFromVelocityEditor() override { calls.push_back("velocity editor stop"); }
    // Empty means that no tool mode can be reported, a case of its own next to the numbered modes.
    std::optional<int32_t> toolMode;
    std::optional<int32_t> playingScoreToolMode() const override { return toolMode; }
    void addTextToView() override { calls.push_back("texts on"); }
    void removeTextFromView() override { calls.push_back("texts off"); }
    bool playerPlaying() const override { return playing; }
    bool pausePlayback() override
    {
        // Flips first, so the log entry and the returned value both tell the new state.
        paused = !paused;
        calls.push_back(paused ? "pause" : "resume");
        return paused;
    }
    bool playerPaused() const override { return paused; }
    int32_t midiProc() const override { return mode; }
    // std::to_string prints six decimals, so 96.5 is compared as "96.500000" in the expected
    // lists.
    void changeScoreTempo(float tempo) override { calls.push_back("conductor tempo " + std::to_string(tempo)); }
    void updateScoreTempo(float tempo) override { calls.push_back("score tempo " + std::to_string(tempo)); }
    void passTransportTempo(float tempo) override { calls.push_back("transport tempo " + std::to_string(tempo)); }
    void remoteTempoAdjust(float tempo) override { calls.push_back("dial " + std::to_string(tempo)); }
    // The file the user names, or a cancelled dialog.
    std::optional<RecordTarget> chosen;
    std::optional<RecordTarget> recordPath() override
    {
        // Noted before answering, so a cancelled dialog still leaves a trace in the list.
        calls.push_back("ask file");
        return chosen;
    }
    void recordAllVoicesFromIntoWithType(int32_t measure, const RecordTarget& target) override
    {
        calls.push_back("record from " + std::to_string(measure) + " into " + target.path + " type "
            + std::to_string(target.type));
    }
};

// The host is declared first because members are built in declaration order and transport is
// constructed from it. Tests change the host's fields afterwards to steer what the commands see.
struct TransportStage {
    TransportRecordingHost host;
    TransportCommands transport {host};
    // With both flags on the transport panel takes part in button updates; tests pass false for
    // one or both to take it out.
    TransportStage() { transport.setTransportPanel(true, true); }
    // Which sets' play buttons are on: control, transport, tool bar, playback view.
    std::string playButtons() const
    {
        std::string shown;
        for (const auto* set : {&transport.controlPanel(), &transport.transportPanel(), &transport.toolBar(),
                 &transport.playbackView()})
            shown += set->play.on ? '1' : '0';
        return shown;
    }
    // Same digit order as playButtons, but for the buttons that start from the cursor.
    std::string playFromButtons() const
    {
        std::string shown;
        for (const auto* set : {&transport.controlPanel(), &transport.transportPanel(), &transport.toolBar(),
                 &transport.playbackView()})
            shown += set->playFrom.on ? '1' : '0';
        return shown;
    }
};

}  // namespace transport_commands_test
using namespace transport_commands_test;

TEST(TransportCommands, EveryButtonSetStartsAndStopsAndTheOthersFollow)
{
    for (const int32_t tag : {TransportCommands::ControlPanel, TransportCommands::TransportPanel,
             TransportCommands::ToolBar, TransportCommands::PlaybackView}) {
        TransportStage stage;
        // The field counts measures from 1, so 3 becomes the 0-based measure 2 in the calls below.
        stage.transport.setPlayFromField(3);
        stage.transport.hitPlay({tag, true});
        EXPECT_EQ(stage.playButtons(), "1111") << "tag " << tag;
        EXPECT_EQ(stage.host.calls, (std::vector<std::string> {"send play", "start from 2"})) << "tag " << tag;
        stage.host.calls.clear();
        // The stop goes through the same host call as the start, with the same measure; the host's
        // playing flag decides which of the two it is.
        stage.transport.hitPlay({tag, false});
        EXPECT_EQ(stage.playButtons(), "0000") << "tag " << tag;
        EXPECT_EQ(stage.host.calls, std::vector<std::string> {"stop from 2"}) << "no message when stopping";
    }
}

// Recording toggles the play buttons as Play Score does and sends no
// network message; a cancelled file choice starts nothing.
TEST(TransportCommands, RecordingAsksForTheFileAndStartsFromThePlayStartOrTheCursor)
{
    TransportStage stage;
    stage.transport.setPlayFromField(3);
    // No target was chosen, so the host answers like a cancelled dialog: the file is asked for,
    // but no record call follows.
    stage.transport.recordToDisk();
    EXPECT_EQ(stage.host.calls, std::vector<std::string> {"ask file"});
    // The second digit stays 0: recording leaves the transport panel's play button alone, and
    // cancelling does not roll the other three back.
    EXPECT_EQ(stage.playButtons(), "1011") << "the buttons keep their toggled state";

    TransportStage chosen;
    chosen.transport.setPlayFromField(3);
    chosen.host.chosen = TransportHost::RecordTarget {"/tmp/take.wav", 3};
    chosen.transport.recordToDisk();
    EXPECT_EQ(chosen.host.calls, (std::vector<std::string> {"ask file", "record from 2 into /tmp/take.wav type 3"}));
    chosen.host.calls.clear();
    // The play field still holds 3, but this command takes the host's cursor measure, so recording
    // starts from 4 and not from 2.
    chosen.transport.recordToDiskFromCursor();
    EXPECT_EQ(chosen.host.calls, (std::vector<std::string> {"ask file", "record from 4 into /tmp/take.wav type 3"}));

    TransportStage none;
    none.host.mainScore = false;
    // Without a score the command ends before the dialog, so not even "ask file" is noted.
    none.transport.recordToDisk();
    EXPECT_TRUE(none.host.calls.empty());
}

TEST(TransportCommands, AMenuItemSenderTouchesNoOtherButton)
{
    TransportStage stage;
    // Tag 7 matches none of the four sets, so no button changes, yet playback itself still starts.
    stage.transport.hitPlay({7, true});
    EXPECT_EQ(stage.playButtons(), "0000");
    EXPECT_TRUE(stage.host.playing);
}

TEST(TransportCommands, AHiddenTransportPanelAndAMissingToolBarAreSkipped)
{
    TransportStage stage;
    stage.transport.setTransportPanel(true, false);
    stage.transport.setScoreWindowHasToolBar(false);
    stage.transport.hitPlay({TransportCommands::ControlPanel, true});
    // The playback view's digit is 0 as well, so with these two settings only the sender's own set
    // shows the press.
    EXPECT_EQ(stage.playButtons(), "1000");
}

TEST(TransportCommands, PlayStartHoldsTheFieldToTheScoresMeasures)
{
    TransportStage stage;
    // The field is lowered by one and held to 0 through 11 for twelve measures: 5 gives 4, 40
    // gives 11 and -7 gives 0.
    const struct {
        int32_t field;
        int32_t start;
    } rows[] = {{1, 0}, {5, 4}, {12, 11}, {40, 11}, {0, 0}, {-7, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(stage.transport.playStart(row.field), row.start) << row.field;
    stage.host.mainScore = false;
    EXPECT_EQ(stage.transport.playStart(5), 0);
}

TEST(TransportCommands, PlayFromStartsAtTheCursorAndSendsItsBeats)
{
    TransportStage stage;
    stage.transport.hitPlayFrom({TransportCommands::ToolBar, true});
    EXPECT_EQ(stage.playFromButtons(), "1111");
    // The message goes out before the start and carries the cursor's beats with two decimals, 4
    // measures times 4 quarters.
    EXPECT_EQ(stage.host.calls, (std::vector<std::string> {"send playFrom 16.00", "start from 4"}));
}

TEST(TransportCommands, WithoutAScoreOnlyTheSendersOwnButtonGoesOff)
{
    TransportStage stage;
    stage.host.mainScore = false;
    // Switched on by hand, so the checks can see that the refused presses turn these buttons off.
    stage.transport.controlPanel().play.on = true;
    stage.transport.controlPanel().playFrom.on = true;
    stage.transport.hitPlay({TransportCommands::ToolBar, true});
    stage.transport.hitPlayFrom({TransportCommands::ToolBar, true});
    EXPECT_FALSE(stage.transport.controlPanel().play.on);
    EXPECT_FALSE(stage.transport.controlPanel().playFrom.on);
    EXPECT_TRUE(stage.host.calls.empty());
}

TEST(TransportCommands, PauseTogglesAndExternalPauseOnlyChangesWhatDiffers)
{
    TransportStage stage;
    stage.transport.hitPlay({TransportCommands::ToolBar, true});
    stage.transport.hitPause();
    EXPECT_TRUE(stage.host.paused);
    EXPECT_TRUE(stage.transport.playbackView().pause.on);
    EXPECT_TRUE(stage.transport.transportPanel().pause.on);
    stage.host.calls.clear();
    // The host can only toggle its pause, so the wanted state must be compared with the current
    // one first; a blind call here would resume playback.
    stage.transport.externalPause(true);
    EXPECT_TRUE(stage.host.calls.empty()) << "already paused";
    stage.transport.externalPause(false);
    EXPECT_EQ(stage.host.calls, std::vector<std::string> {"resume"});
    EXPECT_FALSE(stage.transport.controlPanel().pause.on);
    stage.transport.externalPause(false);
    EXPECT_EQ(stage.host.calls.size(), 1u) << "already running";
    // Unlike externalPause this takes no wanted state: it toggles, here from running back to
    // paused.
    stage.transport.pausePlayback();
    EXPECT_TRUE(stage.host.paused);
    EXPECT_TRUE(stage.transport.toolBar().pause.on);
}

TEST(TransportCommands, ShutOffPutsEveryControlBackToIdle)
{
    TransportStage stage;
    stage.transport.hitPlay({TransportCommands::PlaybackView, true});
    stage.transport.hitPlayFrom({TransportCommands::ControlPanel, true});
    stage.transport.hitPause();
    // Needed for the title check, which expects the menu item to read "Stop Play" once a
    // performance has started.
    stage.transport.performanceStarted();
    EXPECT_EQ(stage.transport.playMenuTitle(), "Stop Play");
    stage.host.calls.clear();
    stage.transport.shutOff();
    EXPECT_EQ(stage.playButtons(), "0000");
    EXPECT_EQ(stage.playFromButtons(), "0000");
    for (const auto* set : {&stage.transport.controlPanel(), &stage.transport.transportPanel(),
             &stage.transport.playbackView()})
        EXPECT_FALSE(set->pause.on);
    EXPECT_EQ(stage.transport.playMenuTitle(), "Play Score");
    EXPECT_FALSE(stage.transport.hasPlayingScore());
    // Shutting off sends the stop message first and does not go through playAllVoicesFrom, which
    // would add a start or stop entry.
    EXPECT_EQ(stage.host.calls, (std::vector<std::string> {"send stop", "velocity editor stop"}));
}

TEST(TransportCommands, TempoFromOutsideIsHeldTo4Through4096AndNonNumbersAreRefused)
{
    // Finite tempos are clamped, but infinity is refused and not held to 4096; a refused value
    // leaves the initial tempo 60 with slider 28. The slider is not linear: from 4 to 60 it moves
    // 28 steps, from 60 to 120 only 20.
    const struct {
        float sent;
        bool taken;
        float shown;
        int32_t slider;
    } rows[] = {
        {5000.0f, true, 4096.0f, 455},
        {120.0f, true, 120.0f, 48},
        {0.0f, true, 4.0f, 0},
        {-30.0f, true, 4.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), false, 60.0f, 28},
        {std::numeric_limits<float>::infinity(), false, 60.0f, 28},
    };
    for (const auto& row : rows) {
        TransportStage stage;
        EXPECT_EQ(stage.transport.externalChangeTempoTo(row.sent), row.taken) << row.sent;
        EXPECT_EQ(stage.transport.tempoOutlet(), row.shown) << row.sent;
        EXPECT_EQ(stage.transport.tempoSlider(), row.slider) << row.sent;
    }
    TransportStage playing;
    playing.transport.hitPlay({TransportCommands::ToolBar, true});
    playing.host.calls.clear();
    playing.transport.externalChangeTempoTo(96.5f);
    // The conductor and the transport get the exact tempo, while the score gets the whole number
    // 96.
    EXPECT_EQ(playing.host.calls, (std::vector<std::string> {
        "conductor tempo 96.500000", "score tempo 96.000000", "transport tempo 96.500000"}));
}

TEST(TransportCommands, TempoKeysStepByTenWithinTheTransportsRange)
{
    // The keys have a narrower range than outside tempo changes: 415 goes up to 420 and not 425,
    // and 10 goes down to 4 and not 0. The result leaves through remoteTempoAdjust, noted as
    // "dial".
    const struct {
        float tempo;
        bool up;
        const char* asked;
    } rows[] = {
        {415.0f, true, "dial 420.000000"},
        {100.0f, true, "dial 110.000000"},
        {10.0f, false, "dial 4.000000"},
        {100.0f, false, "dial 90.000000"},
    };
    for (const auto& row : rows) {
        TransportStage stage;
        stage.transport.setTempoOutlet(row.tempo);
        row.up ? stage.transport.tempoJumpUp() : stage.transport.tempoJumpDown();
        EXPECT_EQ(stage.host.calls, std::vector<std::string> {row.asked}) << row.tempo;
    }
    TransportStage unloaded;
    // With both flags off the tempo key asks nothing of the host and scrolling is declined.
    unloaded.transport.setTransportPanel(false, false);
    unloaded.transport.tempoJumpUp();
    EXPECT_TRUE(unloaded.host.calls.empty());
    EXPECT_FALSE(unloaded.transport.shouldTransportScroll(1.0f));
}

TEST(TransportCommands, PlaySelectionTogglesTheToolBarAndControlPanelPlayButtonsAndSendsNothing)
{
    // Adds a note for the one call this test needs; the stage is not used because it holds the
    // plain recording host, so the panel flags are set by hand below.
    struct SelectionHost : TransportRecordingHost {
        void playSelectedNotes() override { calls.emplace_back("play selection"); }
    } host;
    TransportCommands transport(host);
    transport.setTransportPanel(true, true);
    transport.playSelection();
    EXPECT_TRUE(transport.toolBar().play.on);
    EXPECT_TRUE(transport.controlPanel().play.on);
    // Stays off although the panel was enabled above, unlike after a normal play press.
    EXPECT_FALSE(transport.transportPanel().play.on);
    EXPECT_FALSE(transport.playbackView().play.on);
    EXPECT_TRUE(transport.hasPlayingScore());
    EXPECT_EQ(host.calls, std::vector<std::string> {"play selection"});
    transport.playSelection();
    EXPECT_FALSE(transport.toolBar().play.on);
    EXPECT_FALSE(transport.controlPanel().play.on);
    // Without a score the command neither calls the host nor toggles the buttons, which are off at
    // this point.
    host.mainScore = false;
    host.calls.clear();
    transport.playSelection();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(transport.toolBar().play.on);
}

TEST(TransportCommands, TextsFollowPlaybackOutsideTheTextModesOnly)
{
    // The rows probe both sides of two borders, 3 against 4 and 20 against 21, and show that a
    // missing mode counts as not following.
    const struct {
        std::optional<int32_t> mode;
        bool follows;
    } rows[] = {
        {0, true}, {3, true}, {20, true}, {4, false}, {6, false}, {9, false}, {21, false}, {-1, false},
        {std::nullopt, false},
    };
    for (const auto& row : rows) {
        TransportStage stage;
        stage.host.toolMode = row.mode;
        stage.transport.enableTextDuringPlayback();
        stage.transport.disableTextAfterPlayback();
        const std::vector<std::string> expected = row.follows ? std::vector<std::string> {"texts on", "texts off"}
                                                              : std::vector<std::string> {};
        // The -99 only labels the row without a mode in a failure message.
        EXPECT_EQ(stage.host.calls, expected) << row.mode.value_or(-99);
    }
}

TEST(TransportCommands, TheControlPanelsOutletsAreItsButtonSet)
{
    TransportStage stage;
    stage.transport.hitPlay({TransportCommands::ToolBar, true});
    EXPECT_TRUE(stage.transport.playButtonOutlet().on);
    stage.transport.hitPlayFrom({TransportCommands::ToolBar, true});
    // The stop outlet is the control panel's playFrom button, so a cursor start from the tool bar
    // lights it too.
    EXPECT_TRUE(stage.transport.stopButtonOutlet().on) << "the second button plays from the cursor";
    // Written through the outlet and cleared by shutOff, which works only if the outlet refers to
    // the set's own button and not to a copy.
    stage.transport.pauseButtonOutlet().on = true;
    stage.transport.shutOff();
    EXPECT_FALSE(stage.transport.playButtonOutlet().on);
    EXPECT_FALSE(stage.transport.stopButtonOutlet().on);
    EXPECT_FALSE(stage.transport.pauseButtonOutlet().on);
}

TEST(TransportCommands, ChangeAudioFileTypeOnlyLogs)
{
    std::vector<std::string> logged;
    const SystemLogSink was = setSystemLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
    TransportCommands::changeAudioFileType();
    // The sink captures a local vector by reference, so the previous one must be put back before
    // the test ends, or later log lines would reach a dead object.
    setSystemLogSink(was);
    EXPECT_EQ(logged, std::vector<std::string> {" changeAudioFileType removed because it seemed redundant"});
}

}  // namespace
}  // namespace tessarel::test
