#include "interchange/MusicXMLWriterState.h"

namespace tessarel {

void MusicXMLWriterState::reset()
{
    m_xml.clear();
    m_ties.clear();
    m_slides.clear();
    m_slurs.clear();
    m_beatMultiplier = 1.0f;
    m_octaveShift = 0;
}

}  // namespace tessarel
