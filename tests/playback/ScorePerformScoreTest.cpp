// score-perform on scores: the MIDI file the export writes, read back by
// Python's mido (the tests skip where it is missing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "tests/support/TestPaths.h"

namespace tessarel::test {
namespace {
namespace score_perform_score_test {

namespace fs = std::filesystem;

// Runs a shell command with its error output dropped and returns its standard output split at
// newlines; text after the last newline is not returned. The status is the raw value from pclose,
// not an exit code. If the pipe cannot be opened it is left untouched, which is why callers start
// it at -1.
std::vector<std::string> scorePerformScoreRun(const std::string& command, int* status = nullptr)
{
    std::vector<std::string> lines;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return lines;
    std::string line;
    // The character stays an int so that EOF remains distinct from a byte of 0xFF.
    for (int character = std::fgetc(pipe); character != EOF; character = std::fgetc(pipe)) {
        if (character == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(character));
        }
    }
    // The output has been read to its end by now, so the command cannot be stuck on a full pipe
    // while pclose waits for it.
    const int result = pclose(pipe);
    if (status != nullptr)
        *status = result;
    return lines;
}

bool scorePerformScoreHasMido()
{
    // A missing interpreter and a missing module both give a nonzero result, so either one leads
    // to a skip.
    return std::system("/usr/bin/python3 -c 'import mido' >/dev/null 2>&1") == 0;
}

fs::path scorePerformScoreData(const char* name)
{
    // Built from the path the compiler was given for this source, so the data folder has to stay
    // beside it.
    return fs::path(__FILE__).parent_path() / "data" / name;
}

// One "note" line of mido-notes.py, with the fields in the order the script prints them. Onset and
// length are in ticks of the file's division.
struct MidoNote {
    int track = 0;
    long onset = 0;
    int key = 0;
    long length = 0;
    int channel = 0;
};

// The defaults stand for output that never came: without an "open" line the count stays -1 and
// fails a check against 0.
struct MidoRead {
    long division = 0;
    int tracks = 0;
    int open = -1;
    std::vector<MidoNote> notes;
};

// Sorts the script's lines by their first word and ignores words it does not know. The script's
// status is not asked for, so a failed run shows up as defaults and an empty note list, which the
// callers' checks on the notes catch.
MidoRead scorePerformScoreMido(const fs::path& file)
{
    MidoRead read;
    const std::string command = "/usr/bin/python3 '" + scorePerformScoreData("mido-notes.py").string() + "' '"
        + file.string() + "'";
    for (const std::string& line : scorePerformScoreRun(command)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "division") {
            in >> read.division;
        } else if (word == "tracks") {
            in >> read.tracks;
        } else if (word == "open") {
            in >> read.open;
        } else if (word == "note") {
            MidoNote note;
            in >> note.track >> note.onset >> note.key >> note.length >> note.channel;
            read.notes.push_back(note);
        }
    }
    return read;
}

}  // namespace score_perform_score_test
using namespace score_perform_score_test;

TEST(ScorePerformScore, AKnownGmnTextWritesItsNotesAsWritten)
{
    if (!scorePerformScoreHasMido())
        GTEST_SKIP() << "Python's mido is not installed";
    const fs::path out = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "score-perform-known.mid";
    // A file left by an earlier run must not pass for this run's export.
    fs::remove(out);
    int status = -1;
    scorePerformScoreRun(std::string(test::paths::tool("score-perform")) + " '"
            + scorePerformScoreData("known-notes.gmn").string() + "' --midi '" + out.string() + "'",
        &status);
    ASSERT_EQ(status, 0);
    const MidoRead read = scorePerformScoreMido(out);
    EXPECT_EQ(read.division, 1024);
    EXPECT_EQ(read.open, 0);
    // Each onset is the one before plus its written value at 1024 ticks a quarter: key 62 starts
    // at 1024 and lasts half a quarter, so key 64 starts at 1024 + 512 = 1536.
    const struct {
        long onset;
        int key;
        double quarters;
    } written[] = {
        {0, 60, 1.0}, {1024, 62, 0.5}, {1536, 64, 0.5}, {2048, 65, 2.0}, {4096, 67, 4.0},
        {8192, 69, 1.0}, {9216, 71, 1.0}, {10240, 72, 2.0},
    };
    // Has to stop the test on a mismatch, because the loop below indexes the table by the read
    // notes' positions.
    ASSERT_EQ(read.notes.size(), std::size(written));
    // Written values of 0.5, 1 and 4 quarters give expected lengths of 448, 896 and 3584 ticks,
    // with one tick allowed either way.
    for (std::size_t k = 0; k < read.notes.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(read.notes[k].onset, written[k].onset);
        EXPECT_EQ(read.notes[k].key, written[k].key);
        // Seven eighths of the written value, to the tick the file's rounding gives.
        EXPECT_NEAR(static_cast<double>(read.notes[k].length), 0.875 * 1024.0 * written[k].quarters, 1.0);
    }

    // From the third measure on, its notes from tick 0.
    const fs::path later = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "score-perform-later.mid";
    scorePerformScoreRun(std::string(test::paths::tool("score-perform")) + " '"
            + scorePerformScoreData("known-notes.gmn").string() + "' --from 3 --midi '" + later.string() + "'",
        &status);
    ASSERT_EQ(status, 0);
    const MidoRead from = scorePerformScoreMido(later);
    // Keys 69, 71 and 72 are what remains. Key 69 stood at tick 8192 in the full export, and here
    // its onset must have moved to 0.
    ASSERT_EQ(from.notes.size(), 3u);
    EXPECT_EQ(from.notes[0].onset, 0);
    EXPECT_EQ(from.notes[0].key, 69);
}

TEST(ScorePerformScore, TheSampleScoreHasATrackPerVoiceWithNotesEachClosed)
{
    if (!scorePerformScoreHasMido())
        GTEST_SKIP() << "Python's mido is not installed";
    const fs::path score = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "score-perform-sample.qv";
    const fs::path out = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "score-perform-sample.mid";
    int status = -1;
    // The score is made first, since both score-perform runs below read it.
    scorePerformScoreRun(std::string(test::paths::tool("sample-score")) + " '" + score.string() + "'", &status);
    ASSERT_EQ(status, 0);
    const std::vector<std::string> events = scorePerformScoreRun(
        std::string(test::paths::tool("score-perform")) + " '" + score.string() + "' --events", &status);
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(events.empty());
    scorePerformScoreRun(
        std::string(test::paths::tool("score-perform")) + " '" + score.string() + "' --midi '" + out.string() + "'",
        &status);
    ASSERT_EQ(status, 0);
    const MidoRead read = scorePerformScoreMido(out);
    EXPECT_EQ(read.open, 0);
    ASSERT_FALSE(read.notes.empty());
    // Holds each track number once, however many notes the track has.
    std::vector<int> tracksWithNotes;
    for (const MidoNote& note : read.notes)
        if (std::find(tracksWithNotes.begin(), tracksWithNotes.end(), note.track) == tracksWithNotes.end())
            tracksWithNotes.push_back(note.track);
    // Track 0 carries the score-wide events; every other track is a voice's, with notes.
    EXPECT_EQ(static_cast<int>(tracksWithNotes.size()), read.tracks - 1);
    // Together with the size check this leaves no gap: with five tracks, four distinct numbers
    // without 0 can only be 1 to 4.
    EXPECT_EQ(std::count(tracksWithNotes.begin(), tracksWithNotes.end(), 0), 0);
}

// Needs no mido, as it reads the tool's own text lines: a code, a beat and an argument.
TEST(ScorePerformScore, DisplayOfTheSampleScoreTurnsEachPageOnceInOrderAndStopsLast)
{
    const fs::path score = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "score-perform-display.qv";
    int status = -1;
    scorePerformScoreRun(std::string(test::paths::tool("sample-score")) + " '" + score.string() + "'", &status);
    ASSERT_EQ(status, 0);
    const std::vector<std::string> lines = scorePerformScoreRun(
        std::string(test::paths::tool("score-perform")) + " '" + score.string() + "' --display", &status);
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(lines.empty());
    std::vector<int> pages;
    std::vector<double> beats;
    int stops = 0;
    for (const std::string& line : lines) {
        int code = 0;
        double beat = 0.0;
        int argument = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %lf %d", &code, &beat, &argument), 3) << line;
        // Equal beats are allowed, since several events may fall at one time; the first line has
        // nothing to be compared with.
        EXPECT_TRUE(beats.empty() || beat >= beats.back()) << "in time order: " << line;
        beats.push_back(beat);
        if (code == 1)
            pages.push_back(argument);
        if (code == 13)
            ++stops;
    }
    EXPECT_EQ(stops, 1);
    // Searching from position 0 matches only at the start of the line, and the space in the
    // pattern keeps out longer codes such as 130.
    EXPECT_EQ(lines.back().rfind("13 ", 0), 0u) << "the stop comes last";
    ASSERT_FALSE(pages.empty()) << "the sample score has more than one page";
    // The first turn carries argument 1, so three turns must read 1, 2, 3; a repeated, skipped or
    // swapped page breaks the match.
    for (std::size_t k = 0; k < pages.size(); ++k)
        EXPECT_EQ(pages[k], static_cast<int>(k) + 1) << "one turn per page change, in order";
}

TEST(ScorePerformScore, BadArgumentsAndUnreadableScoresSayWhy)
{
    // Exit code 2 is expected for a command line without a mode or with a bad measure number, 1
    // for a score that cannot be opened.
    const struct {
        std::string arguments;
        int exit;
    } cases[] = {
        {"'" + scorePerformScoreData("known-notes.gmn").string() + "'", 2},
        {"'" + scorePerformScoreData("known-notes.gmn").string() + "' --from 0 --events", 2},
        {"'" + scorePerformScoreData("known-notes.gmn").string() + "' --from x --events", 2},
        {"'/nonexistent/score.qv' --events", 1},
    };
    for (const auto& c : cases) {
        int status = -1;
        scorePerformScoreRun(std::string(test::paths::tool("score-perform")) + " " + c.arguments, &status);
        // The exit code below means something only if the process ended by itself and not by a
        // signal.
        EXPECT_TRUE(WIFEXITED(status)) << c.arguments;
        EXPECT_EQ(WEXITSTATUS(status), c.exit) << c.arguments;
    }
}

}  // namespace
}  // namespace tessarel::test
