/*
 * Checks the per-system holders of key and time signatures when a measure changes system, when a
 * holder is looked up by global staff, and when it is archived and read back. A holder keeps one
 * signature for each staff of the system, in staff-list order, and points at that system's staff
 * list. So a test gives it a score and staff list first, then creates or inserts signatures, and
 * only then moves, archives or links it. Time signatures also stand as images in the first voices
 * of their staves, so moving a measure has to keep both places in step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/measures/ClefData.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Measure 1 shows 3/4 on the system showing the given staves; its time
// signatures stand in their staves' first voices.
std::shared_ptr<SystemTimeSig> timeSigsOn(ScoreFixture& fixture, System& system, int32_t measure)
{
    // createImages is given only the measure, so the score, the 3/4 and the staves must already be
    // in the holder when it runs.
    auto times = std::make_shared<SystemTimeSig>();
    times->setScore(&fixture.score);
    times->setNum(3);
    times->setSTSType(4);
    times->setStaffList(&system.staffList());
    times->createImages(measure);
    // The associated staff is dereferenced unchecked, so this relies on createImages having tied
    // each signature to its staff.
    for (const auto& signature : times->timeSigList()) {
        fixture.score.firstVoiceMeasure(*signature->staffAssoc(), measure)->addImageAt(signature, 0.0f);
    }
    return times;
}

// The list order is kept, so comparing the result with a row's staves checks their order as well
// as their presence.
std::vector<int32_t> staffNumbersOf(const SystemTimeSig::TimeSigList& list)
{
    std::vector<int32_t> numbers;
    for (const auto& signature : list) {
        numbers.push_back(signature->staffAssoc()->gStaffNum());
    }
    return numbers;
}

// Voices are numbered staff by staff across the whole score, so a global staff's first voice is
// its number times voicesPerStaff. Going by global number also lets this count on staves that the
// system does not show.
int32_t timeSigsInFirstVoice(const ScoreFixture& fixture, int32_t gStaffNum, int32_t measure)
{
    const Measure* voice = fixture.score.measureMaster().measureAt(gStaffNum * ScoreView::voicesPerStaff, measure);
    int32_t count = 0;
    for (const auto& image : voice->noteList()) {
        count += image->routineCode() == LMTimeSig::timeSigCode ? 1 : 0;
    }
    return count;
}

TEST(SystemTimeSig, MovedMeasureKeepsTheSignaturesOfItsStaves)
{
    struct Row {
        const char* name;
        std::vector<int32_t> from;
        std::vector<int32_t> to;
    };
    const std::vector<Row> rows {
        {"a staff fewer", {0, 1, 2}, {0, 2}},
        {"a staff more", {0, 2}, {0, 1, 2}},
        {"as many, other staves", {0, 1, 2}, {0, 2, 3}},
        {"the same staves", {0, 1}, {0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Four global staves, so that the rows can name staff 3, which the starting system never
        // shows, and two measures, so that measure 1 exists.
        ScoreFixture fixture(4, 2);
        const auto from = fixture.addSystem(row.from, 0, 2);
        const auto to = std::make_shared<System>();
        to->initSystemSpineInScore(1, &fixture.score);
        // The target covers measure 1 alone. Its first measure must be set for spineOfMeasure(1)
        // to find the spine passed to repositionTimeSig below.
        to->setFirstMeasure(1);
        to->setMInSystem(1);
        for (const int32_t g : row.to) {
            System::NewStaff setup;
            setup.gStaffNum = g;
            setup.barlineKind = 2;
            to->appendStaff(setup);
        }
        auto times = timeSigsOn(fixture, *from, 1);
        // Holding the old signatures here keeps them alive through the move, so an equal address
        // later means the same object and not a new one in freed memory.
        std::vector<std::shared_ptr<LMTimeSig>> before(times->timeSigList().begin(), times->timeSigList().end());

        const auto rematch = times->repositionTimeSig(*to, to->spineOfMeasure(1), 1);
        EXPECT_EQ(staffNumbersOf(times->timeSigList()), row.to);
        // The holder now points at the target's own staff list, so the target system has to
        // outlive this use of the holder.
        EXPECT_EQ(times->staffList(), &to->staffList());
        for (std::size_t i = 0; i < row.to.size(); ++i) {
            EXPECT_EQ(times->timeSigList()[i]->staffAssoc(), to->staffList()[i].get());
        }
        // All four global staves are checked, not just the shown ones: a staff that left must have
        // lost its image from the voice, and a staff that joined must have gained exactly one.
        for (int32_t g = 0; g < 4; ++g) {
            SCOPED_TRACE(g);
            const bool shown = std::find(row.to.begin(), row.to.end(), g) != row.to.end();
            EXPECT_EQ(timeSigsInFirstVoice(fixture, g, 1), shown ? 1 : 0);
            const bool kept = shown && std::find(row.from.begin(), row.from.end(), g) != row.from.end();
            if (kept) {
                // A staff on both systems keeps its signature object.
                const auto index = static_cast<std::size_t>(
                    std::find(row.from.begin(), row.from.end(), g) - row.from.begin());
                // getTSAt takes a global number, while the saved list goes by position in the old
                // system: staff 2 of {0, 2} is found at index 1.
                EXPECT_EQ(times->getTSAt(g), before[index].get());
            }
        }
        // Old count plus added must equal new count plus removed. From {0, 1, 2} to {0, 2} that is
        // 0 + 3 = 1 + 2; to {0, 2, 3} it is 1 + 3 = 1 + 3.
        EXPECT_EQ(rematch.added.size() + row.from.size(), rematch.removed.size() + row.to.size());
    }
}

TEST(SystemTimeSig, SignatureOfAGlobalStaff)
{
    ScoreFixture fixture(3);
    const auto system = fixture.addSystem({0, 2});
    auto times = timeSigsOn(fixture, *system, 0);
    // List index 1 is global staff 2 here. The lookups below take the global number, so asking for
    // 1 must find nothing and fall back to the default size.
    times->timeSigList()[1]->setPointSize(16.0f);
    EXPECT_EQ(times->getTSAt(2), times->timeSigList()[1].get());
    EXPECT_EQ(times->getTSAt(1), nullptr);
    EXPECT_EQ(times->getTSSizeAt(2), 16.0f);
    EXPECT_EQ(times->getTSSizeAt(1), SystemTimeSig::defaultSize);
    EXPECT_TRUE(SystemTimeSig::check(2, system->staffList()));
    EXPECT_FALSE(SystemTimeSig::check(1, system->staffList()));
    EXPECT_FLOAT_EQ(times->width(), 0.65f * times->timeSigList()[0]->pointSize());
    // This copy of the pointer keeps the signature alive while removeTimeSig, which gets it by
    // reference, drops it from the list.
    const auto first = times->timeSigList()[0];
    times->removeTimeSig(*first);
    EXPECT_EQ(times->timeSigList().size(), 1u);
}

TEST(SystemKeySig, KeySignaturesFollowTheirGlobalStaves)
{
    ScoreFixture fixture(5, 2);
    MeasureInfo& info = *fixture.score.measureInfo(1);
    // The key comes first and the global staff second: key 3 on staff 4. The clef is set the same
    // way, 12 on staff 4.
    info.changeSingleKeySigType(3, 4);
    info.forceClefOn(12, 4);
    const auto system = fixture.addSystem({0, 4});
    auto keys = std::make_shared<SystemKeySig>();
    keys->setScore(&fixture.score);
    keys->setStaffList(&system->staffList());
    keys->setClefDataList(info.clefDataList());
    // The arguments are staff index, measure and key. Key 0 on the first staff takes no width,
    // which the sums below depend on.
    keys->insertKeySigAt(0, 1, 0);
    keys->insertKeySigAt(1, 1, 3);
    // Staff index 1 is global staff 4: its clef and first voice.
    const LMKeySig& signature = *keys->keySigList()[1];
    EXPECT_EQ(signature.clefType(), 12);
    EXPECT_EQ(signature.voiceNum(), 4 * ScoreView::voicesPerStaff);
    EXPECT_EQ(signature.y1(), system->staffList()[1]->midLine());
    EXPECT_FLOAT_EQ(signature.width(), 3 * 0.3f * system->staffList()[1]->pointSize());
    // The width counts visible signatures only.
    EXPECT_FLOAT_EQ(keys->width(), signature.width());
    keys->keySigList()[1]->setVisible(false);
    EXPECT_EQ(keys->width(), 0.0f);
    keys->keySigList()[1]->setVisible(true);

    // Moved to a system with as many staves but another one: matched by global
    // number, the new staff gets its own key.
    const auto to = fixture.addSystem({1, 4}, 1, 1);
    // Set before the move, because the holder takes the key of a newly shown staff from this
    // measure info.
    info.changeSingleKeySigType(-2, 1);
    keys->repositionKeySig(*to, to->spineOfMeasure(1), 1, info);
    ASSERT_EQ(keys->keySigList().size(), 2u);
    // Index 0 held staff 0 before the move and stands for staff 1 now. Matching by position would
    // have left the old key 0 here instead of -2.
    EXPECT_EQ(keys->keySigList()[0]->keySig(), -2);
    EXPECT_EQ(keys->keySigList()[0]->staffAssoc(), to->staffList()[0].get());
    EXPECT_EQ(keys->keySigList()[1]->keySig(), 3);
    EXPECT_EQ(keys->keySigList()[1]->staffAssoc(), to->staffList()[1].get());
    EXPECT_EQ(keys->keySigList()[1]->barline(), to->getTSBarline(1));
}

TEST(SystemSignatureHolders, BothArchiveFormsReadBackEqual)
{
    ScoreFixture fixture(2);
    const auto system = fixture.addSystem({0, 1});
    auto keys = std::make_shared<SystemKeySig>();
    keys->setScore(&fixture.score);
    keys->setStaffList(&system->staffList());
    keys->setMustDraw(true);
    keys->createImages(0, -4);
    keys->keySigList()[1]->setKSClefType(11);
    auto times = timeSigsOn(fixture, *system, 0);
    // Changed after the signatures were made, so holder and signatures differ: the holder's type
    // is 328 while its second signature still has 4. Mixing up the two on reading would show.
    times->setNum(83);
    times->setSTSType(328);
    times->timeSigList()[0]->setNum(83);
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "typed");
        const auto readKeys = keyed ? keyedRoundTrip(keys) : typedRoundTrip(keys);
        ASSERT_TRUE(readKeys);
        EXPECT_TRUE(readKeys->mustDraw());
        // Pointers to the score, spine and staves do not come back from the archive. They stay
        // null until the holder is linked again.
        EXPECT_EQ(readKeys->score(), nullptr);
        EXPECT_EQ(readKeys->mSpine(), nullptr);
        ASSERT_EQ(readKeys->keySigList().size(), 2u);
        EXPECT_EQ(readKeys->keySigList()[0]->keySig(), -4);
        EXPECT_EQ(readKeys->keySigList()[1]->clefType(), 11);
        EXPECT_EQ(readKeys->keySigList()[1]->useNaturals(), keys->keySigList()[1]->useNaturals());

        const auto readTimes = keyed ? keyedRoundTrip(times) : typedRoundTrip(times);
        ASSERT_TRUE(readTimes);
        EXPECT_EQ(readTimes->num(), 83);
        EXPECT_EQ(readTimes->type(), 328);
        EXPECT_EQ(readTimes->staffList(), nullptr);
        ASSERT_EQ(readTimes->timeSigList().size(), 2u);
        EXPECT_EQ(readTimes->timeSigList()[0]->num(), 83);
        EXPECT_EQ(readTimes->timeSigList()[1]->timeSigType(), 4);
        EXPECT_EQ(readTimes->timeSigList()[1]->measureNum(), 0);
        // Linking pairs the list with the staves again.
        readTimes->setStaffList(&system->staffList());
        // The staff list must be set before this call, since linking gives each signature the
        // staff at its own index.
        readTimes->linkObjects(&fixture.score);
        EXPECT_EQ(readTimes->timeSigList()[1]->staffAssoc(), system->staffList()[1].get());
        EXPECT_EQ(readTimes->timeSigList()[1]->barline(), system->getTSBarline(0));
    }
}

}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

using namespace tessarel::test;

TEST(SystemSignatureHolders, LoadedMeasureLinksItsHolders)
{
    ScoreFixture fixture(2, 2);
    const auto system = fixture.addSystem({0, 1});
    MeasureInfo& info = *fixture.score.measureInfo(1);
    // linkObjects is later given the score but no measure number, so the info has to carry its own
    // number through the archive.
    info.setMeasureNumOnly(1);
    auto keys = std::make_shared<SystemKeySig>();
    keys->setScore(&fixture.score);
    keys->setStaffList(&system->staffList());
    keys->createImages(1, 2);
    info.setKeySigObj(keys);
    info.setTimeSigObject(timeSigsOn(fixture, *system, 1));
    const auto read = typedRoundTrip(fixture.score.measureMaster().measureInfoList()[1]);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->keySigObj());
    ASSERT_TRUE(read->timeSigObject());
    EXPECT_EQ(read->keySigObj()->score(), nullptr);
    // Linking the measure links both holders, and here it also finds the staff list, which the
    // holder linked alone above had to be given.
    read->linkObjects(&fixture.score);
    EXPECT_EQ(read->keySigObj()->staffList(), &system->staffList());
    EXPECT_EQ(read->keySigObj()->mSpine(), system->spineOfMeasure(1));
    EXPECT_EQ(read->keySigObj()->keySigList()[1]->staffAssoc(), system->staffList()[1].get());
    EXPECT_EQ(read->keySigObj()->keySigList()[1]->barline(), system->getTSBarline(1));
    EXPECT_EQ(read->timeSigObject()->timeSigList()[0]->staffAssoc(), system->staffList()[0].get());
    EXPECT_EQ(read->timeSigObject()->getTSSizeAt(1), system->staffList()[1]->pointSize());
}

}  // namespace
}  // namespace tessarel
