#pragma once

#include <string>

namespace tessarel {

// What the shared controls show for a main score (Controller::ControlsState).
struct ControlsState {
    int imageSize = 24;
    // The index of the one hot-button toggle on; -1 for none.
    int hotButton = -1;
    bool canUndo = false;
    bool canRedo = false;
    std::string hideButtonsTitle;
    std::string rulerTitle;
    int staffNumber = 1;
};

}  // namespace tessarel
