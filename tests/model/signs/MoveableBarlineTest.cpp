// Free-standing barlines: their ends, erase rectangle, Lumora records, drawing
// and archive.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "interchange/LumoraRecordWriter.h"
#include "model/signs/LMMoveableBarline.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// This writer keeps the vertical and line records in the order they arrive, so a test can compare
// them afterwards. Notes and ties are dropped, and the layout questions get fixed answers.
class Records : public LumoraRecordWriter {
public:
    void writeNote(const LumoraNoteRecord&) override {}
    void writeTie(const LumoraTieRecord&) override {}
    void writeVertical(const LumoraVerticalRecord& record) override { vertical.push_back(record); }
    void writeLine(const LumoraLineRecord& record) override { lines.push_back(record); }
    // Both coordinates go through the same conversions, with the same 792, that the test uses for
    // its expected values.
    int32_t xCoord(int32_t x) const override { return lMXCoord(x); }
    int32_t yCoord(int32_t y) const override { return lMYCoord(y, 792); }
    int32_t staffNumberOf(const LMImage&) const override { return 1; }
    bool firstInSystem(int32_t) const override { return false; }
    bool sameSystem(int32_t, int32_t) const override { return true; }
    float measureStartX(int32_t) const override { return 0.0f; }
    float measureBarlineX(int32_t) const override { return 0.0f; }

    std::vector<LumoraVerticalRecord> vertical;
    std::vector<LumoraLineRecord> lines;
};

// The barline spans its staff exactly: the staff stands at y 300 with size 24, so the ends are at
// 324 and 300. The barline is given the address of the staff held here, so it should not be used
// once this struct is gone.
struct Placed {
    LMStaff staff;
    std::shared_ptr<LMMoveableBarline> barline = std::make_shared<LMMoveableBarline>();

    explicit Placed(int32_t kind)
    {
        staff.setPointSize(24.0f);
        staff.sety1(300.0f);
        barline->setRoutineCode(kind);
        barline->setPointSize(24.0f);
        barline->setStaffAssoc(&staff);
        barline->setx1(201.0f);
        barline->sety1(324.0f);
        barline->sety2(300.0f);
    }
};

// Moving the first end changes x for both ends but leaves the other end's y alone. The erase
// rectangle must then start from whichever end is lower: 280 - 4.8, with height 20 + 2 * 4.8. It
// is 24 wide, centred on x 210.
TEST(LMMoveableBarline, EndsMoveApartAndTheEraseRectFollows)
{
    Placed placed(LMMoveableBarline::singleCode);
    LMMoveableBarline& barline = *placed.barline;
    EXPECT_EQ(barline.numCP(), 2);
    // The upper end dragged below the lower one.
    barline.adjustToNewPoint({210.0, 280.0});
    EXPECT_FLOAT_EQ(barline.x1(), 210.0f);
    EXPECT_FLOAT_EQ(barline.x2(), 210.0f);
    EXPECT_FLOAT_EQ(barline.y2(), 300.0f);
    const Rect erase = barline.getEraseRect();
    EXPECT_FLOAT_EQ(erase.x, 198.0f);
    EXPECT_FLOAT_EQ(erase.width, 24.0f);
    EXPECT_FLOAT_EQ(erase.y, 280.0f - 4.8f);
    EXPECT_FLOAT_EQ(erase.height, 20.0f + 9.6f);
    barline.adjustToNewPoint2({215.0, 312.0});
    // A step is 24 / 8 = 3 points, so the second end at 312 counts as (312 - 300) / 3 = 4. It has
    // to be counted before adjustToStaff, which sets the ends from their steps: 300 + 8 * 3 = 324
    // and 300 + 4 * 3 = 312.
    barline.countSteps2();
    EXPECT_EQ(barline.steps2(), 4);
    barline.setSteps(8);
    barline.adjustToStaff();
    EXPECT_FLOAT_EQ(barline.y1(), 324.0f);
    EXPECT_FLOAT_EQ(barline.y2(), 312.0f);
}

// Kind 303 is one record of the double type, while 304 and 318 are built from two and three plain
// barlines set 3 units apart. Kind 301 gives a line record instead of a vertical one, and the last
// three kinds give nothing.
TEST(LMMoveableBarline, LumoraRecordsByKind)
{
    struct Row {
        int32_t kind;
        std::vector<std::pair<int16_t, int32_t>> typesAndShifts;
        bool line;
    };
    const std::vector<Row> rows {
        {300, {{lumoraBarlineType, 0}}, false},
        {301, {}, true},
        {303, {{lumoraDoubleBarlineType, 0}}, false},
        {304, {{lumoraBarlineType, 0}, {lumoraBarlineType, 3}}, false},
        {305, {{lumoraRepeatStartType, 0}}, false},
        {306, {{lumoraRepeatEndType, 0}}, false},
        {318, {{lumoraBarlineType, 0}, {lumoraBarlineType, 3}, {lumoraBarlineType, 6}}, false},
        {302, {}, false},
        {307, {}, false},
        {308, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Placed placed(row.kind);
        Records out;
        placed.barline->writeLMImage(out);
        // The x is converted, then put on the grid, and the shift is added after that, so the
        // strokes keep their exact distance. The y values are converted but not gridded.
        const int32_t x = lMGrid(lMXCoord(201));
        const int32_t ya = lMYCoord(324, 792);
        const int32_t yb = lMYCoord(300, 792);
        std::vector<LumoraVerticalRecord> expected;
        for (const auto& [type, shift] : row.typesAndShifts)
            expected.push_back({type, x + shift, ya, yb});
        EXPECT_EQ(out.vertical, expected);
        // Just the number of line records is checked, not what they hold.
        EXPECT_EQ(out.lines.size(), row.line ? 1u : 0u);
    }
}

TEST(LMMoveableBarline, NoBarlineKindsShowOnlyHandlesAndDotsStayOnTheStaff)
{
    TestFontFinder fonts;
    Drawer drawer {fonts};
    for (const int32_t kind : {302, 308}) {
        Placed placed(kind);
        placed.barline->setImageBounds({0, 0, 1000, 1000});
        RecordingCanvas print(false);
        placed.barline->drawImage({print, drawer, {0, 0, 1000, 1000}, 0});
        EXPECT_TRUE(painted(print).empty()) << kind;
    }
    // A repeat end far longer than its staff: one dots sign, on its own staff.
    Placed placed(LMMoveableBarline::repeatEndCode);
    // The barline now runs from 324 down to 100, 224 points against a staff of 24.
    placed.barline->sety2(100.0f);
    placed.barline->setImageBounds({0, 0, 1000, 1000});
    RecordingCanvas drawn(false);
    placed.barline->drawImage({drawn, drawer, {0, 0, 1000, 1000}, 0});
    RecordingCanvas dots(false);
    drawer.setVeyrand(24.0f);
    // The expected sign stands half the point size to the left of the barline, at 189, and at the
    // staff's y of 300 instead of the barline's low end at 100.
    drawer.placeVeyrandCharCodeAt(dots, 16, 1, 201.0f - 12.0f, 300.0f, 24.0f);
    EXPECT_EQ(glyphIds(drawn), glyphIds(dots));
    EXPECT_EQ(glyphPositions(drawn), glyphPositions(dots));
}

// A negative step count shows that the sign survives the typed archive, the keyed archive and the
// copy.
TEST(LMMoveableBarline, ArchiveKeepsTheLowerEndSteps)
{
    Placed placed(LMMoveableBarline::thinTripleCode);
    placed.barline->setSteps2(-3);
    for (const auto& read : {typedRoundTrip(placed.barline), keyedRoundTrip(placed.barline),
             std::dynamic_pointer_cast<LMMoveableBarline>(placed.barline->copyWithZone())}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->steps2(), -3);
        EXPECT_EQ(read->routineCode(), LMMoveableBarline::thinTripleCode);
    }
    // The typed record ends with its own group: "i" and the steps.
    const std::vector<uint8_t> bytes = typedArchive(placed.barline, saving);
    // The steps appear as 0xfd, which is -3 as a signed byte.
    const std::vector<uint8_t> tail = {0x84, 0x01, 'i', 0xfd, 0x86};
    // Without five bytes at least, stepping back from the end in the next check would leave the
    // vector.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 5, bytes.end()), tail);
}

}  // namespace
}  // namespace tessarel
