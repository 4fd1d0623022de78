// Hairpins (plain and with dynamics), trill lines, octava lines and arpeggios.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "drawing/Drawer.h"
#include "drawing/MusicFonts.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/BravuraMetadata.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::drawnGlyphs;
using test::expectPoint;
using test::expectPoints;
using test::painted;
using test::pathPoints;
using test::withFont;

// The preference is a divisor, not a width: a hairpin is stroked at size / divisor, so 30 gives
// 0.8 at size 24 and about 0.667 at size 20.
DrawingPreferences hairpinsOf(float divisor)
{
    DrawingPreferences preferences;
    preferences.crescLineThickness = divisor;
    return preferences;
}

struct DrawerHairpins : ::testing::Test {
    // Declared before the drawer because members are initialised in order and the drawer is built
    // on these fonts; it is also destroyed after the drawer.
    test::TestFontFinder fonts;
    Drawer drawer { fonts, hairpinsOf(30) };
};

TEST_F(DrawerHairpins, HairpinShapes)
{
    // The hairpin methods take different arguments, so each row wraps its call in a function. The
    // arms are listed in drawing order: from one open end to the point and out to the other open
    // end, or across the narrow opening for the half hairpins.
    struct Row {
        const char* name;
        std::function<void(Drawer&, Canvas&)> draw;
        std::vector<Point> arms;
        bool niente;
    };
    // The second arm mirrors the first. With a middle line given, 56 about 52 becomes 2 * 52 - 56
    // = 48; without one the point's own y serves, so 56 about 50 becomes 44. PSDrawHalfCresc
    // mirrors both ends about 50 (52 to 48, 56 to 44), while PSDrawHalfCrescNew is given all four
    // heights.
    const Row rows[] = {
        { "PSDrawCrescNew", [](Drawer& d, Canvas& c) { d.PSDrawCrescNew(c, 10, 50, 110, 56, 52, 24); },
            { { 110, 56 }, { 10, 50 }, { 110, 48 } }, false },
        { "PSDrawCrescNienteNew", [](Drawer& d, Canvas& c) { d.PSDrawCrescNienteNew(c, 10, 50, 110, 56, 52, 24); },
            { { 110, 56 }, { 10, 50 }, { 110, 48 } }, true },
        { "PSDrawCresc (decrescendo)", [](Drawer& d, Canvas& c) { d.PSDrawCresc(c, 110, 50, 10, 56, 24); },
            { { 10, 56 }, { 110, 50 }, { 10, 44 } }, false },
        { "PSDrawCrescNiente", [](Drawer& d, Canvas& c) { d.PSDrawCrescNiente(c, 10, 50, 110, 56, 24); },
            { { 110, 56 }, { 10, 50 }, { 110, 44 } }, true },
        { "PSDrawHalfCresc", [](Drawer& d, Canvas& c) { d.PSDrawHalfCresc(c, 10, 52, 50, 110, 56, 24); },
            { { 110, 56 }, { 10, 52 }, { 10, 48 }, { 110, 44 } }, false },
        { "PSDrawHalfCrescNew", [](Drawer& d, Canvas& c) { d.PSDrawHalfCrescNew(c, 10, 51, 56, 110, 49, 44, 24); },
            { { 110, 56 }, { 10, 51 }, { 10, 49 }, { 110, 44 } }, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        row.draw(drawer, canvas);
        const auto paths = painted(canvas);
        // Fatal, because the niente rows go on to index the second path. A failure here ends the
        // whole test, and the trace names the row.
        ASSERT_EQ(paths.size(), row.niente ? 2U : 1U);
        EXPECT_NEAR(paths[0].width, 0.8, 1e-6);
        expectPoints(pathPoints(paths[0].path), row.arms);
        if (row.niente) {
            // A circle 4 across on the point, stroked as wide as the arms.
            EXPECT_NEAR(paths[1].width, 0.8, 1e-6);
            const Rect circle = paths[1].path.boundingBox();
            EXPECT_NEAR(circle.width, 4, 1e-3);
            expectPoint(circle.center(), 10, 50);
        }
    }
}

TEST_F(DrawerHairpins, TrillWidthsByMusicFont)
{
    // The entry at each music font index is the width of one wiggle as a fraction of the size. At
    // size 20, index 7 gives 0.19 * 20 = 3.8.
    const std::array<float, 16> factors { 0.339F, 0.35F, 0.339F, 0.339F, 0.555F, 0.285F, 0.285F, 0.19F, 0.39F,
        0.555F, 0.339F, 0.35F, 0.285F, 0.21F, 0.265F, 0.35F };
    for (int index = 0; index < 16; ++index)
        EXPECT_FLOAT_EQ(Drawer::getWidthForTrill(index, 20), factors[static_cast<std::size_t>(index)] * 20) << index;
    // An index below the table takes the factor 0.35, so 0.35 * 20 = 7, instead of reading outside
    // it.
    EXPECT_FLOAT_EQ(Drawer::getWidthForTrill(-1, 20), 7);
}

TEST_F(DrawerHairpins, TrillSignAccidentalAndWiggles)
{
    struct Row {
        const char* name;
        int accidental;
        float x2;
        // Counts every glyph drawn: 130 gives a sign and 4 wiggles, 5 in all, and an accidental
        // makes it 6. The longest row stops at 1024 wiggles plus the sign.
        std::size_t glyphs; // accidental + sign + wiggles
    };
    // The end of the line decides the wiggles in three ways. An end left of x, as 90 is, gives
    // none; an end just right of x gives one even though that wiggle starts at 106, past the end
    // at 101; a far end runs into the limit.
    const Row rows[] = {
        { "no accidental, 4 wiggles", 0, 130, 5 },
        { "sharp above", 101, 130, 6 },
        { "double flat above", 104, 130, 6 },
        { "code 105 is no accidental", 105, 130, 5 },
        { "no line back to the left", 0, 90, 1 },
        { "one wiggle at least", 0, 101, 2 },
        { "at most 1024 wiggles", 0, 1e6F, 1025 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        drawer.PSTrill(canvas, 0, row.accidental, 100, 50, row.x2, 24);
        const auto glyphs = drawnGlyphs(canvas);
        ASSERT_EQ(glyphs.size(), row.glyphs);
        // Accidental codes 100 to 104 put one glyph ahead of the trill sign, which moves the sign
        // to index 1 and the first wiggle to index 2. Code 105 lies just outside and must shift
        // nothing.
        const std::size_t sign = row.accidental >= 100 && row.accidental <= 104 ? 1 : 0;
        if (sign == 1) {
            // The accidental is set at three quarters of the size: 24 * 0.75 = 18.
            EXPECT_NEAR(glyphs[0].pointSize, 18, 1e-6);
        }
        // The sign stands 24 / 3.42, about 7.02, left of x, so near 92.98, and its y is 4 less
        // than the given 50. The wiggles start 6 right of x with a y 2 less.
        expectPoint(glyphs[sign].position, 100 - 24 / 3.42F, 46, 1e-3);
        // The row whose line goes back to the left has the sign alone, so there is no next glyph
        // to index.
        if (row.glyphs > sign + 1)
            expectPoint(glyphs[sign + 1].position, 106, 48);
    }
}

TEST_F(DrawerHairpins, TrillExtensionStartsAtX)
{
    RecordingCanvas canvas;
    // A continued trill has no sign, so all four glyphs are wiggles, and the first stands at x
    // itself rather than 6 to the right as after a sign.
    drawer.PSTrillEnd(canvas, 100, 50, 130, 24, 0);
    const auto glyphs = drawnGlyphs(canvas);
    ASSERT_EQ(glyphs.size(), 4U);
    expectPoint(glyphs[0].position, 100, 48);
    RecordingCanvas none;
    // An end equal to x draws nothing here, so the minimum of one wiggle that PSTrill keeps for a
    // short line does not apply to an empty extension.
    drawer.PSTrillEnd(none, 100, 50, 100, 24, 0);
    EXPECT_TRUE(drawnGlyphs(none).empty());
    // Wiggles of no width never reach the end; the run stops at its limit.
    RecordingCanvas sizeZero;
    drawer.PSTrillEnd(sizeZero, 100, 50, 130, 0, 0);
    EXPECT_EQ(drawnGlyphs(sizeZero).size(), 1024U);
}

using Octava = void (Drawer::*)(Canvas&, float, float, float, float);

TEST_F(DrawerHairpins, OctavaAndFifteenLines)
{
    // The seventeen or so variants share one signature, so a member pointer is enough to name the
    // method. Each is called with x = 100, y = 50 and size 24, and x2 alone decides how much of
    // the line is drawn.
    struct Row {
        const char* name;
        Octava draw;
        float x2;
        // The sign is drawn even when the line is too short to appear. End and middle pieces carry
        // on a line begun elsewhere and have no sign.
        std::size_t glyphs;
        // Starts and ends of the strokes in turn. After an 8 the line starts at 112: 112 to 118, a
        // gap, 122 to 128 and so on. A closing piece runs from the next dash start to x2 and then
        // hooks, to 44 for the lines above and 56 for those below. With x2 = 120 that start is
        // already 122, so the stroke goes back by 2. Start and middle pieces have no hook: they
        // draw whole dashes, even past x2, and finish on the next dash start.
        std::vector<Point> line; // empty: no line
    };
    // Dashes of 6 and gaps of 4 points from the line start; the end runs on to x2 and hooks 6.
    const Row rows[] = {
        { "8va 100-200", &Drawer::PSOctavaAbove, 200, 1,
            { { 112, 50 }, { 118, 50 }, { 122, 50 }, { 128, 50 }, { 132, 50 }, { 138, 50 }, { 142, 50 }, { 148, 50 },
                { 152, 50 }, { 158, 50 }, { 162, 50 }, { 168, 50 }, { 172, 50 }, { 178, 50 }, { 182, 50 },
                { 188, 50 }, { 192, 50 }, { 200, 50 }, { 200, 44 } } },
        { "8va 100-120 one dash", &Drawer::PSOctavaAbove, 120, 1,
            { { 112, 50 }, { 118, 50 }, { 122, 50 }, { 120, 50 }, { 120, 44 } } },
        { "8vb 100-120 no dash", &Drawer::PSOctavaBelow, 120, 1, { { 112, 50 }, { 120, 50 }, { 120, 56 } } },
        { "8va too short", &Drawer::PSOctavaAbove, 112, 1, {} },
        { "8va start piece", &Drawer::PSOctavaAboveStart, 125, 1,
            { { 112, 50 }, { 118, 50 }, { 122, 50 }, { 128, 50 }, { 132, 50 } } },
        { "8va end piece", &Drawer::PSOctavaAboveEnd, 120, 0,
            { { 100, 50 }, { 106, 50 }, { 110, 50 }, { 120, 50 }, { 120, 44 } } },
        { "middle piece", &Drawer::PSOctavaMiddle, 115, 0,
            { { 100, 50 }, { 106, 50 }, { 110, 50 }, { 116, 50 }, { 120, 50 } } },
        { "8vb start piece", &Drawer::PSOctavaBelowStart, 125, 1,
            { { 112, 50 }, { 118, 50 }, { 122, 50 }, { 128, 50 }, { 132, 50 } } },
        { "8vb end piece", &Drawer::PSOctavaBelowEnd, 120, 0,
            { { 100, 50 }, { 106, 50 }, { 110, 50 }, { 120, 50 }, { 120, 56 } } },
        { "15 above", &Drawer::PSFifteenAbove, 117, 1,
            { { 100, 50 }, { 106, 50 }, { 110, 50 }, { 117, 50 }, { 117, 44 } } },
        { "15 above too short", &Drawer::PSFifteenAbove, 115, 1, {} },
        { "15 above start", &Drawer::PSFifteenAboveStart, 117, 1,
            { { 100, 50 }, { 106, 50 }, { 110, 50 }, { 116, 50 }, { 120, 50 } } },
        { "15 above end draws once x2 > x", &Drawer::PSFifteenAboveEnd, 101, 0,
            { { 100, 50 }, { 106, 50 }, { 110, 50 }, { 101, 50 }, { 101, 44 } } },
        { "15 below", &Drawer::PSFifteenBelow, 117, 1,
            { { 100, 50 }, { 106, 50 }, { 110, 50 }, { 117, 50 }, { 117, 56 } } },
        { "15 below too short", &Drawer::PSFifteenBelow, 115, 1, {} },
        { "15 below start", &Drawer::PSFifteenBelowStart, 117, 1,
            { { 100, 50 }, { 106, 50 }, { 110, 50 }, { 116, 50 }, { 120, 50 } } },
        { "15 below end", &Drawer::PSFifteenBelowEnd, 101, 0,
            { { 100, 50 }, { 106, 50 }, { 110, 50 }, { 101, 50 }, { 101, 56 } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        (drawer.*row.draw)(canvas, 100, 50, row.x2, 24);
        const auto glyphs = drawnGlyphs(canvas);
        ASSERT_EQ(glyphs.size(), row.glyphs);
        const auto paths = painted(canvas);
        // A line that is too short must leave no painted path at all, not merely an empty or
        // unhooked one.
        if (row.line.empty()) {
            EXPECT_TRUE(paths.empty());
            continue;
        }
        // Dashes and hook belong to a single path, stroked once. Separate strokes for each dash
        // would look the same on the page but fail here.
        ASSERT_EQ(paths.size(), 1U);
        EXPECT_NEAR(paths[0].width, 0.5, 1e-6);
        expectPoints(pathPoints(paths[0].path), row.line);
    }
    RecordingCanvas eightVa;
    drawer.PSOctavaAbove(eightVa, 100, 50, 200, 24);
    // The sign is placed 6 left of x, with a y 4.8 less than the line's, so it sits against the
    // line rather than on its starting point.
    expectPoint(drawnGlyphs(eightVa).at(0).position, 94, 45.2);
}

TEST_F(DrawerHairpins, Arpeggios)
{
    // The count and the step go together: as many steps as cover the span, rounded up. For
    // Petrucci the step is 24 / 1.9, about 12.63, and 30 / 12.63 is 2.4, so 3 glyphs; for Vienna
    // 30 / 15.6 is 1.9, so 2. No span still gives one glyph, size 0 gives none, and 1024 is the
    // limit.
    struct Row {
        const char* name;
        int font;
        float y1, y2, size;
        std::size_t count;
        float step;
    };
    const Row rows[] = {
        { "Petrucci", MusicFontIndex::Petrucci, 50, 80, 24, 3, 24 / 1.9F },
        { "either order", MusicFontIndex::Petrucci, 80, 50, 24, 3, 24 / 1.9F },
        { "Vienna", MusicFontIndex::Vienna, 50, 80, 24, 2, 15.6F },
        { "one glyph for no span", MusicFontIndex::Petrucci, 50, 50, 24, 1, 0 },
        { "size 0 draws nothing", MusicFontIndex::Petrucci, 50, 80, 0, 0, 0 },
        { "a huge span stops at 1024", MusicFontIndex::Petrucci, 0, 1e9F, 24, 1024, 24 / 1.9F },
    };
    // Fonts with arpeggio segments of their own, seldom installed; any face stands
    // in, as only the glyphs' places count.
    fonts.alias("Petrucci", test::kLiberationSans);
    // Both aliases are set before the loop, since each row builds a drawer that looks its font up
    // at once.
    fonts.alias("Vienna", test::kLiberationSans);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Drawer arpeggios(fonts, withFont(row.font));
        arpeggios.setMusicFont(24);
        RecordingCanvas canvas;
        arpeggios.PSArpeggio(canvas, 10, row.y1, row.y2, row.size);
        const auto glyphs = drawnGlyphs(canvas);
        ASSERT_EQ(glyphs.size(), row.count);
        // A step needs a second glyph to measure, and the row at the limit is checked for its
        // count alone.
        if (row.count > 1 && row.count < 10) {
            const double lowest = glyphs[0].position.y;
            EXPECT_NEAR(glyphs[1].position.y - lowest, row.step, 1e-3);
            // The glyphs start from the smaller y whichever end is given first; for Petrucci the
            // first stands 1.2 below that value, 50 - 1.2 = 48.8.
            if (row.font == MusicFontIndex::Petrucci) {
                EXPECT_NEAR(lowest, 48.8, 1e-3);
            }
        }
    }
}

// The ink of every glyph drawn, in page points, through the canvas's moves and turns.
std::vector<Rect> glyphInk(const RecordingCanvas& canvas, std::vector<Point>* origins = nullptr)
{
    std::vector<Rect> boxes;
    // Replays the recorded calls, keeping the transform in force at each moment, because the glyph
    // positions are recorded in the coordinates set up by the moves and turns before them.
    AffineTransform current = AffineTransform::identity();
    std::vector<AffineTransform> saved;
    for (const CanvasCall& call : canvas.calls()) {
        switch (call.kind) {
        case CanvasCall::Kind::SaveState:
            saved.push_back(current);
            break;
        case CanvasCall::Kind::RestoreState:
            // A restore without a matching save leaves the transform as it is, rather than reading
            // from an empty stack.
            if (!saved.empty()) {
                current = saved.back();
                saved.pop_back();
            }
            break;
        case CanvasCall::Kind::Translate:
            // The newest move applies first and the older ones after it, as on the canvas. After a
            // move to (10, 50) and a quarter turn taking (1, 0) to (0, 1), the point (1, 0) lands
            // on (10, 51); the other order would swing the move itself round.
            current = AffineTransform::translation(call.numbers[0], call.numbers[1]).then(current);
            break;
        case CanvasCall::Kind::Rotate:
            current = AffineTransform::rotation(call.numbers[0]).then(current);
            break;
        case CanvasCall::Kind::DrawGlyphs:
            // Glyphs and positions are parallel lists, so the loop ends with the shorter one, and
            // a call recorded without a font adds nothing.
            for (std::size_t i = 0; call.font && i < call.glyphs.size() && i < call.positions.size(); ++i) {
                // The outline is already placed at its position, so the transform alone brings its
                // box to the page. The box is taken before turning, which keeps it tight for moves
                // and quarter turns.
                boxes.push_back(current.apply(call.font->glyphPath(call.glyphs[i], call.positions[i]).boundingBox()));
                // Origins are added in step with the boxes, so entry k of both lists belongs to
                // the same glyph.
                if (origins != nullptr)
                    origins->push_back(current.apply(call.positions[i]));
            }
            break;
        default:
            break;
        }
    }
    return boxes;
}

// The program's own fonts, and Bravura, draw the arpeggio with Bravura's wiggle
// segments joined end to end (a segment every repeatOffset of its metadata), as
// many as fill the line: the wiggle runs from one end to the other, within half a
// segment, however long the line, centred where the Veyrand segments stood.
TEST_F(DrawerHairpins, ArpeggiosJoinBravurasWiggleFromEndToEnd)
{
    const auto repeat = test::bravuraAnchor("wiggleArpeggiatoUp", "repeatOffset");
    // The anchor is optional and is dereferenced for every segment below, so the test cannot go on
    // without it.
    ASSERT_TRUE(repeat);
    struct Row {
        const char* name;
        float y1, y2;
        std::size_t segments;
    };
    // A quarter of the size 24. Bravura's metadata is measured in staff spaces, four to the em, so
    // multiplying by this turns it into points.
    const double space = 6.0;
    const Row rows[] = {
        { "five spaces", 50, 80, 5 },
        { "either order", 80, 50, 5 },
        { "a triad's two spaces and a half", 50, 65, 2 },
        { "one segment for no span", 50, 50, 1 },
        { "a huge span stops at 1024", 0, 1e9F, 1024 },
    };
    for (const int font : { MusicFontIndex::Veyrand, MusicFontIndex::Bravura }) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " in font " + std::to_string(font));
            Drawer arpeggios(fonts, withFont(font));
            arpeggios.setMusicFont(24);
            RecordingCanvas canvas;
            arpeggios.PSArpeggio(canvas, 10, row.y1, row.y2, 24);
            std::vector<Point> origins;
            const std::vector<Rect> ink = glyphInk(canvas, &origins);
            ASSERT_EQ(ink.size(), row.segments);
            // Checks how neighbours join. The segment's advance is the x part of repeatOffset, yet
            // it is measured along y because the wiggle is drawn turned upright; x must therefore
            // stay the same from one origin to the next.
            for (std::size_t k = 1; k < origins.size() && k < 10; ++k) {
                EXPECT_NEAR(origins[k].x, origins[0].x, 1e-3);
                EXPECT_NEAR(origins[k].y - origins[k - 1].y, (*repeat)[0] * space, 1e-3) << "segment " << k;
            }
            // A run cut off at the limit does not reach the far end of its line, so the checks on
            // both ends would not apply to it.
            if (row.segments >= 1024)
                continue;
            Rect all = ink.front();
            for (const Rect& box : ink)
                all = all.united(box);
            const double low = std::min(row.y1, row.y2);
            const double high = std::max(row.y1, row.y2);
            // Half a segment in all means a quarter at each end, here 0.26 to leave a little for
            // rounding. A single segment on a line of no length has to stick out by its own size,
            // so it is allowed 1.5 spaces, 9 points.
            const double slack = row.segments == 1 ? 1.5 * space : 0.26 * (*repeat)[0] * space;
            EXPECT_NEAR(all.minY(), low, slack);
            EXPECT_NEAR(all.maxY(), high, slack);
            // Both ends must miss by the same amount in opposite directions. Ink from 49 to 81 on
            // a line from 50 to 80 gives -1 on each side and passes; ink from 50 to 82 gives 0 and
            // -2 and fails, though its length is the same.
            EXPECT_NEAR(all.minY() - low, high - all.maxY(), 1e-3) << "the wiggle stands off the line's middle";
            // Across, where the Veyrand segment stood: from a fifth of a space
            // left of x, a little under half a space wide.
            EXPECT_NEAR(all.minX(), 10 - 1.2, 0.05 * space);
            EXPECT_NEAR(all.width, 0.48 * space, 0.05 * space);
        }
        // A line whose end has no place on the page draws nothing.
        for (const float end : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() }) {
            Drawer arpeggios(fonts, withFont(font));
            arpeggios.setMusicFont(24);
            RecordingCanvas canvas;
            // Unlike the huge but finite span, which is drawn up to the limit, an end that is not
            // a finite number must be refused before anything is drawn.
            arpeggios.PSArpeggio(canvas, 10, 50, end, 24);
            EXPECT_TRUE(glyphInk(canvas).empty()) << end;
        }
    }
}

TEST_F(DrawerHairpins, HairpinsLeaveRoomForTheirDynamics)
{
    const float size = 20;
    // Expected arms are built from the drawer's own half widths instead of fixed numbers. An arm
    // stops half a mark's width from its end of the line, which leaves room for a mark centred on
    // that end.
    const float hp = Drawer::getDynamicHalfWidth(46, size);
    const float hf = Drawer::getDynamicHalfWidth(43, size);
    const float hmf = Drawer::getDynamicHalfWidth(44, size);
    struct Row {
        const char* name;
        std::function<void(Drawer&, Canvas&, std::span<const std::int32_t>)> draw;
        std::vector<std::int32_t> marks;
        std::vector<Point> arms;
    };
    // These three share one signature and the same line, from 0 to 100 with heights 50 and 56 at
    // size 20, so the list of marks is the one thing that changes the arms within each kind.
    const auto cresc = [](Drawer& d, Canvas& c, std::span<const std::int32_t> m) {
        d.PSDrawCrescWith(c, 0, 50, 100, 56, 20, m);
    };
    const auto decresc = [](Drawer& d, Canvas& c, std::span<const std::int32_t> m) {
        d.PSDrawDecrescWith(c, 0, 50, 100, 56, 20, m);
    };
    const auto both = [](Drawer& d, Canvas& c, std::span<const std::int32_t> m) {
        d.PSDrawCrescDecrescWith(c, 0, 50, 100, 56, 20, m);
    };
    // In the lists 145 and 175 stand for the hairpin, and a mark counts as first or last by its
    // side of it. Without a middle mark the two wedges stay 2.4 from the middle at 50, hence 47.6
    // and 52.4. A list that does not fit the pattern is treated as having no marks, so in the last
    // row the 46 takes no room and the point stays at 0.
    const Row rows[] = {
        { "cresc p < f", cresc, { 46, 145, 43 }, { { 100 - hf, 56 }, { hp, 50 }, { 100 - hf, 44 } } },
        { "cresc < f", cresc, { 145, 43 }, { { 100 - hf, 56 }, { 0, 50 }, { 100 - hf, 44 } } },
        { "cresc bare", cresc, { 145 }, { { 100, 56 }, { 0, 50 }, { 100, 44 } } },
        { "cresc empty", cresc, {}, { { 100, 56 }, { 0, 50 }, { 100, 44 } } },
        { "decresc f > p", decresc, { 43, 175, 46 }, { { hf, 56 }, { 100 - hp, 50 }, { hf, 44 } } },
        { "cresc-decresc p < mf > p", both, { 46, 145, 44, 145, 46 },
            { { 50 - hmf, 56 }, { hp, 50 }, { 50 - hmf, 44 }, { 50 + hmf, 56 }, { 100 - hp, 50 }, { 50 + hmf, 44 } } },
        { "cresc-decresc without middle mark", both, { 46, 145, 145, 46 },
            { { 47.6F, 56 }, { hp, 50 }, { 47.6F, 44 }, { 52.4F, 56 }, { 100 - hp, 50 }, { 52.4F, 44 } } },
        { "cresc-decresc of another form has no marks", both, { 12, 46, 145 },
            { { 47.6F, 56 }, { 0, 50 }, { 47.6F, 44 }, { 52.4F, 56 }, { 100, 50 }, { 52.4F, 44 } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        row.draw(drawer, canvas, row.marks);
        const auto paths = painted(canvas);
        ASSERT_FALSE(paths.empty());
        EXPECT_NEAR(paths.back().width, size / 30, 1e-6);
        // The hairpin is the last path painted, so whatever is painted for the marks comes earlier
        // and is not compared. A crescendo with a decrescendo is one path of six points, three for
        // each wedge.
        expectPoints(pathPoints(paths.back().path), row.arms, 1e-3);
    }
    // The parse methods hand back their results through references. The positions start at -1, a
    // value that none of the checks expects, so one left unwritten is noticed.
    float start = -1;
    float end = -1;
    float left = -1;
    float right = -1;
    std::int32_t first = 0;
    std::int32_t middle = 0;
    std::int32_t last = 0;
    // Opening with the hairpin means there is no first mark: first is 0 and the line starts at 0
    // with no room taken. The 44 between the two hairpins opens the gap from 50 - hmf to 50 + hmf,
    // and the closing 43 pulls the end in to 100 - hf.
    const std::int32_t marks[] = { 145, 44, 145, 43 };
    drawer.parseCrescDecresc(0, 100, size, start, end, left, right, first, middle, last, marks);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(middle, 44);
    EXPECT_EQ(last, 43);
    EXPECT_FLOAT_EQ(start, 0);
    EXPECT_FLOAT_EQ(end, 100 - hf);
    EXPECT_FLOAT_EQ(left, 50 - hmf);
    EXPECT_FLOAT_EQ(right, 50 + hmf);
    const std::int32_t single[] = { 46, 145, 43 };
    // The list uses 145, the sign from the crescendo rows, and is still read: the marks on either
    // side are returned as first and last, and the start moves in by the first mark's half width.
    drawer.parseDecresc(0, 100, size, start, end, first, last, single);
    EXPECT_EQ(first, 46);
    EXPECT_EQ(last, 43);
    EXPECT_FLOAT_EQ(start, hp);
    drawer.parseCresc(0, 100, size, start, end, first, last, single);
    EXPECT_FLOAT_EQ(end, 100 - hf);
}

TEST_F(DrawerHairpins, SmallDots)
{
    RecordingCanvas canvas;
    drawer.PSSetSmallDotted(canvas, 24);
    // Compares the full record of the canvas, so the method may set the dash pattern and do
    // nothing else; stroking is left to the caller.
    EXPECT_EQ(test::lines(canvas), std::vector<std::string> { "setLineDash [ 2 2 ] phase 1" });
}

} // namespace
} // namespace tessarel
