// The transposer's spelled-interval arithmetic and its moves of notes and signs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/notes/LMNote.h"
#include "platform/RoutineCodes.h"
#include "editing/commands/Transposer.h"

namespace tessarel {
namespace {

// Steps counted from the bottom line of a treble staff: E4 is 0, so C4 is -2.
struct Spelled {
    int32_t steps;
    int32_t accidental;
};

std::shared_ptr<LMNote> trebleNote(Spelled at)
{
    auto note = LMNote::create(LMNote::quarterCode);
    note->setClef(RoutineCode::TrebleClef);
    note->setSteps(at.steps);
    note->setAccidental(at.accidental);
    return note;
}

struct SpellingCase {
    const char* name;
    int32_t dorvels;
    int32_t alteration;
    int32_t position;
};

class TransposerSpelling : public testing::TestWithParam<SpellingCase> {};

TEST_P(TransposerSpelling, SpellsTheValue)
{
    const SpellingCase& row = GetParam();
    EXPECT_EQ(Transposer::accFromDorvels(row.dorvels), row.alteration);
    EXPECT_EQ(Transposer::stepsFromDorvels(row.dorvels), row.position);
}

INSTANTIATE_TEST_SUITE_P(Values, TransposerSpelling,
    testing::Values(SpellingCase {"GSharpFromEUpAMajorThird", 24 + 24, 1, 4},
        SpellingCase {"DFromCSharpUpAMinorSecond", 5 + 7, 0, 1},
        // 3 is no spelling; its neighbour a diminished second up (5) is C sharp.
        SpellingCase {"ThreeSpelledAsCSharp", 3, 1, 0},
        SpellingCase {"BUpAMinorSecondIsTheNextC", 67 + 7, 0, 7},
        SpellingCase {"BSharpUpAChromaticSemitoneIsCSharpAbove", 72 + 5, 1, 7},
        // Below 0 the octaves count down, so C flat is the C flat of the octave below.
        SpellingCase {"CFlatBelowZero", -5 - 74, -1, -7},
        SpellingCase {"FDoubleSharp", 31 + 10, 2, 3}),
    [](const testing::TestParamInfo<SpellingCase>& info) { return std::string(info.param.name); });

TEST(Transposer, DorvelsOfStepsFollowTheTableInEveryOctave)
{
    EXPECT_EQ(Transposer::dorvelsOfStep(0, 0), 0);
    EXPECT_EQ(Transposer::dorvelsOfStep(2, -1), 19);  // E flat
    EXPECT_EQ(Transposer::dorvelsOfStep(7 + 6, 1), 74 + 72);  // B sharp an octave up
    EXPECT_EQ(Transposer::dorvelsOfStep(-1, 0), -74 + 67);  // the B below
    for (int32_t position = -20; position < 60; ++position) {
        for (int32_t alteration = -2; alteration <= 2; ++alteration) {
            // B double sharp falls outside the octave's table and is read as C sharp.
            if (((position % 7) + 7) % 7 == 6 && alteration == 2) {
                EXPECT_EQ(Transposer::accFromDorvels(Transposer::dorvelsOfStep(position, alteration)), 1);
                continue;
            }
            const int32_t value = Transposer::dorvelsOfStep(position, alteration);
            ASSERT_EQ(Transposer::stepsFromDorvels(value), position) << position << " " << alteration;
            ASSERT_EQ(Transposer::accFromDorvels(value), alteration) << position << " " << alteration;
        }
    }
}

TEST(Transposer, IntervalSizesGiveTheirDiatonicSteps)
{
    EXPECT_EQ(Transposer::stepsOfInterval(74), 7);
    EXPECT_EQ(Transposer::stepsOfInterval(24), 2);
    EXPECT_EQ(Transposer::stepsOfInterval(12), 1);
    EXPECT_EQ(Transposer::stepsOfInterval(2), 1);  // the diminished second changes letter
    EXPECT_EQ(Transposer::stepsOfInterval(5), 0);
    EXPECT_EQ(Transposer::stepsOfInterval(74 + 43), 11);
}

struct NoteCase {
    const char* name;
    Spelled from;
    int32_t interval;
    Spelled to;
};

class TransposerNotes : public testing::TestWithParam<NoteCase> {};

TEST_P(TransposerNotes, MovesTheNoteKeepingItsSpelling)
{
    const NoteCase& row = GetParam();
    auto note = trebleNote(row.from);
    Transposer transposer;
    transposer.transposeByInterval(*note, row.interval);
    EXPECT_EQ(note->steps(), row.to.steps);
    EXPECT_EQ(note->accidental(), row.to.accidental);
}

INSTANTIATE_TEST_SUITE_P(Notes, TransposerNotes,
    testing::Values(NoteCase {"EFlatUpAMajorThirdIsG", {0, -1}, 24, {2, 0}},
        NoteCase {"DSharpUpAMajorThirdIsFDoubleSharp", {-1, 1}, 24, {1, 2}},
        NoteCase {"CSharpRespelledUpIsDFlat", {-2, 1}, 2, {-1, -1}},
        NoteCase {"DFlatRespelledDownIsCSharp", {-1, -1}, -2, {-2, 1}},
        NoteCase {"AnIntervalOfZeroChangesNothing", {3, 1}, 0, {3, 1}},
        NoteCase {"DownAWholeTone", {4, 0}, -12, {3, 0}},
        // A flat raised a quarter tone on D, up a major second: E with the same inflection.
        NoteCase {"QuarterToneKeepsItsInflection", {-1, 5}, 12, {0, 5}},
        // A sharp raised a quarter tone whose result would be a double sharp: the
        // next letter, with the inflection as a sharp lowered a quarter tone.
        NoteCase {"QuarterUpOnADoubleSharpTakesTheNextLetter", {-2, 7}, 5, {-1, 6}},
        // D sharp raised a quarter tone, up an augmented second, would be E double
        // sharp raised: that is F sharp raised a quarter tone, not F natural.
        NoteCase {"QuarterUpOnEDoubleSharpIsFSharpQuarterUp", {-1, 7}, 17, {1, 7}}),
    [](const testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

TEST(Transposer, AMajorThirdUpAndDownGivesEverySpellingBack)
{
    // Double accidentals are left out: a major third from some of them would
    // need a triple one, which has no spelling.
    Transposer transposer;
    for (int32_t steps = -6; steps <= 10; ++steps) {
        for (int32_t accidental = -1; accidental <= 1; ++accidental) {
            auto note = trebleNote({steps, accidental});
            ASSERT_TRUE(transposer.transposeByInterval(*note, 24));
            ASSERT_TRUE(transposer.transposeByInterval(*note, -24));
            EXPECT_EQ(note->steps(), steps) << steps << " " << accidental;
            EXPECT_EQ(note->accidental(), accidental) << steps << " " << accidental;
        }
    }
}

TEST(Transposer, PanelIntervalsAndKeys)
{
    Transposer transposer;
    EXPECT_EQ(transposer.transInterval(), 0);
    EXPECT_EQ(transposer.transDirection(), 1);
    EXPECT_EQ(transposer.getTransposeText(8), "Major 3");
    EXPECT_EQ(transposer.transInterval(), 24);
    EXPECT_EQ(transposer.semitone(), 4);
    EXPECT_EQ(transposer.getTransposeText(25), "");
    EXPECT_EQ(transposer.transInterval(), 24);

    EXPECT_EQ(transposer.getKeyFromText(7), "C Major");
    EXPECT_EQ(transposer.getKeyToText(11), "E Major");
    EXPECT_EQ(transposer.calcIntervalFromKey(), "Major 3");
    transposer.getKeyToText(10);
    EXPECT_EQ(transposer.calcIntervalFromKey(), "Major 6");
    EXPECT_EQ(transposer.transInterval(), 55);

    // From C to G downward is a perfect fourth; the new direction swaps the keys.
    transposer.getKeyToText(8);
    transposer.setTransDirection(-1);
    EXPECT_EQ(transposer.fromKeyValue(), 8);
    EXPECT_EQ(transposer.toKeyValue(), 7);
    transposer.getKeyFromText(7);
    transposer.getKeyToText(8);
    EXPECT_EQ(transposer.calcIntervalFromKey(), "Perfect 4");
    EXPECT_EQ(transposer.transInterval(), 31);
}

// Every entry of the pitch table spells back to its own step and alteration,
// and the panel's fields follow the choosers: a key interval without a name
// leaves the interval field as it was.
TEST(Transposer, TablesSpellBackAndTheFieldsFollowThePanel)
{
    for (std::size_t entry = 1; entry < Transposer::dorvelsTable.size(); ++entry) {
        const int32_t value = Transposer::dorvelsTable[entry];
        const int32_t step = Transposer::dorvelsStepTable[entry];
        const int32_t alteration = Transposer::dorvelsAccTable[entry];
        if (step < 7) {
            EXPECT_EQ(Transposer::dorvelsOfStepWithAcc(step, alteration), value) << entry;
        }
    }
    EXPECT_EQ(Transposer::keyIntervals[static_cast<std::size_t>(Transposer::cMajorKey)], 0);

    Transposer transposer;
    int told = 0;
    transposer.setDisplayObserver([&told] { ++told; });
    EXPECT_EQ(transposer.calcIntervalString(3), "minor 2");
    EXPECT_EQ(transposer.transposeDisplay(), "minor 2");
    EXPECT_EQ(transposer.intervalFromKey(11, true), "E Major");
    EXPECT_EQ(transposer.toKeyDisplay(), "E Major");
    EXPECT_EQ(transposer.transposeDisplay(), "Major 3");
    // C flat up to E is an augmented third.
    transposer.intervalFromKey(0, false);
    EXPECT_EQ(transposer.fromKeyDisplay(), "Cb Major");
    EXPECT_EQ(transposer.transInterval(), 24 - 69 + 74);
    EXPECT_EQ(transposer.transposeDisplay(), "Aug 3");
    transposer.setTransDirection(-1);
    EXPECT_EQ(transposer.fromKeyDisplay(), "E Major");
    EXPECT_EQ(transposer.toKeyDisplay(), "Cb Major");
    EXPECT_GE(told, 4);
    EXPECT_EQ(transposer.calcIntervalString(30), "");
    EXPECT_EQ(transposer.transposeDisplay(), "Aug 3");
}

}  // namespace
}  // namespace tessarel
