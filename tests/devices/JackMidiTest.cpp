#include "devices/MIDIController.h"
#include "platform/QueuedPoster.h"
#include "platform/midi/MidiSystem.h"
#include "tests/support/JackMidiTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace tessarel {
namespace {
namespace jack_midi_test {

class JackTraceReceiver : public MidiNoteReceiver {
public:
    void newPlayNoteOn(int32_t key, int32_t velocity) override { ons.emplace_back(key, velocity); }
    void playNoteOff(int32_t key) override { offs.push_back(key); }
    void passNotes(std::vector<int32_t> keys) override { chords.push_back(std::move(keys)); }
    std::vector<std::pair<int32_t, int32_t>> ons;
    std::vector<int32_t> offs;
    std::vector<std::vector<int32_t>> chords;
};

int jackListed(const std::vector<std::string>& names, const std::string& part)
{
    const auto found = std::find_if(names.begin(), names.end(), [&part](const std::string& name) { return name.find(part) != std::string::npos; });
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

} // namespace jack_midi_test
using namespace jack_midi_test;

TEST(JackMidi, NotesWeSendReachAJackClientAndNotesAJackClientSendsReachThePlayer)
{
    const std::filesystem::path folder =
        std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / ("jack-midi-" + std::to_string(getpid()));
    test::JackMidiTestServer server(folder);
    if (!server.available())
        GTEST_SKIP() << server.why();
    // A monitor printing what reaches its input, and a sequencer looping
    // middle C (on for a quarter second of every half) out of its output.
    server.start({"jack_midi_dump"}, "dump.txt");
    server.start({"jack_midiseq", "sequencer", "24000", "0", "60", "12000"}, "sequencer.txt");

    QueuedPoster poster;
    MIDIController controller(openMidiSystem(MidiApi::jack, MIDIController::clientName), poster);
    ASSERT_TRUE(controller.available()) << controller.problem();
    EXPECT_EQ(controller.apiName(), "JACK");
    JackTraceReceiver receiver;
    controller.setPlayer(&receiver);
    ASSERT_TRUE(test::JackMidiTestServer::waitFor([&controller] {
        controller.setupMidi();
        return jackListed(controller.driversOut(), "midi-monitor") >= 0 && jackListed(controller.driversIn(), "sequencer") >= 0;
    })) << "the monitor and the sequencer did not appear";
    // Our own ports are not offered to the user.
    EXPECT_EQ(jackListed(controller.driversOut(), MIDIController::clientName), -1);
    EXPECT_EQ(jackListed(controller.driversIn(), MIDIController::clientName), -1);

    // Sent once, at once: the output's connection holds before its first
    // message goes.
    const int slot = jackListed(controller.driversOut(), "midi-monitor");
    controller.playMidiOnDevice(0x90, 64, 80, 19, slot);  // channel 19 goes out on 3
    controller.playMidiOnDevice(0x80, 64, 0, 3, slot);
    const bool heard = test::JackMidiTestServer::waitFor([&] {
        const std::string dump = server.read("dump.txt");
        return dump.find("92 40 50") != std::string::npos && dump.find("82 40 00") != std::string::npos;
    }, 5.0);
    if (!heard && server.ranLate())
        GTEST_SKIP() << "the server ran a client late (an XRun), which drops that cycle's MIDI";
    EXPECT_TRUE(heard) << server.read("dump.txt");
    const std::string dump = server.read("dump.txt");
    EXPECT_LT(dump.find("92 40 50"), dump.find("82 40 00")) << dump;

    controller.connectToInputDriverNumber(jackListed(controller.driversIn(), "sequencer"));
    EXPECT_GE(controller.previousInputEndPoint(), 0);
    const bool reached = test::JackMidiTestServer::waitFor([&] {
        poster.runPending();
        return !receiver.chords.empty();
    });
    if (!reached && server.ranLate())
        GTEST_SKIP() << "the server ran a client late (an XRun), which drops that cycle's MIDI";
    EXPECT_TRUE(reached) << "no note from the sequencer reached the player";
    controller.shutDownMidi();
    poster.runPending();
    ASSERT_FALSE(receiver.ons.empty());
    EXPECT_EQ(receiver.ons.front().first, 60);
    EXPECT_EQ(receiver.chords.front(), (std::vector<int32_t> {60}));
}

TEST(JackMidi, AnOutputCarriesItsFirstAndLastMessages)
{
    const std::filesystem::path folder =
        std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / ("jack-midi-first-" + std::to_string(getpid()));
    test::JackMidiTestServer server(folder);
    if (!server.available())
        GTEST_SKIP() << server.why();
    server.start({"jack_midi_dump"}, "dump.txt");
    QueuedPoster poster;
    auto controller = std::make_unique<MIDIController>(openMidiSystem(MidiApi::jack, MIDIController::clientName), poster);
    ASSERT_TRUE(controller->available()) << controller->problem();
    ASSERT_TRUE(test::JackMidiTestServer::waitFor([&controller] {
        controller->getOutputSources();
        return jackListed(controller->driversOut(), "midi-monitor") >= 0;
    })) << "the monitor did not appear";
    // Each listing lets the outputs go, so every note below goes out on a
    // connection just made (half of them opened ahead, as a bank's chosen
    // port is, half by the note itself), and is the last its output sends.
    // Either message was lost now and then, more often on a busy machine.
    std::string expected;
    int slot = -1;
    for (int round = 0; round < 60; ++round) {
        controller->getOutputSources();
        slot = jackListed(controller->driversOut(), "midi-monitor");
        ASSERT_GE(slot, 0);
        if (round % 2 == 0)
            controller->openMidiPort(slot);
        const int key = 20 + round;
        controller->playMidiOnDevice(0x90, static_cast<uint8_t>(key), 100, 1, slot);
        char line[16];
        std::snprintf(line, sizeof line, "90 %02x 64\n", key);
        expected += line;
    }
    // The program's end right after a stop's last note-off.
    controller->playMidiOnDevice(0x80, 20 + 59, 0, 1, slot);
    controller.reset();
    expected += "80 4f 00\n";
    // The note-ons and note-offs the monitor printed, in order.
    const auto heard = [&server] {
        std::istringstream lines(server.read("dump.txt"));
        std::string messages;
        for (std::string line; std::getline(lines, line);) {
            for (const char* status : {" 90 ", " 80 "}) {
                const std::size_t at = line.find(status);
                if (at != std::string::npos)
                    messages += line.substr(at + 1, 8) + "\n";
            }
        }
        return messages;
    };
    test::JackMidiTestServer::waitFor([&] { return heard().size() >= expected.size(); }, 5.0);
    if (heard() != expected && server.ranLate())
        GTEST_SKIP() << "the server ran a client late (an XRun), which drops that cycle's MIDI; heard:\n" << heard();
    EXPECT_EQ(heard(), expected);
}

} // namespace
} // namespace tessarel
