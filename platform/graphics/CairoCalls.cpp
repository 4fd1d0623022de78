#include "platform/graphics/CairoCalls.h"

#include "platform/LoadedLibrary.h"

namespace tessarel {

const CairoCalls& CairoCalls::shared()
{
    static const CairoCalls calls = [] {
        CairoCalls found;
        // Its PDF, PostScript and FreeType parts are in the one library.
        LoadedLibrary library("libcairo.so.2", "cairo");
#define TESSAREL_CAIRO_FIND(name) library.find(found.name, #name);
        TESSAREL_CAIRO_CALLS(TESSAREL_CAIRO_FIND)
#undef TESSAREL_CAIRO_FIND
        found.error = library.error();
        return found;
    }();
    return calls;
}

}  // namespace tessarel
