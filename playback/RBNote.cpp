#include "playback/RBNote.h"

#include <cstdlib>

namespace tessarel {

int32_t RBNote::compare(const RBNote* other) const
{
    if (other == this)
        return 0;
    if (other == nullptr)
        return -1;
    if (m_timeTag != other->m_timeTag || m_timeTag != m_timeTag)
        return m_timeTag < other->m_timeTag ? -1 : 1;
    return std::abs(static_cast<int32_t>(m_orderTag)) >= std::abs(static_cast<int32_t>(other->m_orderTag)) ? 1 : -1;
}

RBNote RBNote::copy() const
{
    RBNote made;
    made.m_noteTag = m_noteTag;
    made.m_noteType = m_noteType;
    made.m_timeTag = m_timeTag;
    made.m_keyNum = m_keyNum;
    made.m_velocity = m_velocity;
    made.m_tempo = m_tempo;
    made.m_midiChan = m_midiChan;
    made.m_staffID = m_staffID;
    made.m_value1 = m_value1;
    made.m_value2 = m_value2;
    made.m_message = m_message;
    made.m_orderTag = m_orderTag;
    return made;
}

}  // namespace tessarel
