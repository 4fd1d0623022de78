// What line graphics, free beams and free tuplets write into the qlist, GMN,
// MusicXML and Lumora exports.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "interchange/GuidoWriterState.h"
#include "interchange/LumoraRecordWriter.h"
#include "interchange/MusicXMLWriterState.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMMoveableBeam.h"
#include "model/lines/LMMoveableTuplet.h"
#include "tests/support/MusicXmlSchema.h"
#include "tests/support/SplitScore.h"

namespace tessarel {
namespace {

using test::SplitScore;

// Keeps the records the graphics write, on a page 792 points high.
class GraphicsRecords : public LumoraRecordWriter {
public:
    // Notes and ties are dropped, so a graphic that wrote one by mistake would not be noticed by
    // these tests. The other kinds are kept in the order they arrive, a list for each.
    void writeNote(const LumoraNoteRecord&) override {}
    void writeTie(const LumoraTieRecord&) override {}
    void writeBeam(const LumoraBeamRecord& record) override { beams.push_back(record); }
    void writeLine(const LumoraLineRecord& record) override { lines.push_back(record); }
    void writeVertical(const LumoraVerticalRecord& record) override { verticals.push_back(record); }
    void writeBracket(const LumoraBracketRecord& record) override { brackets.push_back(record); }
    void writeMeasuresRest(const LumoraMeasuresRestRecord& record) override { rests.push_back(record); }
    // Both coordinate maps hand back their input, so the expected records can be read directly
    // against the coordinates set on the graphic.
    int32_t xCoord(int32_t x) const override { return x; }
    int32_t yCoord(int32_t y) const override { return y; }
    // The layout answers are fixed: staff 1, one system, measures starting at 0. The results
    // therefore depend on the graphic alone.
    int32_t staffNumberOf(const LMImage&) const override { return 1; }
    bool firstInSystem(int32_t) const override { return true; }
    bool sameSystem(int32_t, int32_t) const override { return true; }
    float measureStartX(int32_t) const override { return 0.0f; }
    float measureBarlineX(int32_t) const override { return 0.0f; }

    std::vector<LumoraBeamRecord> beams;
    std::vector<LumoraLineRecord> lines;
    std::vector<LumoraVerticalRecord> verticals;
    std::vector<LumoraBracketRecord> brackets;
    std::vector<LumoraMeasuresRestRecord> rests;
};

TEST(GraphicsQList, TrillOfTwoBeatsAtTempo120LastsOneSecond)
{
    SplitScore s;
    s.controller.getPreferences().setUseScoreTempo(true);
    s.score.setScoreTempo(120.0f);
    // The arguments are measure, beat and step of the first point, then of the second. Beats 1 to
    // 3 are two beats of half a second at tempo 120, hence 1000 milliseconds.
    const auto trill = s.place(LMGraphics::trillCode, 1, 1.0f, 8, 1, 3.0f, 8);
    std::string text;
    EXPECT_TRUE(trill->buildQList(text));
    EXPECT_EQ(text, "\"#X\", \"insert\", \"longsymbol\", 0, 1000, \";\", \";\"");

    s.controller.getPreferences().setQlistInSeconds(true);
    // Emptied so that the second comparison sees the output of the second call alone.
    text.clear();
    trill->buildQList(text);
    EXPECT_EQ(text, "\"#X\", \"insert\", \"longsymbol\", 0, 1.000000, \";\", \";\"");
}

TEST(GraphicsQList, EachKindHasItsLineAndADiminuendoNone)
{
    SplitScore s;
    struct Case {
        int32_t code;
        bool leftwards;
        std::string line;
    };
    // No tempo is set here, and two beats come out as 2000, one second a beat. The arpeggio's line
    // carries no length, and the system divider, like the hairpin drawn leftwards, leaves the text
    // empty.
    const Case cases[] = {
        {LMGraphics::lineCode, false, "\"#X\", \"insert\", \"graphic\", 0, 2000, \";\", \";\""},
        {LMGraphics::ovalCode, false, "\"#X\", \"insert\", \"graphic\", 1, 2000, \";\", \";\""},
        {LMGraphics::rectangleCode, false, "\"#X\", \"insert\", \"graphic\", 2, 2000, \";\", \";\""},
        {LMGraphics::arpeggioCode, false, "\"#X\", \"insert\", \"symbol\", 40, \";\", \";\""},
        {LMGraphics::hairpinCode, false, "\"#X\", \"insert\", \"cresc\", 2000, \";\", \";\""},
        {LMGraphics::hairpinCode, true, ""},
        {LMGraphics::measureRestCode, false, "\"#X\", \"insert\", \"longsymbol\", 3, 2000, \";\", \";\""},
        {LMGraphics::octavaCode, false, "\"#X\", \"insert\", \"longsymbol\", 1, 2000, \";\", \";\""},
        {LMGraphics::octavaBassoCode, false, "\"#X\", \"insert\", \"longsymbol\", 2, 2000, \";\", \";\""},
        {LMGraphics::systemDividerCode, false, ""},
    };
    for (const Case& c : cases) {
        // Direction makes the difference between the two hairpin rows: with the first point at
        // beat 3 and the second at beat 1, the same code is a diminuendo.
        const auto graphic = c.leftwards ? s.place(c.code, 1, 3.0f, 4, 1, 1.0f, 4) : s.place(c.code, 1, 1.0f, 4, 1, 3.0f, 4);
        std::string text;
        graphic->buildQList(text);
        EXPECT_EQ(text, c.line) << "code " << c.code;
    }
}

TEST(GraphicsGuido, HairpinInOneGoWritesItsLengthAsFillerRest)
{
    SplitScore s;
    const auto hairpin = s.place(LMGraphics::hairpinCode, 1, 1.0f, 4, 1, 3.0f, 7);
    std::string text;
    hairpin->buildGuido(text);
    // The start gives the first step as dy and the difference of the steps, 7 - 4 = 3, as height.
    // Two quarter beats make the filler rest 1/2.
    EXPECT_EQ(text, "\\crescBegin <dy=\"4hs\", height=\"3hs\"> empty*1/2\n\\crescEnd ");
    const auto diminuendo = s.place(LMGraphics::hairpinCode, 1, 3.0f, 4, 1, 1.0f, 7);
    text.clear();
    diminuendo->buildGuido(text);
    EXPECT_EQ(text, "");
}

TEST(GraphicsGuido, HairpinNumbersComeFromTheRunState)
{
    SplitScore s;
    // The first two overlap, so they need different numbers to be told apart. The third has its
    // first point to the right of its second and counts as a diminuendo.
    const auto first = s.place(LMGraphics::hairpinCode, 1, 1.0f, 4, 1, 3.0f, 7);
    const auto second = s.place(LMGraphics::hairpinCode, 1, 2.0f, 2, 2, 1.0f, 4);
    const auto dim = s.place(LMGraphics::hairpinCode, 2, 3.0f, 4, 2, 1.0f, 2);
    // The same objects give the same text in two runs: nothing carries over.
    for (int run = 0; run < 2; ++run) {
        // A fresh state for each run starts the numbering at 1 again; keeping it outside the loop
        // would let one run influence the next.
        GuidoWriterState state;
        std::string text;
        first->buildGuidoStart(text, state);
        second->buildGuidoStart(text, state);
        first->buildGuidoEnd(text, state);
        dim->buildGuidoStart(text, state);
        second->buildGuidoEnd(text, state);
        dim->buildGuidoEnd(text, state);
        // The diminuendo gets number 1 while the second hairpin still holds 2. Its start call
        // writes dimEnd, because its first point is the right-hand one, and dimBegin follows from
        // the end call with height 2 - 4 = -2.
        EXPECT_EQ(text,
            "\\crescBegin:1<dy=\"4hs\", height=\"3hs\"> \\crescBegin:2<dy=\"2hs\", height=\"2hs\"> \\crescEnd:1 "
            "\\dimEnd:1 \\crescEnd:2 \\dimBegin:1<dy=\"4hs\", height=\"-2hs\"> ")
            << "run " << run;
        // Each number handed out must have been given back once both ends of its hairpin are
        // written.
        EXPECT_EQ(state.hairpins().openCount(), 0u);
    }
}

TEST(GraphicsMusicXML, HairpinFromStepFourToSevenWritesAValidWedge)
{
    SplitScore s;
    const auto hairpin = s.place(LMGraphics::hairpinCode, 1, 1.0f, 4, 1, 3.0f, 7);
    MusicXMLWriterState state;
    // A reference to the writer inside the state, so the frame of the document and the wedge land
    // in the same text.
    XmlWriter& xml = state.xml();
    test::openPartwiseDocument(xml, "Hairpin");
    hairpin->writeXMLCrescDimTo(0.0f, 0, 0, state);
    test::closePartwiseDocument(xml);
    const std::string& text = xml.text();
    EXPECT_NE(text.find("<direction placement=\"below\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<wedge default-y=\"-20\" spread=\"0\" type=\"crescendo\"/>"), std::string::npos) << text;
    // The spread grows by 10 for each step between the points: 7 - 4 = 3 steps give 30.
    EXPECT_NE(text.find("<wedge spread=\"30\" type=\"stop\"/>"), std::string::npos) << text;
    // One beat is 36960 divisions, so the stop at beat 3 lies at 3 * 36960 = 110880.
    EXPECT_NE(text.find("<offset>36960</offset>"), std::string::npos) << "one beat in";
    EXPECT_NE(text.find("<offset>110880</offset>"), std::string::npos) << "three beats in";
    EXPECT_NE(text.find("<staff>1</staff>"), std::string::npos);
    test::expectValidMusicXml(text, "GraphicsWedge.musicxml");
}

TEST(GraphicsMusicXML, DiminuendoAcrossMeasuresAndNothingForOtherKinds)
{
    SplitScore s;
    // The first point is the later one, in measure 2, and the second lies in measure 1, so start
    // and end are written by separate calls here.
    const auto dim = s.place(LMGraphics::hairpinCode, 2, 1.0f, 6, 1, 2.0f, 4);
    MusicXMLWriterState state;
    XmlWriter& xml = state.xml();
    test::openPartwiseDocument(xml, "Diminuendo");
    dim->writeDimStartTo(0.0f, 0, 0, state);
    dim->writeDimEndTo(0.0f, 0, 0, state);
    dim->writeXMLCrescDimTo(0.0f, 0, 0, state);  // the points lie in different measures: nothing
    s.place(LMGraphics::lineCode, 1, 1.0f, 4, 1, 3.0f, 7)->writeCrescStartTo(0.0f, 0, 0, state);
    test::closePartwiseDocument(xml);
    const std::string& text = xml.text();
    EXPECT_NE(text.find("<direction placement=\"above\">"), std::string::npos) << text;
    // A diminuendo opens wide and closes to 0: the steps 6 and 4 are two apart, which gives the
    // spread of 20 at the start.
    EXPECT_NE(text.find("<wedge default-y=\"-10\" spread=\"20\" type=\"diminuendo\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<wedge spread=\"0\" type=\"stop\"/>"), std::string::npos) << text;
    EXPECT_EQ(text.find("crescendo"), std::string::npos);
    test::expectValidMusicXml(text, "GraphicsDiminuendo.musicxml");
}

TEST(GraphicsLumora, RecordsOfEachKind)
{
    GraphicsRecords out;
    // Point size and line width are the same for each kind, so differences between the records
    // come from the kind and its coordinates.
    const auto make = [](int32_t code, float x1, float y1, float x2, float y2) {
        auto graphic = std::make_shared<LMGraphics>(code);
        graphic->setPointSize(20.0f);
        graphic->setCoords(x1, y1, x2, y2);
        graphic->setLineWidth(2.0f);
        return graphic;
    };
    // The fraction in 10.7 tests the conversion to whole numbers: the record holds 10, cut off and
    // not rounded.
    make(LMGraphics::lineCode, 10.7f, 20, 60, 30)->writeLMImage(out);
    make(LMGraphics::ovalCode, 10, 20, 60, 30)->writeLMImage(out);
    make(LMGraphics::hairpinCode, 10, 20, 60, 30)->writeLMImage(out);
    make(LMGraphics::trillCode, 10, 20, 60, 30)->writeLMImage(out);
    make(LMGraphics::arpeggioCode, 10, 20, 10, 60)->writeLMImage(out);
    make(LMGraphics::systemDividerCode, 100, 50, 109, 50)->writeLMImage(out);
    auto rest = make(LMGraphics::measureRestCode, 10, 40, 90, 40);
    rest->setNumber(12);
    rest->writeLMImage(out);
    ASSERT_EQ(out.rests.size(), 1u);
    EXPECT_EQ(out.rests[0], (LumoraMeasuresRestRecord {10, 40, 90, 12}));
    // Four of the seven graphics end up as lines, in the order written above; the arpeggio, the
    // divider and the rest go to other lists and do not shift the indices.
    ASSERT_EQ(out.lines.size(), 4u);
    EXPECT_EQ(out.lines[0], (LumoraLineRecord {127, 10, 20, 60, 30, 2}));
    EXPECT_EQ(out.lines[1], (LumoraLineRecord {126, 10, 30, 60, 20, 2})) << "an oval goes corner to corner";
    // The line width of 2 is carried by the line and the oval only; hairpin and trill have 0. The
    // trill also stays level, with its first y of 20 at both ends although the second point was at
    // 30.
    EXPECT_EQ(out.lines[2], (LumoraLineRecord {118, 10, 20, 60, 30, 0}));
    EXPECT_EQ(out.lines[3], (LumoraLineRecord {110, 10, 20, 60, 20, 0}));
    ASSERT_EQ(out.verticals.size(), 1u);
    // The arpeggio keeps a single x and gives the larger y first, 60 before 20.
    EXPECT_EQ(out.verticals[0], (LumoraVerticalRecord {88, 10, 60, 20}));
    ASSERT_EQ(out.beams.size(), 1u);
    // The divider becomes a slanting beam around y 50: its width is 109 - 100 = 9, whole-number
    // division by 4 gives 2, and the ends lie at 48 and 52.
    EXPECT_EQ(out.beams[0], (LumoraBeamRecord {lumoraSingleBeamType, 100, 48, 109, 52, 2, 1})) << "h = 9 / 4 = 2";
}

TEST(GraphicsLumora, MeasuresRestRecordCarriesTheCountAsDigits)
{
    // The coordinates are kept below 256, so a single byte is enough to check each of them.
    const LumoraRecord twelve = encodeLumoraMeasuresRest({10, 40, 90, 12});
    EXPECT_EQ(twelve[1], 124);
    EXPECT_EQ(twelve[5], 40) << "y";
    EXPECT_EQ(twelve[7], 10) << "x1";
    EXPECT_EQ(twelve[11], 90) << "x2";
    // The count is text from the left, with zero bytes filling the rest of its four places. A
    // longer number keeps its first four digits, so 123456 gives 1234.
    EXPECT_EQ((std::array<uint8_t, 4> {twelve[12], twelve[13], twelve[14], twelve[15]}),
        (std::array<uint8_t, 4> {'1', '2', 0, 0}));
    const LumoraRecord many = encodeLumoraMeasuresRest({10, 40, 90, 123456});
    EXPECT_EQ((std::array<uint8_t, 4> {many[12], many[13], many[14], many[15]}),
        (std::array<uint8_t, 4> {'1', '2', '3', '4'}));
}

TEST(GraphicsLumora, FreeBeamDrawnLeftwardsStartsAtItsLeftEnd)
{
    GraphicsRecords out;
    LMMoveableBeam beam;
    beam.setNumBeams(2);
    // The first point is the right-hand one. The record has the ends swapped, each y staying with
    // its x, and both x values moved right by 4: 10 becomes 14 and 90 becomes 94.
    beam.setCoords(90, 40, 10, 30);
    beam.writeLMImage(out);
    ASSERT_EQ(out.beams.size(), 1u);
    EXPECT_EQ(out.beams[0], (LumoraBeamRecord {lumoraSingleBeamType, 14, 30, 94, 40, 2, 6}));

    LMMoveableTuplet tuplet;
    tuplet.setTupletValue(3);
    tuplet.setCoords(10, 40, 50, 44);
    tuplet.writeLMImage(out);
    ASSERT_EQ(out.brackets.size(), 1u);
    // The bracket keeps its coordinates unshifted, unlike the beam, and ends with the tuplet
    // value.
    EXPECT_EQ(out.brackets[0], (LumoraBracketRecord {false, 10, 40, 50, 44, 3})) << "direction 0 goes below";
}

}  // namespace
}  // namespace tessarel
