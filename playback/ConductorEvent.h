#pragma once

#include <cstdint>

namespace tessarel {

// One display event of the display scheduler: a code saying what to show, the
// beat at which it falls due, and one argument, whole or fractional by code.
class ConductorEvent {
public:
    void setEventInt(int32_t code, float beat, int32_t argument)
    {
        m_eventCode = code;
        m_eventBeat = beat;
        m_eventArgInt = argument;
    }
    void setEventFloat(int32_t code, float beat, float argument)
    {
        m_eventCode = code;
        m_eventBeat = beat;
        m_eventArgFloat = argument;
    }
    int32_t eventCode() const { return m_eventCode; }
    float eventBeat() const { return m_eventBeat; }
    int32_t eventIntArg() const { return m_eventArgInt; }
    float eventFloatArg() const { return m_eventArgFloat; }

private:
    int32_t m_eventCode = 0;
    float m_eventBeat = 0.0f;
    int32_t m_eventArgInt = 0;
    float m_eventArgFloat = 0.0f;
};

}  // namespace tessarel
