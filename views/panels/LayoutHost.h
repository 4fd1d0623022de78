#pragma once

#include <cstdint>

#include "editing/structure/StaffSpacingTable.h"

namespace tessarel {

// What the measures pane and the staff spacing panel act on: the main
// score's pages, systems and measures formatted and wrapped, and the gaps
// between the staves of the cursor's system. Without a main score the
// actions do nothing.
class LayoutHost {
public:
    virtual ~LayoutHost() = default;

    // ---- Formatting and wrapping -----------------------------------------------------------
    virtual void formatPage() = 0;
    virtual void formatSystem() = 0;
    virtual void formatMeasures() = 0;
    virtual void wrapForward() = 0;
    virtual void wrapBackward() = 0;
    // scope 0 the cursor's system, 1 every system of its page, 2 it and every later one.
    virtual void doMeasuresInSystem(int32_t scope, int32_t count) = 0;
    virtual void doSystemsOnPage(int32_t count, bool centre) = 0;
    virtual void wrapSysForward(bool centre) = 0;
    virtual void wrapSysBackward(bool centre) = 0;
    // How systems per page apply, by the choice's tag: 0 the current page,
    // 1 it and every later page. The formatter keeps it for the next command.
    virtual void setThisPageOnly(int32_t tag) = 0;

    // ---- Staff spacing ---------------------------------------------------------------------
    // The table the panel shows; loadSpacing measures the cursor's system into it.
    virtual const StaffSpacingTable& staffSpacing() const = 0;
    virtual void loadSpacing() = 0;
    // The typed cells (staff spaces) to the cursor's system (how 0) or to it
    // and every later one; false without a main score.
    virtual bool setSpacing(const StaffSpacingTable::Cells& cells, int32_t how) = 0;
};

}  // namespace tessarel
