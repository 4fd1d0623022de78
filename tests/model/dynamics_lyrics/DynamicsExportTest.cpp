// What dynamics and free-standing accidentals write into the GMN, qlist, MusicXML
// and Lumora exports, and a MusicXML document of every mark checked against the
// schema.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/MusicXMLWriterState.h"
#include "model/signs/LMDynamics.h"
#include "model/signs/LMMoveableAcc.h"
#include "model/staves/LMStaff.h"
#include "tests/support/MusicXmlSchema.h"

namespace tessarel {
namespace {

// Callers that leave out the steps get -4, which is written as below the staff, and beat 0, so a
// test names only what it varies.
std::shared_ptr<LMDynamics> mark(int32_t code, int32_t steps = -4, float beat = 0.0f)
{
    auto made = std::make_shared<LMDynamics>(code);
    made->setPointSize(24.0f);
    made->setSteps(steps);
    made->setBeatPos(beat);
    return made;
}

// The expected dy is the step count itself, sign included, with the unit hs: steps -8 gives
// dy="-8hs". A code that has no name in this export leaves the string empty instead of writing a
// tag with a blank name.
TEST(LMDynamicsExport, GuidoNamesOnlyTheMarksItKnows)
{
    struct Case {
        int32_t code;
        int32_t steps;
        const char* expected;
    };
    const std::vector<Case> cases {
        {39, -4, ""},
        {40, -4, "\\intens<\"ffff\", dy=\"-4hs\">\n"},
        {44, 0, "\\intens<\"mf\", dy=\"0hs\">\n"},
        {49, 3, "\\intens<\"pppp\", dy=\"3hs\">\n"},
        {53, -8, "\\intens<\"sffz\", dy=\"-8hs\">\n"},
        {54, -4, ""},
        {55, -4, "\\intens<\"sfp\", dy=\"-4hs\">\n"},
        {56, -4, ""},
        {58, -4, ""},
        {63, -4, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.code);
        std::string text;
        mark(row.code, row.steps)->buildGuido(text);
        EXPECT_EQ(text, row.expected);
    }
    std::string text;
    LMMoveableAcc(131).buildGuido(text);
    EXPECT_EQ(text, "") << "a free-standing accidental has no GMN form";
}

// The number in the record is a loudness for a dynamic, such as 80 for code 44. For an accidental
// it is the code less 130, so 130 gives 0 and 138 gives 8.
TEST(LMDynamicsExport, QListRecordsCarryTheLoudnessOrTheAccidental)
{
    struct Case {
        std::shared_ptr<LMDynamics> object;
        const char* expected;
    };
    const std::vector<Case> cases {
        {mark(40), "\"#X\", \"insert\", \"dynamic\", 120, \";\", \";\""},
        {mark(44), "\"#X\", \"insert\", \"dynamic\", 80, \";\", \";\""},
        {mark(49), "\"#X\", \"insert\", \"dynamic\", 30, \";\", \";\""},
        {mark(53), "\"#X\", \"insert\", \"dynamic\", 125, \";\", \";\""},
        {mark(63), "\"#X\", \"insert\", \"dynamic\", 120, \";\", \";\""},
        // sffp stands before the value table: it reads sfp's value, not a neighbour's slot.
        {mark(39), "\"#X\", \"insert\", \"dynamic\", 120, \";\", \";\""},
        {std::make_shared<LMMoveableAcc>(130), "\"#X\", \"insert\", \"acc\", 0, \";\", \";\""},
        {std::make_shared<LMMoveableAcc>(138), "\"#X\", \"insert\", \"acc\", 8, \";\", \";\""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.object->routineCode());
        std::string text;
        EXPECT_TRUE(row.object->buildQList(text));
        EXPECT_EQ(text, row.expected);
    }
}

// A fresh writer state for each call means that the returned text holds this mark's elements
// alone. With the default position 0 and a mark at beat 0, the offset of a second direction is the
// mark's addOffset by itself.
std::string xmlOf(const LMDynamics& dynamic, float position = 0.0f)
{
    MusicXMLWriterState state;
    state.reset();
    dynamic.writeXMLTo(0, 0, position, state);
    return state.xml().text();
}

// A combined mark is split into two single ones. The mark stands at beat 1.0 and is written from
// position 0.5: the first direction gets offset 18480 and the second 18480 + 9240 = 27720, so the
// p follows the ff by 9240.
TEST(LMDynamicsExport, FfpWritesTwoDirectionsTheSecondLater)
{
    const auto ffp = mark(58, 8, 1.0f);
    EXPECT_EQ(xmlOf(*ffp, 0.5f),
        "<direction placement=\"above\">\n"
        "\t<direction-type>\n"
        "\t\t<dynamics default-y=\"-2\">\n"
        "\t\t\t<ff/>\n"
        "\t\t</dynamics>\n"
        "\t</direction-type>\n"
        "\t<offset>18480</offset>\n"
        "\t<staff>1</staff>\n"
        "</direction>\n"
        "<direction placement=\"above\">\n"
        "\t<direction-type>\n"
        "\t\t<dynamics default-y=\"-2\">\n"
        "\t\t\t<p/>\n"
        "\t\t</dynamics>\n"
        "\t</direction-type>\n"
        "\t<offset>27720</offset>\n"
        "\t<staff>1</staff>\n"
        "</direction>\n");
}

TEST(LMDynamicsExport, PlacementSecondPartAndItsDelay)
{
    struct Case {
        int32_t code;
        int32_t steps;
        const char* placement;
        const char* firstValue;
        const char* secondValue;  // nullptr: one direction
        int32_t addOffset;
    };
    // The two rows for code 46 stand on either side of the border: steps 5 is written above, steps
    // 4 below. Among the rows with a second part the delay is 9240, or 13860 when the first value
    // is fff or the second is ppp.
    const std::vector<Case> cases {
        {46, 5, "above", "<p/>", nullptr, 0},
        {46, 4, "below", "<p/>", nullptr, 0},
        {39, -4, "below", "<sf/>", "<fp/>", 9240},
        {56, -4, "below", "<f/>", "<pp/>", 9240},
        {57, -4, "below", "<f/>", "<ppp/>", 13860},
        {59, -4, "below", "<ff/>", "<pp/>", 9240},
        {60, -4, "below", "<ff/>", "<ppp/>", 13860},
        {61, -4, "below", "<fff/>", "<p/>", 13860},
        {63, -4, "below", "<fff/>", "<ppp/>", 13860},
        {54, -4, "below", "<fz/>", nullptr, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.code);
        const auto dynamic = mark(row.code, row.steps);
        const std::string xml = xmlOf(*dynamic);
        EXPECT_EQ(dynamic->hasSecondDynamic(), row.secondValue != nullptr);
        EXPECT_EQ(dynamic->addOffset(), row.addOffset);
        // The match must be at 0, so the direction opens the text with nothing before it.
        EXPECT_EQ(xml.find(std::string("<direction placement=\"") + row.placement + "\">"), 0u) << xml;
        // The whole tag is searched for, so <p/> is not found inside <ppp/>.
        const std::size_t first = xml.find(row.firstValue);
        ASSERT_NE(first, std::string::npos) << xml;
        // Starting at 1 steps over the direction that opens the text, and the space after the name
        // keeps <direction-type> from being taken for a second direction.
        const std::size_t second = xml.find("<direction ", 1);
        if (row.secondValue == nullptr) {
            EXPECT_EQ(second, std::string::npos) << xml;
            continue;
        }
        ASSERT_NE(second, std::string::npos) << xml;
        // Searching only from the second direction on keeps a value or an offset in the first one
        // from satisfying the checks below.
        const std::string later = xml.substr(second);
        EXPECT_NE(later.find(row.secondValue), std::string::npos) << xml;
        EXPECT_NE(later.find("<offset>" + std::to_string(row.addOffset) + "</offset>"), std::string::npos) << xml;
        // The schema takes the offset before the staff in the second direction too.
        EXPECT_LT(later.find("<offset>"), later.find("<staff>")) << xml;
    }
}

TEST(LMDynamicsExport, EveryMarkValidatesAgainstTheSchema)
{
    MusicXMLWriterState state;
    state.reset();
    XmlWriter& xml = state.xml();
    // Leaves score-partwise, part and measure open for the marks, which is why they are closed
    // below from the inside out.
    test::openPartwiseDocument(xml, "Piano");
    // Steps and beats are worked out from the code, so one document mixes placements and offsets.
    // For code 47 that is 47 % 12 - 6 = 5, which is above, at beat 0.25 * 3 = 0.75.
    for (int32_t code = LMDynamics::firstCode; code <= LMDynamics::lastCode; ++code)
        mark(code, code % 12 - 6, 0.25f * static_cast<float>(code % 4))->writeXMLTo(0, 0, 0.0f, state);
    xml.closeElement("measure");
    xml.closeElement("part");
    xml.closeElement("score-partwise");
    // An element left open would make the document malformed, so the test stops here before it
    // asks the schema.
    ASSERT_EQ(xml.depth(), 0);

    test::expectValidMusicXml(xml.text(), "LMDynamics.musicxml");
}

// Records the symbol records; the page is 792 points high.
class SymbolRecorder : public LumoraRecordWriter {
public:
    void writeNote(const LumoraNoteRecord&) override {}
    void writeTie(const LumoraTieRecord&) override {}
    void writeVertical(const LumoraVerticalRecord&) override {}
    void writeBeam(const LumoraBeamRecord&) override {}
    void writeSymbol(const LumoraSymbolRecord& record) override { symbols.push_back(record); }
    // Coordinates go through the real conversion functions, so the records come out in Lumora
    // units, while the questions about layout below get fixed answers.
    int32_t xCoord(int32_t x) const override { return lMXCoord(x); }
    int32_t yCoord(int32_t y) const override { return lMYCoord(y, 792); }
    int32_t staffNumberOf(const LMImage&) const override { return 1; }
    bool firstInSystem(int32_t) const override { return true; }
    bool sameSystem(int32_t, int32_t) const override { return true; }
    float measureStartX(int32_t) const override { return 0.0f; }
    float measureBarlineX(int32_t) const override { return 0.0f; }
    std::vector<LumoraSymbolRecord> symbols;
};

TEST(LMDynamicsExport, LumoraRecordsByCode)
{
    // Several codes share a symbol, such as 39, 50, 54 and 63 with 32, or 137 and 138 with 34, so
    // the type in a record does not lead back to a single code.
    const std::vector<std::pair<int32_t, int16_t>> cases {{39, 32}, {40, 31}, {41, 30}, {42, 29}, {43, 28},
        {44, 50}, {45, 49}, {46, 54}, {47, 55}, {48, 56}, {49, 57}, {50, 32}, {51, 69}, {52, 68}, {53, 69},
        {54, 32}, {63, 32}, {130, 27}, {131, 65}, {132, 52}, {133, 33}, {134, 25}, {135, 67}, {136, 66},
        {137, 34}, {138, 34}};
    for (const auto& [code, type] : cases) {
        SCOPED_TRACE(code);
        SymbolRecorder out;
        std::shared_ptr<LMDynamics> object =
            code >= LMMoveableAcc::firstCode ? std::make_shared<LMMoveableAcc>(code) : mark(code);
        // The fractions are dropped before the conversion: y 300.9 counts as 300, and (792 - 300)
        // * 4/3 is 656, while x 150 * 4/3 is 200. Converting 300.9 as it stands would give about
        // 654.8.
        object->setx1(150.7f);
        object->sety1(300.9f);
        // The call goes through a pointer of the accidental's own type, so the lookup of
        // writeLMImage starts in LMMoveableAcc.
        if (auto* acc = dynamic_cast<LMMoveableAcc*>(object.get()))
            acc->writeLMImage(out);
        else
            object->writeLMImage(out);
        ASSERT_EQ(out.symbols.size(), 1u);
        EXPECT_EQ(out.symbols[0], (LumoraSymbolRecord {type, 200, 656}));
    }
}

TEST(LMDynamics, PlacementAndCopies)
{
    auto dynamic = mark(47);
    dynamic->adjustToNewPoint({100.0, 50.0});
    EXPECT_EQ(dynamic->x2(), 100.0f);
    EXPECT_EQ(dynamic->y2(), 50.0f);
    // The rectangle is centred on the point. At 24 points it is 48 wide and 24 high, so it starts
    // at 100 - 24 = 76 and 50 - 12 = 38.
    const Rect erase = dynamic->getEraseRect();
    EXPECT_EQ(erase, (Rect {76.0, 38.0, 48.0, 24.0}));
    LMStaff staff;
    staff.setPointSize(24.0f);
    staff.sety1(200.0f);
    dynamic->setStaffAssocOnly(&staff);
    // With a staff size of 24 one step is 3 points, so -5 steps from the staff's y of 200 give 200
    // - 15 = 185.
    dynamic->setSteps(-5);
    dynamic->adjustToStaff();
    EXPECT_EQ(dynamic->y1(), 185.0f);
    EXPECT_EQ(dynamic->y2(), 185.0f);

    auto acc = std::make_shared<LMMoveableAcc>(133);
    acc->setPointSize(20.0f);
    acc->adjustToNewPoint({10.0, 10.0});
    // An accidental has a narrower box for its size: 20 wide and 16 high at 20 points, again
    // centred on the point.
    EXPECT_EQ(acc->getEraseRect(), (Rect {0.0, 2.0, 20.0, 16.0}));
    const auto accCopy = acc->copyWithZone();
    EXPECT_NE(dynamic_cast<LMMoveableAcc*>(accCopy.get()), nullptr) << "a copy keeps its class";
    EXPECT_EQ(accCopy->routineCode(), 133);
    const auto dynamicCopy = dynamic->copyWithZone();
    EXPECT_EQ(dynamic_cast<LMMoveableAcc*>(dynamicCopy.get()), nullptr);
    EXPECT_EQ(dynamicCopy->routineCode(), 47);
}

}  // namespace
}  // namespace tessarel
