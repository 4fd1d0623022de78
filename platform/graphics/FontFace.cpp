#include "platform/graphics/FontFace.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/graphics/FreeTypeCalls.h"

namespace tessarel {

namespace {

// FreeType's calls, loaded by the first (the font configuration's reading has
// loaded the library already).
const FreeTypeCalls& ft()
{
    return FreeTypeCalls::shared();
}

}  // namespace

// Each face has a FreeType library of its own: a program opens only a handful of
// faces, and no face then depends on the lifetime of anything else.
//
// Pages are drawn on several threads at once with the same faces: FreeType's face is
// used under the mutex, and what is filled on first use is published so that a glyph
// asked for again costs no lock.
struct FontFace::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string familyName;
    std::string styleName;
    std::string postScriptName;
    std::filesystem::path filePath;
    int faceIndex = 0;
    int glyphCount = 0;
    std::mutex mutex;
    // Per glyph, filled on first use; NaN marks an advance not yet asked for. The
    // tables themselves (some 200 KB for a music font's thousands of glyphs) are made
    // when the face first measures or draws, by the thread that does: a face is
    // opened ahead on a thread whose memory is all fresh pages, one fault each, while
    // a page's few dozen glyphs are wanted only by the drawing.
    std::unique_ptr<std::atomic<float>[]> advances;
    std::vector<std::optional<Path>> outlines;
    // Whether outlines[glyph] is made; it does not change after.
    std::unique_ptr<std::atomic<bool>[]> outlineMade;
    std::atomic<bool> glyphTablesMade = false;

    void makeGlyphTables();
    void needGlyphTables()
    {
        if (!glyphTablesMade.load(std::memory_order_acquire))
            makeGlyphTables();
    }
    // Every glyph name of the font, made on the first lookup by name: FreeType searches
    // the names one by one, which a glyph table of a hundred names would repeat.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view> {}(name); }
    };
    std::unordered_map<std::string, GlyphId, NameHash, std::equal_to<>> glyphsByName;
    std::once_flag namesLoaded;

    void loadGlyphNames();

    Impl() = default;
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
};

namespace {

struct OutlineBuilder {
    Path* path;
    bool open = false;
};

Point toPoint(const FT_Vector* vector)
{
    return { static_cast<double>(vector->x), static_cast<double>(vector->y) };
}

int moveTo(const FT_Vector* to, void* user)
{
    auto* builder = static_cast<OutlineBuilder*>(user);
    if (builder->open)
        builder->path->close();
    builder->path->moveTo(toPoint(to));
    builder->open = true;
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    static_cast<OutlineBuilder*>(user)->path->lineTo(toPoint(to));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    static_cast<OutlineBuilder*>(user)->path->quadTo(toPoint(control), toPoint(to));
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    static_cast<OutlineBuilder*>(user)->path->cubicTo(toPoint(control1), toPoint(control2), toPoint(to));
    return 0;
}

const Path& emptyPath()
{
    static const Path empty;
    return empty;
}

} // namespace

void FontFace::Impl::makeGlyphTables()
{
    std::lock_guard lock(mutex);
    if (glyphTablesMade.load(std::memory_order_relaxed))
        return;
    const auto glyphs = static_cast<std::size_t>(glyphCount);
    advances = std::make_unique<std::atomic<float>[]>(glyphs);
    outlineMade = std::make_unique<std::atomic<bool>[]>(glyphs);
    for (std::size_t glyph = 0; glyph < glyphs; ++glyph) {
        advances[glyph].store(std::nanf(""), std::memory_order_relaxed);
        outlineMade[glyph].store(false, std::memory_order_relaxed);
    }
    outlines.resize(glyphs);
    glyphTablesMade.store(true, std::memory_order_release);
}

FontFace::Impl::~Impl()
{
    if (face)
        ft().FT_Done_Face(face);
    if (library)
        ft().FT_Done_FreeType(library);
}

std::shared_ptr<const FontFace> FontFace::open(const std::filesystem::path& file, int faceIndex)
{
    auto impl = std::make_unique<Impl>();
    if (!ft().error.empty() || ft().FT_Init_FreeType(&impl->library) != 0) {
        impl->library = nullptr;
        return nullptr;
    }
    if (ft().FT_New_Face(impl->library, file.c_str(), faceIndex, &impl->face) != 0) {
        impl->face = nullptr;
        return nullptr;
    }
    FT_Face face = impl->face;
    // Bitmap-only faces have no outlines to draw or measure at any size.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return nullptr;
    impl->familyName = face->family_name ? face->family_name : "";
    impl->styleName = face->style_name ? face->style_name : "";
    if (const char* postScriptName = ft().FT_Get_Postscript_Name(face))
        impl->postScriptName = postScriptName;
    impl->filePath = file;
    impl->faceIndex = faceIndex;
    // Glyph numbers are 16 bits wide in glyph runs; glyphs beyond are unreachable.
    impl->glyphCount = static_cast<int>(std::min<FT_Long>(face->num_glyphs, 65536));
    return std::shared_ptr<const FontFace>(new FontFace(std::move(impl)));
}

FontFace::FontFace(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

FontFace::~FontFace() = default;

const std::string& FontFace::familyName() const
{
    return m_impl->familyName;
}

const std::string& FontFace::styleName() const
{
    return m_impl->styleName;
}

const std::string& FontFace::postScriptName() const
{
    return m_impl->postScriptName;
}

const std::filesystem::path& FontFace::filePath() const
{
    return m_impl->filePath;
}

int FontFace::faceIndex() const
{
    return m_impl->faceIndex;
}

int FontFace::unitsPerEm() const
{
    return m_impl->face->units_per_EM;
}

int FontFace::glyphCount() const
{
    return m_impl->glyphCount;
}

double FontFace::ascender() const
{
    return m_impl->face->ascender;
}

double FontFace::descender() const
{
    return m_impl->face->descender;
}

double FontFace::lineGap() const
{
    const FT_Face face = m_impl->face;
    return std::max(0, face->height - (face->ascender - face->descender));
}

void FontFace::Impl::loadGlyphNames()
{
    std::lock_guard lock(mutex);
    if (!FT_HAS_GLYPH_NAMES(face))
        return;
    glyphsByName.reserve(static_cast<std::size_t>(glyphCount));
    char buffer[128];
    for (int glyph = 1; glyph < glyphCount; ++glyph) {
        if (ft().FT_Get_Glyph_Name(face, static_cast<FT_UInt>(glyph), buffer, sizeof buffer) == 0 && buffer[0] != '\0')
            glyphsByName.emplace(buffer, static_cast<GlyphId>(glyph)); // the first glyph of a name wins
    }
}

GlyphId FontFace::glyphForName(std::string_view name) const
{
    Impl& impl = *m_impl;
    std::call_once(impl.namesLoaded, [&] { impl.loadGlyphNames(); });
    const auto found = impl.glyphsByName.find(name);
    return found != impl.glyphsByName.end() ? found->second : GlyphId { 0 };
}

GlyphId FontFace::glyphForCharacter(char32_t character) const
{
    FT_UInt glyph = 0;
    {
        std::lock_guard lock(m_impl->mutex);
        glyph = ft().FT_Get_Char_Index(m_impl->face, character);
    }
    return glyph < static_cast<FT_UInt>(m_impl->glyphCount) ? static_cast<GlyphId>(glyph) : 0;
}

double FontFace::advance(GlyphId glyph) const
{
    Impl& impl = *m_impl;
    if (glyph >= impl.glyphCount)
        return 0;
    impl.needGlyphTables();
    std::atomic<float>& cached = impl.advances[glyph];
    float advance = cached.load(std::memory_order_relaxed);
    if (std::isnan(advance)) {
        std::lock_guard lock(impl.mutex);
        FT_Fixed units = 0;
        advance = ft().FT_Get_Advance(impl.face, glyph, FT_LOAD_NO_SCALE, &units) == 0 ? static_cast<float>(units) : 0.0f;
        cached.store(advance, std::memory_order_relaxed);
    }
    return advance;
}

double FontFace::kerning(GlyphId left, GlyphId right) const
{
    if (!FT_HAS_KERNING(m_impl->face))
        return 0;
    FT_Vector kerning { 0, 0 };
    std::lock_guard lock(m_impl->mutex);
    if (ft().FT_Get_Kerning(m_impl->face, left, right, FT_KERNING_UNSCALED, &kerning) != 0)
        return 0;
    return static_cast<double>(kerning.x);
}

const Path& FontFace::outline(GlyphId glyph) const
{
    Impl& impl = *m_impl;
    if (glyph >= impl.glyphCount)
        return emptyPath();
    impl.needGlyphTables();
    std::optional<Path>& cached = impl.outlines[glyph];
    if (impl.outlineMade[glyph].load(std::memory_order_acquire))
        return *cached;
    std::lock_guard lock(impl.mutex);
    if (cached)
        return *cached;
    cached.emplace();
    if (ft().FT_Load_Glyph(impl.face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0
        && impl.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        static const FT_Outline_Funcs functions { moveTo, lineTo, conicTo, cubicTo, 0, 0 };
        OutlineBuilder builder { &*cached };
        if (ft().FT_Outline_Decompose(&impl.face->glyph->outline, &functions, &builder) == 0) {
            if (builder.open)
                cached->close();
        } else {
            cached->clear();
        }
    }
    impl.outlineMade[glyph].store(true, std::memory_order_release);
    return *cached;
}

} // namespace tessarel
