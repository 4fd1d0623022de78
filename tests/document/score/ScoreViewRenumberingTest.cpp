/*
 * Checks that a score keeps measure numbers, staff kinds, mute and solo toggles, line positions
 * and lyric extenders in step when its measures, pages or settings change. Each test builds its
 * own score, by default one page of two systems of four measures, 0 to 7. Objects are placed or
 * filed in a measure, a ScoreView operation runs, and the result is read back through pointers the
 * test kept. The renumbering calls take the first measure affected and a count and change only the
 * stored numbers; adding measures is a separate call. Several tests run steps on one score, so
 * each step starts from the state the last one left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "model/lines/LMGraphics.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/LMSystemBarline.h"
#include "model/signs/LMLyric.h"
#include "tests/document/DocumentScore.h"
#include "tests/support/LMNoteTestSupport.h"

namespace tessarel {
namespace {

using test::DocumentScore;
using test::DocumentShape;

// Files the pedal in its first measure only, whatever its last one is, so a renumbering has to
// reach pedals filed before the measure it starts from. The returned pointer is the filed object,
// which lets a test read its moved end.
std::shared_ptr<LMGraphics> pedalFrom(DocumentScore& built, int32_t first, int32_t last)
{
    auto pedal = std::make_shared<LMGraphics>();
    pedal->setRoutineCode(LMGraphics::pedalLineCode);
    pedal->setQVScore(&built.score);
    pedal->setMeasureNum(first);
    pedal->setMeasureNum2(last);
    built.score.measureMaster().measureAt(0, first)->addImage(pedal);
    return pedal;
}

TEST(ScoreViewRenumbering, PedalPointsMoveWithTheirMeasures)
{
    DocumentScore built;
    ScoreView& score = built.score;
    const int32_t last = score.measureMaster().measureCount() - 1;
    // The last point of a pedal ending in the last measure moves with the rest:
    // it must not end early by the inserted count.
    auto toEnd = pedalFrom(built, 2, last);
    auto reaching = pedalFrom(built, 0, 5);
    auto before = pedalFrom(built, 0, 1);
    // The measures are grown before the pedals move, so that measure 9 exists when the pedal
    // ending in measure 7 is moved on by 2.
    score.addNewMeasures(2);
    score.incrementPedalsAfterBy(3, 2);
    EXPECT_EQ(toEnd->measureNum2(), last + 2);
    EXPECT_EQ(reaching->measureNum2(), 7) << "filed before the insert, reaching past it";
    EXPECT_EQ(before->measureNum2(), 1);
    // Deleting measures 3 to 5: points after them move back, points inside
    // gather at the first measure after the cut, points before stay.
    auto inside = pedalFrom(built, 0, 4);
    // The end at 7 lies past the cut of 3 to 5 and goes back by 3 to 4. The end at 4 lies inside
    // it and lands on 3; subtracting the full count would have given 1.
    score.decrementPedalsAfterBy(3, 3);
    EXPECT_EQ(reaching->measureNum2(), 4);
    EXPECT_EQ(inside->measureNum2(), 3);
    EXPECT_EQ(before->measureNum2(), 1);
    // Nothing at or past the end of the score.
    score.incrementPedalsAfterBy(99, 1);
    EXPECT_EQ(reaching->measureNum2(), 4);
}

// The count is subtracted from each barline at or after the given measure: with 5 and 2, barline 5
// becomes 3 and 7 becomes 5, while 4 stays. The spines are still found under their old measures
// afterwards, so the lookup does not go by the number on the barline.
TEST(ScoreViewRenumbering, BarlinesFromAMeasureOnAreRenumbered)
{
    DocumentScore built;
    ScoreView& score = built.score;
    score.adjustBarlinesStartingBy(5, 2);
    EXPECT_EQ(score.spineFromMeasure(4)->barline()->measureNum(), 4);
    EXPECT_EQ(score.spineFromMeasure(5)->barline()->measureNum(), 3);
    EXPECT_EQ(score.spineFromMeasure(7)->barline()->measureNum(), 5);
    // Measure 8 is one past the last, so no barline qualifies and the earlier result stands.
    score.adjustBarlinesStartingBy(8, 2);
    EXPECT_EQ(score.spineFromMeasure(7)->barline()->measureNum(), 5);
}

TEST(ScoreViewRenumbering, ANewPageStartsStavesInTheirLastKind)
{
    DocumentScore built;
    ScoreView& score = built.score;
    const int32_t tablature = 270;
    // Only the system holding measure 7, the last one, gets the new kind. The new page must
    // therefore copy from the last system before it, and staff by staff, since staff 0 must not
    // pick it up.
    built.staffOf(7, 1).setRoutineCode(tablature);
    score.addANewPage();
    score.checkStaffTypesOnNewPage();
    for (const auto& system : score.pageList().back()->systemList()) {
        EXPECT_EQ(system->findGlobalStaff(1)->routineCode(), tablature);
        EXPECT_NE(system->findGlobalStaff(0)->routineCode(), tablature);
    }
}

// A page lists a bar when the bar starts before the page and reaches into it. With eight measures
// a page, the bar from 1 to 26 continues on pages 1, 2 and 3, while the one from 2 to 9 reaches
// page 1, which starts at 8, but not page 2, which starts at 16.
TEST(ScoreViewCrossing, DurationBarsContinueHoweverFarBackTheyBegan)
{
    DocumentShape shape;
    shape.pages = 4;
    DocumentScore built(shape);
    ScoreView& score = built.score;
    // Page 3 begins at measure 24; the bar begins on page 0.
    auto held = built.place(LMNote::wholeCode, 1, 0.0f);
    held->setDrawsDuration(true);
    held->setMeasureNum2(26);
    auto ended = built.place(LMNote::wholeCode, 2, 0.0f);
    ended->setDrawsDuration(true);
    ended->setMeasureNum2(9);
    for (const int32_t page : {1, 2, 3}) {
        const auto continued = score.checkDurationBarsCrossingPage(page);
        EXPECT_NE(std::find(continued.begin(), continued.end(), held.get()), continued.end()) << page;
    }
    const auto onPage2 = score.checkDurationBarsCrossingPage(2);
    EXPECT_EQ(std::find(onPage2.begin(), onPage2.end(), ended.get()), onPage2.end());
    const auto onPage1 = score.checkDurationBarsCrossingPage(1);
    EXPECT_NE(std::find(onPage1.begin(), onPage1.end(), ended.get()), onPage1.end());
}

// Crossing means having one end outside the span and reaching into it. The line from 3 to 5 lies
// wholly within 3 to 5 and does not cross it, but it enters 4 to 8 from before and leaves 0 to 4
// at the end. The line is filed in no measure, so its own measure numbers decide.
TEST(ScoreViewCrossing, GraphicsCrossingSpans)
{
    DocumentScore built;
    ScoreView& score = built.score;
    auto line = std::make_shared<LMGraphics>();
    line->setRoutineCode(LMGraphics::horizontalLineCode);
    line->setMeasureNum(3);
    line->setMeasureNum2(5);
    EXPECT_FALSE(score.imageCrossesSpan(*line, 3, 5));
    EXPECT_TRUE(score.imageCrossesSpan(*line, 4, 8));
    EXPECT_TRUE(score.imageCrossesSpan(*line, 0, 4));
    EXPECT_TRUE(score.imageCrossesMeasure(*line, 5));
    EXPECT_FALSE(score.imageCrossesMeasure(*line, 6));
    EXPECT_TRUE(score.imageCrossesSystem(*line, built.systemOf(4)));
    EXPECT_FALSE(score.imageCrossesSpan(*LMNote::create(LMNote::quarterCode), 0, 9)) << "not a graphic";
}

// The states of a staff's mute and solo toggles on every system of a page.
std::vector<bool> renumberingToggles(const ScoreView& score, int32_t page, int32_t staff, bool mute)
{
    // One state per system, in page order, found by the button's tag rather than its place in the
    // list. A staff with no button gives an empty vector, which does not equal a pair of off
    // states.
    std::vector<bool> states;
    for (const auto& system : score.pageList()[static_cast<std::size_t>(page)]->systemList())
        for (const auto& button : mute ? system->muteButtons() : system->soloButtons())
            if (button->tag() == staff)
                states.push_back(button->isOn());
    return states;
}

TEST(ScoreViewSettings, MuteAndSoloTogglesFollowTheirFlagsOnEveryPage)
{
    DocumentShape shape;
    shape.pages = 2;
    DocumentScore built(shape);
    ScoreView& score = built.score;
    ASSERT_EQ(renumberingToggles(score, 1, 1, true).size(), 2u) << "one toggle per system";
    const std::vector<bool> on {true, true};
    const std::vector<bool> off {false, false};
    struct Step {
        const char* what;
        std::function<void()> act;
        // The digit is the page, and the expected states are those of staff 1.
        std::vector<bool> mute0, solo0, mute1, solo1;
    };
    // The order matters. Turning solo off on page 1 alone leaves the staff's flag on, which is why
    // the next step, refreshing that page from the flags, shows solo on again.
    const std::vector<Step> steps {
        {"solo", [&] { score.setSoloTrackTo(1, true); }, off, on, off, on},
        {"muting a soloed staff", [&] { score.setMuteTrackTo(1, true); }, on, off, on, off},
        {"soloing a muted staff", [&] { score.setSoloTrackTo(1, true); }, off, on, off, on},
        {"one page only", [&] { score.setSoloTrackOnPageTo(1, 1, false); }, off, on, off, off},
        {"a new page shows the flags", [&] { score.updateMuteSoloButtonsOn(1); }, off, on, off, on},
        {"solo off leaves mute off", [&] { score.setSoloTrackTo(1, false); }, off, off, off, off},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(renumberingToggles(score, 0, 1, true), step.mute0);
        EXPECT_EQ(renumberingToggles(score, 0, 1, false), step.solo0);
        EXPECT_EQ(renumberingToggles(score, 1, 1, true), step.mute1);
        EXPECT_EQ(renumberingToggles(score, 1, 1, false), step.solo1);
        // The other staff is never touched.
        EXPECT_EQ(renumberingToggles(score, 0, 0, false), off);
        EXPECT_EQ(renumberingToggles(score, 0, 0, true), off);
    }
}

TEST(ScoreViewSettings, MuteSoloOutcodesAndPortions)
{
    DocumentScore built;
    ScoreView& score = built.score;
    // Mute and solo exclude each other and the later call wins, so setting one clears the other.
    score.setSoloTrackTo(3, true);
    score.setMuteTrackTo(3, true);
    EXPECT_TRUE(score.muteIsOnStaff(3));
    EXPECT_FALSE(score.soloIsOnStaff(3));
    score.setSoloTrackTo(3, true);
    EXPECT_FALSE(score.muteIsOnStaff(3));
    EXPECT_TRUE(score.soloIsOnStaff(3));
    score.setMuteTrackTo(80, true);
    EXPECT_FALSE(score.muteIsOnStaff(80));
    struct Row {
        int32_t module;
        int32_t code;
    };
    // Modules 0, 2 and 16 give two to that power, so 16 gives 65536. Modules 18 and -1 fall back
    // to 4, the code of module 2.
    for (const Row& row : {Row {0, 1}, Row {2, 4}, Row {16, 65536}, Row {17, 130072}, Row {18, 4}, Row {-1, 4}})
        EXPECT_EQ(ScoreView::convertToOutcode(row.module), row.code) << row.module;
    // Half a measure out of the score's eight is 0.0625. Index 9 is past the last measure and
    // gives 0.
    EXPECT_FLOAT_EQ(score.measurePortion(0, 0), 0.5f / 8.0f);
    EXPECT_FLOAT_EQ(score.measurePortion(0, 9), 0.0f);
    score.changeSpatialScore(true);
    EXPECT_FLOAT_EQ(score.scoreTempo(), 60.0f);
    EXPECT_EQ(score.measureNumberSettings().startMeasureNumber, 0);
    // A tempo set while the score is spatial survives switching back: it stays 90.
    score.setScoreTempo(90.0f);
    score.changeSpatialScore(false);
    EXPECT_FLOAT_EQ(score.scoreTempo(), 90.0f);
    score.toggleMeasureNumberFormat();
    EXPECT_EQ(score.measureNumberSettings().format, 0);
}

// An x offset is folded into the beat position: a line at beat 0 whose offset spans two beats ends
// at beat 2 with offset 0. The second line was given no offset and keeps its x2.
TEST(ScoreViewSettings, PastedLineOffsetsBecomeBeats)
{
    DocumentScore built;
    ScoreView& score = built.score;
    auto line = std::make_shared<LMGraphics>();
    line->setRoutineCode(LMGraphics::lineCode);
    line->setQVScore(&score);
    line->setMeasureNum(1);
    line->setx1(built.xAt(1, 0.0f));
    line->setXOffset(built.xAt(1, 2.0f) - built.xAt(1, 0.0f));
    score.measureMaster().measureAt(0, 1)->addImage(line);
    auto untouched = std::make_shared<LMGraphics>();
    untouched->setRoutineCode(LMGraphics::lineCode);
    untouched->setMeasureNum(1);
    untouched->setFillMethod(12);
    untouched->setx2(300.0f);
    score.measureMaster().measureAt(0, 1)->addImage(untouched);
    score.adjustLineOffsets();
    EXPECT_FLOAT_EQ(line->xOffset(), 0.0f);
    // The beat is worked back from an x position, hence the tolerance.
    EXPECT_NEAR(line->beatPos(), 2.0f, 1e-4);
    EXPECT_FLOAT_EQ(untouched->x2(), 300.0f);
}

// The lyric at beat 0 of measure 1 finds the note at beat 2, then follows its ties through measure
// 2 to the note in measure 3, where the extender ends.
TEST(ScoreViewSettings, ExtendersRunToTheEndOfATieChain)
{
    DocumentScore built;
    ScoreView& score = built.score;
    auto first = built.place(LMNote::quarterCode, 1, 2.0f);
    auto second = built.place(LMNote::wholeCode, 2, 0.0f);
    auto third = built.place(LMNote::wholeCode, 3, 0.0f);
    test::tieNotes(first, second);
    test::tieNotes(second, third);
    auto lyric = std::make_shared<LMLyric>();
    lyric->setRoutineCode(RoutineCode::Lyric);
    lyric->setMeasureNum(1);
    lyric->setBeatPos(0.0f);
    lyric->setHasUnderscore(true);
    score.measureMaster().measureAt(0, 1)->addImage(lyric);
    score.adjustAllLyrics();
    EXPECT_EQ(lyric->underscoreTo(), third.get());
    // From the last note on there is nothing to run to.
    lyric->setMeasureNum(3);
    // Only the lyric's own numbers change; it is still filed in measure 1. The search goes by
    // those numbers, and beat 1 of measure 3 is past the last note, at beat 0.
    lyric->setBeatPos(1.0f);
    EXPECT_EQ(score.findLyricNoteAfter(*lyric), nullptr);
}

}  // namespace
}  // namespace tessarel
