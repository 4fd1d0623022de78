// The percussion map's staff: the kinds' lines, key names, marking a pitch,
// storing and sounding a key once, and the device codes.
#include <gtest/gtest.h>

#include "drawing/Drawer.h"
#include "interaction/panels/PercussionMapStaff.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace percussion_map_staff_test {

using Shape = PercussionMapStaff::Shape;

TEST(PercussionMapStaff, EachKindHasItsLinesAndJoiningLine)
{
    struct Case {
        int32_t index;
        Shape shape;
    };
    const Case cases[] = {
        {0, {{1, 2, 3, 4, 5, 6}, 49, 209}},
        {1, {{1, 2, 3, 4, 5}, 49, 177}},
        {5, {{3}, 81, 145}},
        {6, {{}, 0, 0}},
        {17, {{1, 3, 5, 7}, 49, 241}},
        {18, {{1, 7}, 49, 241}},
        // The custom staves draw nothing; every other index five lines.
        {19, {{}, 0, 0}},
        {20, {{}, 0, 0}},
        {21, {{1, 2, 3, 4, 5}, 49, 177}},
        {-3, {{1, 2, 3, 4, 5}, 49, 177}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PercussionMapStaff::shapeOf(c.index), c.shape) << c.index;
    EXPECT_DOUBLE_EQ(PercussionMapStaff::lineY(1), 49.0);
    EXPECT_EQ(PercussionMapStaff::staffKeyOfRow(0), 81);
    EXPECT_EQ(PercussionMapStaff::staffKeyOfRow(12), 60);
    EXPECT_EQ(PercussionMapStaff::staffKeyOfRow(13), 0);
}

TEST(PercussionMapStaff, KeysFrom35To87HaveNames)
{
    EXPECT_EQ(PercussionMapStaff::nameOfKey(35), "Acoustic Bass Drum");
    EXPECT_EQ(PercussionMapStaff::nameOfKey(38), "Acoustic Snare");
    EXPECT_EQ(PercussionMapStaff::nameOfKey(87), "Tom tom open");
    EXPECT_EQ(PercussionMapStaff::nameOfKey(34), "undefined...");
    EXPECT_EQ(PercussionMapStaff::nameOfKey(90), "undefined...");
    EXPECT_EQ(PercussionMapStaff::deviceCodeOf(0), 0);
    EXPECT_EQ(PercussionMapStaff::deviceCodeOf(1), 2);
    EXPECT_EQ(PercussionMapStaff::deviceCodeOf(6), 7);
}

TEST(PercussionMapStaff, ANewKeyIsStoredAndSoundedOnce)
{
    PercussionMapStaff staff;
    PercussionMapStaff::Keys keys {};
    keys.fill(42);
    staff.setPercussionData(keys);
    // Marking shows the row's key and sounds nothing.
    staff.changePitch(3);
    EXPECT_EQ(staff.markedRow(), 3);
    EXPECT_EQ(staff.shownKey(), 42);
    EXPECT_EQ(staff.prevPatch(), 42);
    // The same key again plays nothing; a new one is stored, shown and sounded.
    EXPECT_EQ(staff.passPatch(42), std::nullopt);
    EXPECT_EQ(staff.passPatch(38), 38);
    EXPECT_EQ(staff.percussionData()[3], 38);
    EXPECT_EQ(staff.shownName(), "Acoustic Snare");
    EXPECT_EQ(staff.passPatch(38), std::nullopt);
    // From the matrix: its row becomes the marked one.
    EXPECT_EQ(staff.passPatch(40, 5), 40);
    EXPECT_EQ(staff.markedRow(), 5);
    EXPECT_EQ(staff.percussionData()[5], 40);
    // From a row's field: that row, the mark left alone; unnamed keys too.
    EXPECT_EQ(staff.passNumber(90, 0), 90);
    EXPECT_EQ(staff.percussionData()[0], 90);
    EXPECT_EQ(staff.markedRow(), 5);
    EXPECT_EQ(staff.shownName(), "undefined...");
    // Rows outside the staff change nothing.
    EXPECT_EQ(staff.passNumber(50, 13), std::nullopt);
    EXPECT_EQ(staff.passPatch(51, -1), std::nullopt);
    staff.changePitch(13);
    EXPECT_EQ(staff.markedRow(), 5);
}

TEST(PercussionMapStaff, ThePictureShowsTheKindsLinesAndTheMarkedPitch)
{
    test::TestFontFinder fonts;
    DrawingPreferences preferences;
    Drawer drawer {fonts, preferences};
    PercussionMapStaff staff;
    staff.changePitch(12);
    const auto strokedYs = [&](int32_t index) {
        RecordingCanvas canvas;
        staff.draw(drawer, canvas, {0.0, 0.0, 200.0, 224.0}, index);
        std::vector<double> ys;
        for (const test::Painted& shape : test::painted(canvas))
            if (!shape.filled)
                for (const Point& start : test::subpathStarts(shape.path))
                    ys.push_back(start.y);
        return ys;
    };
    // The frame, then the five lines and the joining line, then eight ledger marks.
    const std::vector<double> five = strokedYs(1);
    ASSERT_EQ(five.size(), 1u + 5u + 1u + 8u);
    EXPECT_EQ(std::vector<double>(five.begin() + 1, five.begin() + 6),
        (std::vector<double> {49.0, 81.0, 113.0, 145.0, 177.0}));
    EXPECT_DOUBLE_EQ(five[6], 49.0);
    EXPECT_DOUBLE_EQ(five[7], -15.0);
    // A custom staff: no lines at all.
    EXPECT_EQ(strokedYs(19).size(), 1u + 8u);
    EXPECT_EQ(PercussionMapStaff::noteHeadAt(12), (Point {20.0, 18.0}));
    EXPECT_EQ(PercussionMapStaff::noteHeadAt(0), (Point {20.0, 210.0}));
}

}  // namespace percussion_map_staff_test
}  // namespace
}  // namespace tessarel
