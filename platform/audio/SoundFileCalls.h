#pragma once

// libsndfile's and libsamplerate's functions as the sound file reader and
// writer call them: looked up in the libraries on the first sound file instead
// of linked, since libsndfile brings its codecs' libraries (FLAC, Vorbis, Opus,
// MPEG) to every start of every tool. Included only by the sources that call them.

#include <samplerate.h>
#include <sndfile.h>

#include <string>

namespace tessarel {

#define TESSAREL_SNDFILE_CALLS(CALL) \
    CALL(sf_open) \
    CALL(sf_open_virtual) \
    CALL(sf_close) \
    CALL(sf_strerror) \
    CALL(sf_command) \
    CALL(sf_seek) \
    CALL(sf_readf_float) \
    CALL(sf_writef_float)

#define TESSAREL_SAMPLERATE_CALLS(CALL) \
    CALL(src_new) \
    CALL(src_process) \
    CALL(src_delete)

struct SoundFileCalls {
#define TESSAREL_SOUND_FILE_MEMBER(name) decltype(&::name) name = nullptr;
    TESSAREL_SNDFILE_CALLS(TESSAREL_SOUND_FILE_MEMBER)
    TESSAREL_SAMPLERATE_CALLS(TESSAREL_SOUND_FILE_MEMBER)
#undef TESSAREL_SOUND_FILE_MEMBER
    // Empty once both libraries and every call were found; otherwise why not,
    // and no call may be made.
    std::string error;

    // Loaded on the first call, from any thread; the same table after.
    static const SoundFileCalls& shared();
};

}  // namespace tessarel
