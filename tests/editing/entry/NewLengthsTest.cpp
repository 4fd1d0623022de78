// A standing note or rest given a new length takes the written value, dots
// and tuplet entry would give that length.
#include <gtest/gtest.h>

#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {
namespace new_lengths_test {

// The first code and tuplet pair describe the object before the change, length is the wanted
// length in quarters, and the new values are what must result. Among notes 66 is a half, 67 a
// quarter and 68 an eighth; the matching rests are 16 higher.
struct LengthCase {
    const char* what;
    int32_t code;
    int32_t tuplet;
    int32_t inTimeOf;
    float length;
    int32_t newCode;
    int32_t dots;
    int32_t newTuplet;
    int32_t newInTimeOf;
};

TEST(NewLengths, ANoteTakesTheValueOfItsNewLength)
{
    // Two thirds of a quarter is a quarter at three in the time of two, hence 67 with 3 and 2; 3.5
    // is 2 + 1 + 0.5, a half with two dots.
    const LengthCase cases[] {
        {"a dotted quarter", 67, 1, 1, 1.5f, 67, 1, 1, 1},
        {"a half", 67, 1, 1, 2.0f, 66, 0, 1, 1},
        {"a double-dotted half", 68, 1, 1, 3.5f, 66, 2, 1, 1},
        {"a triplet eighth grown to a triplet quarter", 68, 3, 2, 2.0f / 3.0f, 67, 0, 3, 2},
        {"a plain quarter shrunk to a triplet eighth", 67, 1, 1, 1.0f / 3.0f, 68, 0, 3, 2},
        {"a sixteenth", 66, 1, 1, 0.25f, 69, 0, 1, 1},
    };
    for (const LengthCase& c : cases) {
        auto note = LMNote::create(c.code);
        note->setTupletValue(c.tuplet);
        note->setInTimeOf(c.inTimeOf);
        // Starting with a dot shows that the cases expecting none really clear it.
        note->setDotted(1);
        LMNote& same = Chooser::alterNoteTo(*note, c.length);
        // The note is changed in place, so pointers held elsewhere stay valid.
        EXPECT_EQ(&same, note.get());
        EXPECT_EQ(note->routineCode(), c.newCode) << c.what;
        EXPECT_EQ(note->dotted(), c.dots) << c.what;
        EXPECT_EQ(note->tuplet(), c.newTuplet) << c.what;
        EXPECT_EQ(note->inTimeOf(), c.newInTimeOf) << c.what;
        EXPECT_FLOAT_EQ(note->noteDuration(), c.length) << c.what;
    }
}

TEST(NewLengths, ARestTakesTheValueOfItsNewLength)
{
    test::EntryScore s;
    const LengthCase cases[] {
        {"a dotted quarter rest", 83, 1, 1, 1.5f, 83, 1, 1, 1},
        {"an eighth rest", 83, 1, 1, 0.5f, 84, 0, 1, 1},
        {"a rest filling its measure", 83, 1, 1, 4.0f, 81, 0, 1, 1},
        {"a half rest", 84, 1, 1, 2.0f, 82, 0, 1, 1},
    };
    for (const LengthCase& c : cases) {
        auto rest = LMRest::create(c.code);
        // The rest is never inserted; its measure number is what ties it to a meter, by which 4.0
        // fills the measure and becomes 81.
        rest->setMeasureNum(1);
        rest->setDotted(2);
        Chooser::alterRestTo(*rest, c.length, s.score);
        EXPECT_EQ(rest->routineCode(), c.newCode) << c.what;
        EXPECT_EQ(rest->dotted(), c.dots) << c.what;
        EXPECT_FLOAT_EQ(rest->noteDuration(), c.length) << c.what;
    }
}

}  // namespace new_lengths_test
}  // namespace
}  // namespace tessarel
