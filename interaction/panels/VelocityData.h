#pragma once

#include <cstdint>
#include <memory>

namespace tessarel {

class LMImage;

// One note (or chord) in the velocity editor: where it stands on the
// editor's time axis, the velocity being edited beside the one it was loaded
// with, and whether the buttons and the select tool act on it. The editor
// changes the note itself only on a save and while it plays the edited
// velocities.
struct VelocityData {
    std::shared_ptr<LMImage> note;
    // Beats from the first edited note, before magnification.
    float xLoc = 0.0f;
    int32_t tempVel = 0;
    int32_t originalVel = 0;
    // The note's own velocity while it plays the edited one.
    int32_t saveVel = 0;
    int32_t measureNum = 0;
    bool selected = true;

    // The note with its velocity in all three places, its measure, and its
    // time from (first measure, first beat); selected.
    static VelocityData initWithNote(std::shared_ptr<LMImage> note, int32_t firstMeasure, float firstBeat);
    // Beats from (first measure, first beat) to the note's place in its
    // score; 0 for a note without a score.
    float calcXLocFromScore(int32_t firstMeasure, float firstBeat) const;
    // The note plays the edited velocity, its own kept aside; and back.
    void swapVelocities();
    void unswapVelocities();
};

}  // namespace tessarel
