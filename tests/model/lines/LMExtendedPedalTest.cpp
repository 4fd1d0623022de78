// Pedal lines: marker order, selection by mask bit (including markers the mask
// cannot hold), the sustain-pedal values the line plays, copies, and the point
// records' typed bytes at their version gate.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/core/ArchiveContext.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/PointData.h"
#include "playback/PerformanceVoice.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Whole measures of 4/4: the duration from one (measure, beat) to another.
double extendedPedalFourFour(int32_t m1, float b1, int32_t m2, float b2)
{
    // Measure 1, beat 0 to measure 2, beat 0 gives (2 - 1) * 4 + 0 - 0 = 4 beats, which is where
    // the release falls in the cases below.
    return (m2 - m1) * 4.0 + static_cast<double>(b2) - static_cast<double>(b1);
}

// Marker i gets measure 1 + i / 4, beat i % 4 and x 10 * i, so entry 5 sits in measure 2 on beat 1
// at x 50. The positions arrive already sorted, so entry i is marker i and its x tells which
// marker a test is looking at.
std::shared_ptr<LMExtendedPedal> pedalWithMarkers(int32_t count)
{
    auto pedal = std::make_shared<LMExtendedPedal>();
    for (int32_t i = 0; i < count; ++i)
        pedal->addNewPoint(1 + i / 4, static_cast<float>(i % 4), 10.0f * static_cast<float>(i));
    return pedal;
}

TEST(LMExtendedPedal, StartsAsATwoPointSplitLine)
{
    const LMExtendedPedal pedal;
    EXPECT_EQ(pedal.routineCode(), 484);
    // The count is the two ends plus the markers: 2 here, and 6 once four markers are added.
    EXPECT_EQ(pedal.numCP(), 2);
    EXPECT_FLOAT_EQ(pedal.lineWidth(), 0.75f);
    EXPECT_EQ(pedal.isSplit(), LMGraphics::SplitPedal);
    EXPECT_TRUE(pedal.isSplitPedal());
    EXPECT_EQ(pedal.pedalType(), 0);
    EXPECT_TRUE(pedal.pointList().empty());
}

TEST(LMExtendedPedal, MarkersSortByMeasureThenBeatAndKeepArrivalOrderOnTies)
{
    LMExtendedPedal pedal;
    // The third marker ties with this one on measure 3, beat 0, so it must land behind it. The
    // other two come in later but sort ahead, which gives x 10, 20, 30, 31.
    pedal.addNewPoint(3, 0.0f, 30.0f);
    pedal.addNewPoint(2, 3.5f, 20.0f);
    pedal.addNewPoint(3, 0.0f, 31.0f);
    pedal.addNewPoint(1, 0.0f, 10.0f);
    ASSERT_EQ(pedal.pointList().size(), 4u);
    std::vector<float> xs;
    for (const auto& marker : pedal.pointList())
        xs.push_back(marker->xPos());
    EXPECT_EQ(xs, (std::vector<float> {10.0f, 20.0f, 30.0f, 31.0f}));
    EXPECT_EQ(pedal.numCP(), 6);
}

TEST(LMExtendedPedal, RemovingMarkersOneAndThreeOfFourLeavesTwoAndFour)
{
    const auto held = pedalWithMarkers(4);
    LMExtendedPedal& pedal = *held;
    // Bits 2 and 4 are the first and third markers. Bit 0 is the start point, which is selected
    // too and must survive the removal.
    pedal.setSelectedCP((1u << 2) | (1u << 4) | 1u);
    pedal.removeSelectedMarkers();
    ASSERT_EQ(pedal.pointList().size(), 2u);
    EXPECT_FLOAT_EQ(pedal.pointList()[0]->xPos(), 10.0f);
    EXPECT_FLOAT_EQ(pedal.pointList()[1]->xPos(), 30.0f);
    EXPECT_EQ(pedal.numCP(), 4);
    // The remaining markers move down in the list, so an old bit kept here would now select a
    // different marker.
    EXPECT_EQ(pedal.selectedCP(), 0u);
}

TEST(LMExtendedPedal, ValuesGoToSelectedMarkersOnly)
{
    const auto held = pedalWithMarkers(40);
    LMExtendedPedal& pedal = *held;
    // Forty markers use bits 2 to 41, so the full mask reaches each of them.
    pedal.setSelectedCP(~uint64_t {0});
    pedal.alterPedalVelocitiesTo(64);
    for (const auto& marker : pedal.pointList())
        EXPECT_EQ(marker->other(), 64);

    pedal.setSelectedCP(0b11);  // the two ends, no marker
    pedal.alterPedalVelocitiesTo(5);
    for (const auto& marker : pedal.pointList())
        EXPECT_EQ(marker->other(), 64);
}

// Marker entry i owns bit i + 2; from entry 62 on no bit is left, so those
// markers can never be selected, and an all-ones mask must not reach them.
TEST(LMExtendedPedal, MarkersPastTheMaskAreNeverSelected)
{
    EXPECT_EQ(LMExtendedPedal::markerBit(0), uint64_t {1} << 2);
    EXPECT_EQ(LMExtendedPedal::markerBit(61), uint64_t {1} << 63);
    // From entry 62 the shift would be 64 or more, which C++ leaves undefined for a 64-bit value,
    // so the entry has to be bounded before shifting. The last case is the largest size_t: adding
    // 2 to it wraps round to 1, which is the bit of the end point.
    for (const std::size_t entry : {std::size_t {62}, std::size_t {63}, std::size_t {64}, std::size_t {200},
             static_cast<std::size_t>(-1)})
        EXPECT_EQ(LMExtendedPedal::markerBit(entry), 0u) << entry;

    // Entries 0 to 61 have a bit and entries 62 to 69 have none. The full mask therefore changes
    // and removes 62 markers, leaving 8, and the point count becomes 8 + 2 = 10.
    const auto held = pedalWithMarkers(70);
    LMExtendedPedal& pedal = *held;
    pedal.setSelectedCP(~uint64_t {0});
    pedal.alterPedalVelocitiesTo(9);
    for (std::size_t i = 0; i < pedal.pointList().size(); ++i)
        EXPECT_EQ(pedal.pointList()[i]->other(), i <= 61 ? 9 : 0) << i;
    pedal.removeSelectedMarkers();
    EXPECT_EQ(pedal.pointList().size(), 8u);
    EXPECT_EQ(pedal.numCP(), 10);
}

// Without a score every point counts as on the page.
TEST(LMExtendedPedal, HitTestsSelectMarkersTheMaskCanHold)
{
    const auto held = pedalWithMarkers(70);
    LMExtendedPedal& pedal = *held;
    pedal.setPointSize(20.0f);
    // All markers go to one height, so the rectangles below can take them in without the two ends.
    for (std::size_t i = 0; i < pedal.pointList().size(); ++i)
        pedal.pointList()[i]->setYPos(-100.0f);
    // The tested point is 3 off the marker's centre both ways, so a hit shows that the handle has
    // some extent and is not a single point.
    const auto markerPoint = [&pedal](std::size_t entry) {
        return Point {pedal.pointList()[entry]->xPos() + 3.0f, pedal.pointList()[entry]->yPos() + 3.0f};
    };
    EXPECT_EQ(pedal.checkCPAgainstPt(markerPoint(4)), &pedal);
    EXPECT_EQ(pedal.selectedCP(), uint64_t {1} << 6);
    EXPECT_EQ(pedal.checkCPAgainstPt(markerPoint(61)), &pedal);
    EXPECT_EQ(pedal.selectedCP(), uint64_t {1} << 63);
    // These markers lie where the point is, but they have no bit to select. The test must then
    // answer null and leave the selection empty, not holding bit 63 from the hit before.
    for (const std::size_t entry : {std::size_t {62}, std::size_t {69}}) {
        EXPECT_EQ(pedal.checkCPAgainstPt(markerPoint(entry)), nullptr) << entry;
        EXPECT_EQ(pedal.selectedCP(), 0u) << entry;
    }
    // The top of a hump is no handle.
    const Point hump {pedal.pointList()[4]->xPos(), pedal.pointList()[4]->yPos() + 10.0f};
    EXPECT_EQ(pedal.checkCPAgainstPt(hump), nullptr);

    // The rectangle runs from y -200 to -50 and covers all 70 markers. Bits 2 to 63 are set, while
    // bits 0 and 1 for the ends stay clear.
    const Rect all {-50.0f, -200.0f, 2000.0f, 150.0f};
    EXPECT_EQ(pedal.checkCPAgainstRect(all), &pedal);
    EXPECT_EQ(pedal.selectedCP(), ~uint64_t {3});
    // It spans x 15 to 35, so it holds the markers at x 20 and 30, entries 2 and 3, on bits 4 and
    // 5. The new result replaces the nearly full mask from the call before.
    const Rect twoMarkers {15.0f, -110.0f, 20.0f, 20.0f};
    EXPECT_EQ(pedal.checkCPAgainstNextRect(twoMarkers), &pedal);
    EXPECT_EQ(pedal.selectedCP(), (uint64_t {1} << 4) | (uint64_t {1} << 5));
    // The first rectangle surrounds entry 0 at x 0. The second surrounds entry 68 at x 680, which
    // has no bit, so only bit 2 is set.
    const Rect rects[] {Rect {-1.0f, -101.0f, 2.0f, 2.0f}, Rect {680.0f, -101.0f, 2.0f, 2.0f}};
    EXPECT_EQ(pedal.checkCPAgainstRects(rects), &pedal);
    EXPECT_EQ(pedal.selectedCP(), uint64_t {1} << 2);
    // Points 1 and 2 are the ends, so point 5 is entry 2, at x 20. A pedal without markers has no
    // point 3 and answers with an empty rectangle.
    EXPECT_TRUE(pedal.getControlRect5().contains(Point {20.0f, -100.0f}));
    EXPECT_TRUE(LMExtendedPedal().getControlRect3().isEmpty());
}

TEST(LMExtendedPedal, PiecesTakeTheMarkersOfTheirTimeRange)
{
    LMExtendedPedal pedal;
    // Beats may lie outside their measure: this marker is a quarter beat before measure 3, and the
    // one in measure 5 is a quarter beat past its four beats. Both test the edges of a range.
    pedal.addNewPoint(3, -0.25f, 1.0f);
    pedal.addNewPoint(3, 2.0f, 2.0f);
    pedal.addNewPoint(4, 1.0f, 3.0f);
    pedal.addNewPoint(5, 4.25f, 4.0f);
    pedal.addNewPoint(6, 0.0f, 5.0f);
    struct Case {
        int32_t m1, m2;
        float b1, b2;
        std::vector<float> xs;
    };
    // The fields are first measure, last measure, first beat, last beat. Measure 3 from beat 0
    // leaves out the marker at -0.25. The second range starts and ends exactly on markers and
    // takes both, so its limits are inclusive. The third stops at beat 4 of measure 5 and misses
    // 4.25. The last has no length and still takes the marker lying on it.
    for (const Case& c : {Case {3, 3, 0.0f, 4.0f, {2.0f}}, Case {3, 5, -0.25f, 4.25f, {1.0f, 2.0f, 3.0f, 4.0f}},
             Case {3, 5, 1.0f, 4.0f, {2.0f, 3.0f}}, Case {6, 6, 0.0f, 0.0f, {5.0f}}}) {
        // The list starts with a record that belongs to no piece. None of the expected results
        // contains it, so the call has to empty the list before filling it.
        LMExtendedPedal::PointList list {std::make_shared<PointData>()};
        pedal.buildTempListFromTo(list, c.m1, c.m2, c.b1, c.b2);
        std::vector<float> xs;
        for (const auto& marker : list)
            xs.push_back(marker->xPos());
        EXPECT_EQ(xs, c.xs) << c.m1 << "-" << c.m2;
    }
}

TEST(LMExtendedPedal, PlaysItsEndsAndMarkers)
{
    struct Case {
        int32_t type;
        int32_t markerValue;  // -1: no marker
        std::vector<LMExtendedPedal::PedalEvent> expected;
    };
    // Type 1 only presses at the start, and type 3 also releases at the end. Type 4 presses
    // without a release, and type 0 plays nothing for its ends. A marker on beat 2 plays its value
    // at 1.9 and presses again at 2.1, whatever the type. Its value goes out as it is when it is
    // 40, but 200, above the controller's top of 127, goes out as 0.
    const std::vector<Case> cases {
        {0, -1, {}},
        {1, -1, {{0.0, 127}}},
        {3, -1, {{0.0, 127}, {4.0, 0}}},
        {4, 200, {{0.0, 127}, {1.9, 0}, {2.1, 127}}},
        {0, 40, {{1.9, 40}, {2.1, 127}}},
    };
    for (const Case& c : cases) {
        LMExtendedPedal pedal;
        pedal.setPedalType(c.type);
        pedal.setMeasureNum(1);
        pedal.setBeatPos(0.0f);
        // The line runs from measure 1 to measure 2, both on beat 0, so it lasts 4 beats and a
        // release falls at time 4.0.
        pedal.setMeasureNum2(2);
        pedal.setBeatPos2(0.0f);
        if (c.markerValue >= 0) {
            pedal.addNewPoint(1, 2.0f, 50.0f);
            pedal.pointList()[0]->setOther(c.markerValue);
        }
        const auto events = pedal.pedalEvents(0.0, extendedPedalFourFour);
        ASSERT_EQ(events.size(), c.expected.size()) << c.type;
        for (std::size_t i = 0; i < events.size(); ++i) {
            // Marker times come from adding and subtracting a tenth, which a double cannot hold
            // exactly, so they are compared with a tolerance.
            EXPECT_NEAR(events[i].time, c.expected[i].time, 1e-9) << c.type << " " << i;
            EXPECT_EQ(events[i].value, c.expected[i].value) << c.type << " " << i;
        }
    }
}

TEST(LMExtendedPedal, HandsItsSustainEventsToTheVoice)
{
    LMExtendedPedal pedal;
    pedal.setPedalType(3);
    pedal.setMeasureNum(1);
    pedal.setMeasureNum2(2);
    PerformanceVoice voice;
    // The line starts at 8.0 in the voice, so its event times are offsets from there: the press at
    // 8.0 and the release four beats later at 12.0.
    voice.buildPedalWithBeginningWithInVoice(pedal, 8.0, extendedPedalFourFour, 4, 2);
    ASSERT_EQ(voice.events().size(), 2u);
    for (const auto& event : voice.events()) {
        EXPECT_EQ(event.type, PerformanceVoice::controllerType);
        EXPECT_EQ(event.value1, PerformanceVoice::sustainController);
    }
    EXPECT_DOUBLE_EQ(voice.events()[0].time, 8.0);
    EXPECT_EQ(voice.events()[0].value2, 127);
    EXPECT_DOUBLE_EQ(voice.events()[1].time, 12.0);
    EXPECT_EQ(voice.events()[1].value2, 0);
}

TEST(LMExtendedPedal, CopiesOwnTheirMarkers)
{
    const auto held = pedalWithMarkers(3);
    LMExtendedPedal& pedal = *held;
    pedal.setPedalType(2);
    pedal.pointList()[1]->setOther(77);
    const auto copy = std::dynamic_pointer_cast<LMExtendedPedal>(pedal.copyWithZone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->pedalType(), 2);
    EXPECT_EQ(copy->numCP(), 5);
    ASSERT_EQ(copy->pointList().size(), 3u);
    // The list holds shared pointers, so copying the list alone would leave both pedals editing
    // the same records. The write of 1 to the original below must not reach the copy, which keeps
    // 77.
    EXPECT_NE(copy->pointList()[1], pedal.pointList()[1]);
    EXPECT_EQ(copy->pointList()[1]->other(), 77);
    pedal.pointList()[1]->setOther(1);
    EXPECT_EQ(copy->pointList()[1]->other(), 77);
}

TEST(LMExtendedPedal, PointAccessorsIgnoreAbsentPoints)
{
    // With one marker, point 3 is the only number these accessors can reach.
    const auto held = pedalWithMarkers(1);
    LMExtendedPedal& pedal = *held;
    pedal.setXExtra(3, 99.0f);
    pedal.setBeatPosExtra(3, 1.5f);
    EXPECT_FLOAT_EQ(pedal.x3(), 99.0f);
    EXPECT_FLOAT_EQ(pedal.beatPosExtra(3), 1.5f);
    // Point 4 is past the list, and 2, 0 and -3 come before its first entry. Writes to such
    // numbers are dropped and reads give zero, so callers need no check of their own.
    pedal.setXExtra(4, 5.0f);
    pedal.setMeasureNumExtra(2, 5);
    EXPECT_EQ(pedal.xExtra(4), 0.0f);
    EXPECT_EQ(pedal.measureNumExtra(0), 0);
    EXPECT_EQ(pedal.deltaBeatExtra(-3), 0.0f);
}

TEST(LMExtendedPedal, ArchivesTypeAndMarkers)
{
    auto pedal = pedalWithMarkers(2);
    pedal->setPedalType(3);
    pedal->pointList()[1]->setOther(12);
    // The same checks run on both archive formats, so a field stored in one and forgotten in the
    // other fails here.
    for (const auto& read : {typedRoundTrip(pedal), keyedRoundTrip(pedal)}) {
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->pedalType(), 3);
        ASSERT_EQ(read->pointList().size(), 2u);
        EXPECT_FLOAT_EQ(read->pointList()[1]->xPos(), 10.0f);
        EXPECT_EQ(read->pointList()[1]->other(), 12);
    }
}

// A point record as a score file of the given version holds it.
std::vector<uint8_t> handPointData(int32_t version)
{
    HandStream out;
    out.group("@");
    out.beginObject({{"PointData", 0}, {"NSObject", 0}});
    // Four floats, then two integers: x, y, beat and delta beat, followed by measure and steps.
    // The values written below must keep this order.
    out.group("ffffii");
    for (float value : {10.25f, -3.5f, 2.5f, 6.0f})
        out.real(value);
    out.integer(7);
    out.integer(-2);
    // The extra value has its own group and exists from version 333 on. A record of version 332
    // ends after the steps.
    if (version > 332) {
        out.group("i");
        out.integer(90);
    }
    out.endObject();
    return out.bytes();
}

TEST(PointDataTypedLayout, ReadsTheExtraValueFromVersion333)
{
    struct Case {
        int32_t version;
        ArchiveContext context;
        int32_t other;
    };
    // The version 332 record has no extra value, so it reads as 0. Pasting names no score version,
    // and the value is still read.
    for (const Case& c : {Case {332, readingScore(332), 0}, Case {333, readingScore(333), 90},
             Case {353, pasting, 90}}) {
        const auto read = std::dynamic_pointer_cast<PointData>(readTypedArchive(handPointData(c.version), c.context));
        ASSERT_NE(read, nullptr) << c.version;
        EXPECT_FLOAT_EQ(read->xPos(), 10.25f);
        EXPECT_FLOAT_EQ(read->yPos(), -3.5f);
        EXPECT_FLOAT_EQ(read->beatPos(), 2.5f);
        EXPECT_FLOAT_EQ(read->deltaBeat(), 6.0f);
        EXPECT_EQ(read->measureNum(), 7);
        EXPECT_EQ(read->steps(), -2);
        EXPECT_EQ(read->other(), c.other) << c.version;
    }
}

TEST(PointDataTypedLayout, TheWriterPutsDownTheSameBytes)
{
    const auto read = std::dynamic_pointer_cast<PointData>(readTypedArchive(handPointData(353), readingScore(353)));
    ASSERT_NE(read, nullptr);
    // Whatever the reader drops or the writer reorders would change the bytes, so this comparison
    // covers the whole record, including the group for the extra value.
    EXPECT_EQ(typedArchive(read, saving), handPointData(353));
}

TEST(PointData, StartsFromAPagePoint)
{
    // Only x and y come from the point, and the musical position stays zero until it is set. Both
    // coordinates convert to float without rounding.
    const PointData point(10.25, -3.5);
    EXPECT_FLOAT_EQ(point.xPos(), 10.25f);
    EXPECT_FLOAT_EQ(point.yPos(), -3.5f);
    EXPECT_EQ(point.beatPos(), 0.0f);
    EXPECT_EQ(point.measureNum(), 0);
    EXPECT_EQ(point.other(), 0);
    const auto made = PointData::initWithPoint({10.25, -3.5});
    EXPECT_FLOAT_EQ(made->xPos(), 10.25f);
    EXPECT_FLOAT_EQ(made->yPos(), -3.5f);
    EXPECT_EQ(made->steps(), 0);
    EXPECT_EQ(made->deltaBeat(), 0.0f);
}

}  // namespace
}  // namespace tessarel
