#pragma once

#include <cstdint>

namespace tessarel {

class Controller;
class Editor;
class ScoreView;

// The selection commands of the network and follower menus on the main
// score, each recorded as one undo step that marks the score changed: the
// outside sample player's id of the selected notes, the playing of the
// selected break-point functions' values and markers, the cursor measure's
// number shown or hidden; and the eighth-tone accidentals, the deletion of the
// current page and the output device new staves get. Without a main score
// nothing happens.
class FollowerActions {
public:
    FollowerActions(Controller& controller, Editor& editor)
        : m_controller(controller)
        , m_editor(editor)
    {
    }

    // The menu item's tag is the id.
    void doConTimbreMenu(int32_t tag) { addCTID(tag); }
    // Answers how many notes took the id (no step without one).
    int32_t addCTID(int32_t id);
    // Both play flags of every selected break-point function turned over;
    // answers how many.
    int32_t togglePlayBPF();
    // Answers whether the cursor's measure had a number to show or hide.
    bool toggleMeasureNumber();
    // The eighth-tone accidental codes begin at 10.
    void setEighthToneAccidental(int32_t tag);
    bool deleteThisPage();

    // The staff output-device code of the default sound preference's index:
    // 0 MIDI (1), 1 the built-in synthesizer (2), 2 the first sampler
    // module (4), 3 the first instrument chain (256), anything else 4.
    static int32_t defaultSoundType(int32_t preference);

private:
    ScoreView* mainScore() const;

    Controller& m_controller;
    Editor& m_editor;
};

} // namespace tessarel
