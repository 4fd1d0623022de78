/*
 * Fills one table of function pointers from the two libraries, by name, the first time it is asked
 * for.
 */
#include "platform/audio/SoundFileCalls.h"

#include "platform/LoadedLibrary.h"

namespace tessarel {

const SoundFileCalls& SoundFileCalls::shared()
{
    static const SoundFileCalls calls = [] {
        SoundFileCalls found;
        LoadedLibrary sndfile("libsndfile.so.1", "libsndfile");
        LoadedLibrary samplerate("libsamplerate.so.0", "libsamplerate");
#define TESSAREL_SNDFILE_FIND(name) sndfile.find(found.name, #name);
#define TESSAREL_SAMPLERATE_FIND(name) samplerate.find(found.name, #name);
        TESSAREL_SNDFILE_CALLS(TESSAREL_SNDFILE_FIND)
        TESSAREL_SAMPLERATE_CALLS(TESSAREL_SAMPLERATE_FIND)
#undef TESSAREL_SNDFILE_FIND
#undef TESSAREL_SAMPLERATE_FIND
        found.error = !sndfile.error().empty() ? sndfile.error() : samplerate.error();
        return found;
    }();
    return calls;
}

}  // namespace tessarel
