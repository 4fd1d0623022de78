// The network port panel and the follower message editor without the
// toolkit: the values their actions pass on, the settings kept at quitting,
// and the follower lines of the selected objects.
#include "interaction/panels/FollowerMessageEditor.h"
#include "interaction/panels/NetworkPortPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/notes/LMRest.h"
#include "network/NetConnector.h"
#include "network/NetFollowerSettings.h"
#include "platform/ManualTimers.h"
#include "playback/FollowerHost.h"
#include "playback/ScoreFollower.h"
#include "settings/PreferenceKey.h"
#include "settings/Preferences.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {
namespace follower_panels_test {

// Exercises the port panel and the message editor through direct calls, standing in for the
// buttons and fields that would make them. The port tests build a bench in which panel and
// follower share one connector: panel actions reach it through the services, follower changes
// through the host's settings. The host otherwise answers with zeros, false and empty lists, so no
// performance interferes. The editor tests enter notes into a score, put them in its edit list and
// step the editor through that list.
struct Idle : FollowerHost {
    // Null until the bench's constructor body fills it in; followerSettings() dereferences it
    // unchecked, so nothing may ask for the settings earlier.
    FollowerSettings* settings = nullptr;
    int32_t midiProc() const override { return 0; }
    bool conductorInPerformance() const override { return false; }
    double conductorTimeInBeats() override { return 0.0; }
    double conductorTimeInSeconds() override { return 0.0; }
    void changeScoreTempo(float) override {}
    FollowerSettings& followerSettings() override { return *settings; }
    bool hasPlayingScore() const override { return false; }
    int32_t playingStaffCount() const override { return 0; }
    std::vector<float> staffNotePositions(int32_t) override { return {}; }
};

// Member order matters, because members are built in the order declared: settings needs the
// connector, follower needs host and timers, and panel comes last since services() takes the
// addresses of the others. The callbacks also hold this, so a bench has to stay where it was
// built.
struct Panel {
    NetConnector connector;
    NetFollowerSettings settings {connector};
    Idle host;
    ManualTimers timers;
    ScoreFollower follower {host, timers};
    Preferences preferences;
    std::vector<std::string> listeners;
    int notesOff = 0;
    NetworkPortPanel panel {services()};

    // Runs after every member is built, so the follower's constructor receives a host that has no
    // settings yet.
    Panel() { host.settings = &settings; }
    NetworkPortPanel::Services services()
    {
        NetworkPortPanel::Services made;
        made.connector = &connector;
        made.preferences = &preferences;
        made.follower = &follower;
        // Both listener callbacks write to the same list, so a test sees which transport was
        // called and in what order; port 3 switched on here becomes "tcp 3 on".
        made.setupListenerOnOff = [this](int32_t port, bool on) {
            listeners.push_back("tcp " + std::to_string(port) + (on ? " on" : " off"));
        };
        made.setupUDPListenerOnOff = [this](int32_t port, bool on) {
            listeners.push_back("udp " + std::to_string(port) + (on ? " on" : " off"));
        };
        // A fixed count that the quitting test finds again under NetSocket.
        made.getSocketsOpen = [] { return 5; };
        made.allNotesOff = [this] { ++notesOff; };
        return made;
    }
};

TEST(NetworkPortPanelTest, LoadingTakesTheProtocolsOfThePreferences)
{
    Panel p;
    // The two protocols get different values, so an exchange of input and output would fail the
    // checks below. They are set before the first showing, which is when the panel loads.
    p.preferences.setNetworkOutputProtocol(2);
    p.preferences.setNetworkInputProtocol(1);
    EXPECT_FALSE(p.panel.isLoaded());
    p.panel.showNetworkPortPanel();
    EXPECT_TRUE(p.panel.isVisible());
    EXPECT_FALSE(p.panel.isFloating());
    EXPECT_EQ(p.panel.messageProtocol(), 2);
    EXPECT_EQ(p.panel.networkInputProtocolOutlet(), 1);
    // The same action is a toggle: a second call hides the visible panel.
    p.panel.showNetworkPortPanel();
    EXPECT_FALSE(p.panel.isVisible());
}

TEST(NetworkPortPanelTest, ActionsPassTheirValuesOn)
{
    Panel p;
    p.panel.networkPortOnOff(3, true);
    p.panel.setInputProtocol(1);
    // The same port now goes to the UDP callback, because the input protocol in force at the time
    // of the call picks the listener. With exactly two entries in the list, changing the protocol
    // calls neither listener by itself.
    p.panel.networkPortOnOff(3, false);
    EXPECT_EQ(p.listeners, (std::vector<std::string> {"tcp 3 on", "udp 3 off"}));
    EXPECT_EQ(p.connector.inputProtocol(), 1);
    // From the slider the field follows; the connection gets it either way.
    p.panel.setLatency(35, true);
    EXPECT_EQ(p.panel.latencyOutlet(), 35);
    EXPECT_EQ(p.connector.latency(), 35);
    // With false the value counts as typed into the field, so here it is the slider that has to
    // follow.
    p.panel.setLatency(40, false);
    EXPECT_EQ(p.panel.latencySlider(), 40);
    // Four different settings go to one connector; 4, 6 and 3 differ so that a value landing in
    // the wrong place is noticed.
    p.panel.setEventJumps(4);
    p.panel.setEventErrors(6);
    p.panel.setFollowMethod(3);
    p.panel.showNetworkActivity(true);
    EXPECT_EQ(p.connector.eventJumps(), 4);
    EXPECT_EQ(p.connector.eventErrors(), 6);
    EXPECT_EQ(p.connector.method(), 3);
    EXPECT_TRUE(p.connector.monitorOn());
    // Unlike the settings above, this one is read back from the follower and not from the
    // connector.
    p.panel.setMinTrackingTime(0.3f);
    EXPECT_EQ(p.follower.minTrackingTime(), 0.3f);
    p.panel.setSendBeatData(true);
    EXPECT_TRUE(p.preferences.sendBeatData());
    EXPECT_TRUE(p.panel.shouldSendBeatData());
    p.panel.setNetworkOutput(1);
    EXPECT_EQ(p.preferences.networkOutputProtocol(), 1);
    p.panel.allNotesOff();
    EXPECT_EQ(p.notesOff, 1);
}

TEST(NetworkPortPanelTest, TheFollowersChangesShowInThePanel)
{
    Panel p;
    // The follower knows only its host and timers, so the value travels through followerSettings()
    // to the connector.
    p.follower.setTrackingMode(1);
    p.follower.setLatency(12);
    EXPECT_EQ(p.connector.method(), 1);
    EXPECT_EQ(p.connector.latency(), 12);
    // The application routes the follower's shows to the panel.
    p.panel.showTrackingMode(1);
    p.panel.showLatency(12);
    p.panel.showMinTrackingTime(0.5f);
    EXPECT_EQ(p.panel.followMethodOutlet(), 1);
    EXPECT_EQ(p.panel.latencyOutlet(), 12);
    // One call to showLatency fills both the field and the slider.
    EXPECT_EQ(p.panel.latencySlider(), 12);
    EXPECT_EQ(p.panel.minTrackingTimeOutlet(), 0.5f);
}

TEST(NetworkPortPanelTest, QuittingKeepsTheSettingsUnderTheirKeys)
{
    Panel p;
    p.panel.setFollowMethod(1);
    p.panel.showNetworkActivity(true);
    p.panel.setInputProtocol(1);
    p.panel.setNetworkOutput(2);
    // The panel was never shown here, so storing must work without loading it first. The method,
    // monitor and input protocol set above are held by the connector until this call copies them
    // to the preferences.
    p.panel.storeNetworkSettings();
    EXPECT_TRUE(p.panel.isFloating());
    EXPECT_EQ(p.preferences.followMethod(), 1);
    EXPECT_TRUE(p.preferences.activityMonitor());
    EXPECT_EQ(p.preferences.netSocketsOpen(), 5);
    EXPECT_EQ(p.preferences.networkInputProtocol(), 1);
    EXPECT_EQ(p.preferences.networkOutputProtocol(), 2);
    // Under their keys: those before the open ports are committed with them,
    // the protocols wait for the next save.
    const auto number = [](const std::optional<PreferenceValue>& value) -> int32_t {
        if (!value)
            return -100;
        if (const auto* whole = std::get_if<int32_t>(&*value))
            return *whole;
        if (const auto* flag = std::get_if<bool>(&*value))
            return *flag ? 1 : 0;
        if (const auto* real = std::get_if<float>(&*value))
            return static_cast<int32_t>(*real);
        return -200;
    };
    EXPECT_EQ(number(p.preferences.objectForKey("FollowMethod")), 1);
    EXPECT_EQ(number(p.preferences.objectForKey("ActivityMonitor")), 1);
    EXPECT_EQ(number(p.preferences.objectForKey("NetSocket")), 5);
    // The test never sets this key; a 0 instead of -100 proves that storing wrote it all the same.
    EXPECT_EQ(number(p.preferences.objectForKey("ExternalReverb")), 0);
    EXPECT_EQ(number(p.preferences.displayedValueForKey("NetworkInput")), 1);
    EXPECT_EQ(number(p.preferences.displayedValueForKey("NetworkOutlet")), 2);
}

// A run that ends before its sound has started (or has none) keeps the reverb
// its preferences hold: no sound changed it.
TEST(NetworkPortPanelTest, QuittingWithoutTheSoundKeepsThePreferencesReverb)
{
    Panel p;
    p.preferences.setReverbType(3);
    p.preferences.setReverbMix(40);
    p.preferences.commitDisplayedValues();
    p.preferences.setExternalReverb(true);
    p.panel.storeNetworkSettings();
    // Commits once more, so that a reverb value left waiting by the storing would also reach the
    // checks below.
    p.preferences.commitDisplayedValues();
    EXPECT_EQ(p.preferences.getReverbType(), 3);
    EXPECT_EQ(p.preferences.getReverbMix(), 40);
    EXPECT_TRUE(p.preferences.externalReverb());
}

struct EditorScore : test::EntryScore {
    FollowerMessageEditor editor;
    // Creating the note and inserting it are separate steps. The returned pointer is the inserted
    // note itself, which lets tests compare by identity.
    std::shared_ptr<LMNote> enter(int32_t measure, float beat, float duration, int32_t key, int32_t staff = 0)
    {
        Chooser::NoteData data;
        data.keyNote = key;
        data.measureNum = measure;
        data.beatPos = beat;
        data.duration = duration;
        data.gStaffNum = staff;
        auto note = chooser.createNoteFromDataInScore(data, score);
        Chooser::insertNewNote(note, score);
        return note;
    }
};

TEST(FollowerMessageEditorTest, ThreeSelectedNotesAreShownInTurnAndTheLastStays)
{
    EditorScore s;
    const auto a = s.enter(0, 0.0f, 1.0f, 60);
    const auto b = s.enter(0, 1.0f, 1.0f, 62);
    const auto c = s.enter(0, 2.0f, 1.0f, 64);
    for (const auto& note : {a, b, c})
        s.score.appendToEditList(note);
    // With nothing current, the first call takes the head of the edit list; each further call
    // moves on by one.
    for (const auto& note : {a, b, c}) {
        s.editor.nextAntescofo(&s.score);
        EXPECT_EQ(s.editor.currentAnte(), note);
    }
    EXPECT_EQ(s.editor.antescofoBeatOutlet(), 3.0f);
    // Pitch is written as the key times 100, here 64 * 100 = 6400, followed by the duration with
    // six decimals.
    EXPECT_EQ(s.editor.antescofoBasicOutlet(), "6400 1.000000");
    // Past the end of the list the editor neither wraps round nor empties itself.
    s.editor.nextAntescofo(&s.score);
    EXPECT_EQ(s.editor.currentAnte(), c);
    EXPECT_EQ(s.editor.antescofoBasicOutlet(), "6400 1.000000");
}

TEST(FollowerMessageEditorTest, LinesOfNotesRestsAndHooks)
{
    EditorScore s;
    // Transposes staff 0 by 2, so key 60 comes out as (60 + 2) * 100 = 6200.
    s.score.fields().midiTranspose[0] = 2;
    const auto note = s.enter(0, 0.0f, 1.0f, 60);
    EXPECT_EQ(FollowerMessageEditor::generateAntescofoMessage(*note, s.score), "6200 1.000000");
    // The rest is not entered in the score: its line comes from the object passed in, with 0 in
    // place of a pitch.
    auto rest = LMRest::create(LMRest::eighthCode);
    rest->setQVDuration(0.5f);
    EXPECT_EQ(FollowerMessageEditor::generateAntescofoMessage(*rest, s.score), "0 0.500000");
    note->setIsMuted(true);
    EXPECT_EQ(FollowerMessageEditor::generateAntescofoMessage(*note, s.score), "");
}

TEST(FollowerMessageEditorTest, ASavedTextIsStoredAndTheEditorGoesOn)
{
    EditorScore s;
    const auto a = s.enter(0, 0.0f, 1.0f, 60);
    const auto b = s.enter(0, 1.0f, 1.0f, 62);
    s.score.appendToEditList(a);
    s.score.appendToEditList(b);
    // Makes a the current note first, since saving writes the text to whichever object is current.
    s.editor.nextAntescofo(&s.score);
    s.editor.setFollowerText("CUE 1");
    // Clears the flag after the notes are entered, so that only the save can account for a dirty
    // score below.
    s.score.setDirty(false);
    s.editor.saveAntescofo(&s.score);
    EXPECT_TRUE(a->hasAntescofoData());
    EXPECT_EQ(a->antescofoData(), "CUE 1");
    EXPECT_TRUE(s.score.dirty());
    EXPECT_EQ(s.editor.currentAnte(), b);
    // An empty text stores nothing.
    s.editor.saveAntescofo(&s.score);
    // This also shows that "CUE 1" was not carried over from a when the editor moved on to b.
    EXPECT_FALSE(b->hasAntescofoData());
    s.editor.clearAntescofo();
    EXPECT_EQ(s.editor.antescofoImageOutlet(), "Nothing");
    EXPECT_EQ(s.editor.currentAnte(), nullptr);
}

} // namespace follower_panels_test
} // namespace
} // namespace tessarel
