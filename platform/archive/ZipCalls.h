#pragma once

// libzip's functions as the zip container reads them: looked up in the library
// at the first compressed MusicXML file instead of linked, so that a start does
// not load it and the cryptography, bzip2 and lzma libraries it brings.
// Included only by the sources that call it.

#include <zip.h>

#include <string>

namespace tessarel {

#define TESSAREL_LIBZIP_CALLS(CALL) \
    CALL(zip_error_init) \
    CALL(zip_error_fini) \
    CALL(zip_error_strerror) \
    CALL(zip_source_buffer_create) \
    CALL(zip_source_free) \
    CALL(zip_open_from_source) \
    CALL(zip_get_num_entries) \
    CALL(zip_get_name) \
    CALL(zip_discard) \
    CALL(zip_stat_init) \
    CALL(zip_stat_index) \
    CALL(zip_fopen_index) \
    CALL(zip_get_error) \
    CALL(zip_fread) \
    CALL(zip_file_get_error) \
    CALL(zip_fclose)

struct ZipCalls {
#define TESSAREL_LIBZIP_MEMBER(name) decltype(&::name) name = nullptr;
    TESSAREL_LIBZIP_CALLS(TESSAREL_LIBZIP_MEMBER)
#undef TESSAREL_LIBZIP_MEMBER
    // Empty once the library and every call were found; otherwise why not,
    // and no call may be made.
    std::string error;

    // Loaded on the first call, from any thread; the same table after.
    static const ZipCalls& shared();
};

}  // namespace tessarel
