// Renders a sheet of tuplets as the score draws them (brackets and their gaps,
// numbers, ratios and ratios with note values, above and below, nested levels, a
// tuplet over a beam group, one starting with a rest) into a PNG at 4x in the test
// output folder and compares it with the golden image under golden/;
// UPDATE_GOLDENS=1 rewrites it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/StaffCell.h"

namespace tessarel {
namespace {

constexpr float kSize = 24;
// A triplet quarter, in quarters.
constexpr float kThird = 1.0f / 3.0f;

const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

// One cell's staff with the objects drawn on it, and its tuplets.
struct Cell : test::StaffCell {
    using StaffCell::StaffCell;

    // A tuplet over the events as the tuplet command builds it: the events take
    // the ratio at the tuplet's level and the first one draws it.
    LMTuplet* tuplet(const std::vector<LMImage*>& events, int32_t value, int32_t inTime, bool nested = false)
    {
        auto made = std::make_shared<LMTuplet>();
        made->setPointSize(kSize);
        made->setIsNested(nested);
        for (LMImage* event : events) {
            if (auto* n = dynamic_cast<LMNote*>(event)) {
                nested ? n->setTupletValue2(value) : n->setTupletValue(value);
                nested ? n->setInTimeOf2(inTime) : n->setInTimeOf(inTime);
                n->recalcDuration();
            } else if (auto* r = dynamic_cast<LMRest*>(event)) {
                nested ? r->setTuplet2(value) : r->setTupletValue(value);
                nested ? r->setInTimeOf2(inTime) : r->setInTimeOf(inTime);
                r->recalcDuration();
            }
            made->insertNoteInList(event);
        }
        made->reinstateTuplet();
        made->buildTupletFromNoteList();
        tuplets.push_back(made);
        return made.get();
    }

    ~Cell()
    {
        for (const auto& made : tuplets)
            made->preRelease();
    }

    std::vector<std::shared_ptr<LMTuplet>> tuplets;
};

using Fill = std::function<void(Cell&)>;

std::vector<std::pair<std::string, Fill>> cellList()
{
    std::vector<std::pair<std::string, Fill>> list;
    list.emplace_back("triplet over its beam group", [](Cell& c) {
        std::vector<LMImage*> run {c.note(68, 20, 2, 0, 0.0f), c.note(68, 50, 3, 0, 0.5f), c.note(68, 80, 4, 0, 1.0f)};
        c.beam(run);
        c.tuplet(run, 3, 2);
        std::vector<LMImage*> down {c.note(68, 115, 8, 0, 1.5f), c.note(68, 145, 7, 0, 2.0f), c.note(68, 175, 6, 0, 2.5f)};
        c.beam(down);
        c.tuplet(down, 3, 2);
    });
    list.emplace_back("quarter triplets above and below", [](Cell& c) {
        c.tuplet({c.note(67, 15, 1, 0, 0.0f), c.note(67, 45, 2, 0, 0.67f), c.note(67, 75, 3, 0, 1.33f)}, 3, 2);
        c.tuplet({c.note(67, 110, 8, 0, 2.0f), c.note(67, 140, 9, 0, 2.67f), c.note(67, 170, 7, 0, 3.33f)}, 3, 2);
    });
    list.emplace_back("ratio 5:4 and note values 3:2", [](Cell& c) {
        std::vector<LMImage*> five;
        for (int i = 0; i < 5; ++i)
            five.push_back(c.note(69, 12.0f + 14.0f * static_cast<float>(i), 2 + i % 2, 0, 0.2f * static_cast<float>(i)));
        c.beam(five);
        c.tuplet(five, 5, 4)->setShowRatio(true);
        c.tuplet({c.note(67, 100, 2, 0, 1.0f), c.note(67, 135, 3, 0, 1.0f + kThird * 2.0f), c.note(67, 170, 1, 0, 1.0f + kThird * 4.0f)}, 3, 2)
            ->setShowNoteRatio(true);
    });
    list.emplace_back("nested: triplet inside a triplet", [](Cell& c) {
        LMImage* first = c.note(67, 15, 2, 0, 0.0f);
        std::vector<LMImage*> inner {c.note(68, 50, 3, 0, 0.67f), c.note(68, 75, 4, 0, 0.89f), c.note(68, 100, 3, 0, 1.11f)};
        LMImage* last = c.note(67, 140, 2, 0, 1.33f);
        c.beam(inner);
        LMTuplet* outer = c.tuplet({first, inner[0], inner[1], inner[2], last}, 3, 2);
        outer->setTupletValues(3, 2);
        outer->setHasBracket(true);
        c.tuplet(inner, 3, 2, true);
        outer->adjustForNestedTuplets();
    });
    list.emplace_back("nested below, stems down", [](Cell& c) {
        LMImage* first = c.note(67, 15, 8, 0, 0.0f);
        std::vector<LMImage*> inner {c.note(68, 50, 7, 0, 0.67f), c.note(68, 75, 6, 0, 0.89f), c.note(68, 100, 7, 0, 1.11f)};
        LMImage* last = c.note(67, 140, 8, 0, 1.33f);
        c.beam(inner);
        LMTuplet* outer = c.tuplet({first, inner[0], inner[1], inner[2], last}, 3, 2);
        outer->setTupletValues(3, 2);
        outer->setHasBracket(true);
        c.tuplet(inner, 3, 2, true)->setShowRatio(true);
        outer->adjustForNestedTuplets();
    });
    list.emplace_back("starting with a rest, level", [](Cell& c) {
        c.tuplet({c.rest(83, 20, 4, 0.0f), c.note(67, 60, 3, 0, 0.67f), c.note(67, 100, 5, 0, 1.33f)}, 3, 2);
        std::vector<LMImage*> beamed {c.rest(84, 135, 4, 2.0f), c.note(68, 160, 2, 0, 2.33f), c.note(68, 185, 3, 0, 2.67f)};
        c.beam(beamed);
        c.tuplet(beamed, 3, 2)->setHasBracket(true);
    });
    list.emplace_back("flipped below, 10:8 with ratio", [](Cell& c) {
        c.tuplet({c.note(67, 15, 2, 0, 0.0f), c.note(67, 45, 3, 0, 0.67f), c.note(67, 75, 4, 0, 1.33f)}, 3, 2)
            ->flipTuplet();
        std::vector<LMImage*> ten;
        for (int i = 0; i < 10; ++i)
            ten.push_back(c.note(70, 100.0f + 9.0f * static_cast<float>(i), 5 - i % 3, 0, 0.1f * static_cast<float>(i)));
        c.beam(ten);
        LMTuplet* wide = c.tuplet(ten, 10, 8);
        wide->setShowRatio(true);
        wide->setHasBracket(true);
    });
    list.emplace_back("number alone, duplet with bracket", [](Cell& c) {
        c.tuplet({c.note(67, 15, 3, 0, 0.0f), c.note(67, 45, 4, 0, 2.0f * kThird), c.note(67, 75, 2, 0, 4.0f * kThird)},
            3, 2)->setHasBracket(false);
        c.tuplet({c.note(67, 120, 2, 0, 2.0f), c.note(67, 165, 2, 0, 3.5f)}, 2, 3);
    });
    return list;
}

// Font rasterisation drifts a little between machines; a moved bracket changes far more.
constexpr double kGoldenTolerance = 0.01;

TEST(TupletSheet, BracketsNumbersAndNestingMatchTheGolden)
{
    test::renderCellSheet<Cell>(cellList(), "tuplet-sheet.png", kGoldenTolerance);
}

}  // namespace
}  // namespace tessarel
