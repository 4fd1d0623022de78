/*
 * Fills the table of fontconfig functions when shared() is first called, expanding the header's
 * name list into one lookup per function; the static table then serves every later call unchanged.
 */
#include "platform/graphics/FontconfigCalls.h"

#include "platform/LoadedLibrary.h"

namespace tessarel {

const FontconfigCalls& FontconfigCalls::shared()
{
    // FreeType comes with it, as its dependency.
    static const FontconfigCalls calls = LoadedLibrary::callsFrom<FontconfigCalls>(
        "libfontconfig.so.1", "fontconfig", [](LoadedLibrary& library, FontconfigCalls& found) {
#define TESSAREL_FONTCONFIG_CALLS_FIND(name) library.find(found.name, #name);
            TESSAREL_FONTCONFIG_CALLS(TESSAREL_FONTCONFIG_CALLS_FIND)
#undef TESSAREL_FONTCONFIG_CALLS_FIND
        });
    return calls;
}

}  // namespace tessarel
