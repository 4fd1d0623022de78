/*
 * Checks the MusicXML element a note writes, from pitch and duration to ties, slides, tuplets,
 * noteheads and tremolo, and validates a whole document against the schema. A MusicXMLWriterState
 * collects the text and remembers which ties and slides are open, so a start must be written
 * before its stop and with the same state. elementOf cuts the latest element out of that growing
 * text for the string searches. Tie numbers are handed out on starts, freed on stops and forgotten
 * on reset, and some tests write a note twice to see what a stop does once its partner is closed.
 */
#include "model/notes/LMNote.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "interchange/MusicXMLWriterState.h"
#include "model/beams/LMTuplet.h"
#include "model/signs/LMFermata.h"
#include "tests/support/LMNoteTestSupport.h"
#include "tests/support/MusicXmlSchema.h"

using namespace tessarel::test;

namespace tessarel {
namespace {
namespace lm_note_musicxml_test {

constexpr int32_t middleCSteps = -2;

// The state keeps appending to one text, so the length before the call marks where this note's
// element begins. measureX is the origin from which default-x is measured.
std::string elementOf(const LMNote& note, MusicXMLWriterState& state, float measureX = 0.0f)
{
    const std::size_t start = state.xml().text().size();
    note.writeXML(measureX, 1, 0, state);
    return state.xml().text().substr(start);
}

TEST(LMNoteMusicXML, MiddleCQuarterElement)
{
    NoteOnStaff on;
    auto note = on.note(middleCSteps);
    note->calcKeyNote(0);
    // Positions are in tenths, 40 to a staff height of 24 points: (70 - 10) x 40 / 24 = 100.
    note->setx1(70.0f);
    MusicXMLWriterState state;
    // Stem up from y 94 by the default stem; default-y from the top line at 124.
    const std::string stemY = [&] {
        char buffer[32];
        // Rounds to one decimal as the writer does; the stem end is read from the note, so the
        // test does not fix the default stem length.
        std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>((note->y2() - 124.0f) * 40.0f / 24.0f));
        return std::string(buffer);
    }();
    EXPECT_EQ(elementOf(*note, state, 10.0f),
        "<note default-x=\"100\">\n"
        "\t<pitch>\n"
        "\t\t<step>C</step>\n"
        "\t\t<octave>4</octave>\n"
        "\t</pitch>\n"
        "\t<duration>36960</duration>\n"
        "\t<voice>1</voice>\n"
        "\t<type>quarter</type>\n"
        "\t<stem default-y=\"" + stemY + "\">up</stem>\n"
        "\t<staff>1</staff>\n"
        "\t<notations>\n"
        "\t</notations>\n"
        "</note>\n");
    EXPECT_EQ(state.xml().depth(), 0);
}

// A slashed grace note says so; an unslashed one is a bare grace element,
// which readers take as an appoggiatura.
TEST(LMNoteMusicXML, AGraceNoteCarriesItsSlash)
{
    for (const bool slashed : {false, true}) {
        SCOPED_TRACE(slashed);
        NoteOnStaff on;
        auto note = on.note(middleCSteps, RoutineCode::GraceEighthNote);
        note->calcKeyNote(0);
        note->setHasSlash(slashed);
        MusicXMLWriterState state;
        const std::string element = elementOf(*note, state);
        EXPECT_NE(element.find(slashed ? "<grace slash=\"yes\"/>" : "<grace/>"), std::string::npos) << element;
    }
}

TEST(LMNoteMusicXML, PitchDurationAndTimeModification)
{
    NoteOnStaff on;
    struct Row {
        const char* what;
        NoteSetup setup;
        bool innerObject;
        const char* expected;
    };
    // A quarter is 36960 divisions, so a triplet eighth takes 18480 x 2 / 3 = 12320 and a dotted
    // half 36960 x 3 = 110880. Nested ratios multiply: 5:4 in 3:2 gives 3 x 5 = 15 actual to 2 x 4
    // = 8 normal notes. Octaves count middle C as 4, so -44, six octaves below it, is octave -2.
    const Row rows[] = {
        {"triplet eighth", {68, middleCSteps, 0, 0, {3, 2}, {}}, false,
            "<duration>12320</duration>|<actual-notes>3</actual-notes>|<normal-notes>2</normal-notes>"},
        {"5:4 in 3:2", {68, middleCSteps, 0, 0, {3, 2}, {5, 4}}, true,
            "<actual-notes>15</actual-notes>|<normal-notes>8</normal-notes>"},
        {"dotted half", {66, middleCSteps, 0, 1, {}, {}}, false, "<duration>110880</duration>|<dot/>"},
        {"F sharp", {67, 1, 1, 0, {}, {}}, false, "<step>F</step>|<alter>1</alter>"},
        {"quarter-tone sharp", {67, middleCSteps, 6, 0, {}, {}}, false,
            "<alter>0.500000</alter>|<accidental>quarter-sharp</accidental>"},
        {"whole writes a stem", {65, middleCSteps, 0, 0, {}, {}}, false, "<type>whole</type>|<stem default-y="},
        {"far below the staff", {67, -44, 0, 0, {}, {}}, false, "<step>C</step>|<octave>-2</octave>"},
        {"below the key table", {67, -38, 0, 0, {}, {}}, false, "<step>B</step>|<octave>-2</octave>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto note = on.note(row.setup);
        if (row.innerObject) {
            auto inner = std::make_shared<LMTuplet>();
            inner->setTupletValue(row.setup.inner.tuplet);
            inner->setInTimeOf(row.setup.inner.inTimeOf);
            note->setTupletImage2(inner);
        }
        MusicXMLWriterState state;
        const std::string element = elementOf(*note, state);
        std::string expected = row.expected;
        std::size_t from = 0;
        // Splits expected at each bar and looks for each piece on its own, so the order of the
        // pieces in the element is not checked. The last piece has no bar after it: bar is npos,
        // the rest of the string is taken and the loop ends.
        while (from <= expected.size()) {
            const std::size_t bar = expected.find('|', from);
            const std::string piece = expected.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
            EXPECT_NE(element.find(piece), std::string::npos) << piece << "\n" << element;
            if (bar == std::string::npos)
                break;
            from = bar + 1;
        }
    }
}

TEST(LMNoteMusicXML, NoteheadsByKindDirectionAndBrackets)
{
    NoteOnStaff on;
    auto note = on.note(0);
    note->calcKeyNote(0);
    // Columns are head type, forced direction, bracket and expected text. Type 7 depends on the
    // stem: up gives the inverted triangle, down the plain one. An empty text means that no
    // notehead may appear, which needs its own check below because an empty string is found in any
    // text.
    const std::tuple<int32_t, int32_t, bool, const char*> rows[] = {
        {7, 1, false, "<notehead filled=\"no\">inverted triangle</notehead>"},
        {7, -1, false, "<notehead filled=\"no\">triangle</notehead>"},
        {8, 1, false, "<notehead>arrow down</notehead>"},
        {15, 1, true, "<notehead filled=\"no\" parentheses=\"yes\">slash</notehead>"},
        {2, 1, true, "<notehead parentheses=\"yes\">x</notehead>"},
        {16, 1, false, ""},
    };
    for (const auto& [head, direction, bracket, expected] : rows) {
        SCOPED_TRACE(head);
        note->setHeadType(head);
        note->setForceDirection(direction);
        note->chooseStemDirection();
        note->setNoteBracket(bracket);
        MusicXMLWriterState state;
        const std::string element = elementOf(*note, state);
        if (*expected == '\0')
            EXPECT_EQ(element.find("notehead"), std::string::npos);
        else
            EXPECT_NE(element.find(expected), std::string::npos) << element;
    }
}

TEST(LMNoteMusicXML, TieChainStopsAndStartsOnTheMiddleNote)
{
    NoteOnStaff on;
    auto a = on.note(0);
    auto b = on.note(0);
    auto c = on.note(0);
    tieNotes(a, b);
    tieNotes(b, c);
    MusicXMLWriterState state;
    EXPECT_NE(elementOf(*a, state).find("<tied type=\"start\" number=\"1\"/>"), std::string::npos);
    // The element is kept in a string because writing this note a second time would no longer find
    // the tie from a open.
    const std::string middle = elementOf(*b, state);
    const std::size_t stop = middle.find("<tied type=\"stop\" number=\"1\"/>");
    const std::size_t start = middle.find("<tied type=\"start\" number=\"1\"/>");
    EXPECT_NE(stop, std::string::npos);
    EXPECT_NE(start, std::string::npos);
    EXPECT_LT(stop, start) << "the start reuses the number only after the stop freed it";
    EXPECT_NE(middle.find("<tie type=\"stop\"/>\n\t<tie type=\"start\"/>"), std::string::npos);
    // This write closes number 1. The next call writes the same note again and finds nothing to
    // close, so that stop has no number.
    EXPECT_NE(elementOf(*c, state).find("<tied type=\"stop\" number=\"1\"/>"), std::string::npos);
    EXPECT_NE(elementOf(*c, state).find("<tied type=\"stop\"/>"), std::string::npos)
        << "written twice, the second stop finds its tie closed";
    EXPECT_EQ(state.ties().openCount(), 0u);
}

TEST(LMNoteMusicXML, ManyOpenTiesAndSlidesGetDistinctNumbersAndRunsStartAfresh)
{
    NoteOnStaff on;
    std::vector<std::shared_ptr<LMNote>> starts;
    std::vector<std::shared_ptr<LMNote>> ends;
    MusicXMLWriterState state;
    std::set<std::string> tieNumbers;
    std::set<std::string> slideNumbers;
    for (int i = 0; i < 8; ++i) {
        starts.push_back(on.note(i));
        ends.push_back(on.note(i));
        tieNotes(starts.back(), ends.back());
        starts.back()->setGlissTo(ends.back());
        starts.back()->setStartsGliss(true);
        ends.back()->setGlissFrom(starts.back().get());
        ends.back()->setEndsGliss(true);
        const std::string element = elementOf(*starts.back(), state);
        const std::size_t tied = element.find("<tied type=\"start\" number=\"");
        const std::size_t slide = element.find("<slide type=\"start\" number=\"");
        ASSERT_NE(tied, std::string::npos);
        ASSERT_NE(slide, std::string::npos);
        // 27 and 28 are the lengths of the two search texts, so each substring starts at the
        // number and runs up to the next quote. The sets drop duplicates, so 8 entries prove 8
        // different numbers.
        tieNumbers.insert(element.substr(tied + 27, element.find('"', tied + 27) - tied - 27));
        slideNumbers.insert(element.substr(slide + 28, element.find('"', slide + 28) - slide - 28));
    }
    EXPECT_EQ(tieNumbers.size(), 8u);
    EXPECT_EQ(slideNumbers.size(), 8u);
    // This call closes both the tie and the slide of pair 6. In the second call the slide falls
    // back to number 1, unlike a tie, which goes without a number.
    EXPECT_NE(elementOf(*ends[6], state).find("<tied type=\"stop\" number=\"7\"/>"), std::string::npos);
    EXPECT_NE(elementOf(*ends[6], state).find("<slide type=\"stop\" number=\"1\"/>"), std::string::npos)
        << "a second stop of the same slide finds it closed";

    // After the reset number 1 goes to the tie of pair 3, and the stop of pair 4 must not take it.
    state.reset();
    EXPECT_NE(elementOf(*starts[3], state).find("<tied type=\"start\" number=\"1\"/>"), std::string::npos);
    EXPECT_NE(elementOf(*ends[4], state).find("<tied type=\"stop\"/>"), std::string::npos)
        << "a stop whose start this run never wrote borrows no open tie's number";
}

TEST(LMNoteMusicXML, TiesBeyondSixteenOpenOnesGoWithoutANumber)
{
    NoteOnStaff on;
    MusicXMLWriterState state;
    // Starts and ends alternate, so notes[2k] opens tie k and notes[2k + 1] ends it. Index 35 thus
    // ends tie 17, which got no number, and index 1 ends tie 0, numbered 1.
    std::vector<std::shared_ptr<LMNote>> notes;
    for (int i = 0; i < 18; ++i) {
        auto start = on.note(0);
        auto end = on.note(0);
        tieNotes(start, end);
        const std::string element = elementOf(*start, state);
        // No stop is written in this loop, so no number is freed: i = 15 takes the last one, and i
        // = 16 and 17 go without.
        if (i < 16)
            EXPECT_NE(element.find("number=\"" + std::to_string(i + 1) + "\""), std::string::npos) << element;
        else
            EXPECT_NE(element.find("<tied type=\"start\"/>"), std::string::npos) << element;
        notes.push_back(start);
        notes.push_back(end);
    }
    EXPECT_NE(elementOf(*notes[35], state).find("<tied type=\"stop\"/>"), std::string::npos);
    EXPECT_NE(elementOf(*notes[1], state).find("<tied type=\"stop\" number=\"1\"/>"), std::string::npos);
}

TEST(LMNoteMusicXML, TupletStartsAndStops)
{
    NoteOnStaff on;
    auto outer = std::make_shared<LMTuplet>();
    auto inner = std::make_shared<LMTuplet>();
    inner->setTupletValue(5);
    inner->setInTimeOf(4);
    inner->setHasBracket(false);
    inner->setShowRatio(true);
    outer->setDirection(-1);
    std::vector<std::shared_ptr<LMNote>> notes;
    for (int i = 0; i < 3; ++i) {
        auto note = on.note(0, 69);
        note->setTupletValue(3);
        note->setInTimeOf(2);
        // Triplet sixteenths last 1/4 x 2/3 = 1/6 of a quarter, so the notes follow each other
        // without gaps.
        note->setBeatPos(static_cast<float>(i) / 6.0f);
        note->recalcDuration();
        note->setTupletImage(outer);
        outer->addNote(note.get());
        notes.push_back(note);
    }
    // The flag is needed for the start only; the last note writes its stop without it.
    notes[0]->setDrawsTuplet(true);
    MusicXMLWriterState state;
    const std::string first = elementOf(*notes[0], state);
    EXPECT_NE(first.find("<tuplet bracket=\"yes\" number=\"1\" show-number=\"actual\" placement=\"below\" "
                         "type=\"start\">\n"
                         "\t\t\t<tuplet-actual>\n"
                         "\t\t\t\t<tuplet-number>3</tuplet-number>\n"
                         "\t\t\t\t<tuplet-type>16th</tuplet-type>\n"
                         "\t\t\t</tuplet-actual>\n"),
        std::string::npos)
        << first;
    EXPECT_EQ(elementOf(*notes[1], state).find("<tuplet "), std::string::npos);
    EXPECT_NE(elementOf(*notes[2], state).find("<tuplet number=\"1\" type=\"stop\"/>"), std::string::npos);

    // With an inner tuplet the outer one shows the value its whole span stands
    // for: half a quarter in the time of two notes, a sixteenth each.
    notes[0]->setTupletImage2(inner);
    notes[0]->setDrawsTuplet2(true);
    inner->addNote(notes[0].get());
    const std::string nested = elementOf(*notes[0], state);
    // Returns the first type line, which belongs to the outer tuplet because that one is written
    // before the inner.
    const auto firstType = [](const std::string& element) {
        const std::size_t start = element.find("<tuplet-type>");
        return element.substr(start, element.find('\n', start) - start);
    };
    EXPECT_EQ(firstType(nested), "<tuplet-type>16th</tuplet-type>") << nested;
    // The span runs to the end of the last note: 2 + 1/6 = 13/6, and half of it, 13/12, is written
    // as a quarter. The value is worked out when the note is written, so the moved note counts at
    // once.
    notes[2]->setBeatPos(2.0f);
    EXPECT_EQ(firstType(elementOf(*notes[0], state)), "<tuplet-type>quarter</tuplet-type>")
        << "a span of 13/6 quarters in the time of 2";
    EXPECT_NE(nested.find("<tuplet bracket=\"no\" number=\"2\" show-number=\"both\" placement=\"below\""),
        std::string::npos)
        << nested;
    EXPECT_NE(nested.find("<actual-notes>15</actual-notes>"), std::string::npos);
}

TEST(LMNoteMusicXML, CodaAndSegnoAreLoggedAndLeftOut)
{
    NoteOnStaff on;
    auto note = on.note(0);
    for (const int32_t code : {457, 458}) {
        note->passFermata(LMFermata::create(code));
        note->setHasFermata(true);
        MusicXMLWriterState state;
        ::testing::internal::CaptureStderr();
        const std::string element = elementOf(*note, state);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "add a coda or segno\n");
        EXPECT_EQ(element.find("coda"), std::string::npos);
    }
    // The fermata flag is still set from the loop; this code replaces the sign and logs nothing.
    note->passFermata(LMFermata::create(440));
    MusicXMLWriterState state;
    ::testing::internal::CaptureStderr();
    elementOf(*note, state);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(LMNoteMusicXML, TremoloStrokesAsAnOrnament)
{
    NoteOnStaff on;
    auto note = on.note(0);  // stem up
    note->setTremoloValue(3);
    note->setTremOffset(0);
    MusicXMLWriterState state;
    const std::string element = elementOf(*note, state);
    EXPECT_NE(element.find("<ornaments>\n\t\t\t<tremolo default-x=\""), std::string::npos) << element;
    EXPECT_NE(element.find("type=\"single\">3</tremolo>"), std::string::npos) << element;
}

// The notes of the tests above wrapped in a partwise document and checked
// against the MusicXML schema.
TEST(LMNoteMusicXML, DocumentValidatesAgainstTheSchema)
{

    NoteOnStaff on;
    MusicXMLWriterState state;
    state.reset();
    XmlWriter& xml = state.xml();
    // The name holds characters that must be escaped in XML, or the document would not parse.
    test::openPartwiseDocument(xml, "Flute & <Oboe>");

    std::vector<std::shared_ptr<LMNote>> notes;
    // The remainders vary the properties at different rates: codes 64 to 72, head types 0 to 15, 0
    // to 2 dots, accidentals -2 to 5 and tremolo values 0 to 5.
    for (int i = 0; i < 16; ++i) {
        auto note = on.note(i - 4, 64 + i % 9);
        note->setHeadType(i);
        note->setNoteBracket(i % 2 == 0);
        note->setDotted(i % 3);
        note->setAccidental(i % 8 - 2);
        note->setAccOn(true);
        note->setTremoloValue(i % 6);
        note->calcKeyNote(0);
        // Picks notes 1, 5, 9 and 13, each with a tuplet whose only member is that note. 1 and 9
        // show the ratio, 9 is not flagged to draw its tuplet, 13 is hidden, and 5 uses one tuplet
        // as outer and inner at once.
        if (i % 4 == 1) {
            note->setTupletValue(3);
            note->setInTimeOf(2);
            auto tuplet = std::make_shared<LMTuplet>();
            tuplet->setShowRatio(i % 8 == 1);
            tuplet->setIsHidden(i == 13);
            note->setTupletImage(tuplet);
            note->setDrawsTuplet(i != 9);
            tuplet->addNote(note.get());
            if (i == 5) {
                note->setTupletImage2(tuplet);
                note->setDrawsTuplet2(true);
            }
        }
        notes.push_back(note);
    }
    // Pairs 0-1, 2-3 and so on are tied and joined by a slide. Their pitches differ, which does
    // not matter to a schema check of the structure.
    for (std::size_t i = 0; i + 1 < notes.size(); i += 2) {
        tieNotes(notes[i], notes[i + 1]);
        notes[i]->setGlissTo(notes[i + 1]);
        notes[i]->setStartsGliss(true);
        notes[i + 1]->setGlissFrom(notes[i].get());
        notes[i + 1]->setEndsGliss(true);
    }
    // Writing in index order puts the start of each pair before its stop. The flag is true for
    // notes 4, 9 and 14, so both forms reach the document.
    for (std::size_t i = 0; i < notes.size(); ++i)
        notes[i]->buildXMLNote(0.0f, 1, 0, i % 5 == 4, state);

    // Closes, innermost first, the elements left open by openPartwiseDocument. Validation needs a
    // complete document, so the depth is asserted before it.
    xml.closeElement("measure");
    xml.closeElement("part");
    xml.closeElement("score-partwise");
    ASSERT_EQ(xml.depth(), 0);

    test::expectValidMusicXml(xml.text(), "LMNoteMusicXML.musicxml");
}

}  // namespace lm_note_musicxml_test
}  // namespace
}  // namespace tessarel
