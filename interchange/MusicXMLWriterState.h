#pragma once

#include <cstdint>

#include "interchange/OpenSpanNumbers.h"
#include "interchange/XmlWriter.h"

namespace tessarel {

// What one MusicXML export run carries from object to object: the output with
// its nesting depth, and the ties and slides (glissandi) whose start has been
// written and whose stop has not, numbered from 1 and keyed by the note that
// starts them. reset() starts a run with an empty output and nothing open.
//
// The writer also tells each note what the measure around it is: the quarters
// a beat of the measure holds, and the octaves an octave line over the note
// moves its sound (MusicXML writes the sounding octave and the shift apart).
class MusicXMLWriterState {
public:
    void reset();
    float beatMultiplier() const { return m_beatMultiplier; }
    void setBeatMultiplier(float quarters) { m_beatMultiplier = quarters > 0.0f ? quarters : 1.0f; }
    int32_t octaveShift() const { return m_octaveShift; }
    void setOctaveShift(int32_t octaves) { m_octaveShift = octaves; }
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
    float m_beatMultiplier = 1.0f;
    int32_t m_octaveShift = 0;
};

}  // namespace tessarel
