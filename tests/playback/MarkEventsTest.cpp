// The channel events the MIDI-event marks of a voice add to a performance.
#include <gtest/gtest.h>

#include <memory>

#include "model/core/ArchiveContext.h"
#include "model/signs/LMBankChange.h"
#include "model/signs/LMControllerData.h"
#include "model/signs/LMKeySwitch.h"
#include "model/signs/LMPatchChange.h"
#include "model/signs/LMPedalChange.h"
#include "playback/PerformanceVoice.h"

namespace tessarel {
namespace {

using Event = PerformanceVoice::Event;

// Builds an expected event for a whole-event comparison. The channel is fixed at 3, the same
// number every addMarkInVoice call in these tests passes, and fields not set here keep the
// defaults of Event.
Event channelEvent(int32_t type, double time, int32_t staff, int32_t value1, int32_t value2 = 0)
{
    Event event;
    event.type = type;
    event.time = time;
    event.channel = 3;
    event.staff = staff;
    event.value1 = value1;
    event.value2 = value2;
    return event;
}

// A mark at beat 2 of a measure that starts 4 beats in sounds at 6 in 4/4, and at
// 5 in 6/8, whose beats are half a quarter.
TEST(MarkEvents, SustainPedalMarksGiveController64AtTheirTime)
{
    LMPedalChange down;
    down.setIsDown(true);
    down.setBeatPos(2.0f);
    LMPedalChange up;
    up.setIsDown(false);
    up.setBeatPos(2.0f);
    PerformanceVoice voice;
    voice.addMarkInVoice(down, 4, 4.0, 1.0, 3, Activity::Idle);
    // The beat length of 0.5 puts this mark at 4.0 + 2.0 * 0.5 = 5.0, earlier than the one added
    // before it.
    voice.addMarkInVoice(up, 4, 4.0, 0.5, 3, Activity::Idle);
    ASSERT_EQ(voice.events().size(), 2u);
    EXPECT_EQ(voice.events()[0], channelEvent(PerformanceVoice::controllerType, 6.0, 1, 64, 127));
    // The pedal-up is at 5.0 yet stays second, so events keep the order they were added in and are
    // not sorted by time. Down gives 127 and up gives 0.
    EXPECT_EQ(voice.events()[1], channelEvent(PerformanceVoice::controllerType, 5.0, 1, 64, 0));
}

TEST(MarkEvents, ProgramBankControllerAndKeySwitchMarks)
{
    LMPatchChange program;
    program.setNumber(5);
    LMBankChange bank;
    bank.setNumber(2);
    LMControllerData controller;
    // The text holds the controller number, then its value: 7 and 100 come back as value1 and
    // value2 of the event.
    controller.parseDataFrom("7-100");
    LMControllerData noController;
    noController.parseDataFrom("0-100");
    LMKeySwitch keySwitch;
    keySwitch.setNumber(24);

    PerformanceVoice playing;
    // The casts give the list one element type, since pointers to different mark classes would not
    // deduce a common one. No beat position is set on these marks, and their events are expected
    // right at the measure's start, 8.0.
    for (const LMImage* mark : {static_cast<const LMImage*>(&program), static_cast<const LMImage*>(&bank),
             static_cast<const LMImage*>(&controller), static_cast<const LMImage*>(&noController),
             static_cast<const LMImage*>(&keySwitch)})
        playing.addMarkInVoice(*mark, 250, 8.0, 1.0, 3, Activity::Idle);
    // Five marks giving five events is a coincidence of two exceptions: controller 0 adds none and
    // the key switch adds two, a note-on and its note-off. The assertion also guards the indexing
    // below.
    ASSERT_EQ(playing.events().size(), 5u);
    // Voice 250 plays through staff 0; controller 0 sends nothing.
    EXPECT_EQ(playing.events()[0], channelEvent(PerformanceVoice::programChangeType, 8.0, 0, 5));
    EXPECT_EQ(playing.events()[1], channelEvent(PerformanceVoice::bankChangeType, 8.0, 0, 2));
    EXPECT_EQ(playing.events()[2], channelEvent(PerformanceVoice::controllerType, 8.0, 0, 7, 100));
    EXPECT_EQ(playing.events()[3].type, PerformanceVoice::noteOnType);
    EXPECT_EQ(playing.events()[3].key, 24);
    EXPECT_EQ(playing.events()[3].velocity, 10);
    EXPECT_EQ(playing.events()[4].type, PerformanceVoice::noteOffType);
    // The key switch is a short note, released 0.1 after it is struck at 8.0.
    EXPECT_DOUBLE_EQ(playing.events()[4].time, 8.1);

    // An export writes programs one lower and no bank above 0.
    PerformanceVoice exporting;
    exporting.addMarkInVoice(program, 0, 0.0, 1.0, 3, Activity::SavingScore);
    exporting.addMarkInVoice(bank, 0, 0.0, 1.0, 3, Activity::SavingScore);
    // The bank mark still adds its event when saving, with value 0 in place of 2, so the count
    // stays two. Program 5 becomes 4, while the idle voice above kept both numbers as entered.
    ASSERT_EQ(exporting.events().size(), 2u);
    EXPECT_EQ(exporting.events()[0].value1, 4);
    EXPECT_EQ(exporting.events()[1].value1, 0);
}

}  // namespace
}  // namespace tessarel
