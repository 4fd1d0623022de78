#include "platform/audio/FluidSynthCalls.h"

#include "platform/LoadedLibrary.h"

namespace tessarel {

const FluidSynthCalls& FluidSynthCalls::shared()
{
    // The library version FluidSynth 2.2 and later carry; its calls keep these types.
    static const FluidSynthCalls calls = LoadedLibrary::callsFrom<FluidSynthCalls>(
        "libfluidsynth.so.3", "FluidSynth", [](LoadedLibrary& library, FluidSynthCalls& found) {
#define TESSAREL_FLUIDSYNTH_FIND(name) library.find(found.name, #name);
            TESSAREL_FLUIDSYNTH_CALLS(TESSAREL_FLUIDSYNTH_FIND)
#undef TESSAREL_FLUIDSYNTH_FIND
        });
    return calls;
}

}  // namespace tessarel
