#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tessarel {

class Preferences;

// What the lute panel's controls mean: the tunings of its ten courses (the
// six fretted ones and the four open basses, kept in the preferences), the
// fret buttons whose tag names a course and a fret, the entry step of its
// rhythm choice, and the flag buttons that put a rhythm flag above the
// tablature. The panel passes plain values read from its controls.
class LuteCourseControls {
public:
    static constexpr int32_t courseCount = 10;
    // Courses 1-6 are fretted; 7-10 are the open basses, entered as course
    // index 6 with the bass (0-3) for fret.
    static constexpr int32_t frettedCourses = 6;
    static constexpr int32_t bassCourseIndex = 6;
    static constexpr int32_t fretsPerCourse = 12;
    static constexpr std::size_t stepCount = 8;
    // Entry steps in quarters by the rhythm tag 0-7.
    static const std::array<float, stepCount> luteIncrement;
    // A flag's character: the rhythm tag plus this.
    static constexpr int32_t flagBase = 20;

    // The open pitch (MIDI key) of course 1-10 as the preferences hold it; 0
    // for any other course.
    static int32_t courseTuning(const Preferences& preferences, int32_t course);
    // Sets course 1-10; false (nothing changed) for any other course or a key
    // outside 0-127.
    static bool setCourseTuning(Preferences& preferences, int32_t course, int32_t key);

    struct Button {
        int32_t course = 0;
        int32_t fret = 0;
    };
    // A fret button's tag: course index tag / 12, fret tag mod 12. Tags below
    // 0 or past the basses' four buttons name nothing.
    static std::optional<Button> decodeTag(int32_t tag);
    static int32_t tagOf(int32_t course, int32_t fret) { return course * fretsPerCourse + fret; }
    // The entry step of a rhythm tag; 0 outside 0-7.
    static float increment(int32_t rhythmTag);
    // The flag character of a rhythm tag (20-27); -1 outside 0-7.
    static int32_t flagCharacter(int32_t rhythmTag);
    // The French letter of a fret: a for the open course, then b, c, d, e, f,
    // g, h, i, k, l, m (no j); empty outside 0-11.
    static const char* fretLetter(int32_t fret);

    // One click of a fret button: what to enter and sound.
    struct Entry {
        int32_t course = 0;
        int32_t fret = 0;
        // The pitch the preferences' tuning gives; 0 sounds nothing, but the
        // letter is entered all the same.
        int32_t pitch = 0;
        float duration = 0.0f;
        // Whether the cursor moves on after it: not while chord entry is on.
        bool advances = true;
    };
    static std::optional<Entry> luteEvent(
        const Preferences& preferences, int32_t tag, int32_t rhythmTag, bool chordOn);
    // A flag button: course -1, the flag character for fret, no length, and
    // the cursor stays.
    static Entry luteInsertFlag(int32_t rhythmTag);
};

}  // namespace tessarel
