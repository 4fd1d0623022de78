#pragma once

#include <cstdint>

#include "model/core/LMImage.h"
#include "model/staves/StaffSpans.h"

namespace tessarel {

// The part that barline spans and braces share: a range of a system's visible
// staves, startStaff to endStaff inclusive, that the system re-indexes when
// staves come and go.
class LMStaffSpan : public LMImage {
public:
    int32_t startStaff() const { return m_range.startStaff; }
    int32_t endStaff() const { return m_range.endStaff; }
    void setStartStaff(int32_t staff) { m_range.startStaff = staff; }
    void setEndStaff(int32_t staff) { m_range.endStaff = staff; }
    void incStartStaff() { m_range.incStart(); }
    void incEndStaff() { m_range.incEnd(); }
    // Never below 0.
    void decStartStaff() { m_range.decStart(); }
    void decEndStaff() { m_range.decEnd(); }

    // Ranges read from a file: the owner knows how many staves there are, so
    // decoding puts right only what no system allows (below 0, end before start)
    // and linking pins the range inside the system.
    void orderRange();
    void clampToStaffCount(int32_t count);

    // The base part and the range.
    void copyDataTo(LMImage& target) const override;

protected:
    StaffRange m_range;
};

}  // namespace tessarel
