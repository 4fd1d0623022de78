#include "settings/SetupController.h"

#include <utility>

namespace tessarel {

namespace {

constexpr int32_t setupControllerTreble = 10;
constexpr int32_t setupControllerCutTime = -33;
constexpr int32_t setupControllerCommonTime = -34;

bool setupControllerHasStaff(int32_t staff)
{
    return staff >= 0 && staff < SetupController::maxStaves;
}

template <class Table>
int32_t setupControllerEntry(const Table& table, int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < table.size() ? table[static_cast<std::size_t>(index)] : 0;
}

}  // namespace

SetupController::SetupController()
{
    m_clefs.fill(setupControllerTreble);
    // The two staves of the default score are a piano's.
    m_clefs[1] = 11;
}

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
    if (m_typedNumerator == typedCutTime)
        return 2;
    if (m_typedNumerator == typedCommonTime)
        return 4;
    return m_denominator;
}

void SetupController::setMeter(int32_t typedNumerator, int32_t denominator)
{
    m_typedNumerator = typedNumerator;
    m_denominator = denominator;
}

float SetupController::scoreStaffSpacingBelow(int32_t staff) const
{
    if (!setupControllerHasStaff(staff) || !m_ownGapBelow[static_cast<std::size_t>(staff)])
        return staffSpacing();
    return m_linesBelow[static_cast<std::size_t>(staff)] * ptSize() / 4.0f;
}

void SetupController::setStaffSpacingLinesBelow(int32_t staff, float lines)
{
    if (!setupControllerHasStaff(staff))
        return;
    m_linesBelow[static_cast<std::size_t>(staff)] = lines;
    m_ownGapBelow[static_cast<std::size_t>(staff)] = true;
}

void SetupController::setPageSize(float width, float height)
{
    m_pageWidth = width;
    m_pageHeight = height;
}

void SetupController::setMargins(float top, float bottom, float left, float right)
{
    m_topMargin = top;
    m_bottomMargin = bottom;
    m_leftMargin = left;
    m_rightMargin = right;
}

int32_t SetupController::getClef(int32_t staff) const
{
    return setupControllerHasStaff(staff) ? m_clefs[static_cast<std::size_t>(staff)] : setupControllerTreble;
}

void SetupController::setClef(int32_t staff, int32_t clefCode)
{
    if (setupControllerHasStaff(staff))
        m_clefs[static_cast<std::size_t>(staff)] = clefCode;
}

int32_t SetupController::getBraceTypeAt(int32_t group) const { return setupControllerEntry(m_braceTypes, group); }
int32_t SetupController::getBarlineTypeAt(int32_t group) const { return setupControllerEntry(m_barlineTypes, group); }
int32_t SetupController::getBraceDataAt(int32_t index) const { return setupControllerEntry(m_braceData, index); }
int32_t SetupController::getBarlineDataAt(int32_t index) const { return setupControllerEntry(m_barlineData, index); }

void SetupController::setBraceGroup(int32_t group, int32_t kind, int32_t firstStaff, int32_t lastStaff)
{
    if (group < 0 || group >= customGroups)
        return;
    const auto g = static_cast<std::size_t>(group);
    m_braceTypes[g] = kind;
    m_braceData[2 * g] = firstStaff;
    m_braceData[2 * g + 1] = lastStaff;
}

void SetupController::setBarlineGroup(int32_t group, int32_t kind, int32_t firstStaff, int32_t lastStaff)
{
    if (group < 0 || group >= customGroups)
        return;
    const auto g = static_cast<std::size_t>(group);
    m_barlineTypes[g] = kind;
    m_barlineData[2 * g] = firstStaff;
    m_barlineData[2 * g + 1] = lastStaff;
}

const SetupController::Labels* SetupController::labelsOf(int32_t staff) const
{
    if (staff < 0 || static_cast<std::size_t>(staff) >= m_labels.size())
        return nullptr;
    return &m_labels[static_cast<std::size_t>(staff)];
}

std::string SetupController::getMainStringAt(int32_t staff) const
{
    const Labels* labels = labelsOf(staff);
    return labels != nullptr ? labels->main : std::string();
}

std::string SetupController::getSecondStringAt(int32_t staff) const
{
    const Labels* labels = labelsOf(staff);
    return labels != nullptr ? labels->second : std::string();
}

std::string SetupController::getAbbreviatedMainStringAt(int32_t staff) const
{
    const Labels* labels = labelsOf(staff);
    return labels != nullptr ? labels->mainAbbreviated : std::string();
}

std::string SetupController::getAbbreviatedSecondStringAt(int32_t staff) const
{
    const Labels* labels = labelsOf(staff);
    return labels != nullptr ? labels->secondAbbreviated : std::string();
}

void SetupController::setLabels(
    int32_t staff, std::string main, std::string second, std::string mainAbbreviated, std::string secondAbbreviated)
{
    if (!setupControllerHasStaff(staff))
        return;
    if (m_labels.size() <= static_cast<std::size_t>(staff))
        m_labels.resize(static_cast<std::size_t>(staff) + 1);
    m_labels[static_cast<std::size_t>(staff)] =
        Labels {std::move(main), std::move(second), std::move(mainAbbreviated), std::move(secondAbbreviated)};
}

}  // namespace tessarel
