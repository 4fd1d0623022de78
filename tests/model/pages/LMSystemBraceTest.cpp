/*
 * Checks a system's set of braces from several sides: the staff ranges it holds, the left barline
 * that depends on them, copying, both archive forms, drawing and export. Braces enter a set
 * through addBrace or through the system's newBrace, and the set gives them an offset, a point
 * size and a pointer back to itself. Staff positions feed recalcBrace, and the drawing and export
 * tests then compare the results with coordinates worked out from the same staves. Objects read
 * from an archive have no system until linkObjects is called, which the last test covers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "interchange/LumoraRecordWriter.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMBrace.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SystemTestSupport.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace lm_system_brace_test {

using namespace tessarel::test;
using Ranges = std::vector<std::pair<int32_t, int32_t>>;

// Builds a brace that belongs to no set yet. The range is taken as given, so a start greater than
// the end passes through, which the reversed-brace case below relies on.
std::shared_ptr<LMBrace> braceOf(int32_t code, int32_t start, int32_t end)
{
    auto brace = std::make_shared<LMBrace>();
    brace->setRoutineCode(code);
    brace->setStartStaff(start);
    brace->setEndStaff(end);
    return brace;
}

// Reads the ranges in list order, without sorting, so a comparison with this result pins the order
// of the braces as well as their staves.
Ranges rangesOf(const LMSystemBrace& set)
{
    Ranges ranges;
    for (const auto& brace : set.braceList()) {
        ranges.emplace_back(brace->startStaff(), brace->endStaff());
    }
    return ranges;
}

// The offset counts how far a brace must step left to clear those it overlaps. Staves 0 to 1 lie
// inside 0 to 3, giving 1, and staves 1 to 2 meet both earlier braces at staff 1, giving 2.
TEST(LMSystemBrace, OverlappingBracesMoveLeftAndAreFoundInTheirOrder)
{
    LMSystemBrace set;
    set.setPointSize(24.0f);
    set.addBrace(braceOf(LMBrace::bracketCode, 0, 3));
    set.addBrace(braceOf(LMBrace::pianoBraceCode, 0, 1));
    set.addBrace(braceOf(LMBrace::lineCode, 1, 2));
    EXPECT_EQ(set.braceList()[0]->offset(), 0);
    EXPECT_EQ(set.braceList()[1]->offset(), 1);
    EXPECT_EQ(set.braceList()[2]->offset(), 2);
    EXPECT_EQ(set.braceList()[1]->systemBrace(), &set);
    // The helper sets no point size, so 24 can reach the brace only from the set.
    EXPECT_EQ(set.braceList()[1]->pointSize(), 24.0f);
    // The first brace covering a staff is found, the last one is removed.
    EXPECT_EQ(set.getBraceOnStaff(1), set.braceList()[0].get());
    EXPECT_EQ(set.getBraceOnStaff(5), nullptr);
    // Staff 1 lies in all three ranges, so the brace on staves 1 to 2, added last, is the one that
    // goes.
    set.removeBraceOnStaff(1);
    EXPECT_EQ(rangesOf(set), (Ranges {{0, 3}, {0, 1}}));
    // Kind 4 keeps the brace with the code that draws nothing.
    set.changeBraceOnStaff(4, 1);
    // Both remaining ranges hold staff 1. The change lands on the later brace, as removal does,
    // and the bracket at index 0 keeps its code.
    EXPECT_EQ(set.braceList()[1]->routineCode(), LMBrace::noBraceCode);
    EXPECT_EQ(set.braceList()[0]->routineCode(), LMBrace::bracketCode);
    // A reversed brace counts only at its two ends.
    set.addBrace(braceOf(LMBrace::bracketCode, 5, 2));
    // Staff 4 lies between the ends 5 and 2, but they are in reverse order, so it does not count
    // as covered and all three braces stay.
    set.removeBraceOnStaff(4);
    EXPECT_EQ(set.braceList().size(), 3u);
    // Staff 2 is an end of the reversed brace and also lies inside 0 to 3. The later brace is
    // taken, so the bracket survives.
    set.removeBraceOnStaff(2);
    EXPECT_EQ(rangesOf(set), (Ranges {{0, 3}, {0, 1}}));
}

// Kinds 0 to 3 have a code each. Kind 4 and values past either end of the table, here 5 and -1,
// give 340, so an unknown kind still yields a usable code.
TEST(LMSystemBrace, BraceKindsConvertByTable)
{
    const std::vector<std::pair<int32_t, int32_t>> rows {{0, 6}, {1, 9}, {2, 8}, {3, 7}, {4, 340}, {5, 340}, {-1, 340}};
    for (const auto& [kind, code] : rows) {
        EXPECT_EQ(LMSystemBrace::braceConvert(kind), code) << kind;
    }
}

// One set is carried through every step, so each expected range builds on the one before it, and a
// step cannot be moved or dropped without recomputing those that follow.
TEST(LMSystemBrace, RangesFollowInsertedAndDeletedStaves)
{
    LMSystemBrace set;
    set.addBrace(braceOf(6, 0, 3));
    // Staff 2 lies inside 0 to 3, so the start stays and the end drops by one.
    set.deleteStaff(2);
    EXPECT_EQ(rangesOf(set), (Ranges {{0, 2}}));
    set.addBrace(braceOf(9, 2, 2));
    // Staff 2 is now the end of the first brace, which shrinks to 0 to 1, and the whole of the
    // second, which has no staff left and leaves the list.
    set.deleteStaff(2);
    EXPECT_EQ(rangesOf(set), (Ranges {{0, 1}}));
    // Staff 2 directly follows the range 0 to 1 and is taken into it, so the end moves from 1 to
    // 2.
    set.braceWithAbove(2);
    EXPECT_EQ(rangesOf(set), (Ranges {{0, 2}}));
    // The range takes in one more staff at its upper end: the start stays 0 and the end moves from
    // 2 to 3.
    set.braceWithBelow(0);
    EXPECT_EQ(rangesOf(set), (Ranges {{0, 3}}));
    // Here the brace moves without growing: both ends go up by one, from 0 to 3 into 1 to 4.
    set.adjustBracesAfter(0);
    EXPECT_EQ(rangesOf(set), (Ranges {{1, 4}}));
}

TEST(LMSystemBrace, LeftBarlineAndEraseRect)
{
    ScoreFixture fixture(3);
    const auto system = fixture.addSystem({0});
    LMSystemBrace& set = system->brace();
    set.setPointSize(24.0f);
    set.setx1(50.0f);
    const LMStaff& staff = *system->staffList().front();
    // A one-staff system without a brace is normal: no left barline, and the
    // erase rectangle is the left barline's.
    EXPECT_FALSE(set.drawsLeftBarline());
    // The rectangle leaves 6 on every side of the line: x is 50 - 6 = 44 and the width 12, while
    // the height is that of the staff plus 12. Since y grows upwards, the origin is at the staff's
    // bottom.
    EXPECT_EQ(set.getEraseRect(),
        (Rect {44.0, staff.bottom() - 6.0, 12.0, static_cast<double>(staff.top() - staff.bottom()) + 12.0}));
    // Kind 4 adds no brace at all through newBrace, whereas changeBraceOnStaff with the same kind
    // keeps the existing one in the list.
    system->newBrace(4, 0, 0);
    EXPECT_TRUE(set.braceList().empty());
    system->newBrace(0, 0, 9);  // clamped to the last staff
    ASSERT_EQ(rangesOf(set), (Ranges {{0, 0}}));
    EXPECT_TRUE(set.drawsLeftBarline());
    // The brace stays in the list but draws nothing, so the barline must depend on a brace that is
    // drawn and not on the list being non-empty.
    set.changeBraceOnStaff(4, 0);
    EXPECT_FALSE(set.drawsLeftBarline());

    // With staves of no lines at the bottom the barline ends at the lowest staff
    // with lines.
    const auto three = fixture.addSystem({0, 1, 2});
    three->staffList()[1]->sety1(three->staffList()[0]->y1() - 60.0f);
    three->staffList()[2]->sety1(three->staffList()[0]->y1() - 120.0f);
    // Codes 259 and 1259 both count as staves without lines, which leaves staff 0 as the lowest
    // one with lines.
    three->staffList()[1]->setRoutineCode(259);
    three->staffList()[2]->setRoutineCode(1259);
    // Several staves get the left barline even though no brace was added to this system.
    EXPECT_TRUE(three->brace().drawsLeftBarline());
    EXPECT_EQ(three->brace().leftBarlineBottom(), three->staffList()[0]->bottom());
    // Code 262 counts as having lines, so the end moves down to staff 1, while staff 2 is still
    // passed over.
    three->staffList()[1]->setRoutineCode(262);
    EXPECT_EQ(three->brace().leftBarlineBottom(), three->staffList()[1]->bottom());
}

// A copy holds new brace objects that point back to the copy. Sharing them with the original would
// let one set's changes or teardown reach the other's braces.
TEST(LMSystemBrace, CopiesOwnTheirBraces)
{
    auto live = std::make_shared<LMSystemBrace>();
    live->addBrace(braceOf(6, 0, 2));
    auto copy = std::dynamic_pointer_cast<LMSystemBrace>(live->copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->braceList().front(), live->braceList().front());
    EXPECT_EQ(copy->braceList().front()->systemBrace(), copy.get());
    // The copy is released and destroyed first, so the last check shows that its teardown leaves
    // the original's list intact.
    copy->releaseReferences();
    copy.reset();
    EXPECT_EQ(rangesOf(*live), (Ranges {{0, 2}}));
}

// The typed and the keyed form must restore the same things: position, ranges, codes, offsets and
// the pointers from the braces to their set.
TEST(LMSystemBrace, BothArchiveFormsReadBackEqual)
{
    auto set = std::make_shared<LMSystemBrace>();
    set->setPointSize(24.0f);
    set->setx1(40.0f);
    set->addBrace(braceOf(6, 0, 3));
    set->addBrace(braceOf(9, 1, 2));
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "typed");
        const auto read = keyed ? keyedRoundTrip(set) : typedRoundTrip(set);
        ASSERT_TRUE(read);
        // This set was never part of a system, and reading does not invent one.
        EXPECT_EQ(read->system(), nullptr);
        EXPECT_EQ(read->x1(), 40.0f);
        EXPECT_EQ(rangesOf(*read), rangesOf(*set));
        ASSERT_EQ(read->braceList().size(), 2u);
        EXPECT_EQ(read->braceList()[1]->routineCode(), 9);
        EXPECT_EQ(read->braceList()[1]->offset(), 1);
        // The pointer must lead to the set just read, not to the one that was written, and it is
        // in place without a linkObjects call here.
        EXPECT_EQ(read->braceList()[1]->systemBrace(), read.get());
    }
}

}  // namespace lm_system_brace_test
}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {
namespace lm_system_brace_test {

// The strokes the canvas recorded, as (x1, y1, x2, y2, width).
std::vector<std::vector<double>> strokes(const RecordingCanvas& canvas)
{
    // Plain numbers let EXPECT_EQ compare whole lists and print them on failure. The comparison is
    // exact, so expected coordinates should be values that a float can hold exactly.
    std::vector<std::vector<double>> lines;
    for (const auto& line : test::strokedLines(canvas))
        lines.push_back({line.from.x, line.from.y, line.to.x, line.to.y, line.width});
    return lines;
}

// All four braces cover the same two staves, so their offsets run from 0 to 3. One step is 7.2,
// which is 0.3 of the 24 point size.
TEST(LMSystemBraceDrawing, BracesStandLeftOfTheSystemByTheirOffset)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    test::ScoreFixture fixture(2);
    const auto system = fixture.addSystem({0, 1});
    const auto& staves = system->staffList();
    for (std::size_t i = 0; i < staves.size(); ++i) {
        staves[i]->setPointSize(24.0f);
        staves[i]->setx1(100.0f);
        staves[i]->sety1(500.0f - 80.0f * static_cast<float>(i));
    }
    LMSystemBrace& set = system->brace();
    set.setPointSize(24.0f);
    system->newBrace(0, 0, 1);  // bracket
    system->newBrace(1, 0, 1);  // piano brace, one step left
    system->newBrace(2, 0, 1);  // thin bracket, two steps left
    system->newBrace(3, 0, 1);  // line, three steps left but drawn at the barline
    // The staves were placed by hand and the braces added afterwards, so the positions are
    // recomputed before anything is compared with them.
    system->recalcBrace();
    const float top = staves[0]->braceTop();
    const float bottom = staves[1]->braceBottom();

    // Each row: the brace, its x and what the drawer draws for it there.
    struct Row {
        std::size_t index;
        float x;
        std::function<void(Canvas&)> expected;
    };
    // The expected drawing comes from calling the drawer directly. In the last row the x checked
    // on the brace is 100 - 21.6 = 78.4, yet its line is drawn at 100.
    const Row rows[] = {
        {0, 100.0f, [&](Canvas& c) { drawer.PSBrace(c, 100.0f, top, bottom, 24.0f); }},
        {1, 100.0f - 7.2f, [&](Canvas& c) { drawer.PSPianoBrace(c, 100.0f - 7.2f, top, 100.0f - 7.2f, bottom, 24.0f); }},
        {2, 100.0f - 14.4f, [&](Canvas& c) { drawer.PSThinBrace(c, 100.0f - 14.4f, top, bottom, 24.0f); }},
        {3, 100.0f - 21.6f, [&](Canvas& c) { drawer.drawLineWithWidth(c, 100.0f, top, 100.0f, bottom, 0.5f); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        LMBrace& brace = *set.braceList()[row.index];
        RecordingCanvas drawn(false);
        brace.drawImage({drawn, drawer, {-1000, -1000, 4000, 4000}, 0});
        EXPECT_FLOAT_EQ(brace.x1(), row.x);
        EXPECT_FLOAT_EQ(brace.y1(), top);
        EXPECT_FLOAT_EQ(brace.y2(), bottom);
        EXPECT_EQ(brace.staffAssoc(), staves[0].get());
        RecordingCanvas expected(false);
        // The brace has just drawn with this same drawer, so the font is set again to make the
        // reference independent of what that left behind.
        drawer.setMusicFont(24.0f);
        row.expected(expected);
        // An empty reference would let the loop below pass without checking a thing.
        ASSERT_FALSE(expected.calls().empty());
        // Every reference call must appear among the brace's calls. Their order is not checked,
        // and further calls are allowed.
        for (const CanvasCall& call : expected.calls()) {
            EXPECT_NE(std::find(drawn.calls().begin(), drawn.calls().end(), call), drawn.calls().end())
                << call.toString();
        }
    }

    // The erase rectangle is where the braces are, not at the page's origin.
    const Rect erase = set.getEraseRect();
    // The left edge lies 12 beyond the furthest brace, at 100 - 21.6 - 12 = 66.4, and the right
    // edge 12 beyond the barline, at 112.
    EXPECT_NEAR(erase.x, 100.0 - 21.6 - 12.0, 1e-4);
    EXPECT_NEAR(erase.maxX(), 100.0 + 12.0, 1e-4);
    // Vertically only a minimum is required: the rectangle must reach at least 6 past the braces
    // at both ends.
    EXPECT_LE(erase.y, bottom - 6.0);
    EXPECT_GE(erase.maxY(), top + 6.0);
}

// Collects the barline and brace records of a Lumora export run.
class VerticalRecords : public LumoraRecordWriter {
public:
    void writeNote(const LumoraNoteRecord&) override {}
    void writeTie(const LumoraTieRecord&) override {}
    void writeBeam(const LumoraBeamRecord&) override {}
    void writeVertical(const LumoraVerticalRecord& record) override { records.push_back(record); }
    // Both conversions match those used for the expected records below, including the 792, so the
    // two must be changed together.
    int32_t xCoord(int32_t x) const override { return lMXCoord(x); }
    int32_t yCoord(int32_t y) const override { return lMYCoord(y, 792); }
    int32_t staffNumberOf(const LMImage&) const override { return 1; }
    bool firstInSystem(int32_t) const override { return false; }
    bool sameSystem(int32_t, int32_t) const override { return true; }
    float measureStartX(int32_t) const override { return 0.0f; }
    float measureBarlineX(int32_t) const override { return 0.0f; }

    // Records stay in the order they were written, which lets the test check the sequence too.
    std::vector<LumoraVerticalRecord> records;
};

TEST(LMSystemBraceExport, LeftBarlineThenBracketsAndPianoBraces)
{
    test::ScoreFixture fixture(2);
    const auto system = fixture.addSystem({0, 1});
    const auto& staves = system->staffList();
    for (std::size_t i = 0; i < staves.size(); ++i) {
        staves[i]->setPointSize(24.0f);
        staves[i]->setx1(100.0f);
        staves[i]->sety1(500.0f - 80.0f * static_cast<float>(i));
    }
    LMSystemBrace& set = system->brace();
    set.setPointSize(24.0f);
    for (const int32_t kind : {0, 1, 2, 3}) {
        system->newBrace(kind, 0, 1);
    }
    system->recalcBrace();
    VerticalRecords out;
    set.writeLMImage(out);
    // Coordinates lose their fraction before conversion: 100 - 7.2 = 92.8 becomes 92. The expected
    // values must do the same or they could differ by one.
    const auto at = [](float v) { return lMGrid(lMYCoord(static_cast<int32_t>(v), 792)); };
    const auto x = [](float v) { return lMGrid(lMXCoord(static_cast<int32_t>(v))); };
    const float top = staves[0]->braceTop();
    const float bottom = staves[1]->braceBottom();
    // Four braces give three records after the barline's. Kinds 0 and 2 share the straight type,
    // and the barline runs between the staves' own top and bottom while the braces use braceTop
    // and braceBottom.
    const std::vector<LumoraVerticalRecord> expected {
        {lumoraBarlineType, x(100.0f), at(staves[0]->top()), at(staves[1]->bottom())},
        {lumoraStraightBraceType, x(100.0f), at(top), at(bottom)},
        {lumoraCurlyBraceType, x(100.0f - 7.2f), at(top), at(bottom)},
        {lumoraStraightBraceType, x(100.0f - 14.4f), at(top), at(bottom)},
    };
    EXPECT_EQ(out.records, expected) << "a line brace writes nothing";
    const LumoraRecord bytes = encodeLumoraVertical(expected[1]);
    // Two-byte values are stored high byte first. The x appears twice, at bytes 6 and 10.
    EXPECT_EQ(bytes[0] << 8 | bytes[1], lumoraStraightBraceType);
    EXPECT_EQ(bytes[6] << 8 | bytes[7], expected[1].x);
    EXPECT_EQ(bytes[10] << 8 | bytes[11], expected[1].x);
}

TEST(LMSystemBraceDrawing, LeftBarlineDownToTheLowestStaffWithLines)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    test::ScoreFixture fixture(3);
    const auto system = fixture.addSystem({0, 1, 2});
    const auto& staves = system->staffList();
    for (std::size_t i = 0; i < staves.size(); ++i) {
        staves[i]->setPointSize(24.0f);
        staves[i]->sety1(500.0f - 80.0f * static_cast<float>(i));
    }
    staves[2]->setRoutineCode(259);
    LMSystemBrace& set = system->brace();
    set.setPointSize(24.0f);
    set.setx1(50.0f);
    RecordingCanvas print(false);
    set.drawImage({print, drawer, {-1000, -1000, 4000, 4000}, 0});
    // The staves stand at 500, 420 and 340. The line starts at 500 + 24 = 524 and ends at 420, the
    // bottom of staff 1, because staff 2 has no lines.
    EXPECT_EQ(strokes(print), (std::vector<std::vector<double>> {{50, 524, 50, 420, 0.5}}));

    // One staff draws its left barline only under a brace that is drawn.
    const auto single = fixture.addSystem({0});
    single->staffList().front()->setPointSize(24.0f);
    single->brace().setPointSize(24.0f);
    RecordingCanvas bare(false);
    single->brace().drawImage({bare, drawer, {-1000, -1000, 4000, 4000}, 0});
    EXPECT_TRUE(strokes(bare).empty());
    // The same system is drawn before and after this call, so the added bracket alone accounts for
    // the new stroke.
    single->newBrace(0, 0, 0);
    RecordingCanvas braced(false);
    single->brace().drawImage({braced, drawer, {-1000, -1000, 4000, 4000}, 0});
    EXPECT_EQ(strokes(braced).size(), 1u);
}

}  // namespace lm_system_brace_test
}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {
namespace lm_system_brace_test {

// Copies of a live barline and brace set go through an archive, one in each form, and are then
// linked to the system they came from.
TEST(SystemRelinking, DecodedBarlinesAndBracesFindTheirSystem)
{
    test::ScoreFixture fixture(2);
    const auto system = fixture.addSystem({0, 1});
    system->newBrace(1, 0, 1);
    LMSystemBarline& live = *system->systemSpine().front()->barline();
    const auto barline = test::typedRoundTrip(std::dynamic_pointer_cast<LMSystemBarline>(live.copyWithZone()));
    const auto braces = test::keyedRoundTrip(std::dynamic_pointer_cast<LMSystemBrace>(system->brace().copyWithZone()));
    ASSERT_TRUE(barline && braces);
    // Linking must reach down to the spans and braces as well, which need the score and keep
    // pointing to their decoded owner, not to the live one.
    barline->linkObjects(&fixture.score, system.get());
    braces->linkObjects(&fixture.score, system.get());
    EXPECT_EQ(barline->system(), system.get());
    EXPECT_EQ(barline->staffAssoc(), system->topStaff());
    EXPECT_EQ(barline->barlineTypeAt(1), 19);
    for (const auto& span : barline->barlineList()) {
        EXPECT_EQ(span->score(), &fixture.score);
        EXPECT_EQ(span->systemBarline(), barline.get());
    }
    EXPECT_EQ(braces->system(), system.get());
    ASSERT_EQ(braces->braceList().size(), 1u);
    EXPECT_EQ(braces->braceList().front()->score(), &fixture.score);
    EXPECT_EQ(braces->braceList().front()->systemBrace(), braces.get());
    // The bottom is found through the system's staves, so this also shows that the new link is
    // usable.
    EXPECT_EQ(braces->bottom(), system->bottomStaff()->bottom());
}

}  // namespace lm_system_brace_test
}  // namespace
}  // namespace tessarel
