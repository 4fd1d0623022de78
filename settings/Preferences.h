#pragma once

#include <cstdint>

#include "platform/Colour.h"

namespace tessarel {

// The program's settings with their built-in defaults. Owned by the controller,
// which hands it out with getPreferences.
class Preferences {
public:
    // Defaults of "SelectionRed", "SelectionGreen", "SelectionBlue".
    static constexpr float defaultSelectionRed = 0.5588f;
    static constexpr float defaultSelectionGreen = 0.0f;
    static constexpr float defaultSelectionBlue = 0.7828f;

    // "ColourVoices": the later voices of a staff draw in their voice colours.
    bool colourVoices() const { return m_colourVoices; }
    void setColourVoices(bool on) { m_colourVoices = on; }

    // "PerformanceMode".
    bool inPerformanceMode() const { return m_inPerformanceMode; }
    void setInPerformanceMode(bool on) { m_inPerformanceMode = on; }

    // "FirstBeatPos": room before a measure's first beat, as a factor of the
    // staff's point size (0-1).
    float firstBeatDistance() const { return m_firstBeatDistance; }
    void setFirstBeatDistance(float distance) { m_firstBeatDistance = distance; }

    // The colour selected objects draw in (an RGB colour).
    const Colour& selectionColour() const { return m_selectionColour; }
    void setSelectionColour(const Colour& colour) { m_selectionColour = colour; }

    // "StemLength": the stem-length setting; notes take it + 4 staff steps
    // (Controller::defaultStemLength).
    int32_t stemLength() const { return m_stemLength; }
    void setStemLength(int32_t setting) { m_stemLength = setting; }

    // "AccidentalRule": 0 re-evaluates accidentals within the measure.
    int32_t accidentalRule() const { return m_accidentalRule; }
    void setAccidentalRule(int32_t rule) { m_accidentalRule = rule; }

private:
    int32_t m_stemLength = 3;
    int32_t m_accidentalRule = 0;
    bool m_colourVoices = true;
    bool m_inPerformanceMode = false;
    float m_firstBeatDistance = 0.6f;
    Colour m_selectionColour =
        Colour::calibratedRGB(defaultSelectionRed, defaultSelectionGreen, defaultSelectionBlue, 1.0f);
};

}  // namespace tessarel
