// A page after the structure commands: two staves in C major and 4/4, a key
// of two sharps for measure 6 alone (the key comes back in measure 7, with
// thin double barlines before both), 3/4 in measure 3 with 4/4 again in
// measure 4, and in the last system a lower staff of three dotted lines and
// a final double barline at the end. UPDATE_GOLDENS=1 rewrites the golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "editing/structure/BarlineCommands.h"
#include "layout/Formatter.h"
#include "editing/structure/KeyCommands.h"
#include "editing/structure/MeterCommands.h"
#include "model/pages/Page.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "settings/SetupController.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PageGolden.h"

namespace tessarel {
namespace {

TEST(StructurePicture, KeyMeterStaffKindAndBarlineChanges)
{
    SetupController dialog;
    dialog.setPages(1);
    dialog.setSystemsPerPage(3);
    dialog.setStavesPerSystem(2);
    dialog.setMeasuresPerSystem(4);
    dialog.setClef(0, 10);
    dialog.setClef(1, 11);
    dialog.setBraceType(0);
    Controller controller;
    ScoreView score {&controller};
    score.initVars();
    score.setShouldDrawButtons(false);
    score.createAllPages(dialog);
    Formatter& formatter = controller.formatter();
    formatter.formatAllPages(LayoutContext::of(score));

    score.setCursor(0, 5);
    score.setGStaffNumber(0);
    KeyCommands(formatter, score).newKeySig(1, 0, 2);
    score.setCursor(0, 2);
    MeterCommands(formatter, score).changeTimeSignature(0, 3, 4, 3, 4, 0, 1, false);
    score.setCursor(0, 9);
    BarlineCommands barlines {score};
    barlines.doChangeStaff(3, 2, 0, false, 1);
    score.setCursor(0, 11);
    barlines.changeBarline(1, 0, 0);

    test::expectPageMatchesGolden(*score.pageList()[0], "structure-commands.png");
}

}  // namespace
}  // namespace tessarel
