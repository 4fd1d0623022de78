#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "interchange/OpenSpanNumbers.h"
#include "interchange/XmlWriter.h"

namespace tessarel {

class LMImage;
class LMLyric;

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
    // The divisions of a quarter the export counts its times in, and a time
    // in quarters in them: a time the divisions hold exactly (a value the
    // score's float carries within its rounding) is counted exactly.
    int32_t divisions() const { return m_divisions; }
    void setDivisions(int32_t divisions) { m_divisions = divisions > 0 ? divisions : defaultDivisions; }
    int32_t divisionsOf(double quarters) const;
    // 2^5 x 3 x 5 x 7 x 11: every value down to a 128th, dotted, in tuplets
    // of 3, 5, 6, 7, 9, 10, 11 and 12.
    static constexpr int32_t defaultDivisions = 36960;
    // The denominator of a time in quarters, as a reduced fraction within the
    // rounding a float carries; 0 when no fraction of at most maxDenominator
    // comes that close.
    static int64_t denominatorOf(double quarters);
    static constexpr int64_t maxDenominator = 1 << 20;
    int32_t octaveShift() const { return m_octaveShift; }
    void setOctaveShift(int32_t octaves) { m_octaveShift = octaves; }
    XmlWriter& xml() { return m_xml; }
    const XmlWriter& xml() const { return m_xml; }
    OpenSpanNumbers& ties() { return m_ties; }
    OpenSpanNumbers& slides() { return m_slides; }
    // Slurs, keyed by their smart slur, so overlapping slurs pair by number.
    OpenSpanNumbers& slurs() { return m_slurs; }

    // The score's syllables, each written once, with the first note (or chord)
    // written at its staff, measure and beat; and which of them go on a word
    // the syllable before began (a dash leads to them).
    void keepSyllables(const std::vector<LMLyric*>& lyrics);
    std::vector<const LMLyric*> takeSyllablesAt(const LMImage& note);
    bool continuesWord(const LMLyric& lyric) const { return m_wordGoesOn.count(&lyric) != 0; }

private:
    XmlWriter m_xml;
    OpenSpanNumbers m_ties {1};
    OpenSpanNumbers m_slides {1};
    OpenSpanNumbers m_slurs {1};
    float m_beatMultiplier = 1.0f;
    int32_t m_divisions = defaultDivisions;
    int32_t m_octaveShift = 0;
    // By staff and measure, in the score's order.
    std::map<std::pair<int32_t, int32_t>, std::vector<const LMLyric*>> m_syllables;
    std::set<const LMLyric*> m_wordGoesOn;
};

}  // namespace tessarel
