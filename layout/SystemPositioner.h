#pragma once

#include <cstdint>

#include "layout/LayoutContext.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class LMStaff;
class LayoutButton;
class System;

// Where a system stands on its page: moved up or down as a whole, its staves
// dragged by their handles, its left and right margins, and its lyric lines.
// Everything attached to the staves (brace, clefs, barlines, buttons and the
// objects of the measures) follows.
class SystemPositioner {
public:
    explicit SystemPositioner(const LayoutContext& context) : m_context(context) { }

    // After its staff button was dragged: the staff snaps to its step grid.
    void adjustStaff(System& system, LMStaff* staff, const LayoutButton* button) const;
    // After the system's vertical handle was dragged.
    void adjustSystemV(System& system) const;
    // The top staff's top line to y, the objects of the measures following.
    void adjustSystemVTo(System& system, float y) const;
    // As adjustSystemVTo, but the objects wait for the caller.
    void moveSystemVTo(System& system, float y) const;
    void setSysLeftMargin(System& system, float x) const;
    void shiftLeftMarginBy(System& system, float dx) const;
    // After the system's horizontal handle was dragged.
    void adjustSystemH(System& system) const;
    // The music ends where the cautionary signatures begin.
    void setSysRightMargin(System& system, float x) const;
    // Option held: every later system takes the same lyric offset.
    void adjustLyrics(System& system, LMStaff* staff, const LayoutButton* button, bool optionKey) const;
    void adjustLyricPosition(System& system, int32_t gStaffNum, float offset) const;
    // After the label handle was dragged: the labels stand as far left of the
    // staves as the handle stands left of the system's left handle. Option held:
    // every later system takes the same distance.
    void adjustLabels(System& system, bool optionKey) const;
    // The labels at the given distance, the label handle following.
    void adjustThisSystemLabel(System& system, float offset) const;

    // What a staff dragged alone can change: for a staff between two others,
    // the band between their outer lines across the system (its lines, clef,
    // label, and the barline pieces and objects between it and them) and
    // wherever its own objects reach; for the top or bottom staff, which the
    // brace and the system's handles follow, the system's whole rectangle.
    static Rect staffReach(const System& system, const LMStaff& staff);

private:
    static void moveStavesBy(System& system, float dy);
    // Brace, clefs, barlines and beat buttons follow staves that moved vertically.
    static void recalcAfterVerticalMove(System& system);
    // The system's rectangle is drawn again on the next pass.
    void markForRedraw(const System& system) const;
    // The rectangle widened to the old and new place and marked, then the
    // measures' rectangles found again on the moved staves.
    void redrawAndRecalcRects(System& system) const;

    LayoutContext m_context;
};

}  // namespace tessarel
