#pragma once

#include <cstdint>

namespace tessarel {

// A tuplet as the GMN importer reads it from one tuplet tag (the outer and the
// nested level each get their own), applied by the editor when it builds the
// tuplet. The three-way settings are 0 not given, 1 no (above), 2 yes (below).
class TupletData {
public:
    TupletData() = default;
    TupletData(int32_t tupletValue, int32_t inTimeOf, int32_t hasBracket, int32_t hasRatio, float dy1, float dy2,
        int32_t aboveOrBelow);

    void setValues(int32_t tupletValue, int32_t inTimeOf, int32_t hasBracket, int32_t hasRatio, float dy1, float dy2,
        int32_t aboveOrBelow);

    int32_t tupletValue() const { return m_tupletValue; }
    int32_t inTimeOf() const { return m_inTimeOf; }
    int32_t hasBracket() const { return m_hasBracket; }
    int32_t hasRatio() const { return m_hasRatio; }
    int32_t aboveOrBelow() const { return m_aboveOrBelow; }
    // The vertical offsets of the tag; kept, not applied.
    float dy1() const { return m_dy1; }
    float dy2() const { return m_dy2; }

private:
    int32_t m_tupletValue = 1;
    int32_t m_inTimeOf = 1;
    int32_t m_hasBracket = 0;
    int32_t m_hasRatio = 0;
    int32_t m_aboveOrBelow = 0;
    float m_dy1 = 0.0f;
    float m_dy2 = 0.0f;
};

}  // namespace tessarel
