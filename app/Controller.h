#pragma once

#include <array>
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

    // ---- Export panel settings ----
    // GMN export level: 0 plain, 1 and above with slurs, beams, articulations and
    // tremolos.
    int32_t guidoLevel() const { return m_guidoLevel; }
    void setGuidoLevel(int32_t level) { m_guidoLevel = level; }
    // Beam slopes are written only when the beam box is ticked at level 2 or above.
    bool includeGuidoBeamData() const { return m_guidoBeamBox && m_guidoLevel >= 2; }
    void setGuidoBeamBox(bool ticked) { m_guidoBeamBox = ticked; }
    // Each GMN note on its own line.
    bool gdShouldUseCR() const { return m_gdShouldUseCR; }
    void setGdShouldUseCR(bool onOwnLines) { m_gdShouldUseCR = onOwnLines; }
    // The qlist and explode exports use the score's tempo (else 60).
    bool useScoreTempo() const { return m_useScoreTempo; }
    void setUseScoreTempo(bool use) { m_useScoreTempo = use; }
    // The qlist time control: seconds when true, whole milliseconds otherwise.
    bool qlistInSeconds() const { return m_qlistInSeconds; }
    void setQlistInSeconds(bool seconds) { m_qlistInSeconds = seconds; }

    // ---- Lute tuning (the lute panel) ----
    static constexpr int32_t luteCourses = 6;
    static constexpr int32_t bassCourses = 4;
    // The course index that stands for the bass courses.
    static constexpr int32_t bassCourseIndex = 6;
    // Open pitch (MIDI key) of course 0-5, the highest first; any other index
    // answers the first bass course.
    int32_t getLuteString(int32_t course) const;
    void setLuteString(int32_t course, int32_t key);
    int32_t bassString(int32_t bass) const;
    void setBassString(int32_t bass, int32_t key);
    // Courses 0-5: open pitch + fret; course 6: the pitch of bass course `fret`
    // (0-3, else 0); other courses 0.
    int32_t getPitchOfLuteString(int32_t course, int32_t fret) const;
    struct LutePlace {
        int32_t course = 0;
        int32_t fret = 0;
    };
    // Keys below course 5's open pitch go to course 6 with the bass course as
    // fret; others to the highest course whose open pitch does not exceed them.
    LutePlace setLuteStringFretFrom(int32_t key) const;
    // The playback options: tremolo strokes, trills and ornaments, tremolo beams.
    bool shouldPerformTremolo() const { return m_performTremolo; }
    void setPerformTremolo(bool on) { m_performTremolo = on; }
    bool shouldPerformTrill() const { return m_performTrill; }
    void setPerformTrill(bool on) { m_performTrill = on; }
    bool shouldPerformTremoloBeam() const { return m_performTremoloBeam; }
    void setPerformTremoloBeam(bool on) { m_performTremoloBeam = on; }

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

private:
    Preferences m_preferences;
    int32_t m_guidoLevel = 0;
    bool m_guidoBeamBox = false;
    bool m_gdShouldUseCR = false;
    bool m_useScoreTempo = false;
    bool m_qlistInSeconds = false;
    // A renaissance lute in G with four diapasons.
    std::array<int32_t, luteCourses> m_luteStrings {67, 62, 57, 53, 48, 43};
    std::array<int32_t, bassCourses> m_bassStrings {41, 39, 38, 36};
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
