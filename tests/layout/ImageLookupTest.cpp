#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/measures/Measure.h"
#include "model/notes/LMChord.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMBankChange.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMKeySwitch.h"
#include "model/signs/LMPatchChange.h"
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

TEST(OutwardMeasureOrder, AlternatesUpAndDownFromTheStart)
{
    struct Case {
        int32_t start;
        int32_t count;
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        {5, 10, {5, 6, 4, 7, 3, 8, 2, 9, 1, 0}},
        {0, 4, {0, 1, 2, 3}},
        {3, 4, {3, 2, 1, 0}},
        {1, 5, {1, 2, 0, 3, 4}},
        {9, 10, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        // A start outside the score begins at measure 0.
        {10, 4, {0, 1, 2, 3}},
        {4, 4, {0, 1, 2, 3}},
        {-1, 3, {0, 1, 2}},
        {0, 1, {0}},
        {0, 0, {}},
        {2, -3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScoreView::outwardMeasureOrder(c.start, c.count), c.order) << c.start << " of " << c.count;
}

// What the id index misses (an id given to placed objects after the index was
// built) the walk finds, and the measure it starts from decides which of two
// objects sharing the id comes first.
TEST(OutwardNoteSearch, FindsWhatTheIndexMissesNearestTheStartFirst)
{
    ScoreFixture fixture {2, 10};
    ScoreView& score = fixture.score;
    NoteOnStaff place;
    auto low = place.note(2);
    auto high = place.note(5);
    auto first = place.note(4);
    auto member = place.note(8);
    for (const auto& note : {low, high, first, member})
        note->setImageID(score.nextID());
    score.measureMaster().measureAt(0, 2)->addNoteOrChord(low);
    score.measureMaster().measureAt(4, 7)->addNoteOrChord(high);
    first->setBeatPos(1.0f);
    member->setBeatPos(1.0f);
    score.measureMaster().measureAt(1, 9)->addNoteOrChord(first);
    ASSERT_NE(score.measureMaster().measureAt(1, 9)->addNoteOrChord(member), nullptr);
    // Builds the index with the old ids.
    ASSERT_EQ(score.findNoteImageWithIDBeginningAt(low->imageID(), 0), low.get());

    constexpr int32_t shared = 700;
    low->setImageID(shared);
    high->setImageID(shared);
    member->setImageID(shared + 1);
    struct Case {
        int32_t id;
        int32_t start;
        const LMImage* found;
    };
    const Case cases[] = {
        {shared, 2, low.get()},
        {shared, 7, high.get()},
        // 5 visits 5, 6, 4, 7, 3, 8, 2: measure 7 comes before measure 2.
        {shared, 5, high.get()},
        // 4 visits 4, 5, 3, 6, 2: measure 2 comes first.
        {shared, 4, low.get()},
        {shared, 0, low.get()},
        {shared, 99, low.get()},
        // A chord member is looked at with its chord.
        {shared + 1, 0, member.get()},
        {shared + 2, 5, nullptr},
        {-1, 5, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(score.findNoteImageWithIDBeginningAt(c.id, c.start), c.found) << c.id << " from " << c.start;
}

// Staff 1 (voices 3, 4, 5) of a ten-measure score with program changes in measures
// 2 and 7 of its first voice, the last of two in measure 7 counting, one in measure
// 1 of its third voice, a bank change in measure 4 and a key switch in measure 5.
TEST(LastMidiChangeBefore, SearchesEachVoiceBackBeforeTheNext)
{
    ScoreFixture fixture {2, 10};
    ScoreView& score = fixture.score;
    auto place = [&](std::shared_ptr<LMPatchChange> mark, int32_t voice, int32_t measure, float beat, int32_t number) {
        mark->setNumber(number);
        mark->setBeatPos(beat);
        score.measureMaster().measureAt(voice, measure)->addImageAt(mark, beat);
    };
    place(std::make_shared<LMPatchChange>(), 3, 2, 0.0f, 10);
    place(std::make_shared<LMPatchChange>(), 3, 7, 0.0f, 20);
    place(std::make_shared<LMPatchChange>(), 3, 7, 2.0f, 21);
    place(std::make_shared<LMPatchChange>(), 5, 1, 0.0f, 40);
    place(std::make_shared<LMBankChange>(), 4, 4, 0.0f, 3);
    place(std::make_shared<LMKeySwitch>(), 3, 5, 1.0f, 62);

    struct Case {
        const char* search;
        int32_t measure;
        int32_t voice;
        int32_t expected;
    };
    const Case cases[] = {
        {"patch", 9, 3, 21},
        {"patch", 5, 3, 10},
        {"patch", 3, 3, 10},
        // Measure 2's own change is not before measure 2; voice 5 answers.
        {"patch", 2, 3, 40},
        {"patch", 1, 3, -1},
        {"patch", 0, 3, -1},
        {"patch", -2, 3, -1},
        {"patch", 9, 0, -1},
        {"bank", 9, 3, 3},
        {"bank", 4, 3, -1},
        {"bank", 9, 0, -1},
        {"key switch", 9, 3, 62},
        {"key switch", 5, 3, 0},
        {"key switch", 9, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string search = c.search;
        const int32_t found = search == "patch" ? score.findLastPatchBeforeOn(c.measure, c.voice)
            : search == "bank"                  ? score.findLastBankBeforeOn(c.measure, c.voice)
                                                : score.findLastKeySwitchBeforeOn(c.measure, c.voice);
        EXPECT_EQ(found, c.expected) << c.search << " before " << c.measure << " on " << c.voice;
    }
}

}  // namespace
}  // namespace tessarel
