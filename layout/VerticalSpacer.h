#pragma once

#include <cstdint>
#include <memory>

#include "layout/LayoutContext.h"

namespace tessarel {

class LMStaff;
class Page;
class System;

// The vertical distances of a page: between the staves of a system and
// between the systems of a page, with the bottom margin following the last
// staff. The page's system edits change its list only; the members here that
// share their names make the change and then space the page again.
class VerticalSpacer {
public:
    explicit VerticalSpacer(const LayoutContext& context) : m_context(context) { }

    // ---- Staves of a system ------------------------------------------------------------
    // The staff after index stands space below index's bottom line.
    void setDistanceBelowTo(System& system, int32_t index, float space) const;
    // Only the next staff moves.
    void setSpaceAfterTo(System& system, int32_t gStaffNum, float space) const;
    // Every later staff moves with the next one.
    void setSpaceBelowTo(System& system, int32_t gStaffNum, float space) const;
    // From the bottom line of the staff above; 0 for the top staff.
    float getDistanceAboveStaff(const System& system, int32_t gStaffNum) const;
    // Distances to the staves above and below, reaching into the neighbouring
    // systems of the page; 0 where there is none.
    void getStaffDistance(const System& system, const LMStaff* staff, float& above, float& below) const;

    // ---- Systems of a page -------------------------------------------------------------
    // All staves of the page at equal distances from the top margin down.
    void repositionSystems(Page& page) const;
    // The systems' top staves at equal distances; each keeps its inner spacing.
    void centreSystems(Page& page) const;
    // Either of the two.
    void spaceSystems(Page& page, bool reposition) const;
    // Moves the system after index so its top stands distance below index's
    // bottom line; NoDraw leaves the objects of its measures to the caller.
    void setSpaceAfterSystem(Page& page, int32_t index, float distance) const;
    void setSpaceNoDraw(Page& page, int32_t index, float distance) const;
    void setSpaceNoDrawWith(Page& page, const System* system, float distance) const;
    // The bottom margin moves to the last staff's bottom line (never below 0).
    void resetBottomMargin(Page& page) const;

    // ---- System edits, then the spacing -------------------------------------------------
    void insertFirstSystem(Page& page, std::shared_ptr<System> system, bool reposition) const;
    void insertLastSystem(Page& page, std::shared_ptr<System> system, bool reposition) const;
    std::shared_ptr<System> removeFirstSystem(Page& page, bool reposition) const;
    std::shared_ptr<System> removeLastSystem(Page& page, bool reposition) const;
    void deleteSystems(Page& page, int32_t count, bool reposition) const;

    // Brace, clefs, barlines, buttons and objects follow staves placed anew.
    void replaceSystemParts(System& system) const;

private:
    void spaceAfter(Page& page, int32_t index, float distance, bool draw) const;

    LayoutContext m_context;
};

}  // namespace tessarel
