// The follower monitor's panel on a manual clock: reports, run state, zoom,
// key, the strip and the messages its buttons send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/Drawer.h"
#include "network/MonitorPanel.h"
#include "network/MonitorRecording.h"
#include "platform/ManualTimers.h"
#include "platform/graphics/RecordingCanvas.h"
#include "playback/NetCommandExecutor.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

// The recording and the panel read one manual clock, so a test sets both note times and delayed
// stops with timers.advance. Declaration order matters: the panel is built from the recording and
// the timers, and members are destroyed in reverse, so both outlive it. The sent and button
// members catch what the panel would tell its host.
struct Panel : ::testing::Test {
    ManualTimers timers;
    MonitorRecording recording {[this] { return timers.now(); }};
    MonitorPanel panel {recording, timers};
    std::vector<std::string> sent;
    bool button = false;

    void SetUp() override
    {
        panel.sendImmediateMessage = [this](const std::string& text) { sent.push_back(text); };
        panel.setAnimationButton = [this](bool on) { button = on; };
    }
};

TEST_F(Panel, PitchesAboveTwoHundredAreMidiCents)
{
    struct Row {
        int32_t reported, recorded;
    };
    // Pitches up to and including 200 pass unchanged, while larger ones are divided by 100 with
    // the remainder dropped. So 6050 becomes 60, and 201, the first value past the limit, becomes
    // 2.
    const Row rows[] = {{6050, 60}, {150, 150}, {200, 200}, {201, 2}};
    for (const Row& row : rows) {
        panel.addNoteToList(row.reported, 90);
        ASSERT_FALSE(recording.noteList().empty());
        EXPECT_EQ(recording.noteList().front()->pitch(), row.recorded) << row.reported;
    }
}

TEST_F(Panel, NoteOffsInMidiCentsEndTheirNotes)
{
    panel.addNoteToListWithTime(6050, 90, 0.5f);
    // The note-off must be converted just as the note was, otherwise 6050 would find no sounding
    // note 60. The duration is 1.5 - 0.5 = 1 second.
    panel.addNoteOffWithTime(6050, 0, 1.5f);
    EXPECT_FLOAT_EQ(recording.noteList().front()->duration(), 1.0f);
    // The newest note goes to the front of the list, so front() now means this one. Without
    // explicit times the duration comes from the clock, here the 0.5 seconds advanced.
    panel.addNoteToList(6200, 90);
    timers.advance(0.5);
    panel.addNoteOff(6200, 0);
    EXPECT_FLOAT_EQ(recording.noteList().front()->duration(), 0.5f);
}

TEST_F(Panel, NoteReportsStartTheMonitor)
{
    EXPECT_FALSE(panel.isRunning());
    panel.addNoteToList(60, 90);
    EXPECT_TRUE(panel.isRunning());
    EXPECT_TRUE(button);
    EXPECT_TRUE(recording.isRunning());
}

TEST_F(Panel, LabelsAndGroupsWithTimeDoNotStart)
{
    // Reports that carry their own time are recorded while the monitor stays idle. The label is
    // kept in the note list, the group in its own list, where it gets lane 1.
    panel.addLabelToListWithTime("cue", 1.0f);
    panel.addGFWDToListWithTime("g", 1.0f);
    EXPECT_FALSE(panel.isRunning());
    EXPECT_EQ(recording.noteList().size(), 1u);
    EXPECT_EQ(recording.gfwdList().size(), 1u);
    EXPECT_EQ(recording.gfwdList().front()->staffNum(), 1);
}

TEST_F(Panel, MissedNotesNumberTheFirstOnly)
{
    // The first integer is the event number and the others are pitches, each becoming its own
    // note. Since new notes go to the front, the first pitch ends up at index 1 with event 3, and
    // the second at index 0 with -1.
    panel.addMissedNoteToList({int32_t {3}, int32_t {60}, int32_t {64}});
    ASSERT_EQ(recording.noteList().size(), 2u);
    EXPECT_EQ(recording.noteList()[1]->missedEvent(), 3);
    EXPECT_EQ(recording.noteList()[1]->pitch(), 60);
    EXPECT_EQ(recording.noteList()[0]->missedEvent(), -1);
    EXPECT_EQ(recording.noteList()[0]->pitch(), 64);
    // Here the time leads, followed by the event and the pitch, which is also converted from
    // cents: 6200 becomes 62.
    panel.addMissedNoteToListWithTime({2.5f, int32_t {4}, int32_t {6200}});
    EXPECT_EQ(recording.noteList()[0]->pitch(), 62);
    EXPECT_DOUBLE_EQ(recording.noteList()[0]->xAbsolute(), 2.5);
}

TEST_F(Panel, ActionTimesCountFromTheFirstAction)
{
    // The first action's time, 10.5, becomes zero for those after it, so the one at 12.0 is placed
    // at 1.5. The third call, ending in a one-letter text, and the fourth, lacking that argument,
    // add no group, which leaves two.
    panel.addActionToList({std::string("x"), std::string("TopLevel"), 10.5f, int32_t {0}, std::string("act1")});
    panel.addActionDirectToList({std::string("x"), std::string("voice"), 12.0f, std::string("act2")});
    panel.addActionToList({std::string("x"), std::string("voice"), 13.0f, int32_t {0}, std::string("a")});
    panel.addActionToList({std::string("x"), std::string("voice"), 13.0f, int32_t {0}});
    ASSERT_EQ(recording.gfwdList().size(), 2u);
    EXPECT_DOUBLE_EQ(recording.gfwdList()[1]->xAbsolute(), 0.0);
    EXPECT_DOUBLE_EQ(recording.gfwdList()[0]->xAbsolute(), 1.5);
    EXPECT_EQ(recording.gfwdList()[0]->staffNum(), 2);
    EXPECT_EQ(panel.startingTime(), 10.5);
    // Stopping forgets the starting time, so the first action of the next run sets a new zero.
    panel.stopScroll();
    EXPECT_EQ(panel.startingTime(), MonitorPanel::noStartingTime);
}

TEST_F(Panel, ZoomStepsAndLimits)
{
    std::vector<float> in;
    for (int step = 0; step < 9; ++step) {
        panel.changeScale(1);
        in.push_back(panel.scale());
    }
    // Starting from 120, each step multiplies by 1.5 and drops the fraction, so 405 gives 607 and
    // 1365 gives 2047. A further step would pass 3000 and is not taken, so the value repeats.
    EXPECT_EQ(in, (std::vector<float> {180, 270, 405, 607, 910, 1365, 2047, 2047, 2047}));
    EXPECT_EQ(recording.scale(), 2047.0f);
    // Zooming out needs a new pair, since the fixture's panel now stands at 2047 instead of the
    // initial 120.
    MonitorRecording other {[] { return 0.0; }};
    ManualTimers otherTimers;
    MonitorPanel fresh {other, otherTimers};
    std::vector<float> out;
    for (int step = 0; step < 10; ++step) {
        fresh.changeScale(-1);
        out.push_back(fresh.scale());
    }
    // Steps down divide by 1.5 and come out at the nearest whole number: 10 gives 7, 7 gives 5 and
    // 5 gives 3. The next result would be 2, which is refused, so 3 repeats.
    EXPECT_EQ(out, (std::vector<float> {80, 53, 35, 23, 15, 10, 7, 5, 3, 3}));
}

TEST_F(Panel, KeysOutsideTheTablesAreIgnored)
{
    int32_t slider = 99;
    panel.setKeySlider = [&slider](int32_t key) { slider = key; };
    panel.setKeyTo(-7);
    EXPECT_EQ(panel.asKey(), -7);
    EXPECT_EQ(slider, -7);
    // Keys run from -7 to 7. The values just outside are dropped instead of clamped, so the key
    // stays at -7 after both calls.
    panel.setKeyTo(8);
    panel.setKeySig(-8);
    EXPECT_EQ(panel.asKey(), -7);
    panel.setKeySig(3);
    EXPECT_EQ(panel.asKey(), 3);
}

TEST_F(Panel, StripStartsByTheKeyWidth)
{
    EXPECT_FLOAT_EQ(panel.stripStart(), 62.0f);
    panel.setKeyTo(-7);
    // Seven flats need room to the left of time zero, which moves the strip's start 50.4 points
    // left of where it is in C major.
    EXPECT_FLOAT_EQ(panel.stripStart(), 11.6f);
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    RecordingCanvas canvas;
    panel.changeLayout(1);
    panel.drawRect(drawer, canvas, {0, 0, 100, 400});
    // Two staves of five lines and the line joining them start at x0.
    std::size_t staffLines = 0;
    for (const auto& path : test::painted(canvas))
        for (const Point& start : test::subpathStarts(path.path))
            if (std::abs(start.x - 11.6) < 1e-3)
                ++staffLines;
    EXPECT_GE(staffLines, 11u);
}

TEST_F(Panel, NotesAreDrawnInThePanelsKey)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    // At 120 points a second and with time 0 at x 600, the note at 1 second falls at x 720, inside
    // this area.
    const Rect area {0, 0, 800, 400};
    recording.setFrame(area);
    recording.setVisibleRect(area);
    recording.setScrollBounds(area);
    panel.addNoteToListWithTime(70, 90, 1.0f);
    std::vector<std::size_t> glyphs;
    for (int32_t key : {0, -1}) {
        panel.setKeyTo(key);
        RecordingCanvas canvas;
        recording.drawNoteList(drawer, canvas);
        glyphs.push_back(test::glyphPositions(canvas).size());
    }
    // B flat needs its flat in C major, not in F major.
    EXPECT_EQ(glyphs, (std::vector<std::size_t> {2, 1}));
}

TEST_F(Panel, EndBangEndsNotesAtOnceAndStopsTwoSecondsLater)
{
    // With the monitor idle there is nothing to stop, so no timer may be left behind.
    panel.endBang();
    EXPECT_EQ(timers.pendingCount(), 0u);
    panel.startMonitor();
    panel.addNoteToList(60, 90);
    timers.advance(1.0);
    panel.endBang();
    EXPECT_FLOAT_EQ(recording.noteList().front()->duration(), 1.0f);
    // The stop is due 2 seconds after the end: at 1.9 the monitor still runs, at 2.1 it has
    // stopped. The recorded note is kept.
    timers.advance(1.9);
    EXPECT_TRUE(panel.isRunning());
    timers.advance(0.2);
    EXPECT_FALSE(panel.isRunning());
    EXPECT_FALSE(button);
    EXPECT_EQ(recording.noteList().size(), 1u);
}

TEST_F(Panel, AStartCancelsThePendingStop)
{
    panel.startMonitor();
    panel.addNoteToList(60, 90);
    panel.endBang();
    timers.advance(1.0);
    // Starting clears the recording and drops the stop that was due one second from now. If that
    // stop survived, it would end the new performance during the next advance.
    panel.startMonitor(); // the next performance begins
    EXPECT_TRUE(recording.noteList().empty());
    timers.advance(5.0);
    EXPECT_TRUE(panel.isRunning());

    panel.endBang();
    timers.advance(1.0);
    // A note report cancels the stop too, just as an explicit start does, but it does not have to
    // clear anything to do so.
    panel.addNoteToList(62, 90); // the follower reports again
    timers.advance(5.0);
    EXPECT_TRUE(panel.isRunning());
}

TEST_F(Panel, ScrollTimerRunsEveryQuarterSecondWhileRunning)
{
    int scrolls = 0;
    recording.animateScrollTo = [&scrolls](float) { ++scrolls; };
    panel.startMonitor();
    // One second holds four quarter-second ticks. After stopScroll the count must stand still and
    // no timer may remain.
    timers.advance(1.0);
    EXPECT_EQ(scrolls, 4);
    panel.stopScroll();
    timers.advance(1.0);
    EXPECT_EQ(scrolls, 4);
    EXPECT_EQ(timers.pendingCount(), 0u);
}

TEST_F(Panel, TheButtonWhileIdleStaysOff)
{
    // The button is set by hand as if just pressed. stopScroll must switch it off even though the
    // monitor was not running, or it would show a state that is not true.
    button = true;
    panel.stopScroll();
    EXPECT_FALSE(button);
    EXPECT_FALSE(panel.isRunning());
}

TEST_F(Panel, ButtonsSendTheirTexts)
{
    panel.nextLabel();
    panel.prevLabel();
    panel.nextEvent();
    panel.prevEvent();
    panel.suiviOnOff(true);
    panel.suiviOnOff(false);
    panel.qvProLink(true);
    panel.qvProLink(false);
    EXPECT_EQ(sent, (std::vector<std::string> {"as nextlabel", "as previouslabel", "as nextevent",
                        "as previousevent", "as suivi 1", "as suivi 0", "qvProLink 1", "qvProLink 0"}));
}

TEST_F(Panel, TheDividerFollowsTheKnobWithinItsRange)
{
    // The knob's y counts from the top: with the divider at its initial 140 in a height of 400 it
    // sits at 256.
    EXPECT_EQ(panel.dividerKnob(400.0f).y, 400.0 - 140.0 - 4.0);
    // Here the first argument is the height above the bottom and becomes the divider itself. A
    // refused drag returns false and leaves the previous divider, 200, in place.
    EXPECT_TRUE(panel.dragDividerTo(200.0f, 400.0f));
    EXPECT_EQ(recording.divider(), 200.0f);
    EXPECT_FALSE(panel.dragDividerTo(330.0f, 400.0f)); // 70 from the top
    EXPECT_FALSE(panel.dragDividerTo(20.0f, 400.0f));  // within 40 of the bottom
    EXPECT_EQ(recording.divider(), 200.0f);
}

}  // namespace
}  // namespace tessarel
