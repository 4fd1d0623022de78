// Beam groups when their owners free members: deleting measures, releasing the
// measure store and the score, and freeing copies of groups. Run under the
// address sanitizer, these also show that nothing reads a freed member.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/beams/BeamMember.h"
#include "model/beams/LMSubBeam.h"
#include "model/measures/Measure.h"
#include "model/notes/LMChord.h"
#include "tests/model/beams/BeamTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// A note entered in a measure of voice 0; the measure owns it.
LMNote* enter(MeterScore& on, int32_t measure, float beat, int32_t code = 68)
{
    auto note = LMNote::create(code);
    note->setImageID(on.score.nextID());
    note->setPointSize(24.0f);
    note->setClef(10);
    note->setSteps(2);
    note->setMeasureNum(measure);
    note->setBeatPos(beat);
    note->LMImage::setx1(100.0f + 80.0f * static_cast<float>(measure) + 40.0f * beat);
    note->LMImage::sety1(106.0f);
    note->recalcDuration();
    on.store->measureAt(0, measure)->addNoteOrChord(note);
    return note.get();
}

LMRest* enterRest(MeterScore& on, int32_t measure, float beat)
{
    auto rest = LMRest::create(84);
    rest->setImageID(on.score.nextID());
    rest->setPointSize(24.0f);
    rest->setMeasureNum(measure);
    rest->setBeatPos(beat);
    on.store->measureAt(0, measure)->addImage(rest);
    return rest.get();
}

void expectUnbeamed(LMNote* note)
{
    EXPECT_FALSE(note->beam());
    EXPECT_FALSE(note->isBeamed());
    EXPECT_FALSE(note->isFirstNote());
}

// Whatever a note still links to is used as drawing would use it.
void touchGroupOf(LMImage* member)
{
    if (const std::shared_ptr<LMBeam> group = BeamMember(member).beam()) {
        for (const LMImage* other : group->noteList())
            (void)other->beatPos();
        for (const auto& run : group->subBeams())
            if (run->startNote() != nullptr)
                (void)run->startNote()->x1();
        (void)group->getGroupEraseRect();
    }
}

TEST(BeamTeardown, DeletingAMeasureEndsTheGroupsOfItsMembers)
{
    struct Case {
        const char* name;
        int32_t deleted;
    };
    // Groups: one inside measure 0, one from measure 0 into measure 1, one inside
    // measure 1 (with a rest).
    for (const Case& entry : {Case {"the later measure", 1}, Case {"the earlier measure", 0}}) {
        SCOPED_TRACE(entry.name);
        MeterScore on(2, 4, 3);
        LMNote* inFirst[] = {enter(on, 0, 0.0f), enter(on, 0, 0.5f)};
        LMNote* across[] = {enter(on, 0, 1.0f), enter(on, 0, 1.5f), enter(on, 1, 0.0f)};
        LMNote* second = enter(on, 1, 1.0f);
        LMRest* rest = enterRest(on, 1, 1.5f);
        LMNote* inThird[] = {enter(on, 2, 0.0f), enter(on, 2, 0.5f)};
        BeamedStaff::beam({inFirst[0], inFirst[1]});
        BeamedStaff::beam({across[0], across[1], across[2]});
        BeamedStaff::beam({second, rest});
        const auto untouched = BeamedStaff::beam({inThird[0], inThird[1]});

        on.store->deleteMeasure(entry.deleted);

        // The group reaching into the deleted measure is given up by the members
        // that stay; a group wholly elsewhere is untouched.
        if (entry.deleted == 1) {
            for (LMNote* note : {across[0], across[1]}) {
                touchGroupOf(note);
                expectUnbeamed(note);
            }
            EXPECT_TRUE(inFirst[0]->beam());
            EXPECT_EQ(inFirst[0]->beam()->noteList().size(), 2u);
        } else {
            touchGroupOf(across[2]);
            expectUnbeamed(across[2]);
            touchGroupOf(second);
            EXPECT_TRUE(second->beam()) << "the group inside the measure that stays is kept";
        }
        EXPECT_EQ(inThird[0]->beam(), untouched);
        EXPECT_TRUE(inThird[0]->isFirstNote());
        EXPECT_EQ(untouched->noteList().size(), 2u);
        touchGroupOf(inThird[1]);
    }
}

TEST(BeamTeardown, AMemberHeldOutsideTheScoreLosesItsGroupWithTheScore)
{
    // What an undo record holding a live note would see after the score closes.
    std::shared_ptr<LMNote> held;
    std::shared_ptr<LMNote> heldChordNote;
    {
        MeterScore on(4, 4);
        LMNote* first = enter(on, 0, 0.0f);
        LMNote* second = enter(on, 0, 0.5f);
        auto chord = std::make_shared<LMChord>();
        chord->setImageID(on.score.nextID());
        auto top = LMNote::create(68);
        top->setImageID(on.score.nextID());
        top->setBeatPos(1.0f);
        chord->addNoteToChord(top);
        chord->setBeatPos(1.0f);
        on.store->measureAt(0, 0)->addImage(chord);
        BeamedStaff::beam({first, second, chord.get()});
        chord->copyBeamToNotes();
        ASSERT_TRUE(top->beam());
        held = std::static_pointer_cast<LMNote>(second->shared_from_this());
        heldChordNote = top;
    }
    expectUnbeamed(held.get());
    EXPECT_FALSE(heldChordNote->beam()) << "a chord's notes drop the group with their chord";
    EXPECT_FALSE(heldChordNote->isBeamed());
}

TEST(BeamTeardown, ReleasingTheMeasureStoreUnlinksEveryGroup)
{
    MeterScore on(2, 4);
    LMNote* a = enter(on, 0, 0.0f);
    LMNote* b = enter(on, 0, 0.5f);
    const auto group = BeamedStaff::beam({a, b});
    const std::shared_ptr<LMNote> keep = std::static_pointer_cast<LMNote>(a->shared_from_this());
    on.store->release();
    expectUnbeamed(keep.get());
    EXPECT_TRUE(group->noteList().empty());
    EXPECT_TRUE(group->subBeams().empty());
}

TEST(BeamTeardown, FreeingACopyOfAGroupLeavesTheLiveNotes)
{
    MeterScore on(2, 4);
    LMNote* a = enter(on, 0, 0.0f, 69);
    LMNote* b = enter(on, 0, 0.25f, 69);
    LMNote* c = enter(on, 0, 0.5f);
    const auto live = BeamedStaff::beam({a, b, c});
    const std::size_t runs = live->subBeams().size();

    // An undo copy torn down, or simply let go, while the members live.
    auto torn = std::dynamic_pointer_cast<LMBeam>(live->copyWithZone());
    auto dropped = std::dynamic_pointer_cast<LMBeam>(live->copyWithZone());
    // Undo copies of the members share the live group.
    auto noteCopy = std::dynamic_pointer_cast<LMNote>(a->copyWithZone());
    torn->tearDown();
    torn.reset();
    dropped.reset();
    noteCopy.reset();
    for (LMNote* note : {a, b, c}) {
        EXPECT_EQ(note->beam(), live);
        EXPECT_TRUE(note->isBeamed());
    }
    EXPECT_TRUE(a->isFirstNote());
    EXPECT_EQ(live->noteList().size(), 3u);
    EXPECT_EQ(live->subBeams().size(), runs);
    for (const auto& run : live->subBeams())
        EXPECT_EQ(run->masterBeam(), live.get());

    // A copy that outlives the members (its measure deleted) is freed without
    // reading them.
    auto late = std::dynamic_pointer_cast<LMBeam>(live->copyWithZone());
    on.store->deleteMeasure(0);
    late.reset();
}

}  // namespace
}  // namespace tessarel
