#include "devices/MIDIController.h"
#include "platform/QueuedPoster.h"
#include "platform/midi/MidiPacketParser.h"
#include "platform/midi/RecordingMidiSystem.h"
#include "playback/MidiBankOutput.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace tessarel {
namespace {
namespace midi_controller_test {

// What reached the player, one line per call, in order.
class TraceReceiver : public MidiNoteReceiver {
public:
    void newPlayNoteOn(int32_t key, int32_t velocity) override
    {
        trace.push_back("on " + std::to_string(key) + " " + std::to_string(velocity));
    }
    void playNoteOff(int32_t key) override { trace.push_back("off " + std::to_string(key)); }
    void passNotes(std::vector<int32_t> keys) override
    {
        std::string line = "chord";
        for (int32_t key : keys)
            line += " " + std::to_string(key);
        trace.push_back(line);
    }
    std::vector<std::string> trace;
};

struct Rig {
    explicit Rig(std::vector<std::string> destinations = {"synth"}, std::vector<std::string> sources = {"keys"})
    {
        auto owned = std::make_unique<RecordingMidiSystem>();
        system = owned.get();
        system->setSources(std::move(sources));
        system->setDestinations(std::move(destinations));
        controller = std::make_unique<MIDIController>(std::move(owned), poster);
        controller->setPlayer(&receiver);
        controller->setupMidi();
    }
    QueuedPoster poster;
    RecordingMidiSystem* system = nullptr;
    TraceReceiver receiver;
    std::unique_ptr<MIDIController> controller;
};

struct PacketCase {
    const char* name;
    std::vector<std::vector<uint8_t>> packets;
    std::vector<std::string> trace;
};

class MidiInputTrace : public ::testing::TestWithParam<PacketCase> {};

TEST_P(MidiInputTrace, ReachesThePlayerOnTheMainThreadInOrder)
{
    Rig rig;
    rig.controller->connectToInputDriverNumber(0);
    for (const auto& packet : GetParam().packets)
        ASSERT_TRUE(rig.system->receive(packet));
    // Nothing reaches the player until the main thread runs what was posted.
    EXPECT_TRUE(rig.receiver.trace.empty());
    rig.poster.runPending();
    EXPECT_EQ(rig.receiver.trace, GetParam().trace);
}

INSTANTIATE_TEST_SUITE_P(Packets, MidiInputTrace,
    ::testing::Values(
        PacketCase {"VelocityZeroIsNoteOff", {{0x90, 60, 0}}, {"off 60"}},
        PacketCase {"ProgramChangeSkipped", {{0xC0, 5, 0x90, 64, 80}}, {"on 64 80"}},
        PacketCase {"ChannelPressureSkipped", {{0xD3, 5, 0x90, 64, 80}}, {"on 64 80"}},
        PacketCase {"ControllersAndBendSkipped", {{0xB0, 7, 100, 0xE1, 0, 64, 0xA2, 60, 1, 0x90, 62, 70}}, {"on 62 70"}},
        PacketCase {"RealTimeEndsThePacket", {{0xF8, 0x90, 64, 80}}, {}},
        PacketCase {"SysExEndsThePacket", {{0x90, 61, 10, 0xF0, 0x7E, 0xF7, 0x90, 62, 10}}, {"on 61 10"}},
        PacketCase {"RunningStatusIgnored", {{0x90, 60, 100, 62, 100}}, {"on 60 100"}},
        PacketCase {"EveryChannelAlike", {{0x99, 60, 50}, {0x89, 60, 0}}, {"on 60 50", "off 60", "chord 60"}},
        PacketCase {"NoteOffCarriesNoVelocity", {{0x90, 60, 30}, {0x80, 60, 64}}, {"on 60 30", "off 60", "chord 60"}},
        PacketCase {"CutShortNoteDropped", {{0x90, 60}}, {}},
        PacketCase {"CutShortAfterANote", {{0x90, 60, 10, 0x90}}, {"on 60 10"}},
        PacketCase {"CutShortProgramDropped", {{0xC0}}, {}},
        PacketCase {"StatusInPlaceOfData", {{0x90, 60, 0x90, 61, 20}}, {}},
        PacketCase {"ChordAfterFirstNoteOff",
            {{0x90, 60, 90}, {0x90, 64, 91}, {0x90, 67, 92}, {0x80, 60, 0}, {0x80, 64, 0}, {0x80, 67, 0}},
            {"on 60 90", "on 64 91", "on 67 92", "off 60", "chord 60 64 67", "off 64", "off 67"}},
        PacketCase {"NextChordStartsAfresh",
            {{0x90, 60, 90, 0x90, 64, 90}, {0x80, 60, 0}, {0x90, 62, 90}, {0x80, 64, 0}, {0x80, 62, 0}},
            {"on 60 90", "on 64 90", "off 60", "chord 60 64", "on 62 90", "off 64", "chord 62", "off 62"}}),
    [](const ::testing::TestParamInfo<PacketCase>& info) { return std::string(info.param.name); });

TEST(MidiInput, GoesNowhereAfterThePlayerIsGone)
{
    Rig rig;
    rig.controller->connectToInputDriverNumber(0);
    rig.system->receive(std::vector<uint8_t> {0x90, 60, 90});
    rig.controller->setPlayer(nullptr);
    rig.poster.runPending();
    EXPECT_TRUE(rig.receiver.trace.empty());
}

TEST(MidiInput, TheChordHandedOverIsACopy)
{
    // The MIDI thread goes on collecting while the main thread has not yet
    // entered the chord: the chord posted keeps its own keys.
    Rig rig;
    rig.controller->connectToInputDriverNumber(0);
    rig.system->receive(std::vector<uint8_t> {0x90, 60, 90, 0x80, 60, 0, 0x90, 72, 90, 0x80, 72, 0});
    rig.poster.runPending();
    EXPECT_EQ(rig.receiver.trace, (std::vector<std::string> {"on 60 90", "off 60", "chord 60", "on 72 90", "off 72", "chord 72"}));
}

struct ChannelCase {
    uint8_t channel;
    uint8_t status;
};

TEST(MidiOutput, ChannelJoinsTheStatus)
{
    const std::vector<ChannelCase> cases {
        {1, 0x90}, {3, 0x92}, {16, 0x9F}, {0, 0x90}, {17, 0x90}, {19, 0x92}, {32, 0x9F}, {33, 0x90}, {128, 0x9F}, {255, 0x9E},
    };
    for (const ChannelCase& row : cases) {
        Rig rig;
        rig.controller->playMidiOnDevice(0x90, 64, 80, row.channel, 0);
        ASSERT_EQ(rig.system->sent().size(), 1u) << int(row.channel);
        EXPECT_EQ(rig.system->sent()[0].bytes, (std::vector<uint8_t> {row.status, 64, 80})) << int(row.channel);
    }
}

TEST(MidiOutput, ProgramChangeIsTwoBytes)
{
    Rig rig({"a", "b"});
    rig.controller->playMidiProgramOnDevice(0xC0, 5, 10, 1);
    ASSERT_EQ(rig.system->sent().size(), 1u);
    EXPECT_EQ(rig.system->sent()[0], (RecordingMidiSystem::Sent {1, {0xC9, 5}}));
}

TEST(MidiOutput, SixteenOfTwentyDestinationsAreListedAndSlotted)
{
    std::vector<std::string> twenty;
    for (int index = 0; index < 20; ++index)
        twenty.push_back("port " + std::to_string(index));
    Rig rig(twenty);
    ASSERT_EQ(rig.controller->driversOut().size(), 16u);
    EXPECT_EQ(rig.controller->driversOut().back(), "port 15");
    for (int32_t slot = 0; slot < 16; ++slot)
        EXPECT_EQ(rig.controller->endPointAt(slot), slot);
    rig.controller->playMidiOnDevice(0x90, 60, 1, 1, 16);
    rig.controller->playMidiOnDevice(0x90, 60, 1, 1, -1);
    EXPECT_TRUE(rig.system->sent().empty());
    rig.controller->playMidiOnDevice(0x90, 60, 1, 1, 15);
    EXPECT_EQ(rig.system->sent().size(), 1u);
}

TEST(MidiOutput, ASlotLostInAReloadDropsItsMessages)
{
    Rig rig({"a", "b", "c", "d"});
    rig.system->setDestinations({"a", "b"});
    rig.controller->getOutputSources();
    EXPECT_EQ(rig.controller->endPointAt(3), -1);
    rig.controller->playMidiOnDevice(0x90, 60, 1, 1, 3);
    EXPECT_TRUE(rig.system->sent().empty());
}

TEST(MidiOutput, ABankGivenASlotOpensItsDestinationAhead)
{
    Rig rig({"a", "b", "c"});
    rig.system->setDestinations({"a", "b"});
    rig.controller->getOutputSources();
    MidiBankOutput banks;
    banks.setPorts(rig.controller.get());
    banks.setBankPort(0, 1);
    banks.setBankPort(1, -1);  // silenced
    banks.setBankPort(2, 2);   // a slot the reload emptied
    banks.setBankPort(3, 16);  // no such slot
    banks.setBankPort(9, 0);   // no such bank
    EXPECT_EQ(rig.system->opened(), (std::vector<std::size_t> {1}));
    EXPECT_TRUE(rig.system->sent().empty()) << "opening sends nothing";
    rig.controller->shutDownMidi();
    banks.setBankPort(0, 0);
    EXPECT_EQ(rig.system->opened(), (std::vector<std::size_t> {1})) << "nothing is opened after the shutdown";
}

TEST(MidiOutput, TestNoteIsMiddleCOnChannelOne)
{
    Rig rig;
    rig.controller->midiNoteOnTestOnBank(0);
    rig.controller->midiNoteOffTestOnBank(0);
    EXPECT_EQ(rig.system->sent(),
        (std::vector<RecordingMidiSystem::Sent> {{0, {0x90, 60, 90}}, {0, {0x80, 60, 0}}}));
}

TEST(MidiSources, OneSourceIsConnectedAtATime)
{
    Rig rig({}, {"x", "y", "z"});
    rig.controller->connectToInputDriverNumber(1);
    EXPECT_EQ(rig.system->connectedSource(), 1);
    EXPECT_EQ(rig.controller->previousInputEndPoint(), 1);
    rig.controller->connectToInputDriverNumber(2);
    EXPECT_EQ(rig.system->connectedSource(), 2);
    // An index equal to the number of sources: nothing is connected, and
    // nothing is recorded as connected.
    rig.controller->connectToInputDriverNumber(3);
    EXPECT_EQ(rig.system->connectedSource(), -1);
    EXPECT_EQ(rig.controller->inputEndPoint(), -1);
    EXPECT_EQ(rig.controller->previousInputEndPoint(), -1);
    rig.controller->connectToInputDriverNumber(-1);
    EXPECT_EQ(rig.controller->previousInputEndPoint(), -1);
}

TEST(MidiSources, AFailedConnectionLeavesNoneRecorded)
{
    Rig rig({}, {"x", "y"});
    rig.system->setFailingSource(1);
    rig.controller->connectToInputDriverNumber(0);
    rig.controller->connectToInputDriverNumber(1);
    EXPECT_EQ(rig.controller->inputEndPoint(), -1);
    EXPECT_EQ(rig.controller->previousInputEndPoint(), -1);
    EXPECT_EQ(rig.system->connectedSource(), -1);
}

TEST(MidiWithoutASystem, RunsWithEmptyListsAndSaysWhy)
{
    QueuedPoster poster;
    MIDIController controller(std::make_unique<RecordingMidiSystem>("no sequencer here"), poster);
    controller.setupMidi();
    EXPECT_FALSE(controller.available());
    EXPECT_EQ(controller.problem(), "no sequencer here");
    EXPECT_TRUE(controller.driversIn().empty());
    EXPECT_TRUE(controller.driversOut().empty());
    controller.playMidiOnDevice(0x90, 60, 1, 1, 0);
    controller.connectToInputDriverNumber(0);
    EXPECT_EQ(controller.previousInputEndPoint(), -1);
}

TEST(MidiWithoutASystem, ThePlatformClientSaysWhyWhenItCannotOpen)
{
    // This machine has no sound devices and runs no JACK server; where it
    // has, the client opens and has nothing to say. The reason is the
    // client's to tell: neither the ALSA library, libjack nor RtMidi writes
    // anything of its own on standard error.
    struct Row {
        MidiApi api;
        const char* reason;
    };
    for (const Row& row : {Row {MidiApi::alsa, "ALSA sequencer could not be opened"},
             Row {MidiApi::jack, "no JACK server answered"}}) {
        SCOPED_TRACE(row.reason);
        testing::internal::CaptureStderr();
        std::unique_ptr<MidiSystem> system = openMidiSystem(row.api, MIDIController::clientName);
        const std::string written = testing::internal::GetCapturedStderr();
        if (system->isOpen()) {
            std::cout << "skipped: the system opens here\n";
            continue;
        }
        EXPECT_EQ(written, "");
        EXPECT_NE(system->problem().find(row.reason), std::string::npos) << system->problem();
        EXPECT_TRUE(system->listDestinations().empty());
        EXPECT_FALSE(system->connectSource(0));
    }
}

TEST(MidiPacketParser, NeverReadsPastThePacket)
{
    // Each prefix of a packet, read from a buffer of its exact size.
    const std::vector<uint8_t> whole {0xC0, 5, 0x90, 64, 80, 0xB0, 7, 100, 0x80, 64, 0};
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        const auto notes = MidiPacketParser::handleMIDIStatus(cut);
        const std::size_t expected = length >= 11 ? 2 : length >= 5 ? 1 : 0;
        EXPECT_EQ(notes.size(), expected) << length;
    }
}

// The lists as set keep at most sixteen names; the system's listing
// replaces them.
TEST(MidiLists, SetListsKeepSixteenUntilTheSystemListsAgain)
{
    Rig rig;
    std::vector<std::string> twenty;
    for (int index = 0; index < 20; ++index)
        twenty.push_back("port " + std::to_string(index));
    rig.controller->setDriversIn(twenty);
    rig.controller->setDriversOut(twenty);
    ASSERT_EQ(rig.controller->driversIn().size(), MIDIController::maxEndpoints);
    ASSERT_EQ(rig.controller->driversOut().size(), MIDIController::maxEndpoints);
    EXPECT_EQ(rig.controller->driversOut().back(), "port 15");
    rig.controller->getInputSources();
    rig.controller->getOutputSources();
    EXPECT_EQ(rig.controller->driversIn(), std::vector<std::string> {"keys"});
    EXPECT_EQ(rig.controller->driversOut(), std::vector<std::string> {"synth"});
}

} // namespace midi_controller_test
} // namespace
} // namespace tessarel
