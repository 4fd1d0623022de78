#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/JackMidiTestServer.h"

namespace tessarel::test {
namespace {
namespace score_perform_midi_out_test {

// Notes 60, 62, 64, 65 on channel 1 and 67 on channel 10, an eighth each at
// 960 beats a minute.
std::vector<std::uint8_t> midiOutFile()
{
    std::vector<std::uint8_t> events {0x00, 0xFF, 0x51, 0x03, 0x00, 0xF4, 0x24};
    for (const std::uint8_t key : {60, 62, 64, 65})
        events.insert(events.end(), {0x00, 0x90, key, 100, 0x30, 0x80, key, 0});
    events.insert(events.end(), {0x00, 0x99, 67, 90, 0x30, 0x89, 67, 0});
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> data {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0,
        static_cast<std::uint8_t>(events.size())};
    data.insert(data.end(), events.begin(), events.end());
    return data;
}

// The note-ons of a monitor's dump, "status key velocity" in hexadecimal.
std::vector<std::string> midiOutNoteOns(const std::string& dump)
{
    std::vector<std::string> ons;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        for (const char* status : {" 90 ", " 99 "}) {
            const std::size_t at = line.find(status);
            if (at != std::string::npos)
                ons.push_back(line.substr(at + 1, 8));
        }
    }
    return ons;
}

} // namespace score_perform_midi_out_test
using namespace score_perform_midi_out_test;

TEST(ScorePerformMidiOut, EveryNoteOnReachesAJackMonitorInOrder)
{
    const std::filesystem::path folder =
        std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / ("score-perform-midi-out-" + std::to_string(getpid()));
    JackMidiTestServer server(folder);
    if (!server.available())
        GTEST_SKIP() << server.why();
    const std::filesystem::path file = folder / "x.mid";
    const std::vector<std::uint8_t> data = midiOutFile();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));

    server.start({"jack_midi_dump"}, "dump.txt");
    ASSERT_TRUE(JackMidiTestServer::waitFor([&server] {
        return server.run({"jack_lsp", "-s", server.name()}, "ports.txt") == 0
            && server.read("ports.txt").find("midi-monitor:input") != std::string::npos;
    })) << server.read("ports.txt");

    const std::string tool = test::paths::tool("score-perform");
    const int performed = server.run({tool, file.string(), "--realtime", "--midi-out", "midi-monitor"}, "perform.txt", 60.0);
    // Played to its end ("cpu ... wall ..."), then held in libjack's close
    // (jack2 issue 395, a known fault): what it sent is still checked below.
    const bool heldInClose = performed == JackMidiTestServer::overran
        && server.read("perform.txt").find("cpu ") != std::string::npos;
    if (!heldInClose) {
        EXPECT_EQ(performed, 0) << server.read("perform.txt");
    }
    const std::vector<std::string> expected {"90 3c 64", "90 3e 64", "90 40 64", "90 41 64", "99 43 5a"};
    JackMidiTestServer::waitFor([&] { return midiOutNoteOns(server.read("dump.txt")).size() >= expected.size(); }, 5.0);
    const std::string dump = server.read("dump.txt");

    // A destination that is not there: the tool says so and fails.
    EXPECT_EQ(server.run({tool, file.string(), "--realtime", "--midi-out", "no-such-port"}, "missing.txt"), 1);
    EXPECT_NE(server.read("missing.txt").find("no MIDI destination holds \"no-such-port\""), std::string::npos)
        << server.read("missing.txt");

    if (midiOutNoteOns(dump) != expected && server.ranLate())
        GTEST_SKIP() << "the server ran a client late (an XRun), which drops that cycle's MIDI:\n" << dump;
    EXPECT_EQ(midiOutNoteOns(dump), expected) << dump;
}

} // namespace
} // namespace tessarel::test
