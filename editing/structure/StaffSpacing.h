#pragma once

#include <cstdint>

#include "layout/LayoutContext.h"

namespace tessarel {

class Page;
class ScoreView;
class System;

// The spacing command at the insertion cursor: the space after the cursor's
// staff (kind 0, only the next staff moves), the same with every later staff
// carried along (1), after every staff (2), after systems (3), or both of the
// last two (4); over the cursor's system (scope 0), page (1) or the whole score
// (2). Distances come in staff-line spaces of the cursor's staff. Other kinds
// and scopes do nothing. Page layout is not recorded for undo: the records
// made before it stay as they are, since no measure changes.
class StaffSpacing {
public:
    explicit StaffSpacing(ScoreView& score);

    // Answers whether anything was spaced.
    bool doChangeSpacing(int32_t kind, int32_t scope, float spaces);
    // Spaces of the cursor's staff in points; 0 without a cursor staff.
    float pointsFor(float spaces) const;

    void changeThisStaff(int32_t scope, float distance);
    void changeBelowThisStaff(int32_t scope, float distance);
    void changeAllStaves(int32_t scope, float distance);
    void changeBelowSystem(int32_t scope, float distance);
    void changeStavesAndSystem(int32_t scope, float distance);

private:
    // Every staff gap of the system becomes the distance, from the top down.
    void spaceAllStaves(System& system, float distance) const;
    template <class Change>
    void forSystems(int32_t scope, Change change);
    System* cursorSystem() const;
    Page* cursorPage() const;

    ScoreView& m_score;
    LayoutContext m_context;
};

}  // namespace tessarel
