// The first page of a new piano score as the set-up builds it, before any
// formatting: four systems of a treble and a bass staff under a brace, two
// sharps at every system start, 3/4 at the first measure, the first system
// indented with the full label and the later ones with the short one, and the
// page number. UPDATE_GOLDENS=1 rewrites the golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "model/pages/Page.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "settings/SetupController.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PageGolden.h"

namespace tessarel {
namespace {

TEST(NewScorePicture, FirstPageOfANewPianoScore)
{
    SetupController dialog;
    dialog.setPages(2);
    dialog.setSystemsPerPage(4);
    dialog.setStavesPerSystem(2);
    dialog.setMeasuresPerSystem(4);
    dialog.setMeter(3, 4);
    dialog.setKeySignature(2);
    dialog.setClef(0, 10);
    dialog.setClef(1, 11);
    dialog.setBraceType(0);
    dialog.setIndentFirstSystem(true);
    dialog.setUseAbbreviatedStaffLabels(true);
    dialog.setLabels(0, "", "Piano", "", "Pno.");
    Controller controller;
    ScoreView score {&controller};
    score.initVars();
    score.setShouldDrawButtons(false);
    score.createAllPages(dialog);
    ASSERT_EQ(score.pageList().size(), 2u);
    test::expectPageMatchesGolden(*score.pageList()[0], "new-score-page.png");
}

}  // namespace
}  // namespace tessarel
