/*
 * Sends a set-up through a score and out again: createAllPages turns the source's values into
 * pages, and copySetupFrom reads them off the ScoreView into a second SetupController. The paper
 * values take another way, through printInfo, which is written straight into the score's fields
 * before the copy is made.
 */
#include <gtest/gtest.h>

#include "app/Controller.h"
#include "document/score/ScoreSetupCopy.h"
#include "document/score/ScoreView.h"
#include "settings/SetupController.h"

namespace tessarel {
namespace {

// A score made from a set-up and copied back into a set-up that held other
// values gives the set-up it was made from.
TEST(ScoreSetupCopy, ANewScoreCopiesBackToItsSetUp)
{
    SetupController source;
    source.revert(0);
    source.createSetupWith(3);
    source.setMeter(SetupController::typedCutTime, 4);
    source.setKeySignature(-2);
    source.setClef(2, 322);
    source.setCurrentBrace(5);
    source.setBraceGroup(0, 2, 2, 3);
    source.setLabels(0, "Oboe", "", "Ob.");
    source.setUseAbbreviatedStaffLabels(true);
    source.setStaffSpacingLinesBelow(1, 9.0f);
    source.setHasSystemDividers(true);
    source.setEachStaff(true);
    Controller controller;
    ScoreView score {&controller};
    score.initVars();
    score.createAllPages(source);
    score.fields().printInfo = {0, 612.0f, 792.0f, 0.86f, 0, 18.0f, 18.0f};

    SetupController copy;
    // Starting from another revert, another orientation and an extra label means that a value the
    // copy misses shows up as stale instead of matching by chance.
    copy.revert(9);
    copy.setPaperOrientation(1);
    copy.setLabels(5, "Stale");
    ScoreSetupCopy::copySetupFrom(copy, score);
    EXPECT_EQ(copy.systemsPerPage(), 3);
    EXPECT_EQ(copy.stavesPerSystem(), 3);
    EXPECT_EQ(copy.measuresPerSystem(), 3);
    EXPECT_EQ(copy.typedNumerator(), SetupController::typedCutTime);
    EXPECT_EQ(copy.keySignature(), -2);
    EXPECT_FLOAT_EQ(copy.pageWidth(), 702.0f);
    EXPECT_FLOAT_EQ(copy.pageHeight(), 918.0f);
    EXPECT_FLOAT_EQ(copy.tMargin(), source.tMargin());
    EXPECT_FLOAT_EQ(copy.rMargin(), source.rMargin());
    EXPECT_FLOAT_EQ(copy.lMargin(), source.lMargin());
    // The 9 set for staff 1 comes back as that staff's own distance and leaves the general one
    // alone.
    EXPECT_FLOAT_EQ(copy.staffDistance(), 7.0f);
    EXPECT_FLOAT_EQ(copy.customStaffDistance(1), 9.0f);
    EXPECT_EQ(copy.getClef(0), 10);
    EXPECT_EQ(copy.getClef(2), 322);
    EXPECT_EQ(copy.extraClef(), 11);
    EXPECT_EQ(copy.braceType(), 5);
    EXPECT_EQ(copy.getBraceTypeAt(0), 2);
    EXPECT_EQ(copy.getBraceDataAt(1), 3);
    EXPECT_EQ(copy.getMainStringAt(0), "Oboe");
    EXPECT_EQ(copy.getAbbreviatedMainStringAt(0), "Ob.");
    // Staff 5 lies beyond the score's three staves, so its old label has to be cleared, not merely
    // skipped.
    EXPECT_EQ(copy.getMainStringAt(5), "");
    EXPECT_TRUE(copy.shouldUseAbbreviatedStaffLabels());
    EXPECT_TRUE(copy.hasSystemDividers());
    EXPECT_TRUE(copy.eachStaff());
    EXPECT_EQ(copy.paperSelection(), 0);
    EXPECT_EQ(copy.paperOrientation(), 0);
    // The fraction 0.86 in printInfo comes back as a whole percentage.
    EXPECT_EQ(copy.printReduction(), 86);
}

}  // namespace
}  // namespace tessarel
