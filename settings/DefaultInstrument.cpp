/*
 * Keeps the preference fields in step with the slider by looking its position up in the sound
 * library, and applies that position to the main score on request.
 */
#include "settings/DefaultInstrument.h"

namespace tessarel {

void DefaultInstrument::passDLSDefault(const SoundLibrary& library, int position)
{
    // Stored before the lookup, so the position is kept even when the fields stay unchanged.
    dlsSlider = position;
    const std::optional<SoundLibraryInstrument> instrument = library.instrumentAt(position);
    if (!instrument)
        return;
    dlsNumberOutlet = instrument->program;
    dlsBankOutlet = instrument->bank;
    dlsNameOutlet = instrument->name;
}

void DefaultInstrument::setDLSDefault(SoundLibrary& library) const
{
    library.setAllDLSPatches(dlsSlider);
}

} // namespace tessarel
