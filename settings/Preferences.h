#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/Colour.h"

namespace tessarel {

// The program's settings with their built-in defaults, and the application's
// switches and panel values that score objects read (stem length, voice colours,
// accidental rule, playback switches, export settings, the lute tuning). Owned
// by the controller, which hands it out with getPreferences; a score reaches it
// through its own interface.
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

    // "AutoFormat": edits end by formatting the systems they touched.
    bool autoFormat() const { return m_autoFormat; }
    void setAutoFormat(bool on) { m_autoFormat = on; }
    // "IncludeRestsInBeams": beaming by beat lets rests start, continue and end a
    // beam instead of closing the group.
    bool includeRestsInBeams() const { return m_includeRestsInBeams; }
    void setIncludeRestsInBeams(bool on) { m_includeRestsInBeams = on; }
    // "FormatNotes", "FormatLyrics": after spacing, notes and rests (syllables)
    // that overlap their left neighbours are pushed apart.
    bool shouldFormatNotes() const { return m_formatNotes; }
    void setFormatNotes(bool on) { m_formatNotes = on; }
    bool shouldFormatLyrics() const { return m_formatLyrics; }
    void setFormatLyrics(bool on) { m_formatLyrics = on; }
    // "Compression" (0-1): how much busy beats widen. The formatter's factor is
    // 2 x compression + 1.2; from 3.2 on, spacing is rigid by the meter alone.
    float compression() const { return m_compression; }
    void setCompression(float compression) { m_compression = compression; }
    float getCompressionFactor() const { return m_compression * 2.0f + 1.2f; }
    // "CountGraphicNotes": grace notes take room in the spacing and collision checks.
    bool shouldCountGraphicNotes() const { return m_countGraphicNotes; }
    void setCountGraphicNotes(bool on) { m_countGraphicNotes = on; }

    // The colour selected objects draw in (an RGB colour).
    const Colour& selectionColour() const { return m_selectionColour; }
    void setSelectionColour(const Colour& colour) { m_selectionColour = colour; }

    // "StemLength": the stem-length setting; notes take it + 4 staff steps
    // (defaultStemLength).
    int32_t stemLength() const { return m_stemLength; }
    void setStemLength(int32_t setting) { m_stemLength = setting; }

    // "DrawConductor": a conductor's row above every system.
    bool shouldDrawConductor() const { return m_shouldDrawConductor; }
    void setShouldDrawConductor(bool on) { m_shouldDrawConductor = on; }

    // "ShowScoreDuration": the score times drawn on the page: 1 at the last
    // measure of each system, 2 at every measure, anything else none.
    int32_t showScoreDuration() const { return m_showScoreDuration; }
    void setShowScoreDuration(int32_t where) { m_showScoreDuration = where; }

    // "AccidentalRule": 0 re-evaluates accidentals within the measure.
    int32_t accidentalRule() const { return m_accidentalRule; }
    void setAccidentalRule(int32_t rule) { m_accidentalRule = rule; }

    // Whether the handles of every object's control points are shown.
    bool cPOn() const { return m_controlPointsOn; }
    void setControlPointsOn(bool on) { m_controlPointsOn = on; }

    // The colours of the second (1) and third (2) voice of a staff when the score
    // colours voices; the first voice and anything else answer black.
    static Colour voiceColour(int32_t voiceInStaff);

    // Default stem length in staff steps: the stem-length setting + 4, and 7 for
    // any setting above 7.
    float defaultStemLength() const;

    // The velocity of the entry velocity field.
    int32_t currentVel() const { return m_currentVel; }
    void setCurrentVel(int32_t velocity) { m_currentVel = velocity; }

    // The glissando playback switch.
    bool shouldPerformGlissando() const { return m_performGlissando; }
    void setPerformGlissando(bool on) { m_performGlissando = on; }

    // Whether the page views show the lyric-line handles.
    bool lyricButtonsOn() const { return m_lyricButtonsOn; }
    void setLyricButtonsOn(bool on) { m_lyricButtonsOn = on; }

    // The lyric font: "LyricFont" and "LyricFontSize".
    const std::string& lyricFontName() const { return m_lyricFontName; }
    float lyricFontSize() const { return m_lyricFontSize; }
    void setLyricFont(std::string name, float size)
    {
        m_lyricFontName = std::move(name);
        m_lyricFontSize = size;
    }
    // "DashType": lyric hyphens as 0 the hyphen character, 1 the en dash
    // character, 2 a drawn line. "DashLength": the drawn line's length setting.
    // "UnderscorePosition": the extender lies setting / 24 x the lyric's point
    // size below the baseline.
    int32_t dashType() const { return m_dashType; }
    void setDashType(int32_t type) { m_dashType = type; }
    int32_t dashLength() const { return m_dashLength; }
    void setDashLength(int32_t length) { m_dashLength = length; }
    int32_t underscorePosition() const { return m_underscorePosition; }
    void setUnderscorePosition(int32_t position) { m_underscorePosition = position; }
    // "DynamicSteps": staff steps from a staff's bottom line to its dynamics line;
    // new dynamics go there while shouldAlignDynamics is on.
    int32_t dynamicSteps() const { return m_dynamicSteps; }
    void setDynamicSteps(int32_t steps) { m_dynamicSteps = steps; }
    bool shouldAlignDynamics() const { return m_alignDynamics; }
    void setAlignDynamics(bool on) { m_alignDynamics = on; }
    // "EditLyrics": a selected lyric is loaded into the command for editing.
    bool shouldEditLyrics() const { return m_editLyrics; }
    void setEditLyrics(bool on) { m_editLyrics = on; }
    // "CrescWidth" (tag 0-4, else 2): a drawn hairpin opens this many staff
    // steps, tag x 0.5 + 1.
    float crescWidth() const { return static_cast<float>(m_crescWidthTag) * 0.5f + 1.0f; }
    void setCrescWidthTag(int32_t tag) { m_crescWidthTag = tag >= 0 && tag <= 4 ? tag : 2; }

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
    // ---- Export panel settings ----
    // GMN export level: 0 plain, 1 and above with slurs, beams, articulations and
    // tremolos.
    int32_t guidoLevel() const { return m_guidoLevel; }
    void setGuidoLevel(int32_t level) { m_guidoLevel = level; }
    // Beam slopes are written only when the beam box is ticked at level 2 or above.
    bool includeGuidoBeamData() const { return m_guidoBeamBox && m_guidoLevel >= 2; }
    void setGuidoBeamBox(bool ticked) { m_guidoBeamBox = ticked; }
    // GMN slur tags carry their shape (dx, dy and r3 values) when this is set.
    bool includeGuidoSlurData() const { return m_guidoSlurData; }
    void setIncludeGuidoSlurData(bool on) { m_guidoSlurData = on; }
    // Where a slur's control points stand along its chord (0 at the apex's foot,
    // 1 at the ends), and whether new slurs are dotted (any value but 0).
    float getSlurCurve() const { return m_slurCurve; }
    void setSlurCurve(float curve) { m_slurCurve = curve; }
    int32_t getSlurType() const { return m_slurType; }
    void setSlurType(int32_t type) { m_slurType = type; }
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
    // Beams: the thickness and the distance between beams, fractions of the point
    // size, from the preference's index into their tables (an index outside a
    // table takes its first entry).
    float beamThickness() const;
    float beamSpacing() const;
    void setBeamThicknessIndex(int32_t index) { m_beamThicknessIndex = index; }
    void setBeamSpacingIndex(int32_t index) { m_beamSpacingIndex = index; }
    // Rest stems under beams: 0 short stems hanging from the beam, any other value
    // stems reaching from the beam to the rest; the length setting is used modulo 5.
    int32_t restStemType() const { return m_restStemType; }
    void setRestStemType(int32_t type) { m_restStemType = type; }
    int32_t restStemLength() const { return m_restStemLength; }
    void setRestStemLength(int32_t setting) { m_restStemLength = setting; }
    // A tuplet built over fewer events than its doubled ratio halves it back
    // (6:4 over three equal quarters shows 3:2).
    bool reduceTuplets() const { return m_reduceTuplets; }
    void setReduceTuplets(bool reduce) { m_reduceTuplets = reduce; }

private:
    int32_t m_guidoLevel = 0;
    bool m_guidoBeamBox = false;
    bool m_guidoSlurData = false;
    float m_slurCurve = 0.8f;
    int32_t m_slurType = 0;
    bool m_gdShouldUseCR = false;
    bool m_useScoreTempo = false;
    bool m_qlistInSeconds = false;
    // A renaissance lute in G with four diapasons.
    std::array<int32_t, luteCourses> m_luteStrings {67, 62, 57, 53, 48, 43};
    std::array<int32_t, bassCourses> m_bassStrings {41, 39, 38, 36};
    bool m_useNaturals = true;
    bool m_useMensur = false;
    bool m_lyricButtonsOn = false;
    std::string m_lyricFontName = "Helvetica";
    float m_lyricFontSize = 11.0f;
    int32_t m_dashType = 0;
    int32_t m_dashLength = 2;
    int32_t m_underscorePosition = 2;
    int32_t m_dynamicSteps = -8;
    bool m_alignDynamics = false;
    int32_t m_crescWidthTag = 2;
    bool m_editLyrics = true;
    bool m_useTickBarlines = false;
    int32_t m_currentVel = 64;
    bool m_performGlissando = false;
    bool m_performTremolo = true;
    bool m_performTrill = true;
    bool m_performTremoloBeam = true;
    bool m_controlPointsOn = false;
    int32_t m_stemLength = 3;
    int32_t m_accidentalRule = 0;
    int32_t m_showScoreDuration = 0;
    bool m_shouldDrawConductor = false;
    bool m_colourVoices = true;
    bool m_inPerformanceMode = false;
    float m_firstBeatDistance = 0.6f;
    bool m_autoFormat = true;
    bool m_includeRestsInBeams = false;
    bool m_formatNotes = true;
    bool m_formatLyrics = true;
    float m_compression = 0.4f;
    bool m_countGraphicNotes = false;
    int32_t m_beamThicknessIndex = 0;
    int32_t m_beamSpacingIndex = 0;
    int32_t m_restStemType = 0;
    int32_t m_restStemLength = 1;
    bool m_reduceTuplets = false;
    Colour m_selectionColour =
        Colour::calibratedRGB(defaultSelectionRed, defaultSelectionGreen, defaultSelectionBlue, 1.0f);
};

}  // namespace tessarel
