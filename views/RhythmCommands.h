#pragma once

#include <cstdint>

namespace tessarel {

// The Rhythm menu's commands on the main score's selection: voice and staff
// moves, chords, values halved and doubled, notes and rests exchanged, rests
// and tuplets taken away, graphic notes, straightened tuplets, and the tuplet
// panels. Each is its own undo step; without a main score nothing happens.
// The application answers it.
class RhythmCommands {
public:
    virtual ~RhythmCommands() = default;

    // The voice of its own staff at the place (0 first, 1 second, 2 third).
    virtual void switchVoice(int32_t placeInStaff) = 0;
    virtual void changeVoice() = 0;
    virtual void changeStaff() = 0;
    virtual void buildChord() = 0;
    virtual void buildGraceChord() = 0;
    virtual void halveRhythm() = 0;
    virtual void doubleRhythm() = 0;
    virtual void convertNotesToRests() = 0;
    virtual void convertRestsToNotes() = 0;
    virtual void removeAllRests() = 0;
    virtual void removeTuplet() = 0;
    virtual void convertToGraphic() = 0;
    virtual void convertFromGraphic() = 0;
    virtual void straightenTuplets() = 0;
    // The tuplet calculator and the tuplet editor, shown or hidden.
    virtual void showTupletPanel() = 0;
    virtual void toggleTupletEditor() = 0;
};

}  // namespace tessarel
