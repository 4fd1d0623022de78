#pragma once

#include <cstdint>

#include "platform/Colour.h"
#include "settings/Preferences.h"

namespace tessarel {

// The application controller: owns one of each shared service and tells every
// archived class which operation is running (the activity code) and which file
// version is being read. Toolkit-free; the Qt side drives it.
class Controller {
public:
    // Operation codes read by archived classes to choose their form.
    enum Activity : int {
        Idle = 0,
        CutCopyDelete = 1,
        InsertPaste = 2,
        ReadingScore = 3,
        SavingScore = 4,
        ExactPaste = 6,
        PageViewInsert = 7,
        UndoRedo = 8,
        Printing = 9,
        PartExtraction = 10,
        PictureExport = 13,
        WrappingMeasures = 14,
        WritingKeyedArchive = 15,
    };

    // The format version written by this program.
    static constexpr int currentFileVersion = 353;

    int activity() const { return m_activity; }
    void setActivity(int activity) { m_activity = activity; }

    int readVersion() const { return m_readVersion; }
    void setReadVersion(int version) { m_readVersion = version; }

    bool importFromIPad() const { return m_importFromIPad; }
    void setImportFromIPad(bool keyed) { m_importFromIPad = keyed; }

    Preferences& getPreferences() { return m_preferences; }
    const Preferences& getPreferences() const { return m_preferences; }

    // Whether the handles of every object's control points are shown.
    bool cPOn() const { return m_controlPointsOn; }
    void setControlPointsOn(bool on) { m_controlPointsOn = on; }

    // The first-beat distance of the preferences (a factor of a staff's point size).
    float firstBeatDistance() const { return m_preferences.firstBeatDistance(); }

    // The colour selected objects draw in, from the preferences.
    Colour selectionColour() const { return m_preferences.selectionColour(); }

    // The colours of the second (1) and third (2) voice of a staff when the score
    // colours voices; the first voice and anything else answer black.
    static Colour voiceColour(int32_t voiceInStaff);

    // Default stem length in staff steps: the stem-length setting + 4, and 7 for
    // any setting above 7.
    float defaultStemLength() const;
    int32_t accidentalRule() const { return m_preferences.accidentalRule(); }

    // The velocity of the entry velocity field.
    int32_t currentVel() const { return m_currentVel; }
    void setCurrentVel(int32_t velocity) { m_currentVel = velocity; }

    // The glissando playback switch.
    bool shouldPerformGlissando() const { return m_performGlissando; }
    void setPerformGlissando(bool on) { m_performGlissando = on; }

    // The barline style switches of the set-up: new system barlines are drawn
    // as mensurstriche / tick barlines.
    bool shouldUseMensur() const { return m_useMensur; }
    void setUseMensur(bool on) { m_useMensur = on; }
    bool shouldUseTickBarlines() const { return m_useTickBarlines; }
    void setUseTickBarlines(bool on) { m_useTickBarlines = on; }

    // The state of the inspector's use-naturals box: whether new key signatures
    // cancel the previous key with naturals.
    bool useNaturals() const { return m_useNaturals; }
    void setUseNaturals(bool use) { m_useNaturals = use; }
    // The playback options: tremolo strokes, trills and ornaments, tremolo beams.
    bool shouldPerformTremolo() const { return m_performTremolo; }
    void setPerformTremolo(bool on) { m_performTremolo = on; }
    bool shouldPerformTrill() const { return m_performTrill; }
    void setPerformTrill(bool on) { m_performTrill = on; }
    bool shouldPerformTremoloBeam() const { return m_performTremoloBeam; }
    void setPerformTremoloBeam(bool on) { m_performTremoloBeam = on; }

private:
    Preferences m_preferences;
    bool m_useNaturals = true;
    bool m_useMensur = false;
    bool m_useTickBarlines = false;
    int32_t m_currentVel = 64;
    bool m_performGlissando = false;
    bool m_performTremolo = true;
    bool m_performTrill = true;
    bool m_performTremoloBeam = true;
    bool m_controlPointsOn = false;
    int m_activity = Idle;
    int m_readVersion = currentFileVersion;
    bool m_importFromIPad = false;
};

}  // namespace tessarel
