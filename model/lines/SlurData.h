#pragma once

#include <cstdint>

namespace tessarel {

// What a GMN slur says about itself before the slur is built: its side (-1
// not given, 0 marked "up", 1 marked "down") and how far its start and end
// points are moved from where the notes put them.
class SlurData {
public:
    SlurData() = default;
    SlurData(int32_t aboveOrBelow, float x1Offset, float y1Offset, float x2Offset, float y2Offset);

    void setValues(int32_t aboveOrBelow, float x1Offset, float y1Offset, float x2Offset, float y2Offset);

    int32_t aboveOrBelow() const { return m_aboveOrBelow; }
    float x1Offset() const { return m_x1Offset; }
    float y1Offset() const { return m_y1Offset; }
    float x2Offset() const { return m_x2Offset; }
    float y2Offset() const { return m_y2Offset; }

private:
    int32_t m_aboveOrBelow = -1;
    float m_x1Offset = 0.0f;
    float m_y1Offset = 0.0f;
    float m_x2Offset = 0.0f;
    float m_y2Offset = 0.0f;
};

}  // namespace tessarel
