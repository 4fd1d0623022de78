#pragma once

#include <cstdint>

namespace tessarel {

class Controller;

// The application controller's commands on the rhythm, voices and chords of
// the main score's selection, as the Rhythm menu and the tuplet panel send
// them: voice and staff moves, chords built, values halved and doubled, notes
// and rests exchanged, rests and tuplets taken away, graphic notes, nested and
// straightened tuplets. Each runs the editor's command on the main score (its
// own undo step) and ends with the main window made key; without a main score
// nothing happens.
class RhythmActions {
public:
    explicit RhythmActions(Controller& controller) : m_controller(controller) { }

    // The voice of its own staff at the place (0 first, 1 second, 2 third).
    void switchVoice(int32_t placeInStaff);
    // The insertion cursor's voice, and the cursor's staff.
    void changeVoice();
    void changeStaff();
    void buildChord();
    void buildGraceChord();
    void halveRhythm();
    void doubleRhythm();
    void convertNotesToRests();
    void convertRestsToNotes();
    void removeAllRests();
    void removeTuplet();
    void convertToGraphic();
    void convertFromGraphic();
    void straightenTuplets();
    // The tuplet panel's nesting: base count and in-time-of, nested count and
    // in-time-of, over the selection.
    void formNestedTuplet(int32_t baseCount, int32_t baseInTimeOf, int32_t nestedCount, int32_t nestedInTimeOf);
    // Hides the tuplet panel when it is visible, else brings it to the front;
    // false when the program has no panel host.
    bool showTupletPanel();

private:
    Controller& m_controller;
};

}  // namespace tessarel
