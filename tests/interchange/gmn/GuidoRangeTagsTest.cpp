// The GMN tags that span music and the ones that choose staves: what each
// makes (lines, hairpins, grace notes, groups) and where, read from the objects
// an import handed to the paste and from the score they were placed in.
#include "interchange/gmn/GuidoConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/signs/LMDynamics.h"
#include "tests/support/RecordedPages.h"
#include "tests/support/SignInk.h"

namespace tessarel {
namespace {
namespace guido_range_tags_test {

// An import kept with its converter, whose state shows what the tags made.
struct Import {
    // The images listed by made() and the raw pointers from all() are read through this
    // converter's state, so an Import has to outlive the pointers a test takes from it.
    GuidoConverter converter;
    std::unique_ptr<ScoreView> score;
    GmnImportError error;

    // The score is assigned in the body and not in an initializer: error is declared after score,
    // so it would not be constructed yet when importScore received its address. A null score means
    // the import failed, which is why the tests assert on score before reading anything else.
    explicit Import(std::string_view text) { score = converter.importScore(text, &error); }
    const GuidoImportState::ImageList& made() const { return converter.state().guidoList; }

    // Selects by type and, unless code is -1, by routine code as well. The dynamic_cast also lets
    // derived kinds through, so the code is what separates lines of one class: 140 for octava and
    // horizontal lines, 145 for hairpins, 146 for trills. The result keeps the order in which the
    // import made the images.
    template <class Kind> std::vector<const Kind*> all(int32_t code = -1) const
    {
        std::vector<const Kind*> found;
        for (const auto& image : made())
            if (const auto* kind = dynamic_cast<const Kind*>(image.get()))
                if (code == -1 || image->routineCode() == code)
                    found.push_back(kind);
        return found;
    }
};

// Reads the notes back from the measures of the finished score, not from the converter's list, so
// it shows where the paste put them. Chords are flattened to their members, rests are passed over,
// and a voice the score does not have gives an empty list instead of reading out of range.
std::vector<const LMNote*> notesOfVoice(const ScoreView& score, int32_t voice)
{
    std::vector<const LMNote*> notes;
    const MeasureMaster& store = score.measureMaster();
    if (voice >= store.voiceCount())
        return notes;
    for (int32_t m = 0; m < store.measureCount(); ++m)
        for (const auto& image : store.measureAt(voice, m)->noteList()) {
            // The chord test stands first so that a chord contributes its member notes one by one;
            // tests index the result by counting written notes, chord members included.
            if (const auto* chord = dynamic_cast<const LMChord*>(image.get()))
                for (const auto& member : chord->noteList())
                    notes.push_back(member.get());
            else if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
                notes.push_back(note);
        }
    return notes;
}

TEST(GuidoGraceNotes, ShareTheTimeBeforeTheirMainNote)
{
    struct Row {
        const char* text;
        // Expected paste offsets in beats from the start. The main note after c d stands at beat
        // 2, and the group shares a span before it that grows with its size: one note takes 0.125
        // (1.875), three share 0.1875 in steps of 0.0625, five share 0.25 in steps of 0.05. At the
        // very start the same rule gives negative offsets: two notes share 0.1875, hence -0.1875
        // and -0.09375.
        std::vector<float> offsets;
    };
    const Row rows[] = {
        {"[ c d \\grace( e ) f g ]", {1.875f}},
        {"[ c d \\grace( e f g ) a ]", {1.8125f, 1.875f, 1.9375f}},
        {"[ c d \\grace( e/16 f g a b ) c2 ]", {1.75f, 1.8f, 1.85f, 1.9f, 1.95f}},
        // Before the music's first note as well: at its time they would join it as a chord.
        {"[ \\grace( e f ) c d ]", {-0.1875f, -0.09375f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Import import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        std::vector<float> offsets;
        for (const auto& image : import.made())
            if (image->routineCode() >= 164 && image->routineCode() <= 173)
                offsets.push_back(image->pasteOffset());
        ASSERT_EQ(offsets.size(), row.offsets.size());
        for (std::size_t k = 0; k < offsets.size(); ++k)
            EXPECT_NEAR(offsets[k], row.offsets[k], 1e-5f) << k;
    }
}

TEST(GuidoGraceNotes, AreSmallSlashedNotesOnTheStaffBeforeTheirNote)
{
    Import import("[ c d \\grace( e/16 f ) g/4 a ]");
    ASSERT_TRUE(import.score) << import.error.text();
    const std::vector<const LMNote*> notes = notesOfVoice(*import.score, 0);
    ASSERT_EQ(notes.size(), 6u);
    // In text order the notes are c d, the two grace notes e f, then g a, so index 2 is the first
    // grace note and index 4 the note being ornamented.
    const LMNote& first = *notes[2];
    EXPECT_TRUE(first.routineCode() >= 164 && first.routineCode() <= 173) << first.routineCode();
    EXPECT_TRUE(first.hasSlash());
    EXPECT_EQ(first.forceDirection(), 1);
    EXPECT_TRUE(first.stemOn());
    EXPECT_LT(first.pointSize(), notes[0]->pointSize());
    // Two grace notes share a beam; the main note after them stands on beat 2.
    EXPECT_NE(first.beam(), nullptr);
    EXPECT_EQ(notes[3]->beam(), first.beam());
    // The sixteenth written inside the grace range must not carry over: the g after it has the
    // same code as the plain c at the start.
    EXPECT_EQ(notes[4]->routineCode(), notes[0]->routineCode());
    // Being earlier in time has to show on the page too, so the grace note must lie left of its
    // main note once the score is laid out.
    EXPECT_LT(first.x1(), notes[4]->x1());
}

// A grace note stands in the measure of the note it ornaments, just before
// it; one closing a measure, with no note after it, stays in that measure
// after its last note.
TEST(GuidoGraceNotes, StayInTheMeasureOfTheNoteTheyOrnament)
{
    // What is expected of one grace note: key is its pitch number with c at 60, measure counts
    // from 0, and beat is relative to that measure's start. A negative beat is a grace note that
    // belongs to a measure but sounds before its barline.
    struct Grace {
        int32_t key;
        int32_t measure;
        float beat;
    };
    struct Row {
        const char* text;
        std::vector<Grace> graces;
    };
    // The beats follow from the main note's place less the group's span. In the first row a/8
    // stands at 3.5, so the grace note is at 3.5 - 0.125 = 3.375. Where the range closes a full
    // measure, its end at beat 4 takes the main note's part: one note gives 3.875, two give 3.8125
    // and 3.90625.
    const Row rows[] = {
        {"[ \\meter<\"4/4\"> c/4 d e f/8 \\grace( g/16 ) a/8 c2/1 ]", {{67, 0, 3.375f}}},
        {"[ \\meter<\"4/4\"> c/1 \\grace( g/16 ) c2/1 ]", {{67, 1, -0.125f}}},
        {"[ \\meter<\"4/4\"> c/4 d e/2 \\grace( g/16 a ) \\bar c2/1 ]", {{67, 0, 3.8125f}, {69, 0, 3.90625f}}},
        {"[ \\meter<\"4/4\"> c/2 d/2 \\grace( e/16 ) ]", {{64, 0, 3.875f}}},
        // A range closing measure 1 and one opening measure 2 at the same beat stay apart.
        {"[ \\meter<\"4/4\"> c/1 \\grace( e/16 ) \\bar \\grace( g/16 ) c2/1 ]", {{64, 0, 3.875f}, {67, 1, -0.125f}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Import import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        std::vector<const LMNote*> graces;
        // The placed notes are read here, since the point is which measure holds each grace note;
        // the converter's offsets count from the start of the music and would not tell.
        for (const LMNote* note : notesOfVoice(*import.score, 0))
            if (note->routineCode() >= 164 && note->routineCode() <= 173)
                graces.push_back(note);
        ASSERT_EQ(graces.size(), row.graces.size());
        for (std::size_t k = 0; k < graces.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(graces[k]->keyNote(), row.graces[k].key);
            EXPECT_EQ(graces[k]->measureNum(), row.graces[k].measure);
            // A grace note set at the same time as its neighbour would be merged into a chord, so
            // having no chord confirms that it kept a time of its own.
            EXPECT_EQ(graces[k]->chord(), nullptr);
            const MeasureInfo* info = import.score->measureInfo(graces[k]->measureNum());
            ASSERT_NE(info, nullptr);
            // The stored beat position goes through the measure's info to become beats, so the
            // tolerance is wider than the one used for raw paste offsets.
            EXPECT_NEAR(info->realBeat(graces[k]->beatPos()), row.graces[k].beat, 0.002f);
        }
    }
}

TEST(GuidoGraceNotes, AGraceChordsMembersShareOneTimeAndOneChord)
{
    Import import("[ c/4 { \\graceBegin<slash=\"yes\"> d/8, f/8 } \\graceEnd c/4 \\grace( e/16 g ) d/4 ]");
    ASSERT_TRUE(import.score) << import.error.text();
    std::vector<const LMNote*> graces;
    for (const LMNote* note : notesOfVoice(*import.score, 0))
        if (note->routineCode() >= 164 && note->routineCode() <= 173)
            graces.push_back(note);
    // Two come from the chord d, f and two from the later range e g, in that order.
    ASSERT_EQ(graces.size(), 4u);
    // Checked for null before the comparison below, because two notes without a chord would
    // compare equal as well.
    ASSERT_NE(graces[0]->chord(), nullptr);
    EXPECT_EQ(graces[1]->chord(), graces[0]->chord());
    EXPECT_EQ(graces[0]->beam(), nullptr) << "a chord's members make no beam";
    // Two grace notes in a row stay apart, under one beam.
    EXPECT_EQ(graces[2]->chord(), nullptr);
    EXPECT_EQ(graces[3]->chord(), nullptr);
    // Notes of one range are spread in time even though the chord's members above are not; this
    // order keeps them from collapsing into a chord.
    EXPECT_LT(graces[2]->beatPos(), graces[3]->beatPos());
    EXPECT_NE(graces[2]->beam(), nullptr);
}

TEST(GuidoGraceNotes, NoteTypeAndSlashLastIntoLaterRanges)
{
    Import import("[ \\grace<16, slash=\"no\">( c ) d \\grace( e ) f ]");
    ASSERT_TRUE(import.score) << import.error.text();
    // Both grace notes must be found under one code, although the second range names no note type:
    // the 16 given in the first range still holds there. The slash does not carry over, so the
    // second note has one again despite the earlier "no".
    const auto graces = import.all<LMNote>(169);
    ASSERT_EQ(graces.size(), 2u);
    EXPECT_FALSE(graces[0]->hasSlash());
    EXPECT_TRUE(graces[1]->hasSlash()) << "the slash is read again for every range";
}

TEST(GuidoRanges, OctavaLines)
{
    struct Row {
        const char* text;
        int32_t lineType;  // -1: no line; -2: a line of no type
        // Semitones between the sounding pitch and the written one, 12 for each octave. The shift
        // stops at three octaves: octBegin<5> gives 36, as octBegin<3> does.
        int32_t firstKeyShift;
    };
    // Read from a fresh line object instead of being written as a number, so the rows marked -2
    // mean that the import left the type as it was constructed.
    const int32_t untyped = LMGraphics(140).lineType();
    const Row rows[] = {
        {"[ \\octBegin<1> c d \\octEnd e ]", 20, 12},
        {"[ \\octBegin<-1> c d \\octEnd e ]", 21, -12},
        {"[ \\octBegin<2> c d \\octEnd e ]", 22, 24},
        {"[ \\octBegin<-2> c d \\octEnd e ]", 23, -24},
        {"[ \\octBegin<1> \\octEnd c d e ]", -1, 0},
        {"[ \\octBegin<3> c d \\octEnd e ]", -2, 36},
        {"[ \\octBegin<-3> c d \\octEnd e ]", -2, -36},
        {"[ \\octBegin<5> c d \\octEnd e ]", -2, 36},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Import import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        const auto lines = import.all<LMGraphics>(140);
        // A range closed before its first note makes no line, and its row has a shift of 0, so the
        // first c is checked at its plain key of 60.
        if (row.lineType == -1) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0]->lineType(), row.lineType == -2 ? untyped : row.lineType);
            EXPECT_EQ(lines[0]->steps(), 12);
            // The line covers two quarter notes but stops 0.125 beat short of the note after the
            // range.
            EXPECT_FLOAT_EQ(lines[0]->getDeltaBeat2(), 2.0f - 0.125f);
        }
        const auto notes = import.all<LMNote>();
        ASSERT_EQ(notes.size(), 3u);
        // The text gives the sounding c; it stands shifted on the staff. The note after the end does not.
        EXPECT_EQ(notes[0]->keyNote(), 60 - row.firstKeyShift);
        EXPECT_EQ(notes[2]->keyNote(), 64);
    }
}

TEST(GuidoRanges, HorizontalAndTrillLines)
{
    // Three lines in one import: two use the unnumbered tags and so share a slot, the middle one
    // uses number 2. Style and start come from the begin tag and the other end from the end tag,
    // so the line type is settled only once both have been read.
    Import lines("[ \\hLineBegin<style=\"dashed\", start=\"up\", dy=3> c d \\hLineEnd<end=\"down\"> e "
                 "\\hLineBegin:2<style=\"wavy\"> f \\hLineEnd:2<end=\"arrow\"> g "
                 "\\hLineBegin c \\hLineEnd d ]");
    ASSERT_TRUE(lines.score) << lines.error.text();
    const auto made = lines.all<LMGraphics>(140);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->lineType(), 9);
    EXPECT_EQ(made[0]->dashLineType(), 1);
    EXPECT_EQ(made[0]->steps(), 3);
    EXPECT_EQ(made[0]->steps2(), 3);
    // Unlike an octava, a horizontal line runs the full two beats, up to the time of the note
    // after its end.
    EXPECT_FLOAT_EQ(made[0]->getDeltaBeat2(), 2.0f);
    EXPECT_EQ(made[1]->lineType(), 17);
    // Slot 1 again, without dy: the steps of its earlier line.
    EXPECT_EQ(made[2]->steps(), 3);

    struct Row {
        const char* text;
        // A trill line keeps its accidental in dashLineType, the field that holds the dash style
        // of a horizontal line: 101 for sharp, 102 for natural, 103 for flat. The accidental may
        // come from the begin tag, the end tag or the range form.
        int32_t accidental;
    };
    const Row rows[] = {
        {"[ \\trillBegin<acc=\"sharp\"> c d \\trillEnd e ]", 101},
        {"[ \\trillBegin c d \\trillEnd<acc=\"flat\"> e ]", 103},
        {"[ \\trill<acc=\"natural\">( c d ) e ]", 102},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Import import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        const auto trills = import.all<LMGraphics>(146);
        ASSERT_EQ(trills.size(), 1u);
        EXPECT_EQ(trills[0]->dashLineType(), row.accidental);
        EXPECT_FLOAT_EQ(trills[0]->getDeltaBeat2(), 2.0f);
        EXPECT_EQ(trills[0]->steps(), 12);
    }
}

TEST(GuidoRanges, Hairpins)
{
    struct Row {
        const char* text;
        // Where the hairpin is pasted, in beats. A crescendo is pasted at its start with a
        // positive length. A diminuendo is pasted at its end and runs backwards: d e covers beats
        // 1 to 3, so it sits at 2.875 with length -1.75 and reaches back to 1.125.
        float offset;
        float length;
        int32_t steps;
        int32_t steps2;
        std::vector<int32_t> dynamics;
    };
    // Begin and end tags leave 0.125 beat free at each side, or 0.25 where a dynamic stands there:
    // 1.25 + 1.5 = 2.75 in the second row. The range form leaves no gap. Steps start at -8 unless
    // dy is given, and half the height is added for steps2, so height=6 turns -8 into -5. An empty
    // range still gives a hairpin, from 0.875 back to 0.125.
    const Row rows[] = {
        {"[ c \\crescBegin d \\crescEnd e f ]", 1.125f, 0.75f, -8, -6, {}},
        {"[ c \\crescBegin<\"p\"> d e \\crescEnd<\"f\", height=6> f ]", 1.25f, 1.5f, -8, -5, {46, 43}},
        {"[ c \\dimBegin<dy=-10> d e \\dimEnd f ]", 2.875f, -1.75f, -10, -9, {}},
        {"[ c \\dimBegin \\dimEnd d ]", 0.875f, -0.75f, -8, -7, {}},
        {"[ \\cresc<dy=-10, height=6>(c d e) f ]", 0.0f, 3.0f, -10, -7, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Import import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        const auto hairpins = import.all<LMGraphics>(145);
        ASSERT_EQ(hairpins.size(), 1u);
        EXPECT_FLOAT_EQ(hairpins[0]->pasteOffset(), row.offset);
        EXPECT_FLOAT_EQ(hairpins[0]->getDeltaBeat2(), row.length);
        EXPECT_EQ(hairpins[0]->steps(), row.steps);
        EXPECT_EQ(hairpins[0]->steps2(), row.steps2);
        std::vector<int32_t> codes;
        for (const LMDynamics* mark : import.all<LMDynamics>())
            codes.push_back(mark->routineCode());
        // The marks must come in text order, the one at the beginning before the one at the end:
        // 46 for p, then 43 for f.
        EXPECT_EQ(codes, row.dynamics);
        EXPECT_NE(hairpins[0]->staffAssoc(), nullptr) << "the hairpin was placed";
    }
}

TEST(GuidoRanges, TupletsGlissandiAndTremolos)
{
    Import tuplets("[ \\tupletBegin<2, 3, format=\"bracket\", position=\"below\"> c/8 d e \\tupletEnd "
                   "\\tupletBegin<2, 3> f/8 g a \\tupletEnd b/4 ]");
    ASSERT_TRUE(tuplets.score) << tuplets.error.text();
    const std::vector<const LMNote*> notes = notesOfVoice(*tuplets.score, 0);
    ASSERT_EQ(notes.size(), 7u);
    EXPECT_EQ(notes[0]->tuplet(), 3);
    EXPECT_EQ(notes[0]->inTimeOf(), 2);
    ASSERT_NE(notes[0]->tupletImage(), nullptr);
    EXPECT_EQ(notes[2]->tupletImage(), notes[0]->tupletImage());
    // Two triplets in a row with the same ratio must stay two tuplets, so the fourth note has an
    // image of its own. A note outside any tuplet has no image and a tuplet value of 1, not 0.
    EXPECT_NE(notes[3]->tupletImage(), notes[0]->tupletImage());
    EXPECT_EQ(notes[6]->tupletImage(), nullptr);
    EXPECT_EQ(notes[6]->tuplet(), 1);

    // Two glissandi on line 1 chain through the note that ends the first.
    Import gliss("[ \\glissBegin:1 a \\glissBegin:1 b \\glissEnd:1 c \\glissEnd:1 d ]");
    ASSERT_TRUE(gliss.score) << gliss.error.text();
    const std::vector<const LMNote*> glissNotes = notesOfVoice(*gliss.score, 0);
    ASSERT_EQ(glissNotes.size(), 4u);
    EXPECT_NE(glissNotes[0]->glissTo(), nullptr);
    EXPECT_EQ(glissNotes[0]->glissTo().get(), glissNotes[1]);
    EXPECT_EQ(glissNotes[1]->glissTo().get(), glissNotes[2]);
    // The c ends the second glissando and begins none, so the chain stops there and does not reach
    // d.
    EXPECT_EQ(glissNotes[2]->glissTo(), nullptr);

    Import none("[ \\glissBegin a b \\glissEnd c ]");
    ASSERT_TRUE(none.score);
    for (const LMNote* note : notesOfVoice(*none.score, 0))
        EXPECT_EQ(note->glissTo(), nullptr) << "a glissando without an instance has no line";

    struct Row {
        const char* text;
        int32_t strokes;
    };
    // The number is the note value of the repetition: 16 gives two strokes and 32 gives three.
    // Without a number the tremolo is drawn as for 32.
    const Row rows[] = {{"[ \\fingeredTremBegin<16> c/4 e \\fingeredTremEnd ]", 2},
        {"[ \\fingeredTremBegin<32> c/4 e \\fingeredTremEnd ]", 3}, {"[ \\fingeredTremBegin c/4 e \\fingeredTremEnd ]", 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        GuidoConverter converter;
        GmnImportError error;
        auto score = converter.importScore(row.text, &error);
        ASSERT_TRUE(score) << error.text();
        const std::vector<const LMNote*> trem = notesOfVoice(*score, 0);
        ASSERT_EQ(trem.size(), 2u);
        ASSERT_NE(trem[0]->tremoloBeam(), nullptr);
        EXPECT_EQ(trem[0]->tremoloBeam()->numBeams(), row.strokes);
    }
}

// GUIDO's tuplet formats only describe: the number shown, a bracket with the
// dashes, the ratio with a colon. The notes keep their written durations, a
// triplet's in the time of two, and notes written without a ratio take the
// shown number over as many; a range naming no number on such notes is no tuplet.
TEST(GuidoRanges, TupletFormatsShowTheirNumberOverTheWrittenDurations)
{
    struct Row {
        const char* text;
        // In quarter-note beats, the same for each note of a row: c/12 lasts 4/12, a third of a
        // beat, and c/20 lasts 0.2. The tuplet must leave this value as written.
        float duration;
        // With inTime, the ratio expected on the first note's tuplet. Twelfths give 3 in the time
        // of 2, while three plain quarters under a shown 3 give 3 in the time of 3, which leaves
        // their length alone. A value of 0 means that no tuplet may exist.
        int32_t value;
        int32_t inTime;
        bool bracket;
        bool ratio;
        int32_t direction;
    };
    const Row rows[] = {
        {"[ \\tuplet<\"-3-\">(c/12 d e) \\tuplet<\"-3-\">(f/12 g a) ]", 1.0f / 3.0f, 3, 2, true, false, 0},
        {"[ \\tuplet<\"3\">(c/12 d e) \\tuplet<\"3\">(f/12 g a) ]", 1.0f / 3.0f, 3, 2, false, false, 0},
        {"[ \\tuplet<format=\"-3-\", dy1=4>(c/12 d e) \\tuplet<format=\"-3-\">(f/12 g a) ]", 1.0f / 3.0f, 3, 2, true,
            false, 0},
        {"[ \\tuplet<\"-5:4-\", \"below\">(c/20 d e f g) \\tuplet<\"-5:4-\">(c/20 d e f g) ]", 0.2f, 5, 4, true, true,
            -1},
        {"[ \\tuplet<\"-3-\", position=\"above\">(c3/12 d e) \\tuplet<\"-3-\">(f/12 g a) ]", 1.0f / 3.0f, 3, 2,
            true, false, 1},
        {"[ \\tuplet<\"-3-\">(a a a) \\tuplet<\"-3-\">(a a a) ]", 1.0f, 3, 3, true, false, 0},
        // Alone in the music as well, where the notes' ratios make the tuplets.
        {"[ \\tuplet<\"-3-\">(a a a) ]", 1.0f, 3, 3, true, false, 0},
        {"[ \\tuplet<\"-3-\">(c/12 d e) ]", 1.0f / 3.0f, 3, 2, true, false, 0},
        {"[ \\tuplet<\"5\", \"below\">(c/20 d e f g) ]", 0.2f, 5, 4, false, false, -1},
        // A named number is not a count.
        {"[ \\tuplet<\"-3-\", lineThickness=10, textSize=2>(a a a) ]", 1.0f, 3, 3, true, false, 0},
        {"[ \\tuplet(c d e) \\tuplet(f g a) ]", 1.0f, 0, 0, false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Import import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        const std::vector<const LMNote*> notes = notesOfVoice(*import.score, 0);
        ASSERT_FALSE(notes.empty());
        for (const LMNote* note : notes)
            EXPECT_NEAR(note->noteDuration(), row.duration, 1e-4);
        const LMTuplet* tuplet = notes.front()->tupletImage().get();
        if (row.value == 0) {
            EXPECT_EQ(tuplet, nullptr);
            continue;
        }
        ASSERT_NE(tuplet, nullptr);
        EXPECT_EQ(tuplet->tupletValue(), row.value);
        EXPECT_EQ(tuplet->inTimeOf(), row.inTime);
        EXPECT_EQ(tuplet->hasBracket(), row.bracket);
        EXPECT_EQ(tuplet->showRatio(), row.ratio);
        // A direction of 0 marks a row that asks for no position, so whatever side the layout
        // picks is accepted; -1 is below and 1 is above.
        if (row.direction != 0) {
            EXPECT_EQ(tuplet->direction(), row.direction);
        }
    }
}

// A tuplet that begins with a chord is drawn, as one that begins with a note.
TEST(GuidoRanges, ATupletBeginningWithAChordIsDrawn)
{
    Import import("[ \\meter<\"2/4\"> \\tuplet<\"-3-\">({c/12, e, g} d/12 e) \\tuplet<\"-3-\">(f/12 g a) ]");
    ASSERT_TRUE(import.score) << import.error.text();
    const std::vector<const LMNote*> notes = notesOfVoice(*import.score, 0);
    ASSERT_EQ(notes.size(), 8u);
    const std::vector<CanvasCall> page = test::recordedPages(*import.score);
    // The chord gives three notes and d e two more, so the first tuplet begins at index 0 and the
    // second at index 5.
    for (const LMNote* first : {notes[0], notes[5]}) {
        ASSERT_NE(first->tupletImage(), nullptr);
        // The tuplet is drawn alone on a canvas with the page's own size, so that its calls can be
        // compared directly with those recorded for the whole page.
        const std::vector<CanvasCall> own = [&] {
            test::InkDrawer ink;
            RecordingCanvas canvas;
            const Page& drawn = *import.score->pageList().front();
            first->tupletImage()->drawImage({canvas, ink.drawer(), {0, 0, drawn.pageWidth(), drawn.pageHeight()}, 0});
            return canvas.calls();
        }();
        const auto number = std::find_if(own.begin(), own.end(),
            [](const CanvasCall& call) { return call.kind == CanvasCall::Kind::DrawGlyphs; });
        ASSERT_NE(number, own.end()) << "the tuplet draws its number";
        // Both tuplets show a 3, so a count of one holds only because the calls also differ in
        // where they draw. Zero would mean that the page left the number out, two that it was
        // drawn twice.
        EXPECT_EQ(std::count(page.begin(), page.end(), *number), 1) << "the tuplet's number on the page";
    }
}

TEST(GuidoStaves, StaffTagsChooseStaffAndVoice)
{
    struct Row {
        const char* text;
        // Voice numbers run on through the staves, three to a staff: the first voice of the second
        // staff is 3 and its second voice is 4. Crossing to another staff keeps the note's voice
        // number.
        std::vector<int32_t> voices;  // voice of each note, in text order
        int32_t staves;
    };
    const Row rows[] = {
        // Without staff tags each sequence takes the next staff.
        {"{ [ c ], [ d ], [ e ] }", {0, 3, 6}, 3},
        // A numbered staff in two sequences: two voices on one staff.
        {"{ [ \\staff<1> c ], [ \\staff<1> d ] }", {0, 1}, 1},
        {"{ [ \\staff<1> c ], [ \\staff<2> d ], [ \\staff<2> e ] }", {0, 3, 4}, 2},
        // A staff tag later in a sequence chooses nothing.
        {"{ [ c ], [ d \\staff<1> e ] }", {0, 3, 3}, 2},
        // A move to the staff above the first ends on the first.
        {"[ c \\crossStaff<0> d \\crossStaff<1> e ]", {0, 0, 0}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Import import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        std::vector<int32_t> voices;
        for (const LMNote* note : import.all<LMNote>())
            voices.push_back(note->voiceNum());
        EXPECT_EQ(voices, row.voices);
        EXPECT_EQ(import.converter.scoreBuilder().totalStaves(), row.staves);
        // Counts the notes that were given a staff; a note with the right voice number but no
        // staff would otherwise go unnoticed.
        int32_t placed = 0;
        for (const LMNote* note : import.all<LMNote>())
            placed += note->staffAssoc() != nullptr ? 1 : 0;
        EXPECT_EQ(placed, static_cast<int32_t>(row.voices.size()));
    }
}

// What no score object can hold stops the import where the text says it.
TEST(GuidoStaves, IndexesBeyondTheScoreAreRefused)
{
    struct Row {
        const char* text;
        // A word the message must contain, so that a refusal for some unrelated reason does not
        // pass. The line and column are checked too, as the import has to say where the tag
        // stands.
        const char* word;
    };
    const Row rows[] = {
        {"[ \\staff<999> c ]", "staff"},
        {"[ \\crossStaff<500> c ]", "staff"},
        {"[ \\staff<-3> c ]", "staff"},
        {"[ \\staffOff<60> c ]", "staff"},
        {"[ \\staffOff<999> c ]", "staff"},
        {"[ c \\hLineBegin:5 d \\hLineEnd:5 e ]", "line"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        GuidoConverter converter;
        GmnImportError error;
        EXPECT_EQ(converter.importScore(row.text, &error), nullptr);
        EXPECT_EQ(error.line, 1);
        EXPECT_GT(error.column, 0);
        EXPECT_NE(error.message.find(row.word), std::string::npos) << error.text();
    }
}

TEST(GuidoLayoutTags, PageFormatUnitsAndMargins)
{
    struct Row {
        const char* text;
        // Width and height come first; of the four margins after them, lm is at index 2 and bm at
        // index 4. Bare numbers are points, and other units are converted at 72 points to the
        // inch: 21cm / 2.54 * 72 = 595.2757. Negative margins become 0, and a margin not given
        // keeps its default.
        std::array<float, 6> page;
    };
    const Row rows[] = {
        {"[ \\pageFormat<w=600, h=800> c ]", {600.0f, 800.0f, 54.0f, 36.0f, 72.0f, 72.0f}},
        {"[ \\pageFormat<w=600, h=800, bm=-10, lm=-1cm> c ]", {600.0f, 800.0f, 0.0f, 36.0f, 0.0f, 72.0f}},
        {"[ \\pageFormat<w=21cm, h=29.7cm, lm=2cm> c ]", {595.2757f, 841.8898f, 56.69292f, 36.0f, 72.0f, 72.0f}},
        {"[ \\pageFormat<w=\"612.00pt\", h=\"11in\"> c ]", {612.0f, 792.0f, 54.0f, 36.0f, 72.0f, 72.0f}},
        // Only at the very start.
        {"[ c \\pageFormat<w=600, h=800> d ]", {702.0f, 918.0f, 54.0f, 36.0f, 72.0f, 72.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Import import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        for (std::size_t k = 0; k < 6; ++k)
            EXPECT_NEAR(import.converter.state().pageData[k], row.page[k], 0.01f) << k;
    }
}

TEST(GuidoLayoutTags, NoteFormat)
{
    struct Row {
        const char* text;
        int32_t head;
    };
    // The style and the filled flag together choose the head. A later noteFormat without
    // parameters puts the ordinary head, 0, back in force.
    const Row rows[] = {
        {"[ \\noteFormat<style=\"slash\", filled=\"no\"> c ]", 15},
        {"[ \\noteFormat<style=\"diamond\", filled=\"yes\"> c ]", 4},
        {"[ \\noteFormat<style=\"x\"> \\noteFormat c ]", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Import import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        const auto notes = import.all<LMNote>();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0]->headType(), row.head);
    }
}

}  // namespace guido_range_tags_test
}  // namespace
}  // namespace tessarel
