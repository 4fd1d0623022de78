/*
 * Checks the key signature objects a measure builds for the staves its system shows, against the
 * plain list of keys it keeps for the staves of the score. The fixture provides a score with
 * measures, a system and its spines; a test sets keys, builds or alters the signatures, then reads
 * back both sides. The two lists can differ in length and index, because a staff that is not shown
 * has a key but no signature. Further cases cover visibility, the links from signatures to clefs,
 * staves and spine, and copies used to restore a measure.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/measures/ClefData.h"
#include "model/measures/KeySigType.h"
#include "model/pages/MSpine.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// The infos know their score and index, as the store gives them.
struct KeyScore : ScoreFixture {
    explicit KeyScore(int32_t staves, int32_t measures = 2) : ScoreFixture(staves, measures)
    {
        for (int32_t m = 0; m < measures; ++m) {
            score.measureInfo(m)->setQVScore(&score);
            score.measureInfo(m)->setMeasureNum(m);
        }
    }

    MeasureInfo& info(int32_t measure) { return *score.measureInfo(measure); }

    // Changes only the key list, from staff 0 up, and builds no signature. Staves beyond the given
    // keys keep what they have.
    void setKeys(int32_t measure, const std::vector<int32_t>& keys)
    {
        for (std::size_t g = 0; g < keys.size(); ++g) {
            info(measure).changeSingleKeySigType(keys[g], static_cast<int32_t>(g));
        }
    }

    // Reads the key list, indexed by score staff, whereas keysShown reads the signature objects,
    // indexed by place in the system.
    std::vector<int32_t> keys(int32_t measure)
    {
        std::vector<int32_t> result;
        for (const auto& key : *info(measure).keySigTypeList()) {
            result.push_back(key->kType());
        }
        return result;
    }
};

std::vector<int32_t> keysShown(const SystemKeySig& keys)
{
    std::vector<int32_t> result;
    for (const auto& signature : keys.keySigList()) {
        result.push_back(signature->keySig());
    }
    return result;
}

std::vector<bool> visibility(const SystemKeySig& keys)
{
    std::vector<bool> result;
    for (const auto& signature : keys.keySigList()) {
        result.push_back(signature->visible());
    }
    return result;
}

TEST(MeasureInfoKeySig, OneKeyForEveryStaff)
{
    KeyScore fixture(3);
    // Staves 0 and 2 of three are shown, so score staff 2 has its signature at index 1. The index
    // 1 checks below are about that staff.
    const auto system = fixture.addSystem({0, 2});
    fixture.info(1).forceClefOn(12, 2);
    // This later change must not win over the 12 at the start when the signature picks its clef.
    fixture.info(1).addClefPointOnAt(13, 2, 1.0f);

    const auto keys = fixture.info(1).buildNewKeySig(-3);
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys, fixture.info(1).keySigObj());
    EXPECT_TRUE(fixture.info(1).displayKeySig());
    // Signatures for the staves shown, keys for every staff of the score.
    EXPECT_EQ(keysShown(*keys), (std::vector<int32_t> {-3, -3}));
    EXPECT_EQ(fixture.keys(1), (std::vector<int32_t> {-3, -3, -3}));
    EXPECT_EQ(keys->staffList(), &system->staffList());
    EXPECT_EQ(keys->mSpine(), system->spineOfMeasure(1));
    // The signatures refer to the measure's own clef list rather than a copy, so the two cannot
    // drift apart.
    EXPECT_EQ(keys->clefDataList(), fixture.info(1).clefDataList());
    // Accidentals are placed for the clef the staff starts the measure with.
    EXPECT_EQ(keys->keySigList()[1]->clefType(), 12);
    EXPECT_EQ(keys->keySigList()[1]->staffAssoc(), system->staffList()[1].get());
    EXPECT_EQ(keys->keySigList()[1]->measureNum(), 1);
}

TEST(MeasureInfoKeySig, EachStaffItsOwnKey)
{
    struct Row {
        const char* name;
        std::vector<int32_t> shown;
        std::size_t keyEntries;
        std::vector<int32_t> expected;
    };
    // Signatures are looked up by score staff, not by place in the system: with staves 0 and 2
    // shown the second one gets 4, not -2. In the last row the key list ends before staff 2, so
    // that staff gets no signature at all.
    const std::vector<Row> rows {
        {"every staff shown", {0, 1, 2}, 3, {1, -2, 4}},
        {"fewer staves shown", {0, 2}, 3, {1, 4}},
        {"a staff the keys do not know yet", {0, 2}, 2, {1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KeyScore fixture(3);
        fixture.addSystem(row.shown);
        fixture.setKeys(1, {1, -2, 4});
        // Has to follow setKeys, which fills three entries; shrinking to two then leaves staff 2
        // without a key.
        fixture.info(1).keySigTypeList()->resize(row.keyEntries);
        const auto keys = fixture.info(1).createKeySig();
        ASSERT_TRUE(keys);
        EXPECT_TRUE(fixture.info(1).displayKeySig());
        EXPECT_EQ(keysShown(*keys), row.expected);
    }
}

TEST(MeasureInfoKeySig, RebuildingTakesTheKeysOfAList)
{
    KeyScore fixture(3);
    fixture.addSystem({0, 1, 2});
    fixture.setKeys(1, {5, 5, 5});
    MeasureInfo::KeySigTypeList shorter {std::make_shared<KeySigType>(-1), std::make_shared<KeySigType>(2)};
    // The list has two entries for three staves. Staves 0 and 1 take -1 and 2, and staff 2 keeps
    // its 5 instead of being dropped.
    const auto keys = fixture.info(1).rebuildKeySig(shorter);
    EXPECT_EQ(fixture.keys(1), (std::vector<int32_t> {-1, 2, 5}));
    EXPECT_EQ(keysShown(*keys), (std::vector<int32_t> {-1, 2, 5}));
}

TEST(MeasureInfoKeySig, AlteringOneStaffsKey)
{
    // The staff is a score staff number, not a place among those shown. An empty visibleAfter
    // means that no signature may exist afterwards.
    struct Row {
        const char* name;
        int32_t measure;
        std::vector<int32_t> shown;
        bool shownBefore;
        int32_t staff;
        std::vector<int32_t> keysAfter;
        std::vector<bool> visibleAfter;
        bool spineMoves;
    };
    // Measure 0 has keys {2, 2, 2}, measure 1 {5, 5, 5}; the new key is -4.
    const std::vector<Row> rows {
        {"no signature yet: this staff alone, others keep the keys before", 1, {0, 1, 2}, false, 2,
            {2, 2, -4}, {false, false, true}, true},
        {"the first measure keeps its own keys", 0, {0, 1, 2}, false, 1, {2, -4, 2}, {false, true, false}, true},
        {"a hidden staff only records its key", 1, {0, 2}, false, 1, {5, -4, 5}, {}, false},
        {"a signature shown: this staff's changes and shows", 1, {0, 1, 2}, true, 0, {-4, 5, 5},
            {true, false, false}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KeyScore fixture(3);
        const auto system = fixture.addSystem(row.shown);
        // Gives the spine real positions before anything is altered; the start and end compared
        // below are measured from them.
        MSpine& spine = *system->spineOfMeasure(row.measure);
        ASSERT_TRUE(spine.setValues(system->staffList()[0].get(), 40.0f, 331.25f, MSpine::unitsPerBeat, 4, 4,
            system.get(), row.measure));
        fixture.setKeys(0, {2, 2, 2});
        fixture.setKeys(1, {5, 5, 5});
        // Hiding all signatures after making them lets the visibility check prove that altering
        // shows the one staff and leaves the others hidden.
        if (row.shownBefore) {
            fixture.info(row.measure).createKeySig();
            fixture.info(row.measure).hideAllKS();
        }
        // Read after the optional createKeySig above, so the comparison covers only what
        // alterKeySig itself moves.
        const float end = spine.endMeasure();
        const float start = spine.startMeasure();

        fixture.info(row.measure).alterKeySig(-4, row.staff);

        EXPECT_EQ(fixture.keys(row.measure), row.keysAfter);
        const auto& keys = fixture.info(row.measure).keySigObj();
        if (row.visibleAfter.empty()) {
            EXPECT_FALSE(keys);
            EXPECT_FALSE(fixture.info(row.measure).displayKeySig());
            continue;
        }
        ASSERT_TRUE(keys);
        EXPECT_TRUE(fixture.info(row.measure).displayKeySig());
        EXPECT_EQ(visibility(*keys), row.visibleAfter);
        // The signature list follows the staves shown, so the score staff number must first be
        // turned into a place in the system.
        const LMKeySig& altered = *keys->keySigList()[static_cast<std::size_t>(system->findStaffWithGNum(row.staff))];
        EXPECT_EQ(altered.keySig(), -4);
        // Four flats take their room, not the room of the key before.
        EXPECT_FLOAT_EQ(keys->width(), altered.width());
        EXPECT_GT(altered.width(), 0.0f);
        // The measure makes room at its start and keeps its end.
        EXPECT_FLOAT_EQ(spine.startMeasure(), row.spineMoves ? start + keys->width() : start);
        EXPECT_FLOAT_EQ(spine.endMeasure(), end);
        // Its beat buttons go with the beats.
        EXPECT_FLOAT_EQ(spine.spineButtons().front()->xPos(), spine.realFirstBeatPos());
    }
}

TEST(MeasureInfoKeySig, HidingAndShowing)
{
    KeyScore fixture(3);
    fixture.addSystem({0, 1, 2});
    MeasureInfo& info = fixture.info(1);
    // Without a signature there is nothing to hide.
    info.hideAllKS();
    info.showAllKS();
    // Hiding and showing change flags on these same signature objects, so this one pointer sees
    // each later step without being fetched again.
    const auto keys = info.buildNewKeySig(1);
    info.hideAllKSExcept(1);
    EXPECT_EQ(visibility(*keys), (std::vector<bool> {false, true, false}));
    info.hideAllKS();
    EXPECT_EQ(visibility(*keys), (std::vector<bool> {false, false, false}));
    // The one excepted is left as it is, not shown.
    info.hideAllKSExcept(0);
    EXPECT_EQ(visibility(*keys), (std::vector<bool> {false, false, false}));
    info.showAllKS();
    EXPECT_EQ(visibility(*keys), (std::vector<bool> {true, true, true}));
}

TEST(MeasureInfoKeySig, SignaturesFollowClefsSystemAndSpine)
{
    KeyScore fixture(2);
    const auto system = fixture.addSystem({0, 1});
    MeasureInfo& info = fixture.info(1);
    const auto keys = info.buildNewKeySig(2);
    // An existing signature picks up a forced clef at once, with no rebuild. The next call forces
    // only what lies before beat 1, which includes the start of the measure and so reaches the
    // signature too.
    info.forceClefOn(10, 1);
    EXPECT_EQ(keys->keySigList()[1]->clefType(), 10);
    info.forceClefOnBefore(13, 0, 1.0f);
    EXPECT_EQ(keys->keySigList()[0]->clefType(), 13);

    // Breaks the links to spine, clef and staff by hand, so that the values found afterwards can
    // only come from recalcKeySig. The clef returns as 13 because that is what the clef list holds
    // at the start.
    keys->setMSpine(nullptr);
    keys->keySigList()[0]->setKSClefType(0);
    keys->keySigList()[0]->setStaffAssoc(nullptr);
    info.recalcKeySig();
    EXPECT_EQ(keys->mSpine(), system->spineOfMeasure(1));
    EXPECT_EQ(keys->keySigList()[0]->clefType(), 13);
    EXPECT_EQ(keys->keySigList()[0]->staffAssoc(), system->staffList()[0].get());
    info.adjustKeySig();
    EXPECT_EQ(keys->keySigList()[0]->y1(), system->staffList()[0]->midLine());

    // A clef object's code makes a new staff's clef data.
    info.insertClefOnStaff(LMClef(12), 1);
    EXPECT_EQ(info.clefOnAt(1, 0.0f), 12);
    EXPECT_EQ(info.clefOnAt(2, 0.0f), 10);
}

TEST(MeasureInfoKeySig, CopiesKeepTheSignaturesAsTheyWere)
{
    KeyScore fixture(2);
    const auto system = fixture.addSystem({0, 1});
    MeasureInfo& info = fixture.info(1);
    info.buildNewKeySig(3);
    // The time signature is put together by hand, with score, numbers and staff list set before
    // createImages is called. The copy must duplicate it just as it does the keys.
    auto times = std::make_shared<SystemTimeSig>();
    times->setScore(&fixture.score);
    times->setNum(3);
    times->setSTSType(4);
    times->setStaffList(&system->staffList());
    times->createImages(1);
    info.setTimeSigObject(times);
    info.setDisplayTimeSig(true);

    const auto copy = info.copyWithZone();
    ASSERT_TRUE(copy->keySigObj());
    ASSERT_TRUE(copy->timeSigObject());
    // Signature objects are duplicated and refer to the copy's own clef list, yet the staff list
    // remains that of the system, which both measures share.
    EXPECT_NE(copy->keySigObj(), info.keySigObj());
    EXPECT_NE(copy->keySigObj()->keySigList()[0], info.keySigObj()->keySigList()[0]);
    EXPECT_EQ(copy->keySigObj()->clefDataList(), copy->clefDataList());
    EXPECT_EQ(copy->keySigObj()->staffList(), &system->staffList());
    EXPECT_NE(copy->timeSigObject(), times);
    EXPECT_NE(copy->timeSigObject()->timeSigList()[0], times->timeSigList()[0]);

    // Edits of the live measure leave the copy as undo needs it.
    info.alterKeySig(-2, 1);
    info.hideAllKS();
    info.forceClefOn(12, 0);
    times->timeSigList()[0]->setPointSize(11.0f);
    EXPECT_EQ(keysShown(*copy->keySigObj()), (std::vector<int32_t> {3, 3}));
    EXPECT_EQ(visibility(*copy->keySigObj()), (std::vector<bool> {true, true}));
    EXPECT_EQ(copy->keySigObj()->keySigList()[0]->clefType(), 11);
    EXPECT_NE(copy->timeSigObject()->timeSigList()[0]->pointSize(), 11.0f);

    // And restoring from the copy brings them back.
    copy->copyDataTo(info);
    EXPECT_EQ(keysShown(*info.keySigObj()), (std::vector<int32_t> {3, 3}));
    // After restoring, the signatures must refer to the live measure's clef list. Left on the
    // copy's list, they would miss later clef changes.
    EXPECT_EQ(info.keySigObj()->clefDataList(), info.clefDataList());
    EXPECT_EQ(info.keySigOn(1), 3);
    EXPECT_EQ(info.clefOnAt(0, 0.0f), 11);
}

}  // namespace
}  // namespace tessarel
