#pragma once

#include <cstdint>

#include "model/LMImage.h"

namespace tessarel {

// One staff of a system. Its kind is its routine code; pointSize is the staff
// height P, y1 the y of the bottom line of a five-line staff, x1 and x2 its ends.
class LMStaff : public LMImage {
public:
    // Index of the staff in its system, 0-based.
    int32_t staffNum() const { return m_staffNum; }
    void setStaffNum(int32_t number) { m_staffNum = number; }
    // Index of the staff among all staves of the score, 0-based.
    int32_t gStaffNum() const { return m_gStaffNum; }
    void setGStaffNum(int32_t number) { m_gStaffNum = number; }
    int32_t clefType() const { return m_clefType; }
    void setClefType(int32_t clef) { m_clefType = clef; }

    System* system() const { return m_system; }
    void setSystem(System* system) { m_system = system; }

    // The distance of two lines (P / 4) and one staff step (P / 8), in points.
    float staffLine() const { return pointSize() * 0.25f; }
    float staffSpace() const { return pointSize() * 0.125f; }
    // The y of the middle line: half the height above the bottom line; five eighths
    // for the sound staff and the special kind 16 (each also in its dotted form).
    float midLine() const;

    // Staves of scores read from Lumora files count from their top line and are
    // numbered within their system.
    virtual bool isLumoraStaff() const { return false; }

    // The staff's own archive part (labels, fonts, switches) comes with the staff
    // drawing and labels; until then the class is not registered for archiving.
    std::string_view archiveClassName() const override { return "LMStaff"; }

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;

private:
    int32_t m_staffNum = 0;
    int32_t m_gStaffNum = 0;
    int32_t m_clefType = 0;
    System* m_system = nullptr;
};

}  // namespace tessarel
