#include "layout/SetupBlock.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

bool setupBlockClampCount(int32_t& value, int32_t low, int32_t high, const char* name)
{
    const int32_t clamped = std::clamp(value, low, high);
    if (clamped == value)
        return false;
    systemLog(std::string("set-up record: ") + name + " " + std::to_string(value) + " out of range; " +
              std::to_string(clamped) + " used");
    value = clamped;
    return true;
}

bool setupBlockFiniteLength(float& value, const char* name)
{
    if (std::isfinite(value))
        return false;
    systemLog(std::string("set-up record: ") + name + " is not a number; 0 used");
    value = 0.0f;
    return true;
}

}  // namespace

int32_t SetupBlock::keyOf(int32_t staff) const
{
    if (staff < 0 || static_cast<std::size_t>(staff) >= keySigTypes.size() || !keySigTypes[static_cast<std::size_t>(staff)])
        return 0;
    return keySigTypes[static_cast<std::size_t>(staff)]->kType();
}

int32_t SetupBlock::clefOf(int32_t staff) const
{
    if (staff < 0 || static_cast<std::size_t>(staff) >= clefTypes.size() || !clefTypes[static_cast<std::size_t>(staff)])
        return trebleClef;
    return clefTypes[static_cast<std::size_t>(staff)]->cType();
}

bool SetupBlock::validate()
{
    bool repaired = false;
    repaired |= setupBlockClampCount(stavesPerSystem, 0, maxStaves, "stavesPerSystem");
    // A page holds at least one system of at least one measure: appending
    // pages until one holds a measure must come to an end.
    repaired |= setupBlockClampCount(systemsPerPage, 1, maxSystemsPerPage, "systemsPerPage");
    repaired |= setupBlockClampCount(measuresPerSystem, 1, maxMeasuresPerSystem, "measuresPerSystem");
    repaired |= setupBlockClampCount(pages, 0, maxPages, "pages");
    if (!std::isfinite(ptSize) || ptSize <= 0.0f) {
        systemLog("set-up record: point size " + std::to_string(ptSize) + " unusable; 24 used");
        ptSize = defaultPtSize;
        repaired = true;
    }
    for (auto [value, name] : {std::pair {&staffSpacing, "staffSpacing"}, std::pair {&systemSpacing, "systemSpacing"},
             std::pair {&tMargin, "tMargin"}, std::pair {&bMargin, "bMargin"}, std::pair {&rMargin, "rMargin"},
             std::pair {&lMargin, "lMargin"}, std::pair {&pageWidth, "pageWidth"},
             std::pair {&pageHeight, "pageHeight"}})
        repaired |= setupBlockFiniteLength(*value, name);

    const auto wanted = static_cast<std::size_t>(stavesPerSystem);
    const bool keysShort = keySigTypes.size() < wanted ||
        std::any_of(keySigTypes.begin(), keySigTypes.end(), [](const auto& key) { return !key; });
    const bool clefsShort = clefTypes.size() < wanted ||
        std::any_of(clefTypes.begin(), clefTypes.end(), [](const auto& clef) { return !clef; });
    if (keysShort || clefsShort) {
        systemLog("set-up record: keys or clefs missing for " + std::to_string(stavesPerSystem) +
                  " staves; C major and treble clef added");
        repaired = true;
    }
    for (auto& key : keySigTypes)
        if (!key)
            key = std::make_shared<KeySigType>(0);
    for (auto& clef : clefTypes)
        if (!clef)
            clef = std::make_shared<ClefType>(trebleClef);
    while (keySigTypes.size() < wanted)
        keySigTypes.push_back(std::make_shared<KeySigType>(0));
    while (clefTypes.size() < wanted)
        clefTypes.push_back(std::make_shared<ClefType>(trebleClef));
    return repaired;
}

}  // namespace tessarel
