// A break-point function dropped on a score: its place, the drags of its ends,
// its lock and the drags of its markers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "interaction/drops/ScoreDrops.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/RBMarker.h"
#include "model/pages/MiniLockButton.h"
#include "tests/document/DocumentScore.h"
#include "tests/support/PrivateFolder.h"

namespace tessarel {
namespace {

// The path is taken from own while the members are being initialised, so own must be declared
// before folder.
struct DroppedBPF {
    test::DocumentScore s;
    test::PrivateFolder own {"tessarel-bpf-edit"};
    std::filesystem::path folder = own.path();

    // The file dropped on the middle line of staff 0 at the first beat of the measure.
    std::shared_ptr<LMImportBPF> drop(const std::string& text, int32_t measure = 0, std::string* why = nullptr)
    {
        // Each drop writes the same file name, so a second drop in one test replaces the first
        // file's text.
        const std::filesystem::path path = folder / "curve.bpf";
        {
            // The inner block closes the stream, so the whole text is on disk before the drop
            // reads it. Binary mode keeps the line ends as they are written here.
            std::ofstream out(path, std::ios::binary);
            out << text;
        }
        const LMStaff& staff = s.staffOf(measure);
        const Point point {s.score.spineFromMeasure(measure)->realFirstBeatPos(), staff.y1() + 0.5f * staff.pointSize()};
        s.score.setCursor(s.score.pageIndexOfMeasure(measure), measure);
        ScoreDrops drops(s.score, nullptr, nullptr);
        DropOffer offer;
        offer.files.push_back(path);
        const ScoreDrops::Outcome outcome = drops.concludeDragOperation(offer, s.score.pageIndexOfMeasure(measure), point);
        // The reason is written only when something was refused, so a caller's string stays as it
        // was after a successful drop.
        if (why != nullptr && !outcome.refused.empty())
            *why = outcome.refused.front();
        // Null means that nothing was placed, or that what was placed is not a break-point
        // function. Callers have to check it before use.
        return outcome.placed.empty() ? nullptr : std::dynamic_pointer_cast<LMImportBPF>(outcome.placed.front());
    }
};

// A title line, then the points as x and y, then the markers. The last x, 400, sets the length of
// the axis, and the marker at 100 lies a quarter of the way along it.
constexpr const char* cc11 = "cc11\n0 0\n200 0.5\n400 1\nmarkers\n100 x \"A\"\n";

TEST(LMImportBPFEditing, ADroppedFileLastsItsAxisInHundredthsOfABeat)
{
    DroppedBPF d;
    const auto function = d.drop(cc11);
    ASSERT_NE(function, nullptr);
    const LMStaff& staff = d.s.staffOf(0);
    EXPECT_EQ(function->measureNum(), 0);
    EXPECT_FLOAT_EQ(function->beatPos(), 0.0f);
    // The axis runs to 400 and a beat is 100 units, which makes 4 beats. The next check measures
    // the same length back from the placed ends and so allows a small error.
    EXPECT_FLOAT_EQ(function->bpfDuration(), 4.0f);
    EXPECT_NEAR(function->calcBeatDuration(), 4.0f, 1e-3f);
    EXPECT_FLOAT_EQ(function->bpfHeight(), 32.0f);
    EXPECT_FLOAT_EQ(function->y1(), staff.y1()) << "it starts on the bottom line";
    EXPECT_FLOAT_EQ(function->y2(), staff.y1() + 32.0f);
    EXPECT_FALSE(function->shouldPlayBPF());
    EXPECT_GE(function->bpfID(), 0);
    EXPECT_EQ(function->title(), "cc11");
    EXPECT_EQ(d.s.score.bpfList(), std::vector<LMImportBPF*> {function.get()});
    ASSERT_NE(function->lockButton(), nullptr);
    EXPECT_EQ(function->lockButton()->pageIndex(), 0);
    // The lock button sits at the upper left corner of the box: its x is the start and its y the
    // top edge, 32 above the bottom.
    EXPECT_EQ(function->lockButton()->frame().x, function->x1());
    EXPECT_FLOAT_EQ(static_cast<float>(function->lockButton()->frame().y), function->y1() + 32.0f);
}

TEST(LMImportBPFEditing, AFileThatMakesNoFunctionIsRefusedWithItsReason)
{
    DroppedBPF d;
    std::string why;
    // The text has a title but no points. The refusal has to leave nothing behind, so the score's
    // list is checked as well as the result.
    EXPECT_EQ(d.drop("empty\n", 0, &why), nullptr);
    EXPECT_NE(why.find("no points"), std::string::npos) << why;
    EXPECT_TRUE(d.s.score.bpfList().empty());
}

TEST(LMImportBPFEditing, AnEndDraggedCloseToTheStartStopsAt24Points)
{
    DroppedBPF d;
    const auto function = d.drop(cc11);
    ASSERT_NE(function, nullptr);
    function->setSelectedCP(2);
    // The drag asks for a box 10 wide and 5 high, and both are raised to 24. The width must match
    // exactly, while the height may differ by up to half a staff space.
    function->adjustToNewPoint2({function->x1() + 10.0f, function->y1() + 5.0f});
    EXPECT_FLOAT_EQ(function->x2(), function->x1() + LMImportBPF::smallestExtent);
    EXPECT_NEAR(function->y2(), function->y1() + LMImportBPF::smallestExtent, 0.5f * d.s.staffOf(0).staffSpace());
    // The duration is measured again from the shortened box, so it has to fall below the original
    // 4 beats without reaching zero.
    EXPECT_LT(function->bpfDuration(), 4.0f);
    EXPECT_GT(function->bpfDuration(), 0.0f);
}

TEST(LMImportBPFEditing, ALockedEndKeepsItsPlaceButItsDurationIsMeasuredAgain)
{
    DroppedBPF d;
    const auto function = d.drop(cc11);
    ASSERT_NE(function, nullptr);
    const float x2 = function->x2();
    const float y2 = function->y2();
    // The button's corner is at x1 and y1 + 32, so this point lies 5 inside it both ways.
    function->lockButton()->press({function->x1() + 5.0, function->y1() + 37.0});
    ASSERT_TRUE(function->isLocked()) << "the button flips the lock";
    // A wrong duration is planted first. The drag leaves the end where it was, so a return to 4
    // shows that the measuring runs even when the lock stops the move.
    function->setBPFDuration(99.0f);
    function->adjustToNewPoint2({x2 - 60.0f, y2 + 30.0f});
    EXPECT_EQ(function->x2(), x2);
    EXPECT_EQ(function->y2(), y2);
    EXPECT_NEAR(function->bpfDuration(), 4.0f, 1e-3f);
    const float x1 = function->x1();
    function->adjustToNewPoint({x1 + 40.0f, function->y1()});
    EXPECT_EQ(function->x1(), x1) << "a locked start does not move";
    // The lock works from both sides: pressing the button locked the function, and here unlocking
    // the function resets the button.
    function->toggleLock();
    EXPECT_FALSE(function->lockButton()->state());
}

TEST(LMImportBPFEditing, MovingTheStartUpKeepsTheBoxHeight)
{
    DroppedBPF d;
    const auto function = d.drop(cc11);
    ASSERT_NE(function, nullptr);
    const float step = d.s.staffOf(0).staffSpace();
    // The function starts at step 0, the bottom line, so two staff spaces up is step 2. The top
    // edge moves by the same amount, and the lock button, which sits on that edge, goes with it.
    function->sety1(function->y1() + 2.0f * step);
    EXPECT_FLOAT_EQ(function->y2() - function->y1(), 32.0f);
    EXPECT_EQ(function->steps(), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(function->lockButton()->frame().y), function->y2());
}

TEST(LMImportBPFEditing, AMarkerDragStretchesThePointsToItsNeighbours)
{
    LMImportBPF function;
    function.setDomain(400.0f);
    function.setRange(1.0f);
    function.setBPFDuration(4.0f);
    function.copyLayerFrom(1, {{0, 0}, {50, 1}, {100, 2}, {200, 3}, {300, 4}, {400, 5}});
    function.copyLayerFrom(2, {{0, 0}, {100, 1}, {400, 2}});
    auto marker = std::make_shared<RBMarker>();
    marker->setStartPos(100.0f);
    function.copyMarkerArrayFrom({marker});
    // The test works on the marker the function holds in its own array, not on the one passed in.
    RBMarker& moved = *function.markerArray()[0];
    // Half a beat later: 50 units on an axis of 400 over 4 beats.
    ASSERT_TRUE(function.doMarkerAdjust(moved, 0, 0.5f));
    EXPECT_FLOAT_EQ(moved.startPos(), 150.0f);
    // Points before the marker scale by 150/100, so 50 becomes 75. Points after it are squeezed
    // from a span of 300 into 250: 200 becomes 150 + 100 * 250/300 = 233.33. With no other marker,
    // the ends of the axis are the neighbours and stay fixed.
    const std::vector<BreakPoint> expected {{0, 0}, {75, 1}, {150, 2}, {233.33333f, 3}, {316.66666f, 4}, {400, 5}};
    ASSERT_EQ(function.bpfArray().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(function.bpfArray()[i].getX(), expected[i].getX(), 1e-3f) << i;
        EXPECT_EQ(function.bpfArray()[i].getY(), expected[i].getY()) << "values stay";
    }
    EXPECT_NEAR(function.layer(2)[1].getX(), 150.0f, 1e-3f) << "every layer stretches";
    EXPECT_FLOAT_EQ(function.layer(2)[2].getX(), 400.0f) << "the axis end stays";
}

TEST(LMImportBPFEditing, AMarkerIsRefusedWithinFiveUnitsOfItsNeighbours)
{
    // A beat is 100 units. The first marker goes to 4 at -0.96 and to 6 at -0.94, so the start of
    // the axis counts as a neighbour; on the other side 194 is 6 short of the second marker and
    // 196 only 4. At -2 it would land at -100, off the axis.
    struct Case {
        float beats;
        bool moves;
    };
    // Markers at 100 and 200 of 400 units over 4 beats; the first is dragged.
    const Case cases[] {{-0.96f, false}, {-0.94f, true}, {0.94f, true}, {0.96f, false}, {-2.0f, false}};
    for (const Case& c : cases) {
        // An accepted move changes both marker and points, so each case starts from a fresh
        // function.
        LMImportBPF function;
        function.setDomain(400.0f);
        function.setRange(1.0f);
        function.setBPFDuration(4.0f);
        function.copyLayerFrom(1, {{0, 0}, {100, 1}, {400, 2}});
        auto first = std::make_shared<RBMarker>();
        first->setStartPos(100.0f);
        auto second = std::make_shared<RBMarker>();
        second->setStartPos(200.0f);
        function.copyMarkerArrayFrom({first, second});
        const bool moved = function.doMarkerAdjust(*function.markerArray()[0], 0, c.beats);
        EXPECT_EQ(moved, c.moves) << c.beats;
        // A refused drag must change nothing at all; a marker that stayed while its points
        // stretched would no longer match the curve.
        if (!moved) {
            EXPECT_FLOAT_EQ(function.markerArray()[0]->startPos(), 100.0f) << c.beats;
            EXPECT_FLOAT_EQ(function.bpfArray()[1].getX(), 100.0f) << c.beats;
        }
    }
}

TEST(LMImportBPFEditing, TheEditorsMoveMapsViewXToTheAxis)
{
    LMImportBPF function;
    function.setDomain(400.0f);
    function.copyLayerFrom(1, {{0, 0}, {100, 1}, {400, 2}});
    auto marker = std::make_shared<RBMarker>();
    marker->setStartPos(100.0f);
    function.copyMarkerArrayFrom({marker});
    RBMarker& moved = *function.markerArray()[0];
    // The last two arguments are the view's left edge, 10, and its width, 100. An x of 35 is then
    // a quarter of the view, or 100 of 400 units, and 60 is half, or 200. No duration is set here,
    // since this way of moving does not go through beats.
    function.adjustMarkerAtFromToUsing(moved, 0, 35.0f, 35.0f, 10.0f, 100.0f);
    EXPECT_FLOAT_EQ(moved.startPos(), 100.0f);
    EXPECT_FLOAT_EQ(function.bpfArray()[1].getX(), 100.0f) << "equal from and to move nothing";
    function.adjustMarkerAtFromToUsing(moved, 0, 35.0f, 60.0f, 10.0f, 100.0f);
    EXPECT_FLOAT_EQ(moved.startPos(), 200.0f);
    EXPECT_FLOAT_EQ(function.bpfArray()[1].getX(), 200.0f);
    EXPECT_FLOAT_EQ(function.bpfArray()[2].getX(), 400.0f);
}

TEST(LMImportBPFEditing, NothingStretchesWhileTheDurationIsZero)
{
    LMImportBPF function;
    function.setDomain(400.0f);
    function.setRange(1.0f);
    function.copyLayerFrom(1, {{0, 0}, {100, 1}, {400, 2}});
    auto marker = std::make_shared<RBMarker>();
    marker->setStartPos(100.0f);
    function.copyMarkerArrayFrom({marker});
    // Turning beats into axis units takes the axis length per beat, which has no value at a
    // duration of zero. The drag is refused, and the points stay where they were.
    EXPECT_FALSE(function.isUsable());
    EXPECT_FALSE(function.doMarkerAdjust(*function.markerArray()[0], 0, 0.5f));
    EXPECT_FLOAT_EQ(function.bpfArray()[1].getX(), 100.0f);
}

TEST(LMImportBPFEditing, AMarkerFollowsTheMouseAfterItWasDrawn)
{
    DroppedBPF d;
    const auto function = d.drop(cc11);
    ASSERT_NE(function, nullptr);
    // Where drawing left the marker: a quarter of the box from its start.
    RBMarker& marker = *function->markerArray()[0];
    // The marker at 100 of 400 units falls on beat 1 of 4. Finding a marker relies on the
    // coordinate that drawing stores in it, so the test sets that by hand instead of drawing.
    const float quarter = d.s.xAt(0, 1.0f);
    marker.setCoord({quarter, function->y1()});
    EXPECT_TRUE(function->markIsOnPage(marker, 0));
    EXPECT_FALSE(function->markIsOnPage(marker, 1));
    // Dragged to beat 2 of the measure, then let go.
    std::vector<Point> moves {{d.s.xAt(0, 1.5f), function->y1()}, {d.s.xAt(0, 2.0f), function->y1()}};
    std::size_t next = 0;
    // Each call hands out the next mouse position, and an empty result means the button was let
    // go, which ends the drag.
    const LMImportBPF::DragSource drag = [&]() -> std::optional<Point> {
        if (next < moves.size())
            return moves[next++];
        return std::nullopt;
    };
    // Ten points to the side misses the marker, while one point below it still hits.
    EXPECT_FALSE(function->findAndAdjustMarkerOnPage({quarter + 10.0f, function->y1()}, drag, 0));
    EXPECT_TRUE(function->findAndAdjustMarkerOnPage({quarter, function->y1() - 1.0f}, drag, 0));
    // The page's x counts beats to within a hundredth.
    EXPECT_NEAR(marker.startPos(), 200.0f, 1.0f);
    // The point at 200 was a third of the way from the marker to the end of the axis and stays so:
    // 200 + 200/3 = 266.67. Stopping at 150 on the way makes no difference to the result.
    EXPECT_NEAR(function->bpfArray()[1].getX(), 266.67f, 1.0f);
}

}  // namespace
}  // namespace tessarel
