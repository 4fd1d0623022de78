// score-perform FILE.mid --transfer: a take written by Python's mido, opened in
// the recorder, quantized and transferred into a new score, whose MIDI export
// mido reads back (the tests skip where mido is missing).
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/playback/MidoNoteOnsFixture.h"
#include "tests/support/TestPaths.h"

namespace tessarel::test {
namespace {
namespace score_perform_transfer_test {

namespace fs = std::filesystem;

std::vector<std::string> scorePerformTransferRun(const std::string& command, int* status)
{
    std::vector<std::string> lines;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return lines;
    std::string line;
    for (int character = std::fgetc(pipe); character != EOF; character = std::fgetc(pipe)) {
        if (character == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(character));
        }
    }
    *status = pclose(pipe);
    return lines;
}

std::string scorePerformTransferJoined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

fs::path scorePerformTransferData(const char* name)
{
    return fs::path(__FILE__).parent_path() / "data" / name;
}

struct TransferredNote {
    long onset;
    int key;
};

// mido's notes of the export, by track.
std::map<int, std::vector<TransferredNote>> scorePerformTransferMido(const fs::path& file)
{
    std::map<int, std::vector<TransferredNote>> tracks;
    int status = -1;
    const std::string command = "/usr/bin/python3 '" + scorePerformTransferData("mido-notes.py").string() + "' '" +
        file.string() + "'";
    for (const std::string& line : scorePerformTransferRun(command, &status)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word != "note")
            continue;
        int track = 0;
        TransferredNote note {};
        long length = 0;
        in >> track >> note.onset >> note.key >> length;
        tracks[track].push_back(note);
    }
    return tracks;
}

}  // namespace score_perform_transfer_test
using namespace score_perform_transfer_test;

TEST(ScorePerformTransfer, EachTracksKeysComeBackInOrderAtTheQuantizedOnsets)
{
    if (std::system("/usr/bin/python3 -c 'import mido' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Python's mido is not installed";
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "score-perform-transfer";
    fs::create_directories(folder);
    const fs::path take = folder / "take.mid";
    const fs::path score = folder / "take.qv";
    const fs::path exported = folder / "take-export.mid";
    const fs::path picture = folder / "take.png";
    for (const fs::path& path : {take, score, exported, picture})
        fs::remove(path);
    int status = -1;
    auto output = scorePerformTransferRun(
        "/usr/bin/python3 '" + scorePerformTransferData("mido-write-take.py").string() + "' '" + take.string() + "'",
        &status);
    ASSERT_EQ(status, 0) << scorePerformTransferJoined(output);

    const std::string tool = test::paths::tool("score-perform");
    output = scorePerformTransferRun(tool + " '" + take.string() + "' --transfer '" + score.string() + "'", &status);
    ASSERT_EQ(status, 0) << scorePerformTransferJoined(output);
    EXPECT_NE(scorePerformTransferJoined(output).find("transferred 2 tracks into 1 measures"), std::string::npos);
    output = scorePerformTransferRun(tool + " '" + score.string() + "' --midi '" + exported.string() + "'", &status);
    ASSERT_EQ(status, 0) << scorePerformTransferJoined(output);

    const auto tracks = scorePerformTransferMido(exported);
    std::vector<std::vector<TransferredNote>> withNotes;
    for (const auto& [index, notes] : tracks)
        withNotes.push_back(notes);
    ASSERT_EQ(withNotes.size(), 2u);
    const std::vector<std::vector<TransferredNote>> expected {
        {{0, 60}, {1024, 62}, {2048, 64}, {3072, 65}},
        {{0, 48}, {2048, 43}},
    };
    for (std::size_t track = 0; track < expected.size(); ++track) {
        ASSERT_EQ(withNotes[track].size(), expected[track].size()) << "track " << track;
        for (std::size_t k = 0; k < expected[track].size(); ++k) {
            EXPECT_EQ(withNotes[track][k].key, expected[track][k].key) << "track " << track << " note " << k;
            EXPECT_EQ(withNotes[track][k].onset, expected[track][k].onset) << "track " << track << " note " << k;
        }
    }

    output = scorePerformTransferRun(
        std::string(test::paths::tool("score-render")) + " '" + score.string() + "' '" + picture.string() + "'",
        &status);
    // In the sanitized build the leak checker itself faults at the tool's end in
    // some runs (it misreads the record of the Qt library's thread storage on
    // the main thread): that is no finding about the tool, whose picture is
    // written by then. A leak it finds is reported as such, and fails.
    const std::string said = scorePerformTransferJoined(output);
    if (status != 0 && said.find("LeakSanitizer has encountered a fatal error") != std::string::npos &&
        fs::exists(picture) && fs::file_size(picture) > 1000u)
        GTEST_SKIP() << "the leak checker failed in its own check at score-render's end: " << said;
    ASSERT_EQ(status, 0) << said;
    EXPECT_GT(fs::file_size(picture), 1000u);
}

TEST(ScorePerformTransfer, TheGridMovesTheOnsetsAndBadArgumentsAreRefused)
{
    if (std::system("/usr/bin/python3 -c 'import mido' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Python's mido is not installed";
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "score-perform-transfer-grid";
    fs::create_directories(folder);
    const fs::path take = folder / "take.mid";
    const fs::path score = folder / "take.qv";
    const fs::path exported = folder / "take-export.mid";
    int status = -1;
    scorePerformTransferRun(
        "/usr/bin/python3 '" + scorePerformTransferData("mido-write-take.py").string() + "' '" + take.string() + "'",
        &status);
    ASSERT_EQ(status, 0);
    const std::string tool = test::paths::tool("score-perform");
    scorePerformTransferRun(
        tool + " '" + take.string() + "' --transfer '" + score.string() + "' --grid 2", &status);
    ASSERT_EQ(status, 0);
    scorePerformTransferRun(tool + " '" + score.string() + "' --midi '" + exported.string() + "'", &status);
    ASSERT_EQ(status, 0);
    const auto tracks = scorePerformTransferMido(exported);
    ASSERT_FALSE(tracks.empty());
    std::vector<long> onsets;
    for (const TransferredNote& note : tracks.begin()->second)
        onsets.push_back(note.onset);
    // 0.05, 1.1, 1.95 and 3.02 on a grid of two quarters: 0, 2, 2, 4.
    EXPECT_EQ(onsets, (std::vector<long> {0, 2048, 2048, 4096}));

    for (const std::string& bad : {std::string("--grid 0"), std::string("--grid x"), std::string("--grid 9")}) {
        scorePerformTransferRun(tool + " '" + take.string() + "' --transfer '" + score.string() + "' " + bad, &status);
        EXPECT_NE(status, 0) << bad;
    }
    const auto output =
        scorePerformTransferRun(tool + " /nonexistent.mid --transfer '" + score.string() + "'", &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(scorePerformTransferJoined(output).find("cannot be read"), std::string::npos);
}

// Every public MIDI test file the reader takes, format 0 (one track holding
// every channel, sometimes in two chunks) and format 1 alike, transfers into
// a score holding each of its notes: mido's note-ons of the file (written
// into the fixture by write-mido-note-ons.py) against mido's notes of the
// score's export, onsets on the transfer's quarter-of-a-beat grid. The files
// mido refuses but the reader reads (in whole or in part) keep the notes the
// reader found; every other file of the corpus is refused with its reason.
TEST(ScorePerformTransfer, EveryNoteOfThePublicTestFilesReachesTheScore)
{
    if (std::system("/usr/bin/python3 -c 'import mido' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Python's mido is not installed";
    const fs::path corpus = fs::path(TESSAREL_SHARED_DIR) / "corpora" / "midi";
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no MIDI corpus at " << corpus;
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "score-perform-transfer-corpus";
    fs::create_directories(folder);
    const std::string tool = test::paths::tool("score-perform");
    // Files mido does not read, and the note-ons the reader keeps of them.
    const std::map<std::string, std::size_t> unread {
        {"test-corrupt-file-missing-byte.mid", 8},
        {"test-non-midi-track.mid", 8},
        {"test-running-status-sysex.mid", 8},
    };
    const auto lines = midoNoteOnsFixture(scorePerformTransferData("mido-note-ons.txt").string());
    ASSERT_FALSE(lines.empty()) << "the mido fixture is missing";
    // Every file of the corpus has its line, so none goes untried.
    std::set<std::string> listed;
    for (const std::vector<std::string>& fields : lines)
        listed.insert(fields[0]);
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() == ".mid") {
            EXPECT_TRUE(listed.contains(entry.path().filename().string()))
                << entry.path().filename() << " has no line in mido-note-ons.txt (write-mido-note-ons.py)";
        }
    }
    std::size_t transferred = 0;
    std::size_t refused = 0;
    for (const std::vector<std::string>& fields : lines) {
        const std::string name = fields[0];
        SCOPED_TRACE(name);
        std::vector<std::pair<long, int>> expected;
        std::size_t expectedCount = 0;
        // A file that gives no score (one mido refuses and the reader finds no
        // note in, a format-2 file, a file of no notes) is refused with the reason.
        const auto refusedWithReason = [&] {
            const fs::path score = folder / (name + ".qv");
            fs::remove(score);
            int status = -1;
            const auto output = scorePerformTransferRun(
                tool + " '" + (corpus / name).string() + "' --transfer '" + score.string() + "'", &status);
            const std::string said = scorePerformTransferJoined(output);
            EXPECT_NE(status, 0) << said;
            EXPECT_FALSE(fs::exists(score));
            EXPECT_TRUE(said.find("the file holds no notes") != std::string::npos
                || said.find("cannot be read") != std::string::npos)
                << said;
            ++refused;
        };
        if (fields[1] == "unread") {
            const auto known = unread.find(name);
            if (known == unread.end()) {
                refusedWithReason();
                continue;
            }
            expectedCount = known->second;
        } else {
            if (fields[1] == "2") {
                refusedWithReason();
                continue;
            }
            std::stringstream triples(fields.size() > 3 ? fields[3] : "");
            for (std::string triple; triples >> triple;) {
                double beat = 0;
                int key = 0;
                int channel = 0;
                ASSERT_EQ(std::sscanf(triple.c_str(), "%lf:%d:%d", &beat, &key, &channel), 3);
                // Quarter-of-a-beat grid, halves away from zero.
                expected.emplace_back(std::lround(beat * 4.0), key);
            }
            expectedCount = expected.size();
        }
        if (expectedCount == 0) {
            refusedWithReason();
            continue;
        }
        const fs::path score = folder / (name + ".qv");
        const fs::path exported = folder / (name + "-export.mid");
        fs::remove(score);
        fs::remove(exported);
        int status = -1;
        auto output = scorePerformTransferRun(
            tool + " '" + (corpus / name).string() + "' --transfer '" + score.string() + "'", &status);
        ASSERT_EQ(status, 0) << scorePerformTransferJoined(output);
        for (const std::string& said : output)
            EXPECT_TRUE(said.rfind("transferred ", 0) == 0 || said.rfind("score-perform: ", 0) == 0) << said;
        output = scorePerformTransferRun(tool + " '" + score.string() + "' --midi '" + exported.string() + "'", &status);
        ASSERT_EQ(status, 0) << scorePerformTransferJoined(output);

        int division = 0;
        std::vector<std::pair<long, int>> found;
        int status2 = -1;
        for (const std::string& read : scorePerformTransferRun("/usr/bin/python3 '" +
                     scorePerformTransferData("mido-notes.py").string() + "' '" + exported.string() + "'",
                 &status2)) {
            std::istringstream in(read);
            std::string word;
            in >> word;
            if (word == "division")
                in >> division;
            if (word != "note")
                continue;
            int track = 0;
            long onset = 0;
            int key = 0;
            in >> track >> onset >> key;
            ASSERT_GT(division, 0);
            ASSERT_EQ(onset * 4 % division, 0) << "an onset off the grid";
            found.emplace_back(onset * 4 / division, key);
        }
        // Every strike of the file is a note of the score's export, also where
        // one key is struck again: test-2-tracks-type-0.mid strikes key 65 on
        // channel 2 at beat 3 and on channel 1 at beat 4 (72 likewise at beats 7
        // and 8), each lasting one beat, so the first is released where the
        // second is struck; the bytes hold 16 strikes, and the export 16 notes.
        ASSERT_EQ(found.size(), expectedCount);
        if (!expected.empty()) {
            std::sort(expected.begin(), expected.end());
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, expected);
            // Each note also keeps its length: as the score plays it (seven
            // eighths of its last tied value) and no longer than the file's,
            // quantized, with the rest the transfer swallows after it (half a
            // quarter, the recorder's default). A note-off of one note that
            // ended another of its key, or a note the score left too long or
            // too short, is a note the export lacks.
            const auto compared = scorePerformTransferRun("/usr/bin/python3 '" +
                    scorePerformTransferData("mido-take-shapes.py").string() + "' compare '" + (corpus / name).string() +
                    "' '" + exported.string() + "' 0.5",
                &status2);
            ASSERT_EQ(status2, 0) << scorePerformTransferJoined(compared);
            ASSERT_FALSE(compared.empty());
            long notes = -1;
            long kept = -2;
            ASSERT_EQ(std::sscanf(compared.front().c_str(), "notes %ld found %ld", &notes, &kept), 2) << compared.front();
            EXPECT_EQ(kept, notes) << scorePerformTransferJoined(compared);
            EXPECT_EQ(compared.size(), 1u) << scorePerformTransferJoined(compared);
        }
        ++transferred;
    }
    EXPECT_GE(transferred, 25u);
    EXPECT_EQ(transferred + refused, lines.size());
}

// Takes of one to four tracks, one to twenty tempo changes and ten to 2,000
// measures (mido-take-shapes.py writes them: notes from a sixteenth to six
// beats long, some tied over barlines, some struck two at a time, all on the
// grid) transfer into a score whose MIDI export holds every note of the take
// at its key, onset and length. A take of two tracks whose tempo changed
// lost all but the first page's measures of each track once the tempo marks
// had grown the score past its pages.
TEST(ScorePerformTransfer, TakesOfEveryShapeKeepEveryNote)
{
    if (std::system("/usr/bin/python3 -c 'import mido' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Python's mido is not installed";
    struct Shape {
        int tracks;
        int tempi;
        int measures;
    };
    const Shape shapes[] = {{1, 1, 10}, {2, 4, 50}, {1, 20, 300}, {3, 7, 400}, {4, 20, 2000}};
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "score-perform-transfer-shapes";
    fs::create_directories(folder);
    const std::string script = scorePerformTransferData("mido-take-shapes.py").string();
    const std::string tool = test::paths::tool("score-perform");
    for (const Shape& shape : shapes) {
        const std::string name = std::to_string(shape.tracks) + "x" + std::to_string(shape.tempi) + "x" +
            std::to_string(shape.measures);
        SCOPED_TRACE(name);
        const fs::path take = folder / (name + ".mid");
        const fs::path score = folder / (name + ".qv");
        const fs::path exported = folder / (name + "-export.mid");
        int status = -1;
        auto output = scorePerformTransferRun("/usr/bin/python3 '" + script + "' write '" + take.string() + "' " +
                std::to_string(shape.tracks) + " " + std::to_string(shape.tempi) + " " + std::to_string(shape.measures),
            &status);
        ASSERT_EQ(status, 0) << scorePerformTransferJoined(output);
        output = scorePerformTransferRun(tool + " '" + take.string() + "' --transfer '" + score.string() + "'", &status);
        ASSERT_EQ(status, 0) << scorePerformTransferJoined(output);
        EXPECT_EQ(output, (std::vector<std::string> {"transferred " + std::to_string(shape.tracks) + " tracks into " +
                              std::to_string(shape.measures) + " measures"}));
        output = scorePerformTransferRun(tool + " '" + score.string() + "' --midi '" + exported.string() + "'", &status);
        ASSERT_EQ(status, 0) << scorePerformTransferJoined(output);
        output = scorePerformTransferRun(
            "/usr/bin/python3 '" + script + "' compare '" + take.string() + "' '" + exported.string() + "'", &status);
        ASSERT_EQ(status, 0) << scorePerformTransferJoined(output);
        ASSERT_FALSE(output.empty());
        long notes = -1;
        long found = -2;
        ASSERT_EQ(std::sscanf(output.front().c_str(), "notes %ld found %ld", &notes, &found), 2) << output.front();
        EXPECT_GT(notes, 4L * shape.tracks * shape.measures / 3);
        EXPECT_EQ(found, notes) << scorePerformTransferJoined(output);
        EXPECT_EQ(output.size(), 1u) << "notes the take lacks: " << scorePerformTransferJoined(output);
    }
}

// A file of a few kilobytes whose 256 notes are held for 12,000 quarters:
// tied across every barline they would be hundreds of thousands of notes.
// The transfer refuses it, says why, and writes no score.
TEST(ScorePerformTransfer, ATakeTiedAcrossThousandsOfMeasuresIsRefusedWithItsReason)
{
    const fs::path seed = fs::path(__FILE__).parent_path().parent_path() / "fuzz" / "corpus" / "MidiRecorderFuzzer" /
        "held-for-hours.mid";
    ASSERT_TRUE(fs::exists(seed));
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "score-perform-transfer-held";
    fs::create_directories(folder);
    const fs::path score = folder / "held.qv";
    fs::remove(score);
    int status = -1;
    const auto output = scorePerformTransferRun(
        std::string(test::paths::tool("score-perform")) + " '" + seed.string() + "' --transfer '" + score.string() + "'", &status);
    EXPECT_NE(status, 0);
    EXPECT_FALSE(fs::exists(score));
    EXPECT_NE(scorePerformTransferJoined(output).find("the take was not transferred: its notes would be tied across"),
        std::string::npos)
        << scorePerformTransferJoined(output);
}

}  // namespace
}  // namespace tessarel::test
