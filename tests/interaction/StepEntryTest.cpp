/*
 * Drives the step-entry keys against a small score and checks what lands in it. Characters go
 * through processKey and build up the chooser's command, which gives the duration; a quick key
 * then supplies the pitch interval or the rest, enters the object and moves the cursor. The
 * cursor's position is read back from the score, so the tests can set it through Navigation
 * beforehand and compare it afterwards. Later tests build on this path for ties, beams, tuplets,
 * system spacing and measures without length.
 */
#include <gtest/gtest.h>

#include <memory>

#include "interaction/keys/KeyEvent.h"
#include "interaction/cursor/Navigation.h"
#include "interaction/window/ScoreWindowControls.h"
#include "interaction/keys/StepEntry.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMRest.h"
#include "model/pages/MSpine.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {
namespace step_entry_test {

// A digit names an interval as musicians count it, so the step offset is one less than the digit:
// 3 is a third and gives 2. Zero has no interval and stands for a rest instead.
constexpr int32_t keypad0 = 82;
constexpr int32_t keypad3 = 85;

// Members are initialized in the order they are declared, so the score in entry must come first
// and steps, which is built from the other three, last. Reordering them would hand out objects
// that do not exist yet.
struct StepScore {
    test::EntryScore entry;
    ScoreWindowControls controls;
    Navigation navigation { entry.score };
    StepEntry steps { entry.score, entry.chooser, navigation, controls };

    // Sends one key event per character, so "qq" arrives as two separate keys. The key code of -1
    // matches none of the keypad codes used here, which leaves the character to decide.
    void type(const char* text)
    {
        for (const char* at = text; *at != '\0'; ++at)
            steps.processKey({ static_cast<char32_t>(*at), static_cast<char32_t>(*at), -1, 0 });
    }
    // Reads the cursor from the score itself, with measures counted from 0.
    int32_t measure() const { return entry.score.cMeasure(); }
    float beat() const { return entry.score.fields().beatCounter; }
};

TEST(StepEntryTest, KeypadDigitsAreIntervalsFromTheLastNote)
{
    struct Case {
        int32_t keyCode;
        bool shift;
        int32_t interval;
    };
    // Codes 83 to 89 fit code minus 83, and 91 and 92 fit code minus 84, because 90 lies between
    // the digits seven and eight without being one. Shift turns the sign: 85 gives 2 or -2, and 92
    // with shift gives 84 - 92 = -8.
    const Case cases[] = { { 83, false, 0 }, { keypad3, false, 2 }, { keypad3, true, -2 }, { 89, false, 6 },
        { 91, false, 7 }, { 92, true, -8 } };
    for (const Case& c : cases)
        EXPECT_EQ(StepEntry::quickKeyInterval(c.keyCode, c.shift), c.interval) << c.keyCode;
    // No value at all is returned here, which differs from an interval of 0: that one is a real
    // answer, a repeat of the last pitch.
    for (int32_t code : { keypad0, 90, 71, 69, 18 })
        EXPECT_EQ(StepEntry::quickKeyInterval(code, false), std::nullopt) << code;
}

TEST(StepEntryTest, AQuickKeyEntersANoteAndMovesTheCursorPastIt)
{
    StepScore s;
    s.type("q");
    s.steps.enterQuickKey(keypad3, false);
    const auto objects = s.entry.voiceObjects(0);
    ASSERT_EQ(objects.size(), 1u);
    const auto& note = dynamic_cast<const LMNote&>(*objects[0]);
    EXPECT_EQ(note.routineCode(), RoutineCode::QuarterNote);
    // Entry starts from step 4, so the interval of 2 gives 4 + 2 = 6.
    EXPECT_EQ(note.steps(), 6) << "a third above the middle line";
    EXPECT_EQ(note.measureNum(), 0);
    EXPECT_FLOAT_EQ(note.beatPos(), 0.0f);
    EXPECT_EQ(s.measure(), 0);
    EXPECT_FLOAT_EQ(s.beat(), 1.0f);
    // The command is flagged for clearing after an entry, but its text still serves further quick
    // keys until something new is typed.
    EXPECT_TRUE(s.entry.chooser.clearCommand());
    // The entry context keeps a beat of its own beside the score's, and both have to advance by
    // the quarter's one beat or the next note would go in at the old place.
    EXPECT_FLOAT_EQ(s.entry.context().beatCounter(), 1.0f);
}

TEST(StepEntryTest, KeypadZeroEntersTheRestOfTheCommand)
{
    StepScore s;
    s.type("h");
    s.steps.enterQuickKey(keypad0, false);
    const auto objects = s.entry.voiceObjects(0);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_TRUE(isARest(objects[0]->routineCode()));
    EXPECT_FLOAT_EQ(s.beat(), 2.0f);
}

TEST(StepEntryTest, NothingIsEnteredWithoutTheBarOrADuration)
{
    StepScore s;
    s.controls.setAlignmentOn(false);
    s.type("q");
    s.steps.enterQuickKey(keypad3, false);
    EXPECT_TRUE(s.entry.voiceObjects(0).empty());
    // The pitch is worked out before the entry is refused, so the next interval is counted from
    // step 6, not from the starting 4.
    EXPECT_EQ(s.entry.chooser.lastQKSteps(), 6) << "the steps move all the same";

    s.controls.setAlignmentOn(true);
    // With the flag up, the typed g begins a new command instead of being added to the q left from
    // the refused entry.
    s.entry.chooser.setClearCommand(true);
    s.type("g");  // a clef command has no duration
    s.steps.enterQuickKey(keypad3, false);
    EXPECT_TRUE(s.entry.voiceObjects(0).empty());
}

TEST(StepEntryTest, TheCursorCrossesBarlinesOnlyWhenItShould)
{
    StepScore s;
    s.type("h");
    // The start beat goes to both the navigation and the entry context, since each holds a
    // position. In a measure of four beats a half note from beat 3 ends at 3 + 2 = 5, which is
    // beat 1 of the next measure.
    s.navigation.setBeatCounter(3.0f);
    s.entry.context().setCursor(0, 3.0f);
    s.steps.enterQuickKey(83, false);
    EXPECT_EQ(s.measure(), 1) << "the half note's tail went into the next measure";
    EXPECT_FLOAT_EQ(s.beat(), 1.0f);

    StepScore off;
    off.controls.setAutoIncrement(false);
    off.type("q");
    off.steps.enterQuickKey(83, false);
    EXPECT_EQ(off.entry.voiceObjects(0).size(), 1u);
    EXPECT_FLOAT_EQ(off.beat(), 0.0f);

    // A sum that lands exactly on the barline counts as crossed: 3.5 + 0.5 = 4 becomes beat 0 of
    // measure 1, not beat 4 of measure 0. The measure left behind is kept in prevMeasure.
    StepScore by;
    by.navigation.setBeatCounter(3.5f);
    by.steps.incrementCursorBy(0.5f);
    EXPECT_EQ(by.measure(), 1);
    EXPECT_FLOAT_EQ(by.beat(), 0.0f);
    EXPECT_EQ(by.entry.score.fields().prevMeasure, 0);
}

TEST(StepEntryTest, LeavingASystemSpacesIt)
{
    // The same eighth entered at the end of the first system in two scores;
    // the second system's first measure takes the cursor.
    StepScore typed;
    StepScore spaced;
    for (StepScore* s : { &typed, &spaced }) {
        s->type("e");
        // The measure number set here counts from 1, so 4 means index 3, the last measure of the
        // first system. The eighth at beat 3.5 fills it and the cursor lands on index 4.
        s->navigation.setScoreMeasure(4);
        s->navigation.setBeatCounter(3.5f);
        s->steps.enterQuickKey(83, false);
        EXPECT_EQ(s->measure(), 4) << "the cursor went on into the next system";
    }
    // Both scores had the same entry, and just this one is formatted again by hand. If the two
    // still agree, leaving the system must already have spaced the other.
    spaced.entry.controller.formatter().formatTheSystem(
        LayoutContext::of(spaced.entry.score), *spaced.entry.score.findSystemFromMeasure(0));
    for (int32_t m = 0; m < 4; ++m) {
        // A second formatting moves nothing by more than a rounding.
        EXPECT_NEAR(typed.entry.score.spineFromMeasure(m)->getBeatPos(3.5f),
            spaced.entry.score.spineFromMeasure(m)->getBeatPos(3.5f), 0.05f)
            << "measure " << m << " is spaced as its system's formatting spaces it";
    }
}

TEST(StepEntryTest, PastATieChainTheCursorStandsAfterItsLastNote)
{
    StepScore s;
    // Two letters make one entry of two tied quarters. From beat 3 the first fills measure 0 and
    // the second takes beat 0 of measure 1, so the chain ends at beat 1.
    s.type("qq");
    s.navigation.setBeatCounter(3.0f);
    s.steps.enterQuickKey(83, false);
    ASSERT_EQ(s.measure(), 1);
    const auto notes = s.entry.voiceObjects(0);
    ASSERT_EQ(notes.size(), 2u);
    ASSERT_NE(dynamic_cast<LMNote&>(*notes[0]).tiedTo(), nullptr);
    // Puts the cursor back to the start of the score, so the position checked below has to come
    // from the tie chain and not from the entry before it.
    s.navigation.setScoreMeasure(1);
    s.navigation.setBeatCounter(0.0f);
    s.steps.incrementCursorPastTies(*notes[0]);
    EXPECT_EQ(s.measure(), 1);
    EXPECT_FLOAT_EQ(s.beat(), 1.0f);
}

TEST(StepEntryTest, TabMovesToTheNextNoteOfTheVoice)
{
    StepScore s;
    s.type("q");
    s.steps.enterQuickKey(83, false);
    s.steps.enterQuickKey(83, false);
    // Two quarters stand at beats 0 and 1 and the cursor is at 2 after them; it goes back to the
    // first so that Tab has a note ahead.
    s.navigation.setBeatCounter(0.0f);
    const KeyEvent tab { KeyEvent::tabCharacter, KeyEvent::tabCharacter, 48, 0 };
    s.steps.processKey(tab);
    EXPECT_EQ(s.measure(), 0);
    EXPECT_FLOAT_EQ(s.beat(), 1.0f);
    // Nothing follows in the voice: the next measure is empty, so one beat on.
    s.steps.processKey(tab);
    EXPECT_EQ(s.measure(), 0);
    EXPECT_FLOAT_EQ(s.beat(), 2.0f);
    EXPECT_EQ(s.navigation.findNextNote(), nullptr);
    // The search works from any beat, not just from one that holds a note, and looks strictly
    // ahead: from 0.5 it finds the note at beat 1. It leaves the cursor where it was, so asking
    // twice gives the same note.
    s.navigation.setBeatCounter(0.5f);
    ASSERT_NE(s.navigation.findNextNote(), nullptr);
    EXPECT_FLOAT_EQ(s.navigation.findNextNote()->beatPos(), 1.0f);
}

TEST(StepEntryTest, BeatGroupsAreBeamedAsTheyFillAndTripletsBracketed)
{
    StepScore s;
    s.type("e");
    s.steps.enterQuickKey(83, false);
    auto notes = s.entry.voiceObjects(0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(dynamic_cast<LMNote&>(*notes[0]).beam(), nullptr) << "the group is still open";
    s.entry.chooser.setClearCommand(false);
    s.steps.enterQuickKey(84, false);
    // The list is fetched again after an entry because the earlier one is a snapshot. The second
    // eighth ends at 0.5 + 0.5 = 1, which completes the beat, and both notes then share one beam
    // object.
    notes = s.entry.voiceObjects(0);
    ASSERT_EQ(notes.size(), 2u);
    const auto firstBeam = dynamic_cast<LMNote&>(*notes[0]).beam();
    ASSERT_NE(firstBeam, nullptr);
    EXPECT_EQ(dynamic_cast<LMNote&>(*notes[1]).beam(), firstBeam);

    // A quarter has no beam and closes nothing.
    s.entry.chooser.setCommand("q");
    s.steps.enterQuickKey(83, false);
    notes = s.entry.voiceObjects(0);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(dynamic_cast<LMNote&>(*notes[2]).beam(), nullptr);

    // Triplet eighths: a bracket only once the third ends the beat.
    s.entry.chooser.setCommand("e3");
    s.steps.enterQuickKey(83, false);
    s.steps.enterQuickKey(83, false);
    notes = s.entry.voiceObjects(0);
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_EQ(dynamic_cast<LMNote&>(*notes[3]).tupletImage(), nullptr);
    // Each triplet eighth lasts a third of a beat, so from beat 2 the three end near 2.33, 2.67
    // and 3. The bracket is one object shared by the group.
    s.steps.enterQuickKey(83, false);
    notes = s.entry.voiceObjects(0);
    ASSERT_EQ(notes.size(), 6u);
    const auto bracket = dynamic_cast<LMNote&>(*notes[3]).tupletImage();
    ASSERT_NE(bracket, nullptr);
    EXPECT_EQ(dynamic_cast<LMNote&>(*notes[5]).tupletImage(), bracket);
    EXPECT_FLOAT_EQ(s.beat(), 3.0f);
    // Beaming and bracketing do not take notes out of the recent list: two eighths, a quarter and
    // three triplet notes are still there until it is cleared.
    EXPECT_EQ(s.steps.recentNotes().size(), 6u);
    s.steps.clearRecentNotes();
    EXPECT_TRUE(s.steps.recentNotes().empty());
}

TEST(StepEntryTest, TheCarryStopsAtAMeasureWithoutLength)
{
    // A measure whose meter never arrived (as from a damaged file) has no length.
    StepScore s;
    // The store is changed in place, so the score sees the replaced entries at once. Measure 0
    // keeps its four beats to give the carry something to use up.
    MeasureMaster& store = s.entry.score.measureMaster();
    const int32_t count = store.measureCount();
    for (int32_t m = 1; m < count; ++m)
        store.measureInfoList()[static_cast<std::size_t>(m)] = std::make_shared<MeasureInfo>();
    ASSERT_LE(s.entry.score.measureInfo(1)->fullMeasureDur(), 0.001f);
    // The measure is passed by reference and serves as start and result. The sum 3.5 + 1 = 4.5
    // loses measure 0's four beats, leaving 0.5 in measure 1. There the carry must stop, as taking
    // away a length of 0 would never reduce the rest.
    int32_t measure = 0;
    const float position = Chooser::nextBeatPosInScore(3.5f, 1.0f, measure, s.entry.score);
    EXPECT_EQ(measure, 1);
    EXPECT_FLOAT_EQ(position, 0.5f);
    EXPECT_EQ(store.measureCount(), count) << "no measures grown for a carry that uses none up";

    // Stepping into such a measure and on within it ends.
    s.navigation.setBeatCounter(3.5f);
    s.steps.incrementCursorBy(0.5f);
    EXPECT_EQ(s.measure(), 1);
    // Any position is past the end of a measure without length, yet neither the step nor the
    // barline check may go looking for a later measure.
    s.steps.incrementCursorBy(1.0f);
    s.steps.checkForBarline();
    EXPECT_EQ(s.measure(), 1);
}

}  // namespace step_entry_test
}  // namespace
}  // namespace tessarel
