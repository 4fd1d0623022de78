#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessarel {

// The values of the new-score set-up dialog, in points, as the dialog hands
// them to the score that is built from them. The window layer fills them from
// its controls; a score built without a window takes the defaults (one page of
// four systems of two staves, 4/4, C major, a US letter page with one-inch
// margins).
class SetupController {
public:
    static constexpr int32_t maxStaves = 80;
    static constexpr int32_t customGroups = 40;

    SetupController();

    // 33 and 34 typed in the dialog stand for cut and common time.
    static constexpr int32_t typedCutTime = 33;
    static constexpr int32_t typedCommonTime = 34;
    int32_t numBeats() const;
    int32_t beatType() const;
    void setMeter(int32_t typedNumerator, int32_t denominator);

    int32_t systemsPerPage() const { return m_systemsPerPage; }
    int32_t stavesPerSystem() const { return m_stavesPerSystem; }
    int32_t measuresPerSystem() const { return m_measuresPerSystem; }
    int32_t pages() const { return m_pages; }
    int32_t barlineType() const { return m_barlineType; }
    int32_t braceType() const { return m_braceType; }
    void setSystemsPerPage(int32_t count) { m_systemsPerPage = count; }
    void setStavesPerSystem(int32_t count) { m_stavesPerSystem = count; }
    void setMeasuresPerSystem(int32_t count) { m_measuresPerSystem = count; }
    void setPages(int32_t count) { m_pages = count; }
    void setBarlineType(int32_t kind) { m_barlineType = kind; }
    void setBraceType(int32_t kind) { m_braceType = kind; }

    // Gaps are typed in line distances and answered in points.
    float staffSpacing() const { return m_staffLines * ptSize() / 4.0f; }
    float systemSpacing() const { return m_systemLines * ptSize() / 4.0f; }
    void setStaffSpacingLines(float lines) { m_staffLines = lines; }
    void setSystemSpacingLines(float lines) { m_systemLines = lines; }
    // The gap below staff i (its own typed gap, else the staff spacing).
    float scoreStaffSpacingBelow(int32_t staff) const;
    void setStaffSpacingLinesBelow(int32_t staff, float lines);

    // Margins as the record keeps them: tMargin and rMargin are the y and x of
    // the top and right margin lines, bMargin and lMargin distances from the
    // bottom and left edges.
    float pageWidth() const { return m_pageWidth; }
    float pageHeight() const { return m_pageHeight; }
    float tMargin() const { return m_pageHeight - m_topMargin; }
    float bMargin() const { return m_bottomMargin; }
    float lMargin() const { return m_leftMargin; }
    float rMargin() const { return m_pageWidth - m_rightMargin; }
    void setPageSize(float width, float height);
    // Distances from the four edges.
    void setMargins(float top, float bottom, float left, float right);
    // The dialog always builds at this staff size.
    static constexpr float ptSize() { return 24.0f; }

    int32_t keySignature() const { return m_keySignature; }
    void setKeySignature(int32_t key) { m_keySignature = key; }
    // The clef code of staff i (treble for a staff not set).
    int32_t getClef(int32_t staff) const;
    void setClef(int32_t staff, int32_t clefCode);

    // Custom braces and barline groups: staff numbers from 1, two per group.
    int32_t getBraceTypeAt(int32_t group) const;
    int32_t getBarlineTypeAt(int32_t group) const;
    int32_t getBraceDataAt(int32_t index) const;
    int32_t getBarlineDataAt(int32_t index) const;
    void setBraceGroup(int32_t group, int32_t kind, int32_t firstStaff, int32_t lastStaff);
    void setBarlineGroup(int32_t group, int32_t kind, int32_t firstStaff, int32_t lastStaff);

    // Labels by staff; "" for a staff without one.
    std::string getMainStringAt(int32_t staff) const;
    std::string getSecondStringAt(int32_t staff) const;
    std::string getAbbreviatedMainStringAt(int32_t staff) const;
    std::string getAbbreviatedSecondStringAt(int32_t staff) const;
    void setLabels(int32_t staff, std::string main, std::string second = {}, std::string mainAbbreviated = {},
        std::string secondAbbreviated = {});

    bool eachStaff() const { return m_eachStaff; }
    bool entireSystem() const { return m_entireSystem; }
    bool hasSystemDividers() const { return m_hasSystemDividers; }
    bool shouldIndentFirstSystem() const { return m_indentFirstSystem; }
    bool shouldUseAbbreviatedStaffLabels() const { return m_useAbbreviatedLabels; }
    void setEachStaff(bool on) { m_eachStaff = on; }
    void setEntireSystem(bool on) { m_entireSystem = on; }
    void setHasSystemDividers(bool on) { m_hasSystemDividers = on; }
    void setIndentFirstSystem(bool on) { m_indentFirstSystem = on; }
    void setUseAbbreviatedStaffLabels(bool on) { m_useAbbreviatedLabels = on; }

private:
    struct Labels {
        std::string main;
        std::string second;
        std::string mainAbbreviated;
        std::string secondAbbreviated;
    };
    const Labels* labelsOf(int32_t staff) const;

    int32_t m_typedNumerator = 4;
    int32_t m_denominator = 4;
    int32_t m_systemsPerPage = 4;
    int32_t m_stavesPerSystem = 2;
    int32_t m_measuresPerSystem = 4;
    int32_t m_pages = 1;
    int32_t m_barlineType = 0;
    int32_t m_braceType = 0;
    float m_staffLines = 8.0f;
    float m_systemLines = 12.0f;
    std::array<float, maxStaves> m_linesBelow {};
    std::array<bool, maxStaves> m_ownGapBelow {};
    float m_pageWidth = 612.0f;
    float m_pageHeight = 792.0f;
    float m_topMargin = 72.0f;
    float m_bottomMargin = 72.0f;
    float m_leftMargin = 72.0f;
    float m_rightMargin = 72.0f;
    int32_t m_keySignature = 0;
    std::array<int32_t, maxStaves> m_clefs {};
    std::array<int32_t, customGroups> m_braceTypes {};
    std::array<int32_t, customGroups> m_barlineTypes {};
    std::array<int32_t, 2 * customGroups> m_braceData {};
    std::array<int32_t, 2 * customGroups> m_barlineData {};
    std::vector<Labels> m_labels;
    bool m_eachStaff = false;
    bool m_entireSystem = true;
    bool m_hasSystemDividers = false;
    bool m_indentFirstSystem = false;
    bool m_useAbbreviatedLabels = false;
};

}  // namespace tessarel
