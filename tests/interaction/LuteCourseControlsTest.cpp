// The lute panel's controls: the ten course tunings kept in the preferences,
// fret-button tags, entry steps and flags, and what one click enters.
#include "interaction/panels/LuteCourseControls.h"

#include <gtest/gtest.h>

#include <array>

#include "settings/Preferences.h"

namespace tessarel {
namespace {
namespace lute_course_controls_test {

// The courses 1-10 tuned 67, 62, 57, 53, 48, 43, 41, 40, 38, 36.
struct TunedLute {
    // Fills the ten courses through the setter the tests exercise. A refused write is reported by
    // EXPECT_TRUE but does not stop the test, so later pitch checks would then fail as well.
    TunedLute()
    {
        // Ordered by course, highest first. Courses count from 1 and the array from 0, hence
        // course - 1 below: course 3 takes keys[2], which is 57.
        const std::array<int32_t, 10> keys {67, 62, 57, 53, 48, 43, 41, 40, 38, 36};
        for (int32_t course = 1; course <= 10; ++course)
            EXPECT_TRUE(LuteCourseControls::setCourseTuning(preferences, course, keys[static_cast<std::size_t>(course - 1)]));
    }
    Preferences preferences;
};

TEST(LuteCourseControls, TenCoursesAreKeptInThePreferences)
{
    TunedLute lute;
    EXPECT_EQ(LuteCourseControls::courseTuning(lute.preferences, 1), 67);
    EXPECT_EQ(LuteCourseControls::courseTuning(lute.preferences, 6), 43);
    EXPECT_EQ(LuteCourseControls::courseTuning(lute.preferences, 7), 41);
    EXPECT_EQ(LuteCourseControls::courseTuning(lute.preferences, 10), 36);
    // The preferences index from 0 and keep the basses apart: getLuteString(2) is course 3, and
    // bassString(2) is course 9, because the basses start at course 7.
    EXPECT_EQ(lute.preferences.getLuteString(2), 57);
    EXPECT_EQ(lute.preferences.bassString(2), 38);
    // Letters read their pitch where the panel wrote it.
    EXPECT_EQ(lute.preferences.getPitchOfLuteString(2, 3), 60);
    // Pitch 60 can be played in more than one place: fret 3 on the 57 course or fret 7 on the 53
    // course. The expected answer is the 57 course, index 2, with the lower fret.
    EXPECT_EQ(lute.preferences.setLuteStringFretFrom(60).course, 2);
    EXPECT_EQ(lute.preferences.setLuteStringFretFrom(60).fret, 3);

    struct Refused {
        int32_t course;
        int32_t key;
    };
    // The first three rows break the course range 1-10, the last two the key range 0-127.
    for (const Refused& row : {Refused {0, 60}, Refused {11, 60}, Refused {-1, 60}, Refused {3, 128}, Refused {3, -1}}) {
        EXPECT_FALSE(LuteCourseControls::setCourseTuning(lute.preferences, row.course, row.key))
            << row.course << " " << row.key;
        // Course 3 is the target of the two bad keys, so reading it back shows that a refused
        // write leaves the old tuning in place.
        EXPECT_EQ(LuteCourseControls::courseTuning(lute.preferences, 3), 57);
    }
    // Reading a course out of range gives 0, which is also what a course really tuned to 0 gives.
    EXPECT_EQ(LuteCourseControls::courseTuning(lute.preferences, 11), 0);
}

TEST(LuteCourseControls, FretTagsNameACourseAndFret)
{
    struct Row {
        int32_t tag;
        bool names;
        int32_t course;
        int32_t fret;
    };
    // Twelve tags per course: 27 is 2 * 12 + 3, so course 2, fret 3, and 71 is the last fretted
    // button. Tags 72-75 all decode to course 6, with the fret field choosing the bass.
    const Row rows[] = {
        {27, true, 2, 3},
        {0, true, 0, 0},
        {71, true, 5, 11},
        // The basses: one button each, the bass for fret.
        {72, true, 6, 0},
        {75, true, 6, 3},
        {76, false, 0, 0},
        {84, false, 0, 0},
        {-1, false, 0, 0},
    };
    for (const Row& row : rows) {
        const auto button = LuteCourseControls::decodeTag(row.tag);
        // ASSERT ends the test on a mismatch, so the dereferences below never meet an empty result
        // that the row expected to be filled.
        ASSERT_EQ(button.has_value(), row.names) << row.tag;
        if (!button)
            continue;
        EXPECT_EQ(button->course, row.course) << row.tag;
        EXPECT_EQ(button->fret, row.fret) << row.tag;
        // The way back must give the same tag, for the basses too: 6 * 12 + 3 is 75.
        EXPECT_EQ(LuteCourseControls::tagOf(row.course, row.fret), row.tag);
    }
    EXPECT_STREQ(LuteCourseControls::fretLetter(0), "a");
    EXPECT_STREQ(LuteCourseControls::fretLetter(8), "i");
    EXPECT_STREQ(LuteCourseControls::fretLetter(9), "k") << "French tablature has no j";
    EXPECT_STREQ(LuteCourseControls::fretLetter(12), "");
}

TEST(LuteCourseControls, AClickEntersItsLetterAtTheEntryStep)
{
    TunedLute lute;
    // The third argument picks the entry step, where 4 means 0.5, and the fourth turns on chord
    // entry.
    const auto entry = LuteCourseControls::luteEvent(lute.preferences, 27, 4, false);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->course, 2);
    EXPECT_EQ(entry->fret, 3);
    // The open course plus the fret: 57 + 3.
    EXPECT_EQ(entry->pitch, 60);
    EXPECT_FLOAT_EQ(entry->duration, 0.5f);
    EXPECT_TRUE(entry->advances);

    // Bass 2 (course 9) sounds its own tuning, no fret added.
    const auto bass = LuteCourseControls::luteEvent(lute.preferences, 74, 0, true);
    ASSERT_TRUE(bass.has_value());
    // Tag 74 decodes to course 6, fret 2, so the 2 selects the bass tuned to 38. Adding it as a
    // fret would give 40.
    EXPECT_EQ(bass->pitch, 38);
    EXPECT_FLOAT_EQ(bass->duration, 2.0f);
    EXPECT_FALSE(bass->advances) << "chord entry keeps the cursor";

    // A course tuned to 0, open: nothing sounds, the letter is still entered.
    ASSERT_TRUE(LuteCourseControls::setCourseTuning(lute.preferences, 1, 0));
    const auto silent = LuteCourseControls::luteEvent(lute.preferences, 0, 2, false);
    ASSERT_TRUE(silent.has_value());
    EXPECT_EQ(silent->pitch, 0);
    // A tag that decodes to no button yields no entry at all, unlike the silent course above,
    // which yields one with pitch 0.
    EXPECT_FALSE(LuteCourseControls::luteEvent(lute.preferences, 76, 2, false).has_value());
}

TEST(LuteCourseControls, StepsAndFlags)
{
    const std::array<float, 8> steps {2.0f, 1.5f, 1.0f, 0.75f, 0.5f, 0.375f, 0.25f, 0.125f};
    for (int32_t tag = 0; tag < 8; ++tag) {
        EXPECT_FLOAT_EQ(LuteCourseControls::increment(tag), steps[static_cast<std::size_t>(tag)]) << tag;
        // Flag characters follow the same index as the steps, so tag 4 pairs step 0.5 with
        // character 24.
        EXPECT_EQ(LuteCourseControls::flagCharacter(tag), 20 + tag);
    }
    // Out of range, a step reads 0 but a flag character reads -1.
    EXPECT_FLOAT_EQ(LuteCourseControls::increment(8), 0.0f);
    EXPECT_FLOAT_EQ(LuteCourseControls::increment(-1), 0.0f);
    EXPECT_EQ(LuteCourseControls::flagCharacter(8), -1);
    const LuteCourseControls::Entry flag = LuteCourseControls::luteInsertFlag(4);
    // A flag travels in the same Entry type as a letter: course -1 marks that it sits on no
    // course, and fret carries the flag character, 20 + 4. With no duration and no advance it
    // leaves the entry position alone.
    EXPECT_EQ(flag.course, -1);
    EXPECT_EQ(flag.fret, 24);
    EXPECT_FLOAT_EQ(flag.duration, 0.0f);
    EXPECT_FALSE(flag.advances);
}

}  // namespace lute_course_controls_test
}  // namespace
}  // namespace tessarel
