// Renders a sheet of beam groups and rests as the score draws them (slopes, inner
// stems cut at the beam, partial and feathered beams, rests at their heights with
// ledger lines and stems under a beam) into a PNG at 4x in the test output folder
// and compares it with the golden image under golden/; UPDATE_GOLDENS=1 rewrites it.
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
#include "model/beams/LMSubBeam.h"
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


// The static initialiser registers it before the tests start, and GoogleTest deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

using Cell = test::StaffCell;

using Fill = std::function<void(Cell&)>;

// Pairs a title with a function that fills one cell. Nothing is built here: the functions run when
// the sheet renderer hands them a cell, so they must not capture locals of this function.
std::vector<std::pair<std::string, Fill>> cellList()
{
    std::vector<std::pair<std::string, Fill>> list;
    list.emplace_back("eighths rising", [](Cell& c) {
        c.beam({c.note(68, 15, 0, 0, 0.0f), c.note(68, 45, 1, 0, 0.5f), c.note(68, 75, 3, 0, 1.0f),
            c.note(68, 105, 5, 0, 1.5f)});
    });
    list.emplace_back("eighths falling, stems down", [](Cell& c) {
        c.beam({c.note(68, 15, 10, 0, 0.0f), c.note(68, 45, 8, 0, 0.5f), c.note(68, 75, 7, 0, 1.0f),
            c.note(68, 105, 6, 0, 1.5f)});
    });
    list.emplace_back("eight sixteenths in 2/4", [](Cell& c) {
        std::vector<LMImage*> members;
        // One step for each pass of the loop. The x runs from 12 to 152 and the start from 0 to
        // 1.75, so the eight sixteenths fill two quarters.
        const int32_t steps[] {2, 3, 4, 3, 2, 1, 2, 3};
        for (int i = 0; i < 8; ++i)
            members.push_back(c.note(69, 12.0f + 20.0f * static_cast<float>(i), steps[i], 0, 0.25f * static_cast<float>(i)));
        c.beam(members);
    });
    list.emplace_back("dotted eighth and sixteenth", [](Cell& c) {
        // The last argument is the start in quarters and the one before it the dots: a dotted
        // eighth lasts 0.75, so the sixteenth starts there. The second group mirrors this, with
        // its sixteenth at 1.0 and its dotted eighth at 1.25.
        c.beam({c.note(68, 20, 2, 1, 0.0f), c.note(69, 60, 3, 0, 0.75f)});
        c.beam({c.note(69, 100, 6, 0, 1.0f), c.note(68, 130, 5, 1, 1.25f)});
    });
    list.emplace_back("eighth sixteenth eighth, thirty-seconds", [](Cell& c) {
        c.beam({c.note(68, 15, 1, 0, 0.0f), c.note(69, 40, 2, 0, 0.5f), c.note(68, 65, 3, 0, 0.75f)});
        // Starts count from 0 again, so they are relative within a group and not to the cell.
        // Thirty-seconds advance by 0.125.
        c.beam({c.note(70, 100, 7, 0, 0.0f), c.note(70, 118, 6, 0, 0.125f), c.note(70, 136, 7, 0, 0.25f),
            c.note(70, 154, 8, 0, 0.375f)});
    });
    list.emplace_back("wide leap, rest inside a group", [](Cell& c) {
        c.beam({c.note(68, 15, -2, 0, 0.0f), c.note(68, 50, 8, 0, 0.5f)});
        // The rest is passed as a member of the beam in its place in time, at 0.25, between notes
        // at 0 and 0.5.
        c.beam({c.note(69, 95, 2, 0, 0.0f), c.rest(85, 120, 4, 0.25f), c.note(69, 145, 2, 0, 0.5f),
            c.note(69, 170, 3, 0, 0.75f)});
    });
    list.emplace_back("rests on the staff", [](Cell& c) {
        const int32_t codes[] {80, 81, 82, 83, 84, 85, 86, 87, 88};
        // Matched to codes by index: 81 stands at step 6 and the other eight at 4. Both arrays
        // must keep the nine entries the loop reads.
        const int32_t steps[] {4, 6, 4, 4, 4, 4, 4, 4, 4};
        for (int i = 0; i < 9; ++i)
            c.rest(codes[i], 12.0f + 20.0f * static_cast<float>(i), steps[i]);
    });
    list.emplace_back("ledger lines and dots", [](Cell& c) {
        // Codes 81 and 82 again, now at 10, -4 and -2, well away from their steps in the previous
        // cell.
        c.rest(81, 15, 10);
        c.rest(81, 45, -4);
        c.rest(82, 75, 10);
        c.rest(82, 105, -2);
        auto* dotted = c.rest(83, 135, 4);
        dotted->setDotted(2);
        auto* four = c.rest(89, 165, 6);
        four->setDotted(1);
    });
    list.emplace_back("feathered and flipped", [](Cell& c) {
        auto feathered = c.beam({c.note(68, 15, 2, 0, 0.0f), c.note(68, 40, 2, 0, 0.5f), c.note(68, 65, 2, 0, 1.0f),
            c.note(68, 90, 2, 0, 1.5f)});
        // Relies on the beam having built its sub-beams already, since front() needs a list that
        // is not empty.
        feathered->subBeams().front()->setFeatherType(1);
        auto flipped = c.beam({c.note(69, 120, 3, 0, 0.0f), c.note(69, 145, 4, 0, 0.25f), c.note(68, 170, 5, 0, 0.5f)});
        // Flipped only after the group exists, so the change applies to a finished beam.
        flipped->flipBeam();
    });
    return list;
}

TEST(BeamSheet, BeamShapesAndRestsMatchTheGolden)
{
    // Page layout, drawing, saving and comparison are left to the shared renderer; this test
    // supplies the cells and the file name.
    test::renderCellSheet<Cell>(cellList(), "beam-sheet.png");
}

}  // namespace
}  // namespace tessarel
