// Barline spans: each kind in the normal, gap and tick styles, the repeat signs,
// the erase rectangle, the Lumora records and the archive layouts by version.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "interchange/LumoraRecordWriter.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMBrace.h"
#include "platform/archive/ArchiveGeometry.h"
#include "platform/archive/Coder.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SystemTestSupport.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using namespace tessarel::test;
using Bytes = std::vector<uint8_t>;

// At this size the factors below give round points: a 48th is 0.5, a quarter 6, a half 12.
constexpr float ps = 24.0f;
// The fraction tells two x values apart. Lines stand at the truncated 200, while the repeat dots
// of kinds 26 and 27 are measured from 200.4 itself, so the dots of kind 26 land at 202.8 and not
// at 202.4.
constexpr float barX = 200.4f;
// Reaches from -1000 to 3000 both ways, so the barline at x 200 and the staves between y 340 and
// 500 lie well inside it.
const Rect everywhere {-1000, -1000, 4000, 4000};

// Three staves 80 points apart, and the first measure's system barline holding
// one span over the given staves.
struct BarlineFixture {
    // Members initialise in this order and lean on it: the score makes the system, and the
    // reference below points into that system's first spine. Moving a declaration up would use one
    // that is not built yet.
    ScoreFixture fixture {3};
    std::shared_ptr<System> system = fixture.addSystem({0, 1, 2});
    LMSystemBarline& barline = *system->systemSpine().front()->barline();
    std::shared_ptr<LMBarline> span = std::make_shared<LMBarline>();

    // Puts the staves at y 500, 420 and 340. Y grows upward, so a staff's top is the larger value
    // and staff 0 is the highest.
    BarlineFixture(int32_t kind, int32_t start, int32_t end)
    {
        const auto& staves = system->staffList();
        for (std::size_t i = 0; i < staves.size(); ++i) {
            staves[i]->setPointSize(ps);
            staves[i]->setx1(100.0f);
            staves[i]->sety1(500.0f - 80.0f * static_cast<float>(i));
        }
        barline.setPointSize(ps);
        // Drops whatever spans the system barline already holds, so that the recordings show the
        // one span added below.
        barline.setBarlineList({});
        span->setRoutineCode(kind);
        span->setStartStaff(start);
        span->setEndStaff(end);
        barline.addBarline(span);
        // The x is given to the system barline, not to the span. Drawing passes it on: after
        // drawImage the span's own x1 reads 200.
        barline.setX1(barX);
        span->setQVScore(&fixture.score);
    }
    const LMStaff& staff(std::size_t i) const { return *system->staffList()[i]; }
    // Top and bottom follow the span's present range and the staves' present places, so they can
    // be asked again after either changes. The range must lie within staves 0 to 2, because it
    // indexes the staff list directly; tests with a range such as 1 to 7 name the staves
    // themselves.
    float top() const { return staff(static_cast<std::size_t>(span->startStaff())).topAt(barline.measureNum()); }
    float bottom() const { return staff(static_cast<std::size_t>(span->endStaff())).bottomAt(barline.measureNum()); }
};

// What the span should have asked of the drawer, made by asking it directly.
using Expected = std::function<void(Drawer&, Canvas&, const BarlineFixture&)>;

// A vertical line, given from top to bottom. Recordings are compared call by call, so swapping the
// ends would make a different call even though the line looks the same.
void line(Drawer& d, Canvas& c, float x, float top, float bottom, float width)
{
    d.drawLineWithWidth(c, x, top, x, bottom, width);
}

// One glyph for each staff of the span, at exactly the x given, with the font set once before the
// first. Callers choose whether that x starts from 200.4 or from the truncated 200.
Expected dotsAt(float x)
{
    return [x](Drawer& d, Canvas& c, const BarlineFixture& f) {
        d.setVeyrand(ps);
        for (int32_t i = f.span->startStaff(); i <= f.span->endStaff(); ++i) {
            const LMStaff& staff = f.staff(static_cast<std::size_t>(i));
            d.placeVeyrandCharCodeAt(c, 16, 1, x, staff.y1(), staff.pointSize());
        }
    };
}

// Each pair is an offset from the truncated x and a line width, both in points. The list is
// captured by value because the returned function outlives the argument.
Expected lines(std::vector<std::pair<float, float>> offsetsAndWidths)
{
    return [offsetsAndWidths](Drawer& d, Canvas& c, const BarlineFixture& f) {
        for (const auto& [offset, width] : offsetsAndWidths) {
            line(d, c, std::trunc(barX) + offset, f.top(), f.bottom(), width);
        }
    };
}

// Runs the first, then the second. The order is part of the expectation, since calls are compared
// in sequence: lines come before dots.
Expected both(Expected first, Expected second)
{
    return [first, second](Drawer& d, Canvas& c, const BarlineFixture& f) {
        first(d, c, f);
        second(d, c, f);
    };
}

// 24 / 48 gives a width of 0.5.
const float thin = ps / 48.0f;
// The thick line comes first: 1.296 left of 200, so at 198.704 and 4.32 wide. The thin one follows
// at 193.28. Kinds 24 and 27 share this pair, on the staves and on the conductor line.
const std::vector<std::pair<float, float>> finalLines {{-0.054f * ps, 0.18f * ps}, {-0.28f * ps, thin}};

// Draws the span by itself, without going through its system barline. What the system barline adds
// when it draws, such as the colour call seen in the hidden-span test, is therefore absent from
// this recording.
RecordingCanvas drawnBy(BarlineFixture& f, Drawer& drawer)
{
    RecordingCanvas canvas(false);
    f.span->drawImage({canvas, drawer, everywhere, 0});
    return canvas;
}

// An empty function stands for a kind that draws nothing and gives an empty recording; calling it
// unchecked would throw. Both sides use the same drawer, so fonts and sizes agree.
RecordingCanvas expectedOf(const Expected& expected, BarlineFixture& f, Drawer& drawer)
{
    RecordingCanvas canvas(false);
    if (expected) {
        expected(drawer, canvas, f);
    }
    return canvas;
}

// Compares the whole recording for each kind with the same calls made by hand, on a span over all
// three staves.
TEST(LMBarlineDrawing, EveryKindDrawsItsNormalForm)
{
    TestFontFinder fonts;
    Drawer drawer {fonts};
    const float x = std::trunc(barX);
    struct Row {
        int32_t kind;
        Expected expected;
    };
    // Kinds without a form of their own, here 20, 21, 23, 30 and even 99, fall back to the single
    // thin line. Kind 29 measures its dots from the truncated x, at 188 and 202.4, while 26 and 27
    // measure from 200.4, giving 202.8 and 188.4. Kind 31 is a short line from 6 points above the
    // top staff down to its top.
    const std::vector<Row> rows {
        {19, lines({{0.0f, thin}})},
        {20, lines({{0.0f, thin}})},
        {21, lines({{0.0f, thin}})},
        {23, lines({{0.0f, thin}})},
        {30, lines({{0.0f, thin}})},
        {99, lines({{0.0f, thin}})},
        {22, [x](Drawer& d, Canvas& c, const BarlineFixture& f) { d.PSDottedBarline(c, x, f.top(), x, f.bottom(), ps); }},
        {24, lines(finalLines)},
        {25, lines({{0.0f, thin}, {-0.125f * ps, thin}})},
        {26, both(lines({{0.0f, thin}, {-0.2f * ps, 0.18f * ps}}), dotsAt(barX + 0.1f * ps))},
        {27, both(lines(finalLines), dotsAt(barX - 0.5f * ps))},
        {28, nullptr},
        {29, both(both(lines({{-0.24f * ps, 0.12f * ps}, {-0.032f * ps, 0.12f * ps}}), dotsAt(x - 0.5f * ps)),
                 dotsAt(x + 0.1f * ps))},
        {31, [x](Drawer& d, Canvas& c, const BarlineFixture& f) { line(d, c, x, f.top() + 0.25f * ps, f.top(), thin); }},
        {32, lines({{0.0f, thin}, {-0.125f * ps, thin}, {-0.25f * ps, thin}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        BarlineFixture f(row.kind, 0, 2);
        const RecordingCanvas drawn = drawnBy(f, drawer);
        const RecordingCanvas expected = expectedOf(row.expected, f, drawer);
        EXPECT_EQ(drawn.calls(), expected.calls());
        // Two empty recordings would also compare equal, so this demands that something was drawn
        // for all rows but kind 28.
        EXPECT_EQ(drawn.calls().empty(), row.kind == 28);
        // Holds for kind 28 too: x1 is set to 200 even when no line follows.
        EXPECT_FLOAT_EQ(f.span->x1(), x);
    }
    // The dotted kind leaves its ends behind; the others do not touch them.
    BarlineFixture dotted(22, 0, 1);
    drawnBy(dotted, drawer);
    EXPECT_FLOAT_EQ(dotted.span->y1(), dotted.top());
    EXPECT_FLOAT_EQ(dotted.span->y2(), dotted.bottom());
}

// In this style lines fill the gaps between neighbouring staves and leave the staves themselves
// clear, so a span over n staves has n - 1 gaps.
TEST(LMBarlineDrawing, GapStyleDrawsBetweenStavesOnly)
{
    TestFontFinder fonts;
    Drawer drawer {fonts};
    struct Row {
        int32_t kind;
        int32_t start;
        int32_t end;
        std::size_t strokedLines;
        int dottedLines;
    };
    // The count is gaps times lines per gap. Staves 0 to 2 have two gaps, so the double kind 25
    // gives 4 lines and the triple kind 32 gives 6; kind 27 over staves 0 to 1 gives 2. A span
    // over one staff has no gap and draws nothing. Kind 31 gets full gap lines here, not its short
    // tick.
    const std::vector<Row> rows {
        {19, 0, 2, 2, 0},
        {31, 0, 2, 2, 0},
        {19, 1, 1, 0, 0},
        {25, 0, 2, 4, 0},
        {27, 0, 1, 2, 0},  // the final form's lines, no dots
        {26, 0, 2, 4, 0},
        {29, 0, 1, 2, 0},
        {32, 0, 2, 6, 0},
        {28, 0, 2, 0, 0},
        {22, 0, 2, 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        BarlineFixture f(row.kind, row.start, row.end);
        // The style belongs to the system barline, and the span looks it up when it draws, so
        // setting it after the fixture is built is early enough.
        f.barline.setBlType(LMSystemBarline::Mensurstrich);
        const RecordingCanvas drawn = drawnBy(f, drawer);
        const auto stroked = strokedLines(drawn);
        // Repeat dots are glyphs, so this is what shows that kinds 26, 27 and 29 lose theirs in
        // this style.
        EXPECT_TRUE(glyphIds(drawn).empty());
        if (row.dottedLines == 0) {
            EXPECT_EQ(stroked.size(), row.strokedLines);
        }
        // Every line runs from one staff's bottom to the next one's top.
        for (const auto& drawnLine : row.dottedLines == 0 ? stroked : decltype(stroked) {}) {
            // Sorting the ends makes the check independent of the direction in which a line was
            // drawn.
            const float low = std::min(drawnLine.from.y, drawnLine.to.y);
            const float high = std::max(drawnLine.from.y, drawnLine.to.y);
            // Y grows upward, so the high end must meet the bottom of the upper staff and the low
            // end the top of the staff below it. Either of the two gaps will do; the count above
            // covers how many lines there are.
            const bool inAGap = (std::abs(high - f.staff(0).bottomAt(0)) < 1e-3 && std::abs(low - f.staff(1).topAt(0)) < 1e-3)
                || (std::abs(high - f.staff(1).bottomAt(0)) < 1e-3 && std::abs(low - f.staff(2).topAt(0)) < 1e-3);
            EXPECT_TRUE(inAGap) << low << ".." << high;
        }
        if (row.dottedLines > 0) {
            // Dotted lines are checked by their whole recording instead of by counting strokes.
            // They stand at the untruncated 200.4 here, whereas the normal dotted form uses 200.
            RecordingCanvas expected(false);
            drawer.PSDottedBarline(expected, barX, f.staff(0).bottomAt(0), barX, f.staff(1).topAt(0), ps);
            drawer.PSDottedBarline(expected, barX, f.staff(1).bottomAt(0), barX, f.staff(2).topAt(0), ps);
            EXPECT_EQ(drawn.calls(), expected.calls());
        }
    }
}

TEST(LMBarlineDrawing, TickStyleKeepsDottedAndInvisibleKinds)
{
    TestFontFinder fonts;
    Drawer drawer {fonts};
    const float x = std::trunc(barX);
    // The tick starts 6 points above the top staff and ends on its top, the same mark as kind 31
    // in the normal style.
    const Expected tick = [x](Drawer& d, Canvas& c, const BarlineFixture& f) {
        line(d, c, x, f.top() + 0.25f * ps, f.top(), thin);
    };
    struct Row {
        int32_t kind;
        Expected expected;
    };
    // Final and repeat kinds shrink to the bare tick, without thick line or dots. Kind 22 still
    // runs the full height of the span, and 28 still draws nothing.
    const std::vector<Row> rows {
        {19, tick},
        {24, tick},
        {27, tick},
        {29, tick},
        {28, nullptr},
        {22, [x](Drawer& d, Canvas& c, const BarlineFixture& f) { d.PSDottedBarline(c, x, f.top(), x, f.bottom(), ps); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        BarlineFixture f(row.kind, 0, 2);
        f.barline.setBlType(LMSystemBarline::Tick);
        EXPECT_EQ(drawnBy(f, drawer).calls(), expectedOf(row.expected, f, drawer).calls());
    }
}

TEST(LMBarlineDrawing, HiddenSpansKeepOnlyTheBeginRepeat)
{
    TestFontFinder fonts;
    Drawer drawer {fonts};
    BarlineFixture f(27, 0, 2);
    // Hiding is a flag on the span, apart from its kind, so even the repeat end with its lines and
    // dots vanishes.
    f.span->setIsHidden(true);
    EXPECT_TRUE(drawnBy(f, drawer).calls().empty());

    MSpine& spine = *f.system->systemSpine().front();
    // The begin repeat takes its place from the spine's first button, not from the barline's x.
    spine.setButtons({std::make_shared<LayoutButton>(LayoutButton::Kind::Spine, 150.0f, 0.0f, 5.0f, 12.0f)});
    // Calling front on an empty list is undefined, so the test stops here if the button did not
    // arrive.
    ASSERT_FALSE(spine.buttons().empty());
    const float xb = spine.buttons().front()->xPos() - 0.75f * ps;
    // The begin repeat is a flag of the system barline, which is why it survives the hiding of the
    // span.
    f.barline.setHasBeginRepeat(true);
    RecordingCanvas drawn(false);
    // Drawn through the system barline this time, since that is what holds the flag.
    f.barline.drawImage({drawn, drawer, everywhere, 0});
    RecordingCanvas expected(false);
    // The system barline sets its colour before anything else, so the expected recording has to
    // open with the same call.
    f.barline.setColor(expected);
    lines({})(drawer, expected, f);
    // The same shape as kind 26, moved to xb: a thin line, a thick one 4.8 points to its left, and
    // dots 2.4 points to its right on the staves of the span.
    line(drawer, expected, xb, f.top(), f.bottom(), thin);
    line(drawer, expected, xb - 0.2f * ps, f.top(), f.bottom(), 0.18f * ps);
    dotsAt(xb + 0.1f * ps)(drawer, expected, f);
    EXPECT_EQ(drawn.calls(), expected.calls());

    // Without a spine for the measure there is nothing to stand in front of.
    f.barline.setMeasureNum(40);
    RecordingCanvas none(false);
    // Called on the span directly, so no colour call comes first and the recording can be expected
    // to be wholly empty.
    f.span->drawBeginRepeat({none, drawer, everywhere, 0});
    EXPECT_TRUE(none.calls().empty());
}

TEST(LMBarlineDrawing, ConductorMarkIsTwentyFourPointsHighAcrossTheConductorLine)
{
    TestFontFinder fonts;
    Drawer drawer {fonts};
    // The top staff's bottom line is at 500: the conductor line runs at 590,
    // so every mark goes from 602 down to 578, at the barline's x cut to 200,
    // whatever staves the span covers and whether or not it is hidden.
    const float x = 200.0f;
    // The ends are fixed at 602 and 578, so the staves passed in play no part. Offsets count from
    // 200 as they do on the staves.
    const auto mark = [](std::vector<std::pair<float, float>> offsetsAndWidths) {
        return [offsetsAndWidths](Drawer& d, Canvas& c, const BarlineFixture&) {
            for (const auto& [offset, width] : offsetsAndWidths)
                line(d, c, 200.0f + offset, 602.0f, 578.0f, width);
        };
    };
    // A single dot glyph at the lower end of the mark, where the staves would have had one each.
    const auto dot = [](float at) {
        return [at](Drawer& d, Canvas& c, const BarlineFixture&) {
            d.setVeyrand(ps);
            d.placeVeyrandCharCodeAt(c, 16, 1, at, 578.0f, ps);
        };
    };
    struct Row {
        int32_t kind;
        bool hidden;
        Expected expected;
    };
    // The hidden kind 27 still gets both lines and its dot. The triple kind 32 is cut down to one
    // thin line, while the double kind 25 keeps two. Dots are measured from 200 here, so kind 26
    // has its dot at 202.4, not at 202.8 as on the staves.
    const std::vector<Row> rows {
        {19, false, mark({{0.0f, thin}})},
        {19, true, mark({{0.0f, thin}})},
        {32, false, mark({{0.0f, thin}})},
        {22, false, [x](Drawer& d, Canvas& c, const BarlineFixture&) { d.PSDottedBarline(c, x, 602.0f, x, 578.0f, ps); }},
        {24, false, mark(finalLines)},
        {25, false, mark({{0.0f, thin}, {-0.125f * ps, thin}})},
        {26, false, both(mark({{0.0f, thin}, {-0.2f * ps, 0.18f * ps}}), dot(x + 0.1f * ps))},
        {27, true, both(mark(finalLines), dot(x - 0.5f * ps))},
        {28, false, nullptr},
        {29, false, both(both(mark({{-0.24f * ps, 0.12f * ps}, {-0.032f * ps, 0.12f * ps}}), dot(x - 0.5f * ps)),
                        dot(x + 0.1f * ps))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + (row.hidden ? " hidden" : ""));
        BarlineFixture f(row.kind, 0, 2);
        f.span->setIsHidden(row.hidden);
        // A second span below the first says nothing on the conductor line.
        auto lower = std::make_shared<LMBarline>();
        // A final kind, so if this span were drawn as well, two more lines would appear in the
        // recording.
        lower->setRoutineCode(24);
        lower->setStartStaff(2);
        lower->setEndStaff(2);
        f.barline.addBarline(lower);
        RecordingCanvas drawn(false);
        f.barline.drawConductorBarline({drawn, drawer, everywhere, 0});
        RecordingCanvas expected(false);
        drawer.setMusicFont(ps);
        if (row.expected)
            row.expected(drawer, expected, f);
        EXPECT_EQ(drawn.calls(), expected.calls());
    }
}

TEST(LMBarlineDrawing, RepeatDotsStopAtTheLastStaff)
{
    TestFontFinder fonts;
    Drawer drawer {fonts};
    // The range runs to staff 7 in a system of three staves. The drawing has to stop after staff 2
    // and not read past the list.
    BarlineFixture f(26, 1, 7);
    RecordingCanvas drawn(false);
    f.span->drawRepeatDotsAt({drawn, drawer, everywhere, 0}, 150.0f);
    RecordingCanvas expected(false);
    drawer.setVeyrand(ps);
    // Staff 0 lies above the span's start, so dots are left for staves 1 and 2 alone. They stand
    // at the x passed in, not at the barline's.
    for (std::size_t i : {1u, 2u}) {
        drawer.placeVeyrandCharCodeAt(expected, 16, 1, 150.0f, f.staff(i).y1(), ps);
    }
    EXPECT_EQ(drawn.calls(), expected.calls());
}

TEST(LMBarline, EraseRectComesFromTheStavesNotTheDottedEnds)
{
    BarlineFixture f(19, 0, 2);
    // A span not yet drawn has no stored ends. With y1 at 0, a rectangle built from them would
    // miss the staves, so the values below can only come from the staves.
    ASSERT_EQ(f.span->y1(), 0.0f);
    const Rect erase = f.span->getEraseRect();
    // A margin of 6 points on each side, around the untruncated x: 194.4 to 206.4. Y grows upward,
    // so the rectangle's y is the span's bottom less 6.
    EXPECT_NEAR(erase.x, barX - 6.0, 1e-4);
    EXPECT_NEAR(erase.maxX(), barX + 6.0, 1e-4);
    EXPECT_NEAR(erase.y, f.bottom() - 6.0, 1e-4);
    EXPECT_NEAR(erase.maxY(), f.top() + 6.0, 1e-4);
}

// Taking the previous kind is a swap, not a copy, so doing it twice returns to where it began.
// That lets one call serve for both directions.
TEST(LMBarline, PreviousKindIsExchangedAndCopied)
{
    LMBarline span;
    span.setRoutineCode(LMBarline::repeatEndCode);
    span.savePrevBarline();
    span.setRoutineCode(LMBarline::noBarlineCode);
    // Before this the kind is noBarlineCode and the saved one repeatEndCode; afterwards they have
    // changed places.
    span.setFromPrevType();
    EXPECT_EQ(span.routineCode(), LMBarline::repeatEndCode);
    EXPECT_EQ(span.prevType(), LMBarline::noBarlineCode);
    span.setFromPrevType();
    EXPECT_EQ(span.routineCode(), LMBarline::noBarlineCode);
    // At this point the kind and the saved kind differ, so a copy that took one for the other
    // would be noticed.
    const auto copy = std::dynamic_pointer_cast<LMBarline>(span.copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->prevType(), LMBarline::repeatEndCode);
    span.toggleIsHidden();
    EXPECT_TRUE(span.isHidden());
}

// Collects the barline records of a Lumora export run.
class VerticalRecords : public LumoraRecordWriter {
public:
    void writeNote(const LumoraNoteRecord&) override {}
    void writeTie(const LumoraTieRecord&) override {}
    // Records are kept in the order they are written, and the tests compare that order as well.
    void writeVertical(const LumoraVerticalRecord& record) override { records.push_back(record); }
    void writeLine(const LumoraLineRecord& record) override { lines.push_back(record); }
    int32_t xCoord(int32_t x) const override { return lMXCoord(x); }
    // 792 is the page height the y values are turned against. The expectations pass the same
    // number to lMYCoord, so the two must be changed together.
    int32_t yCoord(int32_t y) const override { return lMYCoord(y, 792); }
    // Fixed answers to the questions a writer may be asked; the expected records below are built
    // without them.
    int32_t staffNumberOf(const LMImage&) const override { return 1; }
    bool firstInSystem(int32_t) const override { return false; }
    bool sameSystem(int32_t, int32_t) const override { return true; }
    float measureStartX(int32_t) const override { return 0.0f; }
    float measureBarlineX(int32_t) const override { return 0.0f; }

    std::vector<LumoraVerticalRecord> records;
    std::vector<LumoraLineRecord> lines;
};

// Exports straight after building the fixture, with no drawing before it, so the records have to
// come from the staves and the barline's x.
TEST(LMBarlineExport, KindsWriteTheirRecordsWithoutBeingDrawn)
{
    struct Row {
        int32_t kind;
        std::vector<std::pair<int16_t, int32_t>> typesAndShifts;
    };
    // A shift is counted in record units to the right: the double kind writes two plain barlines 3
    // apart, the triple three at 0, 3 and 6. Kinds 20, 29 and 31 draw lines on screen but write no
    // record, and neither does an unknown kind such as 400.
    const std::vector<Row> rows {
        {19, {{lumoraBarlineType, 0}}},
        {24, {{lumoraDoubleBarlineType, 0}}},
        {25, {{lumoraBarlineType, 0}, {lumoraBarlineType, 3}}},
        {26, {{lumoraRepeatStartType, 0}}},
        {27, {{lumoraRepeatEndType, 0}}},
        {32, {{lumoraBarlineType, 0}, {lumoraBarlineType, 3}, {lumoraBarlineType, 6}}},
        {20, {}},
        {28, {}},
        {29, {}},
        {31, {}},
        {400, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        BarlineFixture f(row.kind, 0, 2);
        VerticalRecords out;
        f.barline.writeLMImage(out);
        // The x is cut to 200 before conversion and is not put through lMGrid, unlike the two y
        // values below. The shift is added after the conversion.
        const int32_t x = lMXCoord(static_cast<int32_t>(barX));
        const int32_t top = lMGrid(lMYCoord(static_cast<int32_t>(f.top()), 792));
        const int32_t bottom = lMGrid(lMYCoord(static_cast<int32_t>(f.bottom()), 792));
        // Were the expected top 0, a record whose ends were never filled in could pass as correct.
        ASSERT_NE(top, 0);
        std::vector<LumoraVerticalRecord> expected;
        for (const auto& [type, shift] : row.typesAndShifts) {
            expected.push_back({type, x + shift, top, bottom});
        }
        EXPECT_EQ(out.records, expected);
        EXPECT_TRUE(out.lines.empty());
    }
    // The dotted kind: a plain line record of style 0 from top to bottom.
    BarlineFixture dotted(22, 0, 1);
    VerticalRecords out;
    dotted.barline.writeLMImage(out);
    EXPECT_TRUE(out.records.empty());
    const int32_t x = lMXCoord(static_cast<int32_t>(barX));
    const int32_t top = lMGrid(lMYCoord(static_cast<int32_t>(dotted.top()), 792));
    const int32_t bottom = lMGrid(lMYCoord(static_cast<int32_t>(dotted.bottom()), 792));
    EXPECT_EQ(out.lines, (std::vector<LumoraLineRecord> {{lumoraLineType, x, top, x, bottom, 0}}));
}

// A barline span as a file of some version holds it: the base groups, then
// "ii" up to version 88 and "iic" from 89.
class HandWrittenSpan : public Archivable {
public:
    HandWrittenSpan(std::string className, int32_t version, std::function<void(Coder&)> groups)
        : m_className(std::move(className)), m_version(version), m_groups(std::move(groups))
    {
    }
    // The name written is that of the real class, so the reader builds an LMBarline or LMBrace
    // from this record. The view points into the member and lives as long as this object.
    std::string_view archiveClassName() const override { return m_className; }
    // Nothing to read: objects of this class are only written.
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        // The first number is the kind: 9 for a brace, 25 for a barline, and the test looks for
        // the kind again after reading.
        coder.encodeValuesOfObjCTypes("iiiiiiii", int32_t {m_className == "LMBrace" ? 9 : 25}, int32_t {2},
            int32_t {0}, int32_t {0}, int32_t {1}, int32_t {1}, int32_t {-1}, int32_t {0});
        // Of these, the first comes back as x1 and the fifth as the point size.
        coder.encodeValuesOfObjCTypes("ffffffff", 10.0f, 10.0f, 50.0f, 50.0f, 20.0f, 0.0f, 0.0f, 0.0f);
        // Two base groups depend on the version. Records of 88 and 89 have neither, and those of
        // 200 and later have both. The order is that of the stream, so the groups cannot be
        // swapped.
        if (m_version >= 125) {
            coder.encodeValuesOfObjCTypes("c", true);
        }
        if (m_version >= 180) {
            coder.encodeRect(ArchiveRect {{5.0f, 30.0f}, {20.0f, 40.0f}});
        }
        // The span's own values follow the base groups, as the subclass part of the record.
        m_groups(coder);
    }

private:
    std::string m_className;
    int32_t m_version;
    std::function<void(Coder&)> m_groups;
};

TEST(StaffSpanArchiveVersions, HandWrittenRecordsReadWithEveryField)
{
    struct Row {
        const char* what;
        const char* className;
        int32_t version;
        std::function<void(Coder&)> groups;
        int32_t start, end;
        bool hidden;
        int32_t offset;
    };
    // Ranges are put in order on reading: -4 to -9 becomes 0 to 0, and a brace from 3 to 1 becomes
    // 3 to 3, the end being raised to the start. Version 88 has no hidden flag, so its span reads
    // as visible. The third number of a brace is its offset.
    const std::vector<Row> rows {
        {"barline 88", "LMBarline", 88, [](Coder& c) { c.encodeValuesOfObjCTypes("ii", int32_t {1}, int32_t {3}); },
            1, 3, false, 0},
        {"barline 89", "LMBarline", 89,
            [](Coder& c) { c.encodeValuesOfObjCTypes("iic", int32_t {2}, int32_t {4}, true); }, 2, 4, true, 0},
        {"barline 353", "LMBarline", 353,
            [](Coder& c) { c.encodeValuesOfObjCTypes("iic", int32_t {0}, int32_t {5}, false); }, 0, 5, false, 0},
        {"barline out of order", "LMBarline", 200,
            [](Coder& c) { c.encodeValuesOfObjCTypes("iic", int32_t {-4}, int32_t {-9}, true); }, 0, 0, true, 0},
        {"brace", "LMBrace", 300,
            [](Coder& c) { c.encodeValuesOfObjCTypes("iii", int32_t {1}, int32_t {2}, int32_t {3}); }, 1, 2, false, 3},
        {"brace reversed", "LMBrace", 300,
            [](Coder& c) { c.encodeValuesOfObjCTypes("iii", int32_t {3}, int32_t {1}, int32_t {1}); }, 3, 3, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts at a value other than the expected 77, so the check below passes only if
        // readOlder has filled it in.
        int32_t tag = 0;
        const auto read = readOlder<LMStaffSpan>(
            std::make_shared<HandWrittenSpan>(row.className, row.version, row.groups), row.version, tag);
        EXPECT_EQ(tag, 77);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->archiveClassName(), row.className);
        EXPECT_EQ(read->startStaff(), row.start);
        EXPECT_EQ(read->endStaff(), row.end);
        EXPECT_FLOAT_EQ(read->x1(), 10.0f);
        EXPECT_FLOAT_EQ(read->pointSize(), 20.0f);
        // The pointer cast gives null for a brace and so picks the branch. In the other branch the
        // cast is to a reference, which throws if the object is not a brace either.
        if (const auto* span = dynamic_cast<const LMBarline*>(read.get())) {
            EXPECT_EQ(span->routineCode(), 25);
            EXPECT_EQ(span->isHidden(), row.hidden);
            // The previous kind is not in the record, so a span just read has the default.
            EXPECT_EQ(span->prevType(), LMBarline::singleCode);
            // The link to the system barline is not part of the span's own record, so a span read
            // alone has none.
            EXPECT_EQ(span->systemBarline(), nullptr);
        } else {
            const auto& brace = dynamic_cast<const LMBrace&>(*read);
            EXPECT_EQ(brace.routineCode(), LMBrace::pianoBraceCode);
            EXPECT_EQ(brace.offset(), row.offset);
        }
    }
}

// The bytes a span ends with: the new type string "iic", start 2, end 5, hidden,
// then the end of the object; the previous kind is not written.
TEST(StaffSpanArchiveVersions, BarlineGroupEndsTheRecord)
{
    auto span = std::make_shared<LMBarline>();
    span->setStartStaff(2);
    span->setEndStaff(5);
    span->setIsHidden(true);
    // Differs from the default, so that its absence from the file shows when the span is read
    // back.
    span->setPrevType(27);
    const Bytes bytes = typedArchive(span, saving);
    const Bytes tail = {0x84, 0x03, 'i', 'i', 'c', 0x02, 0x05, 0x01, 0x86};
    // Without this check, stepping back by the tail's length could go past the beginning of a
    // shorter archive.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);
    // The keyed form drops the previous kind as well: 27 went in and the single kind comes out.
    const auto keyed = keyedRoundTrip(span);
    ASSERT_TRUE(keyed);
    EXPECT_TRUE(keyed->isHidden());
    EXPECT_EQ(keyed->endStaff(), 5);
    EXPECT_EQ(keyed->prevType(), LMBarline::singleCode);
}

TEST(StaffSpanArchiveVersions, LinkingPinsRangesInsideTheSystem)
{
    BarlineFixture f(19, 0, 2);
    // Both ends lie past the last staff, number 2, and linking brings both down to it. Only then
    // is the range fit for looking up staves.
    f.span->setStartStaff(5);
    f.span->setEndStaff(9);
    f.barline.linkObjects(&f.fixture.score, f.system.get());
    EXPECT_EQ(f.span->startStaff(), 2);
    EXPECT_EQ(f.span->endStaff(), 2);

    LMSystemBrace& braces = f.system->brace();
    auto brace = std::make_shared<LMBrace>();
    // Here just the end is out of range, so the start must stay at 1 while 12 becomes 2.
    brace->setStartStaff(1);
    brace->setEndStaff(12);
    braces.addBrace(brace);
    braces.linkObjects(&f.fixture.score, f.system.get());
    EXPECT_EQ(brace->startStaff(), 1);
    EXPECT_EQ(brace->endStaff(), 2);
}

TEST(LMBraceExport, RecordsFollowTheStavesWithoutDrawing)
{
    BarlineFixture f(19, 0, 2);
    LMSystemBrace& braces = f.system->brace();
    braces.setPointSize(ps);
    f.system->newBrace(1, 0, 1);  // piano brace
    f.system->newBrace(1, 0, 1);  // a second one, one step left
    // Gives the braces their places for the staves as they are now. It is not called again after
    // the staves move, so ends kept from here would be out of date in the export.
    f.system->recalcBrace();
    // The staves move after the last placing; the export sees where they are.
    for (std::size_t i = 0; i < 3; ++i) {
        f.system->staffList()[i]->sety1(400.0f - 80.0f * static_cast<float>(i));
    }
    VerticalRecords out;
    // Each brace writes itself, in list order, which is also the order of the expected records.
    for (const auto& brace : braces.braceList()) {
        brace->writeLMImage(out);
    }
    // Values are cut to whole points before conversion. For braces the x goes through lMGrid as
    // well, which it does not for barlines.
    const auto y = [](float v) { return lMGrid(lMYCoord(static_cast<int32_t>(v), 792)); };
    const auto x = [](float v) { return lMGrid(lMXCoord(static_cast<int32_t>(v))); };
    const float braceX = braces.x1();
    const float top = f.staff(0).braceTop();
    const float bottom = f.staff(1).braceBottom();
    // Both braces cover staves 0 and 1 and so share their ends; the second stands 0.3 of the point
    // size, 7.2 points, further left.
    const std::vector<LumoraVerticalRecord> expected {
        {lumoraCurlyBraceType, x(braceX), y(top), y(bottom)},
        {lumoraCurlyBraceType, x(braceX - 0.3f * ps), y(top), y(bottom)},
    };
    EXPECT_EQ(out.records, expected);
}

}  // namespace
}  // namespace tessarel
