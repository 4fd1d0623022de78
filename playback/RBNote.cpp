#include "playback/RBNote.h"

#include <cmath>
#include <cstdlib>

namespace tessarel {

int32_t RBNote::compare(const RBNote* other) const
{
    if (other == this)
        return 0;
    if (other == nullptr)
        return -1;
    // A time that is not a number compares false with everything, which would
    // break the ordering: such events go after every placed one, alike among
    // themselves.
    const bool thisUnordered = std::isnan(m_timeTag);
    const bool otherUnordered = std::isnan(other->m_timeTag);
    if (thisUnordered != otherUnordered)
        return thisUnordered ? 1 : -1;
    if (!thisUnordered && m_timeTag != other->m_timeTag)
        return m_timeTag < other->m_timeTag ? -1 : 1;
    const int32_t thisRank = std::abs(static_cast<int32_t>(m_orderTag));
    const int32_t otherRank = std::abs(static_cast<int32_t>(other->m_orderTag));
    if (thisRank != otherRank)
        return thisRank < otherRank ? -1 : 1;
    return 0;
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
