#pragma once

// HarfBuzz's functions as the program's own PDF writer calls them (its font files,
// their subsets, widths and character maps): looked up in the library on first use
// instead of linked, since HarfBuzz and the GLib, Graphite and PCRE libraries it
// brings would cost every start of every program and tool, and a PDF converter
// has them loaded beside its reading of the score (`PdfWriter::loadFontLibraryAhead`).
// Included only by the sources that call HarfBuzz.

#include <hb-subset.h>
#include <hb.h>

#include <string>

namespace tessarel {

#define TESSAREL_HARFBUZZ_CALLS(CALL) \
    CALL(hb_blob_create_from_file_or_fail) \
    CALL(hb_blob_destroy) \
    CALL(hb_blob_get_data) \
    CALL(hb_face_collect_unicodes) \
    CALL(hb_face_create) \
    CALL(hb_face_destroy) \
    CALL(hb_face_get_glyph_count) \
    CALL(hb_face_reference_blob) \
    CALL(hb_face_reference_table) \
    CALL(hb_font_create) \
    CALL(hb_font_destroy) \
    CALL(hb_font_get_glyph_h_advance) \
    CALL(hb_font_get_nominal_glyph) \
    CALL(hb_font_set_scale) \
    CALL(hb_set_add) \
    CALL(hb_set_clear) \
    CALL(hb_set_create) \
    CALL(hb_set_destroy) \
    CALL(hb_set_next) \
    CALL(hb_subset_input_create_or_fail) \
    CALL(hb_subset_input_destroy) \
    CALL(hb_subset_input_glyph_set) \
    CALL(hb_subset_input_set) \
    CALL(hb_subset_input_set_flags) \
    CALL(hb_subset_input_unicode_set) \
    CALL(hb_subset_or_fail) \
    CALL(hb_tag_from_string)

struct HarfBuzzCalls {
#define TESSAREL_HARFBUZZ_MEMBER(name) decltype(&::name) name = nullptr;
    TESSAREL_HARFBUZZ_CALLS(TESSAREL_HARFBUZZ_MEMBER)
#undef TESSAREL_HARFBUZZ_MEMBER
    // Empty once the library and every call were found; otherwise why not,
    // and no call may be made.
    std::string error;

    // Loaded on the first call, from any thread; the same table after.
    static const HarfBuzzCalls& shared();
};

}  // namespace tessarel
