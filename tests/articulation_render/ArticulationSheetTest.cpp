// Renders every articulation, note-attached sign and free-placed ornament on
// quarter notes with stems up and down into a PNG at 4x in the test output folder
// and compares it with the golden image under golden/; UPDATE_GOLDENS=1 rewrites it.
// Articulations sit on the head side of each note and, in their own rows, on the
// stem side clear of the stem end; signs stand above (and the fermatas that turn
// over, below) both notes; free-standing articulations stand above the staff.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/notes/LMNote.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "model/signs/LMMoveableArtic.h"
#include "model/signs/LMOrnament.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {

// Shared by the staves, the notes and the marks, so that they scale together. The second test also
// derives the expected size of a mark's box from it.
constexpr float kSize = 24;
// With four columns the page is 4 * 200 = 800 points wide, which is 3200 pixels at four pixels a
// point.
constexpr double kCellWidth = 200;
constexpr double kCellHeight = 110;
constexpr int kColumns = 4;
constexpr double kPixelsPerPoint = 4;
// Notes stand below and above the middle line so each stem direction is natural.
constexpr int32_t kStemUpSteps = 2;
// The direction is still passed to Cell::note by hand, 1 with kStemUpSteps and -1 with this one;
// changing a step count alone does not turn a stem.
constexpr int32_t kStemDownSteps = 6;

// Registration happens while statics are initialised, before the tests run. GoogleTest takes
// ownership of the environment, so nothing here may delete it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

// Chooses in fill() which Cell helper builds an object, which side a mark goes on and how far
// apart the codes stand.
enum class Kind { articulationHeadSide, articulationStemSide, signAbove, signBelow, ornament, freeArticulation };

struct Row {
    std::string label;
    Kind kind;
    // Placed from left to right in one cell. Four codes are the limit for the kinds that draw note
    // pairs: they start at 14, 60, 106 and 152, and a fifth at 198 would pass the end of the
    // staff, which is 184 points long.
    std::vector<int32_t> codes;
};

// One square of the sheet: a staff and what stands on it. Objects are given the address of the
// staff member, so a Cell must not be moved or copied once it has been filled. The helpers read
// the staff's position, which therefore has to be set before the first of them is called.
struct Cell {
    // Returns a plain pointer for attaching marks; objects holds the owning reference, so the
    // pointer is good for as long as the cell keeps its list. The direction is 1 for a stem up and
    // -1 for a stem down, and sign() reads it back from the note.
    LMNote* note(float x, int32_t steps, int32_t direction)
    {
        auto made = LMNote::create(LMNote::quarterCode);
        made->setStaffAssoc(&staff);
        made->setPointSize(kSize);
        made->setClef(10);
        made->setSteps(steps);
        // The qualified name calls LMImage's own setter and bypasses virtual dispatch. The x given
        // is relative to the left end of the staff.
        made->LMImage::setx1(staff.x1() + x);
        made->setY1FromSteps(steps);
        made->recalcDuration();
        made->setStemDirection(direction);
        made->setDefaultStem();
        objects.push_back(made);
        return made.get();
    }

    // The mark is handed to its note and not added to objects, so the sheet draws it only by way
    // of the note's drawImage.
    void articulation(LMNote& on, int32_t code, int32_t side)
    {
        auto mark = LMArticulation::create(code);
        mark->setPointSize(kSize);
        mark->setRelativePos(side);
        mark->setStepsFrom(2);
        on.addArticulationImage(mark);
    }

    // Side 0 is above the note and 1 below it. As with articulations, the sign belongs to the note
    // and is not listed in objects.
    void sign(LMNote& on, int32_t code, int32_t side)
    {
        auto made = LMFermata::create(code);
        made->setPointSize(kSize);
        made->setRelativePos(side);
        // Off the stem end by two steps, off the head by five: clear of the staff.
        const bool fromStem = (side == 0) == (on.direction() == 1);
        // Above a stem-up note both comparisons are true, so the sign is at the stem end and gets
        // 2. Above a stem-down note they differ, so it is at the head and gets 5. Below a
        // stem-down note both are false, which are equal again, and the result is 2.
        made->setStepsFrom(fromStem ? 2 : 5);
        // The subtraction gives these three codes the accidentals 2, 3 and 4, so each shows a
        // different one; the other signs keep what create() gave them.
        if (code == 450 || code == 451 || code == 452)
            made->setAccidental(code - 448);
        on.addFermata(made);
    }

    void ornament(float x, int32_t code)
    {
        auto made = LMOrnament::create(code);
        made->setPointSize(kSize);
        // Of the listed ornaments this is the one that is given a tremolo count.
        if (code == 295)
            made->setNumTrem(3);
        made->setx1(staff.x1() + x);
        // Page y grows upwards, so adding to the staff's y1 raises the ornament.
        made->sety1(staff.y1() + 12.0f * staff.staffSpace());
        objects.push_back(made);
    }

    // A free-standing articulation above the staff, a point off its step.
    void freeArticulation(float x, int32_t code)
    {
        auto made = LMMoveableArtic::create(code);
        made->setPointSize(kSize);
        made->setStaffAssoc(&staff);
        // Staff and size are set before the point is given, and calcOffsets() works on the
        // position that results.
        made->adjustToNewPoint({staff.x1() + x, staff.y1() + 11.0f * staff.staffSpace() + 1.0f});
        made->calcOffsets();
        objects.push_back(made);
    }

    // Members are destroyed in reverse order, so the objects go first, while the staff they were
    // given still exists.
    LMStaff staff;
    // The drawing list, in order of creation. For the two articulation kinds it holds nothing but
    // notes, and the area test casts on the strength of that.
    std::vector<std::shared_ptr<LMImage>> objects;
};

// Both tests use this table. A row's index fixes its cell on the sheet, so inserting or reordering
// rows moves the later cells and changes the golden image. The area test takes just the rows of
// the two articulation kinds.
std::vector<Row> rowList()
{
    return {
        {"120-123 head side", Kind::articulationHeadSide, {120, 121, 122, 123}},
        {"124-127 head side", Kind::articulationHeadSide, {124, 125, 126, 127}},
        {"128, 129, 180, 181 head side", Kind::articulationHeadSide, {128, 129, 180, 181}},
        {"182, 183 head side", Kind::articulationHeadSide, {182, 183}},
        {"120-123 stem side", Kind::articulationStemSide, {120, 121, 122, 123}},
        {"124-127 stem side", Kind::articulationStemSide, {124, 125, 126, 127}},
        {"128, 129, 180, 181 stem side", Kind::articulationStemSide, {128, 129, 180, 181}},
        {"182, 183 stem side", Kind::articulationStemSide, {182, 183}},
        {"fermatas 440-443 above", Kind::signAbove, {440, 441, 442, 443}},
        {"fermatas 444-446, 461 above", Kind::signAbove, {444, 445, 446, 461}},
        {"fermatas 441, 443, 445, 461 below", Kind::signBelow, {441, 443, 445, 461}},
        {"448, 449, turn, mordent", Kind::signAbove, {448, 449, 450, 451}},
        {"452-455 above", Kind::signAbove, {452, 453, 454, 455}},
        {"trill, coda, segno", Kind::signAbove, {456, 457, 458}},
        {"470-474 above", Kind::signAbove, {470, 471, 472, 473}},
        {"474 above", Kind::signAbove, {474}},
        {"ornaments 200-206", Kind::ornament, {200, 201, 202, 203, 204, 205, 206}},
        {"ornaments 210-232", Kind::ornament, {210, 211, 212, 220, 221, 230, 231, 232}},
        {"neumes 190-195, 290, 291", Kind::ornament, {190, 191, 192, 193, 194, 195, 290}},
        {"ornaments 291, 295, 460", Kind::ornament, {291, 295, 460}},
        {"free articulations 240-247", Kind::freeArticulation, {240, 241, 242, 243, 244, 245, 246, 247}},
        {"free articulations 248-254", Kind::freeArticulation, {248, 249, 250, 251, 252, 253, 254}},
    };
}

// Expects a cell whose staff already has its size and coordinates, since each helper computes
// positions from them.
void fill(Cell& cell, const Row& row)
{
    // Measured from the left end of the staff. Single objects advance by 24, so eight of them end
    // at 14 + 7 * 24 = 182, just inside the 184 points of the staff.
    float x = 14;
    for (int32_t code : row.codes) {
        switch (row.kind) {
        case Kind::ornament:
            cell.ornament(x, code);
            x += 24;
            break;
        case Kind::freeArticulation:
            cell.freeArticulation(x, code);
            x += 24;
            break;
        case Kind::articulationHeadSide:
        case Kind::articulationStemSide: {
            // The head is at the bottom of a stem-up note and at the top of a stem-down one. The
            // same side of the note therefore means below for the first and above for the second,
            // and the reverse for the stem side.
            const bool headSide = row.kind == Kind::articulationHeadSide;
            LMNote* up = cell.note(x, kStemUpSteps, 1);
            cell.articulation(*up, code, headSide ? LMArticulation::below : LMArticulation::above);
            LMNote* down = cell.note(x + 20, kStemDownSteps, -1);
            cell.articulation(*down, code, headSide ? LMArticulation::above : LMArticulation::below);
            // The two notes of a pair are 20 apart, which leaves 26 before the next pair.
            x += 46;
            break;
        }
        case Kind::signAbove:
        case Kind::signBelow: {
            // Unlike articulations, signs take the same side on both notes, so one of the two is
            // at a head and the other at a stem end.
            const int32_t side = row.kind == Kind::signAbove ? 0 : 1;
            cell.sign(*cell.note(x, kStemUpSteps, 1), code, side);
            cell.sign(*cell.note(x + 20, kStemDownSteps, -1), code, side);
            x += 46;
            break;
        }
        }
    }
}

TEST(ArticulationSheet, EveryMarkSignAndOrnamentMatchesTheGolden)
{
    const auto rows = rowList();
    // Rounds up so that a partly filled last line gets its space: 22 rows give (22 + 3) / 4 = 6
    // lines and a page 660 points high.
    const int rowCount = static_cast<int>((rows.size() + kColumns - 1) / kColumns);
    const Size page {kColumns * kCellWidth, rowCount * kCellHeight};
    FontFinder fonts(FontManager::shared());
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Veyrand;
    Drawer drawer(fonts, preferences);
    drawer.newLoadFontGlyphs(MusicFontIndex::Veyrand);
    QtImageCanvas canvas(page, kPixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    const DrawerFont labelFont = drawer.makeFont("Helvetica", 7);
    const DrawContext context {canvas, drawer, Rect {0, 0, page.width, page.height}};
    // Keeps the cells alive until the sheet has been saved and compared. Each is allocated on its
    // own, so the staff addresses its notes were given stay valid when the vector grows.
    std::vector<std::unique_ptr<Cell>> kept;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const double left = static_cast<double>(index % kColumns) * kCellWidth;
        const double top = page.height - static_cast<double>(index / kColumns) * kCellHeight;
        auto cell = std::make_unique<Cell>();
        cell->staff.setPointSize(kSize);
        cell->staff.setx1(static_cast<float>(left + 8));
        cell->staff.setx2(static_cast<float>(left + kCellWidth - 8));
        // Leaves 35 points of the cell under the staff's y1 for marks and signs below the notes,
        // and the space above it for the upper ones and the label.
        cell->staff.sety1(static_cast<float>(top - 75));
        fill(*cell, rows[index]);
        // Set again for each cell, so that a colour left by the objects of the previous one cannot
        // reach this label and staff.
        canvas.setFillColor(Color::black());
        canvas.setStrokeColor(Color::black());
        drawer.placeCharAt(canvas, rows[index].label, static_cast<float>(left + 4), static_cast<float>(top - 9),
            labelFont);
        drawer.PSStaff(canvas, cell->staff.x1(), cell->staff.y1(), cell->staff.x2(), kSize);
        for (const auto& object : cell->objects) {
            object->getExtendedEraseRect();
            object->setImageBounds(context.updateRect);
            object->drawImage(context);
        }
        kept.push_back(std::move(cell));
    }
    const auto png = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "articulation-sheet.png";
    std::string error;
    // A failed save ends the test here, so the comparison never runs on a leftover file.
    ASSERT_TRUE(canvas.save(png, &error)) << error;

    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden");
}

// A note's area covers its articulation where the next drawing puts it: the
// same before a drawing as after, for a mark just attached and after its note
// moved, so that what an edit measures does not hang on whether the page was
// drawn in between (the undo of an edit measures again). In a font with one
// glyph for the stacked pairs (Maestro) and in one without (Bravura).
TEST(ArticulationSheet, ANotesAreaCoversItsMarkBeforeTheMarkIsDrawn)
{
    FontFinder fonts(FontManager::shared());
    // Takes the drawing calls without an image; this test looks at the rectangles the notes
    // report.
    RecordingCanvas canvas;
    for (const int font : {MusicFontIndex::Bravura, MusicFontIndex::Maestro}) {
        DrawingPreferences preferences;
        preferences.defaultFont = font;
        Drawer drawer(fonts, preferences);
        drawer.newLoadFontGlyphs(font);
        const DrawContext context {canvas, drawer, Rect {0, 0, 1000, 1000}};
        for (const Row& row : rowList()) {
            // What passes here has only notes in its cell, each with an articulation. The cast and
            // the dereferences below depend on it.
            if (row.kind != Kind::articulationHeadSide && row.kind != Kind::articulationStemSide)
                continue;
            Cell cell;
            cell.staff.setPointSize(kSize);
            cell.staff.setx1(8);
            cell.staff.setx2(400);
            cell.staff.sety1(500);
            fill(cell, row);
            for (const auto& object : cell.objects) {
                auto& note = static_cast<LMNote&>(*object);
                const std::string what = row.label + ", code " + std::to_string(note.articulation()->routineCode())
                                         + ", font " + std::to_string(font);
                // The first pass measures a mark that was just attached and never drawn. The
                // second starts from a drawn note and shifts it by 31.5, so a position remembered
                // from the first drawing would show up as a difference.
                for (const float moved : {0.0f, 31.5f}) {
                    // Only the note is moved; nothing in this loop places the mark again before
                    // the area is measured.
                    note.LMImage::setx1(note.x1() + moved);
                    const Rect before = note.getEraseRect();
                    note.drawImage(context);
                    const Rect after = note.getEraseRect();
                    // Compared exactly, without a tolerance, so both measurements have to come out
                    // of the same arithmetic.
                    EXPECT_EQ(before.x, after.x) << what << ", moved " << moved;
                    EXPECT_EQ(before.y, after.y) << what << ", moved " << moved;
                    EXPECT_EQ(before.width, after.width) << what << ", moved " << moved;
                    EXPECT_EQ(before.height, after.height) << what << ", moved " << moved;
                    // The area of the place the drawing kept lies inside.
                    const LMArticulation& mark = *note.articulation();
                    // Codes 180 to 183 are checked with a larger box: at size 24 it is 48 by 36
                    // points, against 16.8 by 24 for the others.
                    const bool wide = mark.routineCode() >= 180;
                    const float y = mark.LMImage::y1() + mark.xOffset();
                    const Rect drawn {mark.x1() - 0.35f * kSize, y - (wide ? 0.7f : 0.5f) * kSize,
                        (wide ? 2.0f : 0.7f) * kSize, (wide ? 1.5f : 1.0f) * kSize};
                    // Containment with shared edges allowed: the drawn box may touch the border of
                    // the note's area but not cross it.
                    EXPECT_TRUE(drawn.x >= after.x && drawn.y >= after.y
                                && drawn.x + drawn.width <= after.x + after.width
                                && drawn.y + drawn.height <= after.y + after.height)
                        << what << ", moved " << moved;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tessarel
