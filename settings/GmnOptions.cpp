/*
 * Gives the comment line for an export level and keeps the stored level in range.
 */
#include "settings/GmnOptions.h"

#include <algorithm>

namespace tessarel {

const char* GmnOptions::levelComment(int32_t level)
{
    switch (level) {
    case 1:
        return "%% Basic Guido";
    case 2:
        return "%% Advanced Guido";
    default:
        return "%% Basic Guido - Notes and Rests Only";
    }
}

void GmnOptions::setGuidoLevel(int32_t level)
{
    // A level of 5 is stored as 2 and -1 as 0.
    m_level = std::clamp(level, 0, highestLevel);
}

}  // namespace tessarel
