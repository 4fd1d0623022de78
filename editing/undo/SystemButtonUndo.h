#pragma once

#include <cstdint>

#include "layout/LayoutContext.h"

namespace tessarel {

class System;

// A system's layout handles put back where an undone drag found them. Each moves
// its handle to the given coordinate, lets the system follow as after a drag,
// and answers where the handle stood before, or noButton when the system has no
// such handle (a staff index it no longer has).
class SystemButtonUndo {
public:
    static constexpr float noButton = -1000.0f;

    explicit SystemButtonUndo(const LayoutContext& context) : m_context(context) { }

    float undoStaffButton(System& system, int32_t staffIndex, float y) const;
    float undoLyricButton(System& system, int32_t staffIndex, float y) const;
    float undoSystemHButton(System& system, float x) const;
    float undoSystemVButton(System& system, float y) const;
    // The label handle's x: the labels of this system only follow.
    float undoSysLabelButton(System& system, float x) const;

private:
    LayoutContext m_context;
};

}  // namespace tessarel
