#include "platform/graphics/CairoDocumentCanvas.h"

#include "platform/graphics/CairoCalls.h"

#include "platform/graphics/FreeTypeCalls.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/graphics/FontFace.h"

namespace tessarel {

namespace {

const CairoCalls& cairoLib()
{
    return CairoCalls::shared();
}

const FreeTypeCalls& ft()
{
    return FreeTypeCalls::shared();
}

// Bytes are handed to the file in blocks: cairo writes a few bytes at a time.
constexpr std::size_t writeBlock = std::size_t {1} << 18;

// cairo's faces over our font files, one per file and face, made once for the
// program's life (a page uses a handful of fonts, and cairo keeps its own glyph
// caches on them). Null for a file FreeType cannot read, or one whose licence
// forbids embedding it.
class PdfFontFaces {
public:
    static PdfFontFaces& instance()
    {
        // Never destroyed: cairo may still hold the faces when statics go.
        static PdfFontFaces* faces = new PdfFontFaces;
        return *faces;
    }

    cairo_font_face_t* faceFor(const FontFace& face)
    {
        std::lock_guard lock(m_mutex);
        auto key = std::make_pair(face.filePath().string(), face.faceIndex());
        if (const auto found = m_faces.find(key); found != m_faces.end())
            return found->second;
        cairo_font_face_t* made = make(face);
        m_faces.emplace(std::move(key), made);
        return made;
    }

private:
    cairo_font_face_t* make(const FontFace& face)
    {
        if (m_library == nullptr && (!ft().error.empty() || ft().FT_Init_FreeType(&m_library) != 0)) {
            m_library = nullptr;
            return nullptr;
        }
        FT_Face ftFace = nullptr;
        if (ft().FT_New_Face(m_library, face.filePath().c_str(), face.faceIndex(), &ftFace) != 0)
            return nullptr;
        // Restricted licence embedding (the value 2 alone) and bitmap-only embedding
        // leave outlines as the only honest way to put the glyphs in a document.
        const FT_UShort fsType = ft().FT_Get_FSType_Flags(ftFace);
        if ((fsType & 0x000F) == FT_FSTYPE_RESTRICTED_LICENSE_EMBEDDING || (fsType & FT_FSTYPE_BITMAP_EMBEDDING_ONLY)) {
            ft().FT_Done_Face(ftFace);
            return nullptr;
        }
        cairo_font_face_t* made = cairoLib().cairo_ft_font_face_create_for_ft_face(ftFace, 0);
        static const cairo_user_data_key_t ownerKey {};
        if (cairoLib().cairo_font_face_status(made) != CAIRO_STATUS_SUCCESS
            || cairoLib().cairo_font_face_set_user_data(made, &ownerKey, ftFace, [](void* owned) {
                   ft().FT_Done_Face(static_cast<FT_Face>(owned));
               }) != CAIRO_STATUS_SUCCESS) {
            cairoLib().cairo_font_face_destroy(made);
            ft().FT_Done_Face(ftFace);
            return nullptr;
        }
        return made;
    }

    std::mutex m_mutex;
    FT_Library m_library = nullptr;
    std::map<std::pair<std::string, int>, cairo_font_face_t*> m_faces;
};

} // namespace

struct CairoDocumentCanvas::Impl {
    // What cairo keeps as one source we keep as two colours, set as the source only
    // when drawing; cairo writes a colour to the page only when it changes.
    struct State {
        Color fill { 0, 0, 0, 1 };
        Color stroke { 0, 0, 0, 1 };
        bool dashed = false;
    };

    std::optional<AtomicFile> file;
    std::vector<std::uint8_t> pending;
    std::vector<std::uint8_t> memory;
    bool writeFailed = false;
    bool discarding = false;

    double pageHeight = 1;
    bool outlines = false;
    cairo_surface_t* surface = nullptr;
    cairo_t* cairo = nullptr;
    cairo_font_options_t* fontOptions = nullptr;
    bool valid = false;
    // Why cairo cannot be used (not installed); empty when it can.
    std::string unavailable;
    bool finished = false;
    int pageCount = 1;
    State state;
    std::vector<State> saved;
    std::vector<cairo_glyph_t> glyphBuffer;

    // Ink of one opaque colour looks the same whatever order it is laid down in, so
    // glyphs of that colour wait and reach cairo as one operation per font: cairo's
    // cost (and the page's size) goes by operations, and a page of music is
    // thousands of single glyphs. Ink of another colour, a clip or a picture, which
    // could tell the order apart, lays them down first. (Strokes are left one by
    // one: a reader snaps a lone thin line to its pixels, and not one of many.)
    struct PendingGlyphs {
        cairo_font_face_t* face = nullptr;
        double size = 0;
        cairo_matrix_t matrix {};
        std::vector<cairo_glyph_t> glyphs;
    };
    std::optional<Color> pendingInk;
    // Saving and restoring leave waiting ink alone unless the level restored away
    // had clipped: what waits was drawn inside that clip.
    bool clippedSinceSave = false;
    std::vector<bool> clippedOuterLevels;
    std::vector<PendingGlyphs> pendingGlyphs;

    static bool sameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
    {
        return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
    }

    // Whether ink of this colour may wait with what waits already; lays down what
    // waits when it may not.
    bool mayWait(const Color& ink)
    {
        if (!(ink.alpha >= 1.0f)) {
            layDownPending();
            return false;
        }
        if (pendingInk && *pendingInk != ink)
            layDownPending();
        pendingInk = ink;
        return true;
    }

    // Ink that does not wait but commutes with what does: of the waiting colour.
    void beforeImmediateInk(const Color& ink)
    {
        if (pendingInk && !(ink.alpha >= 1.0f && *pendingInk == ink))
            layDownPending();
    }

    void layDownPending()
    {
        if (!pendingInk)
            return;
        if (!pendingGlyphs.empty()) {
            cairoLib().cairo_save(cairo);
            setSource(*pendingInk);
            for (const PendingGlyphs& run : pendingGlyphs) {
                cairoLib().cairo_set_matrix(cairo, &run.matrix);
                cairoLib().cairo_set_font_face(cairo, run.face);
                const cairo_matrix_t fontMatrix {run.size, 0, 0, -run.size, 0, 0};
                cairoLib().cairo_set_font_matrix(cairo, &fontMatrix);
                cairoLib().cairo_show_glyphs(cairo, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
            }
            cairoLib().cairo_restore(cairo);
        }
        pendingGlyphs.clear();
        pendingInk.reset();
    }

    void addGlyphs(cairo_font_face_t* face, double size, const std::vector<cairo_glyph_t>& glyphs)
    {
        cairo_matrix_t matrix;
        cairoLib().cairo_get_matrix(cairo, &matrix);
        auto run = std::find_if(pendingGlyphs.begin(), pendingGlyphs.end(), [&](const PendingGlyphs& held) {
            return held.face == face && held.size == size && sameMatrix(held.matrix, matrix);
        });
        if (run == pendingGlyphs.end())
            run = pendingGlyphs.insert(pendingGlyphs.end(), PendingGlyphs {face, size, matrix, {}});
        run->glyphs.insert(run->glyphs.end(), glyphs.begin(), glyphs.end());
    }

    bool encapsulated = false;

    Impl(std::optional<std::filesystem::path> target, Size pageSize, bool outlineGlyphs, bool eps)
        : pageHeight(validPageLength(pageSize.height))
        , outlines(outlineGlyphs)
        , encapsulated(eps)
    {
        // Nothing is made, not even the file: finish() says why.
        unavailable = cairoLib().error;
        if (!unavailable.empty())
            return;
        bool opened = true;
        if (target) {
            file.emplace(*target);
            opened = file->open();
        }
        if (encapsulated) {
            // Level 3 keeps the fonts as Type 42 / CFF subsets, as in the PDF.
            surface = cairoLib().cairo_ps_surface_create_for_stream(&Impl::write, this, validPageLength(pageSize.width), pageHeight);
            cairoLib().cairo_ps_surface_restrict_to_level(surface, CAIRO_PS_LEVEL_3);
            cairoLib().cairo_ps_surface_set_eps(surface, 1);
            cairoLib().cairo_ps_surface_dsc_comment(surface, "%%Title: TessarelPro page");
        } else {
            surface = cairoLib().cairo_pdf_surface_create_for_stream(&Impl::write, this, validPageLength(pageSize.width), pageHeight);
            cairoLib().cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "TessarelPro");
        }
        cairo = cairoLib().cairo_create(surface);
        fontOptions = cairoLib().cairo_font_options_create();
        // Glyphs are placed where the layout measured them: no hinting of outlines
        // or of advances.
        cairoLib().cairo_font_options_set_hint_style(fontOptions, CAIRO_HINT_STYLE_NONE);
        cairoLib().cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
        // Nothing is drawn for a file that cannot be made; finish() gives the reason.
        valid = opened && cairoLib().cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
        applyInitialState();
        if (encapsulated && valid) {
            // cairo bounds an EPS picture by its ink; a white ground makes the
            // bounding box the whole picture, as asked.
            cairoLib().cairo_rectangle(cairo, 0, 0, validPageLength(pageSize.width), pageHeight);
            cairoLib().cairo_set_source_rgb(cairo, 1, 1, 1);
            cairoLib().cairo_fill(cairo);
        }
    }

    ~Impl()
    {
        // An unfinished document is given up: what cairo still writes goes nowhere.
        discarding = true;
        if (!unavailable.empty())
            return;
        cairoLib().cairo_destroy(cairo);
        cairoLib().cairo_surface_destroy(surface);
        cairoLib().cairo_font_options_destroy(fontOptions);
    }

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length)
    {
        auto& self = *static_cast<Impl*>(closure);
        if (self.discarding)
            return CAIRO_STATUS_SUCCESS;
        if (!self.file) {
            self.memory.insert(self.memory.end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        }
        self.pending.insert(self.pending.end(), data, data + length);
        if (self.pending.size() >= writeBlock && !self.flush())
            return CAIRO_STATUS_WRITE_ERROR;
        return CAIRO_STATUS_SUCCESS;
    }

    bool flush()
    {
        if (!writeFailed && !pending.empty() && (!file->isOpen() || !file->write(pending)))
            writeFailed = true;
        pending.clear();
        return !writeFailed;
    }

    bool active() const { return valid && !finished; }

    void applyInitialState()
    {
        // Page points with y up over cairo's y-down page.
        const cairo_matrix_t flip { 1, 0, 0, -1, 0, pageHeight };
        cairoLib().cairo_set_matrix(cairo, &flip);
        cairoLib().cairo_set_line_width(cairo, 1);
        cairoLib().cairo_set_line_cap(cairo, CAIRO_LINE_CAP_BUTT);
        cairoLib().cairo_set_line_join(cairo, CAIRO_LINE_JOIN_MITER);
        cairoLib().cairo_set_dash(cairo, nullptr, 0, 0);
        cairoLib().cairo_set_font_options(cairo, fontOptions);
        state = State {};
    }

    void unwind()
    {
        layDownPending();
        clippedSinceSave = false;
        clippedOuterLevels.clear();
        for (std::size_t index = 0; index < saved.size(); ++index)
            cairoLib().cairo_restore(cairo);
        saved.clear();
        cairoLib().cairo_reset_clip(cairo);
    }

    void setSource(const Color& color)
    {
        const auto unit = [](float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; };
        cairoLib().cairo_set_source_rgba(cairo, unit(color.red), unit(color.green), unit(color.blue), unit(color.alpha));
    }

    // A dashed outline keeps the path's own first segment: cairo would write a
    // rectangle as the PDF rectangle operator, whose dashes start at another corner,
    // so its first straight segment goes in as the same straight cubic.
    void setPath(const Path& path, bool keepFirstSegment = false)
    {
        cairoLib().cairo_new_path(cairo);
        Point current {};
        bool firstSegment = keepFirstSegment;
        for (const PathElement& element : path.elements()) {
            const Point* p = element.points;
            switch (element.kind) {
            case PathElement::Kind::Move:
                cairoLib().cairo_move_to(cairo, p[0].x, p[0].y);
                current = p[0];
                break;
            case PathElement::Kind::Line:
                if (firstSegment)
                    cairoLib().cairo_curve_to(cairo, current.x + (p[0].x - current.x) / 3, current.y + (p[0].y - current.y) / 3,
                        current.x + 2 * (p[0].x - current.x) / 3, current.y + 2 * (p[0].y - current.y) / 3, p[0].x,
                        p[0].y);
                else
                    cairoLib().cairo_line_to(cairo, p[0].x, p[0].y);
                firstSegment = false;
                current = p[0];
                break;
            case PathElement::Kind::Quad:
                // A quadratic segment is the cubic with control points two thirds of
                // the way to its one control point.
                cairoLib().cairo_curve_to(cairo, current.x + 2.0 / 3.0 * (p[0].x - current.x),
                    current.y + 2.0 / 3.0 * (p[0].y - current.y), p[1].x + 2.0 / 3.0 * (p[0].x - p[1].x),
                    p[1].y + 2.0 / 3.0 * (p[0].y - p[1].y), p[1].x, p[1].y);
                firstSegment = false;
                current = p[1];
                break;
            case PathElement::Kind::Cubic:
                cairoLib().cairo_curve_to(cairo, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                firstSegment = false;
                current = p[2];
                break;
            case PathElement::Kind::Close:
                cairoLib().cairo_close_path(cairo);
                break;
            }
        }
    }

    // Puts the transform in front of the current one, unless the result could not be
    // inverted: cairo would then refuse every later call of the document.
    void transform(const cairo_matrix_t& by)
    {
        cairo_matrix_t combined;
        cairoLib().cairo_get_matrix(cairo, &combined);
        cairoLib().cairo_matrix_multiply(&combined, &by, &combined);
        cairo_matrix_t inverse = combined;
        const double values[] { combined.xx, combined.yx, combined.xy, combined.yy, combined.x0, combined.y0 };
        if (std::all_of(std::begin(values), std::end(values), [](double value) { return std::isfinite(value); })
            && cairoLib().cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS)
            cairoLib().cairo_set_matrix(cairo, &combined);
    }

    static cairo_fill_rule_t fillRule(FillRule rule)
    {
        return rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
    }

    std::string writerName() const { return encapsulated ? "EPS" : "PDF"; }

    bool finishDocument(std::string* errorMessage)
    {
        const auto fail = [&](const std::string& message) {
            if (errorMessage)
                *errorMessage = message;
            return false;
        };
        if (finished)
            return fail("the document is already finished");
        if (!unavailable.empty()) {
            finished = true;
            return fail(unavailable);
        }
        if (valid)
            layDownPending();
        finished = true;
        if (!valid && file && file->error().empty())
            return fail("could not write " + file->target().string() + ": the " + writerName() + " writer failed");
        cairoLib().cairo_surface_finish(surface);
        const cairo_status_t status = cairoLib().cairo_surface_status(surface);
        if (!file) {
            if (status != CAIRO_STATUS_SUCCESS) {
                memory.clear();
                return fail("the " + writerName() + " writer failed: " + cairoLib().cairo_status_to_string(status));
            }
            return true;
        }
        flush();
        if (!file->failed() && status != CAIRO_STATUS_SUCCESS)
            return fail("could not write " + file->target().string() + ": " + cairoLib().cairo_status_to_string(status));
        if (!file->commit())
            return fail(file->error());
        return true;
    }
};

CairoDocumentCanvas::CairoDocumentCanvas(
    std::optional<std::filesystem::path> file, Size pageSize, bool outlines, bool encapsulated)
    : m_impl(std::make_unique<Impl>(std::move(file), pageSize, outlines, encapsulated))
{
}

CairoDocumentCanvas::~CairoDocumentCanvas() = default;

bool CairoDocumentCanvas::isValid() const
{
    return m_impl->valid;
}

int CairoDocumentCanvas::pageCount() const
{
    return m_impl->pageCount;
}

const std::vector<std::uint8_t>& CairoDocumentCanvas::bytes() const
{
    static const std::vector<std::uint8_t> none;
    return m_impl->finished && !m_impl->file ? m_impl->memory : none;
}

void CairoDocumentCanvas::newPage()
{
    if (!m_impl->active() || m_impl->encapsulated)
        return;
    m_impl->unwind();
    cairoLib().cairo_show_page(m_impl->cairo);
    m_impl->applyInitialState();
    ++m_impl->pageCount;
}

bool CairoDocumentCanvas::finish(std::string* errorMessage)
{
    return m_impl->finishDocument(errorMessage);
}

void CairoDocumentCanvas::saveState()
{
    if (!m_impl->active())
        return;
    m_impl->clippedOuterLevels.push_back(m_impl->clippedSinceSave);
    m_impl->clippedSinceSave = false;
    cairoLib().cairo_save(m_impl->cairo);
    m_impl->saved.push_back(m_impl->state);
}

void CairoDocumentCanvas::restoreState()
{
    if (m_impl->saved.empty() || !m_impl->active())
        return;
    if (m_impl->clippedSinceSave)
        m_impl->layDownPending();
    m_impl->clippedSinceSave = m_impl->clippedOuterLevels.back();
    m_impl->clippedOuterLevels.pop_back();
    cairoLib().cairo_restore(m_impl->cairo);
    m_impl->state = m_impl->saved.back();
    m_impl->saved.pop_back();
}

void CairoDocumentCanvas::translate(double dx, double dy)
{
    if (m_impl->active())
        m_impl->transform(cairo_matrix_t {1, 0, 0, 1, dx, dy});
}

void CairoDocumentCanvas::scale(double sx, double sy)
{
    if (m_impl->active())
        m_impl->transform(cairo_matrix_t {sx, 0, 0, sy, 0, 0});
}

void CairoDocumentCanvas::rotate(double radians)
{
    if (m_impl->active())
        m_impl->transform(cairo_matrix_t {std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians), 0, 0});
}

void CairoDocumentCanvas::concatenate(const AffineTransform& transform)
{
    if (!m_impl->active())
        return;
    m_impl->transform(cairo_matrix_t {transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty});
}

void CairoDocumentCanvas::setFillColor(const Color& color)
{
    m_impl->state.fill = color;
}

void CairoDocumentCanvas::setStrokeColor(const Color& color)
{
    m_impl->state.stroke = color;
}

void CairoDocumentCanvas::setLineWidth(double width)
{
    if (!m_impl->active())
        return;
    const double valid = std::isfinite(width) ? std::max(0.0, width) : 1.0;
    cairoLib().cairo_set_line_width(m_impl->cairo, valid > 0 ? valid : hairlineWidth);
}

void CairoDocumentCanvas::setLineCap(LineCap cap)
{
    if (!m_impl->active())
        return;
    cairoLib().cairo_set_line_cap(m_impl->cairo,
        cap == LineCap::Round        ? CAIRO_LINE_CAP_ROUND
            : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                     : CAIRO_LINE_CAP_BUTT);
}

void CairoDocumentCanvas::setLineJoin(LineJoin join)
{
    if (!m_impl->active())
        return;
    cairoLib().cairo_set_line_join(m_impl->cairo,
        join == LineJoin::Round       ? CAIRO_LINE_JOIN_ROUND
            : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                      : CAIRO_LINE_JOIN_MITER);
}

void CairoDocumentCanvas::setLineDash(std::span<const double> lengths, double phase)
{
    if (!m_impl->active())
        return;
    m_impl->state.dashed = drawsDashes(lengths, phase);
    if (!m_impl->state.dashed) {
        cairoLib().cairo_set_dash(m_impl->cairo, nullptr, 0, 0);
        return;
    }
    cairoLib().cairo_set_dash(m_impl->cairo, lengths.data(), static_cast<int>(lengths.size()), phase);
}

void CairoDocumentCanvas::setAntialiasing(bool)
{
    // A PDF is vectors; its reader smooths them or not.
}

void CairoDocumentCanvas::fillPath(const Path& path, FillRule rule)
{
    if (path.isEmpty() || !m_impl->active())
        return;
    m_impl->beforeImmediateInk(m_impl->state.fill);
    m_impl->setPath(path);
    cairoLib().cairo_set_fill_rule(m_impl->cairo, Impl::fillRule(rule));
    m_impl->setSource(m_impl->state.fill);
    cairoLib().cairo_fill(m_impl->cairo);
}

void CairoDocumentCanvas::strokePath(const Path& path)
{
    if (path.isEmpty() || !m_impl->active())
        return;
    m_impl->beforeImmediateInk(m_impl->state.stroke);
    m_impl->setPath(path, m_impl->state.dashed);
    m_impl->setSource(m_impl->state.stroke);
    cairoLib().cairo_stroke(m_impl->cairo);
}

void CairoDocumentCanvas::clipToPath(const Path& path, FillRule rule)
{
    if (!m_impl->active())
        return;
    m_impl->layDownPending();
    m_impl->clippedSinceSave = true;
    m_impl->setPath(path);
    cairoLib().cairo_set_fill_rule(m_impl->cairo, Impl::fillRule(rule));
    cairoLib().cairo_clip(m_impl->cairo);
}

void CairoDocumentCanvas::clipToRect(const Rect& rect)
{
    if (!m_impl->active())
        return;
    m_impl->layDownPending();
    m_impl->clippedSinceSave = true;
    cairoLib().cairo_new_path(m_impl->cairo);
    cairoLib().cairo_rectangle(m_impl->cairo, rect.x, rect.y, rect.width, rect.height);
    cairoLib().cairo_clip(m_impl->cairo);
}

void CairoDocumentCanvas::drawGlyphs(const Font& font, std::span<const GlyphId> glyphs, std::span<const Point> positions)
{
    const std::size_t count = std::min(glyphs.size(), positions.size());
    if (count == 0 || !m_impl->active())
        return;
    cairo_font_face_t* face
        = !m_impl->outlines ? PdfFontFaces::instance().faceFor(font.face()) : nullptr;
    if (face == nullptr || !(font.pointSize() > 0) || !std::isfinite(font.pointSize())) {
        Path outlines;
        for (std::size_t index = 0; index < count; ++index)
            outlines.addPath(font.glyphPath(glyphs[index], positions[index]));
        fillPath(outlines);
        return;
    }
    cairo_t* cairo = m_impl->cairo;
    cairoLib().cairo_set_font_face(cairo, face);
    // Our y runs up: the font's is turned over so that glyphs stand upright.
    const double size = font.pointSize();
    const cairo_matrix_t fontMatrix { size, 0, 0, -size, 0, 0 };
    cairoLib().cairo_set_font_matrix(cairo, &fontMatrix);
    // A glyph the font does not have would put cairo in an error state for the rest
    // of the document; it draws nothing, as elsewhere.
    auto& buffer = m_impl->glyphBuffer;
    buffer.clear();
    const auto glyphCount = static_cast<unsigned long>(std::max(0, font.face().glyphCount()));
    for (std::size_t index = 0; index < count; ++index)
        if (glyphs[index] < glyphCount && std::isfinite(positions[index].x) && std::isfinite(positions[index].y))
            buffer.push_back(cairo_glyph_t {glyphs[index], positions[index].x, positions[index].y});
    if (buffer.empty())
        return;
    if (m_impl->mayWait(m_impl->state.fill)) {
        m_impl->addGlyphs(face, size, buffer);
        return;
    }
    m_impl->setSource(m_impl->state.fill);
    cairoLib().cairo_show_glyphs(cairo, buffer.data(), static_cast<int>(buffer.size()));
}

void CairoDocumentCanvas::drawImage(const RasterImage& image, const Rect& rect)
{
    if (image.isEmpty() || rect.isEmpty() || !m_impl->active())
        return;
    m_impl->layDownPending();
    cairo_surface_t* pixels = cairoLib().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
    if (cairoLib().cairo_surface_status(pixels) != CAIRO_STATUS_SUCCESS) {
        cairoLib().cairo_surface_destroy(pixels);
        return;
    }
    cairoLib().cairo_surface_flush(pixels);
    unsigned char* data = cairoLib().cairo_image_surface_get_data(pixels);
    const int stride = cairoLib().cairo_image_surface_get_stride(pixels);
    // cairo wants premultiplied words; ours are straight.
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t argb = image.pixel(x, y);
            const std::uint32_t alpha = argb >> 24;
            const auto premultiply = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
            row[x] = (alpha << 24) | (premultiply((argb >> 16) & 0xFF) << 16) | (premultiply((argb >> 8) & 0xFF) << 8)
                     | premultiply(argb & 0xFF);
        }
    }
    cairoLib().cairo_surface_mark_dirty(pixels);
    cairo_t* cairo = m_impl->cairo;
    cairoLib().cairo_save(cairo);
    // The image's top row at the rectangle's top: rows run down from maxY.
    cairoLib().cairo_translate(cairo, rect.x, rect.maxY());
    cairoLib().cairo_scale(cairo, rect.width / image.width(), -rect.height / image.height());
    cairoLib().cairo_set_source_surface(cairo, pixels, 0, 0);
    cairoLib().cairo_pattern_set_filter(cairoLib().cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairoLib().cairo_rectangle(cairo, 0, 0, image.width(), image.height());
    cairoLib().cairo_fill(cairo);
    cairoLib().cairo_restore(cairo);
    cairoLib().cairo_surface_destroy(pixels);
}

} // namespace tessarel
