/*
 * Exercises notes with codes of their own, 364 to 372 in the ordinary form and 384 to 392 in the
 * grace form: durations, halving and doubling, stems, tremolo counts, drawing and exported
 * records. The drawing tests compare recordings: the note is drawn into one RecordingCanvas, the
 * expected glyphs or shapes go through the same Drawer into another, and the fixture looks for the
 * second set of calls in the first. Calls are compared for equality, so expected coordinates have
 * to come out as the same floats the drawing uses. The export test passes in a writer that keeps
 * what it is sent.
 */
#include "model/notes/LMTolvekNote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "interchange/LumoraRecordWriter.h"
#include "model/notes/LMChord.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/LMNoteTestSupport.h"
#include "tests/support/RecordedCanvas.h"

using namespace tessarel::test;

namespace tessarel {
namespace {
namespace lm_tolvek_note_test {

// Builds a note ready for measuring and drawing at point size 24. The note receives the addresses
// of the fixture's score and staff, so the fixture has to outlive it. A step of 0 puts the head at
// y 100.
std::shared_ptr<LMTolvekNote> tolvek(NoteOnStaff& on, int32_t code, int32_t steps = 0)
{
    auto note = LMTolvekNote::create(code);
    note->setQVScore(&on.score);
    note->setStaffAssoc(&on.staff);
    note->setPointSize(24.0f);
    note->setClef(10);
    // The step and the y are set separately, because setY1FromSteps does not store the step it is
    // given.
    note->setSteps(steps);
    note->setY1FromSteps(steps);
    // The returned rectangle is dropped; the call is made for what it leaves in the note.
    note->getExtendedEraseRect();
    return note;
}

TEST(LMTolvekNote, DurationsOfEveryValue)
{
    NoteOnStaff on;
    // Durations are in quarter-note beats and halve from 364 down to 371. Code 372 stands outside
    // that run and gives 8 as well, and 373 gives 0.
    const std::pair<int32_t, float> rows[] = {{364, 8.0f}, {365, 4.0f}, {366, 2.0f}, {367, 1.0f}, {368, 0.5f},
        {369, 0.25f}, {370, 0.125f}, {371, 0.0625f}, {372, 8.0f}, {373, 0.0f}};
    for (const auto& [code, duration] : rows) {
        SCOPED_TRACE(code);
        auto note = tolvek(on, code);
        note->recalcDuration();
        EXPECT_FLOAT_EQ(note->noteDuration(), duration);
    }
    auto dottedTriplet = tolvek(on, 367);
    dottedTriplet->setDotted(1);
    dottedTriplet->setTupletValue(3);
    dottedTriplet->setInTimeOf(2);
    dottedTriplet->recalcDuration();
    // The dot multiplies by 1.5 and three in the time of two by 2/3, so the quarter's 1 * 1.5 * 2
    // / 3 comes back to 1.
    EXPECT_FLOAT_EQ(dottedTriplet->noteDuration(), 1.0f);
}

TEST(LMTolvekNote, HalvingAndDoublingRunThroughTheLong)
{
    NoteOnStaff on;
    struct Row {
        int32_t code;
        bool halve;
        int32_t expected;
    };
    // From long to short the order is 372, 364, 365 and on to 371, so the step between 372 and 364
    // is not a step of one code. Both ends hold: halving 371 and doubling 372 change nothing. Code
    // 384 belongs to the grace form, and an ordinary note leaves it as it is.
    const Row rows[] = {{372, true, 364}, {364, false, 372}, {364, true, 365}, {370, true, 371}, {371, true, 371},
        {372, false, 372}, {365, false, 364}, {384, true, 384}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        auto note = tolvek(on, row.code);
        // No real duration is negative, so -1 shows whether the call wrote a new one.
        note->setQVDuration(-1.0f);
        row.halve ? note->halveDuration() : note->doubleDuration();
        EXPECT_EQ(note->routineCode(), row.expected);
        EXPECT_NE(note->noteDuration(), -1.0f) << "the duration is recomputed even when the code stays";
    }
    // The grace form has the same shape twenty codes higher, with 392 above 384. This note has
    // neither score nor staff, and changing its value needs neither.
    auto grace = LMGraceTolvekNote::create(392);
    grace->halveDuration();
    EXPECT_EQ(grace->routineCode(), 384) << "the grace long halves to the grace double whole";
    grace->doubleDuration();
    EXPECT_EQ(grace->routineCode(), 392);
    // Rhythm numbers count from the whole note: 385 + 2 = 387 for the grace form, and 365 + 3 =
    // 368 for the ordinary one below.
    grace->setRhythm(2);
    EXPECT_EQ(grace->routineCode(), 387);

    auto note = tolvek(on, 364);
    note->setRhythm(3);
    EXPECT_EQ(note->routineCode(), 368);
    EXPECT_FLOAT_EQ(note->noteDuration(), 0.5f);
}

TEST(LMTolvekNote, StemsAndTremoloCounts)
{
    NoteOnStaff on;
    // The stem is four fifths of the preferred length. With 7 steps of 3 points that is 16.8
    // points, and 370 and 371 add one and two steps to it.
    const float stem = on.controller.getPreferences().defaultStemLength() * 3.0f * 0.8f;
    EXPECT_FLOAT_EQ(tolvek(on, 367)->calcDefaultStem(), stem);
    EXPECT_FLOAT_EQ(tolvek(on, 370)->calcDefaultStem(), stem + 3.0f);
    EXPECT_FLOAT_EQ(tolvek(on, 371)->calcDefaultStem(), stem + 6.0f);
    // The product is cut to a whole number, not rounded: 7 * 0.8 = 5.6 gives 5 steps, and 371 then
    // has 7.
    const auto steps = static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(on.controller.getPreferences().defaultStemLength())) * 0.8f);
    EXPECT_EQ(tolvek(on, 367)->minimumSteps(), steps);
    EXPECT_EQ(tolvek(on, 371)->minimumSteps(), steps + 2);
    EXPECT_FLOAT_EQ(tolvek(on, 367)->stemPos(1), 0.0f) << "the stem stands at the head centre";

    struct Row {
        int32_t code;
        int32_t strokes;
        int32_t tremolo;
        int32_t offset;
    };
    // Below five strokes, the note's own flags count towards the tremolo. Code 369 has two flags,
    // so 3 strokes leave 1 to draw, and the offset is one less than the flags, 1. Code 371 has
    // four flags, which leaves 0 and not -1. Five strokes are kept whole, and the offset is then
    // the full number of flags.
    const Row rows[] = {{368, 5, 5, 1}, {369, 5, 5, 2}, {368, 3, 2, 0}, {369, 3, 1, 1}, {370, 4, 1, 2},
        {371, 3, 0, 3}, {367, 3, 3, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code * 10 + row.strokes);
        auto note = tolvek(on, row.code);
        note->calcTremoloFrom(row.strokes);
        EXPECT_EQ(note->tremolo(), row.tremolo);
        EXPECT_EQ(note->tremOffset(), row.offset);
    }

    auto grace = LMGraceTolvekNote::create(391);
    grace->setPointSize(16.0f);
    grace->setStaffAssoc(&on.staff);
    EXPECT_FLOAT_EQ(grace->calcDefaultStem(), 20.0f);
    // The shortest grace value has a base of 4 steps and two more for its flags.
    EXPECT_EQ(grace->minimumSteps(), 4 + 2);
    // The type is the number of flags, code less 387 from the quarter down; the grace long at 392
    // gives 0 and not 5.
    const std::pair<int32_t, int32_t> types[] = {{387, 0}, {388, 1}, {391, 4}, {392, 0}};
    for (const auto& [code, type] : types) {
        grace->setRoutineCode(code);
        EXPECT_EQ(grace->lMOrigNoteType(), type);
    }
}

// Holds the drawer shared by the notes under test and by the reference drawings, with helpers that
// reduce a recording to its glyphs and look for one set of calls in another.
class TolvekDrawing : public ::testing::Test {
protected:
    // The glyph calls the drawer makes for one placement of a symbol code.
    std::vector<CanvasCall> glyphCalls(int code, std::size_t count, float x, float y)
    {
        // The reference goes through the drawer itself, so a test names a symbol and a position
        // and not raw glyph numbers. The list is empty when no symbol font is installed, and
        // callers skip on that.
        RecordingCanvas expected(false);
        drawer.setVeyrand(24.0f);
        drawer.placeVeyrandCharCodeAt(expected, code, count, x, y, 24.0f);
        return onlyGlyphs(expected);
    }

    static std::vector<CanvasCall> onlyGlyphs(const RecordingCanvas& canvas)
    {
        std::vector<CanvasCall> glyphs;
        for (const CanvasCall* call : test::callsOf(canvas, {CanvasCall::Kind::DrawGlyphs}))
            glyphs.push_back(*call);
        return glyphs;
    }

    static bool contains(const std::vector<CanvasCall>& calls, const std::vector<CanvasCall>& wanted)
    {
        // An empty wanted list counts as not contained, so a reference that drew nothing cannot
        // pass as a match. It also makes an EXPECT_FALSE on this result succeed, so callers check
        // first that the reference is not empty. Order and repetition of calls are ignored.
        return !wanted.empty() && std::all_of(wanted.begin(), wanted.end(), [&](const CanvasCall& call) {
            return std::find(calls.begin(), calls.end(), call) != calls.end();
        });
    }

    // The drawer is constructed from fonts, and members are initialized in declaration order, so
    // fonts has to stay first.
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts};
    NoteOnStaff on;
};

TEST_F(TolvekDrawing, UnbeamedEighthDrawsItsFlagAtTheStemEnd)
{
    auto note = tolvek(on, 368, 6);  // above the middle line
    // The head is at y 118, so the stem ends at 98 and the downward flag is expected there, at the
    // head's own x because the stem stands at its centre.
    note->sety2(note->y1() - 20.0f);  // stem down
    RecordingCanvas canvas(false);
    note->drawImage({canvas, drawer, {-100000, -100000, 200000, 200000}, 0});
    const auto flag = glyphCalls(LMTolvekNote::eighthFlagDownGlyph, 1, note->x1(), note->y2());
    if (flag.empty())
        GTEST_SKIP() << "no symbol font installed";
    EXPECT_TRUE(contains(onlyGlyphs(canvas), flag));

    // The beam takes the place of the flag, so the same glyph at the same place must now be
    // missing.
    note->setIsBeamed(true);
    RecordingCanvas beamed(false);
    note->drawImage({beamed, drawer, {-100000, -100000, 200000, 200000}, 0});
    EXPECT_FALSE(contains(onlyGlyphs(beamed), flag));
}

TEST_F(TolvekDrawing, ShortestValuesDrawNothing)
{
    // Codes 370 and 371 and their grace forms 390 and 391 are valid values that have durations or
    // stems yet put down no glyph; 380 lies between the two ranges. The accidental and the control
    // points are switched on to show that they do not appear on their own either.
    for (int32_t code : {370, 371, 390, 391, 380}) {
        SCOPED_TRACE(code);
        // The two factories return different pointer types, and the conditional needs one common
        // type, hence the cast.
        auto note = code >= 384 ? std::static_pointer_cast<LMTolvekNote>(LMGraceTolvekNote::create(code))
                                : tolvek(on, code);
        note->setPointSize(24.0f);
        note->setAccidental(1);
        note->setAccOn(true);
        on.controller.getPreferences().setControlPointsOn(true);
        RecordingCanvas canvas(true);
        note->drawImage({canvas, drawer, {-100000, -100000, 200000, 200000}, 0});
        EXPECT_TRUE(onlyGlyphs(canvas).empty());
        // Glyphs and filled paths are what is checked here; other kinds of calls would not fail
        // the test.
        EXPECT_TRUE(std::none_of(canvas.calls().begin(), canvas.calls().end(),
            [](const CanvasCall& call) { return call.kind == CanvasCall::Kind::FillPath; }));
    }
}

TEST_F(TolvekDrawing, AccidentalsAndDots)
{
    auto note = tolvek(on, 365, 1);
    note->setAccidental(-2);
    note->setAccOn(true);
    note->setAccPos(2);
    note->setDotted(2);
    RecordingCanvas canvas(false);
    note->drawImage({canvas, drawer, {-100000, -100000, 200000, 200000}, 0});
    const auto glyphs = onlyGlyphs(canvas);
    // Whole note, unshifted: the whole-value adjustment applies.
    const float accX = 0.0f - 3.6f - (1.5f + 6.0f) - 2.1f;
    const auto doubleFlat = glyphCalls(LMTolvekNote::doubleFlatGlyph, 2, accX - 2.4f, note->y1());
    if (doubleFlat.empty())
        GTEST_SKIP() << "no symbol font installed";
    EXPECT_TRUE(contains(glyphs, doubleFlat));
    // Computed in the drawing's own float order, so the positions match exactly.
    const float dotX = 0.0f - 0.15f * 24.0f + 24.0f / 2.75f + 0.14f * 24.0f * 0.0f;
    EXPECT_TRUE(contains(glyphs, glyphCalls(LMTolvekNote::dotGlyph, 1, dotX, note->y1())));
    EXPECT_TRUE(contains(glyphs, glyphCalls(LMTolvekNote::dotGlyph, 1, dotX + 24.0f / 7.0f, note->y1())));

    note->setShiftFlag(1);
    note->setAccidental(1);
    RecordingCanvas shifted(false);
    note->drawImage({shifted, drawer, {-100000, -100000, 200000, 200000}, 0});
    // The shift of 0.28 * 24 = 6.72 takes the place of the 2.1, which gives -17.82.
    const float shiftedX = 0.0f - 3.6f - 7.5f - 0.28f * 24.0f;
    EXPECT_TRUE(contains(onlyGlyphs(shifted), glyphCalls(LMTolvekNote::sharpGlyph, 1, shiftedX + 1.2f, note->y1())))
        << "a shifted head takes no whole-value adjustment";

    note->setFicta(true);
    note->setAccidental(2);
    RecordingCanvas ficta(false);
    note->drawImage({ficta, drawer, {-100000, -100000, 200000, 200000}, 0});
    // The accidental leaves the head, at y 103, and goes above the staff: the top line is at 100 +
    // 8 * 3 = 124, and four steps more make 136.
    const float fictaY = 124.0f + 3.0f * 4.0f;
    const float fictaX = -3.0f;
    EXPECT_TRUE(contains(onlyGlyphs(ficta), glyphCalls(LMTolvekNote::doubleSharpGlyph, 1, fictaX - 1.2f, fictaY)));
    EXPECT_TRUE(contains(onlyGlyphs(ficta), glyphCalls(LMTolvekNote::sharpGlyph, 1, fictaX + 1.2f, fictaY)));
}

// Whole-page update area.
const Rect everywhere {-100000, -100000, 200000, 200000};

TEST_F(TolvekDrawing, NothingIsDrawnOutsideTheUpdateArea)
{
    auto note = tolvek(on, 367, 4);
    RecordingCanvas missed(false);
    // The update area lies far from the note, so the pass has to end before any call; with the
    // note's own bounds the same pass draws.
    note->drawImage({missed, drawer, {5000, 5000, 10, 10}, 0});
    EXPECT_TRUE(missed.calls().empty());
    RecordingCanvas met(false);
    note->drawImage({met, drawer, note->imageBounds(), 0});
    EXPECT_FALSE(met.calls().empty());

    // A chord's member pass draws no Tolvek note.
    RecordingCanvas member(false);
    note->drawInChord({member, drawer, everywhere, 0});
    EXPECT_TRUE(member.calls().empty());
}

TEST_F(TolvekDrawing, BracketedAndQuarterToneAccidentals)
{
    // Each row: the accidental, whether bracketed, and what the drawer draws for
    // it at the accidental's column x (quarter note, unshifted, column 0).
    using Draw = std::function<void(Drawer&, Canvas&, float x, float y)>;
    struct Row {
        int32_t accidental;
        bool bracket;
        Draw expected;
    };
    const float size = 24.0f;
    // The reference functions add the small shifts that the unbracketed quarter tones need, such
    // as 0.08 * 24 = 1.92 for accidental 4. The lambdas hold size by reference, so it has to
    // outlive the table.
    const Row rows[] = {
        {-2, true, [&](Drawer& d, Canvas& c, float x, float y) { d.PSBrackDFlatTolvek(c, x, y, size); }},
        {-1, true, [&](Drawer& d, Canvas& c, float x, float y) { d.PSBrackFlatTolvek(c, x, y, size); }},
        {0, true, [&](Drawer& d, Canvas& c, float x, float y) { d.PSBrackNatTolvek(c, x, y, size); }},
        {1, true, [&](Drawer& d, Canvas& c, float x, float y) { d.PSBrackSharpTolvek(c, x, y, size); }},
        {2, true, [&](Drawer& d, Canvas& c, float x, float y) { d.PSBrackDSharp(c, x, y, size); }},
        {4, true, [&](Drawer& d, Canvas& c, float x, float y) { d.PSBrackTQFlat(c, x, y, size); }},
        {5, true, [&](Drawer& d, Canvas& c, float x, float y) { d.PSBrackQFlat(c, x, y, size); }},
        {6, true, [&](Drawer& d, Canvas& c, float x, float y) { d.PSBrackQSharp(c, x, y, size); }},
        {7, true, [&](Drawer& d, Canvas& c, float x, float y) { d.PSBrackTQSharp(c, x, y, size); }},
        {4, false, [&](Drawer& d, Canvas& c, float x, float y) { d.PSThreeQuarterFlat(c, x + 0.08f * size, y, size); }},
        {5, false, [&](Drawer& d, Canvas& c, float x, float y) { d.PSQuarterFlat(c, x + 0.05f * size, y, size); }},
        {6, false, [&](Drawer& d, Canvas& c, float x, float y) { d.PSQuarterSharp(c, x + 0.1f * size, y, size); }},
        {7, false, [&](Drawer& d, Canvas& c, float x, float y) { d.PSThreeQuarterSharp(c, x, y, size); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.accidental * 10 + (row.bracket ? 1 : 0));
        auto note = tolvek(on, 367, 3);
        note->setAccidental(row.accidental);
        note->setAccOn(true);
        note->setAccBracket(row.bracket);
        note->setAccPos(0);
        // The helper made this call before the accidental was set, so it is repeated for the note
        // as it now stands.
        note->getExtendedEraseRect();
        RecordingCanvas canvas(false);
        note->drawImage({canvas, drawer, everywhere, 0});
        RecordingCanvas expected(false);
        // The note's pass used the same drawer, so the font is chosen again before the reference
        // is drawn. Its x is 0 - 3.6 - 1.5 = -5.1.
        drawer.setMusicFont(size);
        row.expected(drawer, expected, note->x1() - 0.15f * size - 0.0625f * size, note->y1());
        ASSERT_FALSE(expected.calls().empty());
        EXPECT_TRUE(contains(canvas.calls(), expected.calls()));
    }

    // A bracketed flat is not the plain Tolvek flat.
    auto plain = tolvek(on, 367, 3);
    plain->setAccidental(-1);
    plain->setAccOn(true);
    plain->setAccPos(0);
    RecordingCanvas plainCanvas(false);
    plain->drawImage({plainCanvas, drawer, everywhere, 0});
    RecordingCanvas bracketed(false);
    drawer.setMusicFont(size);
    drawer.PSBrackFlatTolvek(bracketed, plain->x1() - 0.15f * size - 0.0625f * size, plain->y1(), size);
    // The loop above has shown that this bracketed flat does record calls, so the negative result
    // cannot come from an empty reference.
    EXPECT_FALSE(contains(plainCanvas.calls(), bracketed.calls()));
}

TEST_F(TolvekDrawing, LedgerLinesTremoloAndTiesAreTheNotesOwn)
{
    // Each helper drawn alone must appear in the note's whole pass.
    struct Row {
        int32_t code;
        int32_t steps;
        void (LMNote::*helper)(const DrawContext&);
    };
    // The staff runs from step 0 to 8, so -4 and 14 lie beyond it on either side. The long and
    // double whole codes, 372 and 364, go with the wide ledger lines.
    const Row rows[] = {
        {367, -4, &LMNote::drawLedgers},
        {367, 14, &LMNote::drawLedgers},
        {364, -6, &LMNote::drawWideLedgers},
        {372, 16, &LMNote::drawWideLedgers},
        {366, 2, &LMNote::drawTremolo},
        {365, 5, &LMNote::drawTremolo},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code * 100 + row.steps);
        auto note = tolvek(on, row.code, row.steps);
        note->setTremoloValue(3);
        note->getExtendedEraseRect();
        RecordingCanvas alone(false);
        // A helper called directly does not go through drawImage, so the music font is set for it
        // here.
        drawer.setMusicFont(24.0f);
        (note.get()->*row.helper)({alone, drawer, everywhere, 0});
        ASSERT_FALSE(alone.calls().empty());
        RecordingCanvas whole(false);
        note->drawImage({whole, drawer, everywhere, 0});
        EXPECT_TRUE(contains(whole.calls(), alone.calls()));
    }
}

TEST_F(TolvekDrawing, TheGraceFormDrawsNoDurationBar)
{
    for (const bool grace : {false, true}) {
        SCOPED_TRACE(grace);
        auto note = grace ? std::static_pointer_cast<LMTolvekNote>(LMGraceTolvekNote::create(387)) : tolvek(on, 367);
        // The grace note comes straight from create and lacks what the tolvek helper sets, so both
        // forms are given score, staff and size here.
        note->setQVScore(&on.score);
        note->setStaffAssoc(&on.staff);
        note->setPointSize(24.0f);
        note->setQVDuration(4.0f);
        note->setDrawsDuration(true);
        note->setXBarEnd(400.0f);
        note->getExtendedEraseRect();
        RecordingCanvas bar(false);
        // Called directly, drawDuration draws the bar for both forms. The difference therefore
        // lies in drawImage, which leaves the bar out for the grace form.
        note->drawDuration({bar, drawer, everywhere, 0});
        ASSERT_FALSE(bar.calls().empty());
        RecordingCanvas canvas(false);
        note->drawImage({canvas, drawer, everywhere, 0});
        EXPECT_EQ(contains(canvas.calls(), bar.calls()), !grace);
    }
}

// A writer that keeps note records, counts ties and beams, drops verticals and gives fixed answers
// about the layout, so a note can be exported without a page or system.
class LumoraRecorder : public LumoraRecordWriter {
public:
    void writeNote(const LumoraNoteRecord& record) override { notes.push_back(record); }
    void writeTie(const LumoraTieRecord&) override { ++ties; }
    void writeBeam(const LumoraBeamRecord&) override { ++beams; }
    void writeVertical(const LumoraVerticalRecord&) override {}
    int32_t xCoord(int32_t x) const override { return lMXCoord(x); }
    int32_t yCoord(int32_t y) const override { return lMYCoord(y, 792); }
    int32_t staffNumberOf(const LMImage&) const override { return 2; }
    bool firstInSystem(int32_t) const override { return false; }
    bool sameSystem(int32_t, int32_t) const override { return true; }
    float measureStartX(int32_t) const override { return 0.0f; }
    float measureBarlineX(int32_t) const override { return 0.0f; }

    std::vector<LumoraNoteRecord> notes;
    int ties = 0;
    int beams = 0;
};

TEST(LMGraceTolvekNote, LumoraRecordsByValue)
{
    const std::pair<int32_t, int16_t> rows[] = {{384, 134}, {385, 71}, {386, 97}, {387, 99}, {388, 91},
        {389, 92}, {390, 93}, {391, 102}};
    for (const auto& [code, type] : rows) {
        SCOPED_TRACE(code);
        auto note = LMGraceTolvekNote::create(code);
        // With the head at 100 and the stem end at 130 the stem has a real length, which gives the
        // beamed case below something to lose.
        note->sety1(100.0f);
        note->sety2(130.0f);
        LumoraRecorder out;
        note->writeLMImage(out);
        ASSERT_EQ(out.notes.size(), 1u);
        EXPECT_EQ(out.notes[0].type, type);
        // The 2 is the recorder's fixed answer to staffNumberOf, which shows that the note asks
        // the writer for its staff.
        EXPECT_EQ(out.notes[0].staff, 2);
        EXPECT_EQ(out.notes[0].flagCount, note->lMOrigNoteType());
    }
    // The grace long has no record of its own and is left out altogether.
    auto longNote = LMGraceTolvekNote::create(392);
    LumoraRecorder none;
    longNote->writeLMImage(none);
    EXPECT_TRUE(none.notes.empty());

    auto beamed = LMGraceTolvekNote::create(388);
    beamed->setIsBeamed(true);
    beamed->sety1(100.0f);
    beamed->sety2(130.0f);
    LumoraRecorder out;
    // A beamed grace note gets the one beamed type in place of its type by value, and its stem is
    // written with no length although y1 and y2 are 30 points apart.
    beamed->writeLMInChord(out);
    ASSERT_EQ(out.notes.size(), 1u);
    EXPECT_EQ(out.notes[0].type, LMGraceTolvekNote::lumoraBeamedGraceType);
    EXPECT_EQ(out.notes[0].stemY, out.notes[0].headY);

    std::string gmn;
    // The grace form adds nothing to the Guido text.
    beamed->buildGuido(gmn);
    EXPECT_TRUE(gmn.empty());
}

}  // namespace lm_tolvek_note_test
}  // namespace
}  // namespace tessarel
