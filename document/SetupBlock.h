#pragma once

#include <cstdint>

#include "platform/archive/Archivable.h"

namespace tessarel {

// The set-up block a score was laid out from (cBlock): meter, systems, staves,
// margins and page size in points, with the key and clef type lists of the
// staves as the objects they were archived as.
struct SetupBlock {
    int32_t numBeats = 4;
    int32_t typeBeats = 4;
    int32_t systemsPerPage = 0;
    int32_t stavesPerSystem = 0;
    int32_t measuresPerSystem = 0;
    int32_t barlineType = 0;
    int32_t braceType = 0;
    int32_t pages = 0;
    float staffSpacing = 0.0f;
    float systemSpacing = 0.0f;
    float tMargin = 0.0f;
    float bMargin = 0.0f;
    float rMargin = 0.0f;
    float lMargin = 0.0f;
    float pageWidth = 612.0f;
    float pageHeight = 792.0f;
    float ptSize = 24.0f;
    ArchivablePtr keySigTypes;
    ArchivablePtr clefTypes;
};

}  // namespace tessarel
