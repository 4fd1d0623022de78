/*
 * Feeds ScoreBuilder meters, barlines, page and system starts, labels, margins, clefs and keys,
 * and checks the measures, systems and pages it derives from them. Positions are floats counted in
 * quarter-note beats from the start of the score, and the measure array grows to reach the
 * position asked for. The helper meterAt builds the input records, and starts reads the measure
 * positions back so that a test can compare the whole layout as one list. Clefs need
 * setTotalStaves and then createClefData to have run first. Later tests check that refused input
 * logs a message and leaves the description unchanged.
 */
#include "layout/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "model/measures/ClefPoint.h"
#include "tests/layout/LogWatch.h"

namespace tessarel {
namespace {

using test::LogWatch;

// Fills the encoded meter with the same numbers as the plain one, so a test can expect the same
// value from getMeterDenomForMeasure and getMeterEncodeDenomForMeasure.
MeasureData meterAt(int32_t num, int32_t denom, float start)
{
    MeasureData data;
    data.meterNum = data.meterEncodeNum = num;
    data.meterDenom = data.meterEncodeDenom = denom;
    data.beatPosStart = start;
    return data;
}

// Comparing the whole list catches a wrong measure count as well as a wrong position.
std::vector<float> starts(const ScoreBuilder& builder)
{
    std::vector<float> result;
    for (const auto& measure : builder.measureArray())
        result.push_back(measure->beatPosStart());
    return result;
}


constexpr float infinity = std::numeric_limits<float>::infinity();
// NaN makes every ordered comparison false, so a range check written as "refuse if greater than
// the limit" would let it through. Infinity fails differently, so both are tried below.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// GoogleTest builds a new fixture object for each test and runs SetUp before its body, so no
// builder state carries over from one test to the next.
struct Description : ::testing::Test {
    ScoreBuilder builder;
    void SetUp() override { builder.initSystemData(); }
};

TEST_F(Description, NewDescriptionHasOnePageAndOneSystem)
{
    EXPECT_EQ(builder.getNumberOfPages(), 1);
    EXPECT_EQ(builder.pageStartArray()[0].startingMeasure(), 0);
    EXPECT_EQ(builder.systemStartArray()[0].startingMeasure(), 0);
    // Page 0 is still open, so its systems are not counted and the answer is -1. Starting another
    // page or calling setLastPage fills the count in.
    EXPECT_EQ(builder.getSystemsOnPage(0), -1);
    // An open system answers 3 until its real length is known.
    EXPECT_EQ(builder.getMeasuresOnSystem(0), 3);
    EXPECT_EQ(builder.getMeterNumForMeasure(0), 4);
    EXPECT_EQ(builder.getBarlineTypeInMeasure(0), 19);
    // Even without initSystemData a builder already has its one page.
    EXPECT_EQ(ScoreBuilder().getNumberOfPages(), 1);
}

TEST_F(Description, MeterAndFinalBarlineReplicateMeasures)
{
    builder.addMeasureData(meterAt(3, 4, 0.0f));
    // A 3/4 measure is 3 beats long, so reaching 12 gives starts at 0, 3, 6, 9 and 12. The barline
    // type goes to measure 3, which ends at 12, and not to measure 4, which begins there.
    builder.addBarlineAt(24, 12.0f);
    EXPECT_EQ(starts(builder), (std::vector<float>{0.0f, 3.0f, 6.0f, 9.0f, 12.0f}));
    for (int32_t m = 0; m < 5; ++m) {
        EXPECT_EQ(builder.measureArray()[size_t(m)]->measureNum(), m);
        EXPECT_EQ(builder.getMeterNumForMeasure(m), 3) << m;
        EXPECT_EQ(builder.getBarlineTypeInMeasure(m), m == 3 ? 24 : 19) << m;
    }
    // A barline at a measure's end belongs to it; one at 0 has no measure.
    builder.addBarlineAt(22, 0.0f);
    EXPECT_EQ(builder.getBarlineTypeInMeasure(0), 19);
}

TEST_F(Description, MeterRecordsGoToTheirMeasureFirstOneWins)
{
    builder.addMeasureData(meterAt(4, 4, 0.0f));
    builder.replicateMeasuresTo(8.0f);
    ASSERT_EQ(starts(builder), (std::vector<float>{0.0f, 4.0f, 8.0f}));
    // Beat 6 lies inside measure 1, which runs from 4 to 8. The record takes effect for that whole
    // measure, and the start of measure 2 stays at 8.
    builder.addMeasureData(meterAt(3, 4, 6.0f));
    builder.addMeasureData(meterAt(2, 4, 5.0f));  // measure 1 already has one
    // Beat 10 lies beyond the start of the last measure at 8. A measure is added at 12 and takes
    // the 6/8, while measure 2 keeps its 4/4.
    builder.addMeasureData(meterAt(6, 8, 10.0f));
    EXPECT_EQ(starts(builder), (std::vector<float>{0.0f, 4.0f, 8.0f, 12.0f}));
    EXPECT_EQ(builder.getMeterNumForMeasure(1), 3);
    EXPECT_EQ(builder.getMeterNumForMeasure(2), 4);
    EXPECT_EQ(builder.getMeterNumForMeasure(3), 6);
    EXPECT_EQ(builder.getMeterDenomForMeasure(3), 8);
    // Past the end every query answers with the last measure.
    EXPECT_EQ(builder.getMeterNumForMeasure(500), 6);
    EXPECT_EQ(builder.getMeterEncodeDenomForMeasure(500), 8);
}

TEST_F(Description, ShortMeasureSplitsAtTheBarline)
{
    builder.replicateMeasuresTo(0.0f);
    // The single 4/4 measure runs from 0 to 4. A barline at 2 cuts it to a partial 2/4 and, as no
    // measure follows, a new one is added at 2 with number 1.
    builder.checkForShortMeasure(2.0f);
    ASSERT_EQ(builder.measureArray().size(), 2u);
    EXPECT_TRUE(builder.isPartialMeasureAt(0));
    EXPECT_EQ(builder.partialNumAt(0), 2);
    EXPECT_EQ(builder.partialDenomAt(0), 4);
    EXPECT_EQ(builder.measureArray()[0]->beatPosEnd(), 2.0f);
    EXPECT_EQ(builder.measureArray()[1]->beatPosStart(), 2.0f);
    EXPECT_EQ(builder.measureArray()[1]->measureNum(), 1);
    builder.checkForShortMeasure(1.0f);  // inside a measure already cut
    EXPECT_EQ(builder.measureArray().size(), 2u);
    EXPECT_EQ(builder.partialNumAt(0), 2);
    // An index past the end counts as not partial.
    EXPECT_FALSE(builder.isPartialMeasureAt(7));
}

TEST_F(Description, ShortMeasureMovesLaterMeasuresBack)
{
    builder.replicateMeasuresTo(8.0f);
    // Measure 1 runs from 4 to 8 and is cut to one beat. The measure that began at 8 moves back to
    // 5, so the count stays at three instead of growing.
    builder.checkForShortMeasure(5.0f);
    EXPECT_EQ(starts(builder), (std::vector<float>{0.0f, 4.0f, 5.0f}));
    EXPECT_EQ(builder.partialNumAt(1), 1);
    builder.checkForShortMeasure(4.0f);  // at a boundary: nothing
    EXPECT_EQ(starts(builder), (std::vector<float>{0.0f, 4.0f, 5.0f}));
}

// A barline a text's rounding puts a hair from a measure's boundary stands on
// it, and one at a length no meter counts (a third of a beat, a 64th) leaves
// its measure whole: the measures after it keep their places.
TEST_F(Description, ShortMeasureOnlyWhereAMeterCountsTheLength)
{
    struct Case {
        const char* name;
        float barline;
    };
    const Case cases[] = {
        {"a hair after the start", 4.0f + 1.0f / 2048.0f},
        {"a hair before the end", 8.0f - 1.0f / 2048.0f},
        {"a third of a beat in", 4.0f + 1.0f / 3.0f},
        {"a 64th before the end", 8.0f - 1.0f / 16.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an uncut layout, so it uses its own builder and leaves the fixture's
        // alone.
        ScoreBuilder description;
        description.initSystemData();
        description.replicateMeasuresTo(8.0f);
        description.checkForShortMeasure(c.barline);
        // The barlines all fall in or at the edge of measure 1, which runs from 4 to 8.
        EXPECT_FALSE(description.isPartialMeasureAt(1));
        EXPECT_EQ(starts(description), (std::vector<float>{0.0f, 4.0f, 8.0f}));
    }
}

TEST_F(Description, PagesAndSystemsCountTheirMeasures)
{
    // In 4/4, beats 16, 32 and 48 are the starts of measures 4, 8 and 12. The second page start at
    // 32 and the one at 0 repeat existing starts and add nothing. A page start also begins a
    // system, so the system start at 32 adds nothing either. That leaves two pages and four
    // systems.
    builder.startNewSystem(16.0f);
    builder.startNewPage(32.0f);
    builder.startNewPage(32.0f);
    builder.startNewPage(0.0f);
    builder.startNewSystem(32.0f);
    builder.startNewSystem(48.0f);
    builder.replicateMeasuresTo(60.0f);
    // The last system and the last page have no successor to close them, so their counts are
    // filled in here. Reaching beat 60 gives 16 measures, so system 3 holds measures 12 to 15 and
    // page 1 holds measures 8 to 15.
    builder.setLastSystem();
    builder.setLastPage();
    EXPECT_EQ(builder.getNumberOfPages(), 2);
    EXPECT_EQ(builder.getSystemsOnPage(0), 2);
    EXPECT_EQ(builder.getSystemsOnPage(1), 2);
    EXPECT_EQ(builder.getSystemsOnPage(2), -1);
    EXPECT_EQ(builder.getMeasuresOnPage(0), 8);
    EXPECT_EQ(builder.getMeasuresOnPage(1), 8);
    EXPECT_TRUE(builder.pageStartArray()[1].isLastPage());
    EXPECT_EQ(builder.getMeasuresOnSystem(1), 4);
    EXPECT_EQ(builder.getMeasuresOnSystem(3), 4);
    EXPECT_EQ(builder.getMeasuresOnSystemOnPage(1, 1), 4);
    EXPECT_EQ(builder.getPageStartingAt(32.0f), 1);
    // A system starts at 16 but no page does, so the lookup answers -1. Beat 50 lies inside system
    // 3 and also gives -1, because the lookups match starts and not ranges.
    EXPECT_EQ(builder.getPageStartingAt(16.0f), -1);
    EXPECT_EQ(builder.getSystemStartingAt(48.0f), 3);
    EXPECT_EQ(builder.getSystemStartingAt(50.0f), -1);
}

TEST_F(Description, MeasuresOnSystemOnPageWalkStopsAtTheEnd)
{
    // The page data goes to index 3 although one page exists. All three answers below are 3, the
    // count a new description gives system 0, even for the indexes 9 and -1.
    builder.passPageDataOnPage(PageData{600, 800, 50, 50, 50, 50}, 3);
    EXPECT_EQ(builder.getMeasuresOnSystemOnPage(0, 3), 3);
    EXPECT_EQ(builder.getMeasuresOnSystemOnPage(0, 9), 3);
    EXPECT_EQ(builder.getMeasuresOnSystemOnPage(-1, 0), 3);
}

TEST_F(Description, LabelsPadUpToTheStaff)
{
    // Storing at staff 3 first leaves staves 1 and 2 as empty labels, and the later call for staff
    // 0 must fill its slot without moving the Viola. Reading past the end or at -1 gives an empty
    // string.
    builder.passLabelForStaff("Viola", 3);
    builder.passAbbrevForStaff("Vla.", 1);
    builder.passLabelForStaff("Flute", 0);
    EXPECT_EQ(builder.getLabelOfStaff(0), "Flute");
    EXPECT_EQ(builder.getLabelOfStaff(1), "");
    EXPECT_EQ(builder.getLabelOfStaff(3), "Viola");
    EXPECT_EQ(builder.getLabelOfStaff(4), "");
    EXPECT_EQ(builder.getAbbrevOfStaff(1), "Vla.");
    EXPECT_EQ(builder.getAbbrevOfStaff(-1), "");
}

TEST_F(Description, MarginsDistancesAndStaffSwitches)
{
    builder.startNewSystem(8.0f);
    // A value of -1 means not given. Here the left indent of the system at beat 0 becomes 10,
    // while its right indent stays -1 and the top margin of the page stays unset at 72.
    builder.adjustSystemMarginsAt(10, -1, -1, 0.0f);
    EXPECT_EQ(builder.pageStartArray()[0].topMargin(), 72.0f);
    EXPECT_FALSE(builder.pageStartArray()[0].topMarginSet());
    EXPECT_EQ(builder.getLeftIndentOnSystem(0), 10.0f);
    EXPECT_EQ(builder.getRightIndentOnSystem(0), -1.0f);
    builder.adjustSystemMarginsAt(-1, -1, 20, 0.0f);
    // The top staff lies at the page height less the top margin and the system's own distance: 918
    // - 72 - 20 = 826.
    EXPECT_EQ(builder.topStaffOnPage(0), 826.0f);
    builder.adjustSystemMarginsAt(-1, 5, 30, 8.0f);
    EXPECT_EQ(builder.getSystemDistanceAboveSystem(1), 30.0f);
    EXPECT_EQ(builder.getRightIndentOnSystem(1), 5.0f);
    EXPECT_EQ(builder.getLeftIndentOnSystem(7), -1.0f);

    // The third value is the default distance between systems and the fourth the default distance
    // above the first system of a page. System 0 keeps the 20 set for it, while system 5, which
    // does not exist, answers 40.
    builder.setDefaultMargins(-1, -1, 40, 25);
    builder.setDefaultStaffDistance(60);
    builder.setStaffDistanceAt(2, 45, 8.0f);
    builder.setStaffDistanceAt(2, 45, 9.0f);  // no system starts there
    builder.setHiddenStaff(1, 0, 8.0f);
    // The 45 applies to staff 2 of the system at beat 8 alone. Other staves and other systems fall
    // back to the default of 60.
    EXPECT_EQ(builder.getStaffDistanceOnSystemAboveStaff(1, 2), 45.0f);
    EXPECT_EQ(builder.getStaffDistanceOnSystemAboveStaff(1, 1), 60.0f);
    EXPECT_EQ(builder.getStaffDistanceOnSystemAboveStaff(0, 2), 60.0f);
    EXPECT_EQ(builder.getSystemDistanceAboveSystem(0), 20.0f);
    EXPECT_EQ(builder.getSystemDistanceAboveSystem(5), 40.0f);
    EXPECT_EQ(builder.isStaffChanged(1, 1), 1);
    EXPECT_EQ(builder.isStaffChanged(0, 1), 0);
    EXPECT_EQ(builder.isStaffChanged(9, 1), 0);
    EXPECT_EQ(builder.topStaffOnPage(5), 918.0f - (72.0f + 25.0f));
}

TEST_F(Description, KeysAndClefsAfterClefData)
{
    builder.replicateMeasuresTo(8.0f);
    {
        LogWatch log;
        // Before createClefData there is nowhere to store a clef, so the call logs a message and
        // adds nothing.
        builder.addClefAtOnStaff(7, 0.0f, 0);
        EXPECT_TRUE(log.mentions("clef data not created yet"));
    }
    // The staff count has to be set before createClefData, which makes the entries for each staff.
    builder.setTotalStaves(2);
    builder.createClefData();
    builder.addClefAtOnStaff(7, 0.0f, 1);
    builder.addClefAtOnStaff(9, 5.0f, 1);
    builder.addKeySignatureAtOnStaff(-3, 4.0f, 0);
    EXPECT_EQ(builder.getFirstClefOnStaff(0), 1000);
    EXPECT_EQ(builder.getFirstClefOnStaff(1), 7);
    // createClefData has already put an entry in each measure, so the clef at beat 5 comes second.
    // Its stored position counts from the start of measure 1: 5 - 4 = 1.
    EXPECT_EQ(builder.numberOfClefsInMeasure(1, 1), 2);
    EXPECT_EQ(builder.getClefAtIndexOnStaffInMeasure(1, 1, 1)->beatPos(), 1.0f);
    EXPECT_EQ(builder.numberOfClefsInMeasure(40, 1), 0);
    EXPECT_EQ(builder.getClefAtIndexOnStaffInMeasure(0, 1, 40), nullptr);
    // A value of 1000 means that nothing was set. Measure 0 holds it as its key, but the query for
    // the first key turns it into 0.
    EXPECT_EQ(builder.getFirstKeySigOnStaff(0), 0);
    EXPECT_EQ(builder.getKeySigInMeasureOnStaff(0, 0), 1000);
    EXPECT_EQ(builder.getKeySigInMeasureOnStaff(1, 0), -3);
    EXPECT_EQ(builder.getKeySigInMeasureOnStaff(99, 0), 1000);
    // Beat 4.5 falls within measure 1, and the flag is set on that whole measure.
    builder.setRepeatBegin(4.5f);
    EXPECT_TRUE(builder.getRepeatBeginInMeasure(1));
    EXPECT_FALSE(builder.getRepeatBeginInMeasure(99));
}

TEST(DescriptionDefaults, PageDefaultsBelongToOneDescription)
{
    ScoreBuilder first;
    first.initSystemData();
    // The margins are added to the defaults and reach pages made afterwards. Page 1 gets 54 + 30 =
    // 84, while page 0 already exists and keeps 54.
    first.setDefaultMargins(30, 20, -1, -1);
    first.createPageStruct();
    EXPECT_EQ(first.pageStartArray()[1].pageData().lMargin, 84.0f);
    EXPECT_EQ(first.pageStartArray()[0].pageData().lMargin, 54.0f);
    first.passPageDataOnPage(PageData{500, 700, 10, 10, 10, 10}, 2);
    EXPECT_EQ(first.getPageRectOnPage(2).width, 500.0);

    // A second builder must still see the initial margins, so the change above may not be stored
    // anywhere that builders share.
    ScoreBuilder second;
    second.initSystemData();
    EXPECT_EQ(second.defaultPageData().lMargin, 54.0f);
    EXPECT_EQ(second.defaultPageData().rMargin, 72.0f);
    EXPECT_EQ(second.pageData().pageWidth, 702.0f);
    EXPECT_EQ(second.getPageRect().height, 918.0);
}

TEST(DescriptionFaults, FileValuesOutOfRangeAreRefusedWithAMessage)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*act)(ScoreBuilder&);
        const char* message;
    };
    const Case cases[] = {
        {"zero numerator", [](ScoreBuilder& b) { b.addMeasureData(meterAt(0, 4, 8.0f)); }, "meter 0/4"},
        {"zero denominator", [](ScoreBuilder& b) { b.addMeasureData(meterAt(3, 0, 8.0f)); }, "meter 3/0"},
        {"negative meter", [](ScoreBuilder& b) { b.addMeasureData(meterAt(-2, 4, 8.0f)); }, "meter -2/4"},
        {"infinite meter position", [](ScoreBuilder& b) { b.addMeasureData(meterAt(3, 4, infinity)); }, "not a number"},
        {"infinite barline", [](ScoreBuilder& b) { b.addBarlineAt(24, infinity); }, "not a number"},
        {"NaN repeat", [](ScoreBuilder& b) { b.setRepeatBegin(nan); }, "not a number"},
        {"NaN short measure", [](ScoreBuilder& b) { b.checkForShortMeasure(nan); }, "not a number"},
        {"huge page start", [](ScoreBuilder& b) { b.startNewPage(1.0e9f); }, "at most 20000 measures"},
        {"huge key position", [](ScoreBuilder& b) { b.addKeySignatureAtOnStaff(2, 3.0e7f, 0); }, "at most"},
        {"label staff 80", [](ScoreBuilder& b) { b.passLabelForStaff("x", 80); }, "staff 80"},
        {"abbreviation staff huge", [](ScoreBuilder& b) { b.passAbbrevForStaff("x", 2000000000); }, "staff 2000000000"},
        {"negative label staff", [](ScoreBuilder& b) { b.passLabelForStaff("x", -1); }, "staff -1"},
        {"key staff 80", [](ScoreBuilder& b) { b.addKeySignatureAtOnStaff(2, 0.0f, 80); }, "staff 80"},
        {"clef staff 200", [](ScoreBuilder& b) { b.addClefAtOnStaff(7, 0.0f, 200); }, "staff 200"},
        {"distance staff 90", [](ScoreBuilder& b) { b.setStaffDistanceAt(90, 20, 0.0f); }, "staff 90"},
        {"hidden staff 80", [](ScoreBuilder& b) { b.setHiddenStaff(80, 0, 0.0f); }, "staff 80"},
        {"brace staff 81", [](ScoreBuilder& b) { b.addBraceFormat(0, 0, 81, true); }, "staff 81"},
        {"81 staves", [](ScoreBuilder& b) { b.setTotalStaves(81); }, "81 staves refused"},
        {"page 1000000", [](ScoreBuilder& b) { b.passPageDataOnPage(PageData{}, 1000000); }, "page 1000000"},
    };
    for (const Case& c : cases) {
        ScoreBuilder builder;
        builder.initSystemData();
        // Each case starts from 3/4 measures at 0, 3 and 6, so a partial change shows up as a
        // different list, meter, label, brace, staff or page count.
        builder.addMeasureData(meterAt(3, 4, 0.0f));
        builder.replicateMeasuresTo(6.0f);
        LogWatch log;
        c.act(builder);
        EXPECT_TRUE(log.mentions(c.message)) << c.name;
        // The starts must match even for the huge positions, so the limit has to be checked before
        // any measure is added.
        EXPECT_EQ(starts(builder), (std::vector<float>{0.0f, 3.0f, 6.0f})) << c.name;
        EXPECT_EQ(builder.getMeterNumForMeasure(2), 3) << c.name;
        EXPECT_EQ(builder.getLabelOfStaff(0), "") << c.name;
        EXPECT_TRUE(builder.braceArray().empty()) << c.name;
        EXPECT_EQ(builder.totalStaves(), 0) << c.name;
        EXPECT_EQ(builder.getNumberOfPages(), 1) << c.name;
    }
}

TEST(DescriptionFaults, GrowthStopsAtTheCap)
{
    ScoreBuilder builder;
    // A 1/64 measure is 1/16 of a beat long, which reaches the cap at a small position that a
    // float holds exactly.
    builder.addMeasureData(meterAt(1, 64, 0.0f));
    LogWatch log;
    // One million beats would need 16 million measures. The call returns false and adds none,
    // rather than filling up to the cap.
    EXPECT_FALSE(builder.replicateMeasuresTo(1.0e6f));
    EXPECT_EQ(builder.measureArray().size(), 1u);
    // The last of 20000 measures starts at 19999 / 16 = 1249.9375. One beat further would need 16
    // more, so the lookup gives null.
    const float lastFitting = float(ScoreBuilder::maxMeasures - 1) / 16.0f;
    EXPECT_TRUE(builder.replicateMeasuresTo(lastFitting));
    EXPECT_EQ(builder.measureArray().size(), size_t(ScoreBuilder::maxMeasures));
    EXPECT_EQ(builder.findMeasureBuilderBeginning(lastFitting + 1.0f), nullptr);
    EXPECT_TRUE(log.mentions("at most 20000 measures"));
    // Eighty staves is the largest count accepted, as 81 is refused in the table above.
    EXPECT_TRUE(builder.setTotalStaves(80));
}

TEST(DescriptionDump, PrintDataWritesEveryMeasureAndPage)
{
    ScoreBuilder builder;
    builder.initSystemData();
    builder.replicateMeasuresTo(4.0f);
    builder.setTotalStaves(3);
    builder.createClefData();
    LogWatch log;
    builder.printData();
    // Three staves give three slots in each list, and 1000 marks each one as not set.
    EXPECT_TRUE(log.mentions(" MEASURE DATA \n number 1  Time 4 4 beatPos 4.000000 KEY [ 1000 1000 1000] CLEF [ 1000 1000 1000]"));
    EXPECT_TRUE(log.mentions("Page starts at 0"));
}

}  // namespace
}  // namespace tessarel
