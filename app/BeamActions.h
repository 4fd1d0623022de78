#pragma once

#include <cstdint>

namespace tessarel {

class Controller;

// The application controller's menu and panel commands on how the beams,
// tremolo beams, tuplets and duration bars of the main score's selected notes
// look. Each takes its sender's tag (or the window's tuplet choice) as an
// argument, works through the editor and ends with the main window made key;
// without a main score nothing happens.
class BeamActions {
public:
    explicit BeamActions(Controller& controller) : m_controller(controller) { }

    // Tags 40001 and -1 extend on the left, any other on the right; one
    // "Undo Beam Extension" step.
    void extendBeam(int32_t tag);
    // One "Undo Clear Beam Extension" step.
    void clearExtendBeam();
    // -1 one step left, any other one step right; one undo step.
    void setBeamFlag(int32_t tag);
    void setBeamFlagWith(int32_t direction) { setBeamFlag(direction); }
    // The flags by the tag as setBeamFlag, the beam as extendBeam: 40001 moves
    // the flags right and extends the beam left; one step undoes both.
    void extendBothFlags(int32_t tag);
    void clearBeamFlag();
    // The selection's first and last notes joined by a tremolo beam of
    // (tremolo matrix tag + 1) beams; the editor's "Change Tremolo Beams" step.
    void createTremoloBeam(int32_t tremoloMatrixTag);
    void clearTremoloBeam();
    // Tags 1-4: x -1, x +1, y +1, y -1 of the start (end) notes.
    void offsetTremStartNote(int32_t tag);
    void offsetTremEndNote(int32_t tag);
    // The tuplet the window has chosen (3:2, 5:4, the free values, or 0 over 2
    // for none, which changes nothing) for the outer or inner tuplets the
    // selection draws.
    void resetTuplet(int32_t tuplet, int32_t inTimeOf);
    void resetNestedTuplet(int32_t tuplet, int32_t inTimeOf);
    // One "Toggle Duration Bar" step.
    void showDurationBar();

private:
    Controller& m_controller;
};

}  // namespace tessarel
