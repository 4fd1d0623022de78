/*
 * Compares the exact text and records that a note exports as Guido, OM, QList, explode and Lumora
 * data. NoteOnStaff supplies the notes and a controller holding the preferences, so a setting
 * changed in a test stays in force until that test changes it again. The text exports append to a
 * string passed in, and the Guido ones also take a GuidoWriterState that carries open ties from
 * note to note, which makes the order of calls matter. The Lumora tests hand the note a
 * RecordingLumoraWriter, which keeps records in vectors and answers layout questions with fixed
 * values.
 */
#include "model/notes/LMNote.h"

#include <gtest/gtest.h>

#include <vector>

#include "interchange/GuidoWriterState.h"
#include "interchange/LumoraRecordWriter.h"
#include "model/beams/LMBeam.h"
#include "model/notes/LMGraceNote.h"
#include "model/signs/LMArticulation.h"
#include "tests/support/LMNoteTestSupport.h"

using namespace tessarel::test;

namespace tessarel {
namespace {

// Middle C on the treble staff (bottom line E4) lies two steps below it.
constexpr int32_t middleCSteps = -2;

// Starts from an empty string, so the result holds this note's text alone while the state keeps
// the ties opened by earlier calls.
std::string guidoOf(const LMNote& note, GuidoWriterState& state)
{
    std::string text;
    note.buildGuido(text, state);
    return text;
}

TEST(LMNoteGuido, PitchAndDurationFigures)
{
    NoteOnStaff on;
    struct Row {
        const char* what;
        NoteSetup setup;
        const char* expected;
    };
    // Setup values run code, steps above the bottom line, accidental, dots, outer ratio, inner
    // ratio. The fraction is the value times dots and ratios: three dots on a half give 1/2 x 15/8
    // = 15/16, and 5:4 inside 3:2 gives 1/8 x 2/3 x 4/5 = 1/15. The dotted double whole stays at
    // 6/2 although it equals 3/1. Middle C is octave 1 here, so -16, two octaves lower, is octave
    // -1. Steps of -38 and -44 need division that rounds down, since rounding toward zero would
    // shift the letter or the octave.
    const Row rows[] = {
        {"quarter middle C", {67, middleCSteps, 0, 0, {}, {}}, "c1*1/4 "},
        {"dotted eighth", {68, middleCSteps, 0, 1, {}, {}}, "c1*3/16 "},
        {"triplet eighth", {68, middleCSteps, 0, 0, {3, 2}, {}}, "c1*1/12 "},
        {"three-dotted half", {66, middleCSteps, 0, 3, {}, {}}, "c1*15/16 "},
        {"dotted double whole, unreduced", {64, middleCSteps, 0, 1, {}, {}}, "c1*6/2 "},
        {"5:4 inside 3:2 eighth", {68, middleCSteps, 0, 0, {3, 2}, {5, 4}}, "c1*1/15 "},
        {"F sharp 4", {67, 1, 1, 0, {}, {}}, "f#1*1/4 "},
        {"B flat 4", {67, 4, -1, 0, {}, {}}, "b&1*1/4 "},
        {"quarter-tone sharp", {67, middleCSteps, 6, 0, {}, {}}, "\\alter<-0.5>( c#1*1/4 ) "},
        {"C2", {67, -16, 0, 0, {}, {}}, "c-1*1/4 "},
        {"below the key table: letter from floor modulo", {67, -38, 0, 0, {}, {}}, "b-5*1/4 "},
        {"below the key table: floor octave", {67, -44, 0, 0, {}, {}}, "c-5*1/4 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto note = on.note(row.setup);
        GuidoWriterState state;
        EXPECT_EQ(guidoOf(*note, state), row.expected);
    }
}

TEST(LMNoteGuido, OwnLinesWhenTheControllerAsks)
{
    NoteOnStaff on;
    on.controller.getPreferences().gmnOptions().setGdShouldUseCR(true);
    auto note = on.note(middleCSteps);
    note->calcKeyNote(0);
    GuidoWriterState state;
    EXPECT_EQ(guidoOf(*note, state), "c1\t*\t1\t/\t4\n");
}

TEST(LMNoteGuido, TremoloTagsOnlyInMarkedExportsAndOutsideChords)
{
    NoteOnStaff on;
    auto note = on.note(middleCSteps);
    note->calcKeyNote(0);
    GuidoWriterState state;
    note->setTremoloValue(3);
    EXPECT_EQ(guidoOf(*note, state), "c1*1/4 ") << "level 0 writes no markup";
    on.controller.getPreferences().gmnOptions().setGuidoLevel(1);
    // Strokes 2, 3 and 4 map to 16, 32 and 64, while 1 and 7 both come out as 8, so a value
    // outside that set still yields a tag.
    const std::pair<int32_t, const char*> tags[] = {{2, "\\trem<16>( "}, {3, "\\trem<32>( "}, {4, "\\trem<64>( "},
        {1, "\\trem<8>( "}, {7, "\\trem<8>( "}};
    for (const auto& [strokes, tag] : tags) {
        note->setTremoloValue(strokes);
        EXPECT_EQ(guidoOf(*note, state), std::string(tag).substr(0, std::string(tag).size() - 1) + "c1*1/4 ) ");
    }
    auto chord = LMNote::create(LMNote::chordCode);
    note->setChord(chord.get());
    EXPECT_EQ(guidoOf(*note, state), "c1*1/4 ");
    // The note was given a raw pointer, and chord, declared later, is destroyed before note, so
    // the link is cut while both exist.
    note->setChord(nullptr);
}

TEST(LMNoteGuido, EachLinkOfATieChainIsATieEndedBeforeTheNoteItReaches)
{
    NoteOnStaff on;
    auto a = on.note(middleCSteps);
    auto b = on.note(middleCSteps);
    auto c = on.note(middleCSteps);
    for (auto* note : {a.get(), b.get(), c.get()})
        note->calcKeyNote(0);
    tieNotes(a, b);
    tieNotes(b, c);
    GuidoWriterState state;
    EXPECT_EQ(guidoOf(*a, state), "\\tieBegin:1 c1*1/4 ");
    // The middle note closes its incoming tie first, which frees number 1 for the tie it then
    // opens. Opening first would have to use number 2.
    EXPECT_EQ(guidoOf(*b, state), "\\tieEnd:1 \\tieBegin:1 c1*1/4 ");
    EXPECT_EQ(guidoOf(*c, state), "\\tieEnd:1 c1*1/4 ");
    EXPECT_EQ(state.ties().openCount(), 0u);
}

TEST(LMNoteGuido, TiesOfTheSameKeyArePairedByNoteNotByKey)
{
    // Two voices tie the same key at once; the inner tie ends first.
    NoteOnStaff on;
    auto outerStart = on.note(middleCSteps);
    auto innerStart = on.note(middleCSteps);
    auto innerEnd = on.note(middleCSteps);
    auto outerEnd = on.note(middleCSteps);
    tieNotes(outerStart, outerEnd);
    tieNotes(innerStart, innerEnd);
    GuidoWriterState state;
    EXPECT_EQ(guidoOf(*outerStart, state), "\\tieBegin:1 c1*1/4 ");
    EXPECT_EQ(guidoOf(*innerStart, state), "\\tieBegin:2 c1*1/4 ");
    // Number 1 is the older open tie and has the same pitch, so a lookup by key could close it
    // here. The tie must be found through the notes it joins.
    EXPECT_EQ(guidoOf(*innerEnd, state), "\\tieEnd:2 c1*1/4 ");
    EXPECT_EQ(guidoOf(*outerEnd, state), "\\tieEnd:1 c1*1/4 ");
}

TEST(LMNoteGuido, UnfinishedTieDoesNotLeakIntoTheNextRunAndManyTiesStayDistinct)
{
    NoteOnStaff on;
    std::vector<std::shared_ptr<LMNote>> starts;
    std::vector<std::shared_ptr<LMNote>> ends;
    for (int i = 0; i < 20; ++i) {
        starts.push_back(on.note(middleCSteps));
        ends.push_back(on.note(middleCSteps));
        tieNotes(starts.back(), ends.back());
    }
    // The starts are written before any end, so 20 ties are open at once and take the numbers 1 to
    // 20 in writing order.
    GuidoWriterState state;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(guidoOf(*starts[static_cast<std::size_t>(i)], state), "\\tieBegin:" + std::to_string(i + 1) + " c1*1/4 ");
    EXPECT_EQ(guidoOf(*ends[17], state), "\\tieEnd:18 c1*1/4 ");

    // Reset forgets the open ties and restarts the numbering. The tie then opened by start 5 is
    // still open when end 6 is written, which shows that an end without its start does not close
    // another pair's tie.
    state.reset();
    EXPECT_EQ(guidoOf(*starts[5], state), "\\tieBegin:1 c1*1/4 ");
    EXPECT_EQ(guidoOf(*ends[6], state), "c1*1/4 ") << "a tie whose start this run never wrote";
}

TEST(LMNoteGuido, BeamsWithTheirSlopesAndArticulations)
{
    NoteOnStaff on;
    on.controller.getPreferences().gmnOptions().setGuidoLevel(2);
    auto beam = std::make_shared<LMBeam>();
    auto first = on.note(middleCSteps, LMNote::eighthCode);
    auto last = on.note(middleCSteps, LMNote::eighthCode);
    for (const auto& note : {first, last}) {
        note->calcKeyNote(0);
        note->setBeam(beam);
        note->setIsBeamed(true);
        beam->addNote(note.get());
    }
    // The first-note flag decides who opens the beam. The opening tag needs both stem ends, so y2
    // is set on the last note too before anything is written. A step is 3 points, hence 21 / 3 =
    // 7.00hs and 24 / 3 = 8.00hs.
    first->setIsFirstNote(true);
    first->sety2(first->y1() + 21.0f);  // 7 steps up
    last->sety2(last->y1() + 24.0f);    // 8 steps up
    GuidoWriterState state;
    EXPECT_EQ(guidoOf(*first, state), "\\beam( c1*1/8 ") << "slopes only with the beam box ticked";
    on.controller.getPreferences().gmnOptions().setExportRow(GmnOptions::ExportRow::beamData, true);
    EXPECT_EQ(guidoOf(*first, state), "\\beam<dy1=7.00hs, dy2=8.00hs>( c1*1/8 ");

    auto staccato = LMArticulation::create(121);
    last->passArticulation(staccato);
    last->setHasArticulation(true);
    last->setTremoloValue(2);
    // The articulation encloses the tremolo, so the closings read tremolo, articulation, beam, and
    // the beam's closing ends the line.
    EXPECT_EQ(guidoOf(*last, state), "\\stacc(\\trem<16>(c1*1/8 ) ) )\n");

    auto chord = LMNote::create(LMNote::chordCode);
    last->setChord(chord.get());
    EXPECT_EQ(guidoOf(*last, state), "\\stacc(c1*1/8 ) ") << "a chord member keeps only its articulation";
    last->setChord(nullptr);

    on.controller.getPreferences().gmnOptions().setGuidoLevel(0);
    EXPECT_EQ(guidoOf(*last, state), "c1*1/8 ");

    // The sign writes only its opening, so whoever writes the note must add the closing
    // parenthesis. Code 130 yields no text at all.
    const std::pair<int32_t, const char*> tags[] = {{120, "\\accent("}, {125, "\\tenStacc("}, {129, "\\hornOpen("},
        {130, ""}};
    for (const auto& [code, tag] : tags) {
        std::string text;
        LMArticulation::create(code)->buildGuido(text);
        EXPECT_EQ(text, tag);
    }
}

TEST(LMNoteOM, ElementsMarkTieStartsAndEnds)
{
    NoteOnStaff on;
    auto first = on.note(middleCSteps);
    auto second = on.note(middleCSteps);
    for (const auto& note : {first, second})
        note->calcKeyNote(0);
    std::string text;
    first->buildOM(text);
    EXPECT_EQ(text, "<N> 6000 </N>\n");
    tieNotes(first, second);
    // Values are hundredths of a semitone: key 60 gives 6000, and accidental 21 adds a quarter of
    // a semitone, giving 6025.
    second->setAccidental(21);
    text.clear();
    first->buildOM(text);
    second->buildOM(text);
    EXPECT_EQ(text, "<N> 6000 TS </N> \n<N> 6025 TE </N> \n");
}

TEST(LMNoteGuido, GraceNotesWriteNothingInAnExportRun)
{
    auto grace = LMGraceNote::create(167);
    GuidoWriterState state;
    std::string text;
    // Calling through the base reference makes name lookup start in LMImage, so the overload
    // taking a state is found whatever LMGraceNote itself declares under that name.
    const LMImage& asImage = *grace;
    asImage.buildGuido(text, state);
    EXPECT_TRUE(text.empty());
}

TEST(LMNoteGuido, PlainDurationFractions)
{
    // Values count quarters, so 0.125 is 1/32 and 3.0 is 3/4. Not every pair is in lowest terms:
    // 2.0 and 4.0 give 1/2 and 1/1, but 8.0 gives 8/4.
    const std::tuple<float, int32_t, int32_t> rows[] = {
        {0.125f, 1, 32}, {0.25f, 1, 16}, {0.5f, 1, 8}, {1.0f, 1, 4}, {2.0f, 1, 2}, {4.0f, 1, 1}, {3.0f, 3, 4},
        {1.5f, 1, 4}, {8.0f, 8, 4}};
    for (const auto& [value, numerator, denominator] : rows) {
        SCOPED_TRACE(value);
        EXPECT_EQ(getNumerator(value), numerator);
        EXPECT_EQ(getDenominator(value), denominator);
    }
    EXPECT_EQ(stringForAcc(8), "");
    EXPECT_EQ(stringForAcc(23), "+0.75");
    EXPECT_EQ(stringForAcc(10), "-0.75");
}

TEST(LMNoteGuido, HugeTupletRatiosFromADamagedFileStayDefined)
{
    NoteOnStaff on;
    // 2000000000 still fits in int32_t, but 15 x 2e9 x 2 is 6e10 and does not. The product has to
    // be formed in a wider type or cancelled first, since signed overflow is undefined.
    auto note = on.note(middleCSteps, 72);
    note->setDotted(3);
    note->setTupletValue(2000000000);
    note->setInTimeOf(2000000000);
    note->setTupletValue2(3);
    note->setInTimeOf2(2);
    int32_t numerator = 0;
    int32_t denominator = 0;
    note->calcGuidoDuration(numerator, denominator, note->dotted());
    // 15 x 2e9 x 2 / (1024 x 2e9 x 3) cancelled in full: 5/512.
    EXPECT_EQ(numerator, 5);
    EXPECT_EQ(denominator, 512);
}

TEST(LMNoteMaxLines, QListAndExplodeDurations)
{
    NoteOnStaff on;
    // At 120 beats a minute a beat lasts 500 ms, so the half note's 2 beats give 1000. The setting
    // for seconds changes the QList line only; explode keeps milliseconds.
    on.score.setScoreTempo(120.0f);
    on.controller.getPreferences().setUseScoreTempo(true);
    auto half = on.note(middleCSteps, LMNote::halfCode);
    half->calcKeyNote(0);
    half->recalcDuration();
    half->setVoiceNum(1);
    std::string line;
    EXPECT_TRUE(half->buildQList(line));
    EXPECT_EQ(line, "\"#X\", \"insert\", \"note\", 60, 64, 2, 1000, \";\", \";\"");
    on.controller.getPreferences().setQlistInSeconds(true);
    line.clear();
    half->buildQList(line);
    EXPECT_EQ(line, "\"#X\", \"insert\", \"note\", 60, 64, 2, 1.000000, \";\", \";\"");
    line.clear();
    EXPECT_TRUE(half->buildExplode(line));
    EXPECT_EQ(line, "60 64 1000 2 1 0 0");

    on.controller.getPreferences().setUseScoreTempo(false);
    line.clear();
    half->buildExplode(line);
    EXPECT_EQ(line, "60 64 2000 2 1 0 0") << "60 beats a minute without the score's tempo";
}

TEST(LMNoteMaxLines, TiedNotesSoundAsOneLine)
{
    NoteOnStaff on;
    auto first = on.note(middleCSteps);
    auto second = on.note(middleCSteps);
    first->recalcDuration();
    second->recalcDuration();
    tieNotes(first, second);
    // The first note carries the sum of the chain, 1000 + 1000 ms, and the second returns false
    // and adds nothing, so a tied sound is not struck twice. The key is 0 because calcKeyNote was
    // not called.
    std::string line;
    EXPECT_TRUE(first->buildExplode(line));
    EXPECT_EQ(line, "0 64 2000 1 1 0 0");
    line.clear();
    EXPECT_FALSE(second->buildQList(line));
    EXPECT_FALSE(second->buildExplode(line));
    EXPECT_TRUE(line.empty());
}

// Records what the note writes; the page is 792 points high, every staff is
// staff 1 and every measure its system's first.
class RecordingLumoraWriter : public LumoraRecordWriter {
public:
    void writeNote(const LumoraNoteRecord& record) override { notes.push_back(record); }
    void writeTie(const LumoraTieRecord& record) override { ties.push_back(record); }
    void writeBeam(const LumoraBeamRecord& record) override { beams.push_back(record); }
    void writeVertical(const LumoraVerticalRecord&) override {}
    int32_t xCoord(int32_t x) const override { return lMXCoord(x); }
    int32_t yCoord(int32_t y) const override { return lMYCoord(y, 792); }
    int32_t staffNumberOf(const LMImage&) const override { return 1; }
    bool firstInSystem(int32_t) const override { return firstOfSystem; }
    // Two measures share a system only when they are equal, so moving a note to another measure is
    // enough to place it on another system.
    bool sameSystem(int32_t measure, int32_t other) const override { return measure == other; }
    float measureStartX(int32_t) const override { return 60.0f; }
    float measureBarlineX(int32_t) const override { return 300.0f; }

    std::vector<LumoraNoteRecord> notes;
    std::vector<LumoraTieRecord> ties;
    std::vector<LumoraBeamRecord> beams;
    bool firstOfSystem = true;
};

TEST(LMNoteLumora, UnbeamedValuesWriteTheirRecordTypes)
{
    NoteOnStaff on;
    const std::pair<int32_t, int16_t> rows[] = {{64, 134}, {65, 71}, {66, 97}, {67, 99}, {68, 91}, {69, 92},
        {70, 93}, {71, 102}};
    for (const auto& [code, type] : rows) {
        SCOPED_TRACE(code);
        auto note = on.note(0, code);
        RecordingLumoraWriter out;
        note->writeLMImage(out);
        ASSERT_EQ(out.notes.size(), 1u);
        EXPECT_EQ(out.notes[0].type, type);
        EXPECT_EQ(out.notes[0].flagCount, note->lMOrigNoteType());
    }
    RecordingLumoraWriter out;
    on.note(0, 72)->writeLMImage(out);
    EXPECT_TRUE(out.notes.empty()) << "a hundred-twenty-eighth writes no record";
}

TEST(LMNoteLumora, PositionsAccidentalAndDots)
{
    NoteOnStaff on;
    auto note = on.note(0, LMNote::quarterCode);  // head at y 100, x 0
    note->setx1(75.0f);
    note->setAccidental(-1);
    note->setAccOn(true);
    note->setAccPos(3);
    note->setShiftFlag(1);
    note->setDotted(1);
    RecordingLumoraWriter out;
    note->writeLMImage(out);
    ASSERT_EQ(out.notes.size(), 1u);
    const LumoraNoteRecord& record = out.notes[0];
    EXPECT_EQ(record.x, 100);
    // Heights are truncated to whole points, converted with the page height of 792 and then
    // snapped to the grid. Stem ends go through the same steps.
    EXPECT_EQ(record.headY, lMGrid(lMYCoord(100, 792)));
    EXPECT_EQ(record.stemY, lMGrid(lMYCoord(static_cast<int32_t>(note->y2()), 792)));
    EXPECT_TRUE(record.dotted);
    EXPECT_EQ(record.accidentalCode, 2);
    EXPECT_EQ(record.accidentalColumn, 5);
    EXPECT_EQ(record.staff, 1);
}

TEST(LMNoteLumora, BeamedEighthStemEndTwoUnitsLower)
{
    NoteOnStaff on;
    auto note = on.note(0, LMNote::eighthCode);  // below the middle line: stem up
    ASSERT_EQ(note->direction(), 1);
    note->setIsBeamed(true);
    RecordingLumoraWriter out;
    note->writeLMImage(out);
    ASSERT_EQ(out.notes.size(), 1u);
    // A beamed eighth takes the quarter's type, and its flag count of 1 still tells the two apart.
    // The 2 units are added to the stem end after snapping, so it need not lie on the grid.
    EXPECT_EQ(out.notes[0].type, lumoraQuarterType);
    EXPECT_EQ(out.notes[0].flagCount, 1);
    EXPECT_EQ(out.notes[0].stemY, lMGrid(lMYCoord(static_cast<int32_t>(note->y2()), 792)) + 2);
}

TEST(LMNoteLumora, ChordMemberAndAccidentalCodes)
{
    NoteOnStaff on;
    auto member = on.note(0, LMNote::eighthCode);
    RecordingLumoraWriter out;
    member->writeLMInChord(out);
    ASSERT_EQ(out.notes.size(), 1u);
    EXPECT_EQ(out.notes[0].type, lumoraQuarterType);
    // A chord member gets no stem length of its own, so its stem end equals the height of its
    // head.
    EXPECT_EQ(out.notes[0].stemY, out.notes[0].headY);
    EXPECT_EQ(out.notes[0].flagCount, 1);

    EXPECT_EQ(LMNote::calcQVAcc(0), 0);
    EXPECT_EQ(LMNote::calcQVAcc(6), 0);
    EXPECT_EQ(LMNote::calcQVAcc(1), -2);
    EXPECT_EQ(LMNote::calcQVAcc(5), 2);
    member->setAccidental(6);
    member->setAccOn(true);
    EXPECT_EQ(member->calcLMAcc(), 0) << "microtonal accidentals have no Lumora code";
    member->setAccOn(false);
    member->setAccidental(1);
    EXPECT_EQ(member->calcLMAcc(), 0) << "a hidden accidental writes none";
    EXPECT_EQ(member->calcLMAccPos(), 0);
}

TEST(LMNoteLumora, TiesAcrossAndAtTheStartOfASystem)
{
    NoteOnStaff on;
    auto first = on.note(0);
    auto second = on.note(0);
    first->setx1(100.0f);
    second->setx1(160.0f);
    first->setTieDirection(1);
    tieNotes(first, second);
    RecordingLumoraWriter out;
    first->writeLMImage(out);
    ASSERT_EQ(out.ties.size(), 1u);
    // y1 100 + ps / 6 = 104; start 100 - 3.6 + 8 = 104.4; end 160 - 3.6 - 1.6 = 154.8.
    EXPECT_EQ(out.ties[0], (LumoraTieRecord {lMXCoord(104), lMYCoord(104, 792), lMXCoord(154), 1}));

    // The second note now counts as being on another system, so the tie is written in two parts:
    // first draws up to the barline at 300, and second draws the rest from its measure's start at
    // 60.
    second->setMeasureNum(1);
    out.ties.clear();
    first->writeLMImage(out);
    EXPECT_EQ(out.ties[0].endX, lMXCoord(300)) << "to the barline when the next note is on another system";

    out.ties.clear();
    second->writeLMImage(out);
    ASSERT_EQ(out.ties.size(), 1u);
    EXPECT_EQ(out.ties[0].startX, lMXCoord(60));
    out.ties.clear();
    // Away from the start of a system a note writes nothing for its incoming tie, as only a
    // system's first measure needs the continued part.
    out.firstOfSystem = false;
    second->writeLMImage(out);
    EXPECT_TRUE(out.ties.empty());
}

}  // namespace
}  // namespace tessarel
