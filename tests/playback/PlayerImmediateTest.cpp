#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "devices/MIDIController.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"
#include "platform/ManualTimers.h"
#include "platform/QueuedPoster.h"
#include "platform/midi/RecordingMidiSystem.h"
#include "playback/ConductorClock.h"
#include "playback/RBConductor.h"

namespace tessarel::test {
namespace {
namespace player_immediate_test {

// The arguments go to snprintf as they are, so their types have to match the format. Text beyond
// 127 characters would be cut off; the lines built here are far shorter.
std::string immediateLine(const char* format, auto... values)
{
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Module and chain calls as lines, with the manual clock's time.
class TimedModules : public SamplerModules, public InstrumentChain {
public:
    // Keeps a reference to the clock, so the timers must outlive this object.
    explicit TimedModules(const ManualTimers& timers) : m_timers(timers) {}
    std::vector<std::string> calls;

    // The time comes from the clock at the moment of the call, which is how the tests see when a
    // note ended. The float argument is not recorded.
    void turnChannelNoteOnFracInModule(int32_t key, int32_t velocity, int32_t channel, float, int32_t module) override
    {
        calls.push_back(immediateLine("%.1f module %d: on %d v%d ch%d", m_timers.now(), module, key, velocity, channel));
    }
    void turnChannelNoteOffFracInModule(int32_t key, int32_t channel, float, int32_t module) override
    {
        calls.push_back(immediateLine("%.1f module %d: off %d ch%d", m_timers.now(), module, key, channel));
    }
    // Bank, patch, controller, volume, pan, pedal and pitch bend calls leave no line, so the
    // expected lists hold note ons and offs alone.
    void changeBankForChannelInModule(int32_t, int32_t, int32_t) override {}
    void changePatchInModule(int32_t, int32_t, int32_t) override {}
    void changeControllerInModule(int32_t, int32_t, int32_t, int32_t) override {}
    void changeVolumeInModule(int32_t, int32_t, int32_t) override {}
    void changePanLocationInModule(int32_t, int32_t, int32_t) override {}
    void changePedalInModule(int32_t, int32_t, int32_t) override {}
    void changePitchBendRawInModule(int32_t, int32_t, int32_t) override {}
    // One object stands for the modules and for chain 2, so both write to the same list; the word
    // "chain" or the module number tells them apart.
    void auTurnChannelNoteOnFrac(int32_t key, int32_t velocity, int32_t channel, float) override
    {
        calls.push_back(immediateLine("%.1f chain: on %d v%d ch%d", m_timers.now(), key, velocity, channel));
    }
    void auTurnChannelNoteOffFrac(int32_t key, int32_t channel, float) override
    {
        calls.push_back(immediateLine("%.1f chain: off %d ch%d", m_timers.now(), key, channel));
    }
    void auChangeBankForChannel(int32_t, int32_t) override {}
    void auChangePatch(int32_t, int32_t) override {}
    void auChangeController(int32_t, int32_t, int32_t) override {}
    void auChangeVolume(int32_t, int32_t) override {}
    void auChangePanLocation(int32_t, int32_t) override {}
    void auChangePedal(int32_t, int32_t) override {}
    void auChangePitchBend(int32_t, int32_t) override {}

private:
    const ManualTimers& m_timers;
};

// Staves: 0 MIDI (channel 3, bank b, +2 semitones), 1 sampler module 1
// (channel 5), 2 chain 2, 3 the outside sample player, 4 nothing. The MIDI
// client has destinations "a" and "b"; bank b plays on port 1.
struct ImmediateStage {
    ImmediateStage()
    {
        auto owned = std::make_unique<RecordingMidiSystem>();
        // The raw pointer is taken before ownership moves into the MIDI controller. It stays
        // usable as long as midi holds the system.
        system = owned.get();
        system->setSources({"keyboard"});
        system->setDestinations({"a", "b"});
        midi = std::make_unique<MIDIController>(std::move(owned), poster);
        midi->setupMidi();

        ScoreDocumentFields& tracks = score.fields();
        // One device number per staff, in staff order: 0 is MIDI, 3 reaches module 1, 10 reaches
        // chain 2, 16 is the outside sample player and 17 plays nothing. The score stores the
        // converted code, not these numbers.
        const int32_t devices[] = {0, 3, 10, 16, 17};
        for (int32_t staff = 0; staff < 5; ++staff)
            tracks.soundMessageData[static_cast<std::size_t>(staff)] = ScoreView::convertToOutcode(devices[staff]);
        tracks.midiChannels[0] = 3;
        tracks.midiBanks[0] = 'b';
        tracks.midiTranspose[0] = 2;
        tracks.midiChannels[1] = 5;
        tracks.midiChannels[2] = 6;
        score.setGlobalStaffCounter(4);

        player.setMidiController(midi.get());
        // Bank b is index 1, so staff 0 sends on port 1, the second destination.
        player.setBankPort(1, 1);
        PerformanceDevices wired = {};
        wired.midi = midi.get();
        wired.modules = &modules;
        wired.chains[2] = &modules;
        player.setDevices(wired);
        player.setTimers(&timers);
        // Several of these callbacks capture this, so a stage must stay where it was built and not
        // be copied or moved.
        Player::ImmediateServices services;
        // Reads mode on each call, so a test can switch modes after the stage is set up.
        services.midiProc = [this] { return mode; };
        services.startKeyboardPlayer = [this] { ++keyboardStarts; };
        // A fixed velocity for notes that bring none of their own: screen notes and single notes
        // show v77, or 4D in the MIDI bytes.
        services.currentVelocity = [] { return 77; };
        services.enterChord = [this](std::vector<int32_t> keys) { chords.push_back(keys); };
        services.passNoteOn = [this](int32_t key, int32_t velocity) { recorded.push_back(immediateLine("rec on %d %d", key, velocity)); };
        services.passNoteOff = [this](int32_t key) { recorded.push_back(immediateLine("rec off %d", key)); };
        services.conTimbreStartNote = [this](const LMImage&, int32_t id, int32_t staff) { outside.push_back(immediateLine("start %d staff %d", id, staff)); };
        services.conTimbreStopNote = [this](int32_t id, int32_t staff) { outside.push_back(immediateLine("stop %d staff %d", id, staff)); };
        player.setImmediateServices(services);
    }

    // The note is given only a raw pointer to its staff, so staves holds the staff for the rest of
    // the stage's life. Each call makes a new staff object; the staff number is what ties it to
    // the device table.
    std::shared_ptr<LMNote> noteOn(int32_t staffNumber, int32_t key)
    {
        auto staff = std::make_shared<LMStaff>();
        staff->setGStaffNum(staffNumber);
        staves.push_back(staff);
        auto note = LMNote::create(LMNote::quarterCode);
        note->setKeyNote(key);
        note->setStaffAssocOnly(staff.get());
        return note;
    }
    // One line per message sent: the destination index, then each byte as two hex digits, such as
    // "port 1: 92 3E 4D".
    std::vector<std::string> wire() const
    {
        std::vector<std::string> lines;
        for (const auto& sent : system->sent()) {
            std::string line = immediateLine("port %zu:", sent.destination);
            for (uint8_t byte : sent.bytes)
                line += immediateLine(" %02X", byte);
            lines.push_back(line);
        }
        return lines;
    }

    QueuedPoster poster;
    RecordingMidiSystem* system = nullptr;
    std::unique_ptr<MIDIController> midi;
    ManualTimers timers;
    // Has to follow timers, which it refers to: members are built in the order they are declared.
    TimedModules modules {timers};
    Controller controller;
    ScoreView score {&controller};
    // The second service hands the player its score for calls that name none, such as
    // playScreenNote. The lambda runs later, so it takes the address only when asked.
    Player player {Player::Services {{}, [this] { return &score; }, {}}};
    std::vector<std::shared_ptr<LMStaff>> staves;
    // 1 is the mode in which keys sound and enter chords. Tests set 2 for the recorder and 4 to
    // have the keyboard player started.
    int32_t mode = 1;
    int keyboardStarts = 0;
    std::vector<std::vector<int32_t>> chords;
    std::vector<std::string> recorded;
    std::vector<std::string> outside;
};

using Lines = std::vector<std::string>;

} // namespace player_immediate_test
using namespace player_immediate_test;

TEST(PlayerImmediate, AHeldScreenNoteOnATransposedMidiStaffStartsAndEndsTheTransposedKey)
{
    ImmediateStage stage;
    const auto note = stage.noteOn(0, 60);
    stage.player.playScreenNoteInScore(*note, stage.score);
    // The call names no key, so the player has to remember the one it started. The note off must
    // carry the transposed key 62, or the device would go on holding it.
    stage.player.lastNoteOffInScore(stage.score);
    // 62 = 0x3E; channel 3 is 2 in the status; velocity 77 = 0x4D.
    EXPECT_EQ(stage.wire(), (Lines {"port 1: 92 3E 4D", "port 1: 82 3E 00"}));
    EXPECT_EQ(stage.player.lastGNum(), 0);
}

TEST(PlayerImmediate, ChangingTheHeldNoteEndsTheOldKeyFirst)
{
    ImmediateStage stage;
    stage.player.playScreenNoteInScore(*stage.noteOn(1, 60), stage.score);
    // One call gives two events: off 60, then on 64. The final note off then applies to 64 alone,
    // so no key is left sounding.
    stage.player.changeNoteInScore(*stage.noteOn(1, 64), stage.score);
    stage.player.lastNoteOffInScore(stage.score);
    EXPECT_EQ(stage.modules.calls, (Lines {"0.0 module 1: on 60 v77 ch5", "0.0 module 1: off 60 ch5",
                                        "0.0 module 1: on 64 v77 ch5", "0.0 module 1: off 64 ch5"}));
}

TEST(PlayerImmediate, SingleNotesSoundForTheirLengthExceptOnMidi)
{
    ImmediateStage stage;
    stage.score.setGStaffNumber(0);
    // The MIDI staff: nothing at all.
    stage.player.playSingleNoteForInScore(60, 1.0f, &stage.score);
    // Goes past the note's length, so a late note off would show up too. It also leaves the clock
    // at 2.0, where the next note starts.
    stage.timers.advance(2.0);
    EXPECT_TRUE(stage.wire().empty());
    EXPECT_TRUE(stage.modules.calls.empty());
    // No score: the key as it is, on module 0, channel 1.
    stage.player.playSingleNoteForInScore(60, 1.5f, nullptr);
    stage.timers.advance(1.0);
    // The note off is due at 2.0 + 1.5 = 3.5, between the steps to 3.0 and 4.0. Its line says 3.5,
    // because the manual clock stands at the due time when the timer fires.
    stage.timers.advance(1.0);
    EXPECT_EQ(stage.modules.calls, (Lines {"2.0 module 0: on 60 v77 ch1", "3.5 module 0: off 60 ch1"}));
}

TEST(PlayerImmediate, APercussionSoundLastsHalfASecondAtVelocity100)
{
    struct PercussionCase {
        int32_t device;
        Lines calls;
    };
    // Devices 1 and 4 reach modules 0 and 2, and 10 reaches the chain. Device 0, the MIDI output,
    // and device 14 give no module or chain call.
    const std::vector<PercussionCase> cases {
        {1, {"0.0 module 0: on 38 v100 ch10", "0.5 module 0: off 38 ch10"}},
        {4, {"0.0 module 2: on 38 v100 ch10", "0.5 module 2: off 38 ch10"}},
        {10, {"0.0 chain: on 38 v100 ch10", "0.5 chain: off 38 ch10"}},
        {0, {}},
        {14, {}},
    };
    for (const PercussionCase& row : cases) {
        // A new stage for each row starts the clock at 0.0 with an empty list.
        ImmediateStage stage;
        stage.player.playPercussionAtOnDevice(38, 5, 10, row.device);
        stage.timers.advance(0.4);
        // The steps end at 0.4 and 0.6, on either side of the half second, yet the line carries
        // the exact 0.5.
        stage.timers.advance(0.2);
        EXPECT_EQ(stage.modules.calls, row.calls) << row.device;
    }
}

TEST(PlayerImmediate, ATimedNoteEndingAfterThePlayerIsGoneDoesNothing)
{
    // The timers and modules live outside the inner block, so the pending note off at 0.5 outlasts
    // the player. Advancing to 1.0 must then neither touch the destroyed player nor add a line.
    ManualTimers timers;
    TimedModules modules {timers};
    {
        Player player;
        PerformanceDevices wired = {};
        wired.modules = &modules;
        player.setDevices(wired);
        player.setTimers(&timers);
        player.playPercussionAtOnDevice(38, 0, 10, 2);
    }
    timers.advance(1.0);
    EXPECT_EQ(modules.calls, (Lines {"0.0 module 0: on 38 v100 ch10"}));
}

TEST(PlayerImmediate, OutsideSamplePlayerNoteIdsRoundAfter32001)
{
    ImmediateStage stage;
    const auto note = stage.noteOn(3, 60);
    stage.player.playScreenNoteInScore(*note, stage.score);
    stage.player.lastNoteOffInScore(stage.score);
    EXPECT_EQ(stage.outside, (Lines {"start 1 staff 3", "stop 1 staff 3"}));
    // The loop variable only counts: 32000 more notes take the ids from 2 up to 32001. The next
    // note gets 1 again, so ids run from 1 to 32001 and 0 is not handed out.
    for (int32_t id = 2; id <= 32001; ++id)
        stage.player.playScreenNoteInScore(*note, stage.score);
    EXPECT_EQ(stage.player.lastOutsideNoteId(), 32001);
    stage.player.playScreenNoteInScore(*note, stage.score);
    EXPECT_EQ(stage.player.lastOutsideNoteId(), 1);
    EXPECT_EQ(stage.outside.back(), "start 1 staff 3");
}

TEST(PlayerImmediate, AStaffPlayingNothingSoundsNothing)
{
    ImmediateStage stage;
    stage.player.playScreenNoteInScore(*stage.noteOn(4, 60), stage.score);
    // The note off is sent as well, since ending a note that never sounded must stay silent too.
    stage.player.lastNoteOffInScore(stage.score);
    EXPECT_TRUE(stage.wire().empty());
    EXPECT_TRUE(stage.modules.calls.empty());
    EXPECT_TRUE(stage.outside.empty());
}

TEST(PlayerImmediate, MidiInputFromTheKeyboardSoundsAndEntersTheChord)
{
    ImmediateStage stage;
    // Input from the keyboard carries no staff, so the score's current staff decides the device,
    // here the MIDI one.
    stage.score.setGStaffNumber(0);
    stage.midi->connectToInputDriverNumber(0);
    // Two note ons arrive in one block, each with its own status byte, so the block has to be
    // split into messages.
    stage.system->receive(std::vector<uint8_t> {0x90, 60, 100, 0x90, 64, 90});
    stage.system->receive(std::vector<uint8_t> {0x80, 60, 0, 0x80, 64, 0});
    // The input goes through the poster, so the results are checked only after the queue has run.
    stage.poster.runPending();
    // Transposed +2 on the MIDI staff, with the velocities received.
    EXPECT_EQ(stage.wire(), (Lines {"port 1: 92 3E 64", "port 1: 92 42 5A", "port 1: 82 3E 00", "port 1: 82 42 00"}));
    // Both keys land in one chord, and as played: 60 and 64, although the device was sent 62 and
    // 66.
    EXPECT_EQ(stage.chords, (std::vector<std::vector<int32_t>> {{60, 64}}));
    EXPECT_TRUE(stage.recorded.empty());
}

TEST(PlayerImmediate, MidiInputInRecorderModeSoundsNothingAndReachesNoScore)
{
    ImmediateStage stage;
    stage.mode = 2;
    // Staff 1 plays on a sampler module, so the empty module list shows that the mode, not the
    // device, kept the notes silent.
    stage.score.setGStaffNumber(1);
    stage.midi->connectToInputDriverNumber(0);
    stage.system->receive(std::vector<uint8_t> {0x90, 60, 100, 0x80, 60, 0});
    stage.poster.runPending();
    EXPECT_EQ(stage.recorded, (Lines {"rec on 60 100", "rec off 60"}));
    EXPECT_TRUE(stage.wire().empty());
    EXPECT_TRUE(stage.modules.calls.empty());
    EXPECT_TRUE(stage.chords.empty());
    EXPECT_EQ(stage.keyboardStarts, 0);
}

TEST(PlayerImmediate, ThePercussionMapComesBeforeTheTransposition)
{
    ImmediateStage stage;
    PercussionMap map;
    // Channel 3 and bank 1 are those of staff 0, so the map applies to its notes.
    map.channel = 3;
    map.bank = 1;
    map.active = 1;
    map.data[0] = 36;  // key 60 sounds 36
    stage.score.setPercussionMap(map);
    stage.player.playScreenNoteInScore(*stage.noteOn(0, 60), stage.score);
    // 36 + 2 = 38, which is 0x26. Transposing first would have looked up key 62 in the map instead
    // of 60.
    EXPECT_EQ(stage.wire(), (Lines {"port 1: 92 26 4D"}));  // 36 + 2
}

TEST(PlayerImmediate, OutsideKeyboardModeTheKeyboardPlayerIsStarted)
{
    ImmediateStage stage;
    stage.mode = 4;
    stage.player.playScreenNote(60);
    stage.player.lastNoteOff();
    // The screen note and the note off each ask for the keyboard player, which makes two. Back in
    // mode 1 the count stays there.
    EXPECT_EQ(stage.keyboardStarts, 2);
    stage.mode = 1;
    stage.player.playScreenNote(60);
    EXPECT_EQ(stage.keyboardStarts, 2);
}

TEST(PlayerMidiPorts, ABankStoredForAPortTheClientLacksIsCleared)
{
    ImmediateStage stage;
    // Four destinations make ports 0-3 valid, so the stored port 10 lies outside while 2 and 3 are
    // kept.
    stage.system->setDestinations({"a", "b", "c", "d"});
    stage.player.loadDrivers();
    std::vector<std::pair<int32_t, int32_t>> cleared;
    Player::ImmediateServices services;
    // Port 10 plays bank c (column 3), port 2 bank a, port 3 bank a too.
    services.enabledPortAt = [](int32_t port) { return port == 10 ? 3 : port == 2 || port == 3 ? 1 : 0; };
    services.setPortsAt = [&cleared](int32_t port, int32_t column) { cleared.emplace_back(port, column); };
    stage.player.setImmediateServices(services);
    stage.player.readMidiOutPreferences();
    EXPECT_EQ(stage.player.bankPort(2), -1);
    // Only port 10 is written back, with column 0 for no bank, and its bank c (index 2) is left at
    // -1. Columns count from 1 and banks from 0, so column 1 is bank 0.
    EXPECT_EQ(cleared, (std::vector<std::pair<int32_t, int32_t>> {{10, 0}}));
    EXPECT_EQ(stage.player.bankPort(0), 3);  // the higher port wins
    EXPECT_EQ(stage.player.bankPort(1), -1);
    stage.player.changeMidiOutPort(1, 1);
    EXPECT_EQ(stage.player.bankPort(1), 1);
    stage.player.clearActiveMidi();
    for (int32_t bank = 0; bank < 8; ++bank)
        EXPECT_EQ(stage.player.bankPort(bank), -1);
}

TEST(PlayerMidiPorts, ChoosingTheInputConnectsThatSource)
{
    ImmediateStage stage;
    stage.system->setSources({"x", "y"});
    stage.player.loadDrivers();
    stage.player.setMidiPortWith(1);
    // The index picks the second source, "y"; -1 further down disconnects without choosing
    // another.
    EXPECT_EQ(stage.system->connectedSource(), 1);
    EXPECT_EQ(stage.player.midiMatrixSetting(), 1);
    stage.player.setMidiPortWith(-1);
    EXPECT_EQ(stage.system->connectedSource(), -1);
}

TEST(PlayerMidiPorts, ReloadingWhileAScorePlaysStopsThroughTheConductor)
{
    // The reload must not empty the merged list under the timing thread: the
    // conductor is asked to finish, and the stop arrives as its last post.
    ImmediateStage stage;
    ManualConductorClock clock;
    // A queue separate from the stage's own, so the test decides when the conductor's posts run.
    QueuedPoster conductorPoster;
    stage.player.setPerformanceEnvironment(conductorPoster, clock);
    stage.player.initializeScore(60.0f, "t");
    stage.player.setupVoice(0, stage.score);
    const auto note = stage.noteOn(0, 60);
    stage.player.addANoteAtInVoiceInScore(*note, 60, 90, 4.0f, 1.0f, 0, stage.score);
    stage.player.setPlaybackServices({[&stage] { return &stage.score; }, {}, {}, {}});
    stage.player.startScore(60.0f, 0.0f, &stage.score);
    // Stops the test here if nothing plays, as the checks below would then say nothing about a
    // reload during playback.
    ASSERT_TRUE(stage.player.scorePlaying());
    stage.mode = 3;
    int32_t reads = 0;
    Player::ImmediateServices services;
    services.midiProc = [&stage] { return stage.mode; };
    services.midiMatrixSetting = [&reads] { ++reads; return 0; };
    stage.player.setImmediateServices(services);
    stage.player.reloadAllPorts();
    // The input setting is read once, during the reload call itself, without waiting for the
    // conductor to finish.
    EXPECT_EQ(reads, 1);
    // The stop has only been requested at this point, so the merged list must still be whole.
    EXPECT_FALSE(stage.player.getScore()->noteList().empty());
    // Runs one post at a time until the player reports the stop. The loop relies on the conductor
    // posting that stop.
    while (stage.player.scorePlaying())
        conductorPoster.runNext();
    EXPECT_TRUE(stage.player.getScore()->noteList().empty());
}

} // namespace
} // namespace tessarel::test
