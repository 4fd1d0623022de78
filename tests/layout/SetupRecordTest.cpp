/*
 * Checks the setup record of a score and the layout built from it. A SetupController dialog fills
 * the SetupBlock, createAllPages builds pages, systems, staves and measures from that, and later
 * edits such as a new page size or a deleted page must keep record and pages in step. The dialog
 * takes margins as distances from the page edges, whereas the record holds the top and right ones
 * as coordinates measured from the bottom and left. Further tests cover spacing, extracting a part
 * from a source score, the tool mode during printing, and queries with an index out of range.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "layout/GNumArray.h"
#include "layout/ScoreSetup.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/staves/StaffData.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "settings/PartExtractionSettings.h"
#include "settings/SetupController.h"
#include "tests/layout/LogWatch.h"

namespace tessarel {
namespace {

// Every system gets two measures, so a score has pages x systems x 2 of them. On the default 612 x
// 792 page the top margin of 72 is stored as 720 and the right margin of 36 as 576.
SetupController setupRecordDialog(int32_t pages, int32_t systems, int32_t staves)
{
    SetupController dialog;
    dialog.setPages(pages);
    dialog.setSystemsPerPage(systems);
    dialog.setStavesPerSystem(staves);
    dialog.setMeasuresPerSystem(2);
    dialog.setMargins(72.0f, 72.0f, 54.0f, 36.0f);
    return dialog;
}

TEST(SetupRecord, SpacingSpreadsTheStavesOverTheUsableHeight)
{
    ScoreSetup setup;
    setup.cBlock.systemsPerPage = 2;
    setup.cBlock.stavesPerSystem = 3;
    setup.cBlock.ptSize = 24.0f;
    setup.cBlock.tMargin = 672.0f;
    setup.cBlock.bMargin = 72.0f;
    setup.calcNewSetupValues();
    // The usable height is 672 - 72 = 600 points. Six staves of 24 points leave 456 for five gaps,
    // or 91.2 each, which becomes 90 in steps of half a staff line gap (3 points). The gap between
    // systems is one step wider, 93.
    EXPECT_FLOAT_EQ(setup.staffSpacing(), 90.0f);
    EXPECT_FLOAT_EQ(setup.systemSpacing(), 93.0f);
    EXPECT_FLOAT_EQ(setup.gapBelow(0), 90.0f);
    // The same gap is written to the custom gaps, which are read here up to index 78.
    EXPECT_FLOAT_EQ(setup.gapBelow(78), 90.0f);

    // The page is exactly tall enough for it (597 points); one point less and
    // the wider system gap no longer fits.
    setup.cBlock.tMargin = 669.0f;
    setup.calcNewSetupValues();
    EXPECT_FLOAT_EQ(setup.systemSpacing(), 93.0f);
    setup.cBlock.tMargin = 668.0f;
    setup.calcNewSetupValues();
    EXPECT_FLOAT_EQ(setup.systemSpacing(), setup.staffSpacing());
}

TEST(SetupRecord, SpacingOfAPageWithoutGapsStaysAsItWas)
{
    struct Case {
        int32_t systems;
        int32_t staves;
        float size;
    };
    // One staff has no gap below it, so the division would be by zero, and no systems, no staves
    // or no size leave nothing to spread. In each case the spacing and the custom gaps must keep
    // the values set below.
    for (const Case& row : {Case {1, 1, 24.0f}, Case {0, 5, 24.0f}, Case {3, 0, 24.0f}, Case {2, 2, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << row.systems << " x " << row.staves << " at " << row.size);
        ScoreSetup setup;
        setup.cBlock.systemsPerPage = row.systems;
        setup.cBlock.stavesPerSystem = row.staves;
        setup.cBlock.ptSize = row.size;
        setup.cBlock.staffSpacing = 40.0f;
        setup.cBlock.systemSpacing = 50.0f;
        setup.cCustomStaffSpacing.fill(33.0f);
        setup.calcNewSetupValues();
        EXPECT_FLOAT_EQ(setup.staffSpacing(), 40.0f);
        EXPECT_FLOAT_EQ(setup.systemSpacing(), 50.0f);
        EXPECT_FLOAT_EQ(setup.gapBelow(3), 33.0f);
    }
    // Staves that do not fit the page get no negative gap.
    ScoreSetup crowded;
    crowded.cBlock.systemsPerPage = 10;
    crowded.cBlock.stavesPerSystem = 8;
    // Eighty staves are taller than the page, so the space left over is negative and the gap is
    // held at 0.
    crowded.calcNewSetupValues();
    EXPECT_FLOAT_EQ(crowded.staffSpacing(), 0.0f);
}

TEST(SetupRecord, NewPageSizeKeepsTheTopAndRightMarginDistances)
{
    Controller controller;
    ScoreView score {&controller};
    score.initVars();
    score.createAllPages(setupRecordDialog(2, 2, 2));
    ASSERT_FLOAT_EQ(score.setupBlock().tMargin, 720.0f);
    ASSERT_FLOAT_EQ(score.setupBlock().rMargin, 576.0f);
    // The distances from the edges are kept, not the stored coordinates: 842 - 72 = 770 at the top
    // and 595 - 36 = 559 on the right. The bottom and left margins are measured from the origin
    // and do not change.
    score.newDocSize(595.0f, 842.0f);
    const SetupBlock& block = score.setupBlock();
    EXPECT_FLOAT_EQ(block.tMargin, 770.0f);
    EXPECT_FLOAT_EQ(block.rMargin, 559.0f);
    EXPECT_FLOAT_EQ(block.bMargin, 72.0f);
    EXPECT_FLOAT_EQ(block.lMargin, 54.0f);
    EXPECT_FLOAT_EQ(block.pageWidth, 595.0f);
    EXPECT_FLOAT_EQ(block.pageHeight, 842.0f);
    EXPECT_EQ(score.docRect(), (Rect {0, 0, 595, 842}));
    for (const auto& page : score.pageList()) {
        EXPECT_FLOAT_EQ(page->pageHeight(), 842.0f);
        EXPECT_FLOAT_EQ(page->topMargin(), 770.0f);
    }
    // The spacing now fills 770 - 72 = 698 points with four staves.
    // 698 points for four staves: 67 steps between them (33.5 lines, 201
    // points); the half line more between systems would need 702.
    EXPECT_FLOAT_EQ(block.staffSpacing, 201.0f);
    EXPECT_FLOAT_EQ(block.systemSpacing, 201.0f);
}

TEST(SetupRecord, DialogFillsTheRecordAndTheLabelLists)
{
    SetupController dialog = setupRecordDialog(1, 2, 3);
    // Common time is passed as a special numerator. The record stores it as -34 and sets the
    // denominator to 4, whatever was typed beside it, here 8.
    dialog.setMeter(SetupController::typedCommonTime, 8);
    dialog.setKeySignature(-3);
    dialog.setClef(2, 11);
    dialog.setLabels(0, "Flute", "a2", "Fl.", "");
    dialog.setBraceGroup(39, 2, 1, 3);
    dialog.setBraceGroup(40, 1, 1, 2);
    Controller controller;
    ScoreView score {&controller};
    score.initSetupBlock(dialog);
    const SetupBlock& block = score.setupBlock();
    EXPECT_EQ(block.numBeats, -34);
    EXPECT_EQ(block.typeBeats, 4);
    EXPECT_EQ(score.scoreSetup().cBlockEncodeNum, -34);
    EXPECT_EQ(block.keySigTypes.size(), 3u);
    EXPECT_EQ(block.keyOf(2), -3);
    EXPECT_EQ(block.clefOf(2), 11);
    EXPECT_EQ(score.scoreSetup().mainStrings.size(), 80u);
    // There is one second label fewer than main labels, and index 80 lies just past the main list,
    // so it reads as empty.
    EXPECT_EQ(score.scoreSetup().secondStrings.size(), 79u);
    EXPECT_EQ(score.scoreSetup().getMainStringAt(0), "Flute");
    EXPECT_EQ(score.scoreSetup().getMainStringAt(80), "");
    // Abbreviations off: the full labels answer.
    EXPECT_EQ(score.scoreSetup().getAbbreviatedMainStringAt(0), "Flute");
    // Only 40 custom braces reach the record.
    EXPECT_EQ(score.getBraceTypeAt(39), 2);
    // Each brace takes two places in the data, so brace 39 uses 78 and 79, and its last staff, 3,
    // is found at 79. Brace 40 is one too many and its type reads as 0.
    EXPECT_EQ(score.getBraceDataAt(79), 3);
    EXPECT_EQ(score.getBraceTypeAt(40), 0);

    // A dialog without staves leaves both lists empty.
    ScoreSetup empty;
    empty.initSetupBlock(setupRecordDialog(1, 1, 0));
    EXPECT_TRUE(empty.cBlock.keySigTypes.empty());
    EXPECT_TRUE(empty.cBlock.clefTypes.empty());
}

TEST(SetupRecord, OldFixedLabelsAreDeprecated)
{
    ScoreSetup setup;
    setup.cCustomBlock.firstLabels[2] = {'O', 'b', 'o', 'e'};
    test::LogWatch log;
    // The old label is a fixed array of characters, still readable as a string, but reading it
    // logs the deprecation.
    EXPECT_EQ(setup.getMainLabelAt(2), "Oboe");
    EXPECT_EQ(setup.getMainLabelAt(99), "");
    EXPECT_TRUE(log.mentions("Deprecated ScoreView getMainLabelAt"));
}

TEST(NewScoreDefaults, UntitledNameTempoVersionAndChangedMark)
{
    Controller controller;
    // The document number has to be set before initVars, which puts it into the untitled name.
    controller.setDocNumber(3);
    ScoreView score {&controller};
    score.initVars();
    EXPECT_EQ(score.scoreName(), "Untitled-3");
    EXPECT_FLOAT_EQ(score.scoreTempo(), 120.0f);
    EXPECT_EQ(ScoreView::voicesPerStaff, 3);
    EXPECT_EQ(score.version(), 353);
    EXPECT_EQ(score.startPageNumber(), 1);
    EXPECT_EQ(score.measureNumberSettings().startMeasureNumber, 1);
    EXPECT_EQ(score.whatFlag(), 0);
    // A new score counts as changed from the start, both for saving and for autosaving.
    EXPECT_TRUE(score.dirty());
    EXPECT_TRUE(score.autoSaveDirty());
    EXPECT_FALSE(score.hasPath());
    EXPECT_FLOAT_EQ(score.scoreSetup().labelOffset, 18.0f);
    EXPECT_NE(score.customKeySig(2), nullptr);
    EXPECT_NE(score.customStaff(4), nullptr);
    const auto framed = ScoreView::initWithFrame(Rect {0, 0, 595, 842}, &controller);
    EXPECT_EQ(framed->docRect(), (Rect {0, 0, 595, 842}));
    EXPECT_EQ(framed->version(), 353);
    score.copyTitle("Sonata");
    // Giving the score a title also makes it count as having a path.
    EXPECT_TRUE(score.hasPath());
    EXPECT_EQ(score.scoreName(), "Sonata");
}

TEST(LayoutQueries, PagesPastOneHundredTwentySevenKeepTheirIndex)
{
    // One system per page: the system index is the page index.
    Controller controller;
    ScoreView score {&controller};
    SetupController dialog = setupRecordDialog(300, 1, 1);
    score.createAllPages(dialog);
    ASSERT_EQ(score.lastPage(), 300);
    // The indexes lie on both sides of the limits of 8-bit integers. A signed byte would turn 128
    // into -128, and an unsigned one would turn 256 into 0.
    for (int32_t index : {0, 127, 128, 255, 256, 299})
        EXPECT_EQ(score.whichPageOf(index), index);
    // The last system is 299, and an index past it answers page 0.
    EXPECT_EQ(score.whichPageOf(300), 0);
    EXPECT_TRUE(score.startsNewPage(200));
}

TEST(LayoutQueries, BracesDimensionsAndSystems)
{
    Controller controller;
    ScoreView score {&controller};
    SetupController dialog = setupRecordDialog(2, 2, 3);
    dialog.setBraceType(4);
    score.createAllPages(dialog);
    int32_t start = -1;
    int32_t end = -1;
    // No brace covers staff 2, so start and end both come back as the staff asked for, replacing
    // the -1 they held.
    EXPECT_EQ(score.getBraceInSystem(1, start, end, 2), ScoreView::noBraceCode);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 2);
    score.systemAt(1)->newBrace(0, 0, 1);
    const int32_t code = score.getBraceInSystem(1, start, end, 1);
    // Asking for staff 1 finds the brace that starts at staff 0, and start and end report its full
    // range.
    EXPECT_NE(code, ScoreView::noBraceCode);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 1);

    // The stored coordinates are turned back into distances from the edges: 792 - 720 = 72 at the
    // top and 612 - 576 = 36 on the right.
    const auto onPage = score.getPageDimensionsOnPage(1);
    EXPECT_FLOAT_EQ(onPage.top, 72.0f);
    EXPECT_FLOAT_EQ(onPage.right, 36.0f);
    score.scoreSetup().cBlock.tMargin = 700.0f;
    // Page 2 does not exist, so the answer comes from the record, whose top was just changed: 792
    // - 700 = 92.
    const auto past = score.getPageDimensionsOnPage(2);
    EXPECT_FLOAT_EQ(past.top, 92.0f);
    EXPECT_FLOAT_EQ(past.width, 612.0f);
    EXPECT_FLOAT_EQ(past.bottom, 72.0f);

    EXPECT_EQ(score.firstSystem(), score.systemAt(0));
    EXPECT_EQ(score.systemAt(4), nullptr);
    EXPECT_FLOAT_EQ(score.getSystemInset(2), score.startOfSystem(2) - 54.0f);
    EXPECT_GT(score.distanceToNextSystem(0), 0.0f);
    // System 3 is the last, so there is no next one and the distance is 0.
    EXPECT_FLOAT_EQ(score.distanceToNextSystem(3), 0.0f);
    EXPECT_EQ(score.getStaffInSystem(0, 7), nullptr);
}

TEST(DocumentSettings, PrintingLeavesTheToolModeAsTheUserHadIt)
{
    Controller controller;
    ScoreView score {&controller};
    for (int32_t mode : {0, 2, 4, 6, 9, 21, 25}) {
        SCOPED_TRACE(mode);
        score.setWhatFlag(mode);
        // No mode in the list is -1, so this value would still be there if printPages never ran
        // the callback.
        int32_t modeWhilePrinting = -1;
        bool printingFlag = false;
        // Mode and flag are read inside the callback because both are back to normal once
        // printPages returns.
        score.printPages([&] {
            modeWhilePrinting = score.whatFlag();
            printingFlag = score.printing();
        });
        EXPECT_TRUE(printingFlag);
        // In these modes the tool is set to 0 while printing and restored afterwards. The others,
        // such as 2, stay as they are.
        const bool textMode = mode == 4 || mode == 6 || mode == 9 || mode >= 21;
        EXPECT_EQ(modeWhilePrinting, textMode ? 0 : mode);
        EXPECT_EQ(score.whatFlag(), mode);
        EXPECT_FALSE(score.printing());
    }
}

TEST(DocumentSettings, MarginsFromAPageOnward)
{
    Controller controller;
    ScoreView score {&controller};
    score.createAllPages(setupRecordDialog(5, 1, 1));
    // The change runs from the given page to the end, so pages 0 and 1 keep 720.
    score.adjustTopMarginsFromPage(2, 700.0f);
    for (int32_t p = 0; p < 5; ++p)
        EXPECT_FLOAT_EQ(score.pageList()[static_cast<std::size_t>(p)]->topMargin(), p < 2 ? 720.0f : 700.0f) << p;
    score.adjustLeftMarginsFromPage(4, 90.0f);
    EXPECT_FLOAT_EQ(score.pageList()[4]->leftMargin(), 90.0f);
    EXPECT_FLOAT_EQ(score.pageList()[3]->leftMargin(), 54.0f);
}

TEST(SetupRecord, PartTakesItsStavesClefsKeysAndLabelsFromTheSource)
{
    Controller controller;
    ScoreView source {&controller};
    SetupController dialog = setupRecordDialog(1, 2, 3);
    dialog.setKeySignature(1);
    dialog.setClef(1, 10);
    dialog.setClef(2, 11);
    dialog.setLabels(1, "Viola", "div.");
    dialog.setLabels(2, "Cello");
    source.createAllPages(dialog);
    // The cello has changed to tenor clef by the end.
    source.measureInfo(3)->addClefPointOnAt(12, 2, 1.0f);

    GNumArray table;
    // Source staves 1 and 2 become part staves 0 and 1.
    table.setGNumArray(source.staffDataList(), 1, 2);
    PartExtractionSettings settings;
    settings.exBraceType = 3;
    settings.exDistanceBetween = 60.0f;
    ScoreView part {&controller};
    part.buildSetupBlock(3, 2, 20, 6, 595.0f, 842.0f, 790.0f, 40.0f, 50.0f, 560.0f, 8, source.mInfoList(), source,
        table, settings);
    const SetupBlock& block = part.setupBlock();
    EXPECT_EQ(block.measuresPerSystem, 5);
    EXPECT_EQ(block.pages, 1);
    EXPECT_EQ(block.barlineType, 0);
    EXPECT_EQ(block.braceType, 3);
    // The extraction distance goes to the staff gap, the system gap and the custom gaps alike.
    EXPECT_FLOAT_EQ(block.staffSpacing, 60.0f);
    EXPECT_FLOAT_EQ(block.systemSpacing, 60.0f);
    EXPECT_FLOAT_EQ(part.scoreSetup().gapBelow(40), 60.0f);
    EXPECT_FLOAT_EQ(block.ptSize, 20.0f);
    EXPECT_EQ(block.numBeats, 6);
    EXPECT_EQ(part.scoreSetup().cBlockEncodeDenom, 8);
    EXPECT_EQ(block.clefOf(0), 10);
    // The part takes the clef in force at the end of the source, 12, and not the 11 from the setup
    // dialog.
    EXPECT_EQ(block.clefOf(1), 12);
    EXPECT_EQ(block.keyOf(1), 1);
    EXPECT_EQ(part.scoreSetup().getMainStringAt(0), "Viola");
    EXPECT_EQ(part.scoreSetup().getSecondStringAt(0), "div.");
    EXPECT_EQ(part.scoreSetup().getMainStringAt(1), "Cello");
    EXPECT_EQ(part.getBraceTypeAt(39), 1);
    EXPECT_FALSE(part.entireSystem());

    // Label kind 2 keeps no labels.
    settings.exLabelType = 2;
    // The same part is built again, so the labels from the first build have to be cleared and not
    // just left unfilled.
    part.buildSetupBlock(3, 2, 20, 6, 595.0f, 842.0f, 790.0f, 40.0f, 50.0f, 560.0f, 8, source.mInfoList(), source,
        table, settings);
    EXPECT_TRUE(part.scoreSetup().mainStrings.empty());
}

TEST(LayoutQueries, DeletingTheLastPageTakesItsMeasures)
{
    Controller controller;
    ScoreView score {&controller};
    score.createAllPages(setupRecordDialog(3, 2, 2));
    ASSERT_EQ(score.measureMaster().measureCount(), 12);
    score.measureInfo(7)->addClefPointOnAt(11, 0, 2.0f);
    // Page 1 is not the last page, so nothing is deleted and the count stays at 3.
    score.deletePage(1);
    EXPECT_EQ(score.lastPage(), 3);
    score.setCursor(2, 8);
    // Each page holds four measures, so measures 8 to 11 go. The cursor stood on measure 8 of the
    // deleted page and moves to the first measure of page 1, which is 4.
    score.deletePage(2);
    EXPECT_EQ(score.lastPage(), 2);
    EXPECT_EQ(score.lastMeasure(), 8);
    EXPECT_EQ(score.measureMaster().measureCount(), 8);
    for (const auto& voice : score.voices())
        EXPECT_EQ(voice.size(), 8u);
    EXPECT_EQ(score.cPage(), 1);
    EXPECT_EQ(score.cMeasure(), 4);
    // The record ends with the clefs now in force at the end.
    EXPECT_EQ(score.setupBlock().clefOf(0), 11);
    // A page appended afterwards continues from measure 8.
    ASSERT_NE(score.addANewPage(), nullptr);
    EXPECT_EQ(score.pageList().back()->firstMeasure(), 8);
    EXPECT_EQ(score.pageList().back()->systemList()[0]->staffList()[0]->clefType(), 11);
}

TEST(LayoutQueries, ShortTiesIntoSystemStarts)
{
    Controller controller;
    ScoreView score {&controller};
    score.createAllPages(setupRecordDialog(2, 2, 1));
    // With two measures per system, measures 2 and 4 begin a system and 3 does not. Measure 4 also
    // begins page 1, and counts as long as no page is named.
    EXPECT_TRUE(score.shouldDrawShortTie(2));
    EXPECT_FALSE(score.shouldDrawShortTie(3));
    EXPECT_TRUE(score.shouldDrawShortTie(4));
    // On screen the page shown decides: measure 4 is not on page 0.
    EXPECT_FALSE(score.shouldDrawShortTie(4, 0));
}

TEST(DocumentSettings, StaffFontReachesEveryStaff)
{
    Controller controller;
    ScoreView score {&controller};
    score.createAllPages(setupRecordDialog(2, 2, 2));
    score.changeStaffFont(LabelFont {"Times", 14.0f});
    ASSERT_TRUE(score.setupFont());
    for (const auto& page : score.pageList())
        for (const auto& system : page->systemList())
            for (const auto& staff : system->staffList()) {
                // A failed assertion leaves the test here, so the next line never follows a
                // missing font.
                ASSERT_TRUE(staff->mainFont());
                EXPECT_EQ(staff->mainFont()->name, "Times");
            }
}

}  // namespace
}  // namespace tessarel
