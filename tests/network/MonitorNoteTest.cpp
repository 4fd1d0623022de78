// The follower monitor's note: where it stands, what it draws, its record and
// its listing line.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drawing/Drawer.h"
#include "model/staves/LMStaff.h"
#include "network/LMSimpleNote.h"
#include "network/MonitorRecording.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

// The drawer is built from fonts, so fonts has to be declared before it. The monitor gets a clock
// that stands at 0, which keeps real time out of the results.
struct MonitorNote : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    MonitorRecording monitor {[] { return 0.0; }};

    // A played note of velocity 90 that starts at time 1.0.
    std::shared_ptr<LMSimpleNote> note(int32_t pitch, int32_t key = 0)
    {
        auto made = std::make_shared<LMSimpleNote>();
        made->setPitchAndVelInKey(pitch, 90, key, 1.0f);
        return made;
    }

    // Where a glyph of the code lands when drawn at (x, y).
    std::vector<Point> glyphAt(int code, float x, float y)
    {
        // The expected place comes from the drawer itself, so the tests need no knowledge of where
        // the font's outlines begin.
        RecordingCanvas expected;
        drawer.setMusicFont(24.0f);
        drawer.placeMusicCharCodeAt(expected, code, 1, x, y, 24.0f);
        return test::glyphPositions(expected);
    }

    // Makes level staves 500 points wide, each with its bottom line at the given y. At size 24 a
    // staff step is 3 points, and y grows upwards.
    static std::vector<std::shared_ptr<LMStaff>> staves(std::initializer_list<float> bottoms)
    {
        std::vector<std::shared_ptr<LMStaff>> made;
        for (float y : bottoms) {
            auto staff = std::make_shared<LMStaff>();
            staff->setRoutineCode(1);
            staff->setPointSize(24.0f);
            staff->setCoords(0.0f, y, 500.0f, y);
            made.push_back(staff);
        }
        return made;
    }
};

TEST_F(MonitorNote, NewNoteIsAPlayedNoteOfTheMonitor)
{
    LMSimpleNote made;
    EXPECT_EQ(made.routineCode(), 374);
    EXPECT_EQ(made.pointSize(), 24.0f);
    EXPECT_TRUE(made.regularNote());
    EXPECT_EQ(made.label(), "");
    EXPECT_FALSE(made.hasLabel());
    EXPECT_EQ(made.duration(), 0.0f);
}

TEST_F(MonitorNote, StepsAndAccidentalsFollowTheKeyTables)
{
    // Steps count lines and spaces up from the bottom line. Accidentals 1, 0 and -1 are sharp,
    // natural and flat; 3 stands in the rows that need no sign.
    struct Row {
        int32_t pitch, clef, key, step, accidental;
    };
    const Row rows[] = {
        {64, 10, 0, 0, 3},   // bottom line of the treble staff
        {60, 10, 0, -2, 3},  // middle C below it
        {60, 0, 0, -2, 3},   // clef 0 counts as treble
        {43, 11, 0, 0, 3},   // bottom line of the bass staff
        {61, 10, 0, -2, 1},  // C sharp in C major
        {61, 10, -1, -2, 1}, // a sharp in one flat
        {63, 10, -1, 0, -1},  // E flat on the bottom line
        {70, 10, -1, 4, 3},  // B flat is in the key
        {66, 10, 1, 1, 3},   // F sharp is in G major
        {65, 10, 1, 1, 0},   // F natural against it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.pitch) + " in key " + std::to_string(row.key));
        LMSimpleNote made;
        // countSteps returns the step and also leaves the accidental on the note, so accidental()
        // has to be asked after it.
        EXPECT_EQ(made.countSteps(row.pitch, row.clef, row.key), row.step);
        EXPECT_EQ(made.accidental(), row.accidental);
    }
}

TEST_F(MonitorNote, ValuesOutsideTheKeyTablesDrawWithoutAccidental)
{
    LMSimpleNote made;
    EXPECT_EQ(made.countSteps(61, 10, 9), made.countSteps(61, 10, 0));
    // Each call overwrites the accidental, and the two calls above may run in either order. This
    // one makes key 9 the last before the accidental is read.
    EXPECT_EQ(made.countSteps(61, 10, 9), -2);
    EXPECT_EQ(made.accidental(), LMSimpleNote::noAccidental);
    made.countSteps(-1, 10, 0);
    EXPECT_EQ(made.accidental(), LMSimpleNote::noAccidental);
}

TEST_F(MonitorNote, OneStaffTakesEveryNoteTwoStavesSplitAtMiddleC)
{
    const auto single = staves({100.0f});
    // The upper staff comes first, with its bottom line at 100; the lower one stands at 40.
    const auto pair = staves({100.0f, 40.0f});
    struct Row {
        int32_t pitch;
        bool twoStaves;
        float y;
    };
    // One step is 3 points; 59 is B on the bass staff's step 9.
    const Row rows[] = {{60, false, 94.0f}, {59, false, 91.0f}, {60, true, 94.0f}, {59, true, 40.0f + 9 * 3.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pitch);
        RecordingCanvas canvas;
        drawer.setMusicFont(24.0f);
        auto made = note(row.pitch);
        made->drawNoteAtUsingInKey(drawer, canvas, 50.0f, 18.0f, 10.0f, row.twoStaves ? pair : single, 0);
        const auto head = glyphAt(75, 50.0f - 3.6f, row.y);
        const auto drawn = test::glyphPositions(canvas);
        ASSERT_FALSE(head.empty());
        // The head need not be the only glyph or the first one drawn, so one match within 1e-3 is
        // enough.
        bool found = false;
        for (const Point& point : drawn)
            found = found || (std::abs(point.x - head[0].x) < 1e-3 && std::abs(point.y - head[0].y) < 1e-3);
        EXPECT_TRUE(found);
    }
}

TEST_F(MonitorNote, DurationBarLengths)
{
    struct Row {
        float duration, scale;
        double length; // 0: no bar
    };
    // At size 24 an ended note loses 4.8 points: 1.0 x 120 - 4.8 = 115.2 and 0.3 x 30 - 4.8 = 4.2.
    // Duration 0 means still sounding and gives 4 x the scale with nothing taken off, so 4 x 18 =
    // 72.
    const Row rows[] = {
        {0.0f, 18.0f, 72.0},   // still sounding: four seconds' worth
        {1.0f, 120.0f, 115.2}, // ended: its time less 0.2 x the size
        {0.3f, 30.0f, 4.2},    // just over the limit of 4 points
        {0.25f, 30.0f, 0.0},   // 2.7 points: too short
        {0.0f, 1.0f, 0.0},     // exactly 4 points is not drawn
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.duration);
        LMSimpleNote made;
        made.setDuration(row.duration);
        RecordingCanvas canvas;
        made.drawDurationBar(drawer, canvas, 10.0f, 20.0f, row.scale);
        const auto fills = test::painted(canvas);
        if (row.length == 0.0) {
            EXPECT_TRUE(fills.empty());
            continue;
        }
        ASSERT_EQ(fills.size(), 1u);
        const Rect box = fills[0].path.boundingBox();
        EXPECT_NEAR(box.width, row.length, 1e-3);
        EXPECT_NEAR(box.height, 3.0, 1e-6);
        EXPECT_NEAR(box.x, 10.0, 1e-6);
        // The bar starts at x and lies evenly about y, here from 18.5 to 21.5.
        EXPECT_NEAR(box.y + box.height / 2, 20.0, 1e-6);
        // The 0.35f must stay a float: the canvas value was widened from one, and a double 0.35
        // would not compare equal.
        EXPECT_EQ(test::fillColours(canvas).at(0), (std::vector<double> {0, 0, 0, 0.35f}));
    }
}

TEST_F(MonitorNote, LaneColours)
{
    struct Row {
        int32_t lane;
        Color colour;
    };
    // Up to 9 the red is a tenth of the lane and the blue is the rest. From 10 green and blue rise
    // together, so 15 gives 0.5; from 20 red and green fall, so 22 gives 0.8. The pattern repeats
    // after 30 lanes: 31 is like 1, 43 like 13 and 55 like 25. Lanes 60 and 99 are grey.
    const Row rows[] = {
        {1, {0.1f, 0, 0.9f, 1}},
        {9, {0.9f, 0, 0.1f, 1}},
        {10, {1, 0, 0, 1}},
        {15, {1, 0.5f, 0.5f, 1}},
        {22, {0.8f, 0.8f, 1, 1}},
        {31, {0.1f, 0, 0.9f, 1}},
        {43, {1, 0.3f, 0.3f, 1}},
        {55, {0.5f, 0.5f, 1, 1}},
        {60, {0.5f, 0.5f, 0.5f, 1}},
        {99, {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lane);
        const Color colour = LMSimpleNote::laneColour(row.lane);
        // Only the three colour parts are compared; the alpha in the table isn't checked.
        EXPECT_NEAR(colour.red, row.colour.red, 1e-6);
        EXPECT_NEAR(colour.green, row.colour.green, 1e-6);
        EXPECT_NEAR(colour.blue, row.colour.blue, 1e-6);
    }
}

TEST_F(MonitorNote, MissedNoteNumbersAreDrawnWholeAndMinusOneNotAtAll)
{
    struct Row {
        int32_t event;
        const char* text; // null: no text
    };
    // Only -1 means that there is no number. The row -99999 shows that other negative numbers are
    // still written, and 123456 that long ones aren't cut.
    const Row rows[] = {{3, "3"}, {-1, nullptr}, {123456, "123456"}, {-99999, "-99999"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event);
        LMSimpleNote made;
        made.setMissedEvent(row.event);
        RecordingCanvas canvas;
        made.drawMissedEvent(drawer, canvas, 30.0f, 80.0f, 40.0f);
        const auto lines = test::strokedLines(canvas);
        // The line is drawn in every row, with or without a number.
        ASSERT_EQ(lines.size(), 1u);
        const auto texts = test::drawnTexts(canvas);
        if (row.text == nullptr) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text, row.text);
        }
    }
}

TEST_F(MonitorNote, MissedNoteIsRedAndLabelDrawsOnlyItsLineAndText)
{
    const auto single = staves({100.0f});
    auto missed = note(64);
    missed->setMissedEvent(5);
    RecordingCanvas canvas;
    missed->drawImageWithInKey(drawer, canvas, 18.0f, 0.0f, 300.0f, 10.0f, single, 0);
    // Looks at the first fill colour set on the canvas, so the red has to be chosen before
    // anything else sets one.
    const CanvasCall* colour = test::firstCall(canvas, CanvasCall::Kind::SetFillColor);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->numbers, (std::vector<double> {1, 0, 0, 1}));

    LMSimpleNote label;
    label.setLabel("", 2.0f);
    RecordingCanvas labelCanvas;
    label.drawImageWithInKey(drawer, labelCanvas, 10.0f, 100.0f, 300.0f, 10.0f, single, 0);
    EXPECT_TRUE(test::glyphPositions(labelCanvas).empty());
    const auto lines = test::strokedLines(labelCanvas);
    ASSERT_EQ(lines.size(), 1u);
    // The label's time 2.0 at 10 points a second from x 100 gives 120; the line stands 0.35 x 24 =
    // 8.4 to the left of that, at 111.6.
    EXPECT_NEAR(lines[0].from.x, 120.0 - 0.35 * 24, 1e-4);
}

TEST_F(MonitorNote, GroupDiscStandsInTheMiddleOfItsLane)
{
    LMSimpleNote group;
    group.setGFWD("g1", 2.0f);
    group.setStaffNum(3);
    // The arguments are scale, left edge, top and lane height. Time 2.0 gives x = 100 + 2 x 10 =
    // 120. Lanes are counted down from 200, so lane 3 covers 140 to 160 and its middle is 150.
    const Point centre = group.gfwdCentre(10.0f, 100.0f, 200.0f, 20.0f);
    EXPECT_DOUBLE_EQ(centre.x, 120.0);
    EXPECT_DOUBLE_EQ(centre.y, 200.0 - 60.0 + 10.0);
    RecordingCanvas canvas;
    group.drawGFWD(drawer, canvas, 10.0f, 100.0f, 200.0f, 20.0f);
    const auto fills = test::painted(canvas);
    // The disc is painted twice, first filled and then outlined, so the outline lies on top.
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_TRUE(fills[0].filled);
    EXPECT_FALSE(fills[1].filled);
    const Rect disc = fills[0].path.boundingBox();
    EXPECT_NEAR(disc.x + disc.width / 2, 120.0, 1e-6);
    EXPECT_NEAR(disc.width, 8.0, 1e-6);

    LMSimpleNote played;
    RecordingCanvas nothing;
    played.drawGFWD(drawer, nothing, 10.0f, 100.0f, 200.0f, 20.0f);
    // A note that is no group must leave the canvas untouched, without even a colour or state
    // call.
    EXPECT_TRUE(nothing.calls().empty());
}

TEST_F(MonitorNote, ListingLines)
{
    // Asking for the number of a name also makes the monitor remember it. "voice" gets 2, which
    // the group of staff 2 below is listed under.
    monitor.staffNumberFromFather("voice");
    auto played = note(60);
    // Replaces the start of 1.0 that note() set. Ending at 1.5 then gives the length 1.5 - 0.5 =
    // 1.0.
    played->setXAbsolute(0.5);
    played->doNoteOff(1.5f);
    LMSimpleNote label;
    label.setLabel("cue1", 2.0f);
    LMSimpleNote missed;
    missed.setPitchAndVelInKey(64, 64, 0, 2.5f);
    missed.setMissedEvent(-1);
    LMSimpleNote group;
    group.setGFWD("act", 0.0f);
    group.setStaffNum(2);
    LMSimpleNote orphan;
    orphan.setGFWD("act", 1.0f);
    orphan.setStaffNum(7);
    EXPECT_EQ(played->printData(monitor), "0.500\tNOTE\t60\t90\t1.000000\n");
    EXPECT_EQ(label.printData(monitor), "2.000\tLABEL\tcue1\n");
    EXPECT_EQ(missed.printData(monitor), "2.500\tMISSED\t-1\n");
    EXPECT_EQ(group.printData(monitor), "0.000\tGROUP\tact\tvoice\n");
    // No name belongs to staff 7, so the last column is empty, but its tab is still written and
    // the columns stay aligned.
    EXPECT_EQ(orphan.printData(monitor), "1.000\tGROUP\tact\t\n");
}

}  // namespace
}  // namespace tessarel
