#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

struct SetupQuickScore;
struct SetupScoreRecord;
struct SetupPrintSettings;

// The values of the new-score set-up dialog, in points, as the dialog hands
// them to the score that is built from them. The window layer shows and edits
// them; a score built without a window takes them as they stand. A new record
// holds a plain piano page (one page of four systems of two staves, 4/4,
// C major, a US letter page with one-inch margins); `revert` gives the set-up's
// built-in values instead (five systems of three measures on Letter at 86 %).
//
// Page lengths are kept in points but always as a whole number of quarters of
// the current measurement unit, because that is what the dialog shows and what
// a template stores: every rule that computes a page length truncates it so.
class SetupController {
public:
    static constexpr int32_t maxStaves = 80;
    // Custom brace and barline groups: pairs of staff numbers, one type each.
    static constexpr int32_t customGroups = 80;
    static constexpr int32_t groupEntries = 2 * customGroups;
    // Custom gaps below staves 1 to 79 (the last staff has none below it).
    static constexpr int32_t customGaps = maxStaves - 1;
    // The dialog's type controls and a current template cover this many groups.
    static constexpr int32_t typeControls = 56;

    // ---- Paper table -------------------------------------------------------------------
    static constexpr int32_t paperRows = 25;
    static constexpr int32_t customPaperRow = 24;
    // Portrait width and height of a row in points; 0 × 0 for the separator rows of
    // the paper menu and for a row outside the table. The custom row answers the
    // custom size.
    struct PaperRow {
        std::string_view name;
        int32_t width = 0;
        int32_t height = 0;
    };
    static PaperRow paperRow(int32_t row);
    static bool isPaperSeparator(int32_t row);
    // The row's name for rows 1-24, "Letter" for row 0 and any other index.
    static std::string_view paperNameUsing(int32_t row);
    std::string_view paperName() const { return paperNameUsing(m_paperSelection); }

    SetupController();

    // ---- Measurement unit --------------------------------------------------------------
    // The unit the dialog shows lengths in (settings/MeasurementUnits). Changing it
    // truncates the page and margins to quarters of the new unit, as they are shown.
    int32_t measurementUnit() const { return m_unit; }
    void setMeasurementUnit(int32_t unit);
    // Points in one unit of the current unit.
    float pointsPerUnit() const;
    // A length in points truncated to quarters of the current unit.
    float quarterPoints(double points) const;

    // ---- Meter and key -----------------------------------------------------------------
    // 33 and 34 typed in the dialog stand for cut and common time.
    static constexpr int32_t typedCutTime = 33;
    static constexpr int32_t typedCommonTime = 34;
    int32_t numBeats() const;
    int32_t beatType() const;
    int32_t typedNumerator() const { return m_typedNumerator; }
    // The beat unit as its index 0-5 (1, 2, 4, 8, 16, 32).
    int32_t denominatorIndex() const { return m_denominatorIndex; }
    void setDenominatorIndex(int32_t index) { m_denominatorIndex = index; }
    // A numerator as typed and a beat unit (not its index).
    void setMeter(int32_t typedNumerator, int32_t denominator);
    void setCurrentTime(int32_t typedNumerator, int32_t beatUnit) { setMeter(typedNumerator, beatUnit); }
    // The index of a beat unit; any unit not in the menu counts as a quarter.
    static int32_t convertBeatType(int32_t beatUnit);
    int32_t keySignature() const { return m_keySignature; }
    void setKeySignature(int32_t key) { m_keySignature = key; }
    void setCurrentKeySignature(int32_t key) { m_keySignature = key; }

    // ---- Counts and schemes ------------------------------------------------------------
    int32_t systemsPerPage() const { return m_systemsPerPage; }
    int32_t stavesPerSystem() const { return m_stavesPerSystem; }
    int32_t measuresPerSystem() const { return m_measuresPerSystem; }
    int32_t pages() const { return m_pages; }
    // Schemes 0-5; 5 takes the custom groups.
    int32_t barlineType() const { return m_barlineType; }
    int32_t braceType() const { return m_braceType; }
    void setSystemsPerPage(int32_t count) { m_systemsPerPage = count; }
    void setStavesPerSystem(int32_t count) { m_stavesPerSystem = count; }
    void setMeasuresPerSystem(int32_t count) { m_measuresPerSystem = count; }
    void setPages(int32_t count) { m_pages = count; }
    void setBarlineType(int32_t kind) { m_barlineType = kind; }
    void setBraceType(int32_t kind) { m_braceType = kind; }
    void setCurrentBarline(int32_t scheme) { m_barlineType = scheme; }
    void setCurrentBrace(int32_t scheme) { m_braceType = scheme; }

    // ---- Distances ---------------------------------------------------------------------
    // Gaps are typed in staff spaces (a quarter of the point size) and answered
    // in points by the spacing queries.
    float staffSpacing() const { return m_staffLines * ptSize() / 4.0f; }
    float systemSpacing() const { return m_systemLines * ptSize() / 4.0f; }
    float staffDistance() const { return m_staffLines; }
    float systemDistance() const { return m_systemLines; }
    void setStaffSpacingLines(float lines) { m_staffLines = lines; }
    void setSystemSpacingLines(float lines) { m_systemLines = lines; }
    // The dialog's whole-number distance fields (a fraction is dropped).
    void setStaffDistance(float spaces);
    void setSystemDistance(float spaces);
    // The gap below staff i in points: its own gap for 0-78, 0 for 79 (no staff
    // below), the staff spacing for any other index. A staff without a gap of its
    // own follows the staff spacing.
    float scoreStaffSpacingBelow(int32_t staff) const;
    // The gap below staff i in staff spaces, rounded to a half with exact quarters
    // going down (7.25 gives 7); the staff distance, unrounded, past the gaps.
    float staffSpacingBelow(int32_t staff) const;
    // The custom gap below staff i in staff spaces, unrounded.
    float customStaffDistance(int32_t staff) const;
    void setStaffSpacingLinesBelow(int32_t staff, float lines);
    // Every custom gap := spaces.
    void resetStaffSpacing(float spaces);
    // From the top of staff 0 to the top of staff n, in staff spaces, for the
    // preview's group marks: the custom gaps above it plus n staff heights of
    // ptSize / 6 (past the custom gaps the staff spacing stands in).
    float distanceToStaff(int32_t staff) const;

    // ---- Paper and page ----------------------------------------------------------------
    int32_t paperSelection() const { return m_paperSelection; }
    int32_t paperOrientation() const { return m_orientation; }
    // The paper as oriented, in points.
    double paperWidth() const { return m_paperWidth; }
    double paperHeight() const { return m_paperHeight; }
    // Print reduction in percent; the dialog's slider holds half of it.
    int32_t printReduction() const { return m_printReduction; }
    int32_t printSlider() const { return m_printSlider; }
    // The sample's staff point size at the print reduction.
    float samplePointSize() const { return static_cast<float>(m_printReduction) * ptSize() / 100.0f; }
    // The custom paper (row 24) in points.
    double customSizeWidth() const { return m_customWidth; }
    double customSizeHeight() const { return m_customHeight; }
    struct PaperSize {
        double width = 0.0;
        double height = 0.0;
    };
    PaperSize paperSize() const { return {m_paperWidth, m_paperHeight}; }

    // A paper row; a separator or a row outside the table is refused (false) and
    // nothing changes. Runs the page-size rule.
    bool setPaperSelection(int32_t row);
    bool setPaperOrientation(int32_t orientation);
    // Typed percent: rounded, the slider gets half of it (whole), the rule runs.
    void setPrintReduction(float percent);
    // The slider: reduction := twice its value.
    void setPrintSlider(int32_t value);
    // The custom size, in points; applied by the page-size rule when row 24 is
    // chosen. A size that is not positive is refused there.
    void setCustomPaperSize(double widthPoints, double heightPoints);
    // Page-size rule: the page is the paper as oriented enlarged by the inverse of
    // the print reduction, truncated to quarters of the unit. Refused (false,
    // nothing changes) for a paper without size or a reduction of 0.
    bool updatePageSize();

    // Margins as the record keeps them: tMargin and rMargin are the y and x of
    // the top and right margin lines, bMargin and lMargin distances from the
    // bottom and left edges.
    float pageWidth() const { return m_pageWidth; }
    float pageHeight() const { return m_pageHeight; }
    float tMargin() const { return m_pageHeight - m_topMargin; }
    float bMargin() const { return m_bottomMargin; }
    float lMargin() const { return m_leftMargin; }
    float rMargin() const { return m_pageWidth - m_rightMargin; }
    // Distances from the edges.
    float topMarginDistance() const { return m_topMargin; }
    float rightMarginDistance() const { return m_rightMargin; }
    void setPageSize(float width, float height);
    // A page in points, truncated to quarters of the unit as the page fields show it.
    void setPageRect(double width, double height);
    // Distances from the four edges, in points.
    void setMargins(float top, float bottom, float left, float right);
    // The dialog always builds at this staff size.
    static constexpr float ptSize() { return 24.0f; }

    // ---- Clefs -------------------------------------------------------------------------
    // Clef choices 0-8 (8 the extra clef) and the extra clef's tag 8-22.
    static constexpr int32_t extraClefChoice = 8;
    static constexpr int32_t noExtraClef = 8;
    static constexpr int32_t lastExtraClef = 22;
    // A menu tag 0-28 as a clef code (tag 8 no clef, 9-28 codes 320-339); 0 outside.
    static int32_t clefCodeOfTag(int32_t tag);
    // The choice of a clef code: 0-7 for the common clefs, 9-22 for 320-333, else 8.
    static int32_t buttonFromClef(int32_t code);
    int32_t extraClef() const { return m_extraClef; }
    // Tags outside 8-22 are refused.
    bool setExtraClef(int32_t tag);
    int32_t clefChoice(int32_t staff) const;
    void setClefChoice(int32_t staff, int32_t choice);
    // The clef code of staff i as the new score receives it (0 past staff 80).
    int32_t getClef(int32_t staff) const;
    // A code written straight into the clef list; the staff's choice stays.
    void setClef(int32_t staff, int32_t clefCode);
    void setClefOnStaff(int32_t staff, int32_t clefCode) { setClef(staff, clefCode); }
    // The choice that shows a clef code; a code of 320-333 becomes the extra clef
    // (the last one set serves every staff of choice 8).
    void stuffClefIn(int32_t clefCode, int32_t staff);
    // The clef list := the code of every staff's choice.
    void transferAllClefs();

    // ---- Custom braces and barlines ----------------------------------------------------
    // Staff numbers from 1, two entries per group; the first group holding a 0
    // ends the list. Brace types: 0 piano, 1 brace, 2 thin brace; barline types:
    // 0 solid, other dotted.
    int32_t getBraceTypeAt(int32_t group) const;
    int32_t getBarlineTypeAt(int32_t group) const;
    int32_t getBraceDataAt(int32_t index) const;
    int32_t getBarlineDataAt(int32_t index) const;
    void setBraceGroup(int32_t group, int32_t kind, int32_t firstStaff, int32_t lastStaff);
    void setBarlineGroup(int32_t group, int32_t kind, int32_t firstStaff, int32_t lastStaff);
    // The dialog's entry setters: data entries 0-79 and types of groups 0-39, as
    // its controls reach them; other indexes change nothing.
    void setBraceData(int32_t index, int32_t value);
    void setBarlineData(int32_t index, int32_t value);
    void setBraceType(int32_t group, int32_t value);
    void setBarlineType(int32_t group, int32_t value);
    // Every entry of the lists (0-159 and 0-79), for the transfers and templates.
    void setBraceDataEntry(int32_t index, int32_t value);
    void setBarlineDataEntry(int32_t index, int32_t value);
    void setBraceTypeEntry(int32_t group, int32_t value);
    void setBarlineTypeEntry(int32_t group, int32_t value);
    // The dialog's type controls (groups 0-55): type t of group i.
    void setBraceButtonIn(int32_t type, int32_t group);
    void setBarlineButtonIn(int32_t type, int32_t group);
    // A custom-panel control's value: group × 1000 + type, for groups 0-79.
    void customBraceSelected(int32_t value);
    void customBarlineSelected(int32_t value);
    // Brace types 1, barline types 0, every group entry 0.
    void clearBraceData();
    // Both schemes become custom.
    void readCustomData();

    // ---- Labels ------------------------------------------------------------------------
    // Main and abbreviated labels by staff (80), the between-staves ones by gap
    // (79); "" outside a list.
    std::string getMainStringAt(int32_t staff) const;
    std::string getSecondStringAt(int32_t staff) const;
    std::string getAbbreviatedMainStringAt(int32_t staff) const;
    std::string getAbbreviatedSecondStringAt(int32_t staff) const;
    // The abbreviated label when abbreviated labels are on, else the full one.
    std::string checkGetAbbreviatedMainStringAt(int32_t staff) const;
    std::string checkGetAbbreviatedSecondStringAt(int32_t staff) const;
    void setLabels(int32_t staff, std::string main, std::string second = {}, std::string mainAbbreviated = {},
        std::string secondAbbreviated = {});
    void transferMainLabel(int32_t staff, std::string text);
    void transferSecondaryLabel(int32_t staff, std::string text);
    void transferThirdLabel(int32_t staff, std::string text);
    void transferFourthLabel(int32_t staff, std::string text);
    void clearStaffLabels();
    // Main labels := abbreviated ones (right), or the reverse (left), between-staves alike.
    void copyLabelsRight();
    void copyLabelsLeft();
    static constexpr int32_t mainLabelRows = 80;
    static constexpr int32_t secondLabelRows = 79;

    // ---- Flags -------------------------------------------------------------------------
    bool eachStaff() const { return m_eachStaff; }
    bool entireSystem() const { return m_entireSystem; }
    bool hasSystemDividers() const { return m_hasSystemDividers; }
    bool isSpatialScore() const { return m_spatialScore; }
    bool shouldIndentFirstSystem() const { return m_indentFirstSystem; }
    bool shouldUseAbbreviatedStaffLabels() const { return m_useAbbreviatedLabels; }
    // Each staff and entire system are never both on: turning one on turns the
    // other off.
    void setEachStaff(bool on);
    void setEntireSystem(bool on);
    void setHasSystemDividers(bool on) { m_hasSystemDividers = on; }
    void setIndentFirstSystem(bool on) { m_indentFirstSystem = on; }
    void setUseAbbreviatedStaffLabels(bool on) { m_useAbbreviatedLabels = on; }
    // The flag alone (a template or a copied score).
    void setSpatialScore(bool on) { m_spatialScore = on; }
    // The dialog's switch: on, the meter and measure count are remembered and
    // become 1/4 with 10 measures; off, they come back.
    void createSpatialScore(bool on);

    // ---- Group operations --------------------------------------------------------------
    // The built-in values, the paper being the preferences' default row.
    void revert(int32_t defaultPaperRow);
    // Presets for a score of n staves, applied after revert.
    void createSetupWith(int32_t staves);

    // ---- Transfers ---------------------------------------------------------------------
    // The new-score assistant's values (the score is built by the caller).
    void buildSetupFrom(const SetupQuickScore& assistant);
    // An existing score's set-up, as the score document reads it out.
    void copySetupFrom(const SetupScoreRecord& score);
    // An imported Lumora page; margins and counts stay.
    void setFeaturesFromLM(int32_t pages, float pageWidth, float pageHeight, int32_t defaultPaperRow);
    // Orientation, paper and reduction of a score's print settings.
    void setSizeAndOrientationWith(const SetupPrintSettings& print);

private:
    float truncatedShown(double points) const;

    int32_t m_unit = 0;
    int32_t m_typedNumerator = 4;
    int32_t m_denominatorIndex = 2;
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
    int32_t m_paperSelection = 0;
    int32_t m_orientation = 0;
    double m_paperWidth = 612.0;
    double m_paperHeight = 792.0;
    double m_customWidth = 612.0;
    double m_customHeight = 792.0;
    int32_t m_printReduction = 100;
    int32_t m_printSlider = 50;
    float m_pageWidth = 612.0f;
    float m_pageHeight = 792.0f;
    float m_topMargin = 72.0f;
    float m_bottomMargin = 72.0f;
    float m_leftMargin = 72.0f;
    float m_rightMargin = 72.0f;
    int32_t m_keySignature = 0;
    int32_t m_extraClef = noExtraClef;
    std::array<int32_t, maxStaves> m_clefChoices {};
    std::array<int32_t, maxStaves> m_clefs {};
    std::array<int32_t, customGroups> m_braceTypes {};
    std::array<int32_t, customGroups> m_barlineTypes {};
    std::array<int32_t, groupEntries> m_braceData {};
    std::array<int32_t, groupEntries> m_barlineData {};
    std::vector<std::string> m_mainStrings;
    std::vector<std::string> m_secondStrings;
    std::vector<std::string> m_thirdStrings;
    std::vector<std::string> m_fourthStrings;
    bool m_eachStaff = false;
    bool m_entireSystem = true;
    bool m_hasSystemDividers = false;
    bool m_spatialScore = false;
    bool m_indentFirstSystem = false;
    bool m_useAbbreviatedLabels = false;
    int32_t m_rememberMeasures = 3;
    int32_t m_rememberNum = 4;
    int32_t m_rememberDenom = 2;
};

}  // namespace tessarel
