// Outside MusicXML read in, written out by our writer and read again: what
// the suite files carry (grace notes, transposition, pickups, tempo marks)
// survives, and every written document is valid against the schema.
#include "interchange/MusicXMLScoreWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "document/ScoreView.h"
#include "interchange/ScoreImport.h"
#include "interchange/gmn/GuidoConverter.h"
#include "interchange/musicxml/XMLConverter.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "tests/support/MusicXmlSchema.h"

namespace tessarel {
namespace {
namespace musicxml_export_round_trip_test {

std::filesystem::path suiteFolder()
{
    return std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / "musicxml";
}

std::string exported(const ScoreView& score)
{
    std::string text;
    MusicXMLScoreWriter writer(score);
    writer.setEncodingDate("2026-01-02");
    writer.writeXMLData(text);
    return text;
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

int32_t graceNotesIn(const ScoreView& score)
{
    int32_t count = 0;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
        for (int32_t m = 0; m < store.measureCount(); ++m)
            if (const Measure* measure = store.measureAt(voice, m))
                for (const auto& image : measure->noteList())
                    count += isAnyGraceNote(image->routineCode()) ? 1 : 0;
    return count;
}

// The tempi of every <sound tempo="..."> of a document, as written.
std::set<std::string> soundTempi(const std::string& text)
{
    std::set<std::string> tempi;
    const std::regex pattern("<sound[^>]*tempo=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        tempi.insert((*it)[1].str());
    return tempi;
}

// The first measure element's start tag of the first part.
std::string firstMeasureTag(const std::string& text)
{
    const std::size_t at = text.find("<measure ");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('>', at) - at + 1);
}

std::string withoutPageLayout(std::string text)
{
    const std::size_t start = text.find("<page-layout>");
    const std::size_t end = text.find("</page-layout>");
    if (start != std::string::npos && end != std::string::npos && end > start)
        text.erase(start, end + std::string("</page-layout>").size() - start);
    return text;
}

struct RoundTrip {
    const char* file;
    // What the source, our first reading, our document and its second
    // reading must show.
    std::function<void(const std::string& source, const ScoreView& first, const std::string& written,
        const ScoreView& again)>
        check;
};

const RoundTrip roundTrips[] = {
    {"24a-GraceNotes.xml",
        [](const std::string& source, const ScoreView& first, const std::string& written, const ScoreView& again) {
            // Every grace note of the source (a grace chord's members each) is
            // written as one, and none takes time: the measures stay full.
            EXPECT_GT(graceNotesIn(first), 0);
            EXPECT_EQ(occurrences(written, "<grace"), occurrences(source, "<grace"));
            EXPECT_EQ(graceNotesIn(again), graceNotesIn(first));
        }},
    {"72a-TransposingInstruments.xml",
        [](const std::string&, const ScoreView&, const std::string& written, const ScoreView&) {
            EXPECT_NE(written.find("<transpose>"), std::string::npos);
        }},
    {"46e-PickupMeasure-SecondVoiceStartsLater.xml",
        [](const std::string&, const ScoreView&, const std::string& written, const ScoreView&) {
            EXPECT_NE(firstMeasureTag(written).find("implicit=\"yes\""), std::string::npos) << firstMeasureTag(written);
        }},
    {"21e-Chords-PickupMeasures.xml",
        [](const std::string&, const ScoreView&, const std::string& written, const ScoreView&) {
            EXPECT_NE(firstMeasureTag(written).find("implicit=\"yes\""), std::string::npos) << firstMeasureTag(written);
            // The full measures after it stay explicit.
            EXPECT_EQ(occurrences(written, "implicit=\"yes\""), 1u);
        }},
    {"31c-MetronomeMarks.xml",
        [](const std::string&, const ScoreView&, const std::string& written, const ScoreView& again) {
            // The first mark is a dotted quarter at 100: 150 quarters a minute.
            const std::set<std::string> tempi = soundTempi(written);
            EXPECT_TRUE(tempi.count("150") == 1) << written;
            EXPECT_EQ(soundTempi(exported(again)), tempi);
        }},
};

TEST(MusicXMLExportRoundTrip, SuiteFilesKeepWhatTheyCarry)
{
    if (!std::filesystem::exists(suiteFolder()))
        GTEST_SKIP() << "the MusicXML suite is not at " << suiteFolder();
    for (const RoundTrip& trip : roundTrips) {
        SCOPED_TRACE(trip.file);
        const std::filesystem::path path = suiteFolder() / trip.file;
        if (!std::filesystem::exists(path)) {
            // Not every copy of the suite holds every file; say which is missing.
            std::cout << "[ SKIPPED  ] " << trip.file << " is not in " << suiteFolder() << "\n";
            continue;
        }
        std::string error;
        const std::unique_ptr<ScoreView> first = ScoreImport::open(path, &error);
        ASSERT_NE(first, nullptr) << error;
        const std::string written = exported(*first);
        test::expectValidMusicXml(written, std::string("musicxml-round-trip/") + trip.file);
        // The second reading looks at the music; the page layout an imported
        // score is written with (margins from its set-up record, negative for
        // some suite files) is left out, as the reader refuses such a page.
        const std::string music = withoutPageLayout(written);
        const std::unique_ptr<ScoreView> again = XMLConverter::importBytes(
            reinterpret_cast<const std::uint8_t*>(music.data()), music.size(), &error);
        ASSERT_NE(again, nullptr) << error;
        trip.check(fileText(path), *first, written, *again);
    }
}

// A transposing staff says how its written notes sound: semitones within the
// octave, the steps of that interval, and whole octaves apart.
TEST(MusicXMLExportRoundTrip, ATransposingStaffWritesItsTransposition)
{
    const struct {
        int32_t semitones;
        const char* expected;
    } cases[] = {
        {-2, "<transpose>\n\t\t\t\t\t<diatonic>-1</diatonic>\n\t\t\t\t\t<chromatic>-2</chromatic>\n"},
        {-9, "<diatonic>-5</diatonic>\n\t\t\t\t\t<chromatic>-9</chromatic>\n"},
        {7, "<diatonic>4</diatonic>\n\t\t\t\t\t<chromatic>7</chromatic>\n"},
        {-14, "<chromatic>-2</chromatic>\n\t\t\t\t\t<octave-change>-1</octave-change>"},
        {12, "<diatonic>0</diatonic>\n\t\t\t\t\t<chromatic>0</chromatic>\n\t\t\t\t\t<octave-change>1</octave-change>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.semitones);
        GuidoConverter converter;
        GmnImportError error;
        auto score = converter.importScore("{[ c/4 d e f | g a b c2 ], [ c/1 | c ]}", &error);
        ASSERT_NE(score, nullptr) << error.text();
        score->fields().midiTranspose[0] = c.semitones;
        const std::string text = exported(*score);
        EXPECT_NE(text.find(c.expected), std::string::npos) << text.substr(text.find("<part id=\"P1\">"), 1200);
        // Once, in the first measure, and only for the staff that transposes.
        EXPECT_EQ(occurrences(text, "<transpose>"), 1u);
        EXPECT_LT(text.find("<transpose>"), text.find("<measure number=\"2\""));
        test::expectValidMusicXml(text, "musicxml-round-trip/transposed.xml");
    }
}

}  // namespace musicxml_export_round_trip_test
}  // namespace
}  // namespace tessarel
