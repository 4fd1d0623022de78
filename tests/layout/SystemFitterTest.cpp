#include "layout/SystemFitter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "layout/SystemPositioner.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMTimeSig.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

struct SystemFitting : ::testing::Test, ScoreWithPage {
    System* system = nullptr;
    SystemFitter fitter {LayoutContext::of(score)};

    void SetUp() override
    {
        addMeasureInfos(score, 3);
        system = &addLaidOutSystem(*page, score, SystemShape {});
    }
    MSpine& spine(std::size_t index) { return *system->systemSpine()[index]; }
};

TEST_F(SystemFitting, WidthsFromAnImport)
{
    score.setCurrentImageSize(24.0f);
    const float second = spine(1).barlineButton()->xPos();
    EXPECT_EQ(fitter.setBarlinesFromMeasuresWidth(*system, {16.0f, 0.0f, 24.0f}), 3);
    EXPECT_FLOAT_EQ(spine(0).barlineButton()->xPos(), 50.0f + 48.0f);
    EXPECT_FLOAT_EQ(spine(0).barline()->x1(), 98.0f);
    EXPECT_FLOAT_EQ(spine(1).barlineButton()->xPos(), second);
    EXPECT_FLOAT_EQ(system->lastBarline(), 550.0f);
}

TEST_F(SystemFitting, AJustifiedSystemStaysAsItIs)
{
    const float widths[] {spine(0).mWidth(), spine(1).mWidth(), spine(2).mWidth()};
    fitter.stretchMeasures(*system);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(spine(i).mWidth(), widths[i], 1e-3);
    }
    EXPECT_FLOAT_EQ(system->lastBarline(), 550.0f);
}

TEST_F(SystemFitting, HalfTheRoomHalvesEveryMeasureButNotItsSignatures)
{
    ASSERT_TRUE(spine(1).barline());
    score.measureInfo(1)->setQVScore(&score);
    score.measureInfo(1)->setMeasureNumOnly(1);
    spine(1).barline()->setHasBeginRepeat(true);
    const float repeat = score.measureInfo(1)->beginRepeatWidth();
    ASSERT_GT(repeat, 0.0f);
    fitter.recalcAfterInsertion(*system);
    fitter.stretchMeasures(*system);
    const float start = 50.0f + system->fixedWidth();
    const float widths[] {spine(0).mWidth(), spine(1).mWidth(), spine(2).mWidth()};
    const float firstBeat = spine(0).firstBeatPos();
    fitter.stretchMeasuresTo(*system, start + 0.5f * (550.0f - start));
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(spine(i).mWidth(), 0.5f * widths[i], 1e-2);
    }
    // The room before the first beat does not shrink with the beats.
    EXPECT_NEAR(spine(0).firstBeatPos(), firstBeat, spine(0).unitSize());
    EXPECT_NEAR(spine(1).xStart() - (spine(0).xStart() + spine(0).mWidth()), repeat, 1e-3);
}

TEST_F(SystemFitting, MeasuresWithoutWidthKeepARatioOfOne)
{
    // Every barline at the music's start: the present width is 0.
    const float start = 50.0f + system->fixedWidth();
    for (std::size_t i = 0; i < 3; ++i) {
        spine(i).setXStart(system->fixedWidth());
        spine(i).setBarlinePos(start);
        spine(i).calcMWidthFromButtons();
    }
    fitter.stretchMeasuresTo(*system, 400.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(std::isfinite(spine(i).mWidth()));
        EXPECT_TRUE(std::isfinite(spine(i).unitSize()));
        EXPECT_TRUE(std::isfinite(spine(i).barlineButton()->xPos()));
    }
    EXPECT_FLOAT_EQ(system->lastBarline(), 400.0f);
}

TEST_F(SystemFitting, SystemsWithoutStavesAreLeftAlone)
{
    System& bare = page->addSystem();
    fitter.stretchMeasures(bare);
    fitter.stretchMeasuresTo(bare, 300.0f);
    fitter.adjustMeasures(bare);
    EXPECT_EQ(fitter.setBarlinesFromMeasuresWidth(bare, {8.0f}), 0);
    fitter.calcSystemRect(bare);
    EXPECT_EQ(bare.layout(), System::Layout {});
}

TEST_F(SystemFitting, SystemRectangleReachesTheLowestLyricLine)
{
    SystemShape shape;
    shape.staves = 2;
    System& two = addLaidOutSystem(*page, score, shape);
    const float bottom = two.bottomStaff()->bottom();
    // A new lyric line stands 20 points below its staff, one below the
    // staves' own margin of 19.
    fitter.calcSystemRect(two);
    EXPECT_FLOAT_EQ(two.bottom(), bottom - 20.0f - 8.0f);
    two.lyricButtons().back()->setYPos(bottom - 30.0f);
    fitter.calcSystemRect(two);
    EXPECT_FLOAT_EQ(two.bottom(), bottom - 38.0f);
    EXPECT_FLOAT_EQ(two.top(), two.topStaff()->top() + 16.0f + 8.0f + 8.0f);
}

TEST_F(SystemFitting, AnAdjustedRectangleNeverShrinks)
{
    fitter.calcSystemRect(*system);
    const System::SystemRect before = system->systemRect();
    system->lyricButtons().back()->setYPos(system->bottomStaff()->bottom() - 60.0f);
    fitter.adjustSystemRect(*system);
    const System::SystemRect lowered = system->systemRect();
    EXPECT_LT(lowered.y, before.y);
    EXPECT_FLOAT_EQ(lowered.y + lowered.height, before.y + before.height);
    // Back up again: the adjusted rectangle keeps the lowered bottom, a new
    // one does not.
    system->lyricButtons().back()->setYPos(system->bottomStaff()->bottom() - 20.0f);
    fitter.adjustSystemRect(*system);
    EXPECT_EQ(system->systemRect(), lowered);
    fitter.calcSystemRect(*system);
    EXPECT_EQ(system->systemRect(), before);
}

TEST_F(SystemFitting, OverlapsWithTheNeighboursOnThePage)
{
    SystemShape shape;
    shape.firstMeasure = 3;
    shape.topY1 = 560.0f;
    addMeasureInfos(score, 3);
    System& lower = addLaidOutSystem(*page, score, shape);
    fitter.calcSystemRect(*system);
    fitter.calcSystemRect(lower);
    fitter.checkNextSystem(*system);
    fitter.checkPreviousSystem(lower);
    EXPECT_TRUE(system->nSystemUpdate());
    EXPECT_TRUE(lower.pSystemUpdate());
    // The ends of the page have no neighbour to overlap.
    fitter.checkPreviousSystem(*system);
    fitter.checkNextSystem(lower);
    EXPECT_FALSE(system->pSystemUpdate());
    EXPECT_FALSE(lower.nSystemUpdate());

    SystemPositioner(LayoutContext::of(score)).adjustSystemVTo(lower, 300.0f);
    fitter.checkNextSystem(*system);
    fitter.checkPreviousSystem(lower);
    EXPECT_FALSE(system->nSystemUpdate());
    EXPECT_FALSE(lower.pSystemUpdate());
    system->resetLayout();
    EXPECT_EQ(system->layout(), System::Layout {});
}

// ---- Measure edits, then the fit ------------------------------------------------------------

struct MeasureEdits : ::testing::Test, ScoreWithPage {
    SystemFitter fitter {LayoutContext::of(score)};

    void SetUp() override { addMeasureInfos(score, 12); }
};

TEST_F(MeasureEdits, RebuildingSharesTheWidthByBeatSpace)
{
    score.measureInfo(1)->setTimeSig(2, 4);
    System& system = addLaidOutSystem(*page, score, SystemShape {});
    fitter.rebuildSystemSpine(system);
    const auto& spines = system.systemSpine();
    EXPECT_EQ(spines[1]->numBeats(), 2);
    const float ratio = score.measureInfo(1)->beatSpace() / score.measureInfo(0)->beatSpace();
    EXPECT_NEAR(spines[1]->mWidth() / spines[0]->mWidth(), ratio, 1e-4);
    EXPECT_NEAR(spines[2]->endMeasure(), 550.0f, 1e-3);
    EXPECT_NEAR(spines[1]->startMeasure(), spines[0]->endMeasure(), 1e-3);
}

TEST_F(MeasureEdits, RebuildingExceptTheIndentKeepsButtonsAndSpacing)
{
    score.measureInfo(1)->setTimeSig(2, 4);
    System& system = addLaidOutSystem(*page, score, SystemShape {});
    const auto& spines = system.systemSpine();
    spines[0]->createBeatPoint(1.5f);
    const LayoutButton* button = spines[0]->spineButtons()[1].get();
    const Beat* beat = spines[0]->beats()[1].get();
    const int32_t offset = spines[0]->calcFirstBeatOffset();
    const float firstBeat = spines[0]->firstBeatPos();
    fitter.rebuildSystemSpineExceptIndent(system);

    EXPECT_EQ(spines[1]->numBeats(), 2);
    EXPECT_EQ(spines[1]->spineButtons().size(), 3u);
    const float ratio = score.measureInfo(1)->beatSpace() / score.measureInfo(0)->beatSpace();
    EXPECT_NEAR(spines[1]->mWidth() / spines[0]->mWidth(), ratio, 1e-4);
    EXPECT_NEAR(spines[0]->xStart(), 12.0f, 1e-4);
    EXPECT_NEAR(spines[2]->endMeasure(), 550.0f, 1e-3);
    EXPECT_NEAR(spines[1]->startMeasure(), spines[0]->endMeasure(), 1e-3);
    // No room of 2000 units: the measure is the first-beat offset and its beats.
    EXPECT_EQ(spines[0]->mUnits(), offset + 4 * 4800);
    EXPECT_EQ(spines[0]->spineButtons()[1].get(), button);
    EXPECT_FLOAT_EQ(spines[0]->spineButtons()[0]->xPos(), 50.0f + spines[0]->xStart() + firstBeat);
    // The beats come back with their spacing points spread evenly again.
    EXPECT_EQ(spines[0]->beats()[1].get(), beat);
    ASSERT_EQ(beat->beatPointList().size(), 2u);
    EXPECT_EQ(beat->beatPointList()[1]->units(), iRound(rbRound(0.5f * static_cast<float>(beat->maxUnits()))));
}

TEST_F(MeasureEdits, InsertingAndDeletingMeasuresInside)
{
    System& system = addLaidOutSystem(*page, score, SystemShape {});
    fitter.insertSpineAfter(system, 1);
    ASSERT_EQ(system.mInSystem(), 4);
    ASSERT_EQ(system.systemSpine().size(), 4u);
    EXPECT_EQ(system.systemSpine()[2]->measureNum(), 2);
    EXPECT_FLOAT_EQ(system.lastBarline(), 550.0f);
    EXPECT_EQ(score.findSystemFromMeasure(3), &system);
    // Each measure starts where the previous one ends.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_NEAR(system.systemSpine()[i]->startMeasure(), system.systemSpine()[i - 1]->endMeasure(), 1e-3);
    }
    fitter.deleteSpineAt(system, 0);
    EXPECT_EQ(system.mInSystem(), 3);
    EXPECT_FLOAT_EQ(system.lastBarline(), 550.0f);
    EXPECT_NEAR(system.systemSpine()[0]->xStart(), 12.0f, 1e-4);
    // Measures the system does not hold change nothing.
    fitter.insertSpineAfter(system, 9);
    fitter.deleteSpineAt(system, 9);
    EXPECT_EQ(system.mInSystem(), 3);
}

TEST_F(MeasureEdits, MeasuresAddedAndTakenAtTheEnd)
{
    System& system = addLaidOutSystem(*page, score, SystemShape {});
    fitter.createLastMeasures(system, 2);
    EXPECT_EQ(system.mInSystem(), 5);
    EXPECT_EQ(system.systemSpine()[4]->measureNum(), 4);
    EXPECT_FLOAT_EQ(system.lastBarline(), 550.0f);
    EXPECT_EQ(system.systemSpine()[4]->barline()->barlineList().size(), 1u);
    fitter.deleteLastMeasures(system, 7);
    EXPECT_EQ(system.mInSystem(), 0);
    EXPECT_TRUE(system.systemSpine().empty());
    fitter.createLastMeasures(system, 2);
    EXPECT_TRUE(system.systemSpine().empty());
}

TEST_F(MeasureEdits, AMeasureMovesToTheNextSystem)
{
    System& upper = addLaidOutSystem(*page, score, SystemShape {});
    SystemShape shape;
    shape.firstMeasure = 3;
    shape.topY1 = 300.0f;
    shape.staves = 2;
    System& lower = addLaidOutSystem(*page, score, shape);
    auto moved = fitter.removeLastMeasure(upper);
    ASSERT_NE(moved, nullptr);
    EXPECT_FLOAT_EQ(upper.lastBarline(), 550.0f);
    fitter.insertFirstMeasure(lower, moved);
    EXPECT_EQ(moved->system(), &lower);
    EXPECT_EQ(moved->systemStaff(), lower.topStaff());
    EXPECT_EQ(moved->barline()->barlineList().size(), lower.systemSpine()[1]->barline()->barlineList().size());
    EXPECT_FLOAT_EQ(lower.lastBarline(), 550.0f);
    EXPECT_NEAR(moved->xStart(), 12.0f, 1e-4);
    auto back = fitter.removeFirstMeasure(lower);
    fitter.insertLastMeasure(upper, back);
    EXPECT_EQ(upper.mInSystem(), 3);
    EXPECT_EQ(back->systemStaff(), upper.topStaff());
    EXPECT_EQ(score.findSystemFromMeasure(2), &upper);

    System empty;
    EXPECT_EQ(fitter.removeFirstMeasure(empty), nullptr);
    EXPECT_EQ(fitter.removeLastMeasure(empty), nullptr);
}

TEST_F(MeasureEdits, AMovedMeasureTakesItsTimeSignaturesToTheNewStaves)
{
    score.measureMaster().addVoices(3 * ScoreView::voicesPerStaff);
    SystemShape shape;
    shape.staves = 2;
    System& upper = addLaidOutSystem(*page, score, shape);
    shape.staves = 3;
    shape.firstMeasure = 3;
    shape.topY1 = 300.0f;
    System& lower = addLaidOutSystem(*page, score, shape);
    MeasureInfo& info = *score.measureInfo(2);
    info.setDisplayTimeSig(true);
    auto times = std::make_shared<SystemTimeSig>();
    times->setScore(&score);
    times->setNum(3);
    times->setSTSType(4);
    times->setStaffList(&upper.staffList());
    times->createImages(2);
    for (const auto& signature : times->timeSigList()) {
        score.measureMaster().measureAt(signature->voiceNum(), 2)->addImageAt(signature, 0.0f);
    }
    info.setTimeSigObject(times);
    ASSERT_EQ(times->timeSigList().size(), 2u);
    ASSERT_GT(times->width(), 0.0f);

    fitter.insertFirstMeasure(lower, fitter.removeLastMeasure(upper));
    ASSERT_EQ(times->timeSigList().size(), 3u);
    EXPECT_EQ(times->timeSigList()[2]->staffAssoc(), lower.staffAt(2));
    EXPECT_EQ(score.measureMaster().measureAt(2 * ScoreView::voicesPerStaff, 2)->noteList().size(), 1u);
    // The signature's room comes before the measure.
    EXPECT_NEAR(lower.systemSpine()[0]->xStart(), 12.0f + times->width(), 1e-3);
    EXPECT_FLOAT_EQ(lower.lastBarline(), 550.0f);
}

TEST_F(MeasureEdits, AMeasureChangingPageChangesTheViewOfItsButtons)
{
    System& upper = addLaidOutSystem(*page, score, SystemShape {});
    auto next = std::make_shared<Page>();
    score.addPage(next);
    SystemShape shape;
    shape.firstMeasure = 3;
    System& lower = addLaidOutSystem(*next, score, shape);
    auto moved = upper.removeLastMeasureOnly();
    EXPECT_FALSE(moved->barlineButton()->isInView());
    page->resetPageMeasures();
    lower.insertFirstMeasureOnly(moved);
    fitter.recalcFirstInsert(lower, *moved);
    EXPECT_TRUE(moved->barlineButton()->isInView());
    EXPECT_TRUE(moved->spineButtons()[0]->isInView());
    EXPECT_EQ(score.findPageOfMeasure(2), next.get());

    // Within one page the buttons stay where they are.
    SystemShape third;
    third.firstMeasure = 6;
    System& last = addLaidOutSystem(*next, score, third);
    auto kept = lower.removeLastMeasureOnly();
    EXPECT_TRUE(kept->barlineButton()->isInView());
    fitter.insertFirstMeasure(last, kept);
    EXPECT_TRUE(kept->barlineButton()->isInView());
}

}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

using namespace tessarel::test;

// A line object that counts the system checks it is asked for.
class CountingLine : public LMImage {
public:
    explicit CountingLine(int32_t code) { setRoutineCode(code); }
    void checkSecondSystem() override { ++hairpinChecks; }
    void checkSecondSystemTrillLine() override { ++lineChecks; }
    int hairpinChecks = 0;
    int lineChecks = 0;
};

std::shared_ptr<LMImage> boxAt(float beat, const Rect& erase)
{
    struct Box : LMImage {
        Rect rect;
        Rect getEraseRect() const override { return rect; }
    };
    auto box = std::make_shared<Box>();
    box->setRoutineCode(101);
    box->setBeatPos(beat);
    box->rect = erase;
    return box;
}

struct MeasureRects : SystemFitting {
    void SetUp() override
    {
        SystemFitting::SetUp();
        score.measureMaster().addVoices(2);
        for (std::size_t m = 0; m < score.mInfoList().size(); ++m) {
            score.mInfoList()[m]->setQVScore(&score);
            score.mInfoList()[m]->setMeasureNum(static_cast<int32_t>(m));
        }
    }
    const Rect& rectOf(int32_t measure) { return score.measureInfo(measure)->measureRect(); }
};

TEST_F(MeasureRects, FromTheSpineDownToTheButtonsAndUpAboveTheStaff)
{
    fitter.resetMeasureRects(*system);
    const LMStaff& staff = *system->topStaff();
    const float buttonsY = system->staffButtons().back()->yPos() - 4.5f;
    for (int32_t m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        const MSpine& measure = spine(static_cast<std::size_t>(m));
        EXPECT_FLOAT_EQ(static_cast<float>(rectOf(m).x), measure.xStart() + 2.0f + staff.x1());
        EXPECT_FLOAT_EQ(static_cast<float>(rectOf(m).width), measure.mWidth() + 2.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(rectOf(m).y), buttonsY);
        EXPECT_FLOAT_EQ(static_cast<float>(rectOf(m).maxY()), staff.y1() + staff.pointSize() + 33.0f);
    }

    // A beat button dragged past the right edge widens the rectangle.
    MeasureInfo& second = *score.measureInfo(1);
    const Rect before = second.measureRect();
    second.updateMeasureRect();
    EXPECT_EQ(second.measureRect(), before);
    LayoutButton& lastBeat = *spine(1).buttons()[spine(1).buttons().size() - 2];
    lastBeat.setXPos(static_cast<float>(before.maxX()) + 20.0f);
    second.updateMeasureRect();
    EXPECT_NEAR(second.measureRect().maxX(), lastBeat.xPos() + 2.0, 1e-4);
    EXPECT_EQ(second.measureRect().x, before.x);

    // What scrolls into view: the measure's width, 72 points beyond the staves.
    const Rect scroll = second.scrollRect();
    EXPECT_FLOAT_EQ(static_cast<float>(scroll.x), spine(1).xStart() + 2.0f + staff.x1());
    EXPECT_FLOAT_EQ(static_cast<float>(scroll.width), spine(1).mWidth() + 2.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(scroll.y), system->bottomStaff()->y1() - 72.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(scroll.maxY()), staff.y1() + staff.pointSize() + 72.0f);

    // A measure showing a key signature starts after the barline before it.
    score.measureInfo(1)->setDisplayKeySig(true);
    fitter.resetMeasureRects(*system);
    EXPECT_FLOAT_EQ(static_cast<float>(rectOf(1).x), spine(0).barline()->x1() + 2.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(rectOf(1).maxX()), spine(1).barline()->x1());
}

TEST_F(MeasureRects, ContentsOfShownVoicesWidenTheRectangleAndTheSystemFollows)
{
    const Rect high {200.0, 700.0, 10.0, 10.0};
    const Rect low {220.0, 300.0, 10.0, 10.0};
    score.measureMaster().measureAt(0, 1)->insertImage(boxAt(1.0f, high));
    score.measureMaster().measureAt(1, 1)->insertImage(boxAt(1.0f, low));
    score.measureMaster().measureAt(1, 1)->setHidden(true);
    fitter.recalcMeasureRects(*system);
    EXPECT_GE(rectOf(1).maxY(), high.maxY());
    EXPECT_GT(rectOf(1).y, low.y) << "a hidden voice adds nothing";
    EXPECT_GE(static_cast<double>(system->top()), high.maxY()) << "the system is built from the fresh rectangles";

    (void)score.takePendingRedraw();
    fitter.eraseMeasures(*system);
    const Rect pending = score.pendingRedraw();
    for (int32_t m = 0; m < 3; ++m) {
        EXPECT_EQ(pending.united(rectOf(m)), pending) << m;
    }

    // The whole page: measure rectangles from the layout, then the systems'.
    fitter.resetMeasureRects(*page);
    EXPECT_LT(rectOf(1).maxY(), high.maxY());
    EXPECT_LT(static_cast<double>(system->top()), high.maxY());
}

TEST_F(MeasureRects, AfterADeletionLinesCrossingABreakAreCheckedAgain)
{
    struct Row {
        int32_t code;
        int hairpinChecks;
        int lineChecks;
    };
    const Row rows[] = {{145, 1, 0}, {139, 0, 1}, {146, 0, 1}, {148, 0, 1}, {149, 0, 1}, {484, 0, 1}, {140, 0, 0},
        {147, 0, 0}};
    std::vector<std::shared_ptr<CountingLine>> lines;
    for (const Row& row : rows) {
        auto line = std::make_shared<CountingLine>(row.code);
        score.measureMaster().measureAt(1, 2)->insertImage(line);
        lines.push_back(line);
    }
    fitter.adjustAfterDeletion(*system);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(rows[i].code);
        EXPECT_EQ(lines[i]->hairpinChecks, rows[i].hairpinChecks);
        EXPECT_EQ(lines[i]->lineChecks, rows[i].lineChecks);
    }
}

}  // namespace
}  // namespace tessarel
