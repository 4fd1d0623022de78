// The whole-score MusicXML writer: the part table and its groups, the part
// names, the measure attributes, voices joined by backup and forward, clef
// signs, and documents that validate against the MusicXML schema; outside
// MusicXML read in, written out and read again keeps its grace notes,
// transposition, upbeat and tempo marks.
#include "interchange/MusicXMLScoreWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "interchange/ScoreExport.h"
#include "interchange/ScoreImport.h"
#include "interchange/gmn/GuidoConverter.h"
#include "interchange/musicxml/XMLConverter.h"
#include "model/beams/LMBeam.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"
#include "tests/support/MusicXmlSchema.h"

namespace tessarel {
namespace {
namespace musicxml_score_writer_test {

std::unique_ptr<ScoreView> importedScore(std::string_view text)
{
    GuidoConverter converter;
    GmnImportError error;
    auto score = converter.importScore(text, &error);
    EXPECT_TRUE(score != nullptr) << text << "\n" << error.text();
    return score;
}

std::unique_ptr<ScoreView> importedMusicXml(const std::string& text)
{
    std::string error;
    auto score = XMLConverter::importBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), &error);
    EXPECT_TRUE(score != nullptr) << error;
    return score;
}

std::string exported(const ScoreView& score)
{
    std::string text;
    MusicXMLScoreWriter writer(score);
    writer.setEncodingDate("2026-01-02");
    writer.writeXMLData(text);
    return text;
}

// The text between the start of a part's element and its end.
std::string partText(const std::string& text, int32_t part)
{
    const std::string open = "<part id=\"P" + std::to_string(part) + "\">";
    const std::size_t start = text.find(open);
    if (start == std::string::npos)
        return {};
    return text.substr(start, text.find("</part>", start) - start);
}

// The text of measure m (from 1) of a part.
std::string measureText(const std::string& text, int32_t part, int32_t measure)
{
    const std::string body = partText(text, part);
    const std::size_t start = body.find("<measure number=\"" + std::to_string(measure) + "\"");
    if (start == std::string::npos)
        return {};
    return body.substr(start, body.find("</measure>", start) - start);
}

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Moves everything voice `from` holds into voice `to`, measure by measure.
void moveVoiceContents(ScoreView& score, int32_t from, int32_t to)
{
    MeasureMaster& store = score.measureMaster();
    for (int32_t m = 0; m < store.measureCount(); ++m) {
        const Measure::ImageList images = store.measureAt(from, m)->noteList();
        for (const auto& image : images) {
            store.measureAt(from, m)->softRemoveImage(*image);
            image->setVoiceNum(to);
            store.measureAt(to, m)->addAnyImage(image);
        }
    }
}

constexpr const char* fourStaves = "{ [ c/4 d e f ], [ \\beam( g/8 a ) b/4 c2/2 ], [ e/2 f ], [ g/1 ] }";

TEST(MusicXMLScoreWriter, ACrossingBeamJoinsTwoStavesInOnePart)
{
    auto score = importedScore(fourStaves);
    ASSERT_TRUE(score);
    // The beam of staff 2 reaches a note standing on staff 3.
    const Measure& second = *score->measureMaster().measureAt(ScoreView::voicesPerStaff, 0);
    const LMNote* beamed = nullptr;
    for (const auto& image : second.noteList())
        if (const auto* note = dynamic_cast<const LMNote*>(image.get()); note != nullptr && note->beam())
            beamed = note;
    ASSERT_NE(beamed, nullptr);
    LMImage* member = beamed->beam()->noteList().back();
    member->setStaffAssocOnly(score->findSystemFromMeasure(0)->findStaffObjWithGNum(2));

    MusicXMLScoreWriter writer(*score);
    writer.buildPartStructure();
    const std::vector<MusicXMLScoreWriter::PartRecord> expected {{1, 0, 0}, {2, 1, 2}, {3, 3, 3}};
    ASSERT_EQ(writer.parts().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(writer.parts()[i].partNumber, expected[i].partNumber);
        EXPECT_EQ(writer.parts()[i].firstStaff, expected[i].firstStaff);
        EXPECT_EQ(writer.parts()[i].lastStaff, expected[i].lastStaff);
    }
    const std::string text = exported(*score);
    EXPECT_NE(measureText(text, 2, 1).find("<staves>2</staves>"), std::string::npos) << partText(text, 2);
    EXPECT_NE(text.find("<score-part id=\"P3\">"), std::string::npos);
    EXPECT_EQ(text.find("<score-part id=\"P4\">"), std::string::npos);
    // The beam's notes come first, as the part's cross-staff voice.
    const std::string measure = measureText(text, 2, 1);
    EXPECT_LT(measure.find("<step>G</step>"), measure.find("<step>E</step>")) << measure;
    test::expectValidMusicXml(text, "musicxml-writer/crossing-beam.xml");
}

TEST(MusicXMLScoreWriter, BraceTypesGroupTheParts)
{
    struct Row {
        const char* name;
        int32_t braceType;
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    };
    const Row rows[] = {
        {"brace over all", 0,
            {"<part-group number=\"1\" type=\"start\">\n\t\t\t<group-symbol default-x=\"-7\">brace</group-symbol>\n"
             "\t\t\t<group-barline>yes</group-barline>\n\t\t</part-group>\n\t\t<score-part id=\"P1\">",
                "</score-part>\n\t\t<part-group number=\"1\" type=\"stop\"/>\n\t</part-list>"},
            {}},
        {"bracket over all", 1, {"<group-symbol default-x=\"-7\">bracket</group-symbol>"}, {"brace<"}},
        {"brace over the last two", 2,
            {"<part-group number=\"1\" type=\"start\">\n\t\t\t<group-symbol default-x=\"-7\">brace</group-symbol>\n"
             "\t\t\t<group-barline>yes</group-barline>\n\t\t</part-group>\n\t\t<score-part id=\"P3\">"},
            {}},
        {"no groups", 3, {}, {"part-group"}},
        {"a kind the set-up does not know", 7, {}, {"part-group"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto score = importedScore(fourStaves);
        ASSERT_TRUE(score);
        score->getCBlock().stavesPerSystem = 4;
        score->getCBlock().braceType = row.braceType;
        const std::string text = exported(*score);
        for (const std::string& part : row.expected)
            EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text.substr(0, text.find("<part id"));
        for (const std::string& part : row.absent)
            EXPECT_EQ(text.find(part), std::string::npos) << part;
        test::expectValidMusicXml(text, "musicxml-writer/braces-" + std::to_string(row.braceType) + ".xml");
    }
}

TEST(MusicXMLScoreWriter, EachExportStartsItsGroupsAfresh)
{
    auto score = importedScore(fourStaves);
    ASSERT_TRUE(score);
    score->getCBlock().stavesPerSystem = 4;
    score->getCBlock().braceType = 0;
    MusicXMLScoreWriter writer(*score);
    std::string first;
    writer.writeXMLData(first);
    ASSERT_NE(first.find("part-group"), std::string::npos);
    score->getCBlock().braceType = 7;
    std::string second;
    writer.writeXMLData(second);
    EXPECT_EQ(second.find("part-group"), std::string::npos);
    EXPECT_EQ(occurrences(second, "<score-partwise"), 1u) << "the second document holds only itself";
}

TEST(MusicXMLScoreWriter, UnlabelledStavesAreNamedButNotPrinted)
{
    auto score = importedScore(fourStaves);
    ASSERT_TRUE(score);
    const std::string text = exported(*score);
    EXPECT_NE(text.find("<part-name print-object=\"no\">Staff 3</part-name>"), std::string::npos);
    EXPECT_NE(text.find("<part-abbreviation print-object=\"no\">St 3</part-abbreviation>"), std::string::npos);
    EXPECT_NE(text.find("<instrument-name>Staff 3</instrument-name>"), std::string::npos);
}

TEST(MusicXMLScoreWriter, DivisionsKeysAndTimes)
{
    auto score = importedScore("{ [ \\meter<\"3/4\"> c/4 d e f g a b c d ], [ \\meter<\"3/4\"> c0/2. ] }");
    ASSERT_TRUE(score);
    // The third measure changes to one flat.
    MeasureInfo& third = *score->measureInfo(2);
    third.changeKeySigType(-1);
    third.setDisplayKeySig(true);
    third.setKeySigObj(third.buildNewKeySig(-1));
    const std::string text = exported(*score);
    for (int32_t part = 1; part <= 2; ++part) {
        SCOPED_TRACE(part);
        EXPECT_NE(measureText(text, part, 1).find("<divisions>36960</divisions>"), std::string::npos);
        EXPECT_EQ(measureText(text, part, 2).find("<divisions>"), std::string::npos);
        EXPECT_NE(measureText(text, part, 2).find("<attributes>"), std::string::npos) << "written also when empty";
        EXPECT_NE(measureText(text, part, 1).find("<beats>3</beats>\n"), std::string::npos);
    }
    EXPECT_EQ(measureText(text, 1, 1).find("<key>"), std::string::npos) << "C major is where the part starts";
    const std::string changed = measureText(text, 1, 3);
    EXPECT_NE(changed.find("<key>"), std::string::npos) << changed;
    EXPECT_NE(changed.find("<fifths>-1</fifths>"), std::string::npos) << changed;
    EXPECT_NE(changed.find("<mode>major</mode>"), std::string::npos);
    test::expectValidMusicXml(text, "musicxml-writer/keys.xml");
}

TEST(MusicXMLScoreWriter, ASecondVoiceFollowsABackup)
{
    auto score = importedScore("{ [ c/4 d e f ], [ g/2 a ] }");
    ASSERT_TRUE(score);
    moveVoiceContents(*score, ScoreView::voicesPerStaff, 1);
    const std::string measure = measureText(exported(*score), 1, 1);
    const std::size_t backup = measure.find("<backup>\n\t\t\t\t<duration>147840</duration>\n\t\t\t</backup>");
    ASSERT_NE(backup, std::string::npos) << measure;
    EXPECT_EQ(occurrences(measure, "<backup>"), 1u);
    EXPECT_EQ(occurrences(measure, "<forward>"), 0u);
    EXPECT_EQ(occurrences(measure.substr(0, backup), "<voice>1</voice>"), 4u);
    EXPECT_EQ(occurrences(measure.substr(backup), "<voice>2</voice>"), 2u) << measure;
}

// A voice before its entry: the file leaves its staff unprinted while it rests,
// and the export keeps the rests (and the staff's mark) where they were.
TEST(MusicXMLScoreWriter, AStaffHiddenOnASystemKeepsItsMusic)
{
    std::string text = "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>"
                       "<score-part id=\"P1\"><part-name>Voice</part-name></score-part>"
                       "<score-part id=\"P2\"><part-name>Piano</part-name></score-part></part-list>";
    for (int part = 1; part <= 2; ++part) {
        text += "<part id=\"P" + std::to_string(part) + "\">";
        for (int m = 1; m <= 8; ++m) {
            text += "<measure number=\"" + std::to_string(m) + "\">";
            if (m == 1)
                text += std::string("<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type>"
                                    "</time><clef><sign>G</sign><line>2</line></clef>")
                    + (part == 1 ? "<staff-details print-object=\"no\"/>" : "") + "</attributes>";
            if (part == 1 && m == 5)
                text += "<attributes><staff-details print-object=\"yes\"/></attributes>";
            const bool rests = part == 1 && m < 5;
            text += rests ? "<note><rest measure=\"yes\"/><duration>4</duration></note>"
                          : "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration>"
                            "<type>whole</type></note>";
            text += "</measure>";
        }
        text += "</part>";
    }
    text += "</score-partwise>";
    auto score = importedMusicXml(text);
    ASSERT_TRUE(score);
    const Measure* first = score->measureMaster().measureAt(0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->hidden()) << "the fixture no longer hides the resting staff";
    const std::string written = exported(*score);
    const std::string measure = measureText(written, 1, 1);
    EXPECT_NE(measure.find("print-object=\"no\""), std::string::npos) << measure;
    EXPECT_EQ(occurrences(measure, "<rest"), 1u) << measure;
    EXPECT_EQ(occurrences(partText(written, 1), "<rest"), 4u);
    EXPECT_EQ(occurrences(partText(written, 1), "<pitch>"), 4u);
}

TEST(MusicXMLScoreWriter, ALateFirstNoteFollowsAForward)
{
    struct Row {
        const char* name;
        const char* gmn;
        int32_t removed;  // notes taken from the start of measure 1
        const char* forward;
    };
    const Row rows[] = {
        {"4/4 from beat 2", "[ c/4 d e f ]", 2, "<duration>73920</duration>\n\t\t\t\t<voice>1</voice>"},
        {"6/8 from beat 3", "[ \\meter<\"6/8\"> c/8 d e f g a ]", 3, "<duration>55440</duration>\n\t\t\t\t<voice>1</voice>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto score = importedScore(row.gmn);
        ASSERT_TRUE(score);
        Measure& first = *score->measureMaster().measureAt(0, 0);
        for (int32_t i = 0; i < row.removed; ++i) {
            const auto note = std::find_if(first.noteList().begin(), first.noteList().end(),
                [](const auto& image) { return isAnyNoteOrRest(image->routineCode()); });
            ASSERT_NE(note, first.noteList().end());
            first.softRemoveImage(**note);
        }
        const std::string text = exported(*score);
        const std::string measure = measureText(text, 1, 1);
        EXPECT_NE(measure.find("<forward>\n\t\t\t\t" + std::string(row.forward)), std::string::npos) << measure;
        EXPECT_EQ(occurrences(measure, "<backup>"), 0u);
        test::expectValidMusicXml(text, "musicxml-writer/forward.xml");
    }
}

TEST(MusicXMLScoreWriter, ClefCodesWriteTheirSigns)
{
    struct Row {
        int32_t code;
        std::string sign;
        int32_t line;
        int32_t octave;
    };
    const Row rows[] = {
        {10, "G", 2, 0}, {11, "F", 4, 0}, {12, "C", 3, 0}, {13, "C", 4, 0}, {14, "G", 2, 1}, {15, "G", 2, -1},
        {16, "F", 4, -1}, {17, "percussion", 3, 0}, {320, "G", 2, 2}, {321, "F", 4, -2}, {322, "G", 1, 0},
        {323, "C", 5, 0}, {324, "C", 2, 0}, {325, "C", 1, 0}, {326, "F", 3, 0}, {327, "F", 5, 0},
        {328, "percussion", 3, 0}, {329, "F", 4, 1}, {99, "G", 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        const MusicXMLScoreWriter::ClefSign sign = MusicXMLScoreWriter::clefSignOf(row.code);
        EXPECT_EQ(sign.sign, row.sign);
        EXPECT_EQ(sign.line, row.line);
        EXPECT_EQ(sign.octave, row.octave);
    }
}

TEST(MusicXMLScoreWriter, AOneStaffPartWritesItsFirstClefBeforeItsFirstNote)
{
    auto score = importedScore("{ [ c/4 d e f ], [ \\clef<\"f4\"> c0/1 ] }");
    ASSERT_TRUE(score);
    const std::string text = exported(*score);
    const std::string bass = measureText(text, 2, 1);
    const std::size_t clef = bass.find("<clef number=\"1\">\n\t\t\t\t\t<sign>F</sign>\n\t\t\t\t\t<line>4</line>");
    ASSERT_NE(clef, std::string::npos) << bass;
    EXPECT_LT(clef, bass.find("<note"));
    EXPECT_EQ(occurrences(partText(text, 2), "<clef "), 1u) << "a clef equal to the current one is not written again";
}

TEST(MusicXMLScoreWriter, TenthsRoundAsTheProgramRounds)
{
    EXPECT_EQ(MusicXMLScoreWriter::tenths(24.0), 40);
    EXPECT_EQ(MusicXMLScoreWriter::tenths(42.0), 70);
    EXPECT_EQ(MusicXMLScoreWriter::tenths(0.3), 0);
    EXPECT_EQ(MusicXMLScoreWriter::tenths(0.31), 1);
}

TEST(MusicXMLScoreWriter, StaffLinesByKind)
{
    EXPECT_EQ(MusicXMLScoreWriter::staffLinesFromCode(0), 5);
    EXPECT_EQ(MusicXMLScoreWriter::staffLinesFromCode(259), 0);
}

TEST(MusicXMLScoreWriter, AClefChangeStandsBeforeTheNoteThatReachesIt)
{
    auto score = importedScore("[ c/4 d e f ]");
    ASSERT_TRUE(score);
    score->measureInfo(0)->addClefPointOnAt(11, 0, 2.0f);
    const std::string measure = measureText(exported(*score), 1, 1);
    const std::size_t bass = measure.find("<sign>F</sign>");
    ASSERT_NE(bass, std::string::npos) << measure;
    // After the second note (ending at beat 2), before the third.
    EXPECT_LT(measure.find("<step>D</step>"), bass);
    EXPECT_GT(measure.find("<step>E</step>"), bass);
    EXPECT_EQ(occurrences(measure, "<clef "), 2u) << "the treble clef first, then the bass clef";
}

TEST(MusicXMLScoreWriter, ARepeatStartIsWrittenAtTheLeftOfItsMeasure)
{
    auto score = importedScore("[ c/4 d e f g a b c2 c d e f ]");
    ASSERT_TRUE(score);
    MSpine* spine = score->spineFromMeasure(1);
    ASSERT_TRUE(spine != nullptr && spine->barline());
    spine->barline()->setHasBeginRepeat(true);
    const std::string text = exported(*score);
    const std::string second = measureText(text, 1, 2);
    const std::string forward = "<barline location=\"left\">\n\t\t\t\t<bar-style>heavy-light</bar-style>\n"
                                "\t\t\t\t<repeat direction=\"forward\"/>\n\t\t\t</barline>";
    const std::size_t at = second.find(forward);
    ASSERT_NE(at, std::string::npos) << second;
    EXPECT_LT(at, second.find("<note"));
    EXPECT_EQ(measureText(text, 1, 1).find("<barline"), std::string::npos);
    EXPECT_EQ(measureText(text, 1, 3).find("<barline"), std::string::npos);
    test::expectValidMusicXml(text, "musicxml-writer/repeat.xml");
}

// A right barline's kind and what it leaves for the next measure's left.
TEST(MusicXMLScoreWriter, RepeatBarlinesAndWhatTheyOpenInTheNextMeasure)
{
    const std::string forward = "<barline location=\"left\">\n\t\t\t\t<bar-style>heavy-light</bar-style>\n"
                                "\t\t\t\t<repeat direction=\"forward\"/>\n\t\t\t</barline>";
    const auto right = [](const std::string& style, bool backward) {
        return "<barline location=\"right\">\n\t\t\t\t<bar-style>" + style + "</bar-style>\n" +
               (backward ? "\t\t\t\t<repeat direction=\"backward\"/>\n" : "") + "\t\t\t</barline>";
    };
    const struct {
        int32_t code;
        std::string first;  // the right barline of the first measure, empty for none
        bool opens;         // the second measure starts with a forward repeat
    } rows[] = {
        {27, right("light-heavy", true), false},
        // An end-and-start repeat ends this measure as an end repeat does.
        {29, right("light-heavy", true), true},
        {26, "", true},
        {24, right("light-heavy", false), false},
        {19, "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        auto score = importedScore("[ c/4 d e f g a b c2 c d e f ]");
        ASSERT_TRUE(score);
        MSpine* spine = score->spineFromMeasure(0);
        ASSERT_TRUE(spine != nullptr && spine->barline() && !spine->barline()->barlineList().empty());
        for (const auto& span : spine->barline()->barlineList())
            span->setRoutineCode(row.code);
        const std::string text = exported(*score);
        const std::string first = measureText(text, 1, 1);
        const std::string second = measureText(text, 1, 2);
        if (row.first.empty()) {
            EXPECT_EQ(first.find("<barline"), std::string::npos) << first;
        } else {
            const std::size_t at = first.find(row.first);
            ASSERT_NE(at, std::string::npos) << first;
            EXPECT_GT(at, first.rfind("</note>")) << "after the notes";
            EXPECT_EQ(occurrences(first, "<barline"), 1u);
        }
        EXPECT_EQ(second.find(forward) != std::string::npos, row.opens) << second;
        EXPECT_EQ(occurrences(second, "<barline"), row.opens ? 1u : 0u) << second;
        EXPECT_EQ(measureText(text, 1, 3).find("<barline"), std::string::npos) << "the repeat is opened once";
        test::expectValidMusicXml(text, "musicxml-writer/repeat-" + std::to_string(row.code) + ".xml");
    }
}

// The first page's distance from the top margin to the first staff's top
// line, plus one system distance: the page height less the top margin, less
// the top line, plus the system spacing, each in tenths first.
TEST(MusicXMLScoreWriter, TheFirstPageGivesTheTopSystemDistance)
{
    auto score = importedScore("[ c/4 d e f ]");
    ASSERT_TRUE(score);
    const std::string first = measureText(exported(*score), 1, 1);
    const LMStaff* top = score->topStaffOnPage(0);
    ASSERT_NE(top, nullptr);
    const auto tenths = [](double points) { return MusicXMLScoreWriter::tenths(points); };
    const double height = score->docRect().height;
    const int32_t expected = tenths(height) - tenths(height - static_cast<double>(score->setupBlock().tMargin))
        - tenths(top->topLine()) + tenths(score->setupBlock().systemSpacing);
    EXPECT_NE(first.find("<top-system-distance>" + std::to_string(expected) + "</top-system-distance>"),
        std::string::npos)
        << first;
    EXPECT_GT(expected, 0);
    EXPECT_EQ(first.find("<system-margins>"), std::string::npos) << "the staff starts at the left margin";
}

// The defaults' system layout gives the system spacing, and as the top
// system distance the page height less the top margin (what the page margins
// start from before the system distance comes off).
TEST(MusicXMLScoreWriter, TheDefaultsGiveTheSystemDistanceAndTheTopSystemDistance)
{
    auto score = importedScore("[ c/4 d e f ]");
    ASSERT_TRUE(score);
    const std::string text = exported(*score);
    const std::size_t start = text.find("<defaults>");
    const std::size_t end = text.find("</defaults>");
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos);
    const std::string defaults = text.substr(start, end - start);
    const auto tenths = [](double points) { return MusicXMLScoreWriter::tenths(points); };
    const int32_t top = tenths(score->docRect().height - static_cast<double>(score->setupBlock().tMargin));
    const int32_t spacing = tenths(score->setupBlock().systemSpacing);
    EXPECT_NE(defaults.find("<top-system-distance>" + std::to_string(top) + "</top-system-distance>"),
        std::string::npos)
        << defaults;
    EXPECT_NE(defaults.find("<system-distance>" + std::to_string(spacing) + "</system-distance>"), std::string::npos)
        << defaults;
    EXPECT_NE(top, spacing);
}

TEST(MusicXMLScoreWriter, PagesAndSystemsStartWithPrintElements)
{
    std::string gmn = "[ ";
    for (int32_t i = 0; i < 40; ++i)
        gmn += "c/4 d e f ";
    gmn += "]";
    auto score = importedScore(gmn);
    ASSERT_TRUE(score);
    const std::string text = exported(*score);
    const std::string first = measureText(text, 1, 1);
    EXPECT_NE(first.find("<print page-number=\"1\">"), std::string::npos) << first;
    EXPECT_NE(first.find("<top-system-distance>"), std::string::npos);
    EXPECT_EQ(first.find("new-page"), std::string::npos);
    const System* second = score->nextSystem(score->findSystemFromMeasure(0));
    ASSERT_NE(second, nullptr);
    const std::string starting = measureText(text, 1, second->firstMeasure() + 1);
    EXPECT_TRUE(starting.find("<print new-system=\"yes\">") != std::string::npos
        || starting.find("<print new-page=\"yes\"") != std::string::npos) << starting;
    EXPECT_EQ(occurrences(text, "<print"), [&] {
        std::size_t systems = 0;
        for (const System* system = score->findSystemFromMeasure(0); system != nullptr; system = score->nextSystem(system))
            ++systems;
        return systems;
    }());
    test::expectValidMusicXml(text, "musicxml-writer/systems.xml");
}

TEST(MusicXMLScoreWriter, HairpinsBecomeWedges)
{
    struct Row {
        const char* name;
        int32_t endMeasure;
        float endBeat;
        // Where the stop stands: after the note of this step, in measure endMeasure + 1.
        const char* stopAfter;
    };
    const Row rows[] = {
        {"within a measure", 0, 3.0f, nullptr},
        {"across a barline", 1, 2.0f, "<step>A</step>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto score = importedScore("[ c/4 d e f g a b c2 ]");
        ASSERT_TRUE(score);
        auto hairpin = std::make_shared<LMGraphics>(145);
        hairpin->setQVScore(score.get());
        hairpin->setMeasureNum(0);
        hairpin->setBeatPos(1.0f);
        hairpin->setMeasureNum2(row.endMeasure);
        hairpin->setBeatPos2(row.endBeat);
        score->measureMaster().measureAt(0, 0)->addAnyImage(hairpin);
        const std::string text = exported(*score);
        const std::string first = measureText(text, 1, 1);
        EXPECT_NE(first.find("type=\"crescendo\""), std::string::npos) << first;
        if (row.stopAfter == nullptr) {
            EXPECT_NE(first.find("type=\"stop\""), std::string::npos) << first;
        } else {
            EXPECT_EQ(first.find("type=\"stop\""), std::string::npos) << first;
            const std::string second = measureText(text, 1, 2);
            const std::size_t stop = second.find("type=\"stop\"");
            ASSERT_NE(stop, std::string::npos) << second;
            EXPECT_GT(stop, second.find(row.stopAfter)) << second;
            EXPECT_LT(stop, second.find("<step>B</step>")) << second;
        }
        test::expectValidMusicXml(text, "musicxml-writer/wedge.xml");
    }
}

// A beam of staff 1 reaching staff 2 makes one part of two staves; its notes
// go first as voice 1, the gap before them filled with the note that starts
// the measure; the second staff's voice follows a backup as voice 3, the
// number the first voice of that staff has in every measure.
TEST(MusicXMLScoreWriter, TheCrossStaffVoiceComesFirstWithItsGapFilled)
{
    auto score = importedScore("{ [ c/4 \\beam( d/8 e ) f/4 g ], [ \\clef<\"f4\"> c0/1 ] }");
    ASSERT_TRUE(score);
    for (const auto& image : score->measureMaster().measureAt(0, 0)->noteList())
        if (const auto* note = dynamic_cast<const LMNote*>(image.get()); note != nullptr && note->beam()) {
            note->beam()->noteList().back()->setStaffAssocOnly(score->findSystemFromMeasure(0)->findStaffObjWithGNum(1));
            break;
        }
    const std::string text = exported(*score);
    const std::string measure = measureText(text, 1, 1);
    std::vector<std::size_t> at;
    for (const char* step : {"<step>C</step>\n\t\t\t\t\t<octave>4", "<step>D</step>", "<step>E</step>", "<step>F</step>",
             "<step>G</step>", "<step>C</step>\n\t\t\t\t\t<octave>3"})
        at.push_back(measure.find(step));
    for (std::size_t i = 0; i < at.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(at[i], std::string::npos) << measure;
        if (i > 0) {
            EXPECT_LT(at[i - 1], at[i]) << measure;
        }
    }
    const std::size_t backup = measure.find("<backup>");
    ASSERT_NE(backup, std::string::npos);
    EXPECT_LT(at[4], backup);
    EXPECT_LT(backup, at[5]);
    EXPECT_EQ(occurrences(measure.substr(0, backup), "<voice>1</voice>"), 5u) << measure;
    EXPECT_NE(measure.find("<voice>3</voice>", backup), std::string::npos) << measure;
    test::expectValidMusicXml(text, "musicxml-writer/cross-staff.xml");
}

// Documents the project did not write by hand validate against the schema.
TEST(MusicXMLScoreWriter, SampleScoresValidate)
{
    {
        auto sample = SampleScore::build();
        test::expectValidMusicXml(exported(*sample), "musicxml-writer/sample.xml");
    }
    {
        auto large = SampleScore::buildLarge(80, 4);
        const std::string text = exported(*large);
        EXPECT_NE(text.find("<score-part id=\"P80\">"), std::string::npos);
        test::expectValidMusicXml(text, "musicxml-writer/large.xml");
    }
}

TEST(MusicXMLScoreWriter, GmnExamplesExportValidDocuments)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / "gmn" / "gmn-examples";
    if (!std::filesystem::exists(folder))
        GTEST_SKIP() << "the GMN corpus is not at " << folder;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".gmn")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    int32_t exportedCount = 0;
    // Every fifth file keeps the sanitized build quick; all of them share the writer.
    for (std::size_t i = 0; i < files.size(); i += 5) {
        SCOPED_TRACE(files[i].string());
        GuidoConverter converter;
        GmnImportError error;
        auto score = converter.readGuidoFile(files[i].string(), &error);
        if (!score)
            continue;
        ++exportedCount;
        test::expectValidMusicXml(exported(*score), "musicxml-writer/corpus.xml");
    }
    EXPECT_GT(exportedCount, 20);
}

// ---- Outside files read in, written out and read again ----

std::filesystem::path suiteFolder()
{
    return std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / "musicxml";
}


std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
// The words of every text object in the score's measures, sorted.
std::vector<std::string> shownTexts(const ScoreView& score)
{
    std::vector<std::string> texts;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
        for (int32_t m = 0; m < store.measureCount(); ++m)
            if (const Measure* measure = store.measureAt(voice, m))
                for (const auto& image : measure->noteList())
                    if (const auto* text = dynamic_cast<const LMText*>(image.get()))
                        texts.push_back(text->string());
    std::sort(texts.begin(), texts.end());
    return texts;
}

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
    { "24a-GraceNotes.xml",
        [](const std::string& source, const ScoreView& first, const std::string& written, const ScoreView& again) {
            // Every grace note of the source (a grace chord's members each) is
            // written as one, and none takes time: the measures stay full.
            EXPECT_GT(graceNotesIn(first), 0);
            EXPECT_EQ(occurrences(written, "<grace"), occurrences(source, "<grace"));
            EXPECT_EQ(graceNotesIn(again), graceNotesIn(first));
        } },
    { "72a-TransposingInstruments.xml",
        [](const std::string&, const ScoreView&, const std::string& written, const ScoreView&) {
            EXPECT_NE(written.find("<transpose>"), std::string::npos);
        } },
    { "46e-PickupMeasure-SecondVoiceStartsLater.xml",
        [](const std::string&, const ScoreView&, const std::string& written, const ScoreView&) {
            EXPECT_NE(firstMeasureTag(written).find("implicit=\"yes\""), std::string::npos) << firstMeasureTag(written);
        } },
    { "21e-Chords-PickupMeasures.xml",
        [](const std::string&, const ScoreView&, const std::string& written, const ScoreView&) {
            EXPECT_NE(firstMeasureTag(written).find("implicit=\"yes\""), std::string::npos) << firstMeasureTag(written);
            // The full measures after it stay explicit.
            EXPECT_EQ(occurrences(written, "implicit=\"yes\""), 1u);
        } },
    { "31c-MetronomeMarks.xml",
        [](const std::string&, const ScoreView& first, const std::string& written, const ScoreView& again) {
            // The first mark is a dotted quarter at 100: 150 quarters a minute.
            const std::set<std::string> tempi = soundTempi(written);
            EXPECT_TRUE(tempi.count("150") == 1) << written;
            EXPECT_EQ(soundTempi(exported(again)), tempi);
            // The tempo map plays without showing a mark: what the page shows
            // comes back once, not beside a metronome mark of the map's.
            EXPECT_EQ(occurrences(written, "<metronome print-object=\"no\">"), occurrences(written, "<metronome"));
            EXPECT_EQ(shownTexts(again), shownTexts(first));
        } },
};

TEST(MusicXMLScoreWriterRoundTrip, SuiteFilesKeepWhatTheyCarry)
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

// A quintuplet nested in a triplet: the file stops the inner level with a
// bare <tuplet number="2" type="stop"/>. Read in and written out, the inner
// level ends on its fifth note, and the triplet's last two eighths keep the
// triplet's ratio alone, each bracket written.
TEST(MusicXMLScoreWriterRoundTrip, ANestedTupletEndsWhereTheFileStopsIt)
{
    const auto note = [](int32_t duration, const char* ratio, const std::string& notations) {
        return "<note><pitch><step>B</step><octave>4</octave></pitch><duration>" + std::to_string(duration)
            + "</duration><voice>1</voice><type>eighth</type><time-modification>" + ratio + "</time-modification>"
            + (notations.empty() ? "" : "<notations>" + notations + "</notations>") + "</note>";
    };
    const char* triplet = "<actual-notes>3</actual-notes><normal-notes>2</normal-notes>";
    const char* both = "<actual-notes>15</actual-notes><normal-notes>4</normal-notes>";
    std::string notes = note(10, triplet, "<tuplet number=\"1\" type=\"start\"/>") + note(10, triplet, "")
        + note(4, both,
            "<tuplet number=\"2\" type=\"start\"><tuplet-actual><tuplet-number>5</tuplet-number></tuplet-actual>"
            "<tuplet-normal><tuplet-number>2</tuplet-number></tuplet-normal></tuplet>");
    for (int k = 0; k < 3; ++k)
        notes += note(4, both, "");
    notes += note(4, both, "<tuplet number=\"2\" type=\"stop\"/>") + note(10, triplet, "")
        + note(10, triplet, "<tuplet number=\"1\" type=\"stop\"/>");
    const std::string xml = "<score-partwise><part-list><score-part id=\"P1\"><part-name>P</part-name></score-part>"
                            "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>30</divisions>"
                            "<time><beats>2</beats><beat-type>4</beat-type></time></attributes>"
        + notes + "</measure></part></score-partwise>";
    const std::unique_ptr<ScoreView> score = importedMusicXml(xml);
    ASSERT_NE(score, nullptr);
    const std::string written = exported(*score);
    // The note elements in order, each with its time-modification and brackets.
    std::vector<std::string> writtenNotes;
    const std::regex start("<note[ >]");
    for (auto it = std::sregex_iterator(written.begin(), written.end(), start); it != std::sregex_iterator(); ++it) {
        const auto at = static_cast<std::size_t>(it->position());
        writtenNotes.push_back(written.substr(at, written.find("</note>", at) - at));
    }
    ASSERT_EQ(writtenNotes.size(), 9u) << written;
    const auto ratioOf = [](const std::string& text) {
        const std::size_t at = text.find("<actual-notes>");
        return at == std::string::npos ? std::string() : text.substr(at + 14, text.find('<', at + 14) - at - 14);
    };
    const char* const ratios[] = {"3", "3", "15", "15", "15", "15", "15", "3", "3"};
    for (std::size_t k = 0; k < writtenNotes.size(); ++k)
        EXPECT_EQ(ratioOf(writtenNotes[k]), ratios[k]) << "note " << k + 1;
    EXPECT_NE(writtenNotes[0].find("<tuplet bracket"), std::string::npos) << writtenNotes[0];
    EXPECT_NE(writtenNotes[2].find("number=\"2\""), std::string::npos) << writtenNotes[2];
    EXPECT_NE(writtenNotes[6].find("<tuplet number=\"2\" type=\"stop\""), std::string::npos) << writtenNotes[6];
    EXPECT_NE(writtenNotes[8].find("<tuplet number=\"1\" type=\"stop\""), std::string::npos) << writtenNotes[8];
    test::expectValidMusicXml(written, "musicxml-round-trip/nested-tuplet.xml");
}

// A grace note on the lower staff of a piano part, slurred to the note it
// leads to on the upper staff: the slur makes the pair a cross-staff voice,
// and the grace note is written with it, on its own staff.
TEST(MusicXMLScoreWriterRoundTrip, AGraceNoteSlurredAcrossTheStavesIsKept)
{
    const std::string xml =
        "<score-partwise><part-list><score-part id=\"P1\"><part-name>Piano</part-name></score-part></part-list>"
        "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>8</divisions><time><beats>6</beats>"
        "<beat-type>8</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
        "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>"
        "<note><grace slash=\"yes\"/><pitch><step>G</step><octave>3</octave></pitch><voice>1</voice>"
        "<type>eighth</type><staff>2</staff><notations><slur number=\"1\" type=\"start\"/></notations></note>"
        "<note><pitch><step>G</step><octave>4</octave></pitch><duration>24</duration><voice>1</voice>"
        "<type>half</type><dot/><staff>1</staff><notations><slur number=\"1\" type=\"stop\"/></notations></note>"
        "<backup><duration>24</duration></backup>"
        "<note><rest/><duration>24</duration><voice>2</voice><type>half</type><dot/><staff>2</staff></note>"
        "</measure></part></score-partwise>";
    const std::unique_ptr<ScoreView> score = importedMusicXml(xml);
    ASSERT_NE(score, nullptr);
    ASSERT_EQ(graceNotesIn(*score), 1);
    const std::string written = exported(*score);
    ASSERT_EQ(occurrences(written, "<grace"), 1u) << written;
    const std::size_t grace = written.find("<grace");
    const std::size_t end = written.find("</note>", grace);
    EXPECT_NE(written.substr(grace, end - grace).find("<staff>2</staff>"), std::string::npos)
        << written.substr(grace, end - grace);
    // It comes before the note it leads to.
    EXPECT_LT(grace, written.find("<step>G</step>\n\t\t\t\t\t<octave>4</octave>"));
    test::expectValidMusicXml(written, "musicxml-round-trip/cross-staff-grace.xml");
}

// A transposing staff says how its written notes sound: semitones within the
// octave, the steps of that interval, and whole octaves apart.
TEST(MusicXMLScoreWriterRoundTrip, ATransposingStaffWritesItsTransposition)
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

// The notes of a score, each as its measure, beat and the key it sounds.
std::vector<std::tuple<int32_t, float, int32_t>> soundingNotes(const ScoreView& score)
{
    std::vector<std::tuple<int32_t, float, int32_t>> notes;
    const MeasureMaster& store = score.measureMaster();
    const auto add = [&notes](const LMNote& note) {
        notes.emplace_back(note.measureNum(), note.beatPos(), note.keyNote() + note.transInterval());
    };
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
        for (int32_t m = 0; m < store.measureCount(); ++m)
            if (const Measure* measure = store.measureAt(voice, m))
                for (const auto& image : measure->noteList()) {
                    if (const auto* chord = dynamic_cast<const LMChord*>(image.get()))
                        for (const auto& member : chord->noteList())
                            add(*member);
                    else if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
                        add(*note);
                }
    std::sort(notes.begin(), notes.end());
    return notes;
}

// Octave lines and fingered tremolos read from MusicXML are written back: an
// octave line as an octave-shift over the notes it covers, which are written
// at the octave they sound; the two notes of a fingered tremolo with their
// tremolo marks, each showing the whole tremolo's value and taking half its
// time, so the measure holds no backup. Read again, every note sounds where it
// did and the tremolo joins the same notes.
TEST(MusicXMLScoreWriterRoundTrip, OctaveLinesAndFingeredTremolosKeepTheirSound)
{
    const auto pitched = [](const char* step, int octave, const char* type, const std::string& notations = "") {
        return std::string("<note><pitch><step>") + step + "</step><octave>" + std::to_string(octave)
            + "</octave></pitch><duration>1</duration><voice>1</voice><type>" + type + "</type>"
            + (notations.empty() ? "" : "<notations>" + notations + "</notations>") + "</note>";
    };
    const auto shift = [](const char* type, int size) {
        return std::string("<direction><direction-type><octave-shift type=\"") + type + "\" size=\""
            + std::to_string(size) + "\"/></direction-type></direction>";
    };
    struct Case {
        const char* name;
        std::string notes;
        // Texts the export holds, and the measure's text it may not.
        std::vector<std::string> present;
        std::string absent;
    };
    const Case cases[] = {
        {"8va over two notes",
            shift("down", 8) + pitched("C", 6, "quarter") + pitched("D", 6, "quarter") + shift("stop", 8)
                + pitched("E", 5, "quarter") + pitched("F", 5, "quarter"),
            {"type=\"down\"", "size=\"8\"", "type=\"stop\"", "<step>C</step>\n\t\t\t\t\t<octave>6</octave>",
                "<step>E</step>\n\t\t\t\t\t<octave>5</octave>"},
            "type=\"up\""},
        {"15mb over two notes",
            pitched("E", 3, "quarter") + shift("up", 15) + pitched("C", 2, "quarter") + pitched("D", 2, "quarter")
                + shift("stop", 15) + pitched("F", 3, "quarter"),
            {"type=\"up\"", "size=\"15\"", "type=\"stop\"", "<step>C</step>\n\t\t\t\t\t<octave>2</octave>"},
            "type=\"down\""},
        {"a fingered tremolo of two half notes",
            pitched("B", 4, "half", "<ornaments><tremolo type=\"start\">2</tremolo></ornaments>")
                + pitched("D", 5, "half", "<ornaments><tremolo type=\"stop\">2</tremolo></ornaments>")
                + "<note><rest/><duration>2</duration><voice>1</voice><type>half</type></note>",
            {"<tremolo type=\"start\">2</tremolo>", "<tremolo type=\"stop\">2</tremolo>",
                "<duration>36960</duration>\n\t\t\t\t<voice>1</voice>\n\t\t\t\t<type>half</type>"},
            "<backup>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = "<score-partwise><part-list><score-part id=\"P1\"><part-name>P</part-name>"
                                "</score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes>"
                                "<divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                                "</attributes>"
            + c.notes + "</measure></part></score-partwise>";
        std::string error;
        const std::unique_ptr<ScoreView> first =
            XMLConverter::importBytes(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), &error);
        ASSERT_NE(first, nullptr) << error;
        const std::string written = exported(*first);
        const std::string measure = measureText(written, 1, 1);
        for (const std::string& text : c.present)
            EXPECT_NE(measure.find(text), std::string::npos) << text << "\n" << measure;
        EXPECT_EQ(measure.find(c.absent), std::string::npos) << measure;
        test::expectValidMusicXml(written, std::string("musicxml-round-trip/") + c.name + ".xml");
        const std::string music = withoutPageLayout(written);
        const std::unique_ptr<ScoreView> again = XMLConverter::importBytes(
            reinterpret_cast<const std::uint8_t*>(music.data()), music.size(), &error);
        ASSERT_NE(again, nullptr) << error;
        EXPECT_EQ(soundingNotes(*again), soundingNotes(*first));
        EXPECT_EQ(exported(*again).find("<tremolo type=\"start\">") != std::string::npos,
            written.find("<tremolo type=\"start\">") != std::string::npos);
    }
}

// The note elements of a document in order, each from its start tag to its end.
std::vector<std::string> noteElements(const std::string& text)
{
    std::vector<std::string> notes;
    const std::regex start("<note[ >]");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), start); it != std::sregex_iterator(); ++it) {
        const auto at = static_cast<std::size_t>(it->position());
        notes.push_back(text.substr(at, text.find("</note>", at) - at));
    }
    return notes;
}

// The length in quarters and the dots drawn of each note of a score's first
// voice, in order.
std::vector<std::pair<float, int32_t>> firstVoiceLengths(const ScoreView& score)
{
    std::vector<std::pair<float, int32_t>> lengths;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t m = 0; m < store.measureCount(); ++m)
        if (const Measure* measure = store.measureAt(0, m))
            for (const auto& image : measure->noteList()) {
                const auto* chord = dynamic_cast<const LMChord*>(image.get());
                const auto* note = chord != nullptr && !chord->noteList().empty()
                    ? chord->noteList().front().get()
                    : dynamic_cast<const LMNote*>(image.get());
                if (note != nullptr)
                    lengths.emplace_back(dynamic_cast<const LMNote&>(*image).noteDuration(), note->dotted());
            }
    return lengths;
}

// A long (four wholes) is longer than any value a note's code holds: the score
// keeps it, dotted or not, as a breve holding the long's length, drawn with the
// long's dots. Read from MusicXML and written back, each is a long with its
// dots that lasts its whole length, and reads again as it was.
TEST(MusicXMLScoreWriterRoundTrip, ANoteLongerThanABreveIsWrittenAsALong)
{
    const struct {
        int32_t dots;
        int32_t quarters;
        bool chord;
    } cases[] = {{0, 16, false}, {1, 24, false}, {2, 28, false}, {0, 16, true}};
    std::string measures;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto note = [&](const char* step, bool inChord) {
            std::string text = std::string("<note>") + (inChord ? "<chord/>" : "") + "<pitch><step>" + step
                + "</step><octave>5</octave></pitch><duration>" + std::to_string(cases[k].quarters)
                + "</duration><voice>1</voice><type>long</type>";
            for (int32_t d = 0; d < cases[k].dots; ++d)
                text += "<dot/>";
            return text + "</note>";
        };
        measures += "<measure number=\"" + std::to_string(k + 1) + "\"><attributes>"
            + (k == 0 ? "<divisions>1</divisions>" : "") + "<time><beats>" + std::to_string(cases[k].quarters)
            + "</beats><beat-type>4</beat-type></time></attributes>" + note("C", false)
            + (cases[k].chord ? note("E", true) + "<backup><duration>16</duration></backup>"
                                      "<note><rest/><duration>16</duration><voice>2</voice><type>long</type></note>"
                              : "")
            + "</measure>";
    }
    const std::string xml = "<score-partwise><part-list><score-part id=\"P1\"><part-name>P</part-name></score-part>"
                            "</part-list><part id=\"P1\">"
        + measures + "</part></score-partwise>";
    std::string error;
    const std::unique_ptr<ScoreView> first =
        XMLConverter::importBytes(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), &error);
    ASSERT_NE(first, nullptr) << error;
    const std::vector<std::pair<float, int32_t>> lengths = firstVoiceLengths(*first);
    ASSERT_EQ(lengths.size(), std::size(cases));
    const std::string written = exported(*first);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].quarters);
        EXPECT_EQ(lengths[k], std::make_pair(static_cast<float>(cases[k].quarters), cases[k].dots));
        const std::string duration =
            "<duration>" + std::to_string(cases[k].quarters * MusicXMLScoreWriter::divisionsPerQuarter) + "</duration>";
        std::vector<std::string> notes = noteElements(measureText(written, 1, static_cast<int32_t>(k) + 1));
        ASSERT_EQ(notes.size(), cases[k].chord ? 3u : 1u) << written;
        // The chord's second voice holds a long rest.
        notes.resize(cases[k].chord ? 2 : 1);
        for (const std::string& note : notes) {
            EXPECT_NE(note.find(duration), std::string::npos) << note;
            EXPECT_NE(note.find("<type>long</type>"), std::string::npos) << note;
            EXPECT_EQ(occurrences(note, "<dot/>"), static_cast<std::size_t>(cases[k].dots)) << note;
            EXPECT_EQ(note.find("<time-modification>"), std::string::npos) << note;
        }
        // The stream goes back by the whole long to the chord's second voice.
        if (cases[k].chord) {
            EXPECT_NE(measureText(written, 1, static_cast<int32_t>(k) + 1).find("<backup>\n\t\t\t\t" + duration),
                std::string::npos)
                << measureText(written, 1, static_cast<int32_t>(k) + 1);
        }
    }
    test::expectValidMusicXml(written, "musicxml-round-trip/longs.xml");
    const std::string music = withoutPageLayout(written);
    const std::unique_ptr<ScoreView> again =
        XMLConverter::importBytes(reinterpret_cast<const std::uint8_t*>(music.data()), music.size(), &error);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_EQ(firstVoiceLengths(*again), lengths);
}

// Each note and rest of a score's first voice: its measure (from 0), beat (of
// its meter: a whole in 6/1), whether it is a rest, and the length the exports
// give it in quarters.
std::vector<std::tuple<int32_t, float, bool, float>> firstVoiceTimes(const ScoreView& score)
{
    std::vector<std::tuple<int32_t, float, bool, float>> times;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t m = 0; m < store.measureCount(); ++m)
        if (const Measure* measure = store.measureAt(0, m))
            for (const auto& image : measure->noteList()) {
                if (const auto* rest = dynamic_cast<const LMRest*>(image.get()))
                    times.emplace_back(m, image->beatPos(), true, rest->calcDur());
                else if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
                    times.emplace_back(m, image->beatPos(), false, note->noteDuration());
            }
    return times;
}

// A rest that fills its measure is the measure's rest in any meter (the first
// measure's or a later one's): written as one (measure="yes"), lasting its
// measure, a whole's type only where the measure is no longer than a whole. A
// long rest, which the score keeps as a double whole rest holding a long's
// time, is written as a long for its whole length, without a forward to make
// up the rest of it. Read again, every rest and note keeps its beat and length.
TEST(MusicXMLScoreWriterRoundTrip, MeasureRestsAndLongRestsKeepTheirTime)
{
    const std::string rest16 = "<note><rest/><duration>16</duration><voice>1</voice><type>long</type></note>";
    const std::string breve = "<note><pitch><step>D</step><octave>5</octave></pitch><duration>8</duration>"
                              "<voice>1</voice><type>breve</type></note>";
    const std::string xml =
        "<score-partwise><part-list><score-part id=\"P1\"><part-name>P</part-name></score-part></part-list>"
        "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
        "<beat-type>4</beat-type></time></attributes><note><rest/><duration>4</duration><voice>1</voice>"
        "<type>whole</type></note></measure>"
        "<measure number=\"2\"><attributes><time><beats>4</beats><beat-type>1</beat-type></time></attributes>"
        "<note><rest measure=\"yes\"/><duration>16</duration><voice>1</voice></note></measure>"
        "<measure number=\"3\"><attributes><time><beats>6</beats><beat-type>1</beat-type></time></attributes>"
        + rest16 + breve + "</measure><measure number=\"4\">" + breve + rest16 + "</measure>"
        "<measure number=\"5\"><attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>"
        "<note><rest measure=\"yes\"/><duration>3</duration><voice>1</voice></note></measure></part></score-partwise>";
    const std::unique_ptr<ScoreView> first = importedMusicXml(xml);
    ASSERT_NE(first, nullptr);
    const auto times = firstVoiceTimes(*first);
    const std::vector<std::tuple<int32_t, float, bool, float>> expected {
        {0, 0.0f, true, 4.0f}, {1, 0.0f, true, 16.0f}, {2, 0.0f, true, 16.0f}, {2, 4.0f, false, 8.0f},
        {3, 0.0f, false, 8.0f}, {3, 2.0f, true, 16.0f}, {4, 0.0f, true, 3.0f}};
    EXPECT_EQ(times, expected);

    const std::string written = exported(*first);
    test::expectValidMusicXml(written, "musicxml-round-trip/long-rests.xml");
    const auto divisions = [](int32_t quarters) {
        return "<duration>" + std::to_string(quarters * MusicXMLScoreWriter::divisionsPerQuarter) + "</duration>";
    };
    const struct {
        int32_t measure;
        std::size_t note;
        int32_t quarters;
        const char* rest;
        const char* type;
    } rests[] = {{1, 0, 4, "<rest measure=\"yes\">", "<type>whole</type>"}, {2, 0, 16, "<rest measure=\"yes\">", nullptr},
        {3, 0, 16, "<rest>", "<type>long</type>"}, {4, 1, 16, "<rest>", "<type>long</type>"},
        {5, 0, 3, "<rest measure=\"yes\">", "<type>whole</type>"}};
    for (const auto& rest : rests) {
        SCOPED_TRACE(rest.measure);
        const std::string measure = measureText(written, 1, rest.measure);
        const std::vector<std::string> notes = noteElements(measure);
        ASSERT_GT(notes.size(), rest.note) << measure;
        const std::string& note = notes[rest.note];
        EXPECT_NE(note.find(rest.rest), std::string::npos) << note;
        EXPECT_NE(note.find(divisions(rest.quarters)), std::string::npos) << note;
        if (rest.type != nullptr)
            EXPECT_NE(note.find(rest.type), std::string::npos) << note;
        else
            EXPECT_EQ(note.find("<type>"), std::string::npos) << note;
        EXPECT_EQ(note.find("<dot"), std::string::npos) << note;
        EXPECT_EQ(note.find("<time-modification>"), std::string::npos) << note;
        EXPECT_EQ(measure.find("<forward>"), std::string::npos) << measure;
    }
    const std::string music = withoutPageLayout(written);
    const std::unique_ptr<ScoreView> again = importedMusicXml(music);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(firstVoiceTimes(*again), times);
}

// The notes of a measure's text in order, each as its step (R a rest), a
// quote for a grace note, its voice and its staff: "E:1:1 G':1:2".
std::string noteSummary(const std::string& measure)
{
    const std::regex step("<step>([A-G])</step>");
    const std::regex voice("<voice>(\\d+)</voice>");
    const std::regex staff("<staff>(\\d+)</staff>");
    std::string summary;
    for (const std::string& note : noteElements(measure)) {
        std::smatch found;
        summary += summary.empty() ? "" : " ";
        summary += std::regex_search(note, found, step) ? found[1].str() : std::string("R");
        summary += note.find("<grace") != std::string::npos ? "'" : "";
        for (const std::regex* field : {&voice, &staff}) {
            summary += ':';
            summary += std::regex_search(note, found, *field) ? found[1].str() : std::string("?");
        }
    }
    return summary;
}

// Grace notes that change staff: the file writes them in the voice of the note
// they lead to, on the other staff of the part; the import draws them on that
// staff, in a voice of their own that holds nothing else. Written back, they
// stand in the part of that note, in its voice and on their own staff, right
// before it, or right after the last note before them when none follows
// (after graces), where a reader joins them to it; alone in a voice, a reader
// finds no note for them and drops them.
TEST(MusicXMLScoreWriterRoundTrip, AGraceNoteThatChangesStaffStaysWithTheNoteItLeadsTo)
{
    const auto pitched = [](const char* step, int octave, int duration, const char* type, int voice, int staff) {
        return std::string("<note>") + (duration == 0 ? "<grace/>" : "") + "<pitch><step>" + step + "</step><octave>"
            + std::to_string(octave) + "</octave></pitch>"
            + (duration == 0 ? "" : "<duration>" + std::to_string(duration) + "</duration>") + "<voice>"
            + std::to_string(voice) + "</voice><type>" + type + "</type><staff>" + std::to_string(staff)
            + "</staff></note>";
    };
    const auto graces = [&pitched](int voice) {
        return pitched("G", 3, 0, "16th", voice, 2) + pitched("A", 3, 0, "16th", voice, 2);
    };
    const std::string twoStaves = "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                                  "<clef number=\"2\"><sign>F</sign><line>4</line></clef>";
    struct Case {
        const char* name;
        std::string staves;
        std::string music;
        // The notes of the export's first measure.
        const char* written;
    };
    const Case cases[] = {
        {"before the note after them", twoStaves,
            pitched("E", 5, 4, "half", 1, 1) + graces(1) + pitched("F", 5, 2, "quarter", 1, 1)
                + pitched("G", 5, 2, "quarter", 1, 1),
            "E:1:1 G':1:2 A':1:2 F:1:1 G:1:1"},
        // As the test suite's file has it: the part declares one staff.
        {"in a part that declares one staff", "",
            pitched("E", 5, 4, "half", 1, 1) + graces(1) + pitched("F", 5, 4, "half", 1, 1),
            "E:1:1 G':1:2 A':1:2 F:1:1"},
        {"after the last note", twoStaves,
            pitched("E", 5, 4, "half", 1, 1) + pitched("F", 5, 4, "half", 1, 1) + graces(1),
            "E:1:1 F:1:1 G':1:2 A':1:2"},
        // The note after them is in a voice of its own, which a rest begins.
        {"before a note of another voice", twoStaves,
            pitched("E", 5, 8, "whole", 1, 1)
                + "<backup><duration>8</duration></backup><note><rest/><duration>4</duration><voice>2</voice>"
                  "<type>half</type><staff>1</staff></note>"
                + graces(2) + pitched("F", 4, 4, "half", 2, 1),
            "E:1:1 R:2:1 G':2:2 A':2:2 F:2:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml =
            "<score-partwise><part-list><score-part id=\"P1\"><part-name>Piano</part-name></score-part></part-list>"
            "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>2</divisions><time><beats>4</beats>"
            "<beat-type>4</beat-type></time>"
            + c.staves + "</attributes>" + c.music + "</measure></part></score-partwise>";
        std::string error;
        const std::unique_ptr<ScoreView> first =
            XMLConverter::importBytes(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), &error);
        ASSERT_NE(first, nullptr) << error;
        ASSERT_EQ(graceNotesIn(*first), 2);
        const std::string written = exported(*first);
        // One part of two staves.
        EXPECT_EQ(partText(written, 2), "");
        EXPECT_NE(measureText(written, 1, 1).find("<staves>2</staves>"), std::string::npos) << written;
        EXPECT_EQ(noteSummary(measureText(written, 1, 1)), c.written);
        // The voice the grace notes stood in is left empty: the stream does
        // not go back for it.
        if (c.music.find("<backup>") == std::string::npos) {
            EXPECT_EQ(measureText(written, 1, 1).find("<backup>"), std::string::npos) << measureText(written, 1, 1);
        }
        test::expectValidMusicXml(written, std::string("musicxml-round-trip/grace-changing-staff ") + c.name + ".xml");
        const std::string music = withoutPageLayout(written);
        const std::unique_ptr<ScoreView> again =
            XMLConverter::importBytes(reinterpret_cast<const std::uint8_t*>(music.data()), music.size(), &error);
        ASSERT_NE(again, nullptr) << error;
        EXPECT_EQ(graceNotesIn(*again), 2);
        EXPECT_EQ(soundingNotes(*again), soundingNotes(*first));
    }
}

// A rest the file puts on the part's other staff, in a voice whose notes stand
// on this one (the test suite's 02e: voice 2 rests on the lower staff, then
// sounds on the upper), stands on the staff the file gives it, in its voice,
// and is written back there; so is a rest between a voice's notes drawn on
// the other staff.
TEST(MusicXMLScoreWriterRoundTrip, ARestOnThePartsOtherStaffStaysThere)
{
    const auto note = [](const std::string& what, int duration, int voice, int staff) {
        return "<note>" + what + "<duration>" + std::to_string(duration) + "</duration><voice>"
            + std::to_string(voice) + "</voice><staff>" + std::to_string(staff) + "</staff></note>";
    };
    const auto pitch = [](const char* step, int octave) {
        return std::string("<pitch><step>") + step + "</step><octave>" + std::to_string(octave) + "</octave></pitch>";
    };
    const std::string rest = "<rest/>";
    struct Case {
        const char* name;
        std::string first;
        std::string second;
        // The notes of the export's two measures (step or R, voice, staff).
        const char* written;
    };
    const Case cases[] = {
        {"a voice resting below, then sounding above",
            note(pitch("C", 5), 4, 1, 1) + "<backup><duration>4</duration></backup>" + note(rest, 4, 2, 2),
            note(pitch("A", 4), 4, 1, 1) + "<backup><duration>4</duration></backup>" + note(pitch("E", 4), 4, 2, 1),
            "C:1:1 R:2:2 | A:1:1 E:2:1"},
        {"a rest between notes drawn below",
            note(pitch("C", 5), 4, 1, 1) + "<backup><duration>4</duration></backup>" + note(pitch("C", 3), 1, 2, 2)
                + note(rest, 2, 2, 2) + note(pitch("D", 3), 1, 2, 2),
            note(pitch("A", 4), 4, 1, 1) + "<backup><duration>4</duration></backup>" + note(pitch("E", 4), 4, 2, 1),
            "C:1:1 C:2:2 R:2:2 D:2:2 | A:1:1 E:2:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml =
            "<score-partwise><part-list><score-part id=\"P1\"><part-name>Piano</part-name></score-part></part-list>"
            "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
            "<beat-type>4</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
            "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>"
            + c.first + "</measure><measure number=\"2\">" + c.second + "</measure></part></score-partwise>";
        const std::unique_ptr<ScoreView> first = importedMusicXml(xml);
        ASSERT_NE(first, nullptr);
        // The rests stand on the lower staff.
        int32_t rests = 0;
        const MeasureMaster& store = first->measureMaster();
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
            for (const auto& image : store.measureAt(voice, 0)->noteList())
                if (dynamic_cast<const LMRest*>(image.get()) != nullptr) {
                    ++rests;
                    ASSERT_NE(image->staffAssoc(), nullptr);
                    EXPECT_EQ(image->staffAssoc()->gStaffNum(), 1) << "voice " << voice;
                }
        EXPECT_EQ(rests, 1);
        // The voices numbered in the order they come, as a writer may choose
        // its numbers.
        const auto summary = [](const std::string& text) {
            std::string both = noteSummary(measureText(text, 1, 1)) + " | " + noteSummary(measureText(text, 1, 2));
            std::map<char, char> numbers;
            for (std::size_t at = both.find(':'); at != std::string::npos; at = both.find(':', at + 3)) {
                const char given = both[at + 1];
                both[at + 1] = numbers.emplace(given, static_cast<char>('1' + numbers.size())).first->second;
            }
            return both;
        };
        const std::string written = exported(*first);
        EXPECT_EQ(summary(written), c.written) << written;
        test::expectValidMusicXml(written, std::string("musicxml-round-trip/rest-on-other-staff ") + c.name + ".xml");
        const std::unique_ptr<ScoreView> again = importedMusicXml(withoutPageLayout(written));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(summary(exported(*again)), c.written);
    }
}

// A rest the file does not print (print-object="no": Land der Berge's second
// voice rests so beside the first voice's rest) is a rest of its voice kept
// hidden, written back unprinted, and read again so; a printed rest beside it
// stays printed.
TEST(MusicXMLScoreWriterRoundTrip, AHiddenRestStaysAHiddenRestOfItsVoice)
{
    const auto note = [](const std::string& attributes, const std::string& what, int voice) {
        return "<note" + attributes + ">" + what + "<duration>1</duration><voice>" + std::to_string(voice)
            + "</voice><type>quarter</type></note>";
    };
    const std::string e5 = "<pitch><step>E</step><octave>5</octave></pitch>";
    const std::string c4 = "<pitch><step>C</step><octave>4</octave></pitch>";
    const std::string xml =
        "<score-partwise><part-list><score-part id=\"P1\"><part-name>P</part-name></score-part></part-list>"
        "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
        "<beat-type>4</beat-type></time></attributes>"
        + note("", e5, 1) + note("", e5, 1) + note("", e5, 1) + note("", "<rest/>", 1)
        + "<backup><duration>4</duration></backup>" + note("", c4, 2) + note("", c4, 2) + note("", c4, 2)
        + note(" print-object=\"no\"", "<rest/>", 2) + "</measure></part></score-partwise>";
    // The rests of the score: voice, beat, hidden.
    const auto rests = [](const ScoreView& score) {
        std::vector<std::tuple<int32_t, float, bool>> found;
        const MeasureMaster& store = score.measureMaster();
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
            for (const auto& image : store.measureAt(voice, 0)->noteList())
                if (const auto* rest = dynamic_cast<const LMRest*>(image.get()))
                    found.emplace_back(voice, rest->beatPos(), rest->isHidden());
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::unique_ptr<ScoreView> first = importedMusicXml(xml);
    ASSERT_NE(first, nullptr);
    // The file's second voice is the staff's lower voice.
    const std::vector<std::tuple<int32_t, float, bool>> expected {{0, 3.0f, false}, {2, 3.0f, true}};
    EXPECT_EQ(rests(*first), expected);
    const std::string written = exported(*first);
    const std::vector<std::string> notes = noteElements(measureText(written, 1, 1));
    std::vector<bool> unprinted;
    for (const std::string& element : notes)
        if (element.find("<rest") != std::string::npos)
            unprinted.push_back(element.find("print-object=\"no\"") != std::string::npos);
    EXPECT_EQ(unprinted, (std::vector<bool> {false, true})) << written;
    test::expectValidMusicXml(written, "musicxml-round-trip/hidden-rest.xml");
    const std::unique_ptr<ScoreView> again = importedMusicXml(withoutPageLayout(written));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(rests(*again), expected);
}

// Grace notes take no time of their voice, so those that end the music (after
// graces, or graces whose note never comes) ask for no measure after it: the
// score, its export and the export read back have the measures the file has,
// with every grace note. A voice that goes on past them still gets its measures.
TEST(MusicXMLScoreWriterRoundTrip, GraceNotesEndingTheMusicAddNoMeasure)
{
    const auto note = [](const char* step, int duration, const char* type, int voice, bool chord = false) {
        return std::string("<note>") + (duration == 0 ? "<grace/>" : "") + (chord ? "<chord/>" : "") + "<pitch><step>"
            + step + "</step><octave>5</octave></pitch>"
            + (duration == 0 ? "" : "<duration>" + std::to_string(duration) + "</duration>") + "<voice>"
            + std::to_string(voice) + "</voice><type>" + type + "</type></note>";
    };
    const auto measure = [](int number, const std::string& music) {
        return "<measure number=\"" + std::to_string(number) + "\">"
            + (number == 1 ? "<attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type>"
                             "</time></attributes>"
                           : "")
            + music + "</measure>";
    };
    const std::string halves = note("E", 4, "half", 1) + note("E", 4, "half", 1);
    struct Case {
        const char* name;
        std::string measures;
        int32_t count;
        int32_t graces;
    };
    const Case cases[] = {
        {"two after the last note", measure(1, halves + note("G", 0, "16th", 1) + note("A", 0, "16th", 1)), 1, 2},
        // A grace chord counts once.
        {"a grace chord", measure(1, halves + note("G", 0, "eighth", 1) + note("B", 0, "eighth", 1, true)), 1, 1},
        {"one after the second of two measures",
            measure(1, halves) + measure(2, halves + note("F", 0, "eighth", 1)), 2, 1},
        {"a voice going on past them",
            measure(1, halves + note("G", 0, "16th", 1) + "<backup><duration>8</duration></backup>"
                + note("C", 8, "whole", 2))
                + measure(2, note("C", 8, "whole", 2)),
            2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml =
            "<score-partwise><part-list><score-part id=\"P1\"><part-name>P</part-name></score-part></part-list>"
            "<part id=\"P1\">"
            + c.measures + "</part></score-partwise>";
        const std::unique_ptr<ScoreView> first = importedMusicXml(xml);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->measureMaster().measureCount(), c.count);
        EXPECT_EQ(graceNotesIn(*first), c.graces);
        const std::string written = exported(*first);
        EXPECT_EQ(occurrences(written, "<measure "), static_cast<std::size_t>(c.count)) << written;
        const std::unique_ptr<ScoreView> again = importedMusicXml(withoutPageLayout(written));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->measureMaster().measureCount(), c.count);
        EXPECT_EQ(graceNotesIn(*again), c.graces);
    }
    // A GMN text's grace range at its end likewise.
    const std::unique_ptr<ScoreView> gmn = importedScore("[ \\meter<\"4/4\"> c/2 d/2 \\grace( e/16 f/16 ) ]");
    ASSERT_NE(gmn, nullptr);
    EXPECT_EQ(gmn->measureMaster().measureCount(), 1);
    EXPECT_EQ(graceNotesIn(*gmn), 2);
}

// The words of a song go out with the notes they are sung to: each syllable in
// its verse's lyric, saying whether a word begins, goes on or ends there, a
// held syllable with its extender; a chord's once, with its first note; none
// with a grace note before the note it leads to. Read
// back, the song has its syllables, words and verses again.
TEST(MusicXMLScoreWriterRoundTrip, SyllablesAreWrittenWithTheirNotes)
{
    const std::unique_ptr<ScoreView> score = importedScore(
        "[ \\meter<\"4/4\"> \\lyric<\"Hal-\"> c \\lyric<\"le-\"> d \\lyric<\"lu-\"> e \\lyric<\"ja_\"> f "
        "g \\lyric<\"one\"> \\lyric<\"two\", verse=2> \\grace(g/16) a \\lyric<\"chord\"> {c, e} b ]");
    ASSERT_NE(score, nullptr);
    const std::string written = exported(*score);
    test::expectValidMusicXml(written, "song");
    const auto lyric = [](const char* number, const char* syllabic, const char* text, bool extend = false) {
        return std::string("<lyric number=\"") + number + "\">\n\t\t\t\t\t<syllabic>" + syllabic
            + "</syllabic>\n\t\t\t\t\t<text>" + text + "</text>\n" + (extend ? "\t\t\t\t\t<extend/>\n" : "")
            + "\t\t\t\t</lyric>";
    };
    const std::vector<std::string> expected = {lyric("1", "begin", "Hal"), lyric("1", "middle", "le"),
        lyric("1", "middle", "lu"), lyric("1", "end", "ja", true), "", "", lyric("1", "single", "one")
            + "\n\t\t\t\t" + lyric("2", "single", "two"), lyric("1", "single", "chord"), "", ""};
    const std::vector<std::string> notes = noteElements(written);
    ASSERT_EQ(notes.size(), expected.size()) << written;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i + 1));
        if (expected[i].empty())
            EXPECT_EQ(notes[i].find("<lyric"), std::string::npos) << notes[i];
        else
            EXPECT_NE(notes[i].find(expected[i]), std::string::npos) << notes[i];
    }
    std::string error;
    const std::unique_ptr<ScoreView> again =
        XMLConverter::importBytes(reinterpret_cast<const std::uint8_t*>(written.data()), written.size(), &error);
    ASSERT_NE(again, nullptr) << error;
    const auto sung = [](const ScoreView& song) {
        std::vector<std::tuple<std::string, int32_t, bool, bool>> syllables;
        for (const LMLyric* each : song.lyricList())
            syllables.emplace_back(each->getText(), each->verse(), each->hasDash(), each->hasUnderscore());
        std::sort(syllables.begin(), syllables.end());
        return syllables;
    };
    EXPECT_EQ(sung(*again), sung(*score));
}

// A file's syllables come back out as it spells them: a ditto mark, a hyphen
// sung alone, a hyphen or underscore inside a syllable and a leading blank are
// text, and only the syllabic says where a word goes on, even where the file's
// word breaks off with no syllable after it.
TEST(MusicXMLScoreWriterRoundTrip, SyllablesKeepTheFilesText)
{
    struct Row {
        const char* text;
        const char* syllabic;
    };
    const std::vector<Row> rows = {{"\"", "single"}, {"-", "single"}, {" Ah", "single"}, {"circle-x", "single"},
        {"a_b", "single"}, {"Hal", "begin"}, {"-", "middle"}, {"lu", "end"}, {"Mor", "begin"}, {"gen", "middle"}};
    std::string song = "<score-partwise version=\"3.1\"><part-list><score-part id=\"P1\"><part-name>S</part-name>"
                       "</score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1"
                       "</divisions><time><beats>10</beats><beat-type>4</beat-type></time><clef><sign>G</sign>"
                       "<line>2</line></clef></attributes>";
    for (const Row& row : rows)
        song += std::string("<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration>"
                            "<voice>1</voice><type>quarter</type><lyric number=\"1\"><syllabic>")
            + row.syllabic + "</syllabic><text xml:space=\"preserve\">" + (row.text[0] == '"' ? "&quot;" : row.text)
            + "</text></lyric></note>";
    song += "</measure></part></score-partwise>";
    const std::unique_ptr<ScoreView> score = importedMusicXml(song);
    ASSERT_NE(score, nullptr);
    const std::string written = exported(*score);
    const std::vector<std::string> notes = noteElements(written);
    ASSERT_EQ(notes.size(), rows.size()) << written;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].text);
        const std::string text = rows[i].text[0] == '"' ? "&quot;" : rows[i].text;
        EXPECT_NE(notes[i].find(std::string("<syllabic>") + rows[i].syllabic + "</syllabic>"), std::string::npos)
            << notes[i];
        const std::size_t at = notes[i].find("<text");
        ASSERT_NE(at, std::string::npos) << notes[i];
        const std::size_t start = notes[i].find('>', at) + 1;
        EXPECT_EQ(notes[i].substr(start, notes[i].find("</text>", at) - start), text);
    }
}

// The voice number each note of a measure's text is written in, by its step
// and octave ("C#4"); a pitch written twice keeps its last voice.
std::map<std::string, std::string> voicesByPitch(const std::string& measure)
{
    const auto inside = [](const std::string& note, const std::string& tag) {
        const std::size_t at = note.find("<" + tag + ">");
        if (at == std::string::npos)
            return std::string();
        const std::size_t start = at + tag.size() + 2;
        return note.substr(start, note.find("</" + tag + ">", start) - start);
    };
    std::map<std::string, std::string> voices;
    for (const std::string& note : noteElements(measure))
        voices[inside(note, "step") + (inside(note, "alter") == "1" ? "#" : "") + inside(note, "octave")] =
            inside(note, "voice");
    return voices;
}

// A voice that holds a note crossing from the other staff under one of its
// own (two voices of the file the import put together) writes the crossing
// note as a voice of its own: the notes after it stay in their voice.
TEST(MusicXMLScoreWriter, ACrossingNoteUnderAHeldNoteIsAVoiceOfItsOwn)
{
    const auto sixteenth = [](const char* step, int octave, int voice, int staff, const char* alter = "") {
        return std::string("<note><pitch><step>") + step + "</step>" +
            (alter[0] != '\0' ? std::string("<alter>") + alter + "</alter>" : std::string()) + "<octave>" +
            std::to_string(octave) + "</octave></pitch><duration>1</duration><voice>" + std::to_string(voice) +
            "</voice><type>16th</type><staff>" + std::to_string(staff) + "</staff></note>";
    };
    const std::string song =
        "<score-partwise version=\"3.1\"><part-list><score-part id=\"P1\"><part-name>Piano</part-name>"
        "</score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>4</divisions>"
        "<time><beats>2</beats><beat-type>4</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G"
        "</sign><line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>"
        "<note><pitch><step>A</step><octave>4</octave></pitch><duration>4</duration><voice>1</voice><type>"
        "quarter</type><staff>1</staff></note>" +
        sixteenth("G", 4, 1, 1) + sixteenth("B", 4, 1, 1) + sixteenth("D", 5, 1, 1) + sixteenth("C", 5, 1, 1, "1") +
        "<backup><duration>8</duration></backup>" + sixteenth("E", 3, 2, 2) + sixteenth("F", 3, 2, 2) +
        sixteenth("A", 3, 2, 2) + sixteenth("C", 4, 2, 1, "1") +
        "<note><pitch><step>A</step><octave>2</octave></pitch><duration>4</duration><voice>2</voice><type>"
        "quarter</type><staff>2</staff></note></measure></part></score-partwise>";
    const std::unique_ptr<ScoreView> score = importedMusicXml(song);
    ASSERT_NE(score, nullptr);
    const std::string text = exported(*score);
    std::map<std::string, std::string> voices = voicesByPitch(measureText(text, 1, 1));
    for (const char* pitch : {"A4", "G4", "B4", "D5", "C#5", "C#4"})
        ASSERT_EQ(voices.count(pitch), 1u) << pitch << "\n" << measureText(text, 1, 1);
    for (const char* pitch : {"G4", "B4", "D5", "C#5"})
        EXPECT_EQ(voices[pitch], voices["A4"]) << pitch << "\n" << measureText(text, 1, 1);
    EXPECT_NE(voices["C#4"], voices["A4"]) << measureText(text, 1, 1);
    test::expectValidMusicXml(text, "musicxml-writer/crossing-under.xml");
}

// The notes a cross-staff beam leaves in the voice of its first note, after
// the beam, go on in the cross-staff voice instead of a voice of their own.
TEST(MusicXMLScoreWriter, TheCrossStaffVoiceKeepsTheRestOfItsVoice)
{
    auto score = importedScore("{ [ c2/4 d2 e2 f2 ], [ \\clef<\"f4\"> \\beam( c0/8 e0 ) g0/4 a0/2 ] }");
    ASSERT_TRUE(score);
    const int32_t lower = ScoreView::voicesPerStaff;
    LMStaff* upper = score->findSystemFromMeasure(0)->findStaffObjWithGNum(0);
    for (const auto& image : score->measureMaster().measureAt(lower, 0)->noteList())
        if (const auto* note = dynamic_cast<const LMNote*>(image.get()); note != nullptr && note->beam()) {
            note->beam()->noteList().back()->setStaffAssocOnly(upper);
            break;
        }
    const std::string text = exported(*score);
    std::map<std::string, std::string> voices = voicesByPitch(measureText(text, 1, 1));
    for (const char* pitch : {"C3", "E3", "G3", "A3", "D5"})
        ASSERT_EQ(voices.count(pitch), 1u) << pitch << "\n" << measureText(text, 1, 1);
    for (const char* pitch : {"E3", "G3", "A3"})
        EXPECT_EQ(voices[pitch], voices["C3"]) << pitch << "\n" << measureText(text, 1, 1);
    EXPECT_NE(voices["D5"], voices["C3"]) << measureText(text, 1, 1);
    test::expectValidMusicXml(text, "musicxml-writer/cross-staff-rest.xml");
}

// A voice of the file whose notes change staff stays one voice: the import
// keeps the notes drawn on the other staff in the voice they came from, as
// the editor's change of staff does, and a beam over both staves holds all
// its notes. Written back, every note keeps its voice and its own staff, and
// the second reading holds the same voices again.
TEST(MusicXMLScoreWriterRoundTrip, AVoiceMovingBetweenStavesStaysOneVoice)
{
    const auto pitched = [](const char* step, int octave, const char* beam, int voice, int staff, bool chord = false) {
        return std::string("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step + "</step><octave>"
            + std::to_string(octave) + "</octave></pitch><duration>1</duration><voice>" + std::to_string(voice)
            + "</voice><type>eighth</type>" + (*beam != 0 ? std::string("<beam number=\"1\">") + beam + "</beam>" : "")
            + "<staff>" + std::to_string(staff) + "</staff></note>";
    };
    struct Case {
        const char* name;
        std::string music;
        // The notes of the export's first measure: step, voice, staff (a
        // chord's from its highest note; a voice keeps the number of the
        // staff most of its notes stand on).
        const char* written;
    };
    const Case cases[] = {
        {"without a beam",
            pitched("C", 5, "", 1, 1) + pitched("E", 3, "", 1, 2) + pitched("D", 5, "", 1, 1) + pitched("F", 3, "", 1, 2)
                + pitched("E", 5, "", 1, 1) + pitched("G", 3, "", 1, 2) + pitched("F", 5, "", 1, 1)
                + pitched("A", 3, "", 1, 2),
            "C:1:1 E:1:2 D:1:1 F:1:2 E:1:1 G:1:2 F:1:1 A:1:2"},
        {"under a beam going to and fro",
            pitched("G", 3, "begin", 1, 2) + pitched("D", 4, "", 1, 2, true) + pitched("G", 4, "continue", 1, 1)
                + pitched("D", 5, "", 1, 1, true) + pitched("G", 3, "end", 1, 2) + pitched("D", 4, "", 1, 2, true)
                + pitched("G", 4, "begin", 1, 1) + pitched("G", 3, "continue", 1, 2) + pitched("G", 4, "end", 1, 1)
                + "<forward><duration>2</duration><voice>1</voice><staff>1</staff></forward>",
            "D:3:2 G:3:2 D:3:1 G:3:1 D:3:2 G:3:2 G:3:1 G:3:2 G:3:1"},
        {"beside a voice of each staff",
            pitched("C", 5, "", 1, 1) + pitched("D", 5, "", 1, 1) + pitched("E", 5, "", 1, 1) + pitched("F", 5, "", 1, 1)
                + pitched("G", 5, "", 1, 1) + pitched("A", 5, "", 1, 1) + pitched("B", 5, "", 1, 1)
                + pitched("C", 6, "", 1, 1) + "<backup><duration>8</duration></backup>" + pitched("C", 3, "", 2, 2)
                + pitched("E", 4, "", 2, 1) + pitched("D", 3, "", 2, 2) + pitched("F", 4, "", 2, 1)
                + pitched("E", 3, "", 2, 2) + pitched("G", 4, "", 2, 1) + pitched("F", 3, "", 2, 2)
                + pitched("A", 4, "", 2, 1),
            "C:1:1 D:1:1 E:1:1 F:1:1 G:1:1 A:1:1 B:1:1 C:1:1 C:2:2 E:2:1 D:2:2 F:2:1 E:2:2 G:2:1 F:2:2 A:2:1"},
    };
    // Per voice of the score, the notes it holds (chords by their members),
    // each with the staff it is drawn on.
    const auto voices = [](const ScoreView& score) {
        std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> held;
        const MeasureMaster& store = score.measureMaster();
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
            for (int32_t m = 0; m < store.measureCount(); ++m) {
                const Measure* measure = store.measureAt(voice, m);
                if (measure == nullptr)
                    continue;
                for (const auto& image : measure->noteList()) {
                    const auto add = [&](const LMNote& note) {
                        held[voice].emplace_back(note.keyNote(), note.staffAssoc()->gStaffNum());
                    };
                    if (const auto* chord = dynamic_cast<const LMChord*>(image.get()))
                        for (const auto& member : chord->noteList())
                            add(*member);
                    else if (const auto* note = dynamic_cast<const LMNote*>(image.get());
                             note != nullptr && isANote(note->routineCode()))
                        add(*note);
                }
            }
        return held;
    };
    // A piano part of one measure of 4/4 holding the music, read by the import.
    const auto piano = [](const std::string& music) {
        const std::string xml =
            "<score-partwise><part-list><score-part id=\"P1\"><part-name>Piano</part-name></score-part></part-list>"
            "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>2</divisions><time><beats>4</beats>"
            "<beat-type>4</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
            "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>"
            + music + "</measure></part></score-partwise>";
        std::string error;
        auto score = XMLConverter::importBytes(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), &error);
        EXPECT_NE(score, nullptr) << error;
        return score;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ScoreView> first = piano(c.music);
        ASSERT_NE(first, nullptr);
        const auto read = voices(*first);
        // The crossing voice is one voice of the score, drawn on both staves.
        const auto crossing = std::find_if(read.begin(), read.end(), [](const auto& voice) {
            return std::any_of(voice.second.begin(), voice.second.end(), [](const auto& n) { return n.second == 0; })
                && std::any_of(voice.second.begin(), voice.second.end(), [](const auto& n) { return n.second == 1; });
        });
        ASSERT_NE(crossing, read.end()) << "the voice is split by staff";
        const std::string written = exported(*first);
        EXPECT_EQ(noteSummary(measureText(written, 1, 1)), c.written);
        test::expectValidMusicXml(written, std::string("musicxml-round-trip/voice-across-staves ") + c.name + ".xml");
        const std::string music = withoutPageLayout(written);
        std::string error;
        const std::unique_ptr<ScoreView> again =
            XMLConverter::importBytes(reinterpret_cast<const std::uint8_t*>(music.data()), music.size(), &error);
        ASSERT_NE(again, nullptr) << error;
        EXPECT_EQ(voices(*again), read);
    }
    // The beam going to and fro holds its notes on both staves.
    const std::unique_ptr<ScoreView> score = piano(cases[1].music);
    ASSERT_NE(score, nullptr);
    std::set<const NoteGroup*> beams;
    std::set<int32_t> beamedStaves;
    const MeasureMaster& store = score->measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
        if (const Measure* measure = store.measureAt(voice, 0))
            for (const auto& image : measure->noteList())
                if (const auto* note = dynamic_cast<const LMNote*>(image.get()); note != nullptr && note->beam()) {
                    beams.insert(note->beam().get());
                    beamedStaves.insert(note->staffAssoc()->gStaffNum());
                }
    EXPECT_EQ(beams.size(), 2u);
    EXPECT_EQ(beamedStaves, (std::set<int32_t> {0, 1}));
    for (const NoteGroup* beam : beams)
        EXPECT_EQ(beam->noteList().size(), 3u);
    // Notes of one voice sounding together on both staves (a file that names
    // no voices, its staves joined by a backup) are no voice moving between
    // them: each staff's notes stay in a voice of their own staff.
    const std::unique_ptr<ScoreView> together = piano(
        "<note><pitch><step>C</step><octave>5</octave></pitch><duration>8</duration><type>whole</type><staff>1</staff>"
        "</note><backup><duration>8</duration></backup><note><pitch><step>C</step><octave>3</octave></pitch>"
        "<duration>8</duration><type>whole</type><staff>2</staff></note>");
    ASSERT_NE(together, nullptr);
    for (const auto& [voice, held] : voices(*together))
        for (const auto& [key, staff] : held)
            EXPECT_EQ(staff, voice / 3) << key;
}

// The export counts its times in the divisions the score's values need: 36960
// a quarter, times the factors of shorter values and other tuplets (a 256th
// needs 2^6, a tuplet of 13 the 13), so that every note keeps its exact
// length and place; a score needing more than 32-bit numbers can count in its
// longest measure keeps 36960 and says why.
TEST(MusicXMLScoreWriterRoundTrip, DivisionsHoldEveryValueTheScoreNeeds)
{
    // n notes of a type, each `duration` long in the file's divisions, in a
    // tuplet of n in the time of `normal` when n is not 0.
    const auto notes = [](int count, const char* type, int duration, int actual, int normal) {
        std::string music;
        for (int k = 0; k < count; ++k)
            music += "<note><pitch><step>C</step><octave>5</octave></pitch><duration>" + std::to_string(duration)
                + "</duration><voice>1</voice><type>" + type + "</type>"
                + (actual != 0 ? "<time-modification><actual-notes>" + std::to_string(actual)
                          + "</actual-notes><normal-notes>" + std::to_string(normal) + "</normal-notes></time-modification>"
                               : std::string())
                + "</note>";
        return music;
    };
    struct Case {
        const char* name;
        int fileDivisions;
        std::string music;
        int32_t divisions;
        // The duration every note is written with.
        int32_t duration;
    };
    const Case cases[] = {
        {"eighths", 2, notes(2, "eighth", 1, 0, 0), 36960, 18480},
        {"256ths", 64, notes(64, "256th", 1, 0, 0), 73920, 1155},
        {"a tuplet of 13", 13, notes(13, "16th", 1, 13, 4), 480480, 36960},
        {"a tuplet of 17", 17, notes(17, "16th", 1, 17, 4), 628320, 36960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml =
            "<score-partwise><part-list><score-part id=\"P1\"><part-name>P</part-name></score-part></part-list>"
            "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>"
            + std::to_string(c.fileDivisions)
            + "</divisions><time><beats>1</beats><beat-type>4</beat-type></time></attributes>" + c.music
            + "</measure></part></score-partwise>";
        std::string error;
        const std::unique_ptr<ScoreView> first =
            XMLConverter::importBytes(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), &error);
        ASSERT_NE(first, nullptr) << error;
        const MusicXMLScoreWriter::Divisions chosen = MusicXMLScoreWriter::divisionsFor(*first);
        EXPECT_EQ(chosen.divisions, c.divisions);
        EXPECT_EQ(chosen.fallback, "");
        const std::string written = exported(*first);
        EXPECT_NE(written.find("<divisions>" + std::to_string(c.divisions) + "</divisions>"), std::string::npos);
        const std::vector<std::string> elements = noteElements(measureText(written, 1, 1));
        ASSERT_FALSE(elements.empty());
        for (const std::string& note : elements)
            EXPECT_NE(note.find("<duration>" + std::to_string(c.duration) + "</duration>"), std::string::npos) << note;
        test::expectValidMusicXml(written, std::string("musicxml-round-trip/divisions ") + c.name + ".xml");
    }
    // Tuplets of 13, 17, 19, 23 and 29 in one measure would need 36960 x
    // 2,800,733 divisions.
    std::string measures;
    int number = 1;
    for (const int n : {13, 17, 19, 23, 29})
        measures += "<measure number=\"" + std::to_string(number++) + "\">"
            + (n == 13 ? "<attributes><divisions>" + std::to_string(13 * 17 * 19 * 23 * 29)
                      + "</divisions><time><beats>1</beats><beat-type>4</beat-type></time></attributes>"
                       : std::string())
            + notes(n, "16th", 13 * 17 * 19 * 23 * 29 / n, n, 4) + "</measure>";
    const std::string xml =
        "<score-partwise><part-list><score-part id=\"P1\"><part-name>P</part-name></score-part></part-list>"
        "<part id=\"P1\">"
        + measures + "</part></score-partwise>";
    std::string error;
    const std::unique_ptr<ScoreView> score =
        XMLConverter::importBytes(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), &error);
    ASSERT_NE(score, nullptr) << error;
    const MusicXMLScoreWriter::Divisions chosen = MusicXMLScoreWriter::divisionsFor(*score);
    EXPECT_EQ(chosen.divisions, 36960);
    EXPECT_NE(chosen.fallback.find("32-bit"), std::string::npos) << chosen.fallback;
    EXPECT_NE(exported(*score).find("<divisions>36960</divisions>"), std::string::npos);
}

}  // namespace musicxml_score_writer_test
}  // namespace
}  // namespace tessarel
