#pragma once

#include <cstdint>

namespace tessarel {

class InspectorView;

// The strip of an inspector's pane buttons, without the toolkit: seven
// 23-point buttons show at once, and two arrows slide the strip by one button
// as long as there is more to see. How many buttons there are is the pane
// column's count of loaded panes.
class PaneButtonStrip {
public:
    static constexpr double buttonWidth = 23.0;
    static constexpr int32_t visibleButtons = 7;

    void setInspectorView(const InspectorView* inspector) { m_inspectorView = inspector; }
    const InspectorView* inspectorView() const { return m_inspectorView; }

    int32_t buttonPosition() const { return m_buttonPosition; }
    // How far the buttons' origin has moved (negative: to the left).
    double offset() const { return m_offset; }
    bool arrowLeft() const { return m_leftEnabled; }
    bool arrowRight() const { return m_rightEnabled; }

    void shiftLeft();
    void shiftRight();
    void checkArrows();

private:
    int32_t lastPosition() const;

    const InspectorView* m_inspectorView = nullptr;
    int32_t m_buttonPosition = 0;
    double m_offset = 0.0;
    bool m_leftEnabled = false;
    bool m_rightEnabled = false;
};

}  // namespace tessarel
