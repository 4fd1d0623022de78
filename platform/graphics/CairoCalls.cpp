#include "platform/graphics/CairoCalls.h"

#include "platform/LoadedLibrary.h"

namespace tessarel {

const CairoCalls& CairoCalls::shared()
{
    // Its PDF, PostScript and FreeType parts are in the one library.
    static const CairoCalls calls
        = LoadedLibrary::callsFrom<CairoCalls>("libcairo.so.2", "cairo", [](LoadedLibrary& library, CairoCalls& found) {
#define TESSAREL_CAIRO_FIND(name) library.find(found.name, #name);
              TESSAREL_CAIRO_CALLS(TESSAREL_CAIRO_FIND)
#undef TESSAREL_CAIRO_FIND
          });
    return calls;
}

}  // namespace tessarel
