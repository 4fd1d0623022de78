#pragma once

#include <cstdint>
#include <vector>

namespace tessarel {

// One described system, numbered across all pages. Distances and indents of -1
// are not given; the page builder supplies its own.
class SystemStruct {
public:
    int32_t startingMeasure() const { return m_startingMeasure; }
    void setStartingMeasure(int32_t measure) { m_startingMeasure = measure; }
    int32_t numMeasures() const { return m_numMeasures; }
    void setNumMeasures(int32_t count) { m_numMeasures = count; }
    bool isLastSystem() const { return m_isLastSystem; }
    void setIsLastSystem(bool last) { m_isLastSystem = last; }
    float leftIndent() const { return m_leftIndent; }
    void setLeftIndent(float indent) { m_leftIndent = indent; }
    float rightIndent() const { return m_rightIndent; }
    void setRightIndent(float indent) { m_rightIndent = indent; }
    float topDistance() const { return m_topDistance; }
    void setTopDistance(float distance) { m_topDistance = distance; }

    // Staves outside 0..maxStaves-1 are refused: the staff number comes from a
    // file and sizes the list.
    void setStaffDistanceAboveWith(int32_t staff, float distance);
    float staffDistanceAbove(int32_t staff) const;
    const std::vector<float>& staffDistanceArray() const { return m_staffDistanceArray; }

    void hideShowStaff(int32_t staff, int32_t on);
    // 1 hidden, 2 shown, 0 neither; hidden wins when a staff is in both lists.
    int32_t isStaffChanged(int32_t staff) const;

private:
    int32_t m_startingMeasure = -1;
    int32_t m_numMeasures = 0;
    bool m_isLastSystem = false;
    float m_leftIndent = -1.0f;
    float m_rightIndent = -1.0f;
    float m_topDistance = -1.0f;
    std::vector<float> m_staffDistanceArray{0.0f};
    std::vector<int32_t> m_hiddenStaffArray;
    std::vector<int32_t> m_shownStaffArray;
};

}  // namespace tessarel
