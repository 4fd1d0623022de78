/*
 * Checks how a player turns performance events into calls on MIDI ports, sampler modules, an
 * instrument chain and the network. Recording outputs write the calls as text lines into one
 * shared list, so output and its order compare as plain strings. Most tests build a Stage, send
 * single events through realize and read back the lines or the player's note tables. The later
 * ones inspect events added to a score, and the last plays a performance in which a manual clock
 * makes events due and a queued poster delivers them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <tuple>
#include <algorithm>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "platform/QueuedPoster.h"
#include "platform/SystemLog.h"
#include "playback/ConductorClock.h"
#include "playback/RBConductor.h"

namespace tessarel::test {
namespace {
namespace player_realization_test {

// snprintf cuts the text at 127 characters. The values go through a C variadic call, so text must
// be passed as c_str(), not as std::string, and a float arrives as the double that %g reads.
std::string formatted(const char* format, auto... values)
{
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Every call of every output, one line each.
class RecordingOutputs : public MidiOutputPorts, public SamplerModules, public NetworkOutput {
public:
    std::vector<std::string> calls;

    void playMidiOnDevice(uint8_t status, uint8_t data1, uint8_t data2, uint8_t channel, int32_t port) override
    {
        // statusOnChannel puts the 1-based channel into the low four bits: a note-on for channel 3
        // is recorded as 92.
        calls.push_back(formatted("port %d: %02X %d %d", port, statusOnChannel(status, channel), data1, data2));
    }
    void playMidiProgramOnDevice(uint8_t status, uint8_t data, uint8_t channel, int32_t port) override
    {
        calls.push_back(formatted("port %d: %02X %d", port, statusOnChannel(status, channel), data));
    }
    void turnChannelNoteOnFracInModule(int32_t key, int32_t velocity, int32_t channel, float fraction, int32_t module) override
    {
        calls.push_back(formatted("module %d: on %d+%g v%d ch%d", module, key, fraction, velocity, channel));
    }
    void turnChannelNoteOffFracInModule(int32_t key, int32_t channel, float fraction, int32_t module) override
    {
        calls.push_back(formatted("module %d: off %d+%g ch%d", module, key, fraction, channel));
    }
    void changeBankForChannelInModule(int32_t bank, int32_t channel, int32_t module) override
    {
        calls.push_back(formatted("module %d: bank %d ch%d", module, bank, channel));
    }
    void changePatchInModule(int32_t program, int32_t channel, int32_t module) override
    {
        calls.push_back(formatted("module %d: patch %d ch%d", module, program, channel));
    }
    void changeControllerInModule(int32_t controller, int32_t value, int32_t channel, int32_t module) override
    {
        calls.push_back(formatted("module %d: cc%d=%d ch%d", module, controller, value, channel));
    }
    void changeVolumeInModule(int32_t value, int32_t channel, int32_t module) override
    {
        calls.push_back(formatted("module %d: volume %d ch%d", module, value, channel));
    }
    void changePanLocationInModule(int32_t value, int32_t channel, int32_t module) override
    {
        calls.push_back(formatted("module %d: pan %d ch%d", module, value, channel));
    }
    void changePedalInModule(int32_t value, int32_t channel, int32_t module) override
    {
        calls.push_back(formatted("module %d: pedal %d ch%d", module, value, channel));
    }
    void changePitchBendRawInModule(int32_t value, int32_t channel, int32_t module) override
    {
        calls.push_back(formatted("module %d: bend %d ch%d", module, value, channel));
    }
    void setNetMessageOnChannel(const std::string& text, int32_t channel) override
    {
        calls.push_back(formatted("net %d: %s", channel, text.c_str()));
    }
};

// Writes into the list of a RecordingOutputs, which must outlive it; sharing the list keeps the
// order between chain calls and other calls visible.
class RecordingChain : public InstrumentChain {
public:
    explicit RecordingChain(std::vector<std::string>& calls)
        : m_calls(calls)
    {
    }
    void auTurnChannelNoteOnFrac(int32_t key, int32_t velocity, int32_t channel, float fraction) override
    {
        m_calls.push_back(formatted("chain: on %d+%g v%d ch%d", key, fraction, velocity, channel));
    }
    void auTurnChannelNoteOffFrac(int32_t key, int32_t channel, float fraction) override
    {
        m_calls.push_back(formatted("chain: off %d+%g ch%d", key, fraction, channel));
    }
    void auChangeBankForChannel(int32_t bank, int32_t channel) override { m_calls.push_back(formatted("chain: bank %d ch%d", bank, channel)); }
    void auChangePatch(int32_t program, int32_t channel) override { m_calls.push_back(formatted("chain: patch %d ch%d", program, channel)); }
    void auChangeController(int32_t controller, int32_t value, int32_t channel) override
    {
        m_calls.push_back(formatted("chain: cc%d=%d ch%d", controller, value, channel));
    }
    void auChangeVolume(int32_t value, int32_t channel) override { m_calls.push_back(formatted("chain: volume %d ch%d", value, channel)); }
    void auChangePanLocation(int32_t value, int32_t channel) override { m_calls.push_back(formatted("chain: pan %d ch%d", value, channel)); }
    void auChangePedal(int32_t value, int32_t channel) override { m_calls.push_back(formatted("chain: pedal %d ch%d", value, channel)); }
    void auChangePitchBend(int32_t value, int32_t channel) override { m_calls.push_back(formatted("chain: bend %d ch%d", value, channel)); }

private:
    std::vector<std::string>& m_calls;
};

// Places the event at beat 1.5, the beat that thisBeatTime is compared with later. The arguments
// are cast to 16 bits, and 32767, the largest used here, just fits.
RBNote eventOf(int32_t type, int32_t staff, int32_t channel, int32_t key = 0, int32_t velocity = 0)
{
    RBNote made(1.5);
    made.setNoteType(type);
    made.setStaffID(static_cast<int16_t>(staff));
    made.setMidiChan(static_cast<int16_t>(channel));
    made.setKeyNum(static_cast<int16_t>(key));
    made.setVelocity(static_cast<int16_t>(velocity));
    return made;
}

// For a controller value1 is its number and value2 its setting, so 11 and 64 give B2 11 64. Bank,
// program and bend use value1 alone.
RBNote valued(int32_t type, int32_t staff, int32_t channel, int32_t value1, int32_t value2 = 0)
{
    RBNote made = eventOf(type, staff, channel);
    made.setValue1(static_cast<int16_t>(value1));
    made.setValue2(static_cast<int16_t>(value2));
    return made;
}

// A score of staves 0-5 on: MIDI (bank c), sampler module 1, chain 2, audio,
// network (channel 4), nothing; and a player on recording outputs.
struct Stage {
    // The order of these members matters: outputs must exist before chain takes a reference to its
    // list, and the player, declared last, is destroyed first, while the objects it was given
    // still exist.
    Controller controller;
    ScoreView score {&controller};
    RecordingOutputs outputs;
    RecordingChain chain {outputs.calls};
    Player player;

    Stage()
    {
        player.setPlaybackServices({[this] { return &score; }, {}, {}, {}});
        ScoreDocumentFields& tracks = score.fields();
        const int32_t devices[] = {0, 3, 10, 14, 15, 17};
        for (int32_t staff = 0; staff < 6; ++staff) {
            tracks.soundMessageData[static_cast<std::size_t>(staff)] = ScoreView::convertToOutcode(devices[staff]);
            tracks.midiChannels[static_cast<std::size_t>(staff)] = 3;
        }
        tracks.midiBanks[0] = 'c';
        tracks.networkChannel[4] = 4;
        score.setGlobalStaffCounter(5);
        PerformanceDevices wired;
        wired.midi = &outputs;
        wired.modules = &outputs;
        wired.chains[2] = &chain;
        wired.network = &outputs;
        player.setDevices(wired);
    }
    // Clears the list first, so the answer holds only what this event caused. The player's note
    // tables and tempo are not reset and carry over to the next call.
    std::vector<std::string> realize(const RBNote& note)
    {
        outputs.calls.clear();
        player.realizeNote(note);
        return outputs.calls;
    }
};

using Calls = std::vector<std::string>;

}  // namespace player_realization_test
using namespace player_realization_test;

// One Stage serves the whole table, and an empty expected list means that no output was called.
// Key 15460 is 60 * 256 + 100 and reaches a module as 60 with fraction 0.5. A MIDI bend of 8192 is
// 64 * 128 + 0, sent low seven bits first as 0 and 64, while a module gets its bend undivided.
// Volume, pan and pedal have module calls of their own; the other controllers here go out as cc.
TEST(PlayerRealization, EachEventBecomesTheCallsOfItsStaffsDevice)
{
    Stage stage;
    const struct {
        const char* name;
        RBNote event;
        Calls expected;
    } rows[] = {
        {"MIDI note-on: channel in the status, port of bank c", eventOf(RBNote::noteOnType, 0, 3, 60, 90), {"port 2: 92 60 90"}},
        {"MIDI note-off sends its release velocity", eventOf(RBNote::noteOffType, 0, 3, 60, 20), {"port 2: 82 60 20"}},
        {"MIDI bank 2: controller 0 = 2, then 32 = 0", valued(RBNote::bankChangeType, 0, 3, 2), {"port 2: B2 0 2", "port 2: B2 32 0"}},
        {"MIDI program", valued(RBNote::programChangeType, 0, 3, 41), {"port 2: C2 41"}},
        {"MIDI program 32767 is none", valued(RBNote::programChangeType, 0, 3, 32767), {}},
        {"MIDI controller", valued(RBNote::controllerType, 0, 3, 11, 64), {"port 2: B2 11 64"}},
        {"MIDI bend 8192 is 0 and 64", valued(RBNote::pitchBendType, 0, 3, 8192), {"port 2: E2 0 64"}},
        {"MIDI key past 127 is dropped", eventOf(RBNote::noteOnType, 0, 3, 130, 90), {}},
        {"module: fine key 15460 is 60 and a half", eventOf(RBNote::noteOnType, 1, 3, 15460, 80), {"module 1: on 60+0.5 v80 ch3"}},
        {"module off", eventOf(RBNote::noteOffType, 1, 3, 15460), {"module 1: off 60+0.5 ch3"}},
        {"module volume", valued(RBNote::controllerType, 1, 3, 7, 100), {"module 1: volume 100 ch3"}},
        {"module pan", valued(RBNote::controllerType, 1, 3, 10, 30), {"module 1: pan 30 ch3"}},
        {"module pedal", valued(RBNote::controllerType, 1, 3, 64, 127), {"module 1: pedal 127 ch3"}},
        {"module modulation", valued(RBNote::controllerType, 1, 3, 1, 5), {"module 1: cc1=5 ch3"}},
        {"module other controller", valued(RBNote::controllerType, 1, 3, 91, 5), {"module 1: cc91=5 ch3"}},
        {"module bank", valued(RBNote::bankChangeType, 1, 3, 2), {"module 1: bank 2 ch3"}},
        {"module bend raw", valued(RBNote::pitchBendType, 1, 3, 9000), {"module 1: bend 9000 ch3"}},
        {"chain note", eventOf(RBNote::noteOnType, 2, 3, 15460, 70), {"chain: on 60+0.5 v70 ch3"}},
        {"chain patch", valued(RBNote::programChangeType, 2, 3, 7), {"chain: patch 7 ch3"}},
        {"chain pedal", valued(RBNote::controllerType, 2, 3, 64, 0), {"chain: pedal 0 ch3"}},
        {"audio staff: nothing", eventOf(RBNote::noteOnType, 3, 3, 60, 90), {}},
        {"nothing staff: nothing", eventOf(RBNote::noteOnType, 5, 3, 60, 90), {}},
        {"plain and meta events realise to nothing", eventOf(RBNote::timeSignatureType, 0, 3), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(stage.realize(row.event), row.expected);
        EXPECT_EQ(stage.player.thisBeatTime(), 1.5) << "every event sets the display beat";
    }
}

// A message for staff -1 goes out on channel 1. One for staff 4 takes its channel from
// networkChannel[4], so the 1 set in the event plays no part there.
TEST(PlayerRealization, NetworkMessagesGoByStaffOrOnChannelOne)
{
    Stage stage;
    RBNote anywhere = eventOf(RBNote::networkMessageType, -1, 1);
    anywhere.setMessage("/go 1");
    EXPECT_EQ(stage.realize(anywhere), (Calls {"net 1: /go 1"})) << "staff -1, whatever the devices";
    RBNote onStaff = eventOf(RBNote::networkMessageType, 4, 1);
    onStaff.setMessage("/cue");
    EXPECT_EQ(stage.realize(onStaff), (Calls {"net 4: /cue"}));
    // No text was set on this event, and an empty message makes no call.
    RBNote empty = eventOf(RBNote::networkMessageType, -1, 1);
    EXPECT_EQ(stage.realize(empty), Calls {});
}

// The tables are indexed by channel, then slot, and hold the sounding key, with 0 for a free slot.
// MIDI and module tables have four slots a key, so key 60 sits at 240; chain tables have two, so
// it sits at 120.
TEST(PlayerRealization, SoundingNotesFillTheirTableSlots)
{
    Stage stage;
    stage.realize(eventOf(RBNote::noteOnType, 0, 3, 60, 90));
    EXPECT_EQ(stage.player.midiTable()[3][240], 60);
    stage.realize(eventOf(RBNote::noteOnType, 1, 3, 15460, 90));
    // The half step above 60 is two of its four slots further on, 240 + 2 = 242, and the whole
    // fine key is stored, not 60.
    EXPECT_EQ(stage.player.moduleTable(1)[3][242], 15460);
    stage.realize(eventOf(RBNote::noteOnType, 2, 3, 15460, 90));
    EXPECT_EQ(stage.player.chainTable(2)[3][121], 15460);
    stage.realize(eventOf(RBNote::noteOffType, 0, 3, 60));
    EXPECT_EQ(stage.player.midiTable()[3][240], 0);
    // A slot of -1 means the key has none, as for a fine key on MIDI. Key 128 is read as a fine
    // key, 0 * 256 + 128, which gives module slot 2 and chain slot 1. The last three rows mark the
    // module's steps: offset 49 stays at 240, 50 reaches 241 and 150 reaches 243, while the chain
    // puts all three in 121.
    const struct {
        int32_t keyNum;
        int32_t midi;
        int32_t module;
        int32_t chain;
    } slots[] = {{60, 240, 240, 120}, {127, 508, 508, 254}, {128, -1, 2, 1}, {-3, -1, -1, -1},
        {60 * 256 + 50, -1, 241, 121}, {60 * 256 + 150, -1, 243, 121}, {60 * 256 + 49, -1, 240, 121}};
    for (const auto& row : slots) {
        SCOPED_TRACE(row.keyNum);
        EXPECT_EQ(Player::midiSlotOf(row.keyNum), row.midi);
        EXPECT_EQ(Player::moduleSlotOf(row.keyNum), row.module);
        EXPECT_EQ(Player::chainSlotOf(row.keyNum), row.chain);
    }
}

// At a stop each staff's sounding notes go off and its pedal up; the MIDI
// table keeps its notes, the others are cleared.
TEST(PlayerRealization, AStopSilencesWhatEachStaffSounds)
{
    Stage stage;
    stage.realize(eventOf(RBNote::noteOnType, 0, 3, 60, 90));
    stage.realize(eventOf(RBNote::noteOnType, 1, 3, 15460, 90));
    stage.realize(eventOf(RBNote::noteOnType, 2, 3, 62, 90));
    stage.outputs.calls.clear();
    stage.player.sendAllNotesOff();
    // The order counts: staff by staff, the note-off before the pedal. The MIDI note-off carries
    // velocity 0, and pedal up is controller 64 at 0.
    const Calls expected {"port 2: 82 60 0", "port 2: B2 64 0", "module 1: off 60+0.5 ch3", "module 1: pedal 0 ch3",
        "chain: off 62+0 ch3", "chain: pedal 0 ch3"};
    EXPECT_EQ(stage.outputs.calls, expected);
    EXPECT_EQ(stage.player.midiTable()[3][240], 60);
    EXPECT_EQ(stage.player.moduleTable(1)[3][242], 0);
    EXPECT_EQ(stage.player.chainTable(2)[3][124], 0);
}

// The user's panic reaches every output: each note sounding anywhere goes off,
// and every channel of every port, module and chain gets pedal up and all
// notes off.
TEST(PlayerRealization, NotesOffSilencesEveryOutput)
{
    Stage stage;
    stage.player.setBankPort(1, 0);  // two banks on one port: that port once
    // Banks 0 and 1 now share port 0 and bank 2 has port 2, the two ports checked below.
    for (int32_t bank = 3; bank < 8; ++bank)
        stage.player.setBankPort(bank, -1);
    stage.realize(eventOf(RBNote::noteOnType, 0, 3, 60, 90));
    stage.realize(eventOf(RBNote::noteOnType, 1, 3, 15460, 90));
    stage.outputs.calls.clear();
    std::vector<std::string> log;
    // The sink refers to the local log, so the previous one must be put back before the test
    // returns, or a later line would go to a vector that no longer exists.
    const SystemLogSink previous = setSystemLogSink([&log](std::string_view line) { log.emplace_back(line); });
    stage.player.sendNotesOff();
    setSystemLogSink(previous);
    EXPECT_EQ(log.size(), 1u);
    const Calls& calls = stage.outputs.calls;
    // Finds a line anywhere in the list, so these checks do not fix the order in which the panic
    // visits the outputs.
    const auto has = [&calls](const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
    for (const int32_t port : {0, 2}) {
        SCOPED_TRACE(port);
        for (const int32_t channel : {1, 3, 16}) {
            const std::string status = formatted("B%X", channel - 1);
            EXPECT_TRUE(has(formatted("port %d: %s 64 0", port, status.c_str())));
            EXPECT_TRUE(has(formatted("port %d: %s 123 0", port, status.c_str())));
        }
        // The note was started on port 2 only, yet its note-off is expected on port 0 too: the
        // MIDI table is indexed by channel and key, not by port.
        EXPECT_TRUE(has(formatted("port %d: 82 60 0", port)));
    }
    // 16 channels times 2 messages plus 1 note-off make 33; sending once for each bank would
    // double that. rfind from position 0 matches only at the start of a line.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& call) { return call.rfind("port 0:", 0) == 0; }),
        33) << "port 0 once though two banks reach it: pedal and all-off on 16 channels, one note";
    EXPECT_TRUE(has("module 1: off 60+0.5 ch3"));
    // No staff plays on module 5 or module 0; the panic goes by module, not by staff.
    EXPECT_TRUE(has("module 5: cc123=0 ch16"));
    EXPECT_TRUE(has("module 0: pedal 0 ch1"));
    EXPECT_TRUE(has("chain: cc123=0 ch9"));
    EXPECT_TRUE(has("chain: pedal 0 ch9"));
    EXPECT_EQ(stage.player.midiTable()[3][240], 0) << "the panic clears what it silenced";
    EXPECT_EQ(stage.player.moduleTable(1)[3][242], 0);
}

// Both limits are excluded: 4 and 1000 leave the starting 60 in place, as does -1, while 999 is
// taken even on a staff whose device plays nothing.
TEST(PlayerRealization, TempoEventsChangeTheTempoOnlyBetweenFourAndAThousand)
{
    Stage stage;
    for (const double tempo : {4.0, 1000.0, -1.0}) {
        RBNote change = eventOf(RBNote::tempoChangeType, 0, 3);
        change.setTempo(tempo);
        stage.realize(change);
        EXPECT_EQ(stage.player.playbackTempo(), 60.0) << tempo;
    }
    RBNote change = eventOf(RBNote::tempoChangeType, 5, 3);  // the device that plays nothing
    change.setTempo(999.0);
    stage.realize(change);
    EXPECT_EQ(stage.player.playbackTempo(), 999.0);
    RBNote onAudio = eventOf(RBNote::tempoChangeType, 3, 3);
    onAudio.setTempo(90.0);
    stage.realize(onAudio);
    EXPECT_EQ(stage.player.playbackTempo(), 999.0) << "audio staves realise nothing, tempo included";
}

// A text is cut at its semicolons, line breaks and blank pieces are dropped, and the last piece
// needs no semicolon, so the second text gives two events. Voice 50 lands in part 51 with staff
// 16, and voice -1 in part 1 with staff -1.
TEST(PlayerPerformance, NetworkTextsSplitIntoOneEventAPiece)
{
    Player player;
    player.initializeScore(60.0f, "Net");
    // Adds 51 parts behind the one initializeScore has already made, so the part for voice v is at
    // index v + 1.
    for (int32_t voice = 0; voice <= 50; ++voice)
        player.getScore()->addPart(std::make_shared<RBPart>());
    player.addNetMessageInVoiceAt("/a 1;\n/b 2;\n", 50, 2.0f);
    player.addNetMessageInVoiceAt("/all;\n;\n/go", -1, 3.0f);
    Calls events;
    for (const std::size_t part : {std::size_t {51}, std::size_t {1}})
        for (const auto& note : player.getScore()->parts()[part]->notes())
            events.push_back(formatted("%d@%g ch%d staff %d %s", note->noteType(), note->timeTag(), note->midiChan(),
                note->staffID(), note->message().c_str()));
    EXPECT_EQ(events, (Calls {"270@2 ch1 staff 16 /a 1", "270@2 ch1 staff 16 /b 2", "270@3 ch1 staff -1 /all",
                          "270@3 ch1 staff -1 /go"}));
}

// The meter text is the numerator, the denominator's power of two, the MIDI clocks per click and
// 8. The clocks are 96 / denominator, so 16 gives 6, except that a denominator of 1 gives 48. A 5
// is no power of two and comes out like 4, with exponent 2 and 24 clocks.
TEST(PlayerPerformance, MeterTextsAndChangesOnlyAtChanges)
{
    const struct {
        int32_t numerator;
        int32_t denominator;
        const char* text;
    } meters[] = {{5, 16, "5 4 6 8"}, {2, 1, "2 0 48 8"}, {7, 5, "7 2 24 8"}, {3, 2, "3 1 48 8"}, {6, 8, "6 3 12 8"},
        {9, 32, "9 5 3 8"}, {4, 4, "4 2 24 8"}};
    for (const auto& row : meters)
        EXPECT_EQ(Player::meterText(row.numerator, row.denominator), row.text);

    Player player;
    player.initializeScore(60.0f, "Meters");
    // Repeating the last meter and key adds nothing, as at beat 3. The call at beat 9 repeats them
    // with 0 instead of 1 as its second argument, and both events are added again. Type 269
    // carries the meter, 268 the key.
    player.addTimeSig(0.0f, 1, 3, 4, 0);
    player.addTimeSig(3.0f, 1, 3, 4, 0);
    player.addTimeSig(6.0f, 1, 6, 8, -2);
    player.addTimeSig(9.0f, 0, 6, 8, -2);
    Calls events;
    for (const auto& note : player.getScore()->parts().front()->notes())
        events.push_back(formatted("%d@%g %s", note->noteType(), note->timeTag(), note->message().c_str()));
    EXPECT_EQ(events, (Calls {"269@0 3 2 24 8", "268@0 0 0", "269@6 6 3 12 8", "268@6 -2 0", "269@9 6 3 12 8", "268@9 -2 0"}));
}

// A performance played on a manual clock: each due event realised on the main
// thread, the stop silencing, the MIDI mode kept, and a panic at any time.
TEST(PlayerPerformance, PlaysThroughTheConductorAndStopsOnce)
{
    // Clock and poster are declared before the player that works with them, so they outlive it.
    // The Stage lends its score and outputs; its own player takes no part.
    ManualConductorClock clock;
    QueuedPoster poster;
    Stage stage;
    std::vector<int32_t> modes;
    int32_t keyboardStarts = 0;
    Player player;
    player.setPlaybackServices({[&stage] { return &stage.score; }, [&modes](int32_t mode) { modes.push_back(mode); },
        [&keyboardStarts] { ++keyboardStarts; }, {}});
    PerformanceDevices wired;
    wired.midi = &stage.outputs;
    player.setDevices(wired);
    player.setPerformanceEnvironment(poster, clock);
    player.initializeScore(120.0f, "Two notes");
    auto part = std::make_shared<RBPart>();
    // Beats 0 and 1 start keys 60 and 64, beats 2 and 4 end them. No staff is set, and the notes
    // come out on port 2, the port of staff 0.
    for (const auto& [beat, type, key] : {std::tuple {0.0, RBNote::noteOnType, 60}, std::tuple {1.0, RBNote::noteOnType, 64},
             std::tuple {2.0, RBNote::noteOffType, 60}, std::tuple {4.0, RBNote::noteOffType, 64}}) {
        auto note = std::make_shared<RBNote>(beat);
        note->setNoteType(type);
        note->setKeyNum(static_cast<int16_t>(key));
        note->setVelocity(80);
        note->setMidiChan(3);
        part->addNote(note);
    }
    player.getScore()->addPart(part);
    player.startScore(-20.0f, 0.0f, &stage.score);
    EXPECT_TRUE(player.scorePlaying());
    EXPECT_EQ(player.defaultConductor()->tempo(), 60.0) << "a tempo of 0 or less plays at 60";
    // From here a beat lasts 60 / 120 = 0.5 seconds, so a step of 0.5 moves one beat.
    player.changeScoreTempo(120.0f);
    // Due events reach the outputs only inside runPending, on this thread, so clearing the list
    // just before it keeps the steps apart.
    const auto step = [&](double seconds) {
        clock.advance(seconds);
        stage.outputs.calls.clear();
        poster.runPending();
        return stage.outputs.calls;
    };
    EXPECT_EQ(step(0.0), (Calls {"port 2: 92 60 80"}));
    EXPECT_EQ(step(0.5), (Calls {"port 2: 92 64 80"}));
    // Answers true when it pauses and false when it resumes. The 30 seconds between are not
    // counted, so beat 2 is still 0.5 seconds away afterwards.
    EXPECT_TRUE(player.pausePlayback());
    EXPECT_EQ(step(30.0), Calls {});
    EXPECT_FALSE(player.pausePlayback());
    EXPECT_EQ(step(0.5), (Calls {"port 2: 82 60 80"}));
    // This is beat 2, before the note-off for key 64 at beat 4. The stop sends that note-off
    // itself, with velocity 0 instead of the event's 80, once the poster runs in the next step.
    player.stopScore();
    EXPECT_EQ(step(0.0), (Calls {"port 2: 82 64 0", "port 2: B2 64 0"})) << "the stop silences what still sounds";
    EXPECT_FALSE(player.scorePlaying());
    EXPECT_TRUE(player.getScore()->noteList().empty());
    EXPECT_EQ(player.playbackTempo(), 60.0);
    EXPECT_EQ(modes, (std::vector<int32_t> {3, 4, 4}));
    EXPECT_EQ(keyboardStarts, 1);
    // Ten seconds would carry the clock well past beat 4, so its note-off would show here if the
    // conductor still ran.
    EXPECT_EQ(step(10.0), Calls {}) << "nothing after the stop";
}

}  // namespace
}  // namespace tessarel::test
