// The written value of a new length, with the tuplet it implies, and the beams
// and tuplets grouped over new notes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "editing/entry/Chooser.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "tests/model/beams/BeamTestSupport.h"

namespace tessarel {
namespace {

using test::BeamedStaff;
using test::MeterScore;

// The first three fields go in; the last three are the expected code and the ratio as it stands
// after the call, since the function may write a tuplet back into its argument. A ratio reads as
// so many notes in the time of so many.
struct ValueCase {
    float duration;
    int32_t tuplet;
    int32_t inTimeOf;
    int32_t code;
    int32_t tupletAfter;
    int32_t inTimeOfAfter;
};

TEST(ChooserBeams, ALengthFindsItsWrittenValueAndTuplet)
{
    // The written length is the duration times the ratio: 1/3 x 3/2 = 0.5, an eighth (68), and 0.2
    // x 5/4 = 0.25, a sixteenth (69). A length between two values, such as 0.75, takes the shorter
    // one.
    const std::vector<ValueCase> cases {
        {1.0f / 3.0f, 1, 1, 68, 3, 2},   // a third of a quarter: a triplet eighth
        {0.2f, 1, 1, 69, 5, 4},          // a fifth: 5 in the time of 4 sixteenths
        {0.75f, 1, 1, 68, 1, 1},         // dotted eighth: the dot is found later
        {0.5f, 1, 1, 68, 1, 1},
        {1.0f / 3.0f, 3, 2, 68, 3, 2},   // a tuplet already given is kept
        {0.01f, 1, 1, 0, 1, 1},          // below every value: no code, nothing looked up
        {1.0f, 0, 0, 67, 0, 0},          // a damaged ratio counts as none
    };
    for (const ValueCase& entry : cases) {
        SCOPED_TRACE(testing::Message() << entry.duration << " " << entry.tuplet << ":" << entry.inTimeOf);
        // A named, changeable object is needed here because the ratio found is stored in it and
        // read back below.
        Chooser::NoteData data {.duration = entry.duration, .tupletValue = entry.tuplet, .inTimeOf = entry.inTimeOf};
        EXPECT_EQ(Chooser::calcNoteTypeFromData(data), entry.code);
        EXPECT_EQ(data.tupletValue, entry.tupletAfter);
        EXPECT_EQ(data.inTimeOf, entry.inTimeOfAfter);
    }
}

TEST(ChooserBeams, ARestFillingItsMeasureIsTheWholeMeasureRest)
{
    // Durations count in quarters, so these measures hold 4, 8 and 1 of them.
    MeterScore common(4, 4);
    MeterScore wide(8, 4);
    MeterScore single(1, 4);
    Chooser::NoteData whole {.duration = 4.0f, .measureNum = 0, .tupletValue = 1, .inTimeOf = 1};
    EXPECT_EQ(Chooser::calcRestTypeFromData(whole, common.score), 81);
    Chooser::NoteData doubleWhole {.duration = 8.0f, .measureNum = 0, .tupletValue = 1, .inTimeOf = 1};
    EXPECT_EQ(Chooser::calcRestTypeFromData(doubleWhole, wide.score), 80);
    // This rest fills its 1/4 measure too and still gets 83, so filling the measure is not enough
    // by itself to give 81.
    Chooser::NoteData quarter {.duration = 1.0f, .measureNum = 0, .tupletValue = 1, .inTimeOf = 1};
    EXPECT_EQ(Chooser::calcRestTypeFromData(quarter, single.score), 83);
    // As with notes, 1/3 x 3/2 = 0.5 picks the eighth rest, and the ratio 3:2 is written into the
    // data.
    Chooser::NoteData third {.duration = 1.0f / 3.0f, .measureNum = 0, .tupletValue = 1, .inTimeOf = 1};
    EXPECT_EQ(Chooser::calcRestTypeFromData(third, common.score), 84);
    EXPECT_EQ(third.tupletValue, 3);
    Chooser::NoteData tiny {.duration = 0.01f, .measureNum = 0, .tupletValue = 1, .inTimeOf = 1};
    EXPECT_EQ(Chooser::calcRestTypeFromData(tiny, common.score), 0);
    // A measure the score does not have: the length alone decides.
    Chooser::NoteData outside {.duration = 4.0f, .measureNum = 7, .tupletValue = 1, .inTimeOf = 1};
    // The same four quarters gave 81 in measure 0, so the two codes tell a rest matched to its
    // measure from one judged by length alone.
    EXPECT_EQ(Chooser::calcRestTypeFromData(outside, common.score), 89);

    Chooser chooser;
    Chooser::NoteData data;
    // The chooser holds the ratio until a note's data asks for it. The same data object is used
    // twice, so the second check must overwrite 5:4; a ratio of 0:0 comes out as 1:1, which means
    // no tuplet.
    chooser.setTuplet(5, 4);
    chooser.checkForTuplet(data);
    EXPECT_EQ(data.tupletValue, 5);
    EXPECT_EQ(data.inTimeOf, 4);
    chooser.setTuplet(0, 0);
    chooser.checkForTuplet(data);
    EXPECT_EQ(data.tupletValue, 1);
    EXPECT_EQ(data.inTimeOf, 1);
}

// Reduces the beams to their note pointers, so a comparison checks which notes were grouped and in
// what order, not merely how many beams there are.
std::vector<std::vector<LMImage*>> groupsOf(const std::vector<std::shared_ptr<LMBeam>>& beams)
{
    std::vector<std::vector<LMImage*>> groups;
    for (const auto& beam : beams)
        groups.push_back(beam->noteList());
    return groups;
}

TEST(ChooserBeams, NewNotesAreBeamedByTheBeatsOfTheMeter)
{
    MeterScore common(4, 4);
    BeamedStaff staff;
    // Two eighths fill a beat of 4/4 (2 x 0.5 = 1), so four of them make two beams.
    const auto four = BeamedStaff::images(staff.run({{68, 0}, {68, 0}, {68, 0}, {68, 0}}));
    const auto beams = Chooser::beamByBeatInScore(four, common.score);
    EXPECT_EQ(groupsOf(beams), (std::vector<std::vector<LMImage*>> {{four[0], four[1]}, {four[2], four[3]}}));
    for (std::size_t i = 0; i < four.size(); ++i) {
        const auto* note = static_cast<LMNote*>(four[i]);
        EXPECT_TRUE(note->isBeamed()) << i;
        // Dividing by two maps notes 0 and 1 to the first beam, 2 and 3 to the second. The link
        // must hold both ways: the beam lists its notes, and each note points to its beam.
        EXPECT_EQ(note->beam(), beams[i / 2]) << i;
        EXPECT_EQ(note->isFirstNote(), i % 2 == 0) << i;
    }
    EXPECT_FALSE(beams[0]->subBeams().empty());

    // A quarter has no flag to join: it ends the run.
    BeamedStaff mixed;
    // The first eighth is left alone by the quarter after it. The one at 1.5 ends at 2.0, where a
    // new beat starts, so it is alone too; only the sixteenths at 2.0 and 2.25 share a beat.
    std::vector<LMImage*> list {mixed.note(68, 0.0f).get(), mixed.note(67, 0.5f).get(),
        mixed.note(68, 1.5f).get(), mixed.note(69, 2.0f).get(), mixed.note(69, 2.25f).get()};
    EXPECT_EQ(groupsOf(Chooser::beamByBeatInScore(list, common.score)),
        (std::vector<std::vector<LMImage*>> {{list[3], list[4]}}));

    // 6/8 beams in two groups of three.
    MeterScore compound(6, 8);
    BeamedStaff eighths;
    // Three eighths make one 6/8 beat, 3 x 0.5 = 1.5 quarters. The notes stand 1.0 apart here
    // instead of 0.5, and the groups of three still come out.
    std::vector<LMImage*> six;
    for (int32_t i = 0; i < 6; ++i)
        six.push_back(eighths.note(68, static_cast<float>(i)).get());
    EXPECT_EQ(groupsOf(Chooser::beamByBeatInScore(six, compound.score)),
        (std::vector<std::vector<LMImage*>> {{six[0], six[1], six[2]}, {six[3], six[4], six[5]}}));
}

// Three eighths of a 3:2 triplet, each lasting 0.5 x 2/3 = 1/3 and starting a third after the
// last. The pointers returned do not own the notes, so the staff must outlive the list.
std::vector<LMImage*> tripletEighths(BeamedStaff& staff)
{
    std::vector<LMImage*> list;
    for (int32_t i = 0; i < 3; ++i) {
        auto note = staff.note(68, static_cast<float>(i) / 3.0f);
        note->setTupletValue(3);
        note->setInTimeOf(2);
        // Has to follow both setters, since the duration depends on the complete ratio; before
        // them it would still be a plain eighth's.
        note->recalcDuration();
        list.push_back(note.get());
    }
    return list;
}

TEST(ChooserBeams, TripletsGetABracketUnlessOneBeamHoldsThem)
{
    BeamedStaff staff;
    const auto loose = tripletEighths(staff);
    // No ratio is passed in: the 3:2 checked below comes from the notes themselves.
    const auto tuplet = Chooser::makeTuplet(loose);
    ASSERT_NE(tuplet, nullptr);
    EXPECT_TRUE(tuplet->hasBracket());
    EXPECT_EQ(tuplet->tupletValue(), 3);
    EXPECT_EQ(tuplet->inTimeOf(), 2);
    EXPECT_EQ(tuplet->noteList(), loose);
    EXPECT_EQ(tuplet->beatPos(), 0.0f);
    EXPECT_EQ(tuplet->staffAssoc(), &staff.staff);
    for (LMImage* event : loose)
        EXPECT_EQ(static_cast<LMNote*>(event)->tupletImage(), tuplet);
    // All three notes share the tuplet, but only the first draws it, so it is not drawn three
    // times.
    EXPECT_TRUE(static_cast<LMNote*>(loose[0])->drawsTuplet());
    EXPECT_FALSE(static_cast<LMNote*>(loose[1])->drawsTuplet());

    BeamedStaff beamedStaff;
    const auto beamed = tripletEighths(beamedStaff);
    // The beam must exist before the tuplet is made, because the bracket is left out only when one
    // beam already holds the notes. A second staff supplies notes that belong to no tuplet yet.
    ASSERT_NE(Chooser::makeBeamNoDraw(beamed), nullptr);
    EXPECT_FALSE(Chooser::makeTuplet(beamed)->hasBracket());
}

TEST(ChooserBeams, ANewTupletReplacesTheOneItsNotesFormed)
{
    BeamedStaff staff;
    const auto notes = tripletEighths(staff);
    const auto first = Chooser::makeTupletNoDraw(notes);
    // The notes still belong to the first tuplet here. The caller does not detach them; making the
    // second moves every note's link over to it.
    const auto second = Chooser::makeTupletNoDraw(notes);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    for (LMImage* event : notes)
        EXPECT_EQ(static_cast<LMNote*>(event)->tupletImage(), second);
    // A single note cannot form a tuplet, even one that carries a triplet ratio.
    EXPECT_EQ(Chooser::makeTupletNoDraw(std::span<LMImage* const>(notes).first(1)), nullptr);
}

TEST(ChooserBeams, ListsTooShortToGroupMakeNothing)
{
    BeamedStaff staff;
    std::vector<LMImage*> one {staff.note(68, 0.0f).get()};
    // One note is too few for a beam, and the refusal leaves it unchanged: it must not stay marked
    // as beamed with no beam behind it.
    EXPECT_EQ(Chooser::makeBeamNoAdjust(one), nullptr);
    EXPECT_FALSE(static_cast<LMNote*>(one[0])->isBeamed());
    const std::vector<LMImage*> none;
    EXPECT_EQ(Chooser::makeBeam(none), nullptr);
    EXPECT_EQ(Chooser::makeBeamNoDraw(none), nullptr);
    // The empty list is turned down even with no score given, so the null is not a problem here.
    EXPECT_EQ(Chooser::makeBeamNoDrawInScore(none, nullptr), nullptr);
    EXPECT_EQ(Chooser::makeTuplet(none), nullptr);
}

TEST(ChooserBeams, ABeamWithoutAdjustingFollowsLongStems)
{
    BeamedStaff staff;
    std::vector<LMImage*> pair {staff.note(68, 0.0f).get(), staff.note(68, 0.5f).get()};
    // The case needs stems that are already long. The height is signed, so its size is what is
    // compared.
    ASSERT_GE(std::fabs(pair[0]->height()), 6.0f);
    const float firstEnd = pair[0]->y2();
    const auto beam = Chooser::makeBeamNoAdjust(pair);
    ASSERT_NE(beam, nullptr);
    // Exact equality is meant: the stem's end must be left alone, not worked out again to nearly
    // the same place.
    EXPECT_EQ(pair[0]->y2(), firstEnd);
    EXPECT_TRUE(static_cast<LMNote*>(pair[1])->isBeamed());
}

}  // namespace
}  // namespace tessarel
