/*
 * Looks up the data folder afresh on each call and derives the font folder from it.
 */
#include "platform/DataPaths.h"

#include <cstdlib>

namespace tessarel {

std::filesystem::path dataDirectory()
{
    // A variable set to nothing counts as unset.
    if (const char* fromEnvironment = std::getenv("TESSAREL_DATA_DIR"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return TESSAREL_DATA_DIR;
}

std::filesystem::path fontDirectory()
{
    return dataDirectory() / "fonts";
}

}  // namespace tessarel
