// The GMN tags of measures (meters, keys, clefs, barlines, voltas) and the
// note-attached tags that stay in force (articulations, signs, ties by number,
// tremolos, arpeggios): the layout description and the notes they give.
#include "interchange/gmn/GuidoConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMDynamics.h"
#include "model/signs/LMFermata.h"
#include "model/text/LMText.h"
#include "playback/PerformanceMap.h"

namespace tessarel {
namespace {
namespace guido_measure_tags_test {

struct MeasureImport {
    GuidoConverter converter;
    std::unique_ptr<ScoreView> score;
    GmnImportError error;

    explicit MeasureImport(std::string_view text) { score = converter.importScore(text, &error); }
    const ScoreBuilder& layout() const { return converter.scoreBuilder(); }

    template <class Kind> std::vector<const Kind*> all(int32_t code = -1) const
    {
        std::vector<const Kind*> found;
        for (const auto& image : converter.state().guidoList)
            if (const auto* kind = dynamic_cast<const Kind*>(image.get()))
                if (code == -1 || image->routineCode() == code)
                    found.push_back(kind);
        return found;
    }
};

TEST(GuidoMeters, CodesAndMeters)
{
    struct Row {
        std::array<std::array<int32_t, 2>, 6> parts;
        int32_t num;
        int32_t denom;
        int32_t encodeNum;
        int32_t encodeDenom;
    };
    const Row rows[] = {
        {{{{3, 8}, {2, 8}}}, 5, 8, 83, 328},
        {{{{4, 4}, {2, 8}}}, 5, 4, 4 + 40 * 2, 4 + 40 * 8},
        {{{{-34, -34}}}, -34, -34, -34, -34},
        {{{{6, 8}}}, 6, 8, 6, 8},
        // A long part is written as whole groups and the rest.
        {{{{35, 8}}}, 35, 8, 124, 321},
        {{{{70, 16}}}, 35, 8, 8 + 40 * 6, 2 + 40 * 16},
        {{{{3, 16}, {1, 32}}}, 7, 32, 3 + 40 * 1, 16 + 40 * 32},
    };
    for (const Row& row : rows) {
        std::string error;
        const auto data = GuidoConverter::meterData(row.parts, &error);
        ASSERT_TRUE(data.has_value()) << error;
        EXPECT_EQ(data->meterNum, row.num) << row.encodeNum;
        EXPECT_EQ(data->meterDenom, row.denom) << row.encodeNum;
        EXPECT_EQ(data->meterEncodeNum, row.encodeNum);
        EXPECT_EQ(data->meterEncodeDenom, row.encodeDenom);
    }
    // Parts no code holds are refused, not wrapped.
    for (const auto& parts : {std::array<std::array<int32_t, 2>, 6> {{{1, 4}, {1, 4}, {1, 4}, {1, 4}, {1, 4}, {21, 4}}},
             std::array<std::array<int32_t, 2>, 6> {{{3, 8}, {45, 4}}},
             std::array<std::array<int32_t, 2>, 6> {{{35, 4}}}}) {
        std::string error;
        EXPECT_FALSE(GuidoConverter::meterData(parts, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

TEST(GuidoMeters, MeterTagsMakeTheMeasures)
{
    struct Row {
        const char* text;
        std::vector<std::pair<int32_t, int32_t>> meters;  // of each measure
    };
    const Row rows[] = {
        {"[ \\meter<\"3/4\"> c d e f g a ]", {{3, 4}, {3, 4}}},
        {"[ \\meter<\"3/8+2/8\"> c/8 d e f g ]", {{5, 8}}},
        {"[ \\meter<6, 8> c/8 d e f g a ]", {{6, 8}}},
        {"[ \\meter<\"C\"> c d e f ]", {{-34, -34}}},
        {"[ \\meter<\"2/4\"> c d \\meter<\"3/4\"> e f g ]", {{2, 4}, {3, 4}}},
        // Only the first sequence's first voice gives the meters.
        {"{ [ c d e f ], [ \\meter<\"3/4\"> c d e f ] }", {{4, 4}}},
        {"[ \\staff<2> \\meter<\"3/4\"> c d e f ]", {{4, 4}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        MeasureImport import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        ASSERT_EQ(import.layout().getLastMeasure() + 1, static_cast<int32_t>(row.meters.size()));
        for (std::size_t m = 0; m < row.meters.size(); ++m) {
            EXPECT_EQ(import.layout().getMeterNumForMeasure(static_cast<int32_t>(m)), row.meters[m].first) << m;
            EXPECT_EQ(import.layout().getMeterDenomForMeasure(static_cast<int32_t>(m)), row.meters[m].second) << m;
        }
    }
}

TEST(GuidoMeters, KeysAndClefsOfEveryStaff)
{
    // What a staff without a key or clef tag holds.
    constexpr int32_t none = 1000;
    struct Row {
        const char* text;
        std::vector<int32_t> keys;   // of the first measure, by staff
        std::vector<int32_t> clefs;  // first clef, by staff
    };
    const Row rows[] = {
        {"[ \\key<\"D\"> c ]", {2}, {none}},
        {"[ \\key<\"d\"> c ]", {-1}, {none}},
        {"[ \\key<\"-3\"> c ]", {-3}, {none}},
        {"[ \\key<-2> c ]", {-2}, {none}},
        {"[ \\key<\"F#\"> c ]", {6}, {none}},
        {"{ [ \\clef<\"g\"> c ], [ \\clef<\"f3\"> \\key<1> c ] }", {none, 1}, {10, 326}},
        {"{ [ \\clef<\"f5\"> c ], [ \\clef<\"bass\"> c ] }", {none, none}, {327, 11}},
        {"[ \\clef<\"nothing known\"> c ]", {none}, {10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        MeasureImport import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        for (std::size_t staff = 0; staff < row.keys.size(); ++staff) {
            EXPECT_EQ(import.layout().getKeySigInMeasureOnStaff(0, static_cast<int32_t>(staff)), row.keys[staff]);
            EXPECT_EQ(import.layout().getFirstClefOnStaff(static_cast<int32_t>(staff)), row.clefs[staff]);
        }
    }
    // A key no signature has is refused with its place.
    GuidoConverter converter;
    GmnImportError error;
    EXPECT_EQ(converter.importScore("[ c \\key<9> d ]", &error), nullptr);
    EXPECT_EQ(error.line, 1);
    EXPECT_NE(error.message.find("key"), std::string::npos);
}

TEST(GuidoMeters, BarlinesAndBeatAdjustment)
{
    MeasureImport bars("[ c d e f \\doubleBar g a h c2 \\repeatEnd c d e f ]");
    ASSERT_TRUE(bars.score) << bars.error.text();
    EXPECT_EQ(bars.layout().getBarlineTypeInMeasure(0), 24);
    EXPECT_EQ(bars.layout().getBarlineTypeInMeasure(1), 27);
    EXPECT_EQ(bars.layout().getBarlineTypeInMeasure(2), 19);

    // A repeat inside a measure starts a measure of its own.
    MeasureImport pickup("[ c \\repeatBegin d e f g a ]");
    ASSERT_TRUE(pickup.score) << pickup.error.text();
    EXPECT_TRUE(pickup.layout().isPartialMeasureAt(0));

    // A barline that knows where it belongs pulls its voice back to it.
    MeasureImport drift("[ c*199/200 d/1 \\bar<beatPos=8> g/4 ]");
    ASSERT_TRUE(drift.score) << drift.error.text();
    const auto notes = drift.all<LMNote>();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_NEAR(notes[2]->pasteOffset(), 8.0f, 1e-5f);
    EXPECT_NEAR(drift.converter.state().masterBeatAdjuster, 0.02f, 1e-6f);
}

// A voice's last tags after its last note (a signature, a barline, a mark, a
// text, a break) open no measure the music never fills; the marks and texts
// stay in the last measure. A full second measure, a rest in it, or a longer
// voice keep theirs.
TEST(GuidoMeters, TagsAfterTheLastNoteOpenNoMeasure)
{
    struct Row {
        const char* text;
        int32_t measures;
        // What stays in the last measure: nothing checked, a text or a dynamic.
        enum { none, aText, aDynamic } kept;
    };
    const Row rows[] = {
        {"[ \\meter<\"4/4\"> c1/4 d e f ]", 1, Row::none},
        {"[ \\meter<\"4/4\"> c1/4 d e f \\bar ]", 1, Row::none},
        {"[ \\meter<\"4/4\"> c1/4 d e f \\key<2> ]", 1, Row::none},
        {"[ \\meter<\"4/4\"> c1/4 d e f \\clef<\"bass\"> ]", 1, Row::none},
        {"[ \\meter<\"4/4\"> c1/4 d e f \\meter<\"3/4\"> ]", 1, Row::none},
        {"[ \\meter<\"4/4\"> c1/4 d e f \\bar \\key<2> ]", 1, Row::none},
        {"[ \\meter<\"4/4\"> c1/4 d e f \\newSystem ]", 1, Row::none},
        {"[ \\meter<\"4/4\"> c1/4 d e f \\newPage ]", 1, Row::none},
        {"[ \\meter<\"4/4\"> c1/4 d e f \\text<\"fine\"> ]", 1, Row::aText},
        {"[ \\meter<\"4/4\"> c1/4 d e f \\i<\"ff\"> ]", 1, Row::aDynamic},
        {"[ \\meter<\"3/4\"> c1/4 d e f \\key<2> ]", 2, Row::none},
        {"[ \\meter<\"4/4\"> c1/4 d e f _/1 \\key<2> ]", 2, Row::none},
        {"{ [ c1/4 d e f \\key<2> ], [ c0/1 d/2 \\i<\"p\"> ] }", 2, Row::none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        MeasureImport imported(row.text);
        ASSERT_TRUE(imported.score) << imported.error.text();
        const MeasureMaster& store = imported.score->measureMaster();
        EXPECT_EQ(store.measureCount(), row.measures);
        EXPECT_EQ(static_cast<int32_t>(imported.layout().measureArray().size()), row.measures);
        if (row.kept == Row::none)
            continue;
        const Measure* last = store.measureAt(0, row.measures - 1);
        ASSERT_NE(last, nullptr);
        const bool found = std::any_of(last->noteList().begin(), last->noteList().end(),
            [&row](const auto& image) {
                return row.kept == Row::aText ? dynamic_cast<const LMText*>(image.get()) != nullptr
                                             : dynamic_cast<const LMDynamics*>(image.get()) != nullptr;
            });
        EXPECT_TRUE(found) << "the mark stays in the last measure";
    }
}

TEST(GuidoMeters, Voltas)
{
    struct Row {
        const char* text;
        int32_t lineType;  // -1: none
    };
    const Row rows[] = {
        {"[ c d \\volta<\"1\">( e f ) g ]", 12},
        {"[ c d \\volta<2>( e f ) g ]", 13},
        {"[ c d \\volta<\"3\">( e f ) g ]", 14},
        {"{ [ c d e f ], [ c d \\volta<\"1\">( e f ) ] }", -1},
        // The second voice of the first staff draws none either.
        {"{ [ \\staff<1> c d e f ], [ \\staff<1> c d \\volta<\"1\">( e f ) ] }", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        MeasureImport import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        const auto lines = import.all<LMGraphics>(140);
        if (row.lineType < 0) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->lineType(), row.lineType);
        EXPECT_EQ(lines[0]->steps(), 16);
        EXPECT_NEAR(lines[0]->getDeltaBeat2(), 1.9f, 1e-5f);
    }
}

// The measures a score plays, counted from 1, through its performance map.
std::string guidoPlayingOrder(const ScoreView& score)
{
    PerformanceMap map;
    map.setControl(score.fields().perfControl);
    map.setOn(score.fields().perfMapOn);
    std::string text;
    for (const int32_t m : map.readPerformanceDataFromWith(0, static_cast<int32_t>(score.mInfoList().size()))) {
        if (m < 0)
            break;
        if (!text.empty())
            text += ' ';
        text += std::to_string(m + 1);
    }
    return text;
}

TEST(GuidoMeters, RepeatsEndingsAndJumpsGiveThePlayingOrder)
{
    // Whole notes, one a measure, unless the row says otherwise.
    const struct {
        const char* text;
        const char* order;
    } rows[] = {
        {"[ c/1 \\repeatBegin d e \\repeatEnd f ]", "1 2 3 2 3 4"},
        {"[ c/1 d \\repeatEnd<times=3> e ]", "1 2 1 2 1 2 3"},
        {"[ c/1 \\repeatBegin d \\volta<\"1\">( e ) \\repeatEnd \\volta<\"2\">( f ) g ]", "1 2 3 2 4 5"},
        {"[ c/1 \\repeatBegin d \\volta<\"1, 2\">( e ) \\repeatEnd<times=3> \\volta<\"3\">( f ) g ]",
            "1 2 3 2 3 2 4 5"},
        // A tag where a barline stands belongs to the measure it ends.
        {"[ c/1 d \\fine e f \\daCapoAlFine ]", "1 2 3 4 1 2"},
        {"[ c/1 d \\fine e f \\daCapo ]", "1 2 3 4 1 2"},
        {"[ c/1 \\segno d \\daCoda e f \\dalSegno \\coda g a ]", "1 2 3 4 2 5 6"},
        // Written after the barline, the D.C. belongs to the measure it begins.
        {"[ c/1 \\bar d \\fine \\bar e \\bar \\daCapo f ]", "1 2 3 4 1 2"},
        // The jump names its segno.
        {"[ \\segno<id=1> c/1 \\segno<id=2> d e \\dalSegno<id=1> f ]", "1 2 3 1 2 3 4"},
        // Barlines of another voice make no repeat; a score without repeats keeps its map off.
        {"{ [ c/1 d e ], [ c/1 \\repeatEnd d e ] }", "1 2 3"},
        {"[ c/1 d e \\fine ]", "1 2 3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        MeasureImport import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        EXPECT_EQ(guidoPlayingOrder(*import.score), row.order);
        EXPECT_EQ(import.score->fields().perfMapOn, std::string(row.order).size() != 5);
    }
}

TEST(GuidoMarks, ArticulationsAndSignsInForce)
{
    struct Row {
        const char* text;
        std::vector<int32_t> articulations;  // of each note, 0 for none
    };
    const Row rows[] = {
        {"[ \\stacc(\\accent(c)) d ]", {126, 0}},
        {"[ \\ten(\\stacc(c)) d ]", {125, 0}},
        {"[ \\stacc c ]", {0}},
        {"[ \\articulation<3> c d \\noArtic e ]", {121, 121, 0}},
        {"[ \\articulation<5> c ]", {0}},
        {"[ \\accent( \\articulation<5> c ) ]", {124}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        MeasureImport import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        std::vector<int32_t> codes;
        for (const LMNote* note : import.all<LMNote>())
            codes.push_back(note->articulation() ? note->articulation()->routineCode() : 0);
        EXPECT_EQ(codes, row.articulations);
    }
    MeasureImport symbols("[ \\symbol<7, acc=\"sharp\"> c \\symbol<4> d \\noSymbol e ]");
    ASSERT_TRUE(symbols.score) << symbols.error.text();
    const auto notes = symbols.all<LMNote>();
    ASSERT_EQ(notes.size(), 3u);
    ASSERT_NE(notes[0]->fermata(), nullptr);
    EXPECT_EQ(notes[0]->fermata()->routineCode(), 456);
    EXPECT_EQ(notes[0]->fermata()->accidental(), 2);
    ASSERT_NE(notes[1]->fermata(), nullptr);
    EXPECT_EQ(notes[1]->fermata()->routineCode(), 453);
    EXPECT_EQ(notes[2]->fermata(), nullptr);
}

TEST(GuidoMarks, TiesByNumberTremolosAndArpeggios)
{
    MeasureImport ties("[ \\tieBegin:2 c \\tieEnd:2 c \\tieBegin:40 d \\tieEnd:40 d \\tie( e e e ) ]");
    ASSERT_TRUE(ties.score) << ties.error.text();
    const auto notes = ties.all<LMNote>();
    ASSERT_EQ(notes.size(), 7u);
    EXPECT_EQ(notes[0]->tiedTo().get(), notes[1]);
    EXPECT_EQ(notes[2]->tiedTo().get(), notes[3]) << "a tie numbered past eleven keeps a list of its own";
    EXPECT_EQ(notes[4]->tiedTo().get(), notes[5]);
    EXPECT_EQ(notes[5]->tiedTo().get(), notes[6]);

    struct Row {
        const char* text;
        int32_t strokes;
    };
    const Row rows[] = {{"[ \\trem<32>(c) ]", 3}, {"[ \\trem<16>(c) ]", 2}, {"[ \\trem(c) ]", 3}, {"[ \\trem<\"8\">(c) ]", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        MeasureImport import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        ASSERT_EQ(import.all<LMNote>().size(), 1u);
        EXPECT_EQ(import.all<LMNote>()[0]->tremolo(), row.strokes);
    }

    MeasureImport arpeggio("[ \\arpeggio {c, e, g} {d, f} ]");
    ASSERT_TRUE(arpeggio.score) << arpeggio.error.text();
    const auto lines = arpeggio.all<LMGraphics>(143);
    ASSERT_EQ(lines.size(), 1u);
    // From a step under the lowest head to a step over the highest.
    const auto chordNotes = arpeggio.all<LMNote>();
    EXPECT_EQ(lines[0]->steps(), chordNotes[0]->steps() - 1);
    EXPECT_EQ(lines[0]->steps2(), chordNotes[2]->steps() + 1);

    // The notes of earlier voices at the same time widen it on its own staff,
    // not from another staff, whose steps count from other lines.
    const struct {
        const char* text;
        int32_t low;
        int32_t high;
    } across[] = {
        {"{ [ \\staff<1> {c2, e, g} ], [ \\staff<2> \\arpeggio {d1, f} ] }", -1, 1},
        {"{ [ \\staff<1> {c2, e, g} ], [ \\staff<1> \\arpeggio {d1, f} ] }", -1, 9},
    };
    for (const auto& row : across) {
        SCOPED_TRACE(row.text);
        MeasureImport import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        const auto line = import.all<LMGraphics>(143);
        ASSERT_EQ(line.size(), 1u);
        EXPECT_EQ(line[0]->steps(), row.low - 1);
        EXPECT_EQ(line[0]->steps2(), row.high + 1);
    }

    // After a clef change the chord's notes stand where the new clef puts
    // them, and so does the line along them.
    MeasureImport changed("[ \\clef<\"f4\"> \\meter<\"4/4\"> c0/1 \\clef<\"g2\"> \\arpeggio {d1/4, f, a} ]");
    ASSERT_TRUE(changed.score) << changed.error.text();
    const auto line = changed.all<LMGraphics>(143);
    ASSERT_EQ(line.size(), 1u);
    ASSERT_NE(line[0]->staffAssoc(), nullptr);
    // D4, F4 and A4 in the treble clef: a step under its bottom line to the
    // second line, a step over the second space.
    EXPECT_EQ(line[0]->steps(), -2);
    EXPECT_EQ(line[0]->steps2(), 4);
    EXPECT_FLOAT_EQ(line[0]->y2(), line[0]->staffAssoc()->y1() + 4 * line[0]->staffAssoc()->staffSpace());
}

TEST(GuidoMarks, ASlurHoldsAtMostSixtyFourNotes)
{
    std::string text = "[ \\slur( ";
    for (int i = 0; i < 70; ++i)
        text += "c/16 ";
    text += ") ]";
    MeasureImport import(text);
    ASSERT_TRUE(import.score) << import.error.text();
    ASSERT_EQ(import.score->smartSlurs().size(), 1u);
    const auto notes = import.all<LMNote>();
    ASSERT_EQ(notes.size(), 70u);
    const auto& slurred = import.score->smartSlurs().front()->noteList();
    EXPECT_EQ(slurred.size(), 64u);
    EXPECT_EQ(slurred.back(), notes[63]);
}

TEST(GuidoMarks, DocumentScaleAndHiddenStaves)
{
    struct Row {
        const char* text;
        float scale;
    };
    const Row rows[] = {{"[ \\documentScale<3.0> c ]", 2.5f}, {"[ \\documentScale<\"0.2\"> c ]", 0.5f},
        {"[ \\documentScale<1.5> c ]", 1.5f}, {"[ c ]", 1.0f}};
    for (const Row& row : rows) {
        MeasureImport import(row.text);
        ASSERT_TRUE(import.score) << import.error.text();
        EXPECT_FLOAT_EQ(import.converter.state().documentScaling, row.scale) << row.text;
    }
}

}  // namespace guido_measure_tags_test
}  // namespace
}  // namespace tessarel
