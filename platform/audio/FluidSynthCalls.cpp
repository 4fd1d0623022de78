#include "platform/audio/FluidSynthCalls.h"

#include "platform/LoadedLibrary.h"

namespace tessarel {

const FluidSynthCalls& FluidSynthCalls::shared()
{
    static const FluidSynthCalls calls = [] {
        FluidSynthCalls found;
        // The library version FluidSynth 2.2 and later carry; its calls keep these types.
        LoadedLibrary library("libfluidsynth.so.3", "FluidSynth");
#define TESSAREL_FLUIDSYNTH_FIND(name) library.find(found.name, #name);
        TESSAREL_FLUIDSYNTH_CALLS(TESSAREL_FLUIDSYNTH_FIND)
#undef TESSAREL_FLUIDSYNTH_FIND
        found.error = library.error();
        return found;
    }();
    return calls;
}

}  // namespace tessarel
