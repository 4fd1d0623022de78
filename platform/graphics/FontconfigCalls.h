#pragma once

// fontconfig's functions as the font manager calls them: looked up in the library on
// first use instead of linked, since fontconfig and the XML, PNG and Brotli libraries
// it and FreeType bring would cost every start of every program and tool, and the
// first use is the font configuration's reading, which a converting tool does on a
// thread of its own beside its reading of the score. Included only by the sources
// that call fontconfig.

#include <fontconfig/fontconfig.h>

#include <string>

namespace tessarel {

#define TESSAREL_FONTCONFIG_CALLS(CALL) \
    CALL(FcConfigAppFontAddDir) \
    CALL(FcConfigBuildFonts) \
    CALL(FcConfigCreate) \
    CALL(FcConfigDestroy) \
    CALL(FcConfigGetCacheDirs) \
    CALL(FcConfigParseAndLoad) \
    CALL(FcConfigSubstitute) \
    CALL(FcDefaultSubstitute) \
    CALL(FcFontList) \
    CALL(FcFontMatch) \
    CALL(FcFontSetDestroy) \
    CALL(FcInitLoadConfigAndFonts) \
    CALL(FcObjectSetBuild) \
    CALL(FcObjectSetDestroy) \
    CALL(FcPatternAddBool) \
    CALL(FcPatternAddInteger) \
    CALL(FcPatternAddString) \
    CALL(FcPatternCreate) \
    CALL(FcPatternDestroy) \
    CALL(FcPatternGetBool) \
    CALL(FcPatternGetInteger) \
    CALL(FcPatternGetMatrix) \
    CALL(FcPatternGetString) \
    CALL(FcStrListDone) \
    CALL(FcStrListNext)

struct FontconfigCalls {
#define TESSAREL_FONTCONFIG_CALLS_MEMBER(name) decltype(&::name) name = nullptr;
    TESSAREL_FONTCONFIG_CALLS(TESSAREL_FONTCONFIG_CALLS_MEMBER)
#undef TESSAREL_FONTCONFIG_CALLS_MEMBER
    // Empty once the library and every call were found; otherwise why not,
    // and no call may be made.
    std::string error;

    // Loaded on the first call, from any thread; the same table after.
    static const FontconfigCalls& shared();
};

}  // namespace tessarel
