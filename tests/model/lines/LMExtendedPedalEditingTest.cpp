// Pedal lines in a laid-out score: markers dragged along the lyric line and
// kept inside the line, the end point moved, handles and hits limited to the
// page being drawn, the line made over a range and markers added by a double
// click, markers renumbered with inserted measures, and the voice's sustain events.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drawing/Drawer.h"
#include "editing/commands/Editor.h"
#include "editing/entry/GraphicsEditor.h"
#include "editing/undo/Undoer.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/pages/LayoutButton.h"
#include "playback/PerformanceVoice.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SplitScore.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

// Two pages: systems of measures 0-2 and 3-5 on the first, 6-8 on the second,
// each with its lyric line.
struct PedalEditing : ::testing::Test {
    test::SplitScore s;

    PedalEditing()
    {
        for (System* system : s.systems)
            system->createButtons();
    }

    float lyricY(int32_t measure) const
    {
        const System& system = s.systemOf(measure);
        return system.lyricButtonOn(&s.staffOf(measure))->yPos();
    }

    std::shared_ptr<LMExtendedPedal> line(int32_t m1, float b1, int32_t m2, float b2)
    {
        auto made = s.place<LMExtendedPedal>(LMGraphics::pedalLineCode, m1, b1, 0, m2, b2, 0);
        made->setStaffAssoc2(&s.staffOf(m2));
        made->setIsSplit(LMGraphics::SplitPedal);
        return made;
    }
};

TEST_F(PedalEditing, MarkersDraggedPastTheLineStopAtItsEnds)
{
    auto pedal = line(1, 1.0f, 1, 3.0f);
    pedal->addNewPoint(1, 2.0f, s.xAt(1, 2.0f));
    EXPECT_FLOAT_EQ(pedal->yExtra(3), lyricY(1));
    pedal->adjustToNewPoint3({s.xAt(1, 0.5f), 0.0});
    EXPECT_FLOAT_EQ(pedal->beatPosExtra(3), 1.0f);
    EXPECT_FLOAT_EQ(pedal->xExtra(3), s.xAt(1, 1.0f));
    pedal->adjustToNewPointExtraBy(3, {s.xAt(1, 3.5f) - pedal->xExtra(3), 40.0});
    EXPECT_FLOAT_EQ(pedal->beatPosExtra(3), 3.0f);
    EXPECT_FLOAT_EQ(pedal->xExtra(3), s.xAt(1, 3.0f));
    // The vertical part of a drag is dropped: markers stay on the lyric line.
    EXPECT_FLOAT_EQ(pedal->yExtra(3), lyricY(1));
    pedal->adjustToNewPoint3({s.xAt(1, 2.25f), 0.0});
    EXPECT_NEAR(pedal->beatPosExtra(3), 2.25f, 1e-3);
    EXPECT_EQ(pedal->measureNumExtra(3), 1);
    // A marker that is not there is not moved.
    pedal->adjustToNewPoint4({s.xAt(1, 2.0f), 0.0});
    EXPECT_EQ(pedal->pointList().size(), 1u);
}

TEST_F(PedalEditing, AMarkerCrossesASystemBreakOnlyWhereTheLineGoesOn)
{
    EXPECT_NEAR(line(0, 0.0f, 0, 1.0f)->beatsInMeasure(2), 4.0f, 1e-3);
    struct Case {
        int32_t m1, m2;
        int32_t measure;
        float beat;
        int32_t wantMeasure;
        float wantBeat;
        bool cleared;
    };
    const Case cases[] {
        // Left past the first measure of the second system: back onto the first
        // system's last measure, a quarter beat before its end.
        {1, 5, 3, -0.5f, 2, 3.75f, true},
        // The line begins later on this system: the candidate stands.
        {4, 5, 3, -0.5f, 3, -0.5f, false},
        // Before the start beat in the start measure: the start beat holds it.
        {3, 5, 3, -0.5f, 3, 0.0f, false},
        // A quarter beat before the system is still the system's.
        {1, 5, 3, -0.25f, 3, -0.25f, false},
        // Right past the system's last measure: onto the next system's first.
        {1, 7, 5, 4.5f, 6, 0.0f, true},
        // The line ends in this measure: its end beat holds the marker.
        {1, 5, 5, 4.5f, 5, 3.0f, false},
        // The line ends on this system, in an earlier measure: the candidate stands.
        {1, 4, 5, 4.5f, 5, 4.5f, false},
    };
    for (const Case& c : cases) {
        auto pedal = line(c.m1, 0.0f, c.m2, 3.0f);
        pedal->addNewPoint(c.measure, 1.0f, s.xAt(c.measure, 1.0f));
        pedal->setSelectedCP(4);
        PointData& marker = *pedal->pointList().front();
        int32_t measure = c.measure;
        float beat = c.beat;
        pedal->constrainAdjustment(marker, measure, beat);
        EXPECT_EQ(measure, c.wantMeasure) << c.m1 << "-" << c.m2 << " " << c.measure << " " << c.beat;
        EXPECT_FLOAT_EQ(beat, c.wantBeat) << c.m1 << "-" << c.m2 << " " << c.measure << " " << c.beat;
        EXPECT_EQ(pedal->selectedCP() == 0, c.cleared) << c.measure << " " << c.beat;
        if (c.cleared) {
            EXPECT_FLOAT_EQ(marker.xPos(), s.xAt(measure, beat));
            EXPECT_FLOAT_EQ(marker.yPos(), lyricY(measure));
        }
    }
}

TEST_F(PedalEditing, TheEndPointMovesWithinItsSystemOnTheLyricLine)
{
    auto pedal = line(1, 0.0f, 4, 1.0f);
    pedal->adjustToNewPoint2({s.xAt(5, 2.0f), 999.0});
    EXPECT_EQ(pedal->measureNum2(), 5);
    EXPECT_NEAR(pedal->beatPos2(), 2.0f, 1e-4);
    EXPECT_FLOAT_EQ(pedal->y2(), lyricY(5));
}

TEST_F(PedalEditing, OnALaterPageOnlyItsOwnMarkersAreHitAndShown)
{
    auto pedal = line(1, 0.0f, 7, 3.0f);
    pedal->addNewPoint(2, 0.0f, s.xAt(2, 0.0f));
    pedal->addNewPoint(2, 2.0f, s.xAt(2, 2.0f));
    for (const float beat : {0.0f, 1.0f, 2.0f, 3.0f})
        pedal->addNewPoint(6, beat, s.xAt(6, beat));
    ASSERT_EQ(pedal->numCP(), 8);
    pedal->setHitPage(1);
    const PointData& fifth = *pedal->marker(5);
    const float ps = pedal->pointSize();
    EXPECT_EQ(pedal->checkCPAgainstPt({fifth.xPos() + 0.15 * ps, fifth.yPos()}), pedal.get());
    EXPECT_EQ(pedal->selectedCP(), uint64_t {1} << 6);
    EXPECT_EQ(pedal->checkCPAgainstPt({fifth.xPos(), fifth.yPos() + 0.5 * ps}), nullptr);
    // The start point and the first-page markers are not on this page.
    EXPECT_EQ(pedal->checkCPAgainstPt({pedal->x1(), pedal->y1()}), nullptr);
    EXPECT_EQ(pedal->checkCPAgainstRect({0, -2000, 2000, 4000}), pedal.get());
    EXPECT_EQ(pedal->selectedCP(), uint64_t {0xF2}) << "the end point and markers 3-6";

    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    for (const int32_t page : {0, 1}) {
        pedal->setHitPage(page);
        RecordingCanvas canvas;
        pedal->drawSelectedCP3(drawer, canvas);
        pedal->drawSelectedCP4(drawer, canvas);
        pedal->drawSelectedCP5(drawer, canvas);
        pedal->drawSelectedCPExtra(drawer, canvas);
        // A disc is one fill and one frame: markers 1-2 on the first page, 3-6 on the second.
        EXPECT_EQ(test::countOf(canvas, CanvasCall::Kind::FillPath), page == 0 ? 2 : 4) << page;
        RecordingCanvas selected;
        pedal->setSelectedCP((uint64_t {1} << 6) | (uint64_t {1} << 7));
        pedal->drawSelectedExtra(drawer, selected);
        EXPECT_EQ(test::countOf(selected, CanvasCall::Kind::FillPath), page == 0 ? 0 : 2) << page;
    }
}

TEST_F(PedalEditing, ARangeMakesASplitLineAndADoubleClickAddsAMarkerToTheNearestLine)
{
    s.score.setWhatFlag(Editor::rangeToolMode);
    auto pedal = GraphicsEditor::editBuildNewPedal(2, {1, 4, 0, s.xAt(1, 1.0f), s.xAt(4, 2.0f)}, s.score);
    ASSERT_NE(pedal, nullptr);
    EXPECT_EQ(pedal->routineCode(), 484);
    EXPECT_EQ(pedal->pedalType(), 2);
    EXPECT_EQ(pedal->isSplit(), LMGraphics::SplitPedal);
    EXPECT_EQ(pedal->staffAssoc2(), &s.staffOf(4));
    EXPECT_NEAR(pedal->beatPos(), 1.0f, 1e-4);
    EXPECT_NEAR(pedal->beatPos2(), 2.0f, 1e-4);
    EXPECT_FLOAT_EQ(pedal->y1(), lyricY(1));
    EXPECT_FLOAT_EQ(pedal->y2(), lyricY(4));
    EXPECT_FLOAT_EQ(pedal->lineWidth(), 0.75f);
    const auto listed = s.score.splitGraphics();
    EXPECT_NE(std::find(listed.begin(), listed.end(), pedal.get()), listed.end());
    EXPECT_TRUE(s.score.measureMaster().measureAt(0, 1)->holds(*pedal));
    EXPECT_TRUE(s.score.undoer().canUndo());

    EXPECT_TRUE(GraphicsEditor::findClosestPedal({s.xAt(2, 1.0f), lyricY(2) + 3.0f}, s.score));
    ASSERT_EQ(pedal->pointList().size(), 1u);
    EXPECT_EQ(pedal->measureNumExtra(3), 2);
    EXPECT_NEAR(pedal->beatPosExtra(3), 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(pedal->yExtra(3), lyricY(2));
    EXPECT_EQ(pedal->numCP(), 3);
    // The added marker is one step of undo, and of redo.
    s.score.undoer().undoLast();
    EXPECT_TRUE(pedal->pointList().empty());
    EXPECT_EQ(pedal->numCP(), 2);
    s.score.undoer().redoLast();
    ASSERT_EQ(pedal->pointList().size(), 1u);
    EXPECT_EQ(pedal->measureNumExtra(3), 2);
    // Outside every line's time, or out of reach, nothing is added.
    EXPECT_FALSE(GraphicsEditor::findClosestPedal({s.xAt(0, 0.5f), lyricY(0)}, s.score));
    EXPECT_FALSE(GraphicsEditor::findClosestPedal(
        {s.xAt(2, 2.0f), lyricY(2) + GraphicsEditor::pedalReach + 1.0f}, s.score));
    EXPECT_EQ(pedal->pointList().size(), 1u);
}

TEST_F(PedalEditing, InsertedMeasuresShiftTheMarkersAfterThem)
{
    auto pedal = line(0, 0.0f, 5, 1.0f);
    pedal->addNewPoint(1, 0.0f, 0.0f);
    pedal->addNewPoint(4, 0.0f, 0.0f);
    s.score.incrementPedalsAfterBy(3, 2);
    EXPECT_EQ(pedal->measureNumExtra(3), 1);
    EXPECT_EQ(pedal->measureNumExtra(4), 6);
    EXPECT_EQ(pedal->measureNum2(), 7);
    s.score.decrementPedalsAfterBy(3, 2);
    EXPECT_EQ(pedal->measureNumExtra(4), 4);
}

TEST_F(PedalEditing, TheVoicePlaysALineFromItsStartThroughItsEnd)
{
    auto pedal = line(1, 0.0f, 2, 0.0f);
    pedal->setPedalType(3);
    PerformanceVoice voice;
    voice.addMarkInVoice(*pedal, 0, 4.0, 1.0, 2, 0);
    ASSERT_EQ(voice.events().size(), 2u);
    EXPECT_DOUBLE_EQ(voice.events()[0].time, 4.0);
    EXPECT_EQ(voice.events()[0].value2, 127);
    EXPECT_DOUBLE_EQ(voice.events()[1].time, 8.0);
    EXPECT_EQ(voice.events()[1].value2, 0);
}

}  // namespace
}  // namespace tessarel
