#include <gtest/gtest.h>

#include <vector>

#include "layout/BraceStruct.h"
#include "layout/MeasureBuilder.h"
#include "layout/PageStruct.h"
#include "layout/SystemStruct.h"
#include "model/measures/ClefPoint.h"
#include "tests/layout/LogWatch.h"

namespace tessarel {
namespace {

MeasureData meter(int32_t num, int32_t denom, float start = 0.0f)
{
    MeasureData data;
    data.meterNum = data.meterEncodeNum = num;
    data.meterDenom = data.meterEncodeDenom = denom;
    data.beatPosStart = start;
    return data;
}

TEST(MeasureBuilderRecord, FromDefaultDataHasNothingGiven)
{
    const MeasureBuilder measure(defaultData);
    EXPECT_EQ(measure.meterNum(), 4);
    EXPECT_EQ(measure.meterDenom(), 4);
    EXPECT_EQ(measure.measureNum(), 0);
    EXPECT_EQ(measure.barlineType(), 19);
    EXPECT_EQ(measure.beatPosStart(), 0.0f);
    EXPECT_FALSE(measure.isSet());
    EXPECT_EQ(measure.measureDuration(), 4.0f);
    EXPECT_TRUE(measure.clefDataList().empty());
    for (int32_t staff = 0; staff < MeasureBuilder::keySlots; ++staff) {
        EXPECT_EQ(measure.keySigAt(staff), 1000) << staff;
        EXPECT_EQ(measure.clefAt(staff), 1000) << staff;
    }
}

TEST(MeasureBuilderRecord, DurationAndEnd)
{
    struct Case {
        int32_t num, denom;
        float start;
        int32_t partialNum, partialDenom;  // 0: complete
        float duration, end;
    };
    const Case cases[] = {
        {6, 8, 0.0f, 0, 0, 3.0f, 3.0f},
        {-33, -33, 0.0f, 0, 0, 4.0f, 4.0f},
        {-34, -34, 0.0f, 0, 0, 4.0f, 4.0f},
        {4, 4, 8.0f, 0, 0, 4.0f, 12.0f},
        {4, 4, 8.0f, 3, 4, 4.0f, 11.0f},
    };
    for (const Case& c : cases) {
        MeasureBuilder measure(meter(c.num, c.denom, c.start));
        if (c.partialDenom != 0) {
            measure.setIsIncomplete(true);
            measure.setPartialNumDenom(c.partialNum, c.partialDenom);
        }
        EXPECT_EQ(measure.measureDuration(), c.duration) << c.num << "/" << c.denom;
        EXPECT_EQ(measure.beatPosEnd(), c.end) << c.num << "/" << c.denom;
    }
}

TEST(MeasureBuilderRecord, ReduceMeterKeepsTheShortMeasureEndingAtTheBarline)
{
    struct Case {
        int32_t num, denom;
        float r;
        int32_t meterNum, meterDenom;  // the record's own meter afterwards
        int32_t partialNum, partialDenom;
    };
    const Case cases[] = {
        {4, 4, 1.0f, 4, 4, 3, 4},
        {4, 4, 1.5f, 4, 4, 5, 8},
        {4, 4, 0.25f, 4, 4, 15, 16},
        {-34, -34, 1.0f, 4, 4, 3, 4},
        {-33, -33, 1.0f, 2, 2, 3, 4},
        {-33, -33, 2.0f, 2, 2, 1, 2},
        {6, 8, 1.0f, 6, 8, 4, 8},
        {6, 8, 0.25f, 6, 8, 11, 16},
        {3, 2, 1.0f, 3, 2, 5, 4},
    };
    for (const Case& c : cases) {
        MeasureBuilder measure(meter(c.num, c.denom));
        const float full = measure.measureDuration();
        measure.reduceMeterBy(c.r);
        measure.setIsIncomplete(true);
        EXPECT_EQ(measure.meterNum(), c.meterNum) << c.num << "/" << c.denom << " - " << c.r;
        EXPECT_EQ(measure.meterDenom(), c.meterDenom) << c.num << "/" << c.denom << " - " << c.r;
        EXPECT_EQ(measure.partialNum(), c.partialNum) << c.num << "/" << c.denom << " - " << c.r;
        EXPECT_EQ(measure.partialDenom(), c.partialDenom) << c.num << "/" << c.denom << " - " << c.r;
        EXPECT_FLOAT_EQ(measure.beatPosEnd(), full - c.r) << c.num << "/" << c.denom << " - " << c.r;
    }
}

TEST(MeasureBuilderRecord, ReduceStartPosLeavesTheFirstMeasureAtZero)
{
    MeasureBuilder first(meter(4, 4, 0.0f));
    MeasureBuilder later(meter(4, 4, 8.0f));
    first.reduceStartPosBy(2.0f);
    later.reduceStartPosBy(2.0f);
    EXPECT_EQ(first.beatPosStart(), 0.0f);
    EXPECT_EQ(later.beatPosStart(), 6.0f);
}

TEST(MeasureBuilderRecord, CopyCarriesKeysButNotClefChangesOrMarks)
{
    MeasureBuilder source(meter(3, 4, 6.0f));
    source.setIsSet(true);
    source.setRepeatBegin(true);
    source.setBarlineType(24);
    source.createDefaultClefData(3);
    source.setClefToAtOnStaff(7, 7.0f, 1);
    source.setKeySigToOnStaff(-2, 2);
    source.setKeySigToOnStaff(3, 79);

    const auto copy = source.copyWithZone();
    EXPECT_EQ(copy->meterNum(), 3);
    EXPECT_EQ(copy->beatPosStart(), 6.0f);
    EXPECT_EQ(copy->barlineType(), 24);
    EXPECT_FALSE(copy->isSet());
    EXPECT_FALSE(copy->repeatBegin());
    EXPECT_EQ(copy->keySigAt(2), -2);
    EXPECT_EQ(copy->keySigAt(79), 3);
    for (int32_t staff = 0; staff < 3; ++staff) {
        EXPECT_EQ(copy->clefAt(staff), 1000) << staff;
        EXPECT_EQ(copy->countClefsOn(staff), 1) << staff;
        copy->addClefPointOnAt(9, staff, 0.5f);
        EXPECT_EQ(copy->countClefsOn(staff), 2) << staff;
    }
    EXPECT_EQ(source.countClefsOn(1), 2);
    EXPECT_EQ(source.clefAtIndexOn(1, 1)->cType(), 7);
    EXPECT_EQ(source.clefAtIndexOn(1, 1)->beatPos(), 1.0f);
}

TEST(MeasureBuilderRecord, StaffReadersBeyondTheListAnswerNothing)
{
    MeasureBuilder measure(defaultData);
    {
        test::LogWatch log;
        measure.addClefPointOnAt(7, 0, 0.0f);
        EXPECT_TRUE(log.mentions("clef data not created yet"));
        EXPECT_EQ(measure.countClefsOn(0), 0);
    }
    measure.createDefaultClefData(2);
    measure.createDefaultClefData(-1);
    EXPECT_EQ(measure.clefAt(2), 1000);
    EXPECT_EQ(measure.countClefsOn(2), 0);
    EXPECT_EQ(measure.clefAtIndexOn(0, 2), nullptr);
    EXPECT_EQ(measure.clefAtIndexOn(-1, -1), nullptr);
    measure.addClefPointOnAt(7, 5, 0.0f);
    EXPECT_EQ(measure.clefDataList().size(), 2u);
    // Staves outside the key slots never write past them.
    measure.setKeySigToOnStaff(4, 80);
    measure.setKeySigToOnStaff(4, -1);
    EXPECT_EQ(measure.keySigAt(80), 1000);
    EXPECT_EQ(measure.keySigOnStaff(-1), 1000);
}

TEST(MeasureBuilderRecord, ClefListsFromCodesAndInsertion)
{
    MeasureBuilder measure(defaultData);
    const std::vector<int32_t> clefs{1, 3};
    measure.buildClefDataUsing(clefs);
    measure.insertClefDataOn(5, 1);
    measure.insertClefDataOn(6, 9);  // past the end: ignored
    ASSERT_EQ(measure.clefDataList().size(), 3u);
    EXPECT_EQ(measure.clefAt(0), 1);
    EXPECT_EQ(measure.clefAt(1), 5);
    EXPECT_EQ(measure.clefAt(2), 3);
    MeasureBuilder other(defaultData);
    other.createDefaultClefData(1);
    other.buildDefaultClefDataUsing(measure.clefDataList());
    EXPECT_EQ(other.clefDataList().size(), 3u);
    other.buildDefaultClefDataUsing(measure.clefDataList());
    EXPECT_EQ(other.clefDataList().size(), 3u);
}

TEST(SystemStructRecord, StaffDistancesPadWithNotGiven)
{
    SystemStruct system;
    system.setStaffDistanceAboveWith(3, 20.0f);
    EXPECT_EQ(system.staffDistanceArray(), (std::vector<float>{0.0f, -1.0f, -1.0f, 20.0f}));
    system.setStaffDistanceAboveWith(1, 12.0f);
    EXPECT_EQ(system.staffDistanceAbove(1), 12.0f);
    EXPECT_EQ(system.staffDistanceAbove(4), -1.0f);
    EXPECT_EQ(system.staffDistanceAbove(-1), -1.0f);
    // A staff number from a file does not size the list past the staves a score may have.
    system.setStaffDistanceAboveWith(1000000, 5.0f);
    system.setStaffDistanceAboveWith(-3, 5.0f);
    EXPECT_EQ(system.staffDistanceArray().size(), 4u);
}

TEST(SystemStructRecord, HiddenWinsOverShown)
{
    SystemStruct system;
    EXPECT_EQ(system.isStaffChanged(0), 0);
    system.hideShowStaff(2, 1);
    system.hideShowStaff(2, 0);
    system.hideShowStaff(4, 1);
    EXPECT_EQ(system.isStaffChanged(2), 1);
    EXPECT_EQ(system.isStaffChanged(4), 2);
    EXPECT_EQ(system.isStaffChanged(0), 0);
}

TEST(PageStructRecord, OnlyTheFirstTopMarginAdjustmentCounts)
{
    PageStruct page;
    EXPECT_EQ(page.pageHeight(), 918.0f);
    EXPECT_EQ(page.topMargin(), 72.0f);
    EXPECT_EQ(page.pageData().rMargin, 36.0f);
    EXPECT_EQ(page.pageData().bMargin, 72.0f);
    page.adjustTopMarginBy(20.0f);
    page.adjustTopMarginBy(50.0f);
    EXPECT_EQ(page.topMargin(), 92.0f);
    EXPECT_TRUE(page.topMarginSet());
}

TEST(BraceStructRecord, DefaultsGroupBarlinesOnly)
{
    BraceStruct brace;
    EXPECT_EQ(brace.braceType(), -1);
    EXPECT_EQ(brace.startStaff(), -1);
    EXPECT_TRUE(brace.hasBarline());
    brace.setData(0, 1, 2, false);
    EXPECT_EQ(brace.braceType(), 0);
    EXPECT_EQ(brace.endStaff(), 2);
    EXPECT_FALSE(brace.hasBarline());
}

}  // namespace
}  // namespace tessarel
