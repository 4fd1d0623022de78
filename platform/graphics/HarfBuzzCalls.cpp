#include "platform/graphics/HarfBuzzCalls.h"

#include "platform/LoadedLibrary.h"

namespace tessarel {

const HarfBuzzCalls& HarfBuzzCalls::shared()
{
    // The subsetter's library brings HarfBuzz's own, whose functions are found through it.
    static const HarfBuzzCalls calls = LoadedLibrary::callsFrom<HarfBuzzCalls>(
        "libharfbuzz-subset.so.0", "HarfBuzz", [](LoadedLibrary& library, HarfBuzzCalls& found) {
#define TESSAREL_HARFBUZZ_FIND(name) library.find(found.name, #name);
            TESSAREL_HARFBUZZ_CALLS(TESSAREL_HARFBUZZ_FIND)
#undef TESSAREL_HARFBUZZ_FIND
        });
    return calls;
}

}  // namespace tessarel
