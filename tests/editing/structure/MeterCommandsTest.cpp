/*
 * Checks that changing a meter leaves the measures, their spines and the notes in the voices in
 * agreement. A test places notes in a small score, sets the cursor or names the measures, runs one
 * command, and then reads back the measure infos, the spines and the positions of the objects. Two
 * ways of changing run through the tests: objects keep their measure and those beyond its new end
 * are taken out, or the music is barred anew and flows over the barlines. What is taken out must
 * come back from the command and sit in the undo record, so a set of the voices' objects is taken
 * before the command for comparison.
 */
#include "editing/structure/MeterCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMLyric.h"
#include "tests/layout/LogWatch.h"
#include "tests/layout/StructureScore.h"

namespace tessarel {
namespace {

struct Meters : ::testing::Test {
    test::StructureScore s;
    // Built from the score's formatter and the score itself, so it has to be declared after `s`:
    // members are initialised in the order of their declaration.
    MeterCommands commands {s.formatter(), s.score};

    const MSpine& spine(int32_t measure) const { return *s.score.spineFromMeasure(measure); }

    // Whatever left the voices came back from the command and sits in the
    // score's newest undo record.
    void expectHandedBack(const std::set<LMImage*>& before, const MeterCommands::ImageList& returned)
    {
        // Objects are compared by address, and only those present before the command count.
        // Anything the command adds to the voices, such as a copy of a time signature, is in
        // neither set and does not disturb the comparison.
        const std::set<LMImage*> after = s.voiceObjects();
        std::set<LMImage*> gone;
        for (LMImage* image : before)
            if (!after.contains(image))
                gone.insert(image);
        std::set<LMImage*> handed;
        for (const auto& image : returned)
            handed.insert(image.get());
        EXPECT_EQ(gone, handed);
        if (returned.empty())
            return;
        // Reached only when something was handed back. A command that removes nothing is not
        // required to leave a deletion record, so the newest record is not looked at then.
        const UndoRecord* record = s.score.undoer().undoObject();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->undoType(), UndoKind::deleteImages);
        std::set<LMImage*> recorded;
        for (const auto& image : record->imageList())
            recorded.insert(image.get());
        EXPECT_EQ(recorded, handed);
    }
};

TEST_F(Meters, CutAndCommonTimeTypedAsCharactersBecomeTheirCodes)
{
    struct Case {
        int32_t typed;
        int32_t code;
        int32_t beats;
        int32_t unit;
    };
    for (const Case& c : {Case {33, -33, 2, 2}, Case {34, -34, 4, 4}}) {
        SCOPED_TRACE(c.typed);
        s.cursorAt(2);
        // The first argument sets the reach: 0 is the cursor's measure, 1 runs to the end of the
        // score, 2 runs through the measure given as sixth argument. The seventh is 1 to keep
        // objects in their measures and 0 to bar the music anew.
        commands.changeTimeSignature(0, c.typed, 4, c.typed, 4, 0, 1, false);
        EXPECT_EQ(s.info(2).tSBeats(), c.code);
        EXPECT_EQ(s.info(2).encodeNum(), c.code);
        // The typed character decides both halves of the meter: 33 gives two beats of unit 2
        // although the denominator passed in is 4.
        EXPECT_EQ(spine(2).numBeats(), c.beats);
        EXPECT_EQ(spine(2).beatType(), c.unit);
        EXPECT_EQ(s.info(2).numBeats(), c.beats);
    }
}

TEST_F(Meters, IrrationalMetersCountInTheNextLowerPowerOfTwo)
{
    struct Case {
        int32_t num;
        int32_t den;
        int32_t unit;
    };
    // Only the unit is rounded down, the count of beats stays: 5/12 is counted as five beats of
    // unit 8, since 8 is the highest power of two not above 12.
    for (const Case& c : {Case {5, 12, 8}, Case {2, 3, 2}, Case {7, 6, 4}}) {
        SCOPED_TRACE(c.den);
        s.cursorAt(1);
        commands.changeTimeSignature(0, c.num, c.den, c.num, c.den, 0, 1, false);
        EXPECT_EQ(spine(1).numBeats(), c.num);
        EXPECT_EQ(spine(1).beatType(), c.unit);
        // The symbol shows the meter as entered.
        EXPECT_EQ(s.info(1).encodeNum(), c.num);
        EXPECT_EQ(s.info(1).encodeDenom(), c.den);
        EXPECT_TRUE(s.info(1).displayTimeSig());
    }
}

TEST(MeterBeatUnit, DenominatorsMapToTheBeatsTheSpineCounts)
{
    // From 1 to 32 the result is the highest power of two not above the denominator, so 31 gives
    // 16. The character codes 33 and 34 pass through unchanged, and everything else listed, 64,
    // zero and negatives included, falls back to 4.
    const std::vector<std::pair<int32_t, int32_t>> table {{1, 1}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {6, 4}, {7, 4},
        {8, 8}, {9, 8}, {12, 8}, {15, 8}, {16, 16}, {17, 16}, {31, 16}, {32, 32}, {33, 33}, {34, 34}, {35, 4},
        {64, 4}, {0, 4}, {-2, 4}};
    for (const auto& [den, unit] : table)
        EXPECT_EQ(MeterCommands::calcBeatTimeSig(den), unit) << den;
}

TEST_F(Meters, KeptObjectsBeyondTheNewEndAreHandedBackNotLost)
{
    for (float beat : {0.0f, 1.0f, 2.0f, 3.0f})
        s.note(2, beat);
    const auto kept = s.note(3, 0.0f);
    const auto before = s.voiceObjects();
    s.cursorAt(2);
    // Two beats remain in measure 2, so the notes at 0 and 1 stay. The note at 2 stands exactly on
    // the new end and already counts as beyond it, which makes two removed notes with the one at
    // 3.
    const auto removed = commands.changeTimeSignature(0, 2, 4, 2, 4, 0, 1, false);
    ASSERT_EQ(removed.size(), 2u);
    for (const auto& image : removed)
        EXPECT_GE(image->beatPos(), 2.0f);
    expectHandedBack(before, removed);
    EXPECT_EQ(kept->measureNum(), 3);

    // Undo puts them back in their measure.
    s.score.undoer().undoLast();
    // The sets hold addresses, so undo has to bring back the very same objects, not copies of
    // them.
    EXPECT_EQ(s.voiceObjects(), before);
}

TEST_F(Meters, RebarringMovesEveryLaterNoteByTheDifference)
{
    const auto last = s.note(1, 3.0f);
    const auto next = s.note(2, 0.0f);
    const auto far = s.note(6, 2.0f);
    const auto before = s.voiceObjects();
    s.cursorAt(1);
    // Measure 1 loses one beat and the measures after it keep four, so each later note moves on by
    // one beat: 1:3 becomes 2:0, 2:0 becomes 2:1 and 6:2 becomes 6:3.
    const auto removed = commands.changeTimeSignature(0, 3, 4, 3, 4, 0, 0, false);
    EXPECT_TRUE(removed.empty());
    expectHandedBack(before, removed);
    EXPECT_EQ(s.info(1).numBeats(), 3);
    EXPECT_EQ(s.info(2).numBeats(), 4);
    EXPECT_EQ(last->measureNum(), 2);
    EXPECT_FLOAT_EQ(last->beatPos(), 0.0f);
    EXPECT_EQ(next->measureNum(), 2);
    EXPECT_FLOAT_EQ(next->beatPos(), 1.0f);
    EXPECT_EQ(far->measureNum(), 6);
    EXPECT_FLOAT_EQ(far->beatPos(), 3.0f);
    // The measures hold them in their lists, placed on their spines.
    const auto& list = s.score.measureMaster().measureAt(0, 2)->noteList();
    EXPECT_NE(std::find(list.begin(), list.end(), last), list.end());
    const float placed = last->x1();
    // Placing the note on its spine once more must not move it; a difference would mean that the
    // command left it at a stale horizontal position.
    last->adjustToSpine();
    EXPECT_FLOAT_EQ(last->x1(), placed);
    EXPECT_LT(last->x1(), next->x1());
}

TEST_F(Meters, RebarringKeepsEverySyllablesHyphenAndExtenderPartner)
{
    const auto first = s.note(1, 3.0f);
    const auto second = s.note(2, 0.0f);
    const auto held = s.note(2, 2.0f);
    // Gives a note its syllable at the same measure, beat, voice and staff, and puts it into that
    // measure's list, where the re-barring finds it like any other object of the voice.
    const auto syllable = [&](const std::shared_ptr<LMNote>& note, std::string_view text) {
        auto lyric = std::make_shared<LMLyric>();
        lyric->setLyricText(text);
        lyric->setMeasureNum(note->measureNum());
        lyric->setBeatPos(note->beatPos());
        lyric->setVoiceNum(note->voiceNum());
        lyric->setStaffAssoc(note->staffAssoc());
        lyric->linkObjects(&s.score);
        s.score.measureMaster().measureAt(note->voiceNum(), note->measureNum())->addImage(lyric);
        return lyric;
    };
    const auto a = syllable(first, "a-");
    const auto b = syllable(second, "b_");
    a->setDashTo(b.get());
    b->setUnderscoreTo(held.get());
    // Distances saved by an old copy no longer hold; the re-barring measures anew.
    a->setSave(7.0f, 0.0f);
    b->setSave(0.0f, 5.0f);
    s.cursorAt(1);
    commands.changeTimeSignature(0, 3, 4, 3, 4, 0, 0, false);
    EXPECT_EQ(a->measureNum(), 2);
    EXPECT_FLOAT_EQ(a->beatPos(), 0.0f);
    EXPECT_EQ(a->dashTo(), b.get());
    EXPECT_EQ(b->underscoreTo(), held.get());
    // Measured between the new places: the hyphen runs from 2:0 to 2:1, one beat, and the extender
    // from 2:1 to the held note at 2:3, two beats. The 7 and 5 set above differ from both, so a
    // value left over would show.
    EXPECT_FLOAT_EQ(a->dashSave(), 1.0f);
    EXPECT_FLOAT_EQ(b->underscoreSave(), 2.0f);
}

TEST_F(Meters, RebarringCarriesChordsAndBeamsAcrossTheNewBarline)
{
    const auto first = s.note(1, 3.0f, 0, LMNote::eighthCode);
    const auto second = s.note(1, 3.5f, 0, LMNote::eighthCode);
    const auto group = s.beam({first, second});
    const auto chord = s.chord(2, 0.0f);
    const auto before = s.voiceObjects();
    s.cursorAt(1);
    const auto removed = commands.changeTimeSignature(0, 3, 4, 3, 4, 0, 0, true);
    EXPECT_TRUE(removed.empty());
    expectHandedBack(before, removed);
    EXPECT_EQ(first->measureNum(), 2);
    EXPECT_FLOAT_EQ(first->beatPos(), 0.0f);
    EXPECT_EQ(second->measureNum(), 2);
    EXPECT_FLOAT_EQ(second->beatPos(), 0.5f);
    // Both eighths cross the barline together, from 1:3 and 1:3.5 to 2:0 and 2:0.5, and must still
    // belong to the same beam object, not to a rebuilt one.
    EXPECT_EQ(first->beam(), group);
    EXPECT_EQ(second->beam(), group);
    EXPECT_EQ(group->noteList().size(), 2u);
    EXPECT_EQ(chord->measureNum(), 2);
    EXPECT_FLOAT_EQ(chord->beatPos(), 1.0f);
    // A chord's notes carry a measure and a beat of their own, so moving the chord alone would
    // leave them behind at the old place.
    for (const auto& member : chord->noteList()) {
        EXPECT_EQ(member->measureNum(), 2);
        EXPECT_FLOAT_EQ(member->beatPos(), 1.0f);
        EXPECT_EQ(member->chord(), chord.get());
    }
}

TEST_F(Meters, RebarringPastTheEndGrowsTheScore)
{
    const int32_t count = s.measureCount();
    const auto end = s.note(count - 1, 3.0f);
    s.cursorAt(count - 1);
    const auto removed = commands.changeTimeSignature(0, 2, 4, 2, 4, 0, 0, false);
    EXPECT_TRUE(removed.empty());
    EXPECT_GT(s.measureCount(), count);
    // Measures count from zero, so `count` is the first measure added. The note stood at beat 3 of
    // the last measure, which now ends at 2, and lands one beat into the new one.
    EXPECT_EQ(end->measureNum(), count);
    EXPECT_FLOAT_EQ(end->beatPos(), 1.0f);
}

TEST_F(Meters, TimeSignaturesStandWhereTheDisplayedMeterChanges)
{
    s.cursorAt(5);
    // Only measure 5 changes, so two signatures are needed: 3/4 at 5, and the return to the old
    // meter at 6.
    commands.changeTimeSignature(0, 3, 4, 3, 4, 0, 1, false);
    EXPECT_TRUE(s.info(5).displayTimeSig());
    EXPECT_TRUE(s.info(6).displayTimeSig());

    // Back to the meter around it: neither end shows one.
    commands.changeTimeSignature(0, 4, 4, 4, 4, 0, 1, false);
    EXPECT_FALSE(s.info(5).displayTimeSig());
    EXPECT_FALSE(s.info(6).displayTimeSig());

    // To the end: one at the start only.
    s.cursorAt(3);
    commands.changeTimeSignature(1, 6, 8, 6, 8, 0, 1, false);
    EXPECT_TRUE(s.info(3).displayTimeSig());
    // Each later measure has the new meter without showing it, because the measure before it
    // already has the same one.
    for (int32_t m = 4; m < s.measureCount(); ++m) {
        EXPECT_FALSE(s.info(m).displayTimeSig()) << m;
        EXPECT_EQ(s.info(m).encodeDenom(), 8) << m;
    }
}

TEST_F(Meters, ShownTimeSignaturesAndTheirCopiesInTheVoicesStandTogether)
{
    // Both are drawn: after the system is spaced again they must coincide.
    s.cursorAt(2);
    commands.changeTimeSignature(0, 3, 4, 3, 4, 0, 1, false);
    // Measure 2 shows the new meter and measure 3 the return to the old one, so both have a
    // signature on each of the two staves.
    for (int32_t m : {2, 3}) {
        const auto& shown = s.info(m).timeSigObject()->timeSigList();
        ASSERT_EQ(shown.size(), 2u);
        for (std::size_t staff = 0; staff < shown.size(); ++staff) {
            // Voices are numbered through all staves; this is the first voice of the staff, whose
            // list holds the copy.
            const int32_t voice = static_cast<int32_t>(staff) * ScoreView::voicesPerStaff;
            const auto& list = s.score.measureMaster().measureAt(voice, m)->noteList();
            const auto copy = std::find_if(list.begin(), list.end(),
                [](const auto& image) { return dynamic_cast<const LMTimeSig*>(image.get()) != nullptr; });
            ASSERT_NE(copy, list.end()) << m;
            EXPECT_FLOAT_EQ((*copy)->x1(), shown[staff]->x1()) << m << " " << staff;
        }
    }
}

TEST_F(Meters, ARangePastTheLastMeasureIsTheRestOfTheScore)
{
    test::StructureScore other;
    MeterCommands otherCommands {other.formatter(), other.score};
    s.cursorAt(4);
    other.cursorAt(4);
    // The same change is made on two equal scores, once with a last measure far beyond the end and
    // once with the reach "to the end"; comparing them measure by measure needs no list of
    // expected values.
    commands.changeTimeSignature(2, 3, 8, 3, 8, 500, 1, false);
    otherCommands.changeTimeSignature(1, 3, 8, 3, 8, 0, 1, false);
    for (int32_t m = 0; m < s.measureCount(); ++m) {
        EXPECT_EQ(s.info(m).numBeats(), other.info(m).numBeats()) << m;
        EXPECT_EQ(s.info(m).typeBeats(), other.info(m).typeBeats()) << m;
        EXPECT_EQ(s.info(m).displayTimeSig(), other.info(m).displayTimeSig()) << m;
    }
    // A range inside the score ends with the old meter shown again after it.
    s.cursorAt(1);
    // The last measure belongs to the range: from the cursor at 1 through 2, so 3 is the first
    // with its old four beats.
    commands.changeTimeSignature(2, 2, 4, 2, 4, 2, 1, false);
    EXPECT_EQ(s.info(2).numBeats(), 2);
    EXPECT_EQ(s.info(3).numBeats(), 4);
    EXPECT_TRUE(s.info(3).displayTimeSig());
}

TEST_F(Meters, PartialMeasuresHandBackWhatTheyCutAndNumberOnce)
{
    for (float beat : {0.0f, 1.0f, 3.0f})
        s.note(0, beat);
    const auto before = s.voiceObjects();
    const int32_t numbered = s.info(3).countMeasureNum();
    // With one beat left in measure 0, the notes at 1 and 3 are cut and the one at 0 stays.
    const auto removed = commands.makePartialMeasure(0, 1, 4, true);
    EXPECT_EQ(removed.size(), 2u);
    expectHandedBack(before, removed);
    EXPECT_EQ(s.info(0).numBeats(), 1);
    EXPECT_EQ(s.info(0).encodeNum(), 1);
    EXPECT_TRUE(s.info(0).excluded());
    // An excluded measure is not counted, so the numbers after it drop by one. Repeating the
    // command on a measure already excluded must not lower them again.
    EXPECT_EQ(s.info(3).countMeasureNum(), numbered - 1);
    commands.makePartialMeasure(0, 1, 4, true);
    EXPECT_EQ(s.info(3).countMeasureNum(), numbered - 1);
}

TEST_F(Meters, MeterMapsHandBackWhatTheyCut)
{
    s.note(4, 3.0f);
    s.note(5, 3.0f);
    s.note(6, 3.0f);
    const auto before = s.voiceObjects();
    // Takes the first and last measure instead of the cursor, both included: the notes at beat 3
    // in measures 4 and 5 are cut, while measure 6 keeps its own.
    const auto removed = commands.changeTSig(4, 5, 3, 4);
    EXPECT_EQ(removed.size(), 2u);
    expectHandedBack(before, removed);
    EXPECT_EQ(s.info(4).numBeats(), 3);
    EXPECT_EQ(s.info(6).numBeats(), 4);
    EXPECT_TRUE(s.info(4).displayTimeSig());
    EXPECT_TRUE(s.info(6).displayTimeSig());
}

TEST_F(Meters, UnusableMetersAreRefused)
{
    test::LogWatch log;
    // A note on the last beat: a meter wrongly accepted with three beats or fewer would cut it and
    // return it, and the lists below would not be empty.
    s.note(2, 3.0f);
    s.cursorAt(2);
    for (const auto& [num, den] : std::vector<std::pair<int32_t, int32_t>> {{0, 4}, {3, 0}, {-5, 4}, {100000, 4}}) {
        EXPECT_TRUE(commands.changeTimeSignature(0, num, den, num, den, 0, 1, false).empty());
        EXPECT_TRUE(commands.changeTSig(0, 3, num, den).empty());
        EXPECT_TRUE(commands.makePartialMeasure(2, num, den, false).empty());
    }
    EXPECT_EQ(s.info(2).numBeats(), 4);
    EXPECT_EQ(spine(2).numBeats(), 4);
    EXPECT_TRUE(log.mentions("refused"));
}

TEST_F(Meters, ScoresBeingBuiltTakeMetersWithoutTouchingObjects)
{
    const auto late = s.note(1, 3.0f);
    // Called on the class with the score passed in. The measure shrinks to two beats, yet the note
    // at beat 3 stays in its voice: this path changes meters only and hands nothing back.
    MeterCommands::makePartialMeasureInScore(1, 2, 4, true, s.score);
    EXPECT_EQ(s.info(1).numBeats(), 2);
    EXPECT_TRUE(s.info(1).excluded());
    EXPECT_EQ(late->measureNum(), 1);
    EXPECT_TRUE(s.voiceObjects().contains(late.get()));
    MeterCommands::omChangeTSig(2, 6, 8, s.score);
    EXPECT_EQ(spine(2).numBeats(), 6);
    EXPECT_EQ(s.info(2).typeBeats(), 8);
    // A measure far past the end; nothing is checked afterwards, the call just has to return.
    MeterCommands::omChangeTSig(5000, 6, 8, s.score);
}

}  // namespace
}  // namespace tessarel
