/*
 * Builds the shared table by stamping out one lookup per name in the header's list, so a call
 * added there is found here too.
 */
#include "platform/archive/ZipCalls.h"

#include "platform/LoadedLibrary.h"

namespace tessarel {

const ZipCalls& ZipCalls::shared()
{
    static const ZipCalls calls
        = LoadedLibrary::callsFrom<ZipCalls>("libzip.so.4", "libzip", [](LoadedLibrary& library, ZipCalls& found) {
#define TESSAREL_LIBZIP_FIND(name) library.find(found.name, #name);
              TESSAREL_LIBZIP_CALLS(TESSAREL_LIBZIP_FIND)
#undef TESSAREL_LIBZIP_FIND
          });
    return calls;
}

}  // namespace tessarel
