// The whole-score GMN writer: what each level writes, voice headers, filler
// rests as exact fractions, key tags, slur layers, and scores read back by the
// GMN reader with the same notes, rests, ties and tuplets.
#include "interchange/GuidoScoreWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/ScoreExport.h"
#include "interchange/gmn/GuidoConverter.h"
#include "model/core/Utilities.h"
#include "model/lines/LMSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {
namespace {
namespace guido_score_writer_test {

// Reads GMN text into a score, writes it out again at a chosen level and checks the result, either
// by searching the text for tags or by reading it back and comparing the notes. importedGmn and
// writtenGmn are the two directions, and eventsOf reduces a score to plain values that can be
// compared across two scores. Some tests alter the score in between, moving a voice, emptying a
// measure or adding slurs. importedGmn records a failure but still returns the null score, so
// callers assert on it before use.
std::unique_ptr<ScoreView> importedGmn(std::string_view text)
{
    GuidoConverter converter;
    GmnImportError error;
    auto score = converter.importScore(text, &error);
    EXPECT_TRUE(score != nullptr) << text << "\n" << error.text();
    return score;
}

// Builds a new writer for each call, so no state passes from one text to the next. The graphic
// voice is off unless asked for.
std::string writtenGmn(const ScoreView& score, int32_t level, bool graphics = false)
{
    GmnOptions options;
    options.setGuidoLevel(level);
    options.setIncludeGraphicsBox(graphics);
    std::string text;
    GuidoScoreWriter writer(score, options);
    writer.convertToGuido(text);
    return text;
}

// Moves everything voice `from` holds into voice `to`, measure by measure.
void moveVoice(ScoreView& score, int32_t from, int32_t to)
{
    MeasureMaster& store = score.measureMaster();
    for (int32_t m = 0; m < store.measureCount(); ++m) {
        // Iterates over a copy, because softRemoveImage changes the measure's own list.
        const Measure::ImageList images = store.measureAt(from, m)->noteList();
        for (const auto& image : images) {
            store.measureAt(from, m)->softRemoveImage(*image);
            // The voice number changes while the image is in neither measure, so it agrees with
            // the voice whose measure receives it.
            image->setVoiceNum(to);
            store.measureAt(to, m)->addAnyImage(image);
        }
    }
}

// A note or rest as the reader placed it.
struct Event {
    int32_t voice = 0;
    int32_t measure = 0;
    float beat = 0.0f;
    int32_t key = -1;  // -1 for a rest
    float duration = 0.0f;
    int32_t tuplet = 1;
    // The note the tie goes to: its measure, beat and key (-1 without a tie).
    int32_t tiedMeasure = -1;
    float tiedBeat = -1.0f;
    int32_t tiedKey = -1;
    // Compares floats exactly, which works because eventsOf rounds beats and durations to
    // thousandths before storing them.
    friend bool operator==(const Event&, const Event&) = default;
};

// GoogleTest prints events through this when two lists differ.
std::ostream& operator<<(std::ostream& out, const Event& event)
{
    return out << "{voice " << event.voice << ", measure " << event.measure << ", beat " << event.beat << ", key "
               << event.key << ", " << event.duration << " q, tuplet " << event.tuplet << ", tied to {" << event.tiedMeasure << ", "
               << event.tiedBeat << ", " << event.tiedKey << "}}";
}

// Looks up the image's own measure, since the target of a tie may lie in a later measure than its
// source. Without measure info the raw beat position is used. A third of a beat becomes 0.333.
float roundedBeat(const ScoreView& score, const LMImage& image)
{
    const MeasureInfo* info = score.measureInfo(image.measureNum());
    const float beat = info != nullptr ? info->realBeat(image.beatPos()) : image.beatPos();
    return std::round(beat * 1000.0f) / 1000.0f;
}

// Events come out by voice, then measure, then the order of the measure's list, so comparing two
// results also compares that order.
std::vector<Event> eventsOf(const ScoreView& score)
{
    std::vector<Event> events;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
        for (int32_t m = 0; m < store.measureCount(); ++m)
            for (const auto& image : store.measureAt(voice, m)->noteList()) {
                if (!isAnyNoteOrRest(image->routineCode()))
                    continue;
                const float beat = std::round(score.measureInfo(m)->realBeat(image->beatPos()) * 1000.0f) / 1000.0f;
                // Records one note or rest at the beat of the enclosing image, so the members of a
                // chord share one beat.
                const auto add = [&](const LMImage& one) {
                    Event event {voice, m, beat};
                    if (const auto* note = dynamic_cast<const LMNote*>(&one)) {
                        event.key = note->keyNote();
                        event.duration = std::round(note->calcDur() * 1000.0f) / 1000.0f;
                        event.tuplet = note->tuplet();
                        // A tie is recorded by the place and key of its target, because pointers
                        // would differ between two separately read scores. Without a tie the three
                        // fields stay -1.
                        if (const LMNote* target = note->tiedTo().get()) {
                            event.tiedMeasure = target->measureNum();
                            event.tiedBeat = roundedBeat(score, *target);
                            event.tiedKey = target->keyNote();
                        }
                    } else if (const auto* rest = dynamic_cast<const LMRest*>(&one)) {
                        event.duration = std::round(rest->calcDur() * 1000.0f) / 1000.0f;
                        event.tuplet = rest->tuplet();
                    }
                    events.push_back(event);
                };
                // A chord becomes one event per member and none for itself.
                if (const auto* chord = dynamic_cast<const LMChord*>(image.get()))
                    for (const auto& member : chord->noteList())
                        add(*member);
                else
                    add(*image);
            }
    return events;
}

TEST(GuidoScoreWriter, LevelZeroWritesOnlyTheFrameNotesAndRests)
{
    auto score = importedGmn("[ \\key<-2> \\meter<\"3/4\"> c/4 _/4 d/4 e/2 f/4 ]");
    ASSERT_TRUE(score);
    // Asks for the graphic voice as well, to show that level 0 leaves it out even then.
    const std::string text = writtenGmn(*score, 0, true);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(text.rfind("%%BEGIN COMPOSITION\n{\n", 0), 0u) << text;
    EXPECT_NE(text.find("}\n%%END COMPOSITION\n"), std::string::npos);
    EXPECT_NE(text.find("\n%%Starting Voice 1\n[\n"), std::string::npos) << text;
    EXPECT_NE(text.find("_*1/4"), std::string::npos) << text;
    for (const char* tag : {"\\tempo", "\\staff", "\\key", "\\meter", "\\bar", "\\space", "Graphic", "\\clef"})
        EXPECT_EQ(text.find(tag), std::string::npos) << tag << " at level 0:\n" << text;
    // Level 1 writes them.
    const std::string basic = writtenGmn(*score, 1);
    for (const char* tag : {"\\tempo<\"1/4=", "\\staff<id=1>", "\\key<-2>", "\\meter<\"3/4\">", "\\bar<2>", "\\clef<"})
        EXPECT_NE(basic.find(tag), std::string::npos) << tag << " at level 1:\n" << basic;
}

// A hidden rest (a MusicXML rest the file does not print, read through the
// GMN text's restPos print="no") is written as GMN's unseen rest, "empty", and
// a printed one as "_".
TEST(GuidoScoreWriter, AHiddenRestIsWrittenAsGmnsUnseenRest)
{
    auto score = importedGmn("[ \\meter<\"4/4\"> c/4 _/4 d/4 \\restPos<0, print=\"no\"> _/4 ]");
    ASSERT_TRUE(score);
    std::vector<bool> hidden;
    for (const auto& image : score->measureMaster().measureAt(0, 0)->noteList())
        if (const auto* rest = dynamic_cast<const LMRest*>(image.get()))
            hidden.push_back(rest->isHidden());
    EXPECT_EQ(hidden, (std::vector<bool> {false, true}));
    const std::string text = writtenGmn(*score, 0);
    const std::size_t printed = text.find("_*1/4");
    const std::size_t unseen = text.find("empty*1/4");
    ASSERT_NE(printed, std::string::npos) << text;
    ASSERT_NE(unseen, std::string::npos) << text;
    EXPECT_LT(printed, unseen) << text;
    // Searching on from just after the printed rest shows that the hidden one was not written as
    // "_" too.
    EXPECT_EQ(text.find("_*1/4", printed + 1), std::string::npos) << text;
}

TEST(GuidoScoreWriter, SequencesAreNumberedByVoiceIndex)
{
    // Voices 1 and 3 of staff 1 hold notes; voice 2 holds none.
    auto score = importedGmn("{ [ c/4 d e f ], [ g/2 a ] }");
    ASSERT_TRUE(score);
    // The first voice of staff 2 has the index voicesPerStaff. Moving it to index 2 puts the notes
    // in voice 3, as the text counts from 1, and leaves index 1 empty as a gap in the numbering.
    moveVoice(*score, ScoreView::voicesPerStaff, 2);
    const std::string text = writtenGmn(*score, 0);
    const std::size_t first = text.find("\n%%Starting Voice 1\n[\n");
    // The leading comma separates this sequence from the one before it.
    const std::size_t third = text.find(",\n%%Starting Voice 3\n[\n");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(third, std::string::npos) << text;
    EXPECT_LT(first, third);
    EXPECT_EQ(text.find("Starting Voice 2"), std::string::npos);
    EXPECT_EQ(text.find("Starting Voice 4"), std::string::npos);
}

TEST(GuidoScoreWriter, AVoiceStartingInItsSecondMeasureBeginsWithAFiller)
{
    auto score = importedGmn("[ c/4 d e f g a b c2 ]");
    ASSERT_TRUE(score);
    Measure& first = *score->measureMaster().measureAt(0, 0);
    // The four quarters c d e f fill the first measure. Taking them out, from a copy of the list,
    // leaves a gap of four quarters, written as empty*1/1 before the g.
    const Measure::ImageList images = first.noteList();
    for (const auto& image : images)
        first.softRemoveImage(*image);
    const std::string text = writtenGmn(*score, 0);
    EXPECT_NE(text.find("[\nempty*1/1\ng"), std::string::npos) << text;
}

TEST(GuidoScoreWriter, FillerRestsAreExactFractionsOfAWholeNote)
{
    struct Row {
        const char* name;
        float quarters;
        const char* expected;
    };
    // The input is in quarters and the output in whole notes, so 1.5 becomes 1.5 / 4 = 3/8, and 37
    // stays the improper 37/4. Floats near 3000 are about 0.00024 apart, so that row passes in
    // roughly 0.33325 and must still give 1/12, while 0.00001 counts as nothing.
    const Row rows[] = {
        {"dotted quarter", 1.5f, "empty*3/8\n"},
        {"whole measure", 4.0f, "empty*1/1\n"},
        {"triplet eighth", 1.0f / 3.0f, "empty*1/12\n"},
        {"two triplet eighths", 2.0f / 3.0f, "empty*1/6\n"},
        {"quintuplet sixteenth", 0.2f, "empty*1/20\n"},
        {"sixty-fourth", 1.0f / 16.0f, "empty*1/64\n"},
        {"long rest", 37.0f, "empty*37/4\n"},
        {"triplet after a long sum", (3000.0f + 1.0f / 3.0f) - 3000.0f, "empty*1/12\n"},
        {"rounding noise", 0.00001f, ""},
        {"nothing", 0.0f, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text;
        GuidoScoreWriter::buildFillerRest(text, row.quarters);
        EXPECT_EQ(text, row.expected);
    }
}

TEST(GuidoScoreWriter, KeysAreSignedAndZeroIsPlain)
{
    struct Row {
        const char* gmn;
        const char* expected;
    };
    // A positive key gains a plus sign that the input lacks: 3 is written as +3.
    const Row rows[] = {
        {"[ \\key<-2> c d e f ]", "\\key<-2>\n"},
        {"[ \\key<3> c d e f ]", "\\key<+3>\n"},
        {"[ \\key<0> c d e f ]", "\\key<0>\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gmn);
        auto score = importedGmn(row.gmn);
        ASSERT_TRUE(score);
        const std::string text = writtenGmn(*score, 1);
        EXPECT_NE(text.find(row.expected), std::string::npos) << text;
    }
}

// Two free slurs X (measure 0 beats 0-2) and Y (beats 1-3): X ends while Y is
// open, so X takes layer 1 and Y none; when Y ends inside X, Y takes layer 2.
TEST(GuidoScoreWriter, OverlappingSlursTakeLayers)
{
    struct Row {
        const char* name;
        float yStart;
        float yEnd;
        const char* firstBegin;
        const char* secondBegin;
    };
    const Row rows[] = {
        {"X ends first", 1.0f, 3.0f, "\\slurBegin:1 ", "\\slurBegin "},
        {"Y ends first", 0.5f, 1.5f, "\\slurBegin ", "\\slurBegin:2 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto score = importedGmn("[ c/4 d e f ]");
        ASSERT_TRUE(score);
        // Adds a slur that starts at measureNum and beatPos and ends at measureNum3 and beatPos3,
        // both in measure 0. It is stored with voice 0 but tied to no note.
        const auto slur = [&](float start, float end) {
            auto made = std::make_shared<LMSlur>();
            made->setQVScore(score.get());
            made->setMeasureNum(0);
            made->setBeatPos(start);
            made->setMeasureNum3(0);
            made->setBeatPos3(end);
            score->measureMaster().measureAt(0, 0)->addAnyImage(made);
            return made;
        };
        slur(0.0f, 2.0f);
        slur(row.yStart, row.yEnd);
        // The slurs are looked for in the staff's graphic voice, so the graphics option must be
        // on.
        const std::string text = writtenGmn(*score, 1, true);
        const std::size_t graphic = text.find("%%Starting Graphic Voice for Staff 1");
        ASSERT_NE(graphic, std::string::npos) << text;
        // Starts at the graphic voice's heading so that nothing earlier can match. X begins at
        // beat 0, before Y in both rows, so the first slur found is X.
        const std::size_t x = text.find("\\slurBegin", graphic);
        ASSERT_NE(x, std::string::npos) << text;
        // The space that ends each expected text matters: without it "\slurBegin" would also match
        // a slur with a layer number.
        EXPECT_EQ(text.compare(x, std::string(row.firstBegin).size(), row.firstBegin), 0) << text.substr(graphic);
        const std::size_t y = text.find("\\slurBegin", x + 1);
        ASSERT_NE(y, std::string::npos) << text;
        EXPECT_EQ(text.compare(y, std::string(row.secondBegin).size(), row.secondBegin), 0) << text.substr(graphic);
    }
}

// A score written and read back by the GMN reader holds the same notes and
// rests at the same places, with their ties and tuplets. Level 0 writes no
// meters, so the table is read back from levels 1 and 2.
TEST(GuidoScoreWriter, ScoresReadBackWithTheSameNotes)
{
    // The rows cover metres, rests, ties over a barline, tied chords, several voices, clefs and
    // tuplets. In the tuplet row three notes of 1/12 fill a quarter, and so do five of 1/20.
    const char* scores[] = {
        "[ c1/4 d e f g/2 a ]",
        "[ \\meter<\"3/4\"> c/4 d e f/2 g/4 a/2. ]",
        "[ c/4 _/4 d/8 e _/4 f/8 g/1 ]",
        "[ \\tie( c/2 c/4 ) d/4 \\tie( e/1 e/4 ) f g a ]",
        "[ \\tie( c/4 c c/2 ) \\tie( d/4 d ) d/2 ]",
        "[ \\tie( {c, e} {c/2, e} ) {c/4, g} ]",
        "{ [ \\tie( c/2 c ) ], [ \\tie( c/1 c/4 ) ] }",
        "[ c/12 d e f/4 g/2 a/20 b c d e f/4 ]",
        "[ \\meter<\"6/8\"> c/8 d e f/4. g/8 a b c2 ]",
        "{ [ c/4 d e f ], [ \\clef<\"f4\"> c0/2 g0 ] }",
        "[ {c, e, g} {d/2, f} _/4 ]",
    };
    for (const char* gmn : scores) {
        SCOPED_TRACE(gmn);
        auto score = importedGmn(gmn);
        ASSERT_TRUE(score);
        for (int32_t level = 1; level <= 2; ++level) {
            SCOPED_TRACE(level);
            // Goes through ScoreExport rather than the writer class, so the export call is tested
            // along with it.
            const std::string text = ScoreExport::guidoText(*score, [level] {
                GmnOptions options;
                options.setGuidoLevel(level);
                return options;
            }());
            auto back = importedGmn(text);
            ASSERT_TRUE(back) << text;
            // Compares with the score that was first read, not with the source text, and looks at
            // notes and rests only.
            EXPECT_EQ(eventsOf(*back), eventsOf(*score)) << text;
        }
    }
}

TEST(GuidoScoreWriter, EachExportStartsFromNothingOpen)
{
    auto score = importedGmn("[ \\tie( c/2 c/2 ) \\tie( d/2 d/2 ) ]");
    ASSERT_TRUE(score);
    GmnOptions options;
    options.setGuidoLevel(1);
    // One writer serves both exports on purpose. With two ties in the score, a tie number or open
    // tie kept from the first run would make the second text differ.
    GuidoScoreWriter writer(*score, options);
    std::string first;
    writer.convertToGuido(first);
    std::string second;
    writer.convertToGuido(second);
    EXPECT_EQ(first, second);
    // Shows that ties were really written, since two texts without them could be equal as well.
    EXPECT_NE(first.find("\\tieBegin:1"), std::string::npos) << first;
}

}  // namespace guido_score_writer_test
}  // namespace
}  // namespace tessarel
