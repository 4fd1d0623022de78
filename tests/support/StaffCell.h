/*
 * Builds small staves with notes, rests and beam groups on them and renders a list of such cells
 * into one PNG that is compared with a golden image. For each entry renderCellSheet makes a cell,
 * gives its staff a place on the page, then runs the entry's filler, which calls note, rest and
 * beam. Those objects are given the address of the cell's staff and take their x from it, so the
 * staff must be placed before the filler runs, and the cell must not be moved or copied
 * afterwards.
 */
#pragma once

// A staff of a rendered sheet with notes, rests and beam groups placed on it as
// the entry commands place them, for the sheets of beams, tuplets and signs.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QRect>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/support/GoldenImage.h"

#include "model/beams/LMBeam.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/staves/LMStaff.h"

namespace tessarel::test {

// One cell's staff with the objects drawn on it.
struct StaffCell {
    explicit StaffCell(std::string title, float size = 24.0f) : label(std::move(title)), size(size) {}

    // A note (code, dots) at x steps along the staff.
    LMNote* note(int32_t code, float x, int32_t steps, int32_t dots = 0, float beat = 0.0f)
    {
        auto made = LMNote::create(code);
        made->setStaffAssoc(&staff);
        made->setPointSize(size);
        made->setClef(10);
        made->setSteps(steps);
        made->setBeatPos(beat);
        // x counts from the staff's left end: with the staff starting at 208, an x of 30 puts the
        // note at 238. The qualified call takes LMImage's own setx1, whatever LMNote does under
        // that name.
        made->LMImage::setx1(staff.x1() + x);
        made->setY1FromSteps(steps);
        made->setDotted(dots);
        // Comes after setDotted, so that the dots are in place when the duration is worked out.
        made->recalcDuration();
        made->chooseStemDirection();
        made->setDefaultStem();
        objects.push_back(made);
        return made.get();
    }

    LMRest* rest(int32_t code, float x, int32_t steps, float beat = 0.0f)
    {
        auto made = LMRest::create(code);
        made->setStaffAssoc(&staff);
        made->setPointSize(size);
        made->setSteps(steps);
        made->setBeatPos(beat);
        // Both ends start at the same x.
        made->LMImage::setx1(staff.x1() + x);
        made->LMImage::setx2(staff.x1() + x);
        made->setY1FromSteps(steps);
        made->chooseStemDirection();
        made->setDefaultStem();
        objects.push_back(made);
        return made.get();
    }

    // The group over the members, as the beam command builds it.
    std::shared_ptr<LMBeam> beam(const std::vector<LMImage*>& members)
    {
        // The members must hold at least one note or rest, because the front of the list is read
        // below. The finished group is returned but not put in objects, so a filler that wants it
        // drawn as an object of its own has to add it there.
        auto group = std::make_shared<LMBeam>();
        group->setPointSize(size);
        for (LMImage* member : members) {
            if (auto* n = dynamic_cast<LMNote*>(member)) {
                n->setIsBeamed(true);
                n->setBeam(group);
            } else if (auto* r = dynamic_cast<LMRest*>(member)) {
                r->setIsBeamed(true);
                r->setBeam(group);
                r->setStemOn(true);
            }
            group->insertNoteInList(member);
        }
        group->setNoteList(group->noteList());
        // The first member is read from the group's list rather than from members, so the flag
        // follows the order insertNoteInList left.
        if (auto* n = dynamic_cast<LMNote*>(group->noteList().front()))
            n->setIsFirstNote(true);
        else if (auto* r = dynamic_cast<LMRest*>(group->noteList().front()))
            r->setIsFirstNote(true);
        // A copy, so that smartBeam's argument is not the group's own list.
        const std::vector<LMImage*> list = group->noteList();
        group->smartBeam(list);
        group->buildBeamsFromNoteList();
        group->adjustAllStems();
        return group;
    }

    std::string label;
    float size;
    LMStaff staff;
    // Keeps the objects alive behind the raw pointers note and rest return; the sheet draws them
    // in this order.
    std::vector<std::shared_ptr<LMImage>> objects;
};

// Draws each titled cell's staff with what its filler placed on it, in a grid of
// three cells a row at 4 pixels a point, under Veyrand; expects ink in every cell,
// saves `pngName` in the test's output folder and compares it with its golden.
template <class Cell>
void renderCellSheet(const std::vector<std::pair<std::string, std::function<void(Cell&)>>>& list,
    const std::string& pngName, double tolerance = defaultGoldenTolerance)
{
    constexpr double cellWidth = 200;
    constexpr double cellHeight = 110;
    constexpr std::size_t columns = 3;
    constexpr double pixelsPerPoint = 4;
    // Rounds up, so a row that is not full still counts: 7 cells give (7 + 2) / 3 = 3 rows.
    const int rows = static_cast<int>((list.size() + columns - 1) / columns);
    const Size page {columns * cellWidth, rows * cellHeight};
    FontFinder fonts(FontManager::shared());
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Veyrand;
    Drawer drawer(fonts, preferences);
    drawer.newLoadFontGlyphs(MusicFontIndex::Veyrand);
    QtImageCanvas canvas(page, pixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    const DrawerFont labelFont = drawer.makeFont("Helvetica", 7);
    const DrawContext context {canvas, drawer, Rect {0, 0, page.width, page.height}};
    std::vector<QRect> areas;
    std::vector<std::unique_ptr<Cell>> kept;
    for (std::size_t index = 0; index < list.size(); ++index) {
        const double left = static_cast<double>(index % columns) * cellWidth;
        // Page y grows upwards, so the first row has the highest top. With 7 cells the page is 330
        // high, and index 4 gets left 200 and top 330 - 110 = 220.
        const double top = page.height - static_cast<double>(index / columns) * cellHeight;
        auto cell = std::make_unique<Cell>(list[index].first);
        cell->staff.setPointSize(cell->size);
        cell->staff.setx1(static_cast<float>(left + 8));
        cell->staff.setx2(static_cast<float>(left + cellWidth - 8));
        cell->staff.sety1(static_cast<float>(top - 75));
        list[index].second(*cell);
        canvas.setFillColor(Color::black());
        canvas.setStrokeColor(Color::black());
        drawer.placeCharAt(canvas, cell->label, static_cast<float>(left + 4), static_cast<float>(top - 9), labelFont);
        drawer.PSStaff(canvas, cell->staff.x1(), cell->staff.y1(), cell->staff.x2(), cell->size);
        for (const auto& object : cell->objects) {
            object->getExtendedEraseRect();
            object->setImageBounds(context.updateRect);
            object->drawImage(context);
        }
        // Image rows count downwards from the page's top, so y is turned over here. The 12 points
        // skipped keep the label out of the ink check: a top of 220 on a page of 330 starts the
        // area at (110 + 12) * 4 = 488 pixels.
        const double pixelTop = (page.height - top + 12) * pixelsPerPoint;
        areas.emplace_back(static_cast<int>(left * pixelsPerPoint), static_cast<int>(pixelTop),
            static_cast<int>(cellWidth * pixelsPerPoint), static_cast<int>((cellHeight - 12) * pixelsPerPoint));
        // The cell lives on the heap, so growing this vector leaves the staff where its objects
        // expect it.
        kept.push_back(std::move(cell));
    }
    // EXPECT lets the loop go on after a failing cell, so the others are still checked and the
    // picture is still saved.
    for (std::size_t index = 0; index < list.size(); ++index)
        EXPECT_TRUE(hasInk(canvas.image(), areas[index])) << list[index].first << " drew nothing";
    const auto png = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / pngName;
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden", tolerance);
}

}  // namespace tessarel::test
