#pragma once

#include "interchange/OpenSpanNumbers.h"
#include "interchange/XmlWriter.h"

namespace tessarel {

// What one MusicXML export run carries from object to object: the output with
// its nesting depth, and the ties and slides (glissandi) whose start has been
// written and whose stop has not, numbered from 1 and keyed by the note that
// starts them. reset() starts a run with an empty output and nothing open.
class MusicXMLWriterState {
public:
    void reset();
    XmlWriter& xml() { return m_xml; }
    const XmlWriter& xml() const { return m_xml; }
    OpenSpanNumbers& ties() { return m_ties; }
    OpenSpanNumbers& slides() { return m_slides; }
    // Slurs, keyed by their smart slur, so overlapping slurs pair by number.
    OpenSpanNumbers& slurs() { return m_slurs; }

private:
    XmlWriter m_xml;
    OpenSpanNumbers m_ties {1};
    OpenSpanNumbers m_slides {1};
    OpenSpanNumbers m_slurs {1};
};

}  // namespace tessarel
