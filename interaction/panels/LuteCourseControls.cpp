/*
 * Translates the tags and numbers of a lute panel's controls into tunings, pitches, durations and
 * flag characters. It holds no state: tunings are read from and written to the Preferences passed
 * in, and the results go back as plain values. A fret click runs through luteEvent, which decodes
 * the tag, asks the preferences for the pitch and looks up the step.
 */
#include "interaction/panels/LuteCourseControls.h"

#include "settings/Preferences.h"

namespace tessarel {

// The order is that of the rhythm tags, which flagCharacter shares: tag 2 means a step of 1.0 here
// and character 22 there.
const std::array<float, LuteCourseControls::stepCount> LuteCourseControls::luteIncrement {
    2.0f, 1.5f, 1.0f, 0.75f, 0.5f, 0.375f, 0.25f, 0.125f};

namespace {

constexpr std::array<const char*, LuteCourseControls::fretsPerCourse> luteCourseLetters {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "k", "l", "m"};

}  // namespace

int32_t LuteCourseControls::courseTuning(const Preferences& preferences, int32_t course)
{
    if (course >= 1 && course <= frettedCourses)
        return preferences.getLuteString(course - 1);
    // Basses are stored from 0, so course 7 is bass 0 and course 10 is bass 3.
    if (course > frettedCourses && course <= courseCount)
        return preferences.bassString(course - frettedCourses - 1);
    return 0;
}

bool LuteCourseControls::setCourseTuning(Preferences& preferences, int32_t course, int32_t key)
{
    // The key is checked before the course, so nothing is written for a bad key.
    if (key < 0 || key > 127)
        return false;
    if (course >= 1 && course <= frettedCourses) {
        preferences.setLuteString(course - 1, key);
        return true;
    }
    if (course > frettedCourses && course <= courseCount) {
        preferences.setBassString(course - frettedCourses - 1, key);
        return true;
    }
    return false;
}

std::optional<LuteCourseControls::Button> LuteCourseControls::decodeTag(int32_t tag)
{
    if (tag < 0)
        return std::nullopt;
    // Tag 75 gives course 6, fret 3, the last bass; 76 gives fret 4 and is refused, as is 84 with
    // course 7.
    const Button button {tag / fretsPerCourse, tag % fretsPerCourse};
    // The bass row has a button for each of the four open basses only.
    if (button.course > bassCourseIndex || (button.course == bassCourseIndex && button.fret > 3))
        return std::nullopt;
    return button;
}

float LuteCourseControls::increment(int32_t rhythmTag)
{
    if (rhythmTag < 0 || rhythmTag >= static_cast<int32_t>(stepCount))
        return 0.0f;
    return luteIncrement[static_cast<std::size_t>(rhythmTag)];
}

int32_t LuteCourseControls::flagCharacter(int32_t rhythmTag)
{
    if (rhythmTag < 0 || rhythmTag >= static_cast<int32_t>(stepCount))
        return -1;
    return rhythmTag + flagBase;
}

const char* LuteCourseControls::fretLetter(int32_t fret)
{
    if (fret < 0 || fret >= fretsPerCourse)
        return "";
    return luteCourseLetters[static_cast<std::size_t>(fret)];
}

std::optional<LuteCourseControls::Entry> LuteCourseControls::luteEvent(
    const Preferences& preferences, int32_t tag, int32_t rhythmTag, bool chordOn)
{
    const std::optional<Button> button = decodeTag(tag);
    if (!button)
        return std::nullopt;
    Entry entry;
    entry.course = button->course;
    entry.fret = button->fret;
    // For a bass button this passes course index 6 with the bass number as the fret.
    entry.pitch = preferences.getPitchOfLuteString(button->course, button->fret);
    // An unknown rhythm tag does not cancel the entry; it only leaves the duration at 0.
    entry.duration = increment(rhythmTag);
    entry.advances = !chordOn;
    return entry;
}

LuteCourseControls::Entry LuteCourseControls::luteInsertFlag(int32_t rhythmTag)
{
    Entry entry;
    entry.course = -1;
    // Pitch and duration keep their defaults of 0. An unknown tag still returns an entry, with -1
    // as its fret.
    entry.fret = flagCharacter(rhythmTag);
    entry.advances = false;
    return entry;
}

}  // namespace tessarel
