#pragma once

#include <optional>
#include <string>

namespace tessarel {

// One instrument of the first sampler module of the sound library.
struct SoundLibraryInstrument {
    int program = 0;
    int bank = 0;
    std::string name;
};

// The sound library's instruments by position, and the patch change of every sampler
// track of the main score. The sound subsystem implements it.
class SoundLibrary {
public:
    virtual ~SoundLibrary() = default;
    // The instrument at that position of the first sampler module, none outside it.
    virtual std::optional<SoundLibraryInstrument> instrumentAt(int position) const = 0;
    // Gives every track of the main score that plays through a sampler module the
    // program of the instrument at that position of its module (nothing without a
    // main score).
    virtual void setAllDLSPatches(int position) = 0;
};

// The preferences' default sound-library instrument: the slider chooses a position,
// the fields show the instrument there; the program number is what new scores'
// tracks start with.
class DefaultInstrument {
public:
    // The slider moved to `position`: the fields show its instrument. A position
    // without one leaves the fields.
    void passDLSDefault(const SoundLibrary& library, int position);
    // Gives the main score's sampler tracks the slider's instrument.
    void setDLSDefault(SoundLibrary& library) const;
    // The program number shown.
    int defaultDLSInstrument() const { return dlsNumberOutlet; }

    int dlsSlider = 0;
    int dlsNumberOutlet = 0;
    int dlsBankOutlet = 0;
    std::string dlsNameOutlet;
};

} // namespace tessarel
