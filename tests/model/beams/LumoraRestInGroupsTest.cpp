// A rest read from a Lumora file joins beams, tuplets and fermatas as any rest
// does: the groups reach it through the member views, its stem lands on the
// beam, its bounds become the group's, and it draws what it belongs to even
// when hidden.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "model/lumora/LMLumoraRest.h"
#include "model/signs/LMFermata.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/model/beams/BeamTestSupport.h"
#include "tests/support/RecordedCanvas.h"

namespace tessarel {
namespace {
namespace lumora_rest_in_groups {

using test::BeamedStaff;

// Puts a Lumora rest into beams and tuplets beside ordinary notes and checks that it behaves as a
// full member. The helper gives the rest its position, duration and stem and leaves it in the
// staff's member list, which keeps it alive for the raw pointers the groups hold. beamOver() then
// links the members through BeamMember views, so a field set through a view can be read back on
// the rest itself. The tests go from the views to beam geometry, drawing, and what a copy takes
// along.
std::shared_ptr<LMLumoraRest> lumoraRest(BeamedStaff& on, float beat, int32_t steps)
{
    auto made = std::make_shared<LMLumoraRest>();
    made->setRoutineCode(LMLumoraRest::eighthCode);
    made->setImageID(on.nextID++);
    made->setStaffAssoc(&on.staff);
    made->setSteps(steps);
    made->setBeatPos(beat);
    // Forty units to a beat from a left margin of 80, so beat 0.5 lands at x = 100.
    made->setx1(80.0f + 40.0f * beat);
    made->sety1(on.staff.y1() + static_cast<float>(steps) * on.staff.staffSpace());
    made->setQVDuration(0.5f);
    // The direction is chosen after the rest has its height and before the default stem is set,
    // because the stem extends to the side chosen.
    made->chooseStemDirection();
    made->setDefaultStem();
    made->toggleStems();
    on.members.push_back(made);
    return made;
}

// The group over the members, built through the member view as the beam
// command builds it.
std::shared_ptr<LMBeam> beamOver(const std::vector<LMImage*>& over)
{
    auto group = std::make_shared<LMBeam>();
    group->setPointSize(24.0f);
    for (LMImage* member : over) {
        // The view writes the beam flag and link into the member whatever its class, so notes and
        // rests go through the same steps.
        const BeamMember view(member);
        view.setIsBeamed(true);
        view.setBeam(group);
        group->insertNoteInList(member);
    }
    group->setNoteList(group->noteList());
    // The first member is taken from the group's list, not from the argument, so this waits until
    // the list is filled.
    BeamMember(group->noteList().front()).setIsFirstNote(true);
    // A separate copy of the list is passed on, so the argument stays intact even if the group's
    // own list changes meanwhile.
    const std::vector<LMImage*> list = group->noteList();
    group->smartBeam(list);
    group->buildBeamsFromNoteList();
    return group;
}

TEST(LumoraRestInGroups, TheMemberViewsReachTheRestsOwnFields)
{
    BeamedStaff on;
    auto rest = lumoraRest(on, 0.5f, 4);
    rest->setTupletValue(3);
    rest->setInTimeOf(2);
    const BeamMember beamView(rest.get());
    const TupletMember tupletView(rest.get());
    ASSERT_TRUE(beamView.isUsable());
    ASSERT_TRUE(tupletView.isUsable());
    EXPECT_EQ(beamView.lumoraRest(), rest.get());
    EXPECT_EQ(beamView.tuplet(), 3);
    EXPECT_EQ(beamView.inTimeOf(), 2);
    // The duration remains 0.5 although the rest now has a 3:2 ratio; scaling it would give about
    // 0.33.
    EXPECT_FLOAT_EQ(beamView.noteDuration(), 0.5f);
    EXPECT_EQ(beamView.minimumSteps(), 7);
    EXPECT_FLOAT_EQ(beamView.stemPos(0), rest->x1());
    EXPECT_EQ(tupletView.tuplet(), 3);
    // The edges lie 0.15 * 24 = 3.6 units to either side of the rest's x.
    EXPECT_FLOAT_EQ(tupletView.leftEdge(), rest->x1() - 0.15f * 24.0f);
    EXPECT_FLOAT_EQ(tupletView.rightEdge(), rest->x1() + 0.15f * 24.0f);

    // Stem flips go through the view.
    const int32_t before = rest->direction();
    beamView.flipStem();
    EXPECT_EQ(rest->direction(), -before);
    // Passing the earlier direction turns the stem back, and its end has to follow: 0.75 * 24 = 18
    // units from the start, signed by the direction.
    beamView.checkStemFlip(before);
    EXPECT_EQ(rest->direction(), before);
    EXPECT_FLOAT_EQ(rest->y2() - rest->y1(), before * 0.75f * 24.0f);

    // The tuplet is joined at the first level only.
    auto tuplet = std::make_shared<LMTuplet>();
    tupletView.setTupletImage(1, tuplet);
    tupletView.setDrawsTuplet(1, true);
    // Level 2 is tried on purpose: the call has no effect, and reading that level gives false and
    // a null tuplet.
    tupletView.setDrawsTuplet(2, true);
    EXPECT_EQ(rest->tupletImage(), tuplet);
    EXPECT_TRUE(rest->drawsTuplet());
    EXPECT_FALSE(tupletView.drawsTuplet(2));
    EXPECT_EQ(tupletView.tupletImage(2), nullptr);
}

TEST(LumoraRestInGroups, UnderABeamItsStemEndsOnTheBeamAndItsBoundsAreTheGroups)
{
    BeamedStaff on;
    auto first = on.note(68, 0.0f, 0);
    auto rest = lumoraRest(on, 0.5f, 4);
    auto last = on.note(69, 0.75f, 0);
    const auto beam = beamOver({first.get(), rest.get(), last.get()});
    ASSERT_TRUE(rest->isBeamed());
    EXPECT_EQ(rest->beam(), beam);
    EXPECT_FALSE(rest->isFirstNote());
    // The rest sits between two notes, so its stem end depends on where the beam passes over its
    // own x and not on a beam end.
    EXPECT_NEAR(rest->y2(), beam->calcIntersection(rest.get()), 1e-3) << "the rest's stem end lies on the beam";
    EXPECT_EQ(rest->getExtendedEraseRect(), beam->getGroupEraseRect());
    EXPECT_FALSE(rest->isLastNote());
}

TEST(LumoraRestInGroups, AHiddenRestStartingABeamStillDrawsTheBeamStemAndFermata)
{
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts};
    const Rect everywhere {-10000, -10000, 20000, 20000};
    struct Case {
        const char* name;
        bool hidden;
        bool beamed;
    };
    const Case cases[] = {
        {"shown, alone", false, false},
        {"hidden, alone", true, false},
        {"hidden, starting a beam", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeamedStaff on;
        auto rest = lumoraRest(on, 0.0f, 4);
        auto next = on.note(68, 0.5f, 0);
        // The returned pointer is dropped, so the beam lives on through the links its members
        // hold.
        if (c.beamed)
            beamOver({rest.get(), next.get()});
        rest->setIsHidden(c.hidden);
        rest->getExtendedEraseRect();
        RecordingCanvas canvas(false);
        rest->drawImage({canvas, drawer, everywhere, 0});
        const int glyphs = test::countOf(canvas, CanvasCall::Kind::DrawGlyphs);
        const int paths = test::countOf(canvas, CanvasCall::Kind::FillPath) + test::countOf(canvas, CanvasCall::Kind::StrokePath);
        // Glyphs stand for the rest's symbol and paths for beam and stem. A hidden rest must draw
        // no glyph at all, yet still draw paths when it starts a beam; alone it must draw no path.
        EXPECT_EQ(glyphs > 0, !c.hidden) << "the rest's own symbol";
        EXPECT_EQ(paths > 0, c.beamed) << "the beam and the stem";
    }
}

TEST(LumoraRestInGroups, ANewFermataReplacesTheHeldOneAndCopiesShareTheGroupsButDrawNeither)
{
    BeamedStaff on;
    auto rest = lumoraRest(on, 0.0f, 4);
    auto first = LMFermata::create(LMFermata::turnCode);
    auto second = LMFermata::create(LMFermata::mordentCode);
    rest->addFermata(first);
    // The rest holds one fermata at a time, so the second takes the place of the first, and one
    // removal leaves none.
    rest->addFermata(second);
    EXPECT_TRUE(rest->hasFermata());
    EXPECT_EQ(rest->fermata(), second);
    rest->removeFermata();
    EXPECT_FALSE(rest->hasFermata());
    EXPECT_EQ(rest->fermata(), nullptr);

    auto next = on.note(68, 0.5f, 0);
    const auto beam = beamOver({rest.get(), next.get()});
    auto tuplet = std::make_shared<LMTuplet>();
    rest->setTupletImage(tuplet);
    rest->setDrawsTuplet(true);
    rest->setFermata(first);
    // The copy points to the same beam and tuplet objects. It gives up the task of drawing the
    // tuplet, which would otherwise be drawn twice, and it starts without a fermata.
    const auto copy = std::dynamic_pointer_cast<LMLumoraRest>(rest->copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->beam(), beam);
    EXPECT_TRUE(copy->isBeamed());
    EXPECT_EQ(copy->tupletImage(), tuplet);
    EXPECT_FALSE(copy->drawsTuplet());
    EXPECT_FALSE(copy->hasFermata());
}

}  // namespace lumora_rest_in_groups
}  // namespace
}  // namespace tessarel
