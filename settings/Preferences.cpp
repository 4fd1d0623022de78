#include "settings/Preferences.h"

#include <array>

namespace tessarel {

Colour Preferences::voiceColour(int32_t voiceInStaff)
{
    switch (voiceInStaff) {
    case 1: return Colour::calibratedRGB(0.35f, 0.0f, 0.0f, 1.0f);
    case 2: return Colour::calibratedRGB(0.0f, 0.35f, 0.0f, 1.0f);
    default: return Colour::black();
    }
}

float Preferences::defaultStemLength() const
{
    const int32_t setting = m_stemLength;
    return setting > 7 ? 7.0f : static_cast<float>(setting + 4);
}

int32_t Preferences::getLuteString(int32_t course) const
{
    if (course >= 0 && course < luteCourses)
        return m_luteStrings[static_cast<std::size_t>(course)];
    return m_bassStrings[0];
}

void Preferences::setLuteString(int32_t course, int32_t key)
{
    if (course >= 0 && course < luteCourses)
        m_luteStrings[static_cast<std::size_t>(course)] = key;
}

int32_t Preferences::bassString(int32_t bass) const
{
    if (bass >= 0 && bass < bassCourses)
        return m_bassStrings[static_cast<std::size_t>(bass)];
    return 0;
}

void Preferences::setBassString(int32_t bass, int32_t key)
{
    if (bass >= 0 && bass < bassCourses)
        m_bassStrings[static_cast<std::size_t>(bass)] = key;
}

int32_t Preferences::getPitchOfLuteString(int32_t course, int32_t fret) const
{
    if (course >= 0 && course < luteCourses)
        return m_luteStrings[static_cast<std::size_t>(course)] + fret;
    if (course == bassCourseIndex)
        return bassString(fret);
    return 0;
}

Preferences::LutePlace Preferences::setLuteStringFretFrom(int32_t key) const
{
    if (key < m_luteStrings[luteCourses - 1]) {
        int32_t bass = 0;
        while (bass < bassCourses - 1 && key < m_bassStrings[static_cast<std::size_t>(bass)])
            ++bass;
        return {bassCourseIndex, bass};
    }
    for (int32_t course = 0; course < luteCourses; ++course) {
        const int32_t open = m_luteStrings[static_cast<std::size_t>(course)];
        if (open <= key)
            return {course, key - open};
    }
    return {luteCourses - 1, key - m_luteStrings[luteCourses - 1]};
}

namespace {

constexpr std::array<float, 7> beamThicknesses {0.175f, 0.125f, 0.15f, 0.2f, 0.225f, 0.25f, 0.275f};
constexpr std::array<float, 7> beamSpacings {0.25f, 0.2f, 0.225f, 0.275f, 0.325f, 0.35f, 0.375f};

float entryOr0(const std::array<float, 7>& table, int32_t index)
{
    return index >= 0 && index < 7 ? table[static_cast<std::size_t>(index)] : table[0];
}

}  // namespace

float Preferences::beamThickness() const
{
    return entryOr0(beamThicknesses, m_beamThicknessIndex);
}

float Preferences::beamSpacing() const
{
    return entryOr0(beamSpacings, m_beamSpacingIndex);
}

}  // namespace tessarel
