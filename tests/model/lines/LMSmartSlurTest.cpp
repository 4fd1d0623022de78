// Note-bound slurs: the note list, the side, the shape over the notes, the chain
// of segments over system and page breaks, offsets, flipping, conversion of
// slurs without inner points, relinking, release and the MusicXML numbering.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "editing/undo/UndoObjectKinds.h"
#include "interchange/GuidoWriterState.h"
#include "interchange/MusicXMLWriterState.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/notes/LMChord.h"
#include "model/pages/System.h"
#include "model/signs/LMArticulation.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/MusicXmlSchema.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SlurScore.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Three systems of three measures: measures 0-2 and 3-5 on page 1, 6-8 on page 2.
struct SmartSlurs : ::testing::Test {
    SlurScore s;
};

TEST_F(SmartSlurs, NotesKeepTimeOrderAndEqualKeysStayInArrival)
{
    auto a = s.note(1, 2.0f, 2);
    auto b = s.note(0, 1.0f, 3);
    auto c = s.note(1, 2.0f, 5);
    auto d = s.note(2, 0.0f, 1);
    const auto slur = s.slur({a.get(), b.get(), c.get(), d.get()});
    const LMSmartSlur::NoteList expected {b.get(), a.get(), c.get(), d.get()};
    EXPECT_EQ(slur->noteList(), expected);
    for (const LMNote* note : expected)
        EXPECT_EQ(note->slurObject().get(), slur.get());
    EXPECT_EQ(slur->firstImage(), b.get());
    EXPECT_EQ(slur->lastImage(), d.get());
    EXPECT_EQ(slur->measureNum(), 0);
}

TEST_F(SmartSlurs, CandidateApexTakesTheNoteFarthestOutAndTiesGoOutwards)
{
    EXPECT_FLOAT_EQ(LMSlurPiece::calcDistanceFrom(0, 0, 100, 0, 50, 5), 5.0f);
    EXPECT_NEAR(LMSlurPiece::calcDistanceFrom(0, 0, 100, 100, 50, 50), 0.0f, 1e-5f);
    EXPECT_NEAR(LMSlurPiece::calcDistanceFrom(0, 0, 100, 100, 0, 10), 10.0f * std::sqrt(0.5f), 1e-4f);
    EXPECT_EQ(LMSlurPiece::calcDistanceFrom(20, 0, 20, 50, 70, 9), 0.0f);

    auto a = s.note(0, 0.0f, 2);
    auto low = s.note(0, 1.0f, 0);
    auto high = s.note(0, 2.0f, 12);
    auto c = s.note(0, 3.0f, 2);
    const float top = 900.0f;
    const auto slur = s.slur({a.get(), low.get(), c.get()});
    const LMSlurPiece::NoteList nearSide {a.get(), low.get(), c.get()};
    // Notes on the near side of the chord never replace the middle of the chord.
    const Point middle = slur->findHighestPoint(nearSide, top, top);
    EXPECT_FLOAT_EQ(static_cast<float>(middle.x), (a->x1() + c->x1()) * 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(middle.y), top);
    // Two notes: the default, at the higher end.
    const Point two = slur->findHighestPoint({a.get(), c.get()}, 10, 20);
    EXPECT_FLOAT_EQ(static_cast<float>(two.y), 20.0f);
    // A note over the chord is the candidate, at its slur anchor plus a line distance.
    const LMSlurPiece::NoteList over {a.get(), high.get(), c.get()};
    const Point found = slur->findHighestPoint(over, a->y1(), c->y1());
    EXPECT_FLOAT_EQ(static_cast<float>(found.x), high->x1());
    EXPECT_FLOAT_EQ(static_cast<float>(found.y), LMSlurPiece::slurTop(*high) + s.pointSize * 0.25f);
    const Point below = slur->findLowestPoint(nearSide, a->y1(), c->y1());
    EXPECT_FLOAT_EQ(static_cast<float>(below.x), low->x1());
    slur->preRelease();
}

TEST_F(SmartSlurs, SideFollowsTheStemsUnlessForced)
{
    struct Case {
        const char* what;
        std::vector<int32_t> steps;
        int32_t force;
        int32_t side;
    };
    // Notes below the middle line have their stems up.
    const Case cases[] = {
        {"all stems up", {0, 1, 2}, 0, -1},
        {"one stem down", {0, 9, 2}, 0, 1},
        {"forced above", {0, 1, 2}, 1, 1},
        {"forced below", {9, 10, 9}, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SlurScore score;
        std::vector<std::shared_ptr<LMNote>> notes;
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            notes.push_back(score.note(0, static_cast<float>(i), c.steps[i]));
        auto slur = std::make_shared<LMSmartSlur>();
        slur->setQVScore(&score.score);
        slur->setForceDirection(c.force);
        std::vector<LMImage*> list;
        for (const auto& note : notes)
            list.push_back(note.get());
        slur->transferNotes(list);
        slur->setData();
        slur->calcCoords();
        EXPECT_EQ(slur->direction(), c.side);
        // The slur lies on its side of the notes.
        if (c.side == 1)
            EXPECT_GT(slur->y2(), notes[1]->y1());
        else
            EXPECT_LT(slur->y2(), notes[1]->y1());
    }
}

// A sign put on a slurred note reshapes the slur from where the note stands now;
// a note outside any slur leaves the slur as it was.
TEST_F(SmartSlurs, AnArticulationOnASlurredNoteReshapesTheSlur)
{
    for (const bool onSlurredNote : { true, false }) {
        auto a = s.note(0, 0.0f, 2);
        auto b = s.note(0, 1.0f, 3);
        auto c = s.note(0, 2.0f, 4);
        auto outside = s.note(0, 3.0f, 4);
        const auto slur = s.slur({ a.get(), b.get(), c.get() });
        const float before = slur->x3();
        c->setx1(c->x1() + 30.0f);
        LMNote& marked = onSlurredNote ? *c : *outside;
        marked.addArticulationImage(LMArticulation::create(121));
        EXPECT_FLOAT_EQ(slur->x3(), onSlurredNote ? c->x1() : before) << onSlurredNote;
        marked.addArticulationSoft(LMArticulation::create(120));
        EXPECT_TRUE(marked.hasArticulation());
    }
}

// A chord takes the sign in place of its members, and reshapes its slur from
// where the chord stands now as a note does.
TEST_F(SmartSlurs, AnArticulationOnASlurredChordReshapesTheSlur)
{
    auto a = s.note(0, 0.0f, 2);
    auto b = s.note(0, 1.0f, 3);
    auto chord = LMChord::create();
    chord->copyDataFromImage(s.note(0, 2.0f, 4));
    auto upper = s.note(0, 2.0f, 8);
    chord->giveChordDataTo(*upper);
    chord->addNoteToChord(upper);
    chord->calcMainNote();
    const auto slur = s.slur({a.get(), b.get(), chord.get()});
    const float before = slur->x3();
    chord->setx1(chord->x1() + 30.0f);
    ASSERT_FLOAT_EQ(slur->x3(), before) << "moving alone leaves the slur";
    upper->addArticulationImage(LMArticulation::create(121));
    EXPECT_TRUE(chord->hasArticulation());
    EXPECT_FALSE(upper->hasArticulation());
    EXPECT_FLOAT_EQ(slur->x3(), chord->x1());
    const float shaped = slur->x3();
    chord->setx1(chord->x1() + 30.0f);
    chord->addArticulationSoft(LMArticulation::create(120));
    EXPECT_FLOAT_EQ(slur->x3(), chord->x1());
    EXPECT_NE(slur->x3(), shaped);
}

TEST_F(SmartSlurs, NotesAtOneXDrawNothing)
{
    auto a = s.note(0, 1.0f, 2);
    auto b = s.note(0, 1.0f, 5);
    const auto slur = s.slur({a.get(), b.get()});
    EXPECT_FALSE(slur->hasSomeDistance());
    TestFontFinder fonts;
    Drawer drawer {fonts};
    RecordingCanvas canvas;
    slur->drawImage({canvas, drawer, {-10000, -10000, 20000, 20000}, 0});
    EXPECT_TRUE(canvas.calls().empty());
}

TEST_F(SmartSlurs, ASlurOverThreeSystemsIsTheSlurAndTwoSegments)
{
    auto first = s.note(1, 1.0f, 2);
    auto second = s.note(1, 3.0f, 9);
    auto middle = s.note(4, 2.0f, 3);
    auto last = s.note(7, 1.0f, 2);
    const auto slur = s.slur({first.get(), second.get(), middle.get(), last.get()});
    const float quarter = s.pointSize * 0.25f;
    const LMStaff& staff1 = s.staffOf(1);
    const LMStaff& staff2 = s.staffOf(4);
    const LMStaff& staff3 = s.staffOf(7);

    EXPECT_FLOAT_EQ(slur->cx1(), first->x1());
    EXPECT_FLOAT_EQ(slur->cx3(), staff1.x2() + quarter);
    LMExtendedSlur* one = slur->nextSlur();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->routineCode(), 161);
    EXPECT_EQ(one->mainSlur(), slur.get());
    EXPECT_EQ(one->measureNum(), 3);
    EXPECT_FLOAT_EQ(one->cx1(), staff2.x1() + quarter);
    EXPECT_FLOAT_EQ(one->cx3(), staff2.x2() + quarter);
    // Above the notes: the open end stays within one line distance over the staff.
    EXPECT_EQ(slur->direction(), 1);
    EXPECT_LE(one->cy3(), staff2.top() + staff2.staffLine() + 1e-3f);
    LMExtendedSlur* two = one->nextSlur();
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->measureNum(), 6);
    EXPECT_FLOAT_EQ(two->cx1(), staff3.x1() + quarter);
    EXPECT_FLOAT_EQ(two->cx3(), last->x1());
    EXPECT_EQ(two->nextSlur(), nullptr);
    EXPECT_EQ(slur->lastMeasureNum(), 6);
    EXPECT_TRUE(slur->crossesPage());
    EXPECT_FALSE(one->crossesPage() && two->crossesPage());
    // The erase rectangle covers every segment.
    const Rect bounds = slur->getEraseRect();
    EXPECT_LE(bounds.minY(), two->y1());
    EXPECT_GE(bounds.maxX(), one->cx3());

    // Shortened to one system, the chain goes.
    slur->removeNoteFromSlur(last.get());
    slur->removeNoteFromSlur(middle.get());
    EXPECT_EQ(slur->nextSlur(), nullptr);
    EXPECT_FLOAT_EQ(slur->cx3(), second->x1());
    EXPECT_EQ(middle->wasInSlur().get(), slur.get());
    EXPECT_FALSE(middle->hasSlur());
    // With one note left the slur keeps its last shape.
    slur->removeNoteFromSlur(second.get());
    EXPECT_FLOAT_EQ(slur->cx3(), second->x1());
}

TEST_F(SmartSlurs, ACommandMadeChainAndARecomputedChainAgree)
{
    auto first = s.note(1, 1.0f, 2);
    auto middle = s.note(4, 2.0f, 3);
    auto last = s.note(7, 1.0f, 2);
    const auto slur = s.slur({first.get(), middle.get(), last.get()});
    const float x3 = slur->nextSlur()->nextSlur()->cx3();
    slur->setNextSlur(nullptr);
    slur->calcCoords();
    ASSERT_NE(slur->nextSlur(), nullptr);
    ASSERT_NE(slur->nextSlur()->nextSlur(), nullptr);
    EXPECT_FLOAT_EQ(slur->nextSlur()->nextSlur()->cx3(), x3);
}

TEST_F(SmartSlurs, ASegmentOfStemsUpNotesKeepsTheSlursSide)
{
    auto first = s.note(2, 1.0f, 10);
    auto up1 = s.note(3, 0.0f, 0);
    auto up2 = s.note(3, 2.0f, 1);
    const auto slur = s.slur({first.get(), up1.get(), up2.get()});
    EXPECT_EQ(slur->direction(), 1);
    ASSERT_NE(slur->nextSlur(), nullptr);
    EXPECT_GT(slur->nextSlur()->y2(), up1->y2());
}

TEST_F(SmartSlurs, FlippingClearsEveryOffsetShapingASegmentDoesNot)
{
    auto first = s.note(1, 1.0f, 2);
    auto middle = s.note(4, 2.0f, 3);
    auto last = s.note(7, 1.0f, 2);
    const auto slur = s.slur({first.get(), middle.get(), last.get()});
    LMExtendedSlur* one = slur->nextSlur();
    LMExtendedSlur* two = one->nextSlur();
    for (LMSlurPiece* piece : std::initializer_list<LMSlurPiece*> {slur.get(), one, two}) {
        piece->setOffsetData({1, 2, 3, 4, 5, 6});
        piece->setOffsetDataX4(7);
        piece->setOffsetDataY5(8);
    }
    two->calcSingleCoords();
    EXPECT_FALSE(two->hasNoOffsets());
    const int32_t before = slur->direction();
    slur->flipSlurDirection();
    EXPECT_EQ(slur->direction(), -before);
    EXPECT_EQ(slur->forceDirection(), before == 1 ? 2 : 1);
    EXPECT_TRUE(slur->hasNoOffsets());
    EXPECT_TRUE(one->hasNoOffsets());
    EXPECT_TRUE(two->hasNoOffsets());
    // Forced to the other side, the last segment follows the slur.
    if (slur->direction() == 1)
        EXPECT_GT(two->y2(), last->y1());
    else
        EXPECT_LT(two->y2(), last->y1());
}

TEST_F(SmartSlurs, ADraggedStartKeepsItsDistanceThroughReLayout)
{
    auto a = s.note(0, 0.0f, 2);
    auto b = s.note(0, 2.0f, 3);
    auto c = s.note(1, 1.0f, 2);
    const auto slur = s.slur({a.get(), b.get(), c.get()});
    const Point start {slur->x1(), slur->y1()};
    const float x4 = slur->x4();
    slur->adjustToNewPoint({start.x - 4, start.y + 6});
    EXPECT_FLOAT_EQ(slur->x4(), x4 - 4);
    EXPECT_FLOAT_EQ(slur->x2(), (slur->x4() + slur->x5()) * 0.5f);
    a->setx1(a->x1() + 10);
    slur->calcCoords();
    EXPECT_FLOAT_EQ(slur->x1() - slur->cx1(), -4.0f);
    EXPECT_FLOAT_EQ(slur->y1() - slur->cy1(), 6.0f);
    // Dragging the apex carries both inner points; point 2 stays their middle.
    const float y4 = slur->y4();
    const float y5 = slur->y5();
    slur->adjustToNewPoint2({slur->x2(), slur->y2() + 5});
    EXPECT_FLOAT_EQ(slur->y4(), y4 + 5);
    EXPECT_FLOAT_EQ(slur->y5(), y5 + 5);
    EXPECT_FLOAT_EQ(slur->y2(), (slur->y4() + slur->y5()) * 0.5f);
}

// An end dragged alone carries its own inner point (1 with 4, 3 with 5) by the
// same amount, and point 2 follows to the middle of 4 and 5; when that inner
// point is selected too, it moves only by its own drag. The other inner point
// being selected changes nothing.
TEST_F(SmartSlurs, ADraggedEndCarriesItsInnerPointUnlessThatPointIsSelected)
{
    struct Case {
        const char* name;
        int32_t end;
        uint64_t selected;
        Point x4y4;
        Point x5y5;
    };
    for (const Case& row : {
             Case {"start alone", 1, 0u, {144, 86}, {250, 80}},
             Case {"start with point 5", 1, 16u, {144, 86}, {250, 80}},
             Case {"start with point 4", 1, 8u, {150, 80}, {250, 80}},
             Case {"end alone", 3, 0u, {150, 80}, {260, 74}},
             Case {"end with point 4", 3, 8u, {150, 80}, {260, 74}},
             Case {"end with point 5", 3, 16u, {150, 80}, {250, 80}},
         }) {
        SCOPED_TRACE(row.name);
        auto a = s.note(0, 0.0f, 2);
        auto b = s.note(0, 2.0f, 3);
        const auto slur = s.slur({a.get(), b.get()});
        slur->resetOffsets();
        slur->setx1(100);
        slur->sety1(50);
        slur->setx3(300);
        slur->sety3(50);
        slur->setx4(150);
        slur->sety4(80);
        slur->setx5(250);
        slur->sety5(80);
        slur->setx2(200);
        slur->sety2(80);
        slur->setSelectedCP(row.selected | (row.end == 1 ? 1u : 4u));
        if (row.end == 1) {
            slur->adjustToNewPoint({94, 56});
            EXPECT_FLOAT_EQ(slur->x1(), 94.0f);
            EXPECT_FLOAT_EQ(slur->y1(), 56.0f);
            EXPECT_FLOAT_EQ(slur->cx1(), 100.0f);
        } else {
            slur->adjustToNewPoint3({310, 44});
            EXPECT_FLOAT_EQ(slur->x3(), 310.0f);
            EXPECT_FLOAT_EQ(slur->y3(), 44.0f);
            EXPECT_FLOAT_EQ(slur->cx3(), 300.0f);
        }
        EXPECT_FLOAT_EQ(slur->x4(), static_cast<float>(row.x4y4.x));
        EXPECT_FLOAT_EQ(slur->y4(), static_cast<float>(row.x4y4.y));
        EXPECT_FLOAT_EQ(slur->x5(), static_cast<float>(row.x5y5.x));
        EXPECT_FLOAT_EQ(slur->y5(), static_cast<float>(row.x5y5.y));
        const bool carried = (row.end == 1 && row.selected != 8u) || (row.end == 3 && row.selected != 16u);
        if (carried) {
            EXPECT_FLOAT_EQ(slur->x2(), static_cast<float>((row.x4y4.x + row.x5y5.x) / 2));
            EXPECT_FLOAT_EQ(slur->y2(), static_cast<float>((row.x4y4.y + row.x5y5.y) / 2));
        }
    }
}

TEST_F(SmartSlurs, ASlurWithoutInnerPointsLooksTheSameAfterConversion)
{
    TestFontFinder fonts;
    Drawer drawer {fonts};
    auto a = s.note(0, 0.0f, 2);
    auto b = s.note(0, 2.0f, 6);
    auto c = s.note(1, 1.0f, 3);
    const auto slur = s.slur({a.get(), b.get(), c.get()});
    // As a file of version 315 leaves it: three offsets, no inner points.
    slur->setOffsetData({2, -3, 1, 5, -1.5f, 4});
    slur->setx4(0);
    slur->setx5(0);
    slur->sety4(0);
    slur->sety5(0);
    slur->getExtendedEraseRect();
    const float size = slur->pointSize();
    RecordingCanvas before;
    drawer.PSNewSlurCurve(before, slur->x1(), slur->y1(), slur->x2(), slur->y2(), slur->x3(), slur->y3(), size,
        size * drawer.preferences().slurThickness, 0.8f);
    RecordingCanvas after;
    slur->drawImage({after, drawer, {-10000, -10000, 20000, 20000}, 0});
    EXPECT_FALSE(slur->isNewSlur());
    ASSERT_EQ(countOf(after, CanvasCall::Kind::FillPath), 1);
    expectPoints(pathPoints(firstPath(after)), pathPoints(firstPath(before)), 2e-3);
}

TEST_F(SmartSlurs, UndoRestoresOffsetsAndDisplayedPointsFromACopy)
{
    auto a = s.note(0, 0.0f, 2);
    auto b = s.note(1, 1.0f, 3);
    const auto slur = s.slur({a.get(), b.get()});
    slur->adjustToNewPoint3({slur->x3() + 3, slur->y3() - 2});
    const auto copy = std::dynamic_pointer_cast<LMSmartSlur>(slur->copyWithZone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->noteList(), slur->noteList());
    EXPECT_EQ(a->slurObject().get(), slur.get());
    slur->resetOffsets();
    slur->calcCoords();
    slur->reinstateOffsetsAndCoordsFrom(*copy);
    EXPECT_FLOAT_EQ(slur->x3(), copy->x3());
    EXPECT_FLOAT_EQ(slur->y3(), copy->y3());
    EXPECT_EQ(slur->offsetData(), copy->offsetData());
    // Letting the copy go leaves the live slur's notes alone.
    copy->preRelease();
    EXPECT_EQ(a->slurObject().get(), slur.get());
    EXPECT_TRUE(b->hasSlur());
    slur->preRelease();
    EXPECT_FALSE(a->hasSlur());
    EXPECT_EQ(b->slurObject(), nullptr);
    EXPECT_TRUE(slur->noteList().empty());
}

// A note that goes while its slur stays (taken out of the score, its undo
// record dropped) leaves the slur's list, and the slur that held it before
// (a note moved into another slur keeps that one): neither lists a freed note,
// so letting them go touches only the notes that are left.
TEST_F(SmartSlurs, ANoteThatGoesLeavesItsSlursLists)
{
    auto a = s.note(0, 0.0f, 2);
    auto b = s.note(1, 1.0f, 3);
    auto c = s.note(2, 0.0f, 4);
    const auto before = s.slur({a.get(), c.get()});
    const auto slur = s.slur({a.get(), b.get()});
    ASSERT_EQ(a->wasInSlur(), before);
    before->insertNoteInList(a.get());
    ASSERT_EQ(before->noteList(), (LMSmartSlur::NoteList {a.get(), c.get()}));
    const LMNote* gone = a.get();
    ASSERT_TRUE(s.score.measureMaster().measureAt(0, 0)->removeImage(*a));
    a.reset();
    EXPECT_EQ(slur->noteList(), (LMSmartSlur::NoteList {b.get()}));
    EXPECT_EQ(std::count(before->noteList().begin(), before->noteList().end(), gone), 0);
    slur->preRelease();
    before->preRelease();
    EXPECT_EQ(b->slurObject(), nullptr);
}

TEST_F(SmartSlurs, UndoRowsRestoreSlursFromTheirSavedCopies)
{
    auto a = s.note(0, 0.0f, 2);
    auto b = s.note(1, 1.0f, 3);
    const auto slur = s.slur({a.get(), b.get()});
    slur->adjustToNewPoint({slur->x1() - 2, slur->y1() + 3});
    slur->adjustToNewPoint5({slur->x5() + 1, slur->y5() + 4});
    const auto saved = std::dynamic_pointer_cast<LMSmartSlur>(slur->copyWithZone());
    slur->resetOffsets();
    b->setx1(b->x1() + 12);
    slur->calcCoords();
    UndoObjectKinds::copyPositionData(*saved, *slur, false);
    EXPECT_EQ(slur->offsetData(), saved->offsetData());
    for (int32_t point = 1; point <= 5; ++point) {
        EXPECT_FLOAT_EQ(slur->getXPosAt(point), saved->getXPosAt(point)) << point;
        EXPECT_FLOAT_EQ(slur->getYPosAt(point), saved->getYPosAt(point)) << point;
    }
    saved->preRelease();
    EXPECT_EQ(a->slurObject().get(), slur.get());

    auto free = s.place<LMSlur>(LMSlur::slurCode, 0, 0.0f, 2, 0, 2.0f, 8);
    free->setx3(200);
    free->setMeasureNum3(1);
    free->adjustExtraCPTo(4, {120, 300});
    const auto freeSaved = std::dynamic_pointer_cast<LMSlur>(free->copyWithZone());
    free->setx3(10);
    free->setMeasureNum3(0);
    free->adjustExtraCPTo(4, {0, 0});
    UndoObjectKinds::copyPositionData(*freeSaved, *free, false);
    EXPECT_EQ(free->x3(), 200.0f);
    EXPECT_EQ(free->measureNum3(), 1);
    EXPECT_EQ(free->x4(), 120.0f);
    EXPECT_EQ(free->y4(), 300.0f);
}

TEST_F(SmartSlurs, RemovingASlurGivesNotesBackToTheirFormerSlur)
{
    auto a = s.note(0, 0.0f, 2);
    auto b = s.note(0, 2.0f, 3);
    auto c = s.note(1, 1.0f, 2);
    const auto older = s.slur({a.get(), b.get(), c.get()});
    const auto newer = s.slur({b.get(), c.get()});
    EXPECT_EQ(older->noteList().size(), 1u);
    EXPECT_EQ(b->wasInSlur().get(), older.get());
    newer->removeSlur();
    const LMSmartSlur::NoteList back {a.get(), b.get(), c.get()};
    EXPECT_EQ(older->noteList(), back);
    EXPECT_EQ(c->slurObject().get(), older.get());
    EXPECT_EQ(c->wasInSlur().get(), newer.get());
}

TEST_F(SmartSlurs, PasteRelinkingTakesEachPastedNoteOnce)
{
    auto a = s.note(0, 0.0f, 2);
    auto b = s.note(1, 1.0f, 3);
    const auto source = s.slur({a.get(), b.get()});
    const auto pasted = typedRoundTrip(source, ArchiveContext {1, 353, false}, ArchiveContext {2, 353, false});
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(pasted->saveNotes().size(), 2u);
    EXPECT_TRUE(pasted->noteList().empty());
    EXPECT_EQ(pasted->nextSlur(), nullptr);
    // The pasted copies of the notes remember the ids they had.
    auto a2 = s.note(2, 0.0f, 2);
    auto b2 = s.note(2, 2.0f, 3);
    a2->setSaveID(a->imageID());
    b2->setSaveID(b->imageID());
    const std::vector<std::shared_ptr<LMImage>> list {a2, b2, a2};
    pasted->setQVScore(&s.score);
    EXPECT_EQ(pasted->rebuildNoteListFrom(list), pasted.get());
    const LMSmartSlur::NoteList expected {a2.get(), b2.get()};
    EXPECT_EQ(pasted->noteList(), expected);
    EXPECT_EQ(pasted->rebuildNoteListFrom(list), pasted.get());
    EXPECT_EQ(pasted->noteList(), expected);
    EXPECT_EQ(a2->slurObject().get(), pasted.get());
    // A paste that brought only one note answers no slur.
    const auto lone = typedRoundTrip(source, ArchiveContext {1, 353, false}, ArchiveContext {2, 353, false});
    lone->setQVScore(&s.score);
    const std::vector<std::shared_ptr<LMImage>> one {b2};
    EXPECT_EQ(lone->rebuildNoteListFrom(one), nullptr);
    lone->preRelease();
    pasted->preRelease();
    source->preRelease();
}

TEST_F(SmartSlurs, TheChainTravelsWithAScoreFileOnly)
{
    auto first = s.note(1, 1.0f, 2);
    auto last = s.note(4, 1.0f, 2);
    const auto slur = s.slur({first.get(), last.get()});
    ASSERT_NE(slur->nextSlur(), nullptr);
    struct Case {
        int32_t writing, reading;
        bool chain;
    };
    // Writer and reader ask one question, so every pairing the program makes
    // reads back exactly what was written.
    const Case cases[] = {{4, 3, true}, {1, 2, false}, {1, 6, false}, {8, 8, false}, {10, 2, false}};
    for (const Case& c : cases) {
        const auto read = typedRoundTrip(slur, ArchiveContext {c.writing, 353, false}, ArchiveContext {c.reading, 353, false});
        ASSERT_NE(read, nullptr) << c.writing << " -> " << c.reading;
        EXPECT_EQ(read->nextSlur() != nullptr, c.chain) << c.writing << " -> " << c.reading;
    }
    const auto keyed = keyedRoundTrip(slur);
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->nextSlur(), nullptr);
    EXPECT_EQ(keyed->direction(), slur->direction());
}

TEST_F(SmartSlurs, CheckAfterLayoutReshapesOnlySlursOnChangedSystems)
{
    auto a = s.note(0, 0.0f, 2);
    auto b = s.note(1, 1.0f, 3);
    auto c = s.note(6, 0.0f, 2);
    auto d = s.note(7, 1.0f, 3);
    const auto early = s.slur({a.get(), b.get()});
    const auto late = s.slur({c.get(), d.get()});
    a->setx1(a->x1() + 7);
    c->setx1(c->x1() + 7);
    const System* changed[] = {&s.systemOf(6)};
    s.score.checkAllSmartSlurs(changed);
    EXPECT_FLOAT_EQ(late->cx1(), c->x1());
    EXPECT_FLOAT_EQ(early->cx1(), a->x1() - 7);
    s.score.checkAllSmartSlurs();
    EXPECT_FLOAT_EQ(early->cx1(), a->x1());
}

TEST_F(SmartSlurs, FormattingASystemReshapesItsSlurs)
{
    auto a = s.note(0, 0.0f, 2);
    auto b = s.note(0, 1.0f, 9);
    auto c = s.note(1, 3.0f, 3);
    const auto slur = s.slur({a.get(), b.get(), c.get()});
    auto d = s.note(6, 0.0f, 2);
    auto e = s.note(6, 2.0f, 3);
    const auto elsewhere = s.slur({d.get(), e.get()});
    d->setx1(d->x1() + 9);
    // A note out of place, its slur shaped to it: the pass puts the note back.
    a->setx1(a->x1() + 6);
    slur->calcCoords();
    const float misplaced = a->x1();
    Formatter formatter;
    s.controller.getPreferences().setCompression(0.4f);
    formatter.singleFormatSystem(LayoutContext::of(s.score), s.systemOf(0));
    EXPECT_NE(a->x1(), misplaced);
    EXPECT_FLOAT_EQ(slur->cx1(), a->x1());
    // Its cached bounds follow, or the drawing pass would pass it by.
    EXPECT_EQ(slur->imageBounds(), slur->getEraseRect());
    EXPECT_FLOAT_EQ(slur->cx3(), c->x1());
    // A slur on a system the pass left alone keeps its shape.
    EXPECT_FLOAT_EQ(elsewhere->cx1(), d->x1() - 9);
}

TEST_F(SmartSlurs, ASegmentOnALaterPageAnswersThatPagesHitTest)
{
    auto first = s.note(4, 1.0f, 2);
    auto last = s.note(7, 1.0f, 2);
    const auto slur = s.slur({first.get(), last.get()});
    LMExtendedSlur* segment = slur->nextSlur();
    ASSERT_NE(segment, nullptr);
    const Point end {segment->x3(), segment->y3()};
    EXPECT_EQ(segment->checkCPAgainstPtOnPage(1, end), segment);
    EXPECT_EQ(segment->selectedCP(), 4u);
    EXPECT_EQ(segment->checkCPAgainstPtOnPage(0, end), nullptr);
    EXPECT_EQ(slur->checkCPAgainstPtOnPage(1, end), nullptr);
    // The whole-slur test hands a point on the segment to the segment.
    EXPECT_EQ(slur->checkCPAgainstRect({end.x - 1, end.y - 1, 2, 2}), segment);
}

TEST_F(SmartSlurs, GuidoNotesOpenAndCloseTheirSlurWhenMarked)
{
    auto a = s.note(0, 0.0f, 2);
    auto b = s.note(0, 1.0f, 3);
    auto c = s.note(0, 2.0f, 4);
    const auto slur = s.slur({a.get(), b.get(), c.get()});
    for (const int32_t level : {0, 1}) {
        s.controller.getPreferences().gmnOptions().setGuidoLevel(level);
        GuidoWriterState state;
        std::string first, middle, last;
        a->buildGuido(first, state);
        b->buildGuido(middle, state);
        c->buildGuido(last, state);
        EXPECT_EQ(first.starts_with("\\slurBegin "), level == 1) << first;
        EXPECT_EQ(middle.find("slur"), std::string::npos) << middle;
        EXPECT_EQ(last.ends_with("\\slurEnd "), level == 1) << last;
    }
}

TEST_F(SmartSlurs, MusicXmlNumbersOverlappingSlursApart)
{
    auto a = s.note(0, 0.0f, 2);
    auto b = s.note(0, 1.0f, 3);
    auto c = s.note(0, 2.0f, 4);
    auto d = s.note(0, 3.0f, 5);
    auto e = s.note(1, 0.0f, 5);
    auto f = s.note(1, 1.0f, 5);
    const auto outer = s.slur({a.get(), d.get()});
    const auto inner = s.slur({b.get(), c.get()});
    const auto after = s.slur({e.get(), f.get()});
    MusicXMLWriterState state;
    state.reset();
    for (const auto& note : {a, b, c, d, e, f})
        note->slurObject()->writeXMLSlurTo(*note, state);
    const std::string text = state.xml().text();
    // Each mark goes on with its place and curve (checked on their own below).
    const std::vector<std::string> expected {
        "<slur type=\"start\" number=\"1\" placement=\"above\" default-x=",
        "<slur type=\"start\" number=\"2\" placement=\"above\" default-x=",
        "<slur type=\"stop\" number=\"2\" default-x=",
        "<slur type=\"stop\" number=\"1\" default-x=",
        "<slur type=\"start\" number=\"1\" placement=\"above\" default-x=",
        "<slur type=\"stop\" number=\"1\" default-x=",
    };
    std::size_t at = 0;
    for (const std::string& line : expected) {
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in\n" << text;
        at = found + line.size();
    }
}


// The curve goes with the marks: each end's place in tenths (40 to 24 points)
// from its note and from the top line of the staff, and the control point at
// that end, a quarter of the way in from the start and from the end at the
// apex's height, from the end itself.
TEST_F(SmartSlurs, MusicXmlMarksCarryTheEndsAndTheCurveInTenths)
{
    auto a = s.note(0, 0.0f, 2);
    auto b = s.note(0, 2.0f, 4);
    const auto slur = s.slur({a.get(), b.get()});
    a->LMImage::setx1(100.0f);
    b->LMImage::setx1(220.0f);
    const float top = a->staffAssoc()->topLine();
    ASSERT_EQ(b->staffAssoc()->topLine(), top);
    slur->resetOffsetsSolo();
    slur->setx1(106.0f);
    slur->sety1(top + 12.0f);
    slur->setx3(214.0f);
    slur->sety3(top + 6.0f);
    slur->sety2(top + 30.0f);
    EXPECT_FLOAT_EQ(slur->bezierX1(), 133.0f);
    EXPECT_FLOAT_EQ(slur->bezierX2(), 187.0f);
    EXPECT_FLOAT_EQ(slur->bezierY1(), top + 30.0f);
    EXPECT_FLOAT_EQ(slur->bezierY2(), top + 30.0f);

    const auto written = [&]() {
        MusicXMLWriterState state;
        state.reset();
        a->slurObject()->writeXMLSlurTo(*a, state);
        b->slurObject()->writeXMLSlurTo(*b, state);
        return state.xml().text();
    };
    EXPECT_EQ(written(),
        "<slur type=\"start\" number=\"1\" placement=\"above\" default-x=\"10\" default-y=\"20\" "
        "bezier-x=\"45\" bezier-y=\"30\"/>\n"
        "<slur type=\"stop\" number=\"1\" default-x=\"-10\" default-y=\"10\" bezier-x=\"-45\" "
        "bezier-y=\"40\"/>\n");

    // A dragged start moves the mark's place; the control point stays where
    // the computed curve has it, so it is now 6 points nearer the start.
    slur->setOffsetData({6.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    const std::string moved = written();
    EXPECT_NE(moved.find("default-x=\"20\" default-y=\"20\" bezier-x=\"35\""), std::string::npos) << moved;

    // A slur below, written in a whole MusicXML document, passes the schema.
    slur->setSlurDirection(-1);
    const std::string marks = written();
    const std::size_t split = marks.find('\n');
    ASSERT_NE(split, std::string::npos);
    XmlWriter xml;
    openPartwiseDocument(xml, "Slurs");
    for (const std::string& mark : {marks.substr(0, split), marks.substr(split + 1, marks.size() - split - 2)}) {
        xml.openElement("note");
        xml.openElement("pitch");
        xml.textElement("step", "C");
        xml.textElement("octave", "5");
        xml.closeElement("pitch");
        xml.textElement("duration", "73920");
        xml.openElement("notations");
        xml.line(mark);
        xml.closeElement("notations");
        xml.closeElement("note");
    }
    closePartwiseDocument(xml);
    EXPECT_NE(xml.text().find("placement=\"below\""), std::string::npos);
    expectValidMusicXml(xml.text(), "smart-slur-curve.musicxml");
}

}  // namespace
}  // namespace tessarel
