/*
 * Checks how clef changes and keys are kept per staff of a measure: first the ordered list of clef
 * points on its own, then the same operations through a MeasureInfo that holds one such list for
 * each staff. Two helpers turn literal pairs of clef code and beat position into ClefData and
 * back, so expectations read as whole lists. The later cases cover how a new measure takes over
 * clefs and keys from another, and both archive forms of ClefData.
 */
#include "model/measures/MeasureInfo.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/measures/ClefData.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

using Points = std::vector<std::pair<int32_t, float>>;

Points pointsOf(const ClefData& data)
{
    Points points;
    for (const auto& point : data.clefPointList()) {
        points.emplace_back(point->cType(), point->beatPos());
    }
    return points;
}

// Points go in through insertClefPoint, so the lists built here follow the same ordering and
// replacing rule that the first test checks.
ClefData changesAt(const Points& points)
{
    ClefData data;
    for (auto [clef, position] : points) {
        data.insertClefPoint(clef, position);
    }
    return data;
}

TEST(ClefData, InsertKeepsOrderAndReplacesAtTheSamePosition)
{
    ClefData data = changesAt({{10, 0.0f}, {11, 2.0f}});
    data.insertClefPoint(12, 1.0f);
    data.insertClefPoint(13, 2.0f);
    data.insertClefPoint(14, 3.5f);
    EXPECT_EQ(pointsOf(data), (Points {{10, 0}, {12, 1}, {13, 2}, {14, 3.5f}}));
    // A change counts from its own position on: 2.0 already gives 13, while 1.99 still gives the
    // 12 set at 1. Before the first point the first clef holds, and an empty list answers 10.
    EXPECT_EQ(data.getClefAt(2.0f), 13);
    EXPECT_EQ(data.getClefAt(1.99f), 12);
    EXPECT_EQ(data.getClefAt(-1.0f), 10);
    EXPECT_EQ(ClefData {}.getClefAt(1.0f), 10);
    EXPECT_EQ(data.clefPointAt(9)->cType(), 14);
    EXPECT_EQ(data.firstClef(), 10);
    EXPECT_EQ(data.lastClef(), 14);
}

TEST(ClefData, OtherClefsAfterAPosition)
{
    const ClefData data = changesAt({{10, 0.0f}, {11, 2.0f}, {10, 3.0f}});
    // The position itself is included, so the 11 at 2.0 is found. From 2.5 on only the 10 at 3.0
    // is left, which is not another clef. The 0.0 for nothing found looks like a real position, so
    // ask hasOtherClefAfter first.
    EXPECT_TRUE(data.hasOtherClefAfter(10, 2.0f));
    EXPECT_EQ(data.findOtherClefAfter(10, 2.0f), 2.0f);
    EXPECT_FALSE(data.hasOtherClefAfter(10, 2.5f));
    EXPECT_EQ(data.findOtherClefAfter(10, 2.5f), 0.0f);
}

TEST(ClefData, ForcingAClef)
{
    ClefData data = changesAt({{10, 0.0f}, {11, 1.0f}, {12, 2.0f}, {13, 3.0f}});
    // The points at 0 and 1 collapse into a single 14 at the start, while the one exactly at 2.0
    // stays.
    data.forceClefBefore(14, 2.0f);
    EXPECT_EQ(pointsOf(data), (Points {{14, 0}, {12, 2}, {13, 3}}));
    data.forceClef(11);
    EXPECT_EQ(pointsOf(data), (Points {{11, 0}}));
    const auto copy = changesAt({{10, 0.0f}, {11, 1.5f}}).copyWithZone();
    EXPECT_EQ(pointsOf(*copy), (Points {{10, 0}, {11, 1.5f}}));
}

TEST(MeasureInfoClefs, NewMeasuresAndStaffLookups)
{
    MeasureInfo first;
    const std::vector<std::shared_ptr<ClefType>> setup {
        std::make_shared<ClefType>(10), std::make_shared<ClefType>(11)};
    first.buildClefData(setup);
    first.addClefPointOnAt(12, 1, 2.0f);
    EXPECT_EQ(first.clefOnAt(1, 1.0f), 11);
    EXPECT_EQ(first.clefOnAt(1, 2.0f), 12);
    EXPECT_EQ(first.clefOnAt(5, 2.0f), 0);
    EXPECT_EQ(first.getClefDataOn(2), nullptr);

    MeasureInfo next;
    // Without a choice of staves, each staff starts with the clef the other measure ended on:
    // staff 1 had 11 and then 12, so it gets just 12 at 0.
    next.createClefData(*first.clefDataList());
    EXPECT_EQ(pointsOf(*next.getClefDataOn(1)), (Points {{12, 0}}));
    EXPECT_EQ(next.clefOnAt(0, 3.0f), 10);

    const int32_t chosen[] {1};
    MeasureInfo part;
    // With chosen staves the full point lists come over, and old staff 1 becomes staff 0.
    part.createClefData(*first.clefDataList(), chosen);
    EXPECT_EQ(pointsOf(*part.getClefDataOn(0)), (Points {{11, 0}, {12, 2}}));

    // Inserts a new staff at index 1 and pushes the old one to 2, so removing index 1 brings the
    // old clefs back.
    first.insertClefDataOn(13, 1);
    EXPECT_EQ(first.clefOnAt(1, 0.0f), 13);
    first.removeClefOnStaff(1);
    EXPECT_EQ(first.clefOnAt(1, 3.0f), 12);
}

TEST(MeasureInfoClefs, RemovingAndMovingChangesNeverTouchesTheFirst)
{
    MeasureInfo info;
    const std::vector<std::shared_ptr<ClefType>> setup {std::make_shared<ClefType>(10)};
    info.buildClefData(setup);
    info.addClefPointOnAt(11, 0, 2.0f);
    // Neither call changes the list: the point at 0 is kept because a staff needs a starting clef,
    // and there is no point at 1.0.
    info.removeClefPointOnAt(0, 0.0f);
    info.removeClefPointOnAt(0, 1.0f);
    EXPECT_EQ(pointsOf(*info.getClefDataOn(0)), (Points {{10, 0}, {11, 2}}));
    info.adjustClefPointOnAtTo(0, 0.0f, 1.0f);
    info.adjustClefPointOnAtTo(0, 2.0f, 1.5f);
    EXPECT_EQ(pointsOf(*info.getClefDataOn(0)), (Points {{10, 0}, {11, 1.5f}}));
    info.removeClefPointOnAt(0, 1.5f);
    EXPECT_EQ(pointsOf(*info.getClefDataOn(0)), (Points {{10, 0}}));
    EXPECT_TRUE(info.hasOtherClefAfter(11, 0, 0.0f));
    info.forceClefOn(13, 0);
    EXPECT_EQ(info.clefOnAt(0, 0.0f), 13);
}

TEST(MeasureInfoKeys, KeysPerStaff)
{
    MeasureInfo first;
    const MeasureInfo::KeySigTypeList keys {std::make_shared<KeySigType>(2), std::make_shared<KeySigType>(-1)};
    first.copyKeySigType(keys);
    EXPECT_EQ(first.keySigOn(0), 2);
    EXPECT_EQ(first.keySigOn(1), -1);
    EXPECT_EQ(first.keySigOn(2), 0);
    EXPECT_EQ(first.topKeySig(), 2);
    // The added staff takes the top staff's 2, not the -1 of the staff before it.
    first.appendKSType();
    EXPECT_EQ(first.keySigOn(2), 2);
    first.changeSingleKeySigType(8, 1);
    EXPECT_EQ(first.keySigOn(1), 8);
    first.changeKeySigType(-7);
    EXPECT_EQ(first.keySigOn(2), -7);
    const int32_t chosen[] {1, 0};
    MeasureInfo part;
    // The list still holds 2 and -1 after the edits above, so the first measure changed its own
    // copies. The order of the chosen staves decides the new order, here swapped.
    part.createKeySigType(keys, chosen);
    EXPECT_EQ(part.keySigOn(0), -1);
    EXPECT_EQ(part.keySigOn(1), 2);
    EXPECT_FALSE(part.displayKeySig());
    EXPECT_EQ(MeasureInfo {}.topKeySig(), 0);
}

TEST(ClefData, BothFormsKeepThePoints)
{
    auto data = std::make_shared<ClefData>(changesAt({{10, 0.0f}, {11, 1.5f}, {12, 3.0f}}));
    for (const auto& read : {typedRoundTrip(data), keyedRoundTrip(data)}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(pointsOf(*read), pointsOf(*data));
    }
}

}  // namespace
}  // namespace tessarel
