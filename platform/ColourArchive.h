#pragma once

#include <optional>

#include "platform/Colour.h"
#include "platform/archive/Archivable.h"

namespace tessarel {

// Colours as archives carry them: the platform colour object for a colour, and
// the colour of an archived object (nullopt when the object is missing or not a
// colour). A named colour reads as its fallback colour, device CMYK as RGB.
ArchivablePtr colourObject(const Colour& colour);
std::optional<Colour> colourOfObject(const ArchivablePtr& object);

}  // namespace tessarel
