#pragma once

// cairo's functions as the EPS back end and cairo's PDF writer call them: looked
// up in the library on the first such document instead of linked, since cairo and
// the X11 libraries it brings would cost every start of every program and tool, and
// the program's own PDF writer draws without it. Included only by the sources that
// call cairo.

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <string>

namespace tessarel {

#define TESSAREL_CAIRO_CALLS(CALL) \
    CALL(cairo_clip) \
    CALL(cairo_close_path) \
    CALL(cairo_create) \
    CALL(cairo_curve_to) \
    CALL(cairo_destroy) \
    CALL(cairo_fill) \
    CALL(cairo_font_face_destroy) \
    CALL(cairo_font_face_set_user_data) \
    CALL(cairo_font_face_status) \
    CALL(cairo_font_options_create) \
    CALL(cairo_font_options_destroy) \
    CALL(cairo_font_options_set_hint_metrics) \
    CALL(cairo_font_options_set_hint_style) \
    CALL(cairo_ft_font_face_create_for_ft_face) \
    CALL(cairo_get_matrix) \
    CALL(cairo_get_source) \
    CALL(cairo_image_surface_create) \
    CALL(cairo_image_surface_get_data) \
    CALL(cairo_image_surface_get_stride) \
    CALL(cairo_line_to) \
    CALL(cairo_matrix_invert) \
    CALL(cairo_matrix_multiply) \
    CALL(cairo_move_to) \
    CALL(cairo_new_path) \
    CALL(cairo_pattern_set_filter) \
    CALL(cairo_pdf_surface_create_for_stream) \
    CALL(cairo_pdf_surface_set_metadata) \
    CALL(cairo_ps_surface_create_for_stream) \
    CALL(cairo_ps_surface_dsc_comment) \
    CALL(cairo_ps_surface_restrict_to_level) \
    CALL(cairo_ps_surface_set_eps) \
    CALL(cairo_rectangle) \
    CALL(cairo_reset_clip) \
    CALL(cairo_restore) \
    CALL(cairo_save) \
    CALL(cairo_scale) \
    CALL(cairo_set_dash) \
    CALL(cairo_set_fill_rule) \
    CALL(cairo_set_font_face) \
    CALL(cairo_set_font_matrix) \
    CALL(cairo_set_font_options) \
    CALL(cairo_set_line_cap) \
    CALL(cairo_set_line_join) \
    CALL(cairo_set_line_width) \
    CALL(cairo_set_matrix) \
    CALL(cairo_set_source_rgb) \
    CALL(cairo_set_source_rgba) \
    CALL(cairo_set_source_surface) \
    CALL(cairo_show_glyphs) \
    CALL(cairo_show_page) \
    CALL(cairo_status) \
    CALL(cairo_status_to_string) \
    CALL(cairo_stroke) \
    CALL(cairo_surface_destroy) \
    CALL(cairo_surface_finish) \
    CALL(cairo_surface_flush) \
    CALL(cairo_surface_mark_dirty) \
    CALL(cairo_surface_status) \
    CALL(cairo_translate)

struct CairoCalls {
#define TESSAREL_CAIRO_MEMBER(name) decltype(&::name) name = nullptr;
    TESSAREL_CAIRO_CALLS(TESSAREL_CAIRO_MEMBER)
#undef TESSAREL_CAIRO_MEMBER
    // Empty once the library and every call were found; otherwise why not,
    // and no call may be made.
    std::string error;

    // Loaded on the first call, from any thread; the same table after.
    static const CairoCalls& shared();
};

}  // namespace tessarel
