/*
 * Builds small MIDI files in memory, writes them to disk and checks what the score-perform tool
 * prints for them. The bytes, whole or cut short, go to a file that the tool is run on twice, and
 * each run comes back as a raw status and a list of lines. The --events output is checked first
 * and then serves as the reference for --realtime, so both runs must read the same file. A text
 * file that is not MIDI has to be refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace tessarel::test {
namespace {
namespace score_perform_tool_test {

// A pipe that cannot be opened leaves status 0 and no lines, so a status of 0 counts only together
// with the line count.
struct ToolRun {
    int status = 0;
    std::vector<std::string> lines;
};

ToolRun runScorePerform(const std::filesystem::path& file, const char* mode)
{
    ToolRun run;
    const std::string command = std::string(test::paths::tool("score-perform")) + " '" + file.string() + "' " + mode + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::string line;
    for (int character = std::fgetc(pipe); character != EOF; character = std::fgetc(pipe)) {
        if (character == '\n') {
            run.lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(character));
        }
    }
    run.status = pclose(pipe);
    return run;
}

// Four quarter notes at 960 beats a minute (62,500 microseconds a quarter),
// the last one cut short by the file's end.
std::vector<std::uint8_t> fastFile(bool cut)
{
    std::vector<std::uint8_t> events {0x00, 0xFF, 0x51, 0x03, 0x00, 0xF4, 0x24};
    // Each key adds eight bytes, a note-on and a note-off 0x60 = 96 ticks later, which is one
    // quarter at the header's division of 96.
    for (const std::uint8_t key : {60, 62, 64, 65})
        events.insert(events.end(), {0x00, 0x90, key, 100, 0x60, 0x80, key, 0});
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    // The track length has to fit its last byte: 7 + 4 * 8 + 4 = 43 here. More than 30 notes would
    // overflow it.
    std::vector<std::uint8_t> data {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0,
        static_cast<std::uint8_t>(events.size())};
    data.insert(data.end(), events.begin(), events.end());
    // Takes off the four closing bytes and six of the last note's eight, so its note-on has lost
    // its key. The header still announces 43 bytes.
    if (cut)
        data.resize(data.size() - 10);
    return data;
}

}  // namespace score_perform_tool_test
using namespace score_perform_tool_test;

TEST(ScorePerformTool, EventsAndARealTimePlayOfAFile)
{
    // A folder of this process's own, so that runs side by side do not share files.
    const std::filesystem::path folder =
        std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / ("score-perform-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut short" : "whole");
        const std::filesystem::path file = folder / (cut ? "cut.mid" : "whole.mid");
        const std::vector<std::uint8_t> data = fastFile(cut);
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the tool opens it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));

        const ToolRun events = runScorePerform(file, "--events");
        EXPECT_EQ(events.status, 0);
        // One tempo event plus two per note: 1 + 4 * 2 = 9 whole, 1 + 3 * 2 = 7 cut.
        const std::size_t count = cut ? 7u : 9u;
        ASSERT_EQ(events.lines.size(), count);
        EXPECT_EQ(events.lines[0], "0.000000 267 0 0 1") << "the tempo first: it came first in the track";
        EXPECT_EQ(events.lines[1], "0.000000 258 60 100 1");
        EXPECT_EQ(events.lines[2], "1.000000 259 60 0 1");

        // Each realised event once, in order, then the times; nothing is timed here.
        const ToolRun played = runScorePerform(file, "--realtime");
        EXPECT_EQ(played.status, 0);
        ASSERT_EQ(played.lines.size(), count + 1);
        // Drops the first field of each realtime line, up to its first space; the rest must equal
        // the --events line.
        for (std::size_t index = 0; index < count; ++index)
            EXPECT_EQ(played.lines[index].substr(played.lines[index].find(' ') + 1), events.lines[index]);
        double cpu = -1.0;
        double wall = -1.0;
        EXPECT_EQ(std::sscanf(played.lines.back().c_str(), "cpu %lf wall %lf", &cpu, &wall), 2) << played.lines.back();
    }
    const std::filesystem::path text = folder / "not.mid";
    std::ofstream(text) << "not a MIDI file\n";
    EXPECT_NE(runScorePerform(text, "--events").status, 0);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tessarel::test
