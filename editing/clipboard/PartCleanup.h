#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tessarel {

class Chooser;
class Editor;
class ScoreView;

// Tidying the voices of a score, typically a part just extracted: the second
// or third voice of every staff deleted, every voice folded into the first of
// its staff, one note of each chord kept, and the selected notes moved to the
// staff above or below at the same time.
//
// What these commands take out or move travels through a board of their own,
// never the user's pasteboard, and a command that finds nothing to act on
// records nothing.
class PartCleanup {
public:
    PartCleanup(Editor& editor, Chooser& chooser);
    ~PartCleanup();
    PartCleanup(const PartCleanup&) = delete;
    PartCleanup& operator=(const PartCleanup&) = delete;

    // Every note (a chord whole) of voice 2 or 3 of every staff leaves in one
    // "Cut" step; rests, texts and other objects of those voices stay. The
    // number of notes and chords taken.
    std::size_t removeVoice2(ScoreView& score);
    std::size_t removeVoice3(ScoreView& score);
    // Every object of voices 2 and 3 but texts and lyrics into voice 1 of its
    // staff, a chord once, in one "Switch Voice" step. The number moved.
    std::size_t convertToVoice1(ScoreView& score);
    // Each chord keeps the note the part clean-up panel's pop-up names (0 the
    // highest, 1 the second highest, 2 the lowest); the others leave in one step.
    void removeOtherVoices(int32_t tag, ScoreView& score);

    // The selected notes and rests move one staff up (down) to the same
    // measure and beat, keeping their distances in staves and time; smart and
    // extended slurs go with them. Notes already on the top (last) staff and
    // other objects are left where they are and leave the selection. A "Cut"
    // then a "Paste" step; none when nothing qualifies. The number moved.
    std::size_t transferToStaffAbove(ScoreView& score);
    std::size_t transferToStaffBelow(ScoreView& score);

private:
    std::size_t removeVoice(int32_t voiceInStaff, ScoreView& score);
    std::size_t transfer(int32_t direction, ScoreView& score);

    struct Tools;
    Editor& m_editor;
    std::unique_ptr<Tools> m_tools;
};

}  // namespace tessarel
