// What clefs, key and time signatures draw, how wide they are and what they
// export.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "interchange/XmlWriter.h"
#include "model/measures/CustomKeySig.h"
#include "model/measures/Measure.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMMoveableClef.h"
#include "model/signs/LMTimeSig.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/SymbolCode.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SystemTestSupport.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace signs_behaviour_test {

using namespace tessarel::test;

// Checks clefs, key signatures and time signatures against figures worked out by hand at point
// sizes of 20 and 24. The key tests share a drawer and a score of two measures: a row writes the
// keys of both measures, builds a signature on a staff of its own and calculates its width. The
// drawing test then compares the recorded glyphs with symbols placed directly by the same drawer.
// The export tests need no score; they turn codes into text and, where the text allows it, back
// again. The last test adds clef changes to a score with a system and looks for them among a
// voice's notes.
constexpr float size = 24.0f;

// A symbol and the point where a key signature should draw it. The y axis grows upwards: with the
// middle line at 50 and steps of 3 points, the top line is at 50 + 4 x 3 = 62.
struct Placed {
    int symbol;
    float x;
    float y;
};

// GoogleTest builds this afresh for each TEST_F, but the rows within one test share it, so a row
// has to set the keys of both measures itself. The fonts are declared before the drawer because
// the drawer is constructed from them.
struct KeyDrawing : ::testing::Test {
    TestFontFinder fonts;
    Drawer drawer {fonts};
    ScoreFixture fixture {1, 2};

    // Places the symbols straight through the drawer and reads the glyphs back, so a row can name
    // symbols and points without knowing the font's glyph numbers. The music font is set first, so
    // the result does not depend on the font an earlier drawing left in the drawer.
    std::vector<DrawnGlyph> reference(const std::vector<Placed>& symbols)
    {
        RecordingCanvas canvas;
        drawer.setMusicFont(size);
        for (const Placed& symbol : symbols) {
            drawer.placeMusicCharCodeAt(canvas, symbol.symbol, 1, symbol.x, symbol.y, size);
        }
        return drawnGlyphs(canvas);
    }
};

// Keys of measure 0 and measure 1 with use-naturals on, on a treble staff with
// its middle line at y 50, the key signature at x 100: naturals where the old
// accidentals stood, then the new key after them; the width is what is drawn,
// known before any drawing.
TEST_F(KeyDrawing, ChangesOfKeyCancelWithNaturalsAndTheWidthIsKnownBeforeDrawing)
{
    constexpr int sharp = SymbolCode::Sharp;
    constexpr int flat = SymbolCode::Flat;
    constexpr int natural = SymbolCode::Natural;
    // One staff step, half the distance between two lines: 24 / 8 = 3 points.
    const float s = size / 8.0f;
    struct Case {
        const char* what;
        int32_t previous;
        int32_t key;
        bool useNaturals;
        std::vector<Placed> drawn;
        // The number of signs drawn, naturals and new accidentals together, at 0.3 of the size
        // each. Five signs and the gap make 5 x 7.2 + 2.88 = 38.88 points.
        float widthShares;
        // The gap between cancelling naturals and the new key counts in the width.
        bool gap = false;
    };
    // After n naturals the key starts at x + n x 0.27 ps + 0.12 ps (+ 0.1 ps for its first sign).
    const auto after = [](int n) { return 100.0f + static_cast<float>(n) * 0.27f * size + 0.12f * size + 0.1f * size; };
    // The first sign stands a tenth of the size in, at 102.4, and the signs of a group follow 7.2
    // apart. Going from 4 sharps to 2 cancels just the two that are dropped, then draws the two
    // that stay; going from 1 flat to 3 drops none, so there are no naturals. After three naturals
    // the new key's first sign is at 100 + 19.44 + 2.88 + 2.4 = 124.72.
    const std::vector<Case> cases = {
        {"3 flats to 2 sharps", -3, 2, true,
            {{natural, 102.4f, 50.0f}, {natural, 109.6f, 50.0f + 3 * s}, {natural, 116.8f, 50.0f - s},
                {sharp, after(3), 50.0f + 4 * s}, {sharp, after(3) + 7.2f, 50.0f + s}},
            5, true},
        {"4 sharps to 2 sharps", 4, 2, true,
            {{natural, 102.4f, 50.0f + 5 * s}, {natural, 109.6f, 50.0f + 2 * s}, {sharp, after(2), 50.0f + 4 * s},
                {sharp, after(2) + 7.2f, 50.0f + s}},
            4, true},
        {"3 sharps to none", 3, 0, true,
            {{natural, 102.4f, 50.0f + 4 * s}, {natural, 109.6f, 50.0f + s}, {natural, 116.8f, 50.0f + 5 * s}}, 3},
        {"1 flat to 3 flats", -1, -3, true,
            {{flat, 102.4f, 50.0f}, {flat, 109.6f, 50.0f + 3 * s}, {flat, 116.8f, 50.0f - s}}, 3},
        {"use-naturals off", -3, 2, false, {{sharp, 102.4f, 50.0f + 4 * s}, {sharp, 109.6f, 50.0f + s}}, 2},
        // From no key: the new key from the start, no naturals and no gap.
        {"none to 2 flats", 0, -2, true, {{flat, 102.4f, 50.0f}, {flat, 109.6f, 50.0f + 3 * s}}, 2},
        {"none to 2 sharps", 0, 2, true, {{sharp, 102.4f, 50.0f + 4 * s}, {sharp, 109.6f, 50.0f + s}}, 2},
        {"3 flats to 1 flat", -3, -1, true,
            {{natural, 102.4f, 50.0f + 3 * s}, {natural, 109.6f, 50.0f - s}, {flat, after(2), 50.0f}}, 3, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        auto& infos = fixture.score.measureMaster().measureInfoList();
        // The key being left goes into measure 0 and the new one into measure 1, where the
        // signature stands; the naturals follow from comparing the two.
        infos[0]->keySigTypeList()->at(0)->setKeySigType(row.previous);
        infos[1]->keySigTypeList()->at(0)->setKeySigType(row.key);
        LMStaff staff;
        staff.setGStaffNum(0);
        staff.setPointSize(size);
        LMKeySig signature;
        signature.setQVScore(&fixture.score);
        signature.setStaffAssocOnly(&staff);
        signature.setPointSize(size);
        signature.setMeasureNum(1);
        signature.setKeySig(row.key);
        signature.setKSClefType(10);
        signature.setUseNaturals(row.useNaturals);
        signature.setCoords(100.0f, 50.0f, 100.0f, 50.0f);
        signature.calcWidth();
        EXPECT_FLOAT_EQ(signature.width(), row.widthShares * 0.3f * size + (row.gap ? 0.12f * size : 0.0f));
        // The erase rectangle is asked for between the two width checks, so the second check
        // covers this call as well as the drawing.
        signature.getExtendedEraseRect();
        RecordingCanvas canvas;
        const DrawContext context {canvas, drawer, {0, 0, 1000, 1000}};
        signature.drawImage(context);
        const auto drawn = drawnGlyphs(canvas);
        const auto expected = reference(row.drawn);
        // A different count ends the test here, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(drawn.size(), expected.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].glyph, expected[i].glyph) << i;
            EXPECT_NEAR(drawn[i].position.x, expected[i].position.x, 1e-3) << i;
            EXPECT_NEAR(drawn[i].position.y, expected[i].position.y, 1e-3) << i;
        }
        // Drawing leaves the width layout reserved as it was.
        EXPECT_FLOAT_EQ(signature.width(), row.widthShares * 0.3f * size + (row.gap ? 0.12f * size : 0.0f));
    }
}

// The score's custom keys: key 8 of three entries, key 9 of two. A change from
// or to one cancels every accidental of the key before, as it is drawn, so the
// width is both keys' signs; without naturals only the key's own.
TEST_F(KeyDrawing, TheWidthAroundACustomKeyCountsEverySignDrawn)
{
    auto first = std::make_shared<CustomKeySig>();
    for (int32_t i = 0; i < 3; ++i)
        first->setAccArrayAt(i, 1, 2 * i);
    auto second = std::make_shared<CustomKeySig>();
    for (int32_t i = 0; i < 2; ++i)
        second->setAccArrayAt(i, 2, i);
    // Slot 1 is the key with code 8 and slot 2 the key with code 9, so a slot's code is its number
    // plus 7.
    fixture.score.setCustomKeySig(1, first);
    fixture.score.setCustomKeySig(2, second);
    struct Case {
        const char* what;
        int32_t previous;
        int32_t key;
        bool useNaturals;
        int32_t measure;
        float widthShares;
        bool gap;
    };
    // The shares add the entries of the old key to the signs of the new one: second custom to 4
    // flats is 2 + 4 = 6. The same custom key on both sides cancels nothing and stays at 3, and a
    // change to no key has naturals but no gap, as nothing follows them.
    const std::vector<Case> cases = {
        {"custom to 2 sharps", 8, 2, true, 1, 5, true},
        {"custom to 2 flats", 8, -2, true, 1, 5, true},
        {"custom to none", 8, 0, true, 1, 3, false},
        {"2 sharps to custom", 2, 8, true, 1, 5, true},
        {"custom to the same custom", 8, 8, true, 1, 3, false},
        {"first custom to second", 8, 9, true, 1, 5, true},
        {"second custom to 4 flats", 9, -4, true, 1, 6, true},
        {"custom to 2 sharps, naturals off", 8, 2, false, 1, 2, false},
        {"2 sharps to second custom, naturals off", 2, 9, false, 1, 2, false},
        {"custom in measure 0", 8, 8, true, 0, 3, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        auto& infos = fixture.score.measureMaster().measureInfoList();
        // A signature in measure 0 has no measure before it, so that row files its own key here
        // and its previous key goes unused; the width is the key's three signs.
        infos[0]->keySigTypeList()->at(0)->setKeySigType(row.measure == 0 ? row.key : row.previous);
        infos[1]->keySigTypeList()->at(0)->setKeySigType(row.key);
        LMStaff staff;
        staff.setGStaffNum(0);
        staff.setPointSize(size);
        LMKeySig signature;
        signature.setQVScore(&fixture.score);
        signature.setStaffAssocOnly(&staff);
        signature.setPointSize(size);
        signature.setMeasureNum(row.measure);
        signature.setKeySig(row.key);
        signature.setKSClefType(10);
        signature.setUseNaturals(row.useNaturals);
        signature.setCoords(100.0f, 50.0f, 100.0f, 50.0f);
        signature.calcWidth();
        EXPECT_FLOAT_EQ(signature.width(), row.widthShares * 0.3f * size + (row.gap ? 0.12f * size : 0.0f));
    }
}

TEST(TimeSignatureExport, MetersAsGmnMusicXmlAndQList)
{
    struct Case {
        int32_t num;
        int32_t type;
        const char* guido;
        const char* xml;
        float widthShare;
    };
    // Several terms are packed into one number in base 40, first term lowest: 83 is 3 + 2 x 40,
    // 328 is 8 + 8 x 40 and 168 is 8 + 4 x 40. Terms with equal denominators are written over one
    // denominator, others each with their own. The negative numerators -34 and -33 are common and
    // cut time.
    const std::vector<Case> cases = {
        {3, 4, "\\meter<\"3/4\">\n", "<time>\n\t<beats>3</beats>\n\t<beat-type>4</beat-type>\n</time>\n", 0.65f},
        {12, 8, "\\meter<\"12/8\">\n", "<time>\n\t<beats>12</beats>\n\t<beat-type>8</beat-type>\n</time>\n", 0.9f},
        {-34, 4, "\\meter<\"C\">\n",
            "<time symbol=\"common\">\n\t<beats>4</beats>\n\t<beat-type>4</beat-type>\n</time>\n", 0.65f},
        {-33, 2, "\\meter<\"C/\">\n",
            "<time symbol=\"cut\">\n\t<beats>2</beats>\n\t<beat-type>2</beat-type>\n</time>\n", 0.65f},
        {83, 328, "\\meter<\"3+2/8\">\n", "<time>\n\t<beats>3+2</beats>\n\t<beat-type>8</beat-type>\n</time>\n",
            1.3f},
        {83, 168, "\\meter<\"3/8+2/4\">\n",
            "<time>\n\t<beats>3</beats>\n\t<beat-type>8</beat-type>\n\t<beats>2</beats>\n\t<beat-type>4</beat-type>\n</time>\n",
            1.3f},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.guido);
        LMTimeSig signature;
        signature.setPointSize(20.0f);
        signature.setNum(row.num);
        signature.setTSType(row.type);
        std::string guido;
        signature.buildGuido(guido);
        EXPECT_EQ(guido, row.guido);
        XmlWriter xml;
        signature.writeTimeSigTo(xml);
        EXPECT_EQ(xml.text(), row.xml);
        EXPECT_FLOAT_EQ(signature.timeSigWidth(), row.widthShare * 20.0f);
        // What is written reads back as the same codes.
        const auto read = LMTimeSig::meterFromGuido(signature.guidoMeter());
        // Both halves must match: for 3+2/8 the single denominator has to be spread over both
        // terms again to give 328.
        EXPECT_EQ(read.first, row.num);
        EXPECT_EQ(read.second, row.type);
    }
    // The packed codes older exports wrote still read.
    EXPECT_EQ(LMTimeSig::meterFromGuido("83/328"), (std::pair<int32_t, int32_t> {83, 328}));
    // The denominator applies to all three terms: 3 + 2 x 40 + 2 x 1600 = 3283 over 8 + 8 x 40 + 8
    // x 1600 = 13128.
    EXPECT_EQ(LMTimeSig::meterFromGuido("3+2+2/8"), (std::pair<int32_t, int32_t> {3 + 80 + 3200, 8 + 320 + 12800}));

    LMTimeSig voiceZero;
    voiceZero.setNum(3);
    voiceZero.setTSType(4);
    std::string qlist;
    EXPECT_TRUE(voiceZero.buildQList(qlist));
    EXPECT_EQ(qlist, "\"#X\", \"insert\", \"timesig\", 3, 4, \";\", \";\"");
    // In voice 1 the same meter reports false and leaves the string untouched, so a caller can
    // tell that there is nothing to append.
    voiceZero.setVoiceNum(1);
    std::string none;
    EXPECT_FALSE(voiceZero.buildQList(none));
    EXPECT_TRUE(none.empty());
}

TEST(ClefExport, GuidoNamesFollowTheLineOfEachClef)
{
    struct Case {
        int32_t code;
        const char* name;
    };
    // Several codes share a name: 10, 330, 339 and 436 are all g2, and 11 and 111 are both f4. The
    // name alone therefore can't give back each code.
    const std::vector<Case> cases = {{10, "g2"}, {11, "f4"}, {13, "c4"}, {15, "gg2"}, {17, "perc"}, {322, "g1"},
        {326, "f3"}, {327, "f5"}, {329, "f4+8"}, {330, "g2"}, {339, "g2"}, {111, "f4"}, {426, "f3"}, {427, "f5"},
        {436, "g2"}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.code);
        // Codes from 110 up are built as free-standing clefs, so 322 to 339 go that way along with
        // 111 and the 400s.
        const auto clef = row.code >= 110 ? std::make_shared<LMMoveableClef>(row.code) : std::make_shared<LMClef>(row.code);
        std::string text;
        clef->buildGuido(text);
        EXPECT_EQ(text, std::string("\\clef<\"") + row.name + "\">\n");
        // Reading back is checked for the codes below 110, whose names differ from one another: g2
        // gives 10 and f4 gives 11.
        if (row.code < 110 && row.code < 330) {
            EXPECT_EQ(LMClef::getClefFrom(row.name), row.code == 15 ? 15 : row.code);
        }
    }
}

TEST(ClefGeometry, EraseRectanglesAndControlHandle)
{
    // The rectangle is the same for these four codes: it starts one size left of and one size
    // below the clef's point, 50 - 20 = 30 and 100 - 20 = 80, and is two sizes wide and three
    // high.
    for (const int32_t code : {10, 17, 328, 336}) {
        LMClef clef(code);
        clef.setPointSize(20.0f);
        clef.setx1(50.0f);
        clef.sety1(100.0f);
        EXPECT_EQ(clef.getEraseRect(), (Rect {30.0f, 80.0f, 40.0f, 60.0f}));
        EXPECT_EQ(clef.imageBounds().width >= 40.0f, true);
    }
    LMMoveableClef change(111);
    change.setPointSize(20.0f);
    change.setCoords(50.0f, 100.0f, 50.0f, 100.0f);
    // A clef change erases the same width but only two sizes of height, 40 instead of 60.
    EXPECT_EQ(change.getEraseRect(), (Rect {30.0f, 80.0f, 40.0f, 40.0f}));
    // The handle is 8 points square, centred on the clef's y (96 + 4 = 100) and 15 points left of
    // its x (31 + 4 = 35).
    EXPECT_EQ(change.getControlRect1(), (Rect {31.0f, 96.0f, 8.0f, 8.0f}));
}

}  // namespace signs_behaviour_test
}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

TEST(ClefChange, AtBeatZeroIsFiledAtTheEndOfTheMeasureBefore)
{
    test::ScoreFixture fixture {1, 6};
    fixture.addSystem({0}, 0, 6);
    struct Case {
        int32_t measure;
        float beat;
        int32_t filedMeasure;
        float filedBeat;
    };
    // Beat 0 of measure 5 becomes beat 4 of measure 4, the end of a measure of four beats. Beat 2
    // stays where it is, and so does beat 0 of measure 0, which has no measure before it.
    for (const Case& row : {Case {5, 0.0f, 4, 4.0f}, Case {5, 2.0f, 5, 2.0f}, Case {0, 0.0f, 0, 0.0f}}) {
        SCOPED_TRACE(row.measure);
        const auto clef = LMMoveableClef::addClef(fixture.score, 111, row.measure, 0, 20.0f, row.beat);
        ASSERT_TRUE(clef);
        EXPECT_EQ(clef->measureNum(), row.filedMeasure);
        EXPECT_FLOAT_EQ(clef->beatPos(), row.filedBeat);
        const auto* staff = clef->staffAssoc();
        ASSERT_NE(staff, nullptr);
        EXPECT_FLOAT_EQ(clef->y1(), staff->midLine());
        // The lookup uses the measure the clef was filed in, not the one asked for; for the first
        // row that is measure 4.
        const Measure* voice = fixture.score.firstVoiceMeasure(*staff, row.filedMeasure);
        ASSERT_NE(voice, nullptr);
        bool filed = false;
        for (const auto& image : voice->noteList()) {
            // Compares addresses, so the note list must hold the very object addClef returned and
            // not an equal copy. The rows share one score, so clefs of earlier rows may be in it
            // too.
            filed = filed || image.get() == clef.get();
        }
        EXPECT_TRUE(filed);
    }
}

}  // namespace
}  // namespace tessarel
