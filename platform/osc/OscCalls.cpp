/*
 * Fills one table of liblo's functions on first use, looking each listed name up in the library,
 * and hands callers that same table.
 */
#include "platform/osc/OscCalls.h"

#include "platform/LoadedLibrary.h"

namespace tessarel {

const OscCalls& OscCalls::shared()
{
    static const OscCalls calls
        = LoadedLibrary::callsFrom<OscCalls>("liblo.so.7", "liblo", [](LoadedLibrary& library, OscCalls& found) {
#define TESSAREL_LIBLO_FIND(name) library.find(found.name, #name);
              TESSAREL_LIBLO_CALLS(TESSAREL_LIBLO_FIND)
#undef TESSAREL_LIBLO_FIND
          });
    return calls;
}

}  // namespace tessarel
