// The Csound score: its header, statement fields, pitch form, instruments per
// staff and tie chains; and the text rendered by Csound itself with a sine
// orchestra, each note sounding at the frequency its pitch field names.
#include "interchange/CsoundConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/ScoreExport.h"
#include "interchange/gmn/GuidoConverter.h"
#include "model/notes/LMNote.h"
#include "tests/editing/clipboard/PastingScore.h"

namespace tessarel {
namespace {
namespace csound_converter_test {

// Checks the Csound score text twice: as strings and as sound. The string tests turn a score into
// text with csoundOf, and statementsOf keeps the lines that begin with "i" for comparison. The
// last test writes the text to a file, has the csound program render it to a WAV file, loads that
// with csoundReadWave and measures each note with csoundFrequency. Each of those steps reads what
// the one before it wrote, so their order is fixed, and the test is skipped where the csound
// command cannot be run.
std::string csoundOf(const ScoreView& score)
{
    std::string text;
    CsoundConverter::parseScore(text, score);
    return text;
}

// What follows the title line in the header. The f1 statement fills table 1 at time 0 with 1024
// points of a single harmonic, the sine named in its trailing comment.
constexpr const char* csoundHeaderTail = "\n\nf1\t0\t1024\t10\t1\t;SINE WAVE\n\n;************* SCORE *************\n\n";

// Header lines start with ";" or "f" and so drop out. A last line without a newline is still
// examined before the loop ends.
std::vector<std::string> statementsOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.starts_with("i"))
            lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

TEST(CsoundScore, PitchesInOctavePitchClassForm)
{
    // The octave stands before the point and the semitone in hundredths after it: 69 is nine
    // semitones above 60, hence 8.09, and half a semitone adds 0.005. Keys below 0 are held at the
    // pitch of key 0, so -3 also gives 3.0000.
    const std::vector<std::pair<double, std::string>> cases {
        {60.0, "8.0000"}, {69.0, "8.0900"}, {60.5, "8.0050"}, {58.0, "7.1000"}, {72.25, "9.0025"}, {0.0, "3.0000"}, {-3.0, "3.0000"}};
    for (const auto& [midi, expected] : cases) {
        char text[32];
        // Four decimals are enough to show a quarter of a semitone (0.0025), and comparing text
        // avoids exact comparison of doubles.
        std::snprintf(text, sizeof text, "%.4f", CsoundConverter::convertToPch(midi));
        EXPECT_EQ(text, expected) << midi;
    }
}

TEST(CsoundScore, AScoreWithoutNotesIsTheHeaderWithItsNameOnOneLine)
{
    test::PastingScore on(1);
    // Both line-break characters must become spaces, or the name would run out of its ";" comment
    // line. The "\r" is the trailing space in the expected text.
    on.score.setScoreName("Two\nlines\r");
    EXPECT_EQ(csoundOf(on.score), std::string(";**** Conversion From Tessarel Pro file: Two lines ") + csoundHeaderTail);
}

TEST(CsoundScore, StatementsPerStaffWithTransposedPitchAndAmplitudeFromVelocity)
{
    test::PastingScore on(2);
    auto first = on.enter(0, 0.0f, 1.0f, 60, 0);
    first->setNoteVelocity(64);
    auto chained = on.enter(0, 1.0f, 1.0f, 62, 0);
    chained->setNoteVelocity(127);
    on.enter(0, 2.0f, 2.0f, 60, 1)->setNoteVelocity(127);
    auto muted = on.enter(1, 0.0f, 1.0f, 65, 0);
    // A muted note gives no statement: four notes are entered and three lines expected.
    muted->setIsMuted(true);
    on.score.fields().midiTranspose[1] = -2;
    // Velocity 127 is amplitude 10000, so 64 gives 64 / 127 * 10000 = 5039.4. The transposition by
    // -2 touches only i2, where key 60 becomes 58, written 7.1000.
    EXPECT_EQ(statementsOf(csoundOf(on.score)), (std::vector<std::string> {
        "i1\t0.000\t1.000\t5039.4\t8.0000\t",
        "i1\t1.000\t1.000\t10000.0\t8.0200\t",
        "i2\t2.000\t2.000\t10000.0\t7.1000\t",
    }));
}

TEST(CsoundScore, ATieChainIsOneStatementOfItsWholeLength)
{
    GuidoConverter converter;
    GmnImportError error;
    // The tied notes last 1 + 1 + 2 = 4 quarters, so one statement has length 4.000 and the d
    // starts at 4.000.
    auto score = converter.importScore("[ \\tie( c1/4 c1 c1/2 ) d1/4 ]", &error);
    ASSERT_TRUE(score) << error.text();
    const std::vector<std::string> lines = statementsOf(csoundOf(*score));
    ASSERT_EQ(lines.size(), 2u) << csoundOf(*score);
    EXPECT_TRUE(lines[0].starts_with("i1\t0.000\t4.000\t")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("i1\t4.000\t1.000\t")) << lines[1];
}

// ---- Rendered by Csound ------------------------------------------------------------------------

struct CsoundWave {
    int32_t rate = 0;
    std::vector<int16_t> samples;
};

// A mono 16-bit PCM WAV file; empty samples when it is not one.
CsoundWave csoundReadWave(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes {std::istreambuf_iterator<char>(in), {}};
    CsoundWave wave;
    // Reads a little-endian number from its highest byte down: bytes 44 AC 00 00 (hex) give 44100.
    // It checks no bounds, so callers must first know that the bytes exist. The unsigned cast
    // keeps bytes above 0x7f from spreading their sign.
    const auto word = [&bytes](std::size_t at, int size) {
        uint32_t value = 0;
        for (int k = size - 1; k >= 0; --k)
            value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
        return value;
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return wave;
    int32_t channels = 0;
    int32_t bits = 0;
    // Walks the chunks by id and passes over unknown ones. The "fmt " chunk has to come before
    // "data", because channels and bits stay 0 until it is read.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = word(at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > bytes.size())
            break;
        if (id == "fmt " && size >= 16) {
            channels = static_cast<int32_t>(word(body + 2, 2));
            wave.rate = static_cast<int32_t>(word(body + 4, 4));
            bits = static_cast<int32_t>(word(body + 14, 2));
        } else if (id == "data" && channels == 1 && bits == 16) {
            for (std::size_t k = 0; k + 1 < size; k += 2)
                wave.samples.push_back(static_cast<int16_t>(word(body + k, 2)));
        }
        // Chunks are padded to an even length, so a body of 5 bytes advances by 6.
        at = body + size + (size & 1);
    }
    return wave;
}

// The frequency of the sound between two times, by its zero crossings.
double csoundFrequency(const CsoundWave& wave, double from, double to)
{
    const auto first = static_cast<std::size_t>(from * wave.rate);
    const auto last = std::min(wave.samples.size(), static_cast<std::size_t>(to * wave.rate));
    std::size_t crossings = 0;
    std::size_t firstCrossing = 0;
    std::size_t lastCrossing = 0;
    for (std::size_t k = first + 1; k < last; ++k)
        if ((wave.samples[k - 1] < 0) != (wave.samples[k] < 0)) {
            if (crossings == 0)
                firstCrossing = k;
            lastCrossing = k;
            ++crossings;
        }
    // Fewer than three crossings do not span a whole period, and a single one would make the
    // divisor zero. With five crossings 400 samples apart at 44100 Hz, two periods give 220.5 Hz.
    if (crossings < 3)
        return 0.0;
    // Two crossings a period, counted between the first and the last.
    return static_cast<double>(crossings - 1) / 2.0 / (static_cast<double>(lastCrossing - firstCrossing) / wave.rate);
}

TEST(CsoundScore, CsoundRendersTheScoreAtThePitchesItNames)
{
    if (std::system("csound --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "csound is not installed (Debian package csound)";
    GuidoConverter converter;
    GmnImportError error;
    // A melody from middle C; at Csound's default tempo a quarter lasts a second.
    auto score = converter.importScore("[ c1/4 d1 e1 g1 \\tie( c2/4 c2 ) a1/4 c1/4 ]", &error);
    ASSERT_TRUE(score) << error.text();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "csound";
    std::filesystem::create_directories(folder);
    const std::filesystem::path sco = folder / "melody.sco";
    const std::filesystem::path wav = folder / "melody.wav";
    // A wave left by an earlier run must not stand in for one this run failed to write.
    std::filesystem::remove(wav);
    std::string why;
    ASSERT_TRUE(ScoreExport::writeText(ScoreExport::csoundText(*score), sco, &why)) << why;
    const std::filesystem::path orchestra = std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "csound" / "sine.orc";
    const std::filesystem::path log = folder / "csound.log";
    // -W and -s ask for a WAV file of 16-bit samples, the form csoundReadWave accepts; -d turns
    // off displays.
    const std::string command = "csound -d -W -s -o '" + wav.string() + "' '" + orchestra.string() + "' '" + sco.string()
        + "' > '" + log.string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << log;
    std::ifstream logIn(log);
    const std::string logText {std::istreambuf_iterator<char>(logIn), {}};
    EXPECT_NE(logText.find("0 errors in performance"), std::string::npos) << logText;
    const CsoundWave wave = csoundReadWave(wav);
    ASSERT_GT(wave.rate, 0);
    ASSERT_GE(wave.samples.size(), static_cast<std::size_t>(8 * wave.rate));
    struct Note {
        double start;
        double length;
        double hertz;
    };
    // The tied c2 pair is a single two-second note, which makes seven notes in eight seconds.
    const Note notes[] {{0.0, 1.0, 261.626}, {1.0, 1.0, 293.665}, {2.0, 1.0, 329.628}, {3.0, 1.0, 391.995},
        {4.0, 2.0, 523.251}, {6.0, 1.0, 440.0}, {7.0, 1.0, 261.626}};
    for (const Note& note : notes) {
        SCOPED_TRACE(note.start);
        // Leaves out 0.05 s at both ends so that the neighbouring notes do not add crossings. The
        // 1 percent tolerance is well under a semitone, which is about 6 percent.
        const double hertz = csoundFrequency(wave, note.start + 0.05, note.start + note.length - 0.05);
        EXPECT_NEAR(hertz, note.hertz, note.hertz * 0.01);
    }
}

}  // namespace csound_converter_test
}  // namespace
}  // namespace tessarel
