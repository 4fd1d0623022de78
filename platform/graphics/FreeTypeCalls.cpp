/*
 * Fills the table of FreeType functions when shared() is first called; one macro argument gives
 * both the field and the looked-up name, so the two cannot drift apart.
 */
#include "platform/graphics/FreeTypeCalls.h"

#include "platform/LoadedLibrary.h"

namespace tessarel {

const FreeTypeCalls& FreeTypeCalls::shared()
{
    // Loaded already where fontconfig was.
    static const FreeTypeCalls calls = LoadedLibrary::callsFrom<FreeTypeCalls>(
        "libfreetype.so.6", "FreeType", [](LoadedLibrary& library, FreeTypeCalls& found) {
#define TESSAREL_FREETYPE_CALLS_FIND(name) library.find(found.name, #name);
            TESSAREL_FREETYPE_CALLS(TESSAREL_FREETYPE_CALLS_FIND)
#undef TESSAREL_FREETYPE_CALLS_FIND
        });
    return calls;
}

}  // namespace tessarel
