// The GMN importer: notes built and placed in a new score, the tempo map, the
// meter arithmetic, located errors that leave nothing behind, pasted text, the
// decoding budget, and the published examples.
#include "interchange/gmn/GuidoConverter.h"

#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "model/staves/LMStaff.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/System.h"
#include "model/pages/Page.h"
#include "model/signs/LMLyric.h"
#include "model/text/LMText.h"
#include "model/lines/LMSmartSlur.h"
#include "playback/TempoMap.h"

namespace tessarel {
namespace {
namespace guido_converter_test {

// A placed note or rest: where it stands and what it is.
struct Placed {
    int32_t voice = 0;
    int32_t measure = 0;
    float beat = 0.0f;
    int32_t key = -1;  // -1 for a rest
    int32_t steps = 0;
    int32_t tuplet = 1;
    int32_t inTimeOf = 1;
    float duration = 0.0f;
    const LMNote* note = nullptr;
};

std::vector<Placed> placedIn(const ScoreView& score)
{
    std::vector<Placed> found;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
        for (int32_t m = 0; m < store.measureCount(); ++m)
            for (const auto& image : store.measureAt(voice, m)->noteList()) {
                if (!isAnyNoteOrRest(image->routineCode()))
                    continue;
                const MeasureInfo* info = score.measureInfo(m);
                const auto add = [&](const LMImage& one) {
                    Placed placed;
                    placed.voice = voice;
                    placed.measure = m;
                    placed.beat = info->realBeat(one.beatPos());
                    placed.steps = one.steps();
                    if (const auto* note = dynamic_cast<const LMNote*>(&one)) {
                        placed.key = note->keyNote();
                        placed.tuplet = note->tuplet();
                        placed.inTimeOf = note->inTimeOf();
                        placed.duration = note->noteDuration();
                        placed.note = note;
                    } else if (const auto* rest = dynamic_cast<const LMRest*>(&one)) {
                        placed.duration = rest->noteDuration();
                    }
                    found.push_back(placed);
                };
                if (const auto* chord = dynamic_cast<const LMChord*>(image.get()))
                    for (const auto& member : chord->noteList())
                        add(*member);
                else
                    add(*image);
            }
    return found;
}

std::unique_ptr<ScoreView> imported(std::string_view text, GmnImportError* error = nullptr)
{
    GuidoConverter converter;
    GmnImportError local;
    auto score = converter.importScore(text, error != nullptr ? error : &local);
    EXPECT_TRUE(score != nullptr || error != nullptr) << local.text();
    return score;
}

TEST(GuidoImport, OnsetsComeInTheOrderOfASort)
{
    using Onsets = std::vector<std::pair<double, int32_t>>;
    // Sequences each in time order (the import's case), equal onsets across
    // them, an odd number of runs, a sequence running back (negempty), and
    // lists of many short runs, which are sorted whole.
    Onsets many;
    for (int32_t k = 0; k < 300; ++k)
        many.emplace_back(static_cast<double>((k * 7) % 11), k % 5);
    const std::vector<Onsets> lists = {
        {},
        {{1.0, 0}},
        {{0.0, 0}, {1.0, 0}, {2.5, 0}, {0.0, 1}, {0.5, 1}, {2.5, 1}, {1.0, 2}, {3.0, 2}},
        {{0.0, 0}, {4.0, 0}, {0.0, 1}, {4.0, 1}, {0.0, 2}, {4.0, 2}},
        {{2.0, 0}, {1.0, 0}, {3.0, 0}, {0.0, 1}, {2.0, 1}},
        many,
    };
    for (const Onsets& list : lists) {
        Onsets merged = list;
        GuidoConverter::sortOnsets(merged);
        Onsets sorted = list;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(merged, sorted) << list.size() << " onsets";
    }
}

TEST(GuidoImport, NotesTakeKeyStepAndPlace)
{
    auto score = imported("[ c1 d e f g ]");
    ASSERT_TRUE(score);
    const std::vector<Placed> notes = placedIn(*score);
    ASSERT_EQ(notes.size(), 5u);
    // Middle c on a treble staff: key 60, on the ledger line below.
    EXPECT_EQ(notes[0].key, 60);
    EXPECT_EQ(notes[0].steps, -2);
    EXPECT_EQ(notes[1].key, 62);
    EXPECT_EQ(notes[4].measure, 1);
    EXPECT_FLOAT_EQ(notes[4].beat, 0.0f);
    EXPECT_FLOAT_EQ(notes[3].beat, 3.0f);
}

TEST(GuidoImport, StavesClefsAndAccidentals)
{
    auto score = imported("{ [ \\clef<\"treble\"> cis1 c#1 ], [ \\clef<\"bass\"> c1 ] }");
    ASSERT_TRUE(score);
    const std::vector<Placed> notes = placedIn(*score);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].key, 61);
    EXPECT_EQ(notes[0].steps, -2);
    EXPECT_EQ(notes[1].key, 61);
    EXPECT_EQ(notes[1].note->accidental(), 1);
    // The second sequence is the second staff, in bass clef: c1 stands above it.
    EXPECT_EQ(notes[2].voice, ScoreView::voicesPerStaff);
    EXPECT_EQ(notes[2].steps, 10);
}

// An alteration of a quarter or three quarters of a semitone gives the written
// sign its eighth-tone accidental; half and one and a half semitones keep
// their quarter-tone codes; the key is the semitone part the code counts.
TEST(GuidoImport, AlterationsInEighthTonesGiveEighthToneAccidentals)
{
    const struct {
        const char* text;
        int32_t accidental;
        int32_t key;
    } cases[] = {
        {"[ \\alter<0.25>( c1 ) ]", 17, 60},
        {"[ \\alter<-0.25>( c1 ) ]", 16, 60},
        {"[ \\alter<0.75>( c1 ) ]", 20, 61},
        {"[ \\alter<-0.75>( c1 ) ]", 14, 59},
        {"[ \\alter<0.25>( c#1 ) ]", 21, 61},
        {"[ \\alter<-0.25>( c#1 ) ]", 20, 61},
        {"[ \\alter<0.75>( c&1 ) ]", 15, 59},
        {"[ \\alter<-0.75>( c&&1 ) ]", -2, 58},
        {"[ \\alterBegin<\"0.25\"> c1 \\alterEnd ]", 17, 60},
        {"[ \\alterBegin<\"-0.75\"> e1 \\alterEnd ]", 14, 63},
        {"[ \\alter<0.5>( c1 ) ]", 6, 61},
        {"[ \\alter<0.3>( c1 ) ]", 0, 60},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        auto score = imported(row.text);
        ASSERT_TRUE(score);
        const std::vector<Placed> notes = placedIn(*score);
        ASSERT_EQ(notes.size(), 1u);
        ASSERT_NE(notes[0].note, nullptr);
        EXPECT_EQ(notes[0].note->accidental(), row.accidental);
        EXPECT_EQ(notes[0].key, row.key);
    }
    // The range ends with its tag: the next note is plain.
    auto score = imported("[ \\alterBegin<\"0.25\"> c1 \\alterEnd d1 ]");
    ASSERT_TRUE(score);
    const std::vector<Placed> notes = placedIn(*score);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].note->accidental(), 0);
    EXPECT_EQ(notes[1].key, 62);
}

TEST(GuidoImport, UnusualDenominatorsGiveTuplets)
{
    auto score = imported("[ c/12 d e f/4 g*3/8 a/8 ]");
    ASSERT_TRUE(score);
    const std::vector<Placed> notes = placedIn(*score);
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_EQ(notes[0].tuplet, 3);
    EXPECT_EQ(notes[0].inTimeOf, 2);
    EXPECT_EQ(notes[0].note->routineCode(), RoutineCode::EighthNote);
    // The three triplet eighths share one tuplet; the quarter after them has none.
    ASSERT_NE(notes[0].note->tupletImage(), nullptr);
    EXPECT_EQ(notes[2].note->tupletImage(), notes[0].note->tupletImage());
    EXPECT_EQ(notes[3].note->tupletImage(), nullptr);
    EXPECT_FLOAT_EQ(notes[3].beat, 1.0f);
    // A numerator of 3 writes a dotted value.
    EXPECT_EQ(notes[4].note->dotted(), 1);
    EXPECT_FLOAT_EQ(notes[4].duration, 1.5f);
    EXPECT_FLOAT_EQ(notes[5].beat, 3.5f);
}

// A numerator of 2^n - 1 over a plain denominator is a value with n dots, up
// to the four a note holds: 31/8 is a breve with four dots, 15.5 quarters.
TEST(GuidoImport, NumeratorsOfDottedValuesGiveTheirDots)
{
    const struct {
        const char* text;
        int32_t code;
        int32_t dots;
        float duration;
    } cases[] = {{"[ c*7/16 ]", RoutineCode::QuarterNote, 2, 1.75f}, {"[ c*15/16 ]", RoutineCode::HalfNote, 3, 3.75f},
        {"[ c*31/16 ]", RoutineCode::WholeNote, 4, 7.75f}, {"[ c*31/8 ]", RoutineCode::DoubleWholeNote, 4, 15.5f}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        auto score = imported(row.text);
        ASSERT_TRUE(score);
        const std::vector<Placed> notes = placedIn(*score);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].note->routineCode(), row.code);
        EXPECT_EQ(notes[0].note->dotted(), row.dots);
        EXPECT_FLOAT_EQ(notes[0].duration, row.duration);
    }
}

// A rest as long as the measure ("_*3/4" in 3/4, as the MusicXML import writes
// a measure's rest) is the measure's rest, in the first measure's meter or a
// later one's; other rests and notes of three halves of a value keep their dot.
TEST(GuidoImport, ARestAsLongAsTheMeasureIsTheMeasuresRest)
{
    const struct {
        const char* text;
        int32_t code;
        int32_t dots;
        int32_t measure = 0;
    } cases[] = {{"[ \\meter<\"3/4\"> _*3/4 ]", RoutineCode::WholeRest, 0},
        {"[ \\meter<\"3/8\"> _*3/8 ]", RoutineCode::WholeRest, 0},
        {"[ \\meter<\"3/4\"> _/2. c/4 ]", RoutineCode::HalfRest, 1},
        {"[ \\meter<\"3/4\"> _*3/8 _*3/8 ]", 83 /* the quarter rest */, 1},
        {"[ \\meter<\"3/4\"> c*3/4 ]", RoutineCode::HalfNote, 1},
        // A measure of a quarter or less has no measure's rest.
        {"[ \\meter<\"3/16\"> _*3/16 ]", 84 /* the eighth rest */, 1},
        {"[ \\meter<\"4/4\"> c/1 \\meter<\"3/4\"> _*3/4 ]", RoutineCode::WholeRest, 0, 1},
        {"[ \\meter<\"4/4\"> c/1 \\meter<\"7/8\"> _*7/8 ]", RoutineCode::WholeRest, 0, 1},
        {"[ \\meter<\"4/4\"> c/1 \\meter<\"3/4\"> _/2. ]", RoutineCode::HalfRest, 1, 1},
        // A rest as long as the first measure, in a measure of its own length,
        // is no measure's rest.
        {"[ \\meter<\"2/4\"> c/2 \\meter<\"4/4\"> _*1/2 c/2 ]", RoutineCode::HalfRest, 0, 1}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        auto score = imported(row.text);
        ASSERT_TRUE(score);
        const Measure* first = score->measureMaster().measureAt(0, row.measure);
        ASSERT_NE(first, nullptr);
        ASSERT_FALSE(first->noteList().empty());
        const LMImage& made = *first->noteList().front();
        EXPECT_EQ(made.routineCode(), row.code);
        if (const auto* rest = dynamic_cast<const LMRest*>(&made)) {
            EXPECT_EQ(rest->dotted(), row.dots);
        } else if (const auto* note = dynamic_cast<const LMNote*>(&made)) {
            EXPECT_EQ(note->dotted(), row.dots);
        }
    }
}

// A stem position the text gives is where the stem ends, counted in steps
// from the staff's bottom line, above it for an up stem as for a down stem.
TEST(GuidoImport, AStemPositionIsWhereTheStemEnds)
{
    auto score = imported("[ \\clef<\"g2\"> \\stemsUp \\stemPos<10> a1/4 \\stemPos<10> a/8 \\stemsDown \\stemPos<-1> d2/4 "
                          "\\stemPos<-1> d/8 ]");
    ASSERT_TRUE(score);
    const std::vector<Placed> placed = placedIn(*score);
    ASSERT_EQ(placed.size(), 4u);
    const int32_t ends[] = {10, 10, -1, -1};
    for (std::size_t index = 0; index < placed.size(); ++index) {
        SCOPED_TRACE(index);
        const LMNote& note = *placed[index].note;
        const LMStaff* staff = note.staffAssoc();
        ASSERT_NE(staff, nullptr);
        // The page's y grows upward.
        EXPECT_NEAR(note.y2(), staff->bottomLine() + static_cast<float>(ends[index]) * staff->staffSpace(), 0.01f);
        EXPECT_EQ(note.y2() > note.y1(), index < 2) << "the first two go up, the others down";
    }
}

// Each sequence's label names its own staff, and its abbreviation the staff
// on the later systems, whether or not the sequences number their staves.
TEST(GuidoImport, EachSequencesLabelNamesItsOwnStaff)
{
    const char* names[] = {"Clarinet", "Violin", "Viola"};
    const char* shorts[] = {"Cl.", "Vl.", "Va."};
    for (const bool numbered : {false, true}) {
        SCOPED_TRACE(numbered ? "numbered staves" : "staves in order");
        std::string text = "{";
        for (int i = 0; i < 3; ++i) {
            text += std::string(i > 0 ? ", " : " ") + "[ " +
                    (numbered ? "\\staff<" + std::to_string(i + 1) + "> " : std::string()) + "\\instr<\"" + names[i] +
                    "\"> \\abbrev<\"" + shorts[i] + "\"> c/1 c c c c ]";
        }
        text += " }";
        auto score = imported(text);
        ASSERT_TRUE(score);
        const auto& systems = score->pageList().front()->systemList();
        ASSERT_GE(systems.size(), 2u) << "five measures make two systems";
        for (std::size_t s = 0; s < 2; ++s) {
            const auto& staves = systems[s]->staffList();
            ASSERT_EQ(staves.size(), 3u);
            for (std::size_t i = 0; i < staves.size(); ++i)
                EXPECT_EQ(staves[i]->mainString(), s == 0 ? names[i] : shorts[i]) << "system " << s << ", staff " << i;
        }
    }
}

// A text that breaks no systems of its own gets four measures a system, or
// fewer where they hold more music than a line: the busiest sequence's notes
// and rests, quarter by quarter, a quarter without any counting as one.
TEST(GuidoImport, SystemsHoldFourMeasuresOrALinesMusic)
{
    const auto measuresOfSystems = [](const ScoreView& score) {
        std::vector<int32_t> counts;
        for (const auto& page : score.pageList())
            for (const auto& system : page->systemList())
                counts.push_back(system->lastMeasure() - system->firstMeasure() + 1);
        return counts;
    };
    const auto repeated = [](const std::string& measure, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += measure + " ";
        return text;
    };
    const std::string sixteenths = repeated("c/16 d e f g a b c2 c1 d e f g a b c2", 1);
    const std::string quarters = "c1/4 d e f ";
    const struct {
        const char* name;
        std::string text;
        std::vector<int32_t> expected;
    } rows[] = {
        {"quarters: four a system", "[ " + repeated(quarters, 6) + "]", {4, 2}},
        {"whole rests: four a system", "[ " + repeated("_/1", 5) + "]", {4, 1}},
        {"sixteenths: two a system", "[ " + repeated(sixteenths, 5) + "]", {2, 2, 1}},
        {"one busy voice among quiet ones decides",
            "{ [ " + repeated(sixteenths, 3) + "], [ " + repeated("c/1", 3) + "] }", {2, 1}},
        {"breaks the text gives stand", "[ " + repeated(sixteenths, 3) + "\\newSystem " + repeated(sixteenths, 1) + "]",
            {3, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto score = imported(row.text);
        ASSERT_TRUE(score);
        EXPECT_EQ(measuresOfSystems(*score), row.expected);
    }
}

// A second composer line (the opus under the composer's name) stands under
// the first, as a subtitle under the title: each column's last line stands
// where a single one does and the lines before it rise above, so that none
// reaches down into the staff. A title that would cross the composer's line
// stands above the composers.
TEST(GuidoImport, FurtherTitlesAndComposersStandAboveTheLastLine)
{
    auto single = imported("[ \\title<\"Sonata\"> \\composer<\"Beethoven\"> c ]");
    auto stacked = imported("[ \\title<\"Sonata\"> \\title<\"Adagio\"> \\composer<\"Beethoven\"> "
                            "\\composer<\"Op. 2 No. 1\"> c ]");
    auto crossing = imported("[ \\title<\"Sonata for violoncello\"> \\composer<\"Ludwig van Beethoven\"> c ]");
    // The part's name sets the music in: the long line's centred place lies
    // left of the first note, where no time of the music falls.
    auto centred = imported("[ \\pageFormat<\"A4\", tm=6cm> \\instr<\"Violoncello\"> \\title<\"Sonata\"> "
                            "\\title<\"for violoncello and pianoforte in A major, Op. 69\"> c ]");
    ASSERT_TRUE(single);
    ASSERT_TRUE(stacked);
    ASSERT_TRUE(crossing);
    ASSERT_TRUE(centred);
    const auto bounds = [](const ScoreView& score, const std::string& text) {
        for (const auto& title : score.titleList())
            if (title->string() == text)
                return title->bounds();
        ADD_FAILURE() << "no " << text;
        return Rect {};
    };
    for (const auto& [first, second] : {std::pair {"Sonata", "Adagio"}, std::pair {"Beethoven", "Op. 2 No. 1"}}) {
        SCOPED_TRACE(first);
        const Rect upper = bounds(*stacked, first);
        const Rect lower = bounds(*stacked, second);
        EXPECT_NEAR(lower.y, bounds(*single, first).y, 0.01);
        // The page's y grows upward.
        EXPECT_LE(lower.y + lower.height, upper.y);
    }
    // Side by side, the single title and composer share a line.
    EXPECT_NEAR(bounds(*single, "Sonata").y, bounds(*single, "Beethoven").y, 1.0);
    const Rect title = bounds(*crossing, "Sonata for violoncello");
    const Rect composer = bounds(*crossing, "Ludwig van Beethoven");
    ASSERT_LT(title.x, composer.x + composer.width);
    ASSERT_LT(composer.x, title.x + title.width);
    EXPECT_LE(composer.y + composer.height, title.y);
    // A subtitle too long for the title's place is centred between the
    // margins, and the title above it lines up on the same centre.
    const Page& page = *centred->pageList().front();
    for (const char* text : {"Sonata", "for violoncello and pianoforte in A major, Op. 69"}) {
        const Rect line = bounds(*centred, text);
        EXPECT_NEAR(line.x + line.width / 2.0, (page.leftMargin() + page.rightMargin()) / 2.0, 0.5) << text;
    }
}

// A chord takes its stem's end from its notes: the chord itself, listed
// beside them with no position of its own, leaves it where they put it.
TEST(GuidoImport, AChordsStemEndsAtTheStemPositionItsNotesGive)
{
    auto score = imported("[ \\clef<\"g2\"> \\stemsUp \\stemPos<11> { b&0/4, e&1/4, g/4, b&/4 } "
                          "\\stemsDown \\stemPos<-4> { c2/4, e/4 } ]");
    ASSERT_TRUE(score);
    const auto& list = score->measureMaster().measureAt(0, 0)->noteList();
    std::vector<const LMChord*> chords;
    for (const auto& image : list)
        if (const auto* chord = dynamic_cast<const LMChord*>(image.get()))
            chords.push_back(chord);
    ASSERT_EQ(chords.size(), 2u);
    const int32_t ends[] = {11, -4};
    for (std::size_t index = 0; index < chords.size(); ++index) {
        SCOPED_TRACE(index);
        const LMStaff* staff = chords[index]->staffAssoc();
        ASSERT_NE(staff, nullptr);
        EXPECT_NEAR(chords[index]->y2(), staff->bottomLine() + static_cast<float>(ends[index]) * staff->staffSpace(), 0.01f);
    }
}

// Fifths of a quarter are quintuplets, 5 in 4, whatever the power of two
// below them; an octave range of one octave down or up writes the sounding
// note one octave away, on the steps of the written one.
TEST(GuidoImport, QuintupletsAndOneOctaveRangesGiveTheirNotes)
{
    const struct {
        const char* text;
        int32_t code;
        int32_t tuplet;
        int32_t inTimeOf;
        int32_t key;
        int32_t steps;
        int32_t interval;
    } rows[] = {
        {"[ c1/20 d e f g ]", RoutineCode::SixteenthNote, 5, 4, 60, -2, 0},
        {"[ c1/40 d e f g ]", LMNote::thirtySecondCode, 5, 4, 60, -2, 0},
        {"[ c1/10 d e f g ]", LMNote::eighthCode, 5, 4, 60, -2, 0},
        {"[ \\octBegin<-1> c0/4 \\octEnd ]", LMNote::quarterCode, 1, 1, 60, -2, -12},
        {"[ \\octBegin<1> c2/4 \\octEnd ]", LMNote::quarterCode, 1, 1, 60, -2, 12},
        {"[ \\octBegin<-2> c-1/4 \\octEnd ]", LMNote::quarterCode, 1, 1, 60, -2, -24},
        {"[ \\octBegin<2> c3/4 \\octEnd ]", LMNote::quarterCode, 1, 1, 60, -2, 24},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        auto score = imported(row.text);
        ASSERT_TRUE(score);
        const std::vector<Placed> notes = placedIn(*score);
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes[0].note->routineCode(), row.code);
        EXPECT_EQ(notes[0].tuplet, row.tuplet);
        EXPECT_EQ(notes[0].inTimeOf, row.inTimeOf);
        EXPECT_EQ(notes[0].key, row.key);
        EXPECT_EQ(notes[0].steps, row.steps);
        EXPECT_EQ(notes[0].note->transInterval(), row.interval);
        if (row.tuplet == 5) {
            ASSERT_EQ(notes.size(), 5u);
            ASSERT_NE(notes[0].note->tupletImage(), nullptr);
            EXPECT_EQ(notes[4].note->tupletImage(), notes[0].note->tupletImage()) << "one quintuplet";
        }
    }
}

// A chord is laid out where its notes stand, not in the order the text gives
// them: a third stands in one column, the stem reaches past the highest note as
// far as a lone note's does, and a member's sign shows against the measure.
TEST(GuidoImport, ChordsAreLaidOutOnTheirStaff)
{
    auto score = imported("[ {c1/4, e1} g1 {e&1/4, g1} {e1/4, c1} ]");
    ASSERT_TRUE(score);
    std::vector<const LMChord*> chords;
    const LMNote* lone = nullptr;
    for (const auto& image : score->measureMaster().measureAt(0, 0)->noteList()) {
        if (const auto* chord = dynamic_cast<const LMChord*>(image.get()))
            chords.push_back(chord);
        else if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
            lone = note;
    }
    ASSERT_EQ(chords.size(), 3u);
    ASSERT_NE(lone, nullptr);
    const float stem = lone->y2() - lone->y1();
    for (const LMChord* chord : chords) {
        float top = chord->noteList().front()->y1();
        for (const auto& member : chord->noteList()) {
            EXPECT_EQ(member->x1(), chord->noteList().front()->x1()) << "a third is not set aside";
            top = std::max(top, member->y1());
        }
        EXPECT_FLOAT_EQ(chord->y2() - top, stem);
    }
    const auto flat = std::find_if(chords[1]->noteList().begin(), chords[1]->noteList().end(),
        [](const auto& member) { return member->keyNote() == 63; });
    ASSERT_NE(flat, chords[1]->noteList().end());
    EXPECT_TRUE((*flat)->accOn());
    const auto natural = std::find_if(chords[2]->noteList().begin(), chords[2]->noteList().end(),
        [](const auto& member) { return member->keyNote() == 64; });
    ASSERT_NE(natural, chords[2]->noteList().end());
    EXPECT_TRUE((*natural)->accOn()) << "the e after the measure's e flat shows its natural";
}

TEST(GuidoImport, ChordsTiesBeamsAndSlursAreBuilt)
{
    auto score = imported("[ {c, e, g} \\tie( g g ) \\beam( c/8 d e f ) \\slur( g/4 a ) ]");
    ASSERT_TRUE(score);
    const std::vector<Placed> notes = placedIn(*score);
    ASSERT_EQ(notes.size(), 11u);
    EXPECT_NE(notes[0].note->chord(), nullptr);
    EXPECT_FLOAT_EQ(notes[2].beat, 0.0f);
    EXPECT_NE(notes[3].note->tiedTo(), nullptr);
    EXPECT_EQ(notes[4].note->tiedFrom(), notes[3].note);
    EXPECT_NE(notes[5].note->beam(), nullptr);
    EXPECT_EQ(notes[5].note->beam(), notes[8].note->beam());
    EXPECT_EQ(notes[9].note->beam(), nullptr);
    EXPECT_EQ(score->smartSlurs().size(), 1u);
}

TEST(GuidoImport, OpenTagsMarkTheNotesTheyHold)
{
    auto score = imported("[ \\accent( c \\stacc( d ) e ) f \\fermata( g a ) h \\harmonic( c2 d ) ]");
    ASSERT_TRUE(score);
    const std::vector<Placed> notes = placedIn(*score);
    ASSERT_EQ(notes.size(), 9u);
    const auto articulationOf = [](const Placed& placed) {
        return placed.note->articulation() ? placed.note->articulation()->routineCode() : 0;
    };
    // Staccato inside an accent combines with it; its end clears the rest of the range.
    EXPECT_EQ(articulationOf(notes[0]), 120);
    EXPECT_EQ(articulationOf(notes[1]), 126);
    EXPECT_EQ(articulationOf(notes[2]), 0);
    EXPECT_EQ(articulationOf(notes[3]), 0);
    // Every note of a fermata range gets one; only the first of a harmonics range its circle.
    ASSERT_NE(notes[4].note->fermata(), nullptr);
    EXPECT_EQ(notes[4].note->fermata()->routineCode(), 441);
    EXPECT_NE(notes[5].note->fermata(), nullptr);
    EXPECT_EQ(notes[6].note->fermata(), nullptr);
    ASSERT_NE(notes[7].note->fermata(), nullptr);
    EXPECT_EQ(notes[7].note->fermata()->routineCode(), 448);
    EXPECT_EQ(notes[8].note->fermata(), nullptr);
}

TEST(GuidoImport, NothingIsBuiltForImpossibleNotes)
{
    // "empty", a zero denominator and keys below the MIDI range make no note.
    auto score = imported("[ c empty d/0 negempty-4 c-9 d/4 ]");
    ASSERT_TRUE(score);
    const std::vector<Placed> notes = placedIn(*score);
    // c, then the d/4 that carries the octave -9 below the keys: only c stands.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].key, 60);
}

TEST(GuidoImport, ErrorsAreLocatedAndMakeNoScore)
{
    struct Row {
        const char* text;
        const char* error;
    };
    const Row rows[] = {
        {"[ c1# ]", "line 1, column 5: parse error"},
        {"[ c d\n e f g(", "line 2, column 8: parse error"},
        {"", "line 1, column 0: parse error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        GmnImportError error;
        EXPECT_EQ(imported(row.text, &error), nullptr);
        EXPECT_EQ(error.text(), row.error);
    }
}

TEST(GuidoImport, TheBudgetBoundsWhatAShortTextAsksFor)
{
    GmnImportError error;
    // A few bytes asking for a hundred thousand measures.
    EXPECT_EQ(imported("[ c*400000 ]", &error), nullptr);
    EXPECT_NE(error.message.find("longer"), std::string::npos);
    // More sequences than a score has staves.
    std::string many = "{ [ c ]";
    for (int i = 0; i < ScoreBuilder::maxStaves; ++i)
        many += ", [ c ]";
    many += " }";
    EXPECT_EQ(imported(many, &error), nullptr);
    EXPECT_NE(error.message.find("staves"), std::string::npos);
    EXPECT_EQ(error.line, 1);
}

TEST(GuidoImport, TempoTableBecomesTheTempoMap)
{
    auto score = imported("[ c d e f g a h c ]");
    ASSERT_TRUE(score);
    GuidoImportState state;
    state.tStruct[0] = {100, 0.0f, 3};
    state.tStruct[1] = {90, 5.4f, 3};
    GuidoConverter::parseTempoStruct(state, *score);
    const auto& rows = score->tempoMap().rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].measure, 2);
    EXPECT_FLOAT_EQ(rows[1].beat, 2.0f);
    // A map that holds the file's tempo plays it: Play follows the map only when it is on.
    EXPECT_TRUE(score->tempoMap().isOn());

    struct Row {
        std::vector<float> positions;
        int32_t tempo;
        std::size_t rows;
        bool on;
    };
    // The walk stops at a place before the one before it; the default map, a
    // quarter at 120 from the start, leaves the switch as it was.
    const Row cases[] = {{{0.0f, 8.0f, 16.0f}, 120, 3, true}, {{0.0f, 16.0f, 8.0f}, 120, 2, true},
        {{0.0f}, 120, 1, false}, {{0.0f}, 96, 1, true}};
    for (const Row& row : cases) {
        auto fresh = imported("[ c d e f ]");
        GuidoImportState table;
        for (std::size_t i = 0; i < row.positions.size(); ++i)
            table.tStruct[i] = {row.tempo, row.positions[i], 3};
        GuidoConverter::parseTempoStruct(table, *fresh);
        EXPECT_EQ(fresh->tempoMap().rows().size(), row.rows);
        EXPECT_EQ(fresh->tempoMap().isOn(), row.on) << row.positions.size() << " at " << row.tempo;
    }
}

// The first tempo mark opens the score only in the first measure; one that
// stands later changes the tempo where it stands, and the music before it
// keeps the score's initial tempo, the quarter at 120.
TEST(GuidoImport, AFirstTempoMarkLaterInThePieceLeavesTheOpeningTempo)
{
    struct Row {
        const char* text;
        std::vector<TempoMap::Row> rows;
    };
    const Row cases[] = {
        {"[ \\tempo<\"1/4=60\"> c d e f g a h c ]", {{1, 1.0f, 60.0f, QuarterTempo}}},
        {"[ c d \\tempo<\"1/4=60\"> e f g a h c ]", {{1, 1.0f, 60.0f, QuarterTempo}}},
        {"[ c d e f g a \\tempo<\"1/4=60\"> h c ]", {{1, 1.0f, 120.0f, QuarterTempo}, {2, 3.0f, 60.0f, QuarterTempo}}},
        {"[ c d e f g a h c \\tempo<\"1/8=60\"> c d \\tempo<\"1/4=90\"> e f ]",
            {{1, 1.0f, 120.0f, QuarterTempo}, {3, 1.0f, 60.0f, EighthTempo}, {3, 3.0f, 90.0f, QuarterTempo}}},
    };
    for (const Row& row : cases) {
        SCOPED_TRACE(row.text);
        auto score = imported(row.text);
        ASSERT_TRUE(score);
        EXPECT_EQ(score->tempoMap().rows(), row.rows);
    }
}

// A tempo tag's bpm is the tempo played; a tag of a bpm alone shows no text.
TEST(GuidoImport, ABpmIsPlayedAndShowsOnlyTheTextBesideIt)
{
    auto score = imported("[ \\tempo<bpm=\"1/4=132\"> c d \\tempo<\"Allegro\", bpm=\"1/4=96\"> e f ]");
    ASSERT_TRUE(score);
    const auto& rows = score->tempoMap().rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FLOAT_EQ(rows[0].tempo, 132.0f);
    EXPECT_FLOAT_EQ(rows[1].tempo, 96.0f);
    EXPECT_FLOAT_EQ(rows[1].beat, 3.0f);
    ASSERT_EQ(score->textList().size(), 1u);
    // Words without a figure show as written.
    EXPECT_EQ(score->textList().front()->string(), "Allegro");
}

// A tempo a later voice plays without showing it (a later part's sound tempo
// in a MusicXML file) counts where the first voice gives none.
TEST(GuidoImport, ATempoHeardInALaterVoiceCountsWhereTheFirstGivesNone)
{
    const struct {
        const char* text;
        std::vector<TempoMap::Row> rows;
    } cases[] = {
        {"{ [ c d e f ], [ \\tempo<bpm=\"1/4=126\"> c d \\tempo<bpm=\"1/4=100\"> e f ] }",
            {{1, 1.0f, 126.0f, 3}, {1, 3.0f, 100.0f, 3}}},
        // The first voice's own tempo wins at its place; a second part saying
        // the same again adds nothing.
        {"{ [ \\tempo<\"1/4=80\"> c d e f ], [ \\tempo<bpm=\"1/4=126\"> c d \\tempo<bpm=\"1/4=80\"> e f ] }",
            {{1, 1.0f, 80.0f, 3}}},
        {"{ [ c d e f ], [ \\tempo<bpm=\"1/4=90\"> c d e f ], [ \\tempo<bpm=\"1/4=90\"> c d e f ] }",
            {{1, 1.0f, 90.0f, 3}}},
        // A tempo mark a later voice shows is the first voice's to give.
        {"{ [ c d e f ], [ \\tempo<\"1/4=60\"> c d e f ] }", {{1, 1.0f, 120.0f, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto score = imported(c.text);
        ASSERT_TRUE(score);
        EXPECT_EQ(score->tempoMap().rows(), c.rows);
        EXPECT_EQ(score->tempoMap().isOn(), c.rows.size() > 1 || c.rows[0].tempo != 120.0f);
    }
}

TEST(GuidoImport, MeterArithmetic)
{
    EXPECT_EQ(GuidoConverter::meterFromCode(83, 168), 28);
    EXPECT_EQ(GuidoConverter::meterFromCode(3, 6), 12);
    EXPECT_EQ(GuidoConverter::meterFromCode(4, 4), 32);
    EXPECT_EQ(GuidoConverter::thirtyMap(16), 2);
    EXPECT_EQ(GuidoConverter::thirtyMap(0), 4);
    EXPECT_TRUE(GuidoConverter::isAnyNote(64));
    EXPECT_FALSE(GuidoConverter::isAnyNote(74));
    EXPECT_TRUE(GuidoConverter::isAnyRest(316));
    EXPECT_FALSE(GuidoConverter::isAnyRest(90));
}

TEST(GuidoImport, ImportStateStartsClearEveryTime)
{
    GuidoConverter converter;
    GmnImportError error;
    ASSERT_TRUE(converter.importScore("[ \\stemsDown \\slurBegin c d ]", &error));
    auto second = converter.importScore("[ c d ]", &error);
    ASSERT_TRUE(second);
    EXPECT_TRUE(converter.state().slurList.empty());
    EXPECT_EQ(converter.state().gatherNotesForSlur, 0);
    EXPECT_TRUE(converter.state().tagList.empty());
}

std::vector<uint8_t> guidoBytes(ScoreView& score)
{
    return ScoreFile::encode(score, ScoreFile::Kind::Typed);
}

TEST(GuidoPaste, LandsAtTheCursorAsOneUndoStep)
{
    auto score = imported("[ c d e f g a h c2 ]");
    ASSERT_TRUE(score);
    const int32_t records = score->undoer().recordCount();
    score->entryContext().setCursor(1, 0.0f);
    GuidoConverter converter;
    GmnImportError error;
    ASSERT_TRUE(converter.pasteIntoScore("[ e2/2 f2 ]", *score, &error)) << error.text();
    EXPECT_EQ(score->undoer().recordCount(), records + 1);
    EXPECT_EQ(score->undoer().recordAt(records).undoType(), UndoKind::paste);
    int32_t found = 0;
    for (const Placed& placed : placedIn(*score))
        if (placed.key == 76 || placed.key == 77) {
            EXPECT_EQ(placed.measure, 1);
            ++found;
        }
    EXPECT_EQ(found, 2);
}

// A pasted range asked above the lyric line stands on it as the first verse:
// a paste moves none of the score's lyric lines.
TEST(GuidoPaste, ARangeAskedUpStandsOnTheLyricLine)
{
    auto score = imported("[ c d e f g a h c2 ]");
    ASSERT_TRUE(score);
    std::vector<float> lines;
    const auto linesOf = [&score] {
        std::vector<float> ys;
        for (const auto& page : score->pageList())
            for (const auto& system : page->systemList())
                for (const auto& line : system->lyricButtons())
                    ys.push_back(line->yPos());
        return ys;
    };
    const std::vector<float> before = linesOf();
    score->entryContext().setCursor(1, 0.0f);
    GuidoConverter converter;
    GmnImportError error;
    ASSERT_TRUE(converter.pasteIntoScore("[ \\lyrics<\"la lo\", dy=4hs>(e2/2 f2) ]", *score, &error)) << error.text();
    EXPECT_EQ(linesOf(), before);
    int32_t sung = 0;
    for (const LMLyric* lyric : score->lyricList()) {
        EXPECT_EQ(lyric->verse(), 0) << lyric->getText();
        const LMStaff* staff = lyric->staffAssoc();
        ASSERT_NE(staff, nullptr);
        const LayoutButton* line = staff->system()->lyricButtonOn(staff);
        ASSERT_NE(line, nullptr);
        EXPECT_FLOAT_EQ(lyric->y1(), line->yPos()) << lyric->getText();
        ++sung;
    }
    EXPECT_EQ(sung, 2);
}

// Undoing the paste gives back the score as it was, byte for byte, and redoing
// it the score the paste made, twice over, whatever the pasted text built:
// ties, beams, slurs, tuplets, chords, marks, hairpins; pasted notes that
// joined notes standing alone leave them alone again, also when beams or
// tuplets were laid over the chords they made.
TEST(GuidoPaste, UndoGivesBackTheScoreAsItWasAndRedoThePaste)
{
    struct Row {
        const char* score;
        const char* text;
    };
    const Row rows[] = {
        {"[ c d e f empty*3/1 ]", "[ e2/2 f2 ]"},
        {"[ c d e f empty*3/1 ]", "[ \\lyrics<\"la lo\", dy=4hs>(e2/2 f2) ]"},
        {"[ c d e f empty*3/1 ]", "[ \\tie( g/4 g ) \\beam( c/8 d e f ) \\slur( g/4 a ) ]"},
        {"[ c d e f empty*3/1 ]", "[ {c, e, g} c/12 d e \\accent( f/4 ) \\fermata( g ) ]"},
        {"[ c d e f empty*3/1 ]", "[ \\tempo<\"1/4=90\"> c d \\crescBegin e f \\crescEnd g ]"},
        {"[ c d e f g a h c2 ]", "[ e2/2 f2 ]"},
        {"[ c d e f g a h c2 ]", "[ {c, e, g} \\accent( d ) ]"},
        // Pasted notes joining standing ones as chords, then beamed or
        // grouped as tuplets over those chords.
        {"[ c d e f g a h c2 ]", "[ c/8 d e f g a h c2 ]"},
        {"[ c d e f g a h c2 ]", "[ \\beam( e2/8 f2 g2 a2 ) ]"},
        {"[ c d e f g a h c2 ]", "[ c/12 d e f g a ]"},
        {"[ c/8 d e f g a h c2 c1 d e f g a h c2 ]", "[ e2/8 f2 g2 a2 ]"},
        {"[ c/8 d e f g a h c2 c1 d e f g a h c2 ]", "[ e2/12 f2 g2 a2 h2 c3 ]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.score) + " + " + row.text);
        auto score = imported(row.score);
        ASSERT_TRUE(score);
        score->entryContext().setCursor(1, 0.0f);
        const std::vector<uint8_t> before = guidoBytes(*score);
        const int32_t ids = score->masterID();
        GuidoConverter converter;
        GmnImportError error;
        ASSERT_TRUE(converter.pasteIntoScore(row.text, *score, &error)) << error.text();
        const std::vector<uint8_t> pasted = guidoBytes(*score);
        const int32_t pastedIds = score->masterID();
        EXPECT_NE(pasted, before);
        for (const char* const cycle : {"", " again"}) {
            score->undoer().undoLast();
            // Ids once given are not given again: only the counter stays ahead.
            EXPECT_GT(score->masterID(), ids);
            score->setMasterID(ids);
            EXPECT_TRUE(guidoBytes(*score) == before) << "undo" << cycle;
            score->undoer().redoLast();
            score->setMasterID(pastedIds);
            EXPECT_TRUE(guidoBytes(*score) == pasted) << "redo" << cycle;
        }
    }
}

TEST(GuidoPaste, AFailedPasteChangesNothing)
{
    auto score = imported("[ c d e f ]");
    ASSERT_TRUE(score);
    const std::vector<uint8_t> before = guidoBytes(*score);
    const int32_t records = score->undoer().recordCount();
    GuidoConverter converter;
    for (const char* text : {"[ c d e f g(", "<om>", "", "[ c*99999999 ]"}) {
        SCOPED_TRACE(text);
        GmnImportError error;
        EXPECT_FALSE(converter.pasteIntoScore(text, *score, &error));
        EXPECT_FALSE(error.message.empty());
        EXPECT_EQ(guidoBytes(*score), before);
        EXPECT_EQ(score->undoer().recordCount(), records);
    }
}

// The examples published with the GUIDO engine: every file imports or fails
// with a located error; most import.
TEST(GuidoCorpus, EveryExampleImportsOrFailsWithALocatedError)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / "gmn";
    if (!std::filesystem::exists(folder))
        GTEST_SKIP() << "the GMN corpus is not at " << folder;
    int32_t files = 0;
    int32_t importedFiles = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".gmn")
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        GuidoConverter converter;
        GmnImportError error;
        if (converter.importScore(text.str(), &error)) {
            ++importedFiles;
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        EXPECT_GE(error.line, 1);
        EXPECT_FALSE(error.message.empty());
        EXPECT_EQ(error.text().rfind("line ", 0), 0u);
    }
    ASSERT_GT(files, 0);
    const double share = static_cast<double>(importedFiles) / files;
    std::cout << "GMN corpus: " << importedFiles << " of " << files << " files import (" << share * 100.0 << " %)\n";
    EXPECT_GE(share, 0.95);
}

}  // namespace guido_converter_test
}  // namespace
}  // namespace tessarel
