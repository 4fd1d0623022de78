#pragma once

#include <cstdint>

namespace tessarel {

// The strip that scrolls the tool palette sideways, without the toolkit: 13
// positions show at once, each arrow click moves the palette by one 25-point
// cell, and the arrows are enabled only where there is more to see.
class ToolButtonView {
public:
    static constexpr double cellWidth = 25.0;
    static constexpr int32_t lastPosition = 12;

    int32_t buttonPosition() const { return m_buttonPosition; }
    // How far the palette's origin has moved (negative: to the left).
    double paletteOffset() const { return m_offset; }
    bool arrowLeft() const { return m_leftEnabled; }
    bool arrowRight() const { return m_rightEnabled; }

    void shiftLeft();
    void shiftRight();
    void checkArrows();
    // Only sets the arrows.
    void scrollToVisible(int32_t position);

private:
    int32_t m_buttonPosition = 0;
    double m_offset = 0.0;
    bool m_leftEnabled = false;
    bool m_rightEnabled = true;
};

}  // namespace tessarel
