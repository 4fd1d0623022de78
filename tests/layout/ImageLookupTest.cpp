#include <gtest/gtest.h>

#include "model/measures/Measure.h"
#include "model/notes/LMChord.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMKeySig.h"
#include "tests/support/LMNoteTestSupport.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

TEST(ImageIds, ANewScoreHandsOutIdsFromZero)
{
    ScoreView score;
    EXPECT_EQ(score.masterID(), 0);
    EXPECT_EQ(score.nextID(), 0);
    EXPECT_EQ(score.nextID(), 1);
    EXPECT_EQ(score.nextID(), 2);
    // An id seen on an object (a pasted or read one) is never handed out again.
    score.noteImageID(10);
    EXPECT_EQ(score.nextID(), 11);
    score.noteImageID(3);
    EXPECT_EQ(score.nextID(), 12);
    // The score file restores the counter.
    score.setMasterID(40);
    EXPECT_EQ(score.nextID(), 40);
}

// A two-staff score with a system on its page, a note and a chord in measure 1
// and a key signature in measure 1.
struct IdScore : ::testing::Test {
    ScoreFixture fixture {2, 3};
    std::shared_ptr<System> system = fixture.addSystem({0, 1}, 0, 3);
    NoteOnStaff place;
    std::shared_ptr<LMNote> single;
    std::shared_ptr<LMNote> member;
    std::shared_ptr<LMImage> chord;
    std::shared_ptr<SystemKeySig> keys = std::make_shared<SystemKeySig>();

    void SetUp() override
    {
        Measure* measure = fixture.score.measureMaster().measureAt(3, 1);
        ASSERT_NE(measure, nullptr);
        single = place.note(2);
        single->setBeatPos(0.0f);
        single->setImageID(fixture.score.nextID());
        measure->addNoteOrChord(single);
        auto first = place.note(4);
        first->setBeatPos(1.0f);
        first->setImageID(fixture.score.nextID());
        measure->addNoteOrChord(first);
        member = place.note(7);
        member->setBeatPos(1.0f);
        member->setImageID(fixture.score.nextID());
        chord = measure->addNoteOrChord(member);
        ASSERT_NE(chord, nullptr);

        // The fixture builds its system without ids; give each structure kind one.
        int32_t id = 900;
        system->brace().setImageID(id++);
        system->systemSpine().front()->barline()->setImageID(id++);
        for (const auto& staff : system->staffList())
            staff->setImageID(id++);
        for (const auto& clef : system->clefList())
            clef->setImageID(id++);

        keys->setScore(&fixture.score);
        keys->setStaffList(&system->staffList());
        keys->createImages(1, -2);
        fixture.score.measureInfo(1)->setKeySigObj(keys);
    }
};

TEST_F(IdScore, EveryKindIsFoundByItsId)
{
    const ScoreView& score = fixture.score;
    ASSERT_FALSE(keys->keySigList().empty());
    struct Case {
        const char* name;
        const LMImage* image;
    };
    const Case cases[] = {
        {"note", single.get()},
        {"chord member", member.get()},
        {"chord", chord.get()},
        {"system brace", &system->brace()},
        {"system barline", system->systemSpine().front()->barline().get()},
        {"staff", system->staffList()[1].get()},
        {"start clef", system->clefList()[0].get()},
        {"key signature", keys->keySigList().back().get()},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.image, nullptr) << c.name;
        ASSERT_NE(c.image->imageID(), -1) << c.name;
        EXPECT_EQ(score.findAnyImageWithID(c.image->imageID()), c.image) << c.name;
    }
    EXPECT_EQ(score.findAnyImageWithID(-1), nullptr);
    EXPECT_EQ(score.findAnyImageWithID(5000), nullptr);
}

TEST_F(IdScore, EachSearchKeepsToItsKind)
{
    const ScoreView& score = fixture.score;
    const int32_t staffID = system->staffList()[0]->imageID();
    const int32_t keyID = keys->keySigList().front()->imageID();
    EXPECT_EQ(score.findStructureImageWithID(staffID), system->staffList()[0].get());
    EXPECT_EQ(score.findStructureImageWithID(single->imageID()), nullptr);
    EXPECT_EQ(score.findStructureImageWithID(keyID), nullptr);
    EXPECT_EQ(score.findMeasureImageWithID(keyID), keys->keySigList().front().get());
    EXPECT_EQ(score.findMeasureImageWithID(staffID), nullptr);
    EXPECT_EQ(score.findStructureImageWithID(-1), nullptr);
    EXPECT_EQ(score.findMeasureImageWithID(-1), nullptr);
}

TEST_F(IdScore, NoteSearchFindsChordMembersFromAnyStart)
{
    const ScoreView& score = fixture.score;
    for (const int32_t start : {1, 0, 2, -4, 500}) {
        EXPECT_EQ(score.findNoteImageWithIDBeginningAt(member->imageID(), start), member.get()) << start;
        EXPECT_EQ(score.findNoteImageWithIDBeginningAt(single->imageID(), start), single.get()) << start;
    }
    EXPECT_EQ(score.findNoteImageWithIDBeginningAt(-1, 1), nullptr);
    // The lookups of relinking (measure and voice given) agree.
    EXPECT_EQ(score.findImageWithID(member->imageID(), 1, 3), member.get());
}

}  // namespace
}  // namespace tessarel
