/*
 * Drives the scheduling of page turns, flashes, pause hooks and metronome clicks and lights, then
 * reads back what was queued. Some tests walk a list of measures through
 * addScrollPagesWithInScore, others call a single player method. Results land in two places:
 * conductor events in the player's scheduler, and notes in the parts of the player's score. Each
 * stage starts with its own player, so counts begin at zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "document/playback/DisplayScheduling.h"
#include "document/playback/Player.h"
#include "document/playback/StaffRouting.h"
#include "model/core/ArchiveContext.h"
#include "model/measures/MeasureInfo.h"

namespace tessarel::test {
namespace {
namespace display_scheduling_test {

// A player with part 0 and the first voice's part, over a score whose staff 0
// plays on the device given; the metronome lights flash.
struct DisplayStage {
    // The order of these members matters: the score is given the controller's address and the
    // player's services reach the score. The lambdas capture this, so a stage has to stay where it
    // was built.
    Controller controller;
    ScoreView score {&controller};
    // The player reads this through a service, so a test can change the activity after the player
    // is made.
    int activityCode = 0;
    Player player {Player::Services {[this] { return activityCode; }, [this] { return &score; }, {}}};
    std::map<int32_t, std::unique_ptr<MeasureInfo>> measures;
    DisplayScheduling::Layout layout;

    explicit DisplayStage(int32_t device = 3)
    {
        score.fields().soundMessageData[0] = ScoreView::convertToOutcode(device);
        score.fields().midiChannels[0] = 5;
        player.setDisplayServices({[] { return true; }, nullptr});
        // The player's score must exist before a voice can be set up in it. Afterwards part 0 is
        // the score's own and part 1 belongs to voice 0, which is why the tests look in part 1.
        player.initializeScore(60.0f, "t");
        player.setupVoice(0, score);
        // Ten measures to a page: 0 to 9 are on page 0 and 10 to 19 on page 1.
        layout.pageOfMeasure = [](int32_t measure) { return measure / 10; };
        // A measure that meter() has not filled in gives null.
        layout.measureInfo = [this](int32_t measure) -> const MeasureInfo* {
            auto found = measures.find(measure);
            return found != measures.end() ? found->second.get() : nullptr;
        };
    }
    // Both ends are included, and a second call for a measure replaces its info. The beat array is
    // calculated after the time signature is set, so that it follows the new meter.
    void meter(int32_t first, int32_t last, int32_t numerator, int32_t denominator)
    {
        for (int32_t measure = first; measure <= last; ++measure) {
            auto info = std::make_unique<MeasureInfo>();
            info->setTimeSig(numerator, denominator);
            info->calcBeatArray();
            measures[measure] = std::move(info);
        }
    }
    // Gives beat and integer argument of the events with this code, in the order of the
    // scheduler's list.
    std::vector<std::pair<float, int32_t>> eventsOf(int32_t code) const
    {
        std::vector<std::pair<float, int32_t>> found;
        for (const ConductorEvent& event : player.scheduler().eventList())
            if (event.eventCode() == code)
                found.emplace_back(event.eventBeat(), event.eventIntArg());
        return found;
    }
    // The pointers belong to the player's score, so they are good only while the stage lives.
    std::vector<const RBNote*> partEvents(std::size_t part, int32_t type) const
    {
        std::vector<const RBNote*> found;
        for (const auto& note : player.getScore()->parts()[part]->notes())
            if (note->noteType() == type)
                found.push_back(note.get());
        return found;
    }
};

std::vector<int32_t> measuresFrom(int32_t first, int32_t last)
{
    std::vector<int32_t> order;
    for (int32_t measure = first; measure <= last; ++measure)
        order.push_back(measure);
    return order;
}

}  // namespace display_scheduling_test
using namespace display_scheduling_test;

TEST(DisplayScheduling, PlayingFromMeasure3TurnsOnePageAtMeasure10)
{
    DisplayStage stage;
    stage.meter(0, 19, 4, 4);
    DisplayScheduling::addScrollPagesWithInScore(
        stage.player, 3, 19, measuresFrom(3, 19), 0.0f, stage.layout, {DisplayScheduling::MeasureFlashes, false});
    // Measures 3 to 9 are seven measures of 4 beats, so measure 10 starts at beat 28 and the turn
    // to page 1 falls there.
    EXPECT_EQ(stage.eventsOf(Scheduler::PageTurn), (std::vector<std::pair<float, int32_t>> {{28.0f, 1}}));
    EXPECT_EQ(stage.eventsOf(Scheduler::MeasureFlash).size(), 17u);
}

TEST(DisplayScheduling, ARepeatBackOverAPageTurnTurnsBackAndForwardAgain)
{
    DisplayStage stage;
    stage.meter(0, 19, 2, 4);
    // From beat 1.0 with 2 beats a measure, measure 10 starts at 5, the repeated 8 at 9 and the
    // second 10 at 13. Those are the three places where the page changes.
    const std::vector<int32_t> order {8, 9, 10, 11, 8, 9, 10, 11, 12, -1, 13};
    DisplayScheduling::addScrollPagesWithInScore(stage.player, 8, 19, order, 1.0f, stage.layout, {2, false});
    const std::vector<std::pair<float, int32_t>> turns {{5.0f, 1}, {9.0f, 0}, {13.0f, 1}};
    EXPECT_EQ(stage.eventsOf(Scheduler::PageTurn), turns);
    EXPECT_TRUE(stage.eventsOf(Scheduler::MeasureFlash).empty()) << "flash type 2 flashes nothing";
    // Nine measures come before the -1, each with 2 beats and 8 hooks a beat, 144 in all; measure
    // 13 adds nothing.
    EXPECT_EQ(stage.partEvents(1, RBNote::pauseHookType).size(), 9u * 2u * 8u) << "the walk stops at -1";
    EXPECT_FALSE(stage.eventsOf(Scheduler::StrongLight).empty()) << "metronome lights come with every flash type";
}

// A page turn goes only to a page the score has.
TEST(DisplayScheduling, APageTurnPastTheScoresPagesIsDropped)
{
    DisplayStage stage;
    // Each row is page, page count and whether the turn is added. Pages run from 0 to count - 1,
    // so page 2 of 2 is dropped, while a count of -1 sets no upper bound.
    for (const auto& [page, count, added] : std::vector<std::tuple<int32_t, int32_t, bool>> {
             {0, 2, true}, {1, 2, true}, {2, 2, false}, {-1, 2, false}, {5, -1, true}}) {
        SCOPED_TRACE(testing::Message() << page << " of " << count);
        // Events pile up on the one stage, so each row compares with the count just before its
        // call.
        const std::size_t before = stage.eventsOf(Scheduler::PageTurn).size();
        stage.player.addScrollToAt(page, 4.0f, count);
        EXPECT_EQ(stage.eventsOf(Scheduler::PageTurn).size(), before + (added ? 1u : 0u));
    }

    // The walk over measures of pages 0 and 1 of a one-page score turns nowhere.
    DisplayStage walk;
    walk.meter(0, 19, 4, 4);
    // With one page only page 0 exists, so the turn due at measure 10 is dropped.
    walk.layout.pageCount = 1;
    DisplayScheduling::addScrollPagesWithInScore(
        walk.player, 3, 19, measuresFrom(3, 19), 0.0f, walk.layout, {DisplayScheduling::MeasureFlashes, false});
    EXPECT_TRUE(walk.eventsOf(Scheduler::PageTurn).empty());
}

TEST(DisplayScheduling, BeatFlashesIn3Over8SendBeatMessagesInThousandths)
{
    DisplayStage stage;
    stage.meter(6, 6, 5, 8);
    stage.meter(7, 7, 3, 8);
    ASSERT_FLOAT_EQ(stage.measures[7]->beatMultiplier(), 0.5f);
    DisplayScheduling::addScrollPagesWithInScore(
        stage.player, 6, 7, {6, 7}, 4.0f, stage.layout, {DisplayScheduling::BeatFlashes, true});
    const auto beats = stage.eventsOf(Scheduler::BeatFlash);
    ASSERT_EQ(beats.size(), 8u);
    // The argument is measure * 100 + beat. Measure 6 in 5/8 takes five flashes and 5 * 0.5 = 2.5
    // beats, so measure 7 starts at 4.0 + 2.5 = 6.5.
    EXPECT_EQ(std::vector(beats.begin() + 5, beats.end()),
        (std::vector<std::pair<float, int32_t>> {{6.5f, 700}, {7.0f, 701}, {7.5f, 702}}));
    std::vector<std::string> messages;
    // The prefix keeps the messages of measure 7 only. Their last number counts from the start at
    // beat 4.0 in thousandths: 6.5 - 4.0 gives 2500.
    for (const RBNote* note : stage.partEvents(1, RBNote::networkMessageType))
        if (note->message().rfind("qvBeat 70", 0) == 0)
            messages.push_back(note->message());
    EXPECT_EQ(messages, (std::vector<std::string> {
        "qvBeat 700 2500.000000", "qvBeat 701 3000.000000", "qvBeat 702 3500.000000"}));
}

TEST(DisplayScheduling, SubBeatFlashesStepInEighthsOfTheBeat)
{
    DisplayStage stage;
    // Measure 7, beat 2, lasting 0.5 from beat 10. Eight steps raise the argument by 0.125 from
    // 702 and the time by 0.5 / 8 = 0.0625, so the last is 702.875 at 10.4375.
    stage.player.addFlashSubBeatAtInScore(7, 2, 0.5f, 10.0f);
    const auto& list = stage.player.scheduler().eventList();
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(stage.player.precision(), 1);
    EXPECT_FLOAT_EQ(list[0].eventFloatArg(), 702.0f);
    EXPECT_FLOAT_EQ(list[0].eventBeat(), 10.0f);
    EXPECT_FLOAT_EQ(list[7].eventFloatArg(), 702.875f);
    EXPECT_FLOAT_EQ(list[7].eventBeat(), 10.4375f);
}

TEST(DisplayScheduling, PauseHooksAreEightABeatInTheFirstVoicePart)
{
    DisplayStage stage;
    stage.player.addPauseHooksAt(2, 1.0f, 4.0f);
    const auto hooks = stage.partEvents(1, RBNote::pauseHookType);
    // Two beats of eight hooks, 0.125 apart, so the last one is at 4.0 + 15 * 0.125 = 5.875.
    ASSERT_EQ(hooks.size(), 16u);
    EXPECT_DOUBLE_EQ(hooks[1]->timeTag(), 4.125);
    EXPECT_DOUBLE_EQ(hooks[15]->timeTag(), 5.875);
    EXPECT_EQ(hooks[0]->value1(), 1);
    stage.player.addPauseHooksAt(0, 1.0f, 0.0f);
    stage.activityCode = Activity::SavingScore;
    stage.player.addPauseHooksAt(3, 1.0f, 0.0f);
    EXPECT_EQ(stage.partEvents(1, RBNote::pauseHookType).size(), 16u) << "none for no beats, none while saving";
}

TEST(DisplayScheduling, MetronomeClicksStrongOnEachDottedGroupOfCompoundMeters)
{
    // Numerators 6, 9 and 12 get a strong click every third click. 3 is not treated as compound
    // and, like 4 and 5, is strong on its first click alone.
    const struct {
        int32_t numerator;
        std::vector<int32_t> strong;
    } rows[] = {
        {4, {0}},
        {3, {0}},
        {6, {0, 3}},
        {9, {0, 3, 6}},
        {12, {0, 3, 6, 9}},
        {5, {0}},
    };
    for (const auto& row : rows) {
        DisplayStage stage;
        stage.player.addPlaybackMetroAtInVoice(row.numerator, 0.5f, 2.0f, 0);
        const auto ons = stage.partEvents(1, RBNote::noteOnType);
        ASSERT_EQ(ons.size(), static_cast<std::size_t>(row.numerator));
        std::vector<int32_t> strong;
        for (std::size_t click = 0; click < ons.size(); ++click) {
            EXPECT_DOUBLE_EQ(ons[click]->timeTag(), 2.0 + 0.5 * static_cast<double>(click));
            // The channel comes from midiChannels[0], which the stage sets to 5.
            EXPECT_EQ(ons[click]->midiChan(), 5);
            if (ons[click]->keyNum() == Player::strongClickKey) {
                EXPECT_EQ(ons[click]->velocity(), 64);
                strong.push_back(static_cast<int32_t>(click));
            } else {
                EXPECT_EQ(ons[click]->keyNum(), Player::weakClickKey);
                EXPECT_EQ(ons[click]->velocity(), 48);
            }
        }
        EXPECT_EQ(strong, row.strong) << row.numerator;
        const auto offs = stage.partEvents(1, RBNote::noteOffType);
        ASSERT_EQ(offs.size(), ons.size());
        // The first click's note off follows its note on by 0.1, at 2.0 + 0.1.
        EXPECT_NEAR(offs[0]->timeTag(), 2.1, 1e-6);
    }
}

TEST(DisplayScheduling, MetronomeClicksOnlyOnSamplerModulesAndChains)
{
    const struct {
        int32_t device;
        bool clicks;
    } rows[] = {{0, false}, {1, true}, {2, true}, {13, true}, {14, false}, {15, false}, {16, false}, {17, false}};
    for (const auto& row : rows) {
        DisplayStage stage(row.device);
        // Confirms that the device survives the conversion to the stored code, since otherwise a
        // row would test another device than it names.
        ASSERT_EQ(StaffRouting::outputDeviceOnStaff(stage.score, 0), row.device);
        stage.player.addAMetroNoteAtInVoice(84, 0.1f, 64, 0.0f, 0);
        EXPECT_EQ(stage.partEvents(1, RBNote::noteOnType).size(), row.clicks ? 1u : 0u) << "device " << row.device;
    }
}

TEST(DisplayScheduling, MetronomeLightsStrongAtTheStartAndWeakAtInnerGroups)
{
    DisplayStage stage;
    stage.meter(0, 0, 4, 4);
    const MeasureInfo& measure = *stage.measures[0];
    stage.player.addMetroFlashAtTime(measure, 8.0f);
    // An argument of 1 turns a light on and 0 turns it off half a beat later.
    EXPECT_EQ(stage.eventsOf(Scheduler::StrongLight), (std::vector<std::pair<float, int32_t>> {{8.0f, 1}, {8.5f, 0}}));
    // 4/4 groups end at beats 1, 2, 3 and 4: the last end is the measure's, no light.
    const std::vector<std::pair<float, int32_t>> weak {
        {9.0f, 1}, {9.5f, 0}, {10.0f, 1}, {10.5f, 0}, {11.0f, 1}, {11.5f, 0}};
    EXPECT_EQ(stage.eventsOf(Scheduler::WeakLight), weak);

    DisplayStage dark;
    // Replaces the services the stage set up, so that the metronome light preference now answers
    // no.
    dark.player.setDisplayServices({[] { return false; }, nullptr});
    dark.player.addMetroFlashAtTime(measure, 0.0f);
    EXPECT_TRUE(dark.player.scheduler().eventList().empty()) << "no lights when the preference is off";
}

}  // namespace
}  // namespace tessarel::test
