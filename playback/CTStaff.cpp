/*
 * Keeps a list of dynamic and hairpin markers sorted by position and turns it into volume changes.
 * A dynamic code is looked up in a table that gives one or two levels, taken from the table itself
 * for the outside player and from the preferences or defaults otherwise. sendDynamics walks the
 * list as it stands, carrying the current level from marker to marker, so markers must be added
 * before it runs. Changes go to the callback as a level and a position, 0.05 ahead of the place
 * they belong to.
 */
#include "playback/CTStaff.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tessarel {

namespace {

// Single dynamics repeat the same value and code in both halves. Code 39 gives 127 then 48 for the
// outside player, or by default 125 then 60 through codes 41 and 46.
struct CTStaffScale {
    bool isDouble;
    float first;
    float second;
    int32_t firstCode;
    int32_t secondCode;
};

// Codes 39-63: the outside sample player's two velocities and the codes whose
// preference velocities stand for them.
constexpr std::array<CTStaffScale, 25> ctStaffScales {{
    {true, 127, 48, 41, 46},
    {false, 127, 127, 40, 40},
    {false, 127, 127, 41, 41},
    {false, 112, 112, 42, 42},
    {false, 96, 96, 43, 43},
    {false, 80, 80, 44, 44},
    {false, 64, 64, 45, 45},
    {false, 48, 48, 46, 46},
    {false, 32, 32, 47, 47},
    {false, 16, 16, 48, 48},
    {false, 10, 10, 49, 49},
    {true, 96, 48, 43, 46},
    {true, 112, 80, 41, 44},
    {true, 112, 80, 41, 44},
    {true, 127, 80, 41, 44},
    {true, 112, 80, 41, 44},
    {true, 112, 48, 41, 46},
    {true, 96, 32, 43, 47},
    {true, 96, 16, 43, 48},
    {true, 112, 48, 42, 46},
    {true, 112, 32, 42, 47},
    {true, 112, 16, 42, 48},
    {true, 127, 48, 41, 46},
    {true, 127, 32, 41, 47},
    {true, 127, 16, 41, 48},
}};

const CTStaffScale* ctStaffScaleOf(int32_t code)
{
    // The range and the offset of 39 must match the table's 25 rows; change them together.
    return code >= 39 && code <= 63 ? &ctStaffScales[static_cast<std::size_t>(code - 39)] : nullptr;
}

}  // namespace

float CTStaff::defaultDynamicValue(int32_t code)
{
    switch (code) {
    case 40:
    case 41: return 125.0f;
    case 42: return 110.0f;
    case 43: return 95.0f;
    case 44: return 80.0f;
    case 45: return 70.0f;
    case 46: return 60.0f;
    case 47: return 50.0f;
    case 48: return 40.0f;
    case 49: return 20.0f;
    default: return 80.0f;
    }
}

float CTStaff::valueFromCTDynamic(int32_t code)
{
    const CTStaffScale* scale = ctStaffScaleOf(code);
    return scale != nullptr ? scale->first : 80.0f;
}

float CTStaff::secondValueFromCTDynamic(int32_t code)
{
    const CTStaffScale* scale = ctStaffScaleOf(code);
    return scale != nullptr ? scale->second : 80.0f;
}

float CTStaff::valueFromDynamic(int32_t code) const
{
    const CTStaffScale* scale = ctStaffScaleOf(code);
    if (scale == nullptr)
        return 80.0f;
    // The preference is asked for the row's code, not the caller's: code 50 asks for 43.
    return m_preferences ? m_preferences(scale->firstCode) : defaultDynamicValue(scale->firstCode);
}

float CTStaff::secondValueFromDynamic(int32_t code) const
{
    const CTStaffScale* scale = ctStaffScaleOf(code);
    if (scale == nullptr)
        return 80.0f;
    return m_preferences ? m_preferences(scale->secondCode) : defaultDynamicValue(scale->secondCode);
}

bool CTStaff::isDoubleDynamic(int32_t code)
{
    const CTStaffScale* scale = ctStaffScaleOf(code);
    return scale != nullptr && scale->isDouble;
}

void CTStaff::addMarker(const DynamicMarker& marker)
{
    // upper_bound places a marker after those at the same position, so equal positions keep the
    // order in which they were added.
    const auto at = std::upper_bound(m_markers.begin(), m_markers.end(), marker.scorePos,
        [](float position, const DynamicMarker& other) { return position < other.scorePos; });
    m_markers.insert(at, marker);
}

void CTStaff::addDynamicMarker(int32_t code, int32_t deviceBit, float position)
{
    const bool outside = deviceBit == outsidePlayerBit;
    // The starting level goes in first, so a marker at 0 sorts behind it and has the last word.
    if (position < 1.0f && m_markers.empty())
        addMarker({Dynamic, 80.0f, 0.0f});
    addMarker({Dynamic, outside ? valueFromCTDynamic(code) : valueFromDynamic(code), position});
    // The second level follows a quarter unit later: code 39 at 4 for the outside player stores
    // 127 at 4 and 48 at 4.25.
    if (isDoubleDynamic(code))
        addMarker({Dynamic, outside ? secondValueFromCTDynamic(code) : secondValueFromDynamic(code), position + 0.25f});
}

void CTStaff::addCrescMarker(float position, float length)
{
    if (length > 0.0f) {
        addMarker({CrescStart, 0.0f, position});
        addMarker({CrescEnd, 0.0f, position + length});
    } else {
        // A negative length reaches back from the position, so the sum is the start: position 8
        // with length -2 runs from 6 to 8.
        addMarker({DimStart, 0.0f, position + length});
        addMarker({DimEnd, 0.0f, position});
    }
}

void CTStaff::buildCresc(const std::function<void(float, float)>& volume, float t0, float l0, float t1, float l1)
{
    // Guards the division by t1 - t0 below; the negated form also turns away NaN.
    if (!(t0 < t1))
        return;
    // Steps counted, not summed, so that rounding neither adds nor drops one.
    for (int32_t step = 0;; ++step) {
        const float u = t0 + 0.05f * static_cast<float>(step);
        if (!(u < t1))
            break;
        // Linear between the two levels, with t1 itself left out. From 64 at 4 to 80 at 5, the
        // first step sends 64 at 3.95 and the eleventh 72 at 4.45.
        volume(l0 + (u - t0) * (l1 - l0) / (t1 - t0), u - 0.05f);
    }
}

void CTStaff::sendDynamics(const std::function<void(float, float)>& volume) const
{
    // The level a hairpin starts from when no dynamic comes before it.
    float level = 64.0f;
    std::size_t i = 0;
    const std::size_t count = m_markers.size();
    while (i < count) {
        const DynamicMarker& marker = m_markers[i];
        if (marker.dynamicType == Dynamic) {
            level = marker.dynamicValue;
            volume(level, marker.scorePos - 0.05f);
            ++i;
            continue;
        }
        if (marker.dynamicType == CrescEnd || marker.dynamicType == DimEnd) {
            ++i;
            continue;
        }
        const float start = marker.scorePos;
        // Where no nearby dynamic sets the goal, a hairpin moves the level by 16 within 0 to 127:
        // up from 120 stops at 127.
        const float target = std::clamp(std::trunc(marker.dynamicType == CrescStart ? level + 16.0f : level - 16.0f),
            0.0f, 127.0f);
        if (i + 1 >= count)
            return;
        const DynamicMarker& end = m_markers[i + 1];
        if (end.dynamicType != CrescEnd && end.dynamicType != DimEnd) {
            i += 2;
            continue;
        }
        if (i + 2 >= count) {
            buildCresc(volume, start, level, end.scorePos, target);
            level = target;
            return;
        }
        const DynamicMarker& after = m_markers[i + 2];
        if (after.dynamicType == Dynamic) {
            // A dynamic less than half a unit past the end becomes the hairpin's goal, and the
            // ramp stretches to meet it. From 64 at 4 with the end at 6, a 96 at 6.25 gives a ramp
            // from 64 to 96; a 96 at 7 gives a ramp to 80 at 6, then a jump.
            if (after.scorePos - end.scorePos < 0.5f)
                buildCresc(volume, start, level, after.scorePos, after.dynamicValue);
            else
                buildCresc(volume, start, level, end.scorePos, target);
            level = after.dynamicValue;
            volume(level, after.scorePos - 0.05f);
            i += 3;
        } else if (after.dynamicType == CrescStart || after.dynamicType == DimStart) {
            buildCresc(volume, start, level, end.scorePos, target);
            // The next hairpin starts from where this one ended, so two crescendos in a row from
            // 64 reach for 80, then 96. Advancing by two leaves its start marker as the next one
            // read.
            level = target;
            i += 2;
        } else {
            i += 3;
        }
    }
}

}  // namespace tessarel
