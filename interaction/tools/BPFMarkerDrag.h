#pragma once

#include <cstdint>
#include <optional>

#include "model/lines/LMImportBPF.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class MiniLockButton;
class ScoreView;

// Presses on the parts of break-point functions that are not control points:
// the lock button, which flips at once, and the markers, which follow the
// mouse until it goes up, stretching the curves around them.
class BPFMarkerDrag {
public:
    explicit BPFMarkerDrag(ScoreView& score) : m_score(score) {}

    // A press at a page point: true when a lock button or a marker took it.
    bool press(Point point, int32_t page);
    bool tracking() const { return m_function != nullptr; }
    void move(Point point);
    void release();

    // The lock button shown on the page under the point, if any.
    static MiniLockButton* lockButtonAt(const ScoreView& score, Point point, int32_t page);

private:
    ScoreView& m_score;
    LMImportBPF* m_function = nullptr;
    LMImportBPF::MarkerDrag m_drag;
};

}  // namespace tessarel
