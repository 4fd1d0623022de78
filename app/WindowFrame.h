#pragma once

namespace tessarel {

// A window's frame in screen coordinates with y down, as the controller fits a
// window around a new page size (Controller::Frame).
struct WindowFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowFrame&) const = default;
};

}  // namespace tessarel
