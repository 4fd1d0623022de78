// Staff lines, braces, dotted barlines and ledger lines.
#include <gtest/gtest.h>

#include <limits>

#include "drawing/Drawer.h"
#include "drawing/MusicFonts.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::painted;
using test::subpathStarts;

// Calls Drawer methods on a RecordingCanvas and compares the recorded paths with coordinates
// worked out by hand. Table rows use fresh canvases, so the path at index 0 belongs to that row's
// call. Repeated lines or dashes are expected in one path with a subpath each, which heights and
// expectHeights reduce to the y where each subpath starts. The canvas flag chooses the kind of
// output: with true and antialiasing off, lines move to pixel centres, while false keeps the exact
// coordinates.
std::vector<double> heights(const Path& path)
{
    std::vector<double> result;
    for (Point start : subpathStarts(path))
        result.push_back(start.y);
    return result;
}

// The tolerance absorbs single-precision input, as 100.3F is stored only to within about 4e-6. The
// ASSERT leaves just this helper, so the calling test goes on after a wrong count.
void expectHeights(const Path& path, const std::vector<double>& expected)
{
    const std::vector<double> actual = heights(path);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index)
        EXPECT_NEAR(actual[index], expected[index], 1e-4) << "line " << index;
}

struct DrawerStaves : ::testing::Test {
    test::TestFontFinder fonts;
    // fonts is declared first because the drawer is constructed from it. googletest makes a new
    // fixture for each test, so preferences set in one test do not reach the next, but they do
    // last from row to row within a test.
    Drawer drawer { fonts };
};

TEST_F(DrawerStaves, LinesOfEveryStaffKind)
{
    using Staff = void (Drawer::*)(Canvas&, float, float, float, float);
    struct Row {
        const char* name;
        Staff staff;
        float size;
        std::vector<double> lines;
    };
    // Five lines lie a quarter of the size apart, so 26 gives steps of 6.5. With size 24 the one,
    // two and three line staves keep places of the five-line grid from 100: one line sits at 112,
    // the third place.
    const Row rows[] = {
        { "five lines of 26", &Drawer::PSStaff, 26, { 100, 106.5, 113, 119.5, 126 } },
        { "antialiased", &Drawer::PSStaffAntialiased, 24, { 100, 106, 112, 118, 124 } },
        { "one line", &Drawer::PSOneStaff, 24, { 112 } },
        { "two lines", &Drawer::PSTwoStaff, 24, { 112, 118 } },
        { "three lines", &Drawer::PSThreeStaff, 24, { 106, 112, 118 } },
        // Four and six lines lie a whole number of points apart.
        { "four lines of 26", &Drawer::PSFourStaff, 26, { 100, 106, 112, 118 } },
        { "six lines of 26", &Drawer::PSSixStaff, 26, { 100, 106, 112, 118, 124, 130 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas(false);
        (drawer.*row.staff)(canvas, 10, 100, 300, row.size);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), 1U);
        expectHeights(paths[0].path, row.lines);
        EXPECT_NEAR(paths[0].width, drawer.preferences().staffThickness * row.size, 1e-6);
        // The last x argument is an end coordinate and not a length: a line from 10 stops at 300,
        // not at 310.
        EXPECT_EQ(paths[0].path.elements()[1].points[0].x, 300);
    }
}

TEST_F(DrawerStaves, ScreenHairlinesSitOnPixelCentres)
{
    RecordingCanvas screen(true);
    screen.setAntialiasing(false);
    drawer.PSStaff(screen, 0, 100.3F, 50, 24);
    const auto paths = painted(screen);
    ASSERT_EQ(paths.size(), 1U);
    // Each y moves to the middle of its pixel, 100.3 to 100.5 and 106.3 to 106.5, so a hairline
    // falls in one pixel row instead of straddling two.
    expectHeights(paths[0].path, { 100.5, 106.5, 112.5, 118.5, 124.5 });
    EXPECT_NEAR(paths[0].width, 0.1, 1e-9);
    // The test itself only turned antialiasing off, so a final call that turns it on must come
    // from PSStaff.
    EXPECT_EQ(test::lines(screen).back(), "setAntialiasing 1");

    RecordingCanvas print(false);
    drawer.PSStaff(print, 0, 100.3F, 50, 24);
    expectHeights(painted(print)[0].path, { 100.3, 106.3, 112.3, 118.3, 124.3 });

    // The print preview's staff keeps the exact form on a screen too.
    RecordingCanvas preview(true);
    drawer.PSStaffAntialiased(preview, 0, 100.3F, 50, 24);
    expectHeights(painted(preview)[0].path, { 100.3, 106.3, 112.3, 118.3, 124.3 });
}

TEST_F(DrawerStaves, PictureExportDrawsStaffLinesThreeQuartersWide)
{
    DrawingPreferences preferences;
    preferences.exportingPicture = true;
    drawer.setPreferences(preferences);
    RecordingCanvas canvas(false);
    drawer.PSStaff(canvas, 0, 0, 50, 40);
    // The five-line staff takes a plain 0.75 here, where the four-line staff below keeps
    // staffThickness times the size of 40.
    EXPECT_NEAR(painted(canvas)[0].width, 0.75, 1e-9);
    // Without this, index 0 would still be the five-line staff.
    canvas.clear();
    drawer.PSFourStaff(canvas, 0, 0, 50, 40);
    EXPECT_NEAR(painted(canvas)[0].width, preferences.staffThickness * 40, 1e-6);
}

TEST_F(DrawerStaves, SoundStaffBandBetweenBlackLines)
{
    RecordingCanvas canvas(false);
    drawer.PSSoundStaff(canvas, 10, 20, 110, 24);
    const auto recorded = test::lines(canvas);
    EXPECT_EQ(recorded[0], "setFillColor " + toString(drawer.soundColor()));
    const auto paths = painted(canvas);
    ASSERT_EQ(paths.size(), 3U);
    const Rect band = paths[0].path.boundingBox();
    // The band is one and a half sizes high, 1.5 * 24 = 36, so from 20 it ends at 56, where the
    // last line is drawn.
    EXPECT_NEAR(band.height, 36, 1e-6);
    EXPECT_NEAR(band.width, 100, 1e-6);
    EXPECT_NEAR(paths[2].path.elements()[0].points[0].y, 56, 1e-6);
    EXPECT_NEAR(paths[2].width, 0.5, 1e-9);
    EXPECT_EQ(recorded.back().rfind("restoreState", 0), 0U);
    // Only the presence of the black stroke colour is checked, not its place among the calls.
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "setStrokeColor " + toString(Color::black())),
        recorded.end());
}

TEST_F(DrawerStaves, BraceTipByShapeAndDirection)
{
    struct Row {
        const char* name;
        int braceMethod;
        float height;
        bool reverse;
        double tipOffset;
    };
    // Method 1 draws the tip of a brace 30 high in to 4.921875, while at height 100, or with
    // method 0, it stands 7.5 out. Reversing flips the sign.
    const Row rows[] = {
        { "short brace, method 1", 1, 30, false, -4.921875 },
        { "tall brace, method 1", 1, 100, false, -7.5 },
        { "short brace, method 0", 0, 30, false, -7.5 },
        { "reversed short brace", 1, 30, true, 4.921875 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, since the drawer keeps the last preferences it was given.
        DrawingPreferences preferences;
        preferences.braceMethod = row.braceMethod;
        drawer.setPreferences(preferences);
        RecordingCanvas canvas;
        if (row.reverse)
            drawer.PSReversePianoBrace(canvas, 50, 100, 0, 100 + row.height, 24);
        else
            drawer.PSPianoBrace(canvas, 50, 100, 0, 100 + row.height, 24);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), 1U);
        EXPECT_TRUE(paths[0].filled);
        // The outline starts at its tip, halfway between the two y values: the first row expects
        // (45.078125, 115). The second x argument, 0, plays no part in the expected point.
        test::expectPoint(paths[0].path.elements()[0].points[0], 50 + row.tipOffset, 100 + row.height / 2, 1e-4);
        // The brace reaches both staves and ends just past its tip on the far side.
        const Rect box = paths[0].path.boundingBox();
        EXPECT_NEAR(box.y, 100, 0.01);
        EXPECT_NEAR(box.y + box.height, 100 + row.height, 0.01);
    }
}

TEST_F(DrawerStaves, DottedBarlineDashes)
{
    struct Row {
        const char* name;
        float y1;
        float y2;
        float size;
        std::vector<double> dashes;
    };
    // A dash starts every quarter size, 24 / 4 = 6, going from y1 towards y2. The end itself
    // starts no dash, so 50 to 80 stops at 74. A bar without length, or a size that is not
    // positive, draws nothing.
    const Row rows[] = {
        { "upwards", 50, 80, 24, { 50, 56, 62, 68, 74 } },
        { "downwards", 80, 50, 24, { 80, 74, 68, 62, 56 } },
        { "shorter than one period", 50, 51, 24, { 50 } },
        { "no length", 50, 50, 24, {} },
        { "size 0", 50, 80, 0, {} },
        { "negative size", 50, 80, -24, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        drawer.PSDottedBarline(canvas, 10, row.y1, 0, row.y2, row.size);
        const auto paths = painted(canvas);
        if (row.dashes.empty()) {
            EXPECT_TRUE(paths.empty());
            continue;
        }
        ASSERT_EQ(paths.size(), 1U);
        expectHeights(paths[0].path, row.dashes);
        EXPECT_NEAR(paths[0].width, row.size / 48, 1e-6);
        const double dashEnd = paths[0].path.elements()[1].points[0].y;
        // A dash is a sixth of the size long, 24 / 6 = 4, and is not cut at the end of the bar:
        // the row from 50 to 51 still has a full one. abs leaves the direction of the dash
        // unchecked.
        EXPECT_NEAR(std::abs(dashEnd - row.dashes[0]), 4, 1e-5);
    }
}

// A barline far longer than its dashes, or one whose dashes would not advance in
// single precision, still ends.
TEST_F(DrawerStaves, DottedBarlineEndsOnAbsurdLengths)
{
    RecordingCanvas canvas;
    // The period is 1e-6 / 4, so this length would ask for about 4e15 dashes.
    drawer.PSDottedBarline(canvas, 0, 0, 0, 1e9F, 1e-6F);
    // Neighbouring floats just above 1e9 are 64 or more apart, so adding a period of 0.25 gives
    // the same number back and a plain loop would stay in place.
    drawer.PSDottedBarline(canvas, 0, 1e9F, 0, 2e9F, 1);
    drawer.PSDottedBarline(canvas, 0, 0, 0, std::numeric_limits<float>::infinity(), 24);
    // The bound holds for each path, not for the three calls together.
    for (const auto& dash : painted(canvas))
        EXPECT_LE(subpathStarts(dash.path).size(), 4096U);
}

TEST_F(DrawerStaves, LedgerRuns)
{
    using Ledgers = void (Drawer::*)(Canvas&, float, float, float, float, float, float, int);
    struct Row {
        const char* name;
        Ledgers ledgers;
        float start;
        float step;
        float limit;
        std::vector<double> lines;
    };
    // Steps are positive and the method chosen gives the direction. The limit is inclusive, so 90
    // is drawn with limit 90, while 90.5 ends the run at 95. A step of zero or less could not
    // approach the limit, so those runs stay empty.
    const Row rows[] = {
        { "down to an inclusive limit", &Drawer::PSDrawLedgersDown, 100, 5, 90, { 100, 95, 90 } },
        { "down to a limit between lines", &Drawer::PSDrawLedgersDown, 100, 5, 90.5F, { 100, 95 } },
        { "up", &Drawer::PSDrawMedLedgersUp, 100, 6, 112, { 100, 106, 112 } },
        { "up, start beyond the limit", &Drawer::PSDrawLedgersUp, 100, 5, 99, {} },
        { "step 0", &Drawer::PSDrawLedgersDown, 100, 0, 90, {} },
        { "negative step down", &Drawer::PSDrawLedgersDown, 100, -5, 90, {} },
        { "negative step up", &Drawer::PSDrawMedLedgersUp, 100, -5, 120, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas(false);
        (drawer.*row.ledgers)(canvas, 50, row.start, row.step, row.limit, 20, 20, MusicFontIndex::Veyrand);
        const auto paths = painted(canvas);
        if (row.lines.empty()) {
            EXPECT_TRUE(paths.empty());
            continue;
        }
        ASSERT_EQ(paths.size(), 1U);
        expectHeights(paths[0].path, row.lines);
        EXPECT_NEAR(paths[0].width, 0.5, 1e-6);
    }
}

TEST_F(DrawerStaves, LedgerLengthByMusicFont)
{
    struct Row {
        const char* name;
        int font;
        double normalEnd;
        // Both ends are x coordinates. Medium ledgers reach further than normal ones except in
        // Vienna, where both end at 59. Indexes outside the table get 58 and 61.
        double mediumEnd;
    };
    // Every font of the table, and what lies outside it.
    const Row rows[] = {
        { "Sonata", MusicFontIndex::Sonata, 58, 59.8 },
        { "Veyrand", MusicFontIndex::Veyrand, 58, 59.8 },
        { "Petrucci", MusicFontIndex::Petrucci, 58, 59.8 },
        { "Engraver", MusicFontIndex::EngraverFontSet, 59, 61 },
        { "Jazz", MusicFontIndex::Jazz, 58, 61 },
        { "Maestro", MusicFontIndex::Maestro, 58, 61 },
        { "Maestro wide", MusicFontIndex::MaestroWide, 58, 61 },
        { "Opus", MusicFontIndex::Opus, 59, 61 },
        { "Inkpen2", MusicFontIndex::Inkpen2, 59, 61 },
        { "Swing", MusicFontIndex::Swing, 58, 59.8 },
        { "Sonata Std", MusicFontIndex::SonataStd, 58, 59.8 },
        { "Veyrand6", MusicFontIndex::Veyrand6, 58, 59.8 },
        { "Broadway Copyist", MusicFontIndex::BroadwayCopyist, 59, 61 },
        { "Vienna", MusicFontIndex::Vienna, 59, 59 },
        { "Bravura", MusicFontIndex::Bravura, 58, 61 },
        { "beyond the table", MusicFontIndex::Count, 58, 61 },
        { "negative index", -3, 58, 61 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas normal(false);
        // Start and limit are both 100, so exactly one line is drawn and elements 0 and 1 are its
        // two ends.
        drawer.PSDrawLedgersDown(normal, 50, 100, 5, 100, 20, 20, row.font);
        RecordingCanvas medium(false);
        drawer.PSDrawMedLedgersDown(medium, 50, 100, 5, 100, 20, 20, row.font);
        const Path normalLine = painted(normal)[0].path;
        // The left end is the same for every font, 2 before the x of 50; the font moves only the
        // right end.
        EXPECT_NEAR(normalLine.elements()[0].points[0].x, 48, 1e-5);
        EXPECT_NEAR(normalLine.elements()[1].points[0].x, row.normalEnd, 1e-4);
        EXPECT_NEAR(painted(medium)[0].path.elements()[1].points[0].x, row.mediumEnd, 1e-4);
    }
    RecordingCanvas wide(false);
    drawer.PSDrawWideLedgersUp(wide, 50, 100, 5, 100, 20, 20);
    EXPECT_NEAR(painted(wide)[0].path.elements()[1].points[0].x, 62, 1e-4);
}

TEST_F(DrawerStaves, LedgerHairlinesTurnAntialiasingBackOn)
{
    RecordingCanvas canvas(true);
    canvas.setAntialiasing(false);
    // The next line would lie at 95.7, past the limit of 100, so a single line remains, and it
    // moves from 100.7 to the pixel centre 100.5.
    drawer.PSDrawWideLedgersDown(canvas, 50, 100.7F, 5, 100, 20, 20);
    const auto paths = painted(canvas);
    ASSERT_EQ(paths.size(), 1U);
    expectHeights(paths[0].path, { 100.5 });
    EXPECT_NEAR(paths[0].width, 0.1, 1e-9);
    EXPECT_EQ(test::lines(canvas).back(), "setAntialiasing 1");
}

} // namespace
} // namespace tessarel
