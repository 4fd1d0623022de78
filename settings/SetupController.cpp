/*
 * Holds the settings a score's pages are laid out from: paper and page size, meter, staff
 * distances, clefs, groups and labels. Many page lengths pass through quarterPoints, which depends
 * on the current measurement unit. Paper row, orientation and print slider meet in updatePageSize,
 * which derives the page from them. Clefs are held twice, as menu choices and as clef codes, and
 * transferAllClefs carries the choices over to the codes. revert, createSetupWith, buildSetupFrom
 * and copySetupFrom replace large parts of this state at once and rely on that order of steps.
 */
#include "settings/SetupController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "settings/MeasurementUnits.h"
#include "settings/SetupSources.h"

namespace tessarel {

namespace {

constexpr int32_t setupControllerTreble = 10;
constexpr int32_t setupControllerBass = 11;
// numBeats gives out these two codes in place of a beat count, and copySetupFrom turns them back
// into the typed values, so both directions need the same pair.
constexpr int32_t setupControllerCutTime = -33;
constexpr int32_t setupControllerCommonTime = -34;
// Choices index setupControllerClefTags, where entry 0 is 10 and entry 3 is 11, the two codes
// above. Reordering that table means changing these too.
constexpr int32_t setupControllerTrebleChoice = 0;
constexpr int32_t setupControllerBassChoice = 3;

// ISO C3, C4 and B6 stand upright like every other row; the separators (rows 4,
// 7, 12, 17 and 21) have no size and cannot be chosen.
constexpr std::array<SetupController::PaperRow, SetupController::paperRows> setupControllerPaper {{
    {"Letter", 612, 792},
    {"Legal", 612, 1008},
    {"Ledger", 792, 1224},
    {"Ledger", 1224, 792},
    {"Letter", 0, 0},
    {"Executive", 522, 756},
    {"Universal", 842, 1224},
    {"Letter", 0, 0},
    {"A3", 842, 1191},
    {"A4", 595, 842},
    {"A5", 420, 595},
    {"A6", 298, 420},
    {"Letter", 0, 0},
    {"B3", 1032, 1460},
    {"B4", 729, 1032},
    {"B5", 516, 729},
    {"B6", 363, 516},
    {"Letter", 0, 0},
    {"C3", 918, 1298},
    {"C4", 649, 918},
    {"C5", 459, 649},
    {"Letter", 0, 0},
    {"Other", 684, 900},
    {"Other", 792, 1080},
    {"Other", 0, 0},
}};

// The clef codes of the menu tags: the eight common clefs, no clef, then the
// further clefs.
constexpr std::array<int32_t, 29> setupControllerClefTags {10, 12, 13, 11, 14, 15, 16, 17, 0, 320, 321, 322, 323,
    324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 334, 335, 336, 337, 338, 339};

bool setupControllerHasStaff(int32_t staff)
{
    return staff >= 0 && staff < SetupController::maxStaves;
}

// An index outside the table reads as 0, which among the clef tags is also the entry for no clef.
template <class Table>
int32_t setupControllerEntry(const Table& table, int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < table.size() ? table[static_cast<std::size_t>(index)] : 0;
}

// Writes outside the table are dropped silently, so a caller cannot tell from here that nothing
// was stored.
template <class Table>
void setupControllerPut(Table& table, int32_t index, int32_t value)
{
    if (index >= 0 && static_cast<std::size_t>(index) < table.size())
        table[static_cast<std::size_t>(index)] = value;
}

// To nearest with exact halves down, as the dialog's whole-number fields round.
int32_t setupControllerRound(double value)
{
    // Casting infinity or NaN to an integer is undefined, so both become 0 first;
    // setPrintReduction then turns that 0 away as too small.
    if (!std::isfinite(value))
        return 0;
    // 2.5 becomes ceil(2.0) = 2 and 2.6 becomes ceil(2.1) = 3. Below zero, -2.5 goes down to -3.
    return static_cast<int32_t>(std::ceil(value - 0.5));
}

std::string setupControllerLabel(const std::vector<std::string>& list, int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : std::string();
}

// A row outside the list is ignored rather than added, so the row counts the lists were created
// with decide which labels can be stored.
void setupControllerSetLabel(std::vector<std::string>& list, int32_t index, std::string text)
{
    if (index >= 0 && static_cast<std::size_t>(index) < list.size())
        list[static_cast<std::size_t>(index)] = std::move(text);
}

}  // namespace

SetupController::PaperRow SetupController::paperRow(int32_t row)
{
    // An unknown row comes back like a separator, with a name but no size, instead of reading past
    // the table.
    if (row < 0 || row >= paperRows)
        return {"Letter", 0, 0};
    return setupControllerPaper[static_cast<std::size_t>(row)];
}

bool SetupController::isPaperSeparator(int32_t row)
{
    // These numbers repeat the separators' positions in setupControllerPaper and have to move with
    // them. Size alone cannot tell them apart, since row 24 is 0 by 0 too but is no separator.
    return row == 4 || row == 7 || row == 12 || row == 17 || row == 21;
}

std::string_view SetupController::paperNameUsing(int32_t row)
{
    return paperRow(row).name;
}

SetupController::SetupController()
    : m_mainStrings(mainLabelRows)
    , m_secondStrings(secondLabelRows)
    , m_thirdStrings(mainLabelRows)
    , m_fourthStrings(secondLabelRows)
{
    // Codes and choices are filled in matching pairs because transferAllClefs is not called here:
    // code 10 with choice 0, then code 11 with choice 3 on the second staff.
    m_clefs.fill(setupControllerTreble);
    m_clefChoices.fill(setupControllerTrebleChoice);
    // The two staves of the default score are a piano's.
    m_clefs[1] = setupControllerBass;
    m_clefChoices[1] = setupControllerBassChoice;
}

// ---- Measurement unit ---------------------------------------------------------------------

float SetupController::pointsPerUnit() const
{
    // m_unit is used as an index without a check, so it has to stay a valid unit;
    // setMeasurementUnit tests a new one before storing it.
    return measureDiv[static_cast<std::size_t>(m_unit)];
}

float SetupController::truncatedShown(double points) const
{
    return static_cast<float>(truncateToQuarter(points / static_cast<double>(pointsPerUnit())));
}

// Converts to the current unit, truncates there and converts back, so the stored points agree with
// the figure truncatedShown gives. The result depends on m_unit at the time of the call.
float SetupController::quarterPoints(double points) const
{
    return truncatedShown(points) * pointsPerUnit();
}

void SetupController::setMeasurementUnit(int32_t unit)
{
    if (!isMeasurementUnit(unit) || unit == m_unit)
        return;
    // The unit changes first because quarterPoints reads it. Each length is then truncated again
    // in the new unit, so switching there and back may not restore the earlier lengths.
    m_unit = unit;
    m_pageWidth = quarterPoints(m_pageWidth);
    m_pageHeight = quarterPoints(m_pageHeight);
    m_topMargin = quarterPoints(m_topMargin);
    m_bottomMargin = quarterPoints(m_bottomMargin);
    m_leftMargin = quarterPoints(m_leftMargin);
    m_rightMargin = quarterPoints(m_rightMargin);
}

// ---- Meter --------------------------------------------------------------------------------

int32_t SetupController::numBeats() const
{
    if (m_typedNumerator == typedCutTime)
        return setupControllerCutTime;
    if (m_typedNumerator == typedCommonTime)
        return setupControllerCommonTime;
    return m_typedNumerator;
}

int32_t SetupController::beatType() const
{
    // Typed cut and common time bring their own beat units, whatever the denominator index holds.
    if (m_typedNumerator == typedCutTime)
        return 2;
    if (m_typedNumerator == typedCommonTime)
        return 4;
    // The index is a power of two: 3 gives 1 << 3 = 8. The clamp keeps the result between 1 and
    // 32.
    return 1 << std::clamp(m_denominatorIndex, 0, 5);
}

void SetupController::setMeter(int32_t typedNumerator, int32_t denominator)
{
    m_typedNumerator = typedNumerator;
    m_denominatorIndex = convertBeatType(denominator);
}

// Undoes the shift in beatType: 8 gives 3, and 1 << 3 is 8 again. A unit that is not listed, such
// as 64, gets index 2 just as 4 does.
int32_t SetupController::convertBeatType(int32_t beatUnit)
{
    switch (beatUnit) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 8:
        return 3;
    case 16:
        return 4;
    case 32:
        return 5;
    default:
        return 2;
    }
}

// ---- Distances ----------------------------------------------------------------------------

void SetupController::setStaffDistance(float spaces)
{
    // General distances keep whole spaces, so 7.9 is stored as 7. Distances given to single gaps
    // by setStaffSpacingLinesBelow keep their fraction.
    m_staffLines = std::trunc(spaces);
}

void SetupController::setSystemDistance(float spaces)
{
    m_systemLines = std::trunc(spaces);
}

// A gap not marked in m_ownGapBelow follows m_staffLines, so a change of the general distance
// moves just those gaps.
float SetupController::customStaffDistance(int32_t staff) const
{
    if (staff < 0 || staff >= customGaps || !m_ownGapBelow[static_cast<std::size_t>(staff)])
        return m_staffLines;
    return m_linesBelow[static_cast<std::size_t>(staff)];
}

// Scales staff spaces by a quarter of ptSize(): at 24 one space is 6, so a distance of 8 gives 48.
// The index customGaps gives 0, while other indexes out of range get the general spacing.
float SetupController::scoreStaffSpacingBelow(int32_t staff) const
{
    if (staff == customGaps)
        return 0.0f;
    if (staff < 0 || staff > customGaps)
        return staffSpacing();
    return customStaffDistance(staff) * ptSize() / 4.0f;
}

float SetupController::staffSpacingBelow(int32_t staff) const
{
    if (staff < 0 || staff >= customGaps)
        return m_staffLines;
    // Doubling, rounding and halving gives steps of half a space: 7.3 goes to 14.6, 15 and 7.5,
    // while 7.25 goes to 14.5, 14 and 7, since exact halves round down.
    return static_cast<float>(setupControllerRound(2.0 * static_cast<double>(customStaffDistance(staff)))) / 2.0f;
}

void SetupController::setStaffSpacingLinesBelow(int32_t staff, float lines)
{
    if (staff < 0 || staff >= customGaps)
        return;
    m_linesBelow[static_cast<std::size_t>(staff)] = lines;
    // With this mark set, customStaffDistance reads the value above, and a later setStaffDistance
    // no longer reaches this gap.
    m_ownGapBelow[static_cast<std::size_t>(staff)] = true;
}

void SetupController::resetStaffSpacing(float spaces)
{
    for (int32_t staff = 0; staff < customGaps; ++staff)
        setStaffSpacingLinesBelow(staff, spaces);
}

// Adds the gaps above the staff and one staff height for each staff passed, in staff spaces. At a
// ptSize() of 24 the height is 4, so staff 2 below two gaps of 8 lies at 16 + 8 = 24.
float SetupController::distanceToStaff(int32_t staff) const
{
    if (staff <= 0)
        return 0.0f;
    const float staffHeight = ptSize() / 6.0f;
    // From maxStaves on, the single gaps are not looked up and the general distance counts for
    // each one.
    if (staff >= maxStaves)
        return static_cast<float>(staff) * (m_staffLines + staffHeight);
    float distance = 0.0f;
    for (int32_t above = 0; above < staff; ++above)
        distance += customStaffDistance(above);
    return distance + static_cast<float>(staff) * staffHeight;
}

// ---- Paper and page -----------------------------------------------------------------------

bool SetupController::setPaperSelection(int32_t row)
{
    if (row < 0 || row >= paperRows || isPaperSeparator(row))
        return false;
    // updatePageSize works from the member, so the row is stored first and put back on failure.
    // Choosing the custom row while its size is empty ends that way, with the old paper and page
    // both kept.
    const int32_t previous = m_paperSelection;
    m_paperSelection = row;
    if (!updatePageSize()) {
        m_paperSelection = previous;
        return false;
    }
    return true;
}

bool SetupController::setPaperOrientation(int32_t orientation)
{
    if (orientation != 0 && orientation != 1)
        return false;
    // The orientation is kept even if updatePageSize finds no usable size; the next call that
    // succeeds applies it.
    m_orientation = orientation;
    updatePageSize();
    return true;
}

void SetupController::setPrintReduction(float percent)
{
    const int32_t reduction = setupControllerRound(percent);
    // Whole-number halving would turn 1 into a slider of 0, which updatePageSize cannot divide by.
    if (reduction <= 1)
        return;
    m_printReduction = reduction;
    // The page is computed from the slider, not from the percentage: 87 is remembered as 87, but
    // slider 43 gives a page at 86 percent.
    m_printSlider = reduction / 2;
    updatePageSize();
}

void SetupController::setPrintSlider(int32_t value)
{
    if (value <= 0)
        return;
    m_printSlider = value;
    m_printReduction = 2 * value;
    updatePageSize();
}

// Stores the size without touching the page, which follows at the next updatePageSize while the
// custom row is selected.
void SetupController::setCustomPaperSize(double widthPoints, double heightPoints)
{
    m_customWidth = widthPoints;
    m_customHeight = heightPoints;
}

bool SetupController::updatePageSize()
{
    double width = m_customWidth;
    double height = m_customHeight;
    if (m_paperSelection != customPaperRow) {
        const PaperRow row = paperRow(m_paperSelection);
        width = row.width;
        height = row.height;
    }
    // A separator row, an empty custom size or a slider at 0 has no page: the
    // page stays as it was rather than being divided by nothing.
    const double reduction = m_printSlider * 2.0 / 100.0;
    // Written as !(x > 0.0), the tests also refuse NaN, for which x <= 0.0 would be false. They
    // come before the first assignment, so a false return means that no member has changed.
    if (!(width > 0.0) || !(height > 0.0) || !(reduction > 0.0) || !std::isfinite(width) || !std::isfinite(height))
        return false;
    // Swapping before both pairs of assignments turns paper and page together.
    if (m_orientation == 1)
        std::swap(width, height);
    m_paperWidth = width;
    m_paperHeight = height;
    // A smaller print scale makes room for a larger page: Letter at slider 43 is 612 / 0.86, about
    // 711.6 points wide, before quarterPoints truncates it.
    m_pageWidth = quarterPoints(width / reduction);
    m_pageHeight = quarterPoints(height / reduction);
    return true;
}

// Takes the values as given, without the quarter step that setPageRect applies. Neither of the two
// changes the paper.
void SetupController::setPageSize(float width, float height)
{
    m_pageWidth = width;
    m_pageHeight = height;
}

void SetupController::setPageRect(double width, double height)
{
    m_pageWidth = quarterPoints(width);
    m_pageHeight = quarterPoints(height);
}

void SetupController::setMargins(float top, float bottom, float left, float right)
{
    m_topMargin = top;
    m_bottomMargin = bottom;
    m_leftMargin = left;
    m_rightMargin = right;
}

// ---- Clefs --------------------------------------------------------------------------------

int32_t SetupController::clefCodeOfTag(int32_t tag)
{
    return setupControllerEntry(setupControllerClefTags, tag);
}

// Finds the menu tag that clefCodeOfTag would turn back into the code: 321 gives 321 - 320 + 9 =
// 10, and entry 10 of the tag table is 321. A code matched by neither step falls to
// extraClefChoice.
int32_t SetupController::buttonFromClef(int32_t code)
{
    for (int32_t choice = 0; choice < extraClefChoice; ++choice)
        if (setupControllerClefTags[static_cast<std::size_t>(choice)] == code)
            return choice;
    if (code >= 320 && code <= 333)
        return code - 320 + 9;
    return extraClefChoice;
}

bool SetupController::setExtraClef(int32_t tag)
{
    if (tag < noExtraClef || tag > lastExtraClef)
        return false;
    m_extraClef = tag;
    return true;
}

int32_t SetupController::clefChoice(int32_t staff) const
{
    return setupControllerHasStaff(staff) ? m_clefChoices[static_cast<std::size_t>(staff)] : extraClefChoice;
}

void SetupController::setClefChoice(int32_t staff, int32_t choice)
{
    if (setupControllerHasStaff(staff) && choice >= 0 && choice <= extraClefChoice)
        m_clefChoices[static_cast<std::size_t>(staff)] = choice;
}

int32_t SetupController::getClef(int32_t staff) const
{
    return setupControllerHasStaff(staff) ? m_clefs[static_cast<std::size_t>(staff)] : 0;
}

// Changes the code alone. The staff's menu choice stays as it was, so a later transferAllClefs
// overwrites what is set here.
void SetupController::setClef(int32_t staff, int32_t clefCode)
{
    if (setupControllerHasStaff(staff))
        m_clefs[static_cast<std::size_t>(staff)] = clefCode;
}

// Sets the choice and not the code, which is why copySetupFrom calls transferAllClefs afterwards.
// A tag of extraClefChoice or above goes into m_extraClef, and the staff merely records that it
// uses the further clef.
void SetupController::stuffClefIn(int32_t clefCode, int32_t staff)
{
    int32_t choice = buttonFromClef(clefCode);
    if (choice >= extraClefChoice) {
        m_extraClef = choice;
        choice = extraClefChoice;
    }
    setClefChoice(staff, choice);
}

// Staves on extraClefChoice share the one m_extraClef, so that has to be set before this runs.
void SetupController::transferAllClefs()
{
    for (std::size_t staff = 0; staff < m_clefs.size(); ++staff) {
        const int32_t choice = m_clefChoices[staff];
        m_clefs[staff] = clefCodeOfTag(choice == extraClefChoice ? m_extraClef : choice);
    }
}

// ---- Groups -------------------------------------------------------------------------------

int32_t SetupController::getBraceTypeAt(int32_t group) const { return setupControllerEntry(m_braceTypes, group); }
int32_t SetupController::getBarlineTypeAt(int32_t group) const { return setupControllerEntry(m_barlineTypes, group); }
int32_t SetupController::getBraceDataAt(int32_t index) const { return setupControllerEntry(m_braceData, index); }
int32_t SetupController::getBarlineDataAt(int32_t index) const { return setupControllerEntry(m_barlineData, index); }

// A group owns two neighbouring data entries: group 2 keeps its first staff in entry 4 and its
// last in entry 5. setBarlineGroup uses the same layout in its own tables.
void SetupController::setBraceGroup(int32_t group, int32_t kind, int32_t firstStaff, int32_t lastStaff)
{
    if (group < 0 || group >= customGroups)
        return;
    setBraceTypeEntry(group, kind);
    setBraceDataEntry(2 * group, firstStaff);
    setBraceDataEntry(2 * group + 1, lastStaff);
}

void SetupController::setBarlineGroup(int32_t group, int32_t kind, int32_t firstStaff, int32_t lastStaff)
{
    if (group < 0 || group >= customGroups)
        return;
    setBarlineTypeEntry(group, kind);
    setBarlineDataEntry(2 * group, firstStaff);
    setBarlineDataEntry(2 * group + 1, lastStaff);
}

void SetupController::setBraceData(int32_t index, int32_t value)
{
    if (index >= 0 && index < customGroups)
        setBraceDataEntry(index, value);
}

void SetupController::setBarlineData(int32_t index, int32_t value)
{
    if (index >= 0 && index < customGroups)
        setBarlineDataEntry(index, value);
}

void SetupController::setBraceType(int32_t group, int32_t value)
{
    if (group >= 0 && group < customGroups / 2)
        setBraceTypeEntry(group, value);
}

void SetupController::setBarlineType(int32_t group, int32_t value)
{
    if (group >= 0 && group < customGroups / 2)
        setBarlineTypeEntry(group, value);
}

void SetupController::setBraceDataEntry(int32_t index, int32_t value) { setupControllerPut(m_braceData, index, value); }
void SetupController::setBarlineDataEntry(int32_t index, int32_t value)
{
    setupControllerPut(m_barlineData, index, value);
}
void SetupController::setBraceTypeEntry(int32_t group, int32_t value) { setupControllerPut(m_braceTypes, group, value); }
void SetupController::setBarlineTypeEntry(int32_t group, int32_t value)
{
    setupControllerPut(m_barlineTypes, group, value);
}

void SetupController::setBraceButtonIn(int32_t type, int32_t group)
{
    if (group >= 0 && group < typeControls)
        setBraceTypeEntry(group, type);
}

void SetupController::setBarlineButtonIn(int32_t type, int32_t group)
{
    if (group >= 0 && group < typeControls)
        setBarlineTypeEntry(group, type);
}

void SetupController::customBraceSelected(int32_t value)
{
    // The value packs group and kind in decimal: 3002 is kind 2 for group 3. Negative values need
    // their own test, because -5 / 1000 is 0 and would pass as group 0.
    if (value >= 0 && value / 1000 < customGroups)
        setBraceTypeEntry(value / 1000, value % 1000);
}

void SetupController::customBarlineSelected(int32_t value)
{
    if (value >= 0 && value / 1000 < customGroups)
        setBarlineTypeEntry(value / 1000, value % 1000);
}

void SetupController::clearBraceData()
{
    // The cleared states differ: brace kinds go to 1, barline kinds to 0.
    m_braceTypes.fill(1);
    m_barlineTypes.fill(0);
    m_braceData.fill(0);
    m_barlineData.fill(0);
}

void SetupController::readCustomData()
{
    // Nothing is read here. Both schemes switch to 5, the value buildSetupFrom sets for its custom
    // groups, and the group tables stay as they are.
    m_barlineType = 5;
    m_braceType = 5;
}

// ---- Labels -------------------------------------------------------------------------------

std::string SetupController::getMainStringAt(int32_t staff) const { return setupControllerLabel(m_mainStrings, staff); }
std::string SetupController::getSecondStringAt(int32_t staff) const
{
    return setupControllerLabel(m_secondStrings, staff);
}
std::string SetupController::getAbbreviatedMainStringAt(int32_t staff) const
{
    return setupControllerLabel(m_thirdStrings, staff);
}
std::string SetupController::getAbbreviatedSecondStringAt(int32_t staff) const
{
    return setupControllerLabel(m_fourthStrings, staff);
}

std::string SetupController::checkGetAbbreviatedMainStringAt(int32_t staff) const
{
    // The flag alone decides: with abbreviations on, a staff that has none gives an empty string,
    // not its full label.
    return m_useAbbreviatedLabels ? getAbbreviatedMainStringAt(staff) : getMainStringAt(staff);
}

std::string SetupController::checkGetAbbreviatedSecondStringAt(int32_t staff) const
{
    return m_useAbbreviatedLabels ? getAbbreviatedSecondStringAt(staff) : getSecondStringAt(staff);
}

void SetupController::setLabels(
    int32_t staff, std::string main, std::string second, std::string mainAbbreviated, std::string secondAbbreviated)
{
    transferMainLabel(staff, std::move(main));
    transferSecondaryLabel(staff, std::move(second));
    transferThirdLabel(staff, std::move(mainAbbreviated));
    transferFourthLabel(staff, std::move(secondAbbreviated));
}

void SetupController::transferMainLabel(int32_t staff, std::string text)
{
    setupControllerSetLabel(m_mainStrings, staff, std::move(text));
}
void SetupController::transferSecondaryLabel(int32_t staff, std::string text)
{
    setupControllerSetLabel(m_secondStrings, staff, std::move(text));
}
void SetupController::transferThirdLabel(int32_t staff, std::string text)
{
    setupControllerSetLabel(m_thirdStrings, staff, std::move(text));
}
void SetupController::transferFourthLabel(int32_t staff, std::string text)
{
    setupControllerSetLabel(m_fourthStrings, staff, std::move(text));
}

void SetupController::clearStaffLabels()
{
    m_mainStrings.assign(mainLabelRows, {});
    m_secondStrings.assign(secondLabelRows, {});
    m_thirdStrings.assign(mainLabelRows, {});
    m_fourthStrings.assign(secondLabelRows, {});
}

void SetupController::copyLabelsRight()
{
    // The abbreviated labels replace the full ones, which are lost; copyLabelsLeft goes the other
    // way. Whole lists can be assigned because both lists of a pair have the same number of rows.
    m_mainStrings = m_thirdStrings;
    m_secondStrings = m_fourthStrings;
}

void SetupController::copyLabelsLeft()
{
    m_thirdStrings = m_mainStrings;
    m_fourthStrings = m_secondStrings;
}

// ---- Flags --------------------------------------------------------------------------------

void SetupController::setEachStaff(bool on)
{
    // Turning this on clears m_entireSystem, and setEntireSystem does the reverse, but turning
    // either off leaves the other alone, so both may be off.
    m_eachStaff = on;
    if (on)
        m_entireSystem = false;
}

void SetupController::setEntireSystem(bool on)
{
    m_entireSystem = on;
    if (on)
        m_eachStaff = false;
}

void SetupController::createSpatialScore(bool on)
{
    // Without this return, a second call with true would remember the values set below in place of
    // the real meter and measures, and switching off could not bring those back.
    if (on == m_spatialScore)
        return;
    m_spatialScore = on;
    if (on) {
        m_rememberMeasures = m_measuresPerSystem;
        m_rememberNum = m_typedNumerator;
        m_rememberDenom = m_denominatorIndex;
        // Numerator 1 with denominator index 2 makes a 1/4 meter, since beatType gives 1 << 2 = 4.
        m_typedNumerator = 1;
        m_denominatorIndex = 2;
        m_measuresPerSystem = 10;
    } else {
        m_typedNumerator = m_rememberNum;
        m_denominatorIndex = m_rememberDenom;
        m_measuresPerSystem = m_rememberMeasures;
    }
}

// ---- Group operations ---------------------------------------------------------------------

void SetupController::revert(int32_t defaultPaperRow)
{
    clearBraceData();
    clearStaffLabels();
    m_pages = 1;
    // These lengths are truncated in the current unit, which is not reset here. The page size is
    // provisional, as the closing updatePageSize derives it anew from the paper.
    m_pageWidth = quarterPoints(8.5 * 72.0);
    m_pageHeight = quarterPoints(11.0 * 72.0);
    m_topMargin = quarterPoints(72.0);
    m_bottomMargin = quarterPoints(72.0);
    m_leftMargin = quarterPoints(54.0);
    m_rightMargin = quarterPoints(36.0);
    m_extraClef = noExtraClef;
    m_measuresPerSystem = 3;
    m_stavesPerSystem = 2;
    m_systemsPerPage = 5;
    m_typedNumerator = 4;
    m_denominatorIndex = 2;
    m_keySignature = 0;
    m_barlineType = 0;
    m_braceType = 0;
    m_clefChoices.fill(extraClefChoice);
    m_clefChoices[0] = setupControllerTrebleChoice;
    m_clefChoices[1] = setupControllerBassChoice;
    m_eachStaff = false;
    m_entireSystem = false;
    m_hasSystemDividers = false;
    m_useAbbreviatedLabels = false;
    m_indentFirstSystem = false;
    m_spatialScore = false;
    m_systemLines = 12.0f;
    m_staffLines = 8.0f;
    // Gaps with a distance of their own ignore m_staffLines, so they have to be set to 8 as well.
    resetStaffSpacing(8.0f);
    m_printSlider = 43;
    m_printReduction = 86;
    m_customWidth = 612.0;
    m_customHeight = 792.0;
    // A default row that is out of range or a separator names no paper, so row 0, Letter, takes
    // its place.
    const bool usable = defaultPaperRow >= 0 && defaultPaperRow < paperRows && !isPaperSeparator(defaultPaperRow);
    m_paperSelection = usable ? defaultPaperRow : 0;
    m_orientation = 0;
    m_clefs.fill(0);
    m_clefs[0] = setupControllerTreble;
    m_clefs[1] = setupControllerBass;
    // Has to come after the row, orientation, slider and custom size, since it reads them. For
    // Letter the height becomes 792 / 0.86, about 920.9 points before truncation.
    updatePageSize();
}

void SetupController::createSetupWith(int32_t staves)
{
    // Together with the later loop this gives at most the first ten staves the treble choice;
    // staves after them keep the choice they had.
    for (int32_t staff = 0; staff < std::min(staves, 6); ++staff)
        setClefChoice(staff, setupControllerTrebleChoice);
    m_typedNumerator = 4;
    m_denominatorIndex = 2;
    m_keySignature = 0;
    m_measuresPerSystem = 3;
    m_stavesPerSystem = staves;
    // More staves make a taller system, so fewer go on a page: 1 staff gives 10 systems, 4 staves
    // give 2 and 6 give 1.
    if (staves <= 1)
        m_systemsPerPage = 10;
    else if (staves == 2)
        m_systemsPerPage = 5;
    else if (staves == 3)
        m_systemsPerPage = 3;
    else if (staves <= 5)
        m_systemsPerPage = 2;
    else
        m_systemsPerPage = 1;
    for (int32_t staff = 6; staff < std::min(staves, 10); ++staff)
        setClefChoice(staff, setupControllerTrebleChoice);
    m_barlineType = 1;
    m_braceType = 1;
    m_systemLines = 12.0f;
    m_staffLines = 7.0f;
    // The loops above set choices, so without this call getClef would still return the old codes.
    transferAllClefs();
}

// ---- Transfers ----------------------------------------------------------------------------

void SetupController::buildSetupFrom(const SetupQuickScore& assistant)
{
    // The instrument loop writes labels just for instruments that have names, so earlier ones
    // would otherwise show through on the remaining rows.
    clearStaffLabels();
    m_pages = 1;
    m_paperSelection = assistant.paperSelection;
    m_orientation = assistant.paperOrientation == 1 ? 1 : 0;
    m_topMargin = assistant.tMargin;
    m_bottomMargin = assistant.bMargin;
    m_leftMargin = assistant.lMargin;
    m_rightMargin = assistant.rMargin;
    m_spatialScore = false;
    if (assistant.printReduction > 1) {
        m_printReduction = assistant.printReduction;
        m_printSlider = assistant.printReduction / 2;
    }
    // The custom size has to be stored before updatePageSize, which reads it for this row.
    if (assistant.paperSelection == customPaperRow)
        setCustomPaperSize(assistant.customWidth, assistant.customHeight);
    updatePageSize();
    m_barlineType = 5;
    m_braceType = 5;
    // The assistant's barline groups are the custom ones: neither one line over
    // the whole system nor one per staff may stand in for them.
    m_entireSystem = false;
    m_eachStaff = false;
    setCurrentTime(assistant.numerator, assistant.denominator);
    m_keySignature = assistant.keySig;
    m_systemsPerPage = assistant.sPerPage;
    setSystemDistance(assistant.distSystem);
    m_measuresPerSystem = assistant.mPerSystem;
    setStaffDistance(assistant.distStaff);
    m_stavesPerSystem = assistant.sPerSystem;
    for (int32_t entry = 0; entry < groupEntries; ++entry) {
        setBarlineDataEntry(entry, assistant.barlineData[static_cast<std::size_t>(entry)]);
        setBraceDataEntry(entry, assistant.braceData[static_cast<std::size_t>(entry)]);
    }
    for (int32_t group = 0; group < customGroups; ++group) {
        setBarlineTypeEntry(group, assistant.barlineTypes[static_cast<std::size_t>(group)]);
        setBraceTypeEntry(group, assistant.braceTypes[static_cast<std::size_t>(group)]);
    }
    int32_t staff = 0;
    for (const SetupQuickScore::Instrument& instrument : assistant.ensemble) {
        const int32_t count = instrument.numStaves;
        if (count <= 0)
            continue;
        // At most three clefs are read for an instrument, while staff below advances by the full
        // count, so the next instrument still starts on its own first staff.
        for (int32_t k = 0; k < std::min(count, 3); ++k)
            setClef(staff + k, instrument.clefs[static_cast<std::size_t>(k)]);
        // A two-staff instrument is named between its staves, a three-staff one
        // beside its middle staff.
        const bool labelled = count >= 1 && count <= 3;
        if (labelled && !instrument.label.empty()) {
            // For an instrument starting at staff 4, two staves use row 4 of the second labels,
            // three use main row 4 + 3 / 2 = 5, and one uses main row 4.
            if (count == 2)
                transferSecondaryLabel(staff, instrument.label);
            else
                transferMainLabel(staff + count / 2, instrument.label);
            m_indentFirstSystem = true;
        }
        if (labelled && !instrument.abbreviation.empty()) {
            if (count == 2)
                transferFourthLabel(staff, instrument.abbreviation);
            else
                transferThirdLabel(staff + count / 2, instrument.abbreviation);
            m_useAbbreviatedLabels = true;
        }
        staff += count;
    }
    // The gaps take the distance with its fraction, unlike setStaffDistance: 7.5 leaves
    // m_staffLines at 7 and the gaps at 7.5.
    resetStaffSpacing(assistant.distStaff);
    m_hasSystemDividers = assistant.addSystemDivider;
}

void SetupController::copySetupFrom(const SetupScoreRecord& score)
{
    const double unit = pointsPerUnit();
    m_pages = score.pages;
    // Page width and height come before the top and right margins, which are measured back from
    // them: on a height of 792, a tMargin of 720 means a margin of 72.
    m_pageWidth = quarterPoints(score.pageWidth);
    m_pageHeight = quarterPoints(score.pageHeight);
    // The record keeps the top and right margins as coordinates.
    m_topMargin = static_cast<float>(truncateToQuarter((m_pageHeight - score.tMargin) / unit) * unit);
    m_bottomMargin = quarterPoints(score.bMargin);
    m_leftMargin = quarterPoints(score.lMargin);
    m_rightMargin = static_cast<float>(truncateToQuarter((m_pageWidth - score.rMargin) / unit) * unit);
    m_spatialScore = score.spatialScore;
    m_measuresPerSystem = score.measuresPerSystem;
    m_stavesPerSystem = score.stavesPerSystem;
    m_systemsPerPage = score.systemsPerPage;
    // Reverses numBeats, so that the two codes are stored as typed values and not as negative beat
    // counts.
    if (score.numeratorCode == setupControllerCutTime)
        m_typedNumerator = typedCutTime;
    else if (score.numeratorCode == setupControllerCommonTime)
        m_typedNumerator = typedCommonTime;
    else
        m_typedNumerator = score.numeratorCode;
    m_denominatorIndex = convertBeatType(score.beatUnit);
    m_keySignature = score.key;
    m_barlineType = score.barlineScheme;
    m_braceType = score.braceScheme;
    // Codes past maxStaves are dropped. If the record has fewer, the remaining staves keep their
    // choices, and transferAllClefs carries those over too.
    const int32_t clefCount = static_cast<int32_t>(std::min<std::size_t>(score.clefCodes.size(), maxStaves));
    for (int32_t staff = 0; staff < clefCount; ++staff)
        stuffClefIn(score.clefCodes[static_cast<std::size_t>(staff)], staff);
    transferAllClefs();
    m_eachStaff = score.eachStaff;
    m_entireSystem = score.entireSystem;
    for (int32_t group = 0; group < customGroups; ++group) {
        setBraceTypeEntry(group, score.braceTypes[static_cast<std::size_t>(group)]);
        setBarlineTypeEntry(group, score.barlineTypes[static_cast<std::size_t>(group)]);
    }
    for (int32_t entry = 0; entry < groupEntries; ++entry) {
        setBraceDataEntry(entry, score.braceData[static_cast<std::size_t>(entry)]);
        setBarlineDataEntry(entry, score.barlineData[static_cast<std::size_t>(entry)]);
    }
    clearStaffLabels();
    for (int32_t row = 0; row < mainLabelRows; ++row) {
        // A record list with fewer rows gives empty strings here instead of a read past its end.
        transferMainLabel(row, setupControllerLabel(score.mainStrings, row));
        transferThirdLabel(row, setupControllerLabel(score.mainAbbrevStrings, row));
    }
    for (int32_t row = 0; row < secondLabelRows; ++row) {
        transferSecondaryLabel(row, setupControllerLabel(score.secondStrings, row));
        transferFourthLabel(row, setupControllerLabel(score.secondAbbrevStrings, row));
    }
    m_useAbbreviatedLabels = score.useAbbreviatedLabels;
    m_indentFirstSystem = score.indentFirstSystem;
    m_hasSystemDividers = score.hasSystemDividers;
    // This sets paper, orientation and reduction without calling updatePageSize, so the page size
    // taken from the record stands.
    setSizeAndOrientationWith(score.printInfo);
    // Six points are one staff space at the point size 24.
    m_staffLines = score.staffSpacing / 6.0f;
    m_systemLines = score.systemSpacing / 6.0f;
    // Each gap gets its own distance, even one equal to the general spacing, so later changes to
    // m_staffLines do not move it.
    for (int32_t staff = 0; staff < customGaps; ++staff)
        setStaffSpacingLinesBelow(staff, score.customSpacing[static_cast<std::size_t>(staff)] / 6.0f);
}

void SetupController::setFeaturesFromLM(int32_t pages, float pageWidth, float pageHeight, int32_t defaultPaperRow)
{
    m_pages = pages;
    m_pageWidth = quarterPoints(pageWidth);
    m_pageHeight = quarterPoints(pageHeight);
    // Slider 50 stands for 100 percent. updatePageSize is not called, so the page keeps the size
    // passed in.
    m_printSlider = 50;
    m_printReduction = 100;
    const bool usable = defaultPaperRow >= 0 && defaultPaperRow < paperRows && !isPaperSeparator(defaultPaperRow);
    m_paperSelection = usable ? defaultPaperRow : 0;
    m_orientation = 0;
}

void SetupController::setSizeAndOrientationWith(const SetupPrintSettings& print)
{
    m_orientation = print.landscape ? 1 : 0;
    // Row 0 remains selected if no row matches the sheet exactly.
    m_paperSelection = 0;
    for (int32_t row = 0; row < customPaperRow; ++row) {
        if (isPaperSeparator(row))
            continue;
        const PaperRow paper = paperRow(row);
        const bool upright = print.paperWidth == paper.width && print.paperHeight == paper.height;
        // A landscape sheet may arrive with its sides already turned, so both 792 by 612 and 612
        // by 792 match Letter. The first match wins: landscape 1224 by 792 stops at row 2 and does
        // not reach row 3.
        const bool turned = print.landscape && print.paperWidth == paper.height && print.paperHeight == paper.width;
        if (upright || turned) {
            m_paperSelection = row;
            break;
        }
    }
    // The size is taken from the row and not from the print settings, so an unmatched sheet gets
    // Letter's size.
    const PaperRow chosen = paperRow(m_paperSelection);
    m_paperWidth = m_orientation == 1 ? chosen.height : chosen.width;
    m_paperHeight = m_orientation == 1 ? chosen.width : chosen.height;
    // Slider and percentage are each rounded from the factor: 0.86 gives 86 and 43.
    m_printReduction = setupControllerRound(100.0 * print.scalingFactor);
    m_printSlider = setupControllerRound(50.0 * print.scalingFactor);
}

}  // namespace tessarel
