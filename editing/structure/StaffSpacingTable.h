#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "layout/LayoutContext.h"

namespace tessarel {

class ScoreView;
class System;

// The staff spacing panel's table: the gap below each staff of a system (to
// the top line of the next staff), kept in half spaces (staff steps of the
// upper staff) and shown in staff spaces, one cell per gap. The table is
// measured from the cursor's system and applied to it, or to it and every
// later system; gaps below one staff space stop the application there. Page
// layout is not recorded for undo.
class StaffSpacingTable {
public:
    static constexpr int32_t gapCount = 79;
    using Cells = std::array<float, gapCount>;

    // Which of the panel's four forms holds gap k, and its row: forms of 19,
    // 20, 20 and 20 cells.
    static std::pair<int32_t, int32_t> formAndRowOf(int32_t gap);

    const std::array<int32_t, gapCount + 1>& halfSpaces() const { return m_halfSpaces; }
    const Cells& cells() const { return m_cells; }

    // The cursor's system measured: every gap in half spaces (truncated), the
    // cells shown up to the first gap followed by a zero. Cells stay 0
    // without a main score or for a system of one staff.
    void loadSpacing(const ScoreView* score);
    // The cells typed (staff spaces) kept as half spaces and applied: to the
    // cursor's system (how 0) or to it and every later system. False without
    // a score.
    bool setSpacing(ScoreView* score, const Cells& cells, int32_t how);
    // The kept gaps applied to one system, then its parts placed again.
    void setSystemSpace(System& system, const LayoutContext& context) const;

private:
    std::array<int32_t, gapCount + 1> m_halfSpaces {};
    Cells m_cells {};
};

}  // namespace tessarel
