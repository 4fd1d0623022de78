/*
 * Fills the table of lilv function pointers from the shared library on first use and returns that
 * same table on each later call.
 */
#include "platform/lv2/LilvCalls.h"

#include "platform/LoadedLibrary.h"

namespace tessarel {

const LilvCalls& LilvCalls::shared()
{
    static const LilvCalls calls
        = LoadedLibrary::callsFrom<LilvCalls>("liblilv-0.so.0", "lilv", [](LoadedLibrary& library, LilvCalls& found) {
#define TESSAREL_LILV_FIND(name) library.find(found.name, #name);
              TESSAREL_LILV_CALLS(TESSAREL_LILV_FIND)
#undef TESSAREL_LILV_FIND
          });
    return calls;
}

}  // namespace tessarel
