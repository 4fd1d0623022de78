#include "devices/MIDIController.h"
#include "platform/QueuedPoster.h"
#include "platform/midi/MidiSystem.h"
#include "tests/support/JackMidiTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    const int slot = jackListed(controller.driversOut(), "midi-monitor");
    // The connection to the monitor is made by the server in its own time:
    // on a busy machine a note sent at once can go out before it holds, so
    // the pair is sent again every half second until the monitor shows it.
    int polls = 0;
    EXPECT_TRUE(test::JackMidiTestServer::waitFor([&] {
        if (polls++ % 25 == 0) {
            controller.playMidiOnDevice(0x90, 64, 80, 19, slot);  // channel 19 goes out on 3
            controller.playMidiOnDevice(0x80, 64, 0, 3, slot);
        }
        const std::string dump = server.read("dump.txt");
        return dump.find("92 40 50") != std::string::npos && dump.find("82 40 00") != std::string::npos;
    })) << server.read("dump.txt");
    const std::string dump = server.read("dump.txt");
    EXPECT_LT(dump.find("92 40 50"), dump.find("82 40 00")) << dump;

    controller.connectToInputDriverNumber(jackListed(controller.driversIn(), "sequencer"));
    EXPECT_GE(controller.previousInputEndPoint(), 0);
    EXPECT_TRUE(test::JackMidiTestServer::waitFor([&] {
        poster.runPending();
        return !receiver.chords.empty();
    })) << "no note from the sequencer reached the player";
    controller.shutDownMidi();
    poster.runPending();
    ASSERT_FALSE(receiver.ons.empty());
    EXPECT_EQ(receiver.ons.front().first, 60);
    EXPECT_EQ(receiver.chords.front(), (std::vector<int32_t> {60}));
}

} // namespace
} // namespace tessarel
