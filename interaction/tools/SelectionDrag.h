#pragma once

#include <cstdint>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class ScoreView;
class SelectionDisplay;

// Dragging the whole selection shown in its edit rectangles, as a press, moves
// and a release. The press records one "Image Moved" step with copies of the
// selection and refuses (edit mode 2) when nothing is selected, no rectangle
// is shown, or the press lies outside the last rectangle or on another page;
// the release has the editor re-file every object where it now stands.
class SelectionDrag {
public:
    SelectionDrag(ScoreView& score, SelectionDisplay& display, int32_t pageNumber);

    void setGridOn(bool on) { m_gridOn = on; }

    // False when the drag was refused.
    bool press(Point point, uint32_t modifiers);
    void move(Point point, uint32_t modifiers);
    void release();
    bool active() const { return m_active; }

private:
    void refuse();

    ScoreView& m_score;
    SelectionDisplay& m_display;
    int32_t m_pageNumber = 0;
    bool m_gridOn = false;
    bool m_active = false;
    Point m_last;
};

}  // namespace tessarel
