/*
 * Declares the adapter between the Rhythm menu and the controller. It holds no rhythm state, and
 * its commands return nothing, so a caller cannot tell from the call whether the score changed.
 */
#pragma once

#include "views/RhythmCommands.h"

namespace tessarel {

class Controller;

// The Rhythm menu's commands, run by the controller's rhythm actions.
class AppRhythmCommands final : public RhythmCommands {
public:
    explicit AppRhythmCommands(Controller& controller) : m_controller(controller) { }

    void switchVoice(int32_t placeInStaff) override;
    void changeVoice() override;
    void changeStaff() override;
    void buildChord() override;
    void buildGraceChord() override;
    void halveRhythm() override;
    void doubleRhythm() override;
    void convertNotesToRests() override;
    void convertRestsToNotes() override;
    void removeAllRests() override;
    void removeTuplet() override;
    void convertToGraphic() override;
    void convertFromGraphic() override;
    void straightenTuplets() override;
    void showTupletPanel() override;
    void toggleTupletEditor() override;

private:
    // Not owned: the controller must outlive this object, since each command is carried out
    // through it.
    Controller& m_controller;
};

}  // namespace tessarel
