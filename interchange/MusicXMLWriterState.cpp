#include "interchange/MusicXMLWriterState.h"

namespace tessarel {

void MusicXMLWriterState::reset()
{
    m_xml.clear();
    m_ties.clear();
    m_slides.clear();
    m_slurs.clear();
}

}  // namespace tessarel
