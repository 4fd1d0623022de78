#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "layout/PageBuilder.h"
#include "model/measures/ClefData.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMClef.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/SetupController.h"
#include "tests/layout/LogWatch.h"
#include "tests/support/RecordedCanvas.h"

namespace tessarel {
namespace {

// The grid of the examples: a 720 top margin line, staves of 24 points and
// gaps of 48 between staves, 72 between systems.
SetupController gridDialog(int32_t pages, int32_t systems, int32_t staves, int32_t measures)
{
    SetupController dialog;
    dialog.setPages(pages);
    dialog.setSystemsPerPage(systems);
    dialog.setStavesPerSystem(staves);
    dialog.setMeasuresPerSystem(measures);
    dialog.setPageSize(612.0f, 792.0f);
    dialog.setMargins(72.0f, 36.0f, 54.0f, 36.0f);
    dialog.setStaffSpacingLines(8.0f);
    dialog.setSystemSpacingLines(12.0f);
    dialog.setBraceType(4);
    for (int32_t i = 0; i < staves; ++i)
        dialog.setClef(i, 10);
    return dialog;
}

struct NewScore {
    Controller controller;
    ScoreView score {&controller};

    explicit NewScore(const SetupController& dialog)
    {
        score.initVars();
        score.createAllPages(dialog);
    }

    std::vector<float> staffYs(int32_t page, int32_t system) const
    {
        std::vector<float> ys;
        const auto& on = *score.pageList()[static_cast<std::size_t>(page)]->systemList()[static_cast<std::size_t>(system)];
        for (const auto& staff : on.staffList())
            ys.push_back(staff->y1());
        return ys;
    }
};

TEST(NewScore, TwoPagesOfThreeSystemsOfFourMeasures)
{
    NewScore built(gridDialog(2, 3, 3, 4));
    const ScoreView& score = built.score;
    ASSERT_EQ(score.pageList().size(), 2u);
    EXPECT_EQ(score.pageList()[0]->firstMeasure(), 0);
    EXPECT_EQ(score.pageList()[0]->lastMeasure(), 11);
    EXPECT_EQ(score.pageList()[1]->firstMeasure(), 12);
    EXPECT_EQ(score.pageList()[1]->lastMeasure(), 23);
    EXPECT_EQ(score.measureMaster().measureCount(), 24);
    ASSERT_EQ(score.voices().size(), 9u);
    for (const auto& voice : score.voices())
        EXPECT_EQ(voice.size(), 24u);
    // Every measure finds its own system and spine.
    for (int32_t m = 0; m < 24; ++m) {
        const System* system = score.findSystemFromMeasure(m);
        ASSERT_NE(system, nullptr) << m;
        EXPECT_EQ(system->firstMeasure(), m / 4 * 4);
        ASSERT_NE(score.spineFromMeasure(m), nullptr);
        EXPECT_EQ(score.spineFromMeasure(m)->measureNum(), m);
    }
    EXPECT_EQ(score.lastPage(), 2);
    EXPECT_EQ(score.lastMeasure(), 24);
    // Measures and systems know their areas for drawing and hit tests.
    const System& top = *score.pageList()[0]->systemList()[0];
    EXPECT_GT(top.systemRect().height, 0.0f);
    EXPECT_GT(score.measureInfo(1)->measureRect().width, 0.0);
    EXPECT_LT(score.measureInfo(1)->measureRect().y, top.staffList().back()->y1());
}

TEST(NewScore, StavesLieOnTheGridFromTheTopMarginDown)
{
    NewScore built(gridDialog(1, 2, 3, 4));
    EXPECT_EQ(built.staffYs(0, 0), (std::vector<float> {696.0f, 624.0f, 552.0f}));
    EXPECT_EQ(built.staffYs(0, 1), (std::vector<float> {456.0f, 384.0f, 312.0f}));
    // Staves span the margins; each start clef stands a twelfth of the size in.
    const System& first = *built.score.pageList()[0]->systemList()[0];
    for (std::size_t i = 0; i < first.staffList().size(); ++i) {
        const LMStaff& staff = *first.staffList()[i];
        EXPECT_FLOAT_EQ(staff.x1(), 54.0f);
        EXPECT_FLOAT_EQ(staff.x2(), 576.0f);
        EXPECT_EQ(staff.gStaffNum(), static_cast<int32_t>(i));
        EXPECT_EQ(staff.staffNum(), static_cast<int32_t>(i));
        const LMClef& clef = *first.clefList()[i];
        EXPECT_FLOAT_EQ(clef.x1(), 56.0f);
        EXPECT_FLOAT_EQ(clef.y1(), staff.y1());
        EXPECT_EQ(clef.staffAssoc(), &staff);
        EXPECT_EQ(clef.voiceNum(), static_cast<int32_t>(i) * 3);
    }
}

TEST(NewScore, OwnGapsAndStepSnapping)
{
    // Gaps below the staves of 30, 60 and (the spacing) 48, and a top margin
    // line that is not on a staff step: every staff is snapped to a multiple
    // of 3 (24 / 8).
    SetupController dialog = gridDialog(1, 1, 4, 2);
    dialog.setMargins(72.5f, 36.0f, 54.0f, 36.0f);
    dialog.setStaffSpacingLinesBelow(0, 5.0f);
    dialog.setStaffSpacingLinesBelow(1, 10.0f);
    NewScore built(dialog);
    // 792 - 72.5 - 24 = 695.5, snapped to 696 (rbRound of 231.83 steps).
    EXPECT_EQ(built.staffYs(0, 0), (std::vector<float> {696.0f, 642.0f, 558.0f, 486.0f}));
    EXPECT_FLOAT_EQ(Score::adjustToPointSize(693.5f, 24.0f), 693.0f);
}

TEST(NewScore, IndentLabelsAndAbbreviations)
{
    SetupController dialog = gridDialog(2, 2, 2, 3);
    dialog.setIndentFirstSystem(true);
    dialog.setUseAbbreviatedStaffLabels(true);
    dialog.setLabels(0, "Violin", "between", "Vln.", "btw.");
    dialog.setLabels(1, "Cello", "never", "Vc.", "nev.");
    NewScore built(dialog);
    const auto& pages = built.score.pageList();
    const System& first = *pages[0]->systemList()[0];
    const System& second = *pages[0]->systemList()[1];
    EXPECT_FLOAT_EQ(first.staffList()[0]->x1(), 108.0f);
    EXPECT_FLOAT_EQ(first.clefList()[0]->x1(), 110.0f);
    EXPECT_FLOAT_EQ(second.staffList()[0]->x1(), 54.0f);
    EXPECT_FLOAT_EQ(pages[1]->systemList()[0]->staffList()[1]->x1(), 54.0f);
    EXPECT_EQ(first.staffList()[0]->mainString(), "Violin");
    EXPECT_EQ(first.staffList()[0]->secondString(), "between");
    // The last staff of a system has no second label.
    EXPECT_EQ(first.staffList()[1]->secondString(), "");
    EXPECT_EQ(second.staffList()[0]->mainString(), "Vln.");
    EXPECT_EQ(second.staffList()[0]->secondString(), "btw.");
    EXPECT_EQ(second.staffList()[1]->mainString(), "Vc.");
}

TEST(NewScore, NextGlobalStaffAfterThreeStaves)
{
    NewScore built(gridDialog(1, 2, 3, 2));
    EXPECT_EQ(built.score.staffDataList().size(), 3u);
    EXPECT_EQ(built.score.globalStaffCounter(), 2);
    EXPECT_EQ(built.score.nextGStaff(), 3);
}

TEST(NewScore, FirstMeasureShowsTheMeterAndEverySystemItsKey)
{
    SetupController dialog = gridDialog(1, 3, 2, 2);
    dialog.setKeySignature(2);
    NewScore built(dialog);
    const ScoreView& score = built.score;
    const MeasureInfo& first = *score.measureInfo(0);
    EXPECT_TRUE(first.displayTimeSig());
    ASSERT_TRUE(first.timeSigObject());
    EXPECT_EQ(first.timeSigObject()->timeSigList().size(), 2u);
    // A copy of each staff's signature stands in the staff's first voice.
    EXPECT_EQ(score.measureMaster().measureAt(0, 0)->noteList().size(), 1u);
    EXPECT_EQ(score.measureMaster().measureAt(3, 0)->noteList().size(), 1u);
    for (int32_t m : {0, 2, 4}) {
        EXPECT_TRUE(score.measureInfo(m)->displayKeySig()) << m;
        EXPECT_EQ(score.measureInfo(m)->keySigOn(1), 2);
    }
    EXPECT_FALSE(score.measureInfo(1)->displayKeySig());
    // The measure starts after what it shows.
    EXPECT_GT(score.spineFromMeasure(2)->xStart(), score.pageList()[0]->systemList()[1]->staffList()[0]->pointSize() * 0.75f);
}

TEST(NewScore, NewPageContinuesTheMeterKeysAndClefsOfTheEnd)
{
    NewScore built(gridDialog(1, 2, 2, 2));
    ScoreView& score = built.score;
    MeasureInfo& last = *score.measureInfo(3);
    last.setTimeSig(3, 4);
    last.setEncode(3, 4);
    last.addClefPointOnAt(11, 1, 2.0f);
    Page* page = score.addANewPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageNumber(), 1);
    EXPECT_EQ(page->firstMeasure(), 4);
    EXPECT_EQ(page->lastMeasure(), 7);
    EXPECT_EQ(score.measureInfo(4)->numBeats(), 3);
    EXPECT_EQ(score.measureInfo(7)->typeBeats(), 4);
    EXPECT_EQ(page->systemList()[0]->staffList()[1]->clefType(), 11);
    EXPECT_EQ(page->systemList()[0]->clefList()[1]->routineCode(), 11);
    EXPECT_EQ(page->systemList()[0]->staffList()[0]->clefType(), 10);
    EXPECT_EQ(score.setupBlock().numBeats, 3);

    // Duplicating takes the last page's system count, for later pages too.
    score.scoreSetup().cBlock.systemsPerPage = 3;
    Page* third = score.addANewPageDuplicatingSystems();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->systemList().size(), 2u);
    EXPECT_EQ(third->firstMeasure(), 8);
    EXPECT_EQ(score.setupBlock().systemsPerPage, 2);
    EXPECT_EQ(score.measureMaster().measureCount(), 12);
}

TEST(NewScore, InsertedSystemStepsByTheFirstGapWithoutIndent)
{
    SetupController dialog = gridDialog(1, 1, 3, 2);
    dialog.setIndentFirstSystem(true);
    dialog.setStaffSpacingLinesBelow(0, 5.0f);
    dialog.setStaffSpacingLinesBelow(1, 10.0f);
    dialog.setStaffSpacingLinesBelow(2, 15.0f);
    NewScore built(dialog);
    ScoreView& score = built.score;
    Page& page = *score.pageList()[0];
    auto system = std::make_shared<System>();
    system->initSystemSpineInScore(0, &score);
    float y = 402.0f;
    PageBuilder(LayoutContext::of(score), score.scoreSetup()).buildStavesInSystemOnPage(y, 0, *system, page);
    std::vector<float> ys;
    for (const auto& staff : system->staffList()) {
        ys.push_back(staff->y1());
        EXPECT_FLOAT_EQ(staff->x1(), 54.0f);
    }
    EXPECT_EQ(ys, (std::vector<float> {402.0f, 348.0f, 294.0f}));
    EXPECT_FLOAT_EQ(y, 240.0f);
    ASSERT_EQ(system->clefList().size(), 3u);
    EXPECT_FLOAT_EQ(system->clefList()[0]->x1(), 56.0f);
}

TEST(NewScore, DamagedRecordIsRepairedBeforeBuilding)
{
    // A record that claims more staves than it has keys and clefs for, and
    // more than a system can hold.
    Controller controller;
    ScoreView score {&controller};
    SetupBlock block;
    block.pages = 1;
    block.systemsPerPage = 1;
    block.stavesPerSystem = 120;
    block.measuresPerSystem = 0;
    block.ptSize = -3.0f;
    block.staffSpacing = 48.0f;
    block.systemSpacing = 72.0f;
    test::LogWatch log;
    score.setSetupBlock(block);
    EXPECT_TRUE(log.mentions("stavesPerSystem"));
    EXPECT_TRUE(log.mentions("keys or clefs missing"));
    const SetupBlock& repaired = score.setupBlock();
    EXPECT_EQ(repaired.stavesPerSystem, 80);
    EXPECT_EQ(repaired.measuresPerSystem, 1);
    EXPECT_FLOAT_EQ(repaired.ptSize, 24.0f);
    EXPECT_EQ(repaired.keySigTypes.size(), 80u);
    EXPECT_EQ(repaired.clefTypes.size(), 80u);
    EXPECT_EQ(repaired.clefOf(79), 10);

    // Even a record changed behind the score's back is checked by the builder.
    score.scoreSetup().cBlock.clefTypes.resize(2);
    score.scoreSetup().cBlock.keySigTypes.clear();
    score.measureMaster().createVoices(80 * 3);
    PageBuilder(LayoutContext::of(score), score.scoreSetup()).createPages();
    ASSERT_EQ(score.pageList().size(), 1u);
    EXPECT_EQ(score.pageList()[0]->systemList()[0]->staffCount(), 80);
}

TEST(NewScore, ZeroStavesOrSystemsStillMakeProgress)
{
    // A dialog without staves builds systems of empty measures and no staves.
    NewScore empty(gridDialog(2, 2, 0, 3));
    ASSERT_EQ(empty.score.pageList().size(), 2u);
    EXPECT_EQ(empty.score.pageList()[0]->systemList()[0]->staffCount(), 0);
    EXPECT_EQ(empty.score.pageList()[1]->firstMeasure(), 6);
    EXPECT_TRUE(empty.score.setupBlock().keySigTypes.empty());
    EXPECT_TRUE(empty.score.staffDataList().empty());

    // A page of no systems would never reach a later measure: one system it is.
    NewScore none(gridDialog(1, 0, 2, 3));
    ASSERT_EQ(none.score.pageList().size(), 1u);
    EXPECT_EQ(none.score.pageList()[0]->systemList().size(), 1u);
    ASSERT_NE(none.score.addANewPage(), nullptr);
    EXPECT_EQ(none.score.pageList()[1]->firstMeasure(), 3);
}

// The large score of the speed figure: 80 staves and 200 measures, built,
// drawn and asked about.
TEST(NewScore, EightyStavesTwoHundredMeasures)
{
    SetupController dialog = gridDialog(50, 1, 80, 4);
    dialog.setPageSize(1200.0f, 8000.0f);
    dialog.setStaffSpacingLines(4.0f);
    for (int32_t i = 0; i < 80; ++i)
        dialog.setClef(i, i % 2 == 0 ? 10 : 11);
    NewScore built(dialog);
    const ScoreView& score = built.score;
    ASSERT_EQ(score.pageList().size(), 50u);
    EXPECT_EQ(score.lastMeasure(), 200);
    EXPECT_EQ(score.voices().size(), 240u);
    EXPECT_EQ(score.staffDataList().size(), 80u);
    EXPECT_EQ(score.whichPageOf(49), 49);
    EXPECT_TRUE(score.startsNewPage(49));
    int32_t first = 0;
    int32_t last = 0;
    score.getStartEndStaves(30, first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 80);
    EXPECT_FLOAT_EQ(score.distanceBetweenStaves(0, 0), 48.0f);
    EXPECT_FLOAT_EQ(score.distanceBetweenStaves(0, 79), 0.0f);
    EXPECT_FLOAT_EQ(score.distanceToNextSystem(49), 0.0f);
    EXPECT_NE(score.getStaffInSystem(12, 79), nullptr);
    EXPECT_TRUE(score.isLastMeasureInSystem(199));
    EXPECT_FALSE(score.isLastMeasureInSystem(198));
    EXPECT_EQ(score.getClefForVoice(3 * 79), 11);
    EXPECT_EQ(score.getClefForVoice(3 * 79 + 2), 11);
    // A staff without a clef at the start reads as treble.
    EXPECT_EQ(score.getClefForVoice(3 * 85), 10);
    const System& bottom = *score.pageList()[49]->systemList()[0];
    EXPECT_EQ(bottom.staffList()[79]->y1(), score.pageList()[0]->systemList()[0]->staffList()[79]->y1());

    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts};
    RecordingCanvas canvas(false);
    score.pageList()[0]->drawPage({canvas, drawer, Rect {0, 0, 1200, 8000}, 0});
    // Five lines for each of the 80 staves, and 80 start clefs.
    int32_t clefGlyphs = 0;
    for (const auto& glyph : test::drawnGlyphs(canvas))
        clefGlyphs += glyph.position.x > 55.0 && glyph.position.x < 58.0 ? 1 : 0;
    EXPECT_GE(clefGlyphs, 80);
    EXPECT_GT(canvas.calls().size(), 400u);
}

TEST(NewScore, ReadScoreFindsItsStavesByTheSavedGlobalNumbers)
{
    NewScore built(gridDialog(1, 2, 2, 2));
    ScoreView& score = built.score;
    const System& second = *score.findSystemFromMeasure(2);
    LMStaff* upper = second.staffList()[0].get();
    LMStaff* lower = second.staffList()[1].get();
    const auto place = [&](const std::shared_ptr<LMImage>& image, int32_t voice, int32_t measure, int32_t saved) {
        image->setQVScore(&score);
        image->setMeasureNum(measure);
        image->setVoiceNum(voice);
        image->setSaveStaffNum(saved);
        score.measureMaster().measureAt(voice, measure)->addImage(image);
    };
    auto linked = LMNote::create(LMNote::quarterCode);
    place(linked, 3, 2, 1);
    auto unsaved = LMNote::create(LMNote::quarterCode);
    unsaved->setStaffAssoc(upper);
    place(unsaved, 3, 3, -1);
    auto absent = LMNote::create(LMNote::quarterCode);
    absent->setStaffAssoc(upper);
    place(absent, 0, 3, 7);
    // A chord's members each follow their own saved number.
    auto chord = LMChord::create();
    auto top = LMNote::create(LMNote::quarterCode);
    auto bottom = LMNote::create(LMNote::quarterCode);
    top->setSaveStaffNum(0);
    bottom->setSaveStaffNum(1);
    chord->addNoteToChord(top);
    chord->addNoteToChord(bottom);
    place(chord, 0, 2, 0);

    score.linkAllObjects();
    EXPECT_EQ(linked->staffAssoc(), lower);
    EXPECT_EQ(unsaved->staffAssoc(), upper);
    EXPECT_EQ(absent->staffAssoc(), upper);
    EXPECT_EQ(chord->staffAssoc(), upper);
    EXPECT_EQ(top->staffAssoc(), upper);
    EXPECT_EQ(bottom->staffAssoc(), lower);
    // Linking leaves the layout as it was.
    EXPECT_EQ(second.staffCount(), 2);
    EXPECT_EQ(score.findSystemFromMeasure(3), &second);
}

}  // namespace
}  // namespace tessarel
