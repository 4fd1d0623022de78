#pragma once

// FreeType's functions as font faces and cairo's faces call them: looked up in the
// library on first use instead of linked (see FontconfigCalls, which loads it too).
// Included only by the sources that call FreeType.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <string>

namespace tessarel {

#define TESSAREL_FREETYPE_CALLS(CALL) \
    CALL(FT_Done_Face) \
    CALL(FT_Done_FreeType) \
    CALL(FT_Get_Advance) \
    CALL(FT_Get_Char_Index) \
    CALL(FT_Get_FSType_Flags) \
    CALL(FT_Get_Glyph_Name) \
    CALL(FT_Get_Kerning) \
    CALL(FT_Get_Postscript_Name) \
    CALL(FT_Init_FreeType) \
    CALL(FT_Load_Glyph) \
    CALL(FT_New_Face) \
    CALL(FT_Outline_Decompose)

struct FreeTypeCalls {
#define TESSAREL_FREETYPE_CALLS_MEMBER(name) decltype(&::name) name = nullptr;
    TESSAREL_FREETYPE_CALLS(TESSAREL_FREETYPE_CALLS_MEMBER)
#undef TESSAREL_FREETYPE_CALLS_MEMBER
    // Empty once the library and every call were found; otherwise why not,
    // and no call may be made.
    std::string error;

    // Loaded on the first call, from any thread; the same table after.
    static const FreeTypeCalls& shared();
};

}  // namespace tessarel
