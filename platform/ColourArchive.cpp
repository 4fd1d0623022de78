/*
 * Converts a Colour to an archived colour object by its space, and back by the archived object's
 * kind. The round trip is not exact for every colour: one in the Other space comes back as
 * calibrated RGB.
 */
#include "platform/ColourArchive.h"

#include <memory>
#include <vector>

#include "platform/archive/ArchivedColor.h"

namespace tessarel {

ArchivablePtr colourObject(const Colour& colour)
{
    switch (colour.space()) {
    case Colour::Space::CalibratedWhite:
        return ArchivedColor::calibratedWhite(colour.white(), colour.alpha());
    case Colour::Space::DeviceWhite:
        return ArchivedColor::deviceWhite(colour.white(), colour.alpha());
    case Colour::Space::DeviceRGB:
        return ArchivedColor::deviceRGB(colour.red(), colour.green(), colour.blue(), colour.alpha());
    case Colour::Space::CalibratedRGB:
    case Colour::Space::Other:
        // Colours without plain components are kept as their RGB look.
        return ArchivedColor::calibratedRGB(colour.red(), colour.green(), colour.blue(), colour.alpha());
    }
    // Reached only when the space holds a value outside the enumerators.
    return ArchivedColor::calibratedWhite(0.0f, 1.0f);
}

std::optional<Colour> colourOfObject(const ArchivablePtr& object)
{
    // The cast gives null both for a null object and for one of another type, so both end as
    // nullopt.
    auto archived = std::dynamic_pointer_cast<ArchivedColor>(object);
    // A catalogue colour stands for its fallback; follow a bounded chain of them.
    for (int depth = 0; archived && archived->kind() == ArchivedColor::Named && depth < 8; ++depth) {
        // A fallback that is missing or not a colour ends the loop with null. A chain still Named
        // after eight steps, such as a cycle, reaches the default case below and gives nullopt.
        archived = std::dynamic_pointer_cast<ArchivedColor>(archived->fallback());
    }
    if (!archived) {
        return std::nullopt;
    }
    const std::vector<float>& c = archived->components();
    // Components missing from a short list read as zero, so a missing alpha means fully
    // transparent.
    auto at = [&c](std::size_t i) { return i < c.size() ? c[i] : 0.0f; };
    switch (archived->kind()) {
    case ArchivedColor::CalibratedRGB: return Colour::calibratedRGB(at(0), at(1), at(2), at(3));
    case ArchivedColor::DeviceRGB: return Colour::deviceRGB(at(0), at(1), at(2), at(3));
    case ArchivedColor::CalibratedWhite: return Colour::calibratedWhite(at(0), at(1));
    case ArchivedColor::DeviceWhite: return Colour::deviceWhite(at(0), at(1));
    case ArchivedColor::DeviceCMYK:
        // Each ink is inverted and then dimmed by black: cyan 0.2 with black 0.5 gives red 0.8 ×
        // 0.5 = 0.4. Alpha is the fifth component.
        return Colour::deviceRGB((1.0f - at(0)) * (1.0f - at(3)), (1.0f - at(1)) * (1.0f - at(3)),
            (1.0f - at(2)) * (1.0f - at(3)), at(4));
    default: return std::nullopt;
    }
}

}  // namespace tessarel
