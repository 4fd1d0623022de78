// A MusicXML or GMN score whose measures are short of their meter (an upbeat,
// the part of a measure before a repeat and its complement after it) holds
// them at their own length: the layout spaces them so, Play and the MIDI file
// strike every note at the file's time, without a silence for what a short
// measure lacks, and so does the score saved and opened again, or written as
// MusicXML and read back. The fixtures (tests/fixtures/short-measures) name
// their onsets in their first lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/files/ScoreFile.h"
#include "document/playback/PerformanceBuilder.h"
#include "document/playback/Player.h"
#include "document/playback/ScoreMidiFile.h"
#include "document/score/ScoreView.h"
#include "interchange/MusicXMLScoreWriter.h"
#include "interchange/ScoreImport.h"
#include "interchange/musicxml/XMLConverter.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "playback/RBMidiFileReader.h"
#include "playback/RBNote.h"
#include "playback/RBPart.h"
#include "playback/RBScore.h"
#include "tests/support/PlayedScore.h"

namespace tessarel {
namespace {
namespace short_measure_import_test {

namespace fs = std::filesystem;

std::unique_ptr<ScoreView> fixture(const std::string& name)
{
    const fs::path path = fs::path(TESSAREL_TEST_FIXTURES_DIR) / "short-measures" / name;
    std::string error;
    auto score = ScoreImport::open(path, &error);
    EXPECT_NE(score, nullptr) << name << ": " << error;
    return score;
}

using test::savedAndReopened;

// The measures' lengths in quarters, "1 3 3 3".
std::string lengthsOf(const ScoreView& score)
{
    std::ostringstream text;
    const int32_t measures = score.measureMaster().measureCount();
    for (int32_t m = 0; m < measures; ++m) {
        const MeasureInfo* info = score.measureInfo(m);
        text << (m > 0 ? " " : "") << (info != nullptr ? info->fullMeasureDur() : -1.0f);
    }
    return text.str();
}

// Each strike as "onset/key" in time order, onsets in quarters.
std::string strikesIn(const RBScore& performance)
{
    std::vector<std::pair<double, int32_t>> strikes;
    for (const std::shared_ptr<RBPart>& part : performance.parts())
        for (const std::shared_ptr<RBNote>& event : part->notes())
            if (event->noteType() == RBNote::noteOnType && event->velocity() > 0)
                strikes.emplace_back(std::round(event->timeTag() * 1000.0) / 1000.0, event->keyNum());
    std::sort(strikes.begin(), strikes.end());
    std::ostringstream text;
    for (std::size_t i = 0; i < strikes.size(); ++i)
        text << (i > 0 ? " " : "") << strikes[i].first << "/" << strikes[i].second;
    return text.str();
}

// The numbers of the measures a MusicXML text writes implicit, "1 4".
std::string implicitMeasuresIn(const std::string& text)
{
    std::ostringstream numbers;
    bool first = true;
    // Only the first part's: every part repeats the frame.
    const std::string part = text.substr(0, text.find("</part>"));
    for (std::size_t at = part.find("<measure "); at != std::string::npos; at = part.find("<measure ", at + 1)) {
        const std::string tag = part.substr(at, part.find('>', at) - at);
        if (tag.find("implicit=\"yes\"") == std::string::npos)
            continue;
        const std::size_t number = tag.find("number=\"") + 8;
        numbers << (first ? "" : " ") << tag.substr(number, tag.find('"', number) - number);
        first = false;
    }
    return numbers.str();
}

std::string musicXmlOf(const ScoreView& score)
{
    std::string text;
    MusicXMLScoreWriter writer(score);
    writer.setEncodingDate("2026-01-02");
    writer.writeXMLData(text);
    return text;
}

using test::midiFileOf;
using test::playedBy;

struct ShortMeasureCase {
    const char* file;
    // Every measure's length in quarters.
    const char* lengths;
    // The strikes of Play, of the MIDI file, and of both once saved and reopened.
    const char* strikes;
    // The measures MusicXML writes implicit: an upbeat, and a measure the file
    // read left out of the count.
    const char* implicitMeasures;
};

// The same music as MusicXML and as GMN.
const ShortMeasureCase shortMeasureCases[] = {
    {"upbeat-3-4.musicxml", "1 3 3 3", "0/67 1/72 2/74 3/76 4/77 7/79", "1"},
    {"upbeat-3-4.gmn", "1 3 3 3", "0/67 1/72 2/74 3/76 4/77 7/79", "1"},
    {"upbeat-6-8.musicxml", "0.5 3 3", "0/71 0.5/48 0.5/72 1.5/74 2/43 2/76 3/77 3.5/36 3.5/79", "1"},
    {"upbeat-6-8.gmn", "0.5 3 3", "0/71 0.5/48 0.5/72 1.5/74 2/43 2/76 3/77 3.5/36 3.5/79", "1"},
    // The repeat goes back to the upbeat; its complement follows the repeat.
    {"repeat-complement.musicxml", "1 4 3 1 4",
        "0/67 1/60 1/72 3/74 5/64 5/76 6/77 7/79 8/67 9/60 9/72 11/74 13/64 13/76 14/77 15/79 16/81 17/67 17/83",
        "1 4"},
    {"repeat-complement.gmn", "1 4 3 1 4",
        "0/67 1/60 1/72 3/74 5/64 5/76 6/77 7/79 8/67 9/60 9/72 11/74 13/64 13/76 14/77 15/79 16/81 17/67 17/83",
        "1"},
    // Common time cut short counts as 4/4; the last measure is short too. No
    // upbeat: the first measure is full.
    {"common-time-complement.gmn", "4 3 1 4 2", "0/72 4/76 5/77 6/79 7/72 11/76 12/77 13/79 14/81 15/83 19/84", ""},
};

TEST(ShortMeasureImport, ShortMeasuresPlayAtTheirOwnLength)
{
    for (const ShortMeasureCase& c : shortMeasureCases) {
        SCOPED_TRACE(c.file);
        auto score = fixture(c.file);
        ASSERT_NE(score, nullptr);
        EXPECT_EQ(lengthsOf(*score), c.lengths);
        Player player;
        EXPECT_EQ(strikesIn(*playedBy(*score, player)), c.strikes) << "played";
        EXPECT_EQ(strikesIn(*midiFileOf(*score)), c.strikes) << "as a MIDI file";
        auto reopened = savedAndReopened(*score);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(lengthsOf(*reopened), c.lengths) << "saved and reopened";
        Player again;
        EXPECT_EQ(strikesIn(*playedBy(*reopened, again)), c.strikes) << "saved, reopened and played";
        EXPECT_EQ(strikesIn(*midiFileOf(*reopened)), c.strikes) << "saved, reopened, as a MIDI file";
        const std::string written = musicXmlOf(*score);
        EXPECT_EQ(implicitMeasuresIn(written), c.implicitMeasures) << "as MusicXML";
        std::string error;
        auto readBack = XMLConverter::importBytes(
            reinterpret_cast<const std::uint8_t*>(written.data()), written.size(), &error);
        ASSERT_NE(readBack, nullptr) << error;
        EXPECT_EQ(lengthsOf(*readBack), c.lengths) << "as MusicXML, read back";
        EXPECT_EQ(strikesIn(*midiFileOf(*readBack)), c.strikes) << "as MusicXML, read back, as a MIDI file";
    }
}

// A part that gives no divisions counts its durations in those the part before
// it ended in (not those it began in), and a part that gives its own counts in
// them whatever came before: the short first measure of every part is half of
// 4/4 only when each part's half note is read in its own part's divisions.
TEST(ShortMeasureImport, AShortMeasureIsMeasuredInTheDivisionsEachPartReadsIn)
{
    // A half note in the first measure (the divisions given, if any), a whole
    // note in the second (in the divisions the second measure changes to).
    const auto part = [](const std::string& first, int halfNote, const std::string& second, int wholeNote) {
        return "<measure number=\"1\" implicit=\"yes\">" + first + "<note><pitch><step>C</step><octave>4</octave>"
               "</pitch><duration>" + std::to_string(halfNote) + "</duration></note></measure><measure number=\"2\">"
               + second + "<note><pitch><step>D</step><octave>4</octave></pitch><duration>"
               + std::to_string(wholeNote) + "</duration></note></measure>";
    };
    const auto divisions = [](int count) {
        return "<attributes><divisions>" + std::to_string(count) + "</divisions></attributes>";
    };
    const std::string firstPart = part("<attributes><divisions>1</divisions><time><beats>4</beats>"
                                       "<beat-type>4</beat-type></time></attributes>", 2, divisions(2), 8);
    struct Row {
        const char* name;
        std::vector<std::string> parts;
    };
    const Row rows[] = {
        {"the second part in the divisions the first ended in", {firstPart, part("", 4, "", 8)}},
        {"the second part in its own", {firstPart, part(divisions(3), 6, "", 12)}},
        {"parts after one of their own in its last divisions",
            {firstPart, part(divisions(3), 6, divisions(5), 20), part("", 10, "", 20), part("", 10, "", 20)}},
        {"parts of their own after parts without",
            {firstPart, part("", 4, "", 8), part(divisions(7), 14, "", 28), part("", 14, "", 28),
                part(divisions(1), 2, "", 4)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string xml = "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>";
        for (std::size_t k = 0; k < row.parts.size(); ++k)
            xml += "<score-part id=\"P" + std::to_string(k + 1) + "\"><part-name>P</part-name></score-part>";
        xml += "</part-list>";
        for (std::size_t k = 0; k < row.parts.size(); ++k)
            xml += "<part id=\"P" + std::to_string(k + 1) + "\">" + row.parts[k] + "</part>";
        xml += "</score-partwise>";
        std::string error;
        auto score = XMLConverter::importBytes(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), &error);
        ASSERT_NE(score, nullptr) << error;
        EXPECT_EQ(lengthsOf(*score), "2 4");
    }
}

// A time signature stands where the meter changes, not where a measure is cut
// short of it: common time cut before a repeat, or at the end, shows no new
// signature.
TEST(ShortMeasureImport, AShortMeasureShowsNoTimeSignatureOfItsOwn)
{
    for (const char* file : {"upbeat-3-4.gmn", "repeat-complement.musicxml", "complement-6-8.gmn",
             "common-time-complement.gmn"}) {
        SCOPED_TRACE(file);
        auto score = fixture(file);
        ASSERT_NE(score, nullptr);
        std::ostringstream shown;
        for (int32_t m = 0; m < score->measureMaster().measureCount(); ++m)
            if (score->measureInfo(m)->displayTimeSig())
                shown << "[" << m + 1 << "]";
        EXPECT_EQ(shown.str(), "[1]");
    }
}

// A short measure takes the room of its own beats: an upbeat of one beat is
// laid out narrower than the full measure after it, and every note stands
// between its own measure's barlines, also where a measure of one eighth
// follows one of five, both cut from 6/8, in the middle of a system.
TEST(ShortMeasureImport, ShortMeasuresAreLaidOutAtTheirOwnLength)
{
    for (const char* file : {"upbeat-3-4.musicxml", "upbeat-3-4.gmn", "complement-6-8.gmn", "common-time-complement.gmn"}) {
        SCOPED_TRACE(file);
        auto score = fixture(file);
        ASSERT_NE(score, nullptr);
        const MSpine* upbeat = score->spineFromMeasure(0);
        const MSpine* full = score->spineFromMeasure(1);
        ASSERT_NE(upbeat, nullptr);
        ASSERT_NE(full, nullptr);
        if (score->measureInfo(0)->fullMeasureDur() < score->measureInfo(1)->fullMeasureDur()) {
            EXPECT_LT(upbeat->mWidth(), full->mWidth());
        }
        const MeasureMaster& store = score->measureMaster();
        for (int32_t m = 0; m < store.measureCount(); ++m) {
            const MSpine* spine = score->spineFromMeasure(m);
            ASSERT_NE(spine, nullptr);
            EXPECT_EQ(spine->numBeats(), score->measureInfo(m)->numBeats()) << "measure " << m + 1;
            for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
                const Measure* measure = store.measureAt(voice, m);
                if (measure == nullptr)
                    continue;
                for (const std::shared_ptr<LMImage>& image : measure->noteList()) {
                    if (dynamic_cast<const LMNote*>(image.get()) == nullptr)
                        continue;
                    EXPECT_GT(image->x1(), spine->startMeasure()) << "measure " << m + 1 << " beat " << image->beatPos();
                    EXPECT_LT(image->x1(), spine->endMeasure()) << "measure " << m + 1 << " beat " << image->beatPos();
                }
            }
        }
    }
}

}  // namespace short_measure_import_test
}  // namespace
}  // namespace tessarel
