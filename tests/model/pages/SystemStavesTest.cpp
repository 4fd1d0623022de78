/*
 * Checks that a system's staves can be inserted, appended, hidden, shown and deleted without its
 * other per-staff data falling out of step. Clefs, braces, barline spans and signature holders go
 * by the staff's index in the system, while voices and the measures' key and clef lists go by its
 * global number in the score. An edit must therefore shift the first group and leave the numbering
 * of the second alone. Most tests first put signatures on every measure with showSignatures, then
 * edit and call expectParallel, which reads those holders without checking for null.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMBrace.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMTimeSig.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Both measures of the system show a key and a time signature on every staff.
void showSignatures(ScoreFixture& fixture, System& system)
{
    for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m) {
        MeasureInfo& info = *fixture.score.measureInfo(m);
        info.setDisplayKeySig(true);
        auto keys = std::make_shared<SystemKeySig>();
        keys->setScore(&fixture.score);
        keys->setStaffList(&system.staffList());
        // The holder shares the measure's own clef list, so it must be set before createImages
        // makes the key signatures.
        keys->setClefDataList(info.clefDataList());
        keys->setMSpine(system.spineOfMeasure(m));
        keys->createImages(m, 2);
        info.setKeySigObj(keys);
        info.setDisplayTimeSig(true);
        auto times = std::make_shared<SystemTimeSig>();
        times->setScore(&fixture.score);
        times->setNum(3);
        times->setSTSType(4);
        times->setStaffList(&system.staffList());
        times->createImages(m);
        for (const auto& signature : times->timeSigList()) {
            // The image is put in the voice as well as in the holder. Staff edits have to update
            // both, and expectParallel looks for it in both.
            fixture.score.firstVoiceMeasure(*signature->staffAssoc(), m)->addImageAt(signature, 0.0f);
        }
        info.setTimeSigObject(times);
    }
}

// Every per-staff structure of the system agrees with its staff list.
void expectParallel(const ScoreFixture& fixture, const System& system)
{
    const auto& staves = system.staffList();
    const auto count = static_cast<int32_t>(staves.size());
    // A failed ASSERT leaves only this helper, not the calling test. It guards the indexing below
    // against lists of unequal length.
    ASSERT_EQ(system.clefList().size(), staves.size());
    for (int32_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        EXPECT_EQ(staves[index]->staffNum(), i);
        EXPECT_EQ(staves[index]->system(), &system);
        EXPECT_EQ(system.clefList()[index]->staffAssoc(), staves[index].get());
    }
    // Spans include both ends, so a single staff is start equal to end, and the last valid end is
    // count - 1.
    auto inRange = [count](int32_t start, int32_t end) { return 0 <= start && start <= end && end < count; };
    for (const auto& brace : system.brace().braceList()) {
        EXPECT_TRUE(inRange(brace->startStaff(), brace->endStaff()))
            << "brace " << brace->startStaff() << "-" << brace->endStaff();
    }
    for (const auto& spine : system.systemSpine()) {
        // Each spine keeps a pointer to the top staff, which goes stale if inserting, hiding or
        // deleting at the top does not renew it.
        EXPECT_EQ(spine->systemStaff(), system.topStaff());
        for (const auto& span : spine->barline()->barlineList()) {
            EXPECT_TRUE(inRange(span->startStaff(), span->endStaff()))
                << "span " << span->startStaff() << "-" << span->endStaff();
        }
    }
    for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m) {
        SCOPED_TRACE(m);
        const MeasureInfo& info = *fixture.score.measureInfo(m);
        const auto& keys = info.keySigObj()->keySigList();
        const auto& times = info.timeSigObject()->timeSigList();
        ASSERT_EQ(keys.size(), staves.size());
        ASSERT_EQ(times.size(), staves.size());
        for (std::size_t i = 0; i < staves.size(); ++i) {
            EXPECT_EQ(keys[i]->staffAssoc(), staves[i].get());
            // Voices follow the global number, not the index: in a system showing {3, 0, 4, 1, 2},
            // the staff at index 2 has its first voice at 4 times voicesPerStaff.
            EXPECT_EQ(keys[i]->voiceNum(), staves[i]->gStaffNum() * ScoreView::voicesPerStaff);
            EXPECT_EQ(times[i]->staffAssoc(), staves[i].get());
            EXPECT_EQ(times[i]->voiceNum(), staves[i]->gStaffNum() * ScoreView::voicesPerStaff);
            const Measure* voice = fixture.score.firstVoiceMeasure(*staves[i], m);
            ASSERT_NE(voice, nullptr);
            EXPECT_TRUE(voice->holds(*times[i]));
            // A staff that was hidden and is shown again must have its voices shown with it.
            EXPECT_FALSE(voice->hidden());
        }
        // These lists have one entry for each staff of the score, shown or not. Hiding or deleting
        // a staff on one system must not shorten them.
        EXPECT_EQ(info.keySigTypeList()->size(), fixture.score.staffDataList().size());
        EXPECT_EQ(info.clefDataList()->size(), fixture.score.staffDataList().size());
    }
}

std::vector<int32_t> globalNumbers(const System::StaffList& staves)
{
    std::vector<int32_t> numbers;
    for (const auto& staff : staves) {
        numbers.push_back(staff->gStaffNum());
    }
    return numbers;
}

System::NewStaff newStaff(int32_t gStaffNum, int32_t braceKind, int32_t barlineKind)
{
    System::NewStaff setup;
    setup.gStaffNum = gStaffNum;
    setup.braceKind = braceKind;
    setup.barlineKind = barlineKind;
    setup.firstLabel = "Viola";
    return setup;
}

TEST(SystemStaves, EveryStaffOperationKeepsThePerStaffListsParallel)
{
    // The two lists are the global numbers expected after the operation: visible ones from top to
    // bottom, hidden ones in the order they were hidden.
    struct Row {
        const char* name;
        std::function<void(System&)> operation;
        std::vector<int32_t> visible;
        std::vector<int32_t> hidden;
    };
    // The score has global staves 0-5; the system starts with 0, 1 and 2.
    const std::vector<Row> rows {
        {"insert at the top", [](System& s) { s.insertStaffAtSize(0, newStaff(3, 2, 2)); }, {3, 0, 1, 2}, {}},
        {"insert in the middle", [](System& s) { s.insertStaffAtSize(3, newStaff(4, 0, 0)); }, {3, 0, 4, 1, 2}, {}},
        {"insert past the end", [](System& s) { s.insertStaffAtSize(40, newStaff(5, 1, 1)); }, {3, 0, 4, 1, 2, 5},
            {}},
        {"hide a middle staff", [](System& s) { s.hideStaffWithGNum(4); }, {3, 0, 1, 2, 5}, {4}},
        {"hide the top staff", [](System& s) { s.hideStaffWithGNum(3); }, {0, 1, 2, 5}, {4, 3}},
        {"show in score order", [](System& s) { s.showStaffWithGNum(3, 3, 0); }, {0, 1, 2, 3, 5}, {4}},
        {"show below a staff", [](System& s) { s.showStaffBelowGNum(3, 2, 2); }, {0, 1, 2, 3, 5, 4}, {}},
        {"delete the top staff", [](System& s) { EXPECT_TRUE(s.deleteStaffWithGNum(0)); }, {1, 2, 3, 5, 4}, {}},
        {"delete a middle staff", [](System& s) { EXPECT_TRUE(s.deleteStaffWithGNum(3)); }, {1, 2, 5, 4}, {}},
        {"show at an index", [](System& s) { s.showStaff(0, 0, 4, 3); }, {0, 1, 2, 5, 4}, {}},
        {"delete a staff that is not shown", [](System& s) { EXPECT_FALSE(s.deleteStaffWithGNum(3)); },
            {0, 1, 2, 5, 4}, {}},
        {"append", [](System& s) { s.appendStaff(newStaff(3, 2, 2)); }, {0, 1, 2, 5, 4, 3}, {}},
    };
    ScoreFixture fixture(6);
    const auto system = fixture.addSystem({0, 1, 2});
    // Gives the staff edits a brace to adjust, so that the range check on braces has something to
    // test.
    system->newBrace(0, 0, 2);
    showSignatures(fixture, *system);
    // Checks the starting state, so a failure in a row below comes from its operation and not from
    // the set-up.
    expectParallel(fixture, *system);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The insert position counts from 1: 3 puts staff 4 at index 2 of {3, 0, 4, 1, 2}.
        // Position 0 also means the top, and 40 means the end.
        row.operation(*system);
        EXPECT_EQ(globalNumbers(system->staffList()), row.visible);
        EXPECT_EQ(globalNumbers(system->hiddenStaffList()), row.hidden);
        expectParallel(fixture, *system);
    }
}

TEST(SystemStaves, HidingHidesTheVoicesAndDeletingEmptiesThem)
{
    ScoreFixture fixture(3);
    const auto system = fixture.addSystem({0, 1, 2});
    showSignatures(fixture, *system);
    // The reference stays good after hiding, since the system moves the staff object to its hidden
    // list instead of destroying it.
    LMStaff& hiddenStaff = *system->staffList()[1];
    auto note = std::make_shared<LMImage>();
    // Voice 7 is the middle one of global staff 2, whose voices are 6 to 8. The note shows that
    // deletion empties more than the first voice.
    fixture.score.measureMaster().measureAt(7, 1)->addImageAt(note, 1.0f);
    system->hideStaffWithGNum(1);
    system->deleteStaffWithGNum(2);
    for (int32_t m = 0; m < 2; ++m) {
        SCOPED_TRACE(m);
        // Voices 3 to 5 belong to global staff 1. Hiding marks them in every measure of the
        // system.
        for (int32_t voice = 3; voice < 6; ++voice) {
            EXPECT_TRUE(fixture.score.measureMaster().measureAt(voice, m)->hidden());
        }
        // The hidden staff's time signature left its voice with its entry.
        EXPECT_TRUE(fixture.score.firstVoiceMeasure(hiddenStaff, m)->noteList().empty());
        // Deletion differs from hiding: the voices of staff 2 are emptied but not marked as
        // hidden.
        for (int32_t voice = 6; voice < 9; ++voice) {
            EXPECT_TRUE(fixture.score.measureMaster().measureAt(voice, m)->noteList().empty());
            EXPECT_FALSE(fixture.score.measureMaster().measureAt(voice, m)->hidden());
        }
    }
    // Shown again, the staff's voices are shown and its time signatures return.
    system->showStaffWithGNum(1, 4, 0);
    expectParallel(fixture, *system);
}

TEST(SystemStaves, TheLastVisibleStaffIsNeitherHiddenNorDeleted)
{
    ScoreFixture fixture(2);
    const auto system = fixture.addSystem({0, 1});
    showSignatures(fixture, *system);
    EXPECT_TRUE(system->deleteStaffWithGNum(1));
    // hideStaffWithGNum returns nothing, so the refusal is read from the staff count and the empty
    // hidden list below.
    system->hideStaffWithGNum(0);
    EXPECT_FALSE(system->deleteStaffWithGNum(0));
    ASSERT_EQ(system->staffCount(), 1);
    EXPECT_TRUE(system->hiddenStaffList().empty());
    expectParallel(fixture, *system);
    EXPECT_EQ(system->systemSpine().front()->barline()->barlineList().size(), 1u);
}

TEST(SystemStaves, DeletingAStaffPullsTheSpansUp)
{
    ScoreFixture fixture(4);
    const auto system = fixture.addSystem({0, 1, 2, 3});
    for (const auto& spine : system->systemSpine()) {
        auto& barline = *spine->barline();
        barline.setBarlineList({});
        // Each barline gets span objects of its own. If the spines shared them, deleting a staff
        // would shift the same span once for every spine.
        for (const auto& [start, end] : std::vector<std::pair<int32_t, int32_t>> {{0, 0}, {1, 1}, {2, 3}}) {
            auto span = std::make_shared<LMBarline>();
            span->setStartStaff(start);
            span->setEndStaff(end);
            barline.addBarline(span);
        }
    }
    system->deleteStaffWithGNum(1);
    for (const auto& spine : system->systemSpine()) {
        const auto& spans = spine->barline()->barlineList();
        // The span 1 to 1 covered only the deleted staff and goes. The span 2 to 3 moves up by one
        // to 1 to 2, and 0 to 0 lies above and stays.
        ASSERT_EQ(spans.size(), 2u);
        EXPECT_EQ(spans[0]->startStaff(), 0);
        EXPECT_EQ(spans[0]->endStaff(), 0);
        EXPECT_EQ(spans[1]->startStaff(), 1);
        EXPECT_EQ(spans[1]->endStaff(), 2);
    }
    // The barline kind is asked by global staff; hidden staves count as single.
    system->systemSpine().front()->barline()->barlineList()[1]->setRoutineCode(24);
    // Global staff 3 is now at index 2, inside the span 1 to 2 that was given code 24. Staff 1 is
    // no longer on the system and gets the single barline's 19.
    EXPECT_EQ(system->systemSpine().front()->barline()->barlineTypeAt(3), 24);
    EXPECT_EQ(system->systemSpine().front()->barline()->barlineTypeAt(1), 19);
}

TEST(SystemStaves, AddingAStaffToSeveralSystemsGivesEachMeasureOneEntry)
{
    ScoreFixture fixture(2, 4);
    // Measures 0 and 1 share their lists, as measure infos copied from one
    // another do.
    fixture.score.measureInfo(1)->setKeySigTypeList(fixture.score.measureInfo(0)->keySigTypeList());
    fixture.score.measureInfo(1)->setClefDataList(fixture.score.measureInfo(0)->clefDataList());
    const auto first = fixture.addSystem({0, 1}, 0, 2);
    const auto second = fixture.addSystem({0, 1}, 2, 2);
    for (const auto& info : fixture.score.measureMaster().measureInfoList()) {
        ASSERT_EQ(info->keySigTypeList()->size(), 2u);
    }
    // Set only after both systems exist, so that the key to be copied differs from the keys
    // further on.
    fixture.score.measureInfo(0)->changeKeySigType(-3);
    auto data = std::make_shared<StaffData>();
    data->setGlobalNum(2);
    // The score must know global staff 2 before a system can show it. The measures' lists grow
    // only when a system adds the staff.
    fixture.score.addStaffData(data);
    // The layout adds the new global staff to every system that shows it.
    first->appendStaff(newStaff(2, 4, 2));
    // The first system has already given every measure its entry, so this call must add none. The
    // list shared by measures 0 and 1 must also have grown once, not twice: three entries, not
    // four.
    second->insertStaffAtSize(1, newStaff(2, 4, 2));
    for (int32_t m = 0; m < 4; ++m) {
        SCOPED_TRACE(m);
        const MeasureInfo& info = *fixture.score.measureInfo(m);
        ASSERT_EQ(info.keySigTypeList()->size(), 3u);
        EXPECT_EQ(info.clefDataList()->size(), 3u);
    }
    // The new staff takes, in every measure, the key of the first staff at the
    // first measure of the system that added it first.
    EXPECT_EQ(fixture.score.measureInfo(0)->keySigOn(2), -3);
    // Measure 3 is in the second system, yet it has the key copied from measure 0, because the
    // first system filled in the entries for the whole score.
    EXPECT_EQ(fixture.score.measureInfo(3)->keySigOn(2), -3);
}

TEST(SystemStaves, NewStaffTakesItsSettingsAndTheTopStaffsPlace)
{
    ScoreFixture fixture(3);
    fixture.score.setSetupFont(LabelFont {"Times", 12.0f});
    const auto system = fixture.addSystem({0});
    // The reference still names the same staff after the insertion, although that staff is then
    // second in the system.
    LMStaff& top = *system->staffList().front();
    top.setCoords(60.0f, 503.0f, 560.0f, 503.0f);
    auto setup = newStaff(1, 4, 3);
    setup.pointSize = 16.0f;
    setup.staffKind = 276;
    setup.dotted = true;
    setup.clefIndex = 9;
    setup.labelTextSize = 10.0f;
    // Position 1 is the top, so the new staff goes above the old one and has to take over its
    // place and left and right ends.
    const auto staff = system->insertStaffAtSize(1, setup);
    // The routine code is the staff kind plus 1000: 276 gives 1276.
    EXPECT_EQ(staff->routineCode(), 1276);
    EXPECT_EQ(staff->clefType(), 320);
    EXPECT_EQ(staff->x1(), 60.0f);
    EXPECT_EQ(staff->x2(), 560.0f);
    EXPECT_EQ(staff->y1(), 504.0f);  // the old top staff's bottom on the new staff's grid
    EXPECT_EQ(staff->mainString(), "Viola");
    // The label's text size replaces the size of the set-up font for the main label only. The
    // second label keeps 12.
    EXPECT_EQ(staff->mainFont(), (LabelFont {"Times", 10.0f}));
    EXPECT_EQ(staff->secondFont(), (LabelFont {"Times", 12.0f}));
    EXPECT_EQ(system->topStaff(), staff.get());
    EXPECT_EQ(system->clefList().front()->routineCode(), 320);
    // The start clef stands 0.75 of the old top staff's point size to the right of the staff's
    // left end at 60.
    EXPECT_EQ(system->clefList().front()->x1(), 60.0f + 0.75f * top.pointSize());
    // No barline span covers a staff added with barline kind 3.
    EXPECT_EQ(system->systemSpine().front()->barline()->barlineList().front()->startStaff(), 1);
}

TEST(SystemStaves, HiddenStaffComesBackWithItsSettings)
{
    ScoreFixture fixture(5);
    const auto system = fixture.addSystem({0, 1, 2, 3, 4});
    // All five staves are shown, so index 3 is also global staff 3. The three settings below are
    // the ones that must survive hiding.
    LMStaff& staff = *system->staffList()[3];
    staff.setMainString("Horn");
    staff.setPointSize(18.0f);
    staff.setClefType(12);
    system->hideStaffWithGNum(3);
    EXPECT_TRUE(system->thisStaffIsHidden(3));
    // One lookup also searches the hidden staves and finds the very same object. The other looks
    // at visible staves only and returns null.
    EXPECT_EQ(system->findStaffObjIfPresentOrHiddenWithGNum(3), &staff);
    EXPECT_EQ(system->findStaffObjIfPresentWithGNum(3), nullptr);
    system->showStaffWithGNum(3, 4, 0);
    EXPECT_FALSE(system->thisStaffIsHidden(3));
    ASSERT_EQ(system->findStaffWithGNum(3), 3);
    const LMStaff& shown = *system->staffList()[3];
    EXPECT_EQ(shown.mainString(), "Horn");
    EXPECT_EQ(shown.pointSize(), 18.0f);
    EXPECT_EQ(shown.clefType(), 12);
    // A staff never shown on the system comes from the score's template.
    system->deleteStaffWithGNum(1);
    // Deletion, unlike hiding, keeps no staff object to bring back, so the size and clef checked
    // below are the template's 21 and 11.
    system->showStaffWithGNum(1, 4, 0);
    EXPECT_EQ(system->staffList()[1]->pointSize(), 21.0f);
    EXPECT_EQ(system->staffList()[1]->clefType(), 11);
    // The last global staff has none below it.
    system->showStaffBelowGNum(4, 4, 0);
    EXPECT_EQ(system->staffCount(), 5);
    // Hiding on set-up hides the noted staves, keeping one.
    system->markHiddenStaffAt(0);
    // No staff has number 9, so this mark must hide nothing. Of five staves, only 0 and 1 go.
    system->markHiddenStaffAt(9);
    system->markHiddenStaffAt(1);
    system->hideStaffOnSetup(&fixture.score);
    EXPECT_EQ(globalNumbers(system->staffList()), (std::vector<int32_t> {2, 3, 4}));
    // The marks are used up by the call, so a second call would not hide the same staves again.
    EXPECT_TRUE(system->hiddenSetup().empty());
}

TEST(SystemStaves, LookupsBetweenIndexesAndGlobalNumbers)
{
    ScoreFixture fixture(6);
    // Global staves 1, 3 and 5 are left out, so index and global number differ from the second
    // staff on, and there are gaps above, between and below to ask about.
    const auto system = fixture.addSystem({0, 2, 4});
    EXPECT_EQ(system->findStaffWithGNum(2), 1);
    EXPECT_EQ(system->findStaffWithGNum(3), -1);
    EXPECT_EQ(system->gNumberOf(2), 4);
    EXPECT_EQ(system->gNumberOf(3), System::noGlobalStaff);
    // This lookup falls back to the bottom staff when the number is not shown, while
    // getGlobalStaff returns null.
    EXPECT_EQ(system->findStaffObjWithGNum(3), system->bottomStaff());
    EXPECT_EQ(system->getGlobalStaff(3), nullptr);
    // Where a global staff is to be shown: an index, or a position from 1.
    EXPECT_EQ(system->getStaffAfterGNum(3), 2);
    // Staff 5 would go past the last staff, at index 3, just as staff 3 goes before staff 4 at
    // index 2. A staff already shown, 2, and one not in the score, 9, both give -1.
    EXPECT_EQ(system->getStaffAfterGNum(5), 3);
    EXPECT_EQ(system->getStaffAfterGNum(2), -1);
    EXPECT_EQ(system->getStaffAfterGNum(9), -1);
    EXPECT_EQ(system->findWhichStaffFromGNum(5), -1);
    EXPECT_EQ(system->staffAfterNum(3), 3);
    // This is the position from 1 and so one more than getStaffAfterGNum gives: 4 against 3 for
    // staff 5.
    EXPECT_EQ(system->staffAfterNum(5), 4);
    EXPECT_EQ(system->findGNumAfter(4), 5);
    EXPECT_EQ(system->findGNumAfter(5), -1);
    // Takes an index: index 1 is global staff 2, and staff 1 just before it is not shown, so the
    // answer is 1. The variant below takes a global number: before 1 comes 0, which is shown,
    // hence -1.
    EXPECT_EQ(system->hiddenStaffBefore(1), 1);
    EXPECT_EQ(system->hiddenStaffBefore(0), -1);
    EXPECT_EQ(system->hiddenStaffBeforeGNum(1), -1);
    // The nearest shown neighbours of the missing staff 3 are global 4 below it, at index 2, and
    // global 2 above it, at index 1.
    EXPECT_EQ(system->closestGStaffBelow(3), system->staffList()[2].get());
    EXPECT_EQ(system->closestGStaffBelow(5), nullptr);
    EXPECT_EQ(system->closestGStaffAbove(3), system->staffList()[1].get());
    EXPECT_EQ(system->closestGStaffBelow(-1), nullptr);
    EXPECT_EQ(system->staffBeforeNum(2), 0);
    EXPECT_EQ(system->getClefObjAt(3), nullptr);
    EXPECT_EQ(system->getClefObjAt(1)->routineCode(), 11);
}

}  // namespace
}  // namespace tessarel
