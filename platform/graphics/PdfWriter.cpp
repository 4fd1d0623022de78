#include "platform/graphics/PdfWriter.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/WorkPool.h"
#include "platform/graphics/FontFace.h"
#include "platform/graphics/HarfBuzzCalls.h"
#include "platform/graphics/PdfFontFiles.h"
#include "platform/graphics/PdfSyntax.h"

namespace tessarel {

namespace {

// Bytes go to the file in blocks.
constexpr std::size_t writeBlock = std::size_t { 1 } << 18;


// What the content stream has set, as the reader's graphics state holds it.
struct Written {
    Color fill { 0, 0, 0, 1 };
    Color stroke { 0, 0, 0, 1 };
    float fillAlpha = 1;
    float strokeAlpha = 1;
    double lineWidth = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    std::vector<double> dash;
    double dashPhase = 0;
    int font = -1;
    double fontSize = 0;
};
// What the canvas was asked for: colours and line settings reach the stream only
// when something is drawn with them.
struct Wanted {
    Color fill { 0, 0, 0, 1 };
    Color stroke { 0, 0, 0, 1 };
    double lineWidth = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    std::vector<double> dash;
    double dashPhase = 0;
    AffineTransform transform;
};

// One page's drawing, on whichever thread draws the page, touching nothing of the
// document but its font files. Fonts, translucencies and images are named in the
// content by the page's own numbers, in the order the page first uses them; joining the
// page to the document turns them into the document's (the same numbers, but on a page
// that meets a document font for the first time after others), and numbers the page's
// objects. So the file is the same whether the pages were drawn one after another or
// side by side.
class PdfPageCanvas final : public Canvas {
public:
    struct PageFont {
        const PdfFontFiles::File* file = nullptr;
        std::set<GlyphId> used;
    };
    struct PageImage {
        std::string size;
        bool translucent = false;
        std::vector<std::uint8_t> colour;
        std::vector<std::uint8_t> mask;
    };
    // A resource's page number written in the content at `at` (its digits).
    struct Reference {
        std::size_t at = 0;
        char kind = 'F';
        int number = 0;
    };
    struct Drawn {
        std::string content;
        std::vector<PageFont> fonts;
        std::vector<std::pair<int, int>> alphas;
        std::vector<PageImage> images;
        std::vector<Reference> references;
    };

    PdfPageCanvas(PdfFontFiles& files, bool outlines)
        : m_files(files)
        , m_outlines(outlines)
    {
    }

    // Closes what the content left open and hands the page over.
    Drawn finished()
    {
        endText();
        for (const SavedLevel& level : m_saved)
            if (level.inStreamAtQ)
                m_drawn.content += "Q\n";
        m_saved.clear();
        return std::move(m_drawn);
    }

    void saveState() override { m_saved.push_back({ m_wanted, std::nullopt }); }

    void restoreState() override
    {
        if (m_saved.empty())
            return;
        SavedLevel& level = m_saved.back();
        if (level.inStreamAtQ) {
            endText();
            m_drawn.content += "Q\n";
            m_inStream = std::move(*level.inStreamAtQ);
        }
        m_wanted = std::move(level.wanted);
        m_saved.pop_back();
    }

    void translate(double dx, double dy) override { transform({ 1, 0, 0, 1, dx, dy }); }
    void scale(double sx, double sy) override { transform({ sx, 0, 0, sy, 0, 0 }); }
    void rotate(double radians) override
    {
        transform({ std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians), 0, 0 });
    }
    void concatenate(const AffineTransform& by) override { transform(by); }
    void setFillColor(const Color& color) override { m_wanted.fill = color; }
    void setStrokeColor(const Color& color) override { m_wanted.stroke = color; }

    void setLineWidth(double width) override
    {
        const double valid = std::isfinite(width) ? std::max(0.0, width) : 1.0;
        m_wanted.lineWidth = valid > 0 ? std::min(valid, PdfSyntax::largestCoordinate) : DocumentCanvas::hairlineWidth;
    }

    void setLineCap(LineCap cap) override { m_wanted.cap = cap; }
    void setLineJoin(LineJoin join) override { m_wanted.join = join; }

    void setLineDash(std::span<const double> lengths, double phase) override
    {
        if (!DocumentCanvas::drawsDashes(lengths, phase)) {
            m_wanted.dash.clear();
            m_wanted.dashPhase = 0;
            return;
        }
        m_wanted.dash.assign(lengths.begin(), lengths.end());
        m_wanted.dashPhase = phase;
    }

    // A PDF is vectors; its reader smooths them or not.
    void setAntialiasing(bool) override { }

    void fillPath(const Path& path, FillRule rule) override
    {
        if (!drawable(path))
            return;
        endText();
        setColor(m_wanted.fill, false);
        putPath(path);
        m_drawn.content += rule == FillRule::EvenOdd ? "f*\n" : "f\n";
    }

    void strokePath(const Path& path) override
    {
        if (!drawable(path))
            return;
        endText();
        setColor(m_wanted.stroke, true);
        setLineState();
        putPath(path);
        m_drawn.content += "S\n";
    }

    void clipToPath(const Path& path, FillRule rule) override
    {
        endText();
        protectLevel();
        if (drawable(path))
            putPath(path);
        else
            m_drawn.content += "0 0 m\n"; // nothing is left to draw into
        m_drawn.content += rule == FillRule::EvenOdd ? "W* n\n" : "W n\n";
    }

    void clipToRect(const Rect& rect) override
    {
        endText();
        protectLevel();
        std::string& content = m_drawn.content;
        const bool finite
            = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
        PdfSyntax::putNumbers(
            content, { finite ? rect.x : 0, finite ? rect.y : 0, finite ? rect.width : 0, finite ? rect.height : 0 });
        content += "re W n\n";
    }

    void drawGlyphs(const Font& font, std::span<const GlyphId> glyphs, std::span<const Point> positions) override
    {
        const std::size_t count = std::min(glyphs.size(), positions.size());
        if (count == 0)
            return;
        const int index = m_outlines ? -1 : fontFor(font);
        if (index < 0 || !m_drawn.fonts[static_cast<std::size_t>(index)].file->embeddable || !(font.pointSize() > 0)
            || !std::isfinite(font.pointSize())) {
            drawOutlines(font, glyphs, positions);
            return;
        }
        showGlyphs(index, font.pointSize(), glyphs, positions, count);
    }

    void drawImage(const RasterImage& image, const Rect& rect) override
    {
        if (image.isEmpty() || rect.isEmpty())
            return;
        if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width)
            || !std::isfinite(rect.height))
            return;
        const auto width = static_cast<std::size_t>(image.width());
        const auto height = static_cast<std::size_t>(image.height());
        std::vector<std::uint8_t> colour;
        std::vector<std::uint8_t> alpha;
        colour.reserve(width * height * 3);
        alpha.reserve(width * height);
        bool translucent = false;
        for (const std::uint32_t argb : image.pixels()) {
            colour.push_back(static_cast<std::uint8_t>(argb >> 16));
            colour.push_back(static_cast<std::uint8_t>(argb >> 8));
            colour.push_back(static_cast<std::uint8_t>(argb));
            alpha.push_back(static_cast<std::uint8_t>(argb >> 24));
            translucent = translucent || (argb >> 24) != 0xFF;
        }
        PageImage made;
        made.size = " /Width " + std::to_string(width) + " /Height " + std::to_string(height);
        made.translucent = translucent;
        if (translucent)
            made.mask = PdfSyntax::deflated(alpha.data(), alpha.size());
        made.colour = PdfSyntax::deflated(colour.data(), colour.size());
        m_drawn.images.push_back(std::move(made));

        endText();
        // An image is drawn opaque but for its own mask.
        setAlpha(1, false);
        std::string& content = m_drawn.content;
        content += "q\n";
        // The image fills the unit square with its top row at the top; the clip keeps a
        // reader's rounding of the image's edges inside the rectangle.
        PdfSyntax::putNumbers(content, { rect.x, rect.y, rect.width, rect.height });
        content += "re W n\n";
        PdfSyntax::putNumbers(content, { rect.width, 0, 0, rect.height, rect.x, rect.y });
        content += "cm\n";
        putName('I', static_cast<int>(m_drawn.images.size()) - 1);
        content += " Do\nQ\n";
    }

    bool isDrawingToScreen() const override { return false; }

private:
    // A saved level writes PDF's q only when a transform or clip needs undoing at
    // its restore: colours and line settings are written where drawing needs them,
    // so a drawer's save and restore around every note costs the page nothing.
    struct SavedLevel {
        Wanted wanted;
        std::optional<Written> inStreamAtQ;
    };

    void putName(char kind, int number)
    {
        std::string& content = m_drawn.content;
        content += '/';
        content += kind;
        m_drawn.references.push_back({ content.size(), kind, number });
        content += std::to_string(number);
    }

    void endText()
    {
        if (m_inText) {
            m_drawn.content += "ET\n";
            m_inText = false;
        }
    }

    void setColor(const Color& color, bool stroke)
    {
        Color& current = stroke ? m_inStream.stroke : m_inStream.fill;
        const Color wantedColor {
            PdfSyntax::unit(color.red), PdfSyntax::unit(color.green), PdfSyntax::unit(color.blue), 1 };
        if (current != wantedColor) {
            current = wantedColor;
            std::string& content = m_drawn.content;
            if (wantedColor.red == wantedColor.green && wantedColor.green == wantedColor.blue) {
                PdfSyntax::putNumber(content, wantedColor.red, 5);
                content += stroke ? " G\n" : " g\n";
            } else {
                PdfSyntax::putNumbers(content, { wantedColor.red, wantedColor.green, wantedColor.blue }, 5);
                content += stroke ? "RG\n" : "rg\n";
            }
        }
        setAlpha(PdfSyntax::unit(color.alpha), stroke);
    }

    // Translucency is an extended graphics state of PDF's, one for each pair of
    // fill and stroke alphas used.
    void setAlpha(float alpha, bool stroke)
    {
        float& currentAlpha = stroke ? m_inStream.strokeAlpha : m_inStream.fillAlpha;
        if (currentAlpha == alpha)
            return;
        currentAlpha = alpha;
        const auto key = std::make_pair(static_cast<int>(std::lround(m_inStream.fillAlpha * 1000)),
            static_cast<int>(std::lround(m_inStream.strokeAlpha * 1000)));
        const auto found = m_alphaOfKey.try_emplace(key, static_cast<int>(m_drawn.alphas.size()));
        if (found.second)
            m_drawn.alphas.push_back(key);
        putName('A', found.first->second);
        m_drawn.content += " gs\n";
    }

    void setLineState()
    {
        std::string& content = m_drawn.content;
        if (m_inStream.lineWidth != m_wanted.lineWidth) {
            m_inStream.lineWidth = m_wanted.lineWidth;
            PdfSyntax::putNumber(content, m_wanted.lineWidth, 5);
            content += " w\n";
        }
        if (m_inStream.cap != m_wanted.cap) {
            m_inStream.cap = m_wanted.cap;
            content += m_wanted.cap == LineCap::Round ? "1 J\n" : m_wanted.cap == LineCap::Square ? "2 J\n" : "0 J\n";
        }
        if (m_inStream.join != m_wanted.join) {
            m_inStream.join = m_wanted.join;
            content
                += m_wanted.join == LineJoin::Round ? "1 j\n" : m_wanted.join == LineJoin::Bevel ? "2 j\n" : "0 j\n";
        }
        if (m_inStream.dash != m_wanted.dash || m_inStream.dashPhase != m_wanted.dashPhase) {
            m_inStream.dash = m_wanted.dash;
            m_inStream.dashPhase = m_wanted.dashPhase;
            content += '[';
            for (const double length : m_wanted.dash) {
                PdfSyntax::putNumber(content, length);
                content += ' ';
            }
            content += "] ";
            PdfSyntax::putNumber(content, m_wanted.dashPhase);
            content += " d\n";
        }
    }

    static bool finitePath(const Path& path)
    {
        for (const PathElement& element : path.elements())
            for (const Point& point : element.points)
                if (!std::isfinite(point.x) || !std::isfinite(point.y))
                    return false;
        return true;
    }

    static bool drawable(const Path& path) { return !path.isEmpty() && finitePath(path); }

    // The path's construction operators; painting or clipping must follow at once.
    void putPath(const Path& path)
    {
        std::string& content = m_drawn.content;
        Point current {};
        const auto point = [&](Point p) {
            PdfSyntax::putNumber(content, p.x);
            content += ' ';
            PdfSyntax::putNumber(content, p.y);
            content += ' ';
        };
        for (const PathElement& element : path.elements()) {
            const Point* p = element.points;
            switch (element.kind) {
            case PathElement::Kind::Move:
                point(p[0]);
                content += "m\n";
                current = p[0];
                break;
            case PathElement::Kind::Line:
                point(p[0]);
                content += "l\n";
                current = p[0];
                break;
            case PathElement::Kind::Quad:
                // A quadratic segment is the cubic with control points two thirds of
                // the way to its one control point.
                point({ current.x + 2.0 / 3.0 * (p[0].x - current.x), current.y + 2.0 / 3.0 * (p[0].y - current.y) });
                point({ p[1].x + 2.0 / 3.0 * (p[0].x - p[1].x), p[1].y + 2.0 / 3.0 * (p[0].y - p[1].y) });
                point(p[1]);
                content += "c\n";
                current = p[1];
                break;
            case PathElement::Kind::Cubic:
                point(p[0]);
                point(p[1]);
                point(p[2]);
                content += "c\n";
                current = p[2];
                break;
            case PathElement::Kind::Close:
                content += "h\n";
                break;
            }
        }
    }

    // Puts the transform in front of the current one, unless the result could not be
    // inverted or is not finite: a reader would then draw nothing more of the page.
    void transform(const AffineTransform& by)
    {
        const AffineTransform& m = m_wanted.transform;
        const AffineTransform combined { by.a * m.a + by.b * m.c, by.a * m.b + by.b * m.d, by.c * m.a + by.d * m.c,
            by.c * m.b + by.d * m.d, by.tx * m.a + by.ty * m.c + m.tx, by.tx * m.b + by.ty * m.d + m.ty };
        const double values[] { combined.a, combined.b, combined.c, combined.d, combined.tx, combined.ty, by.a, by.b,
            by.c, by.d, by.tx, by.ty };
        const double determinant = combined.a * combined.d - combined.b * combined.c;
        // Beyond the largest coordinate a transform no longer draws anything a reader shows.
        if (!std::all_of(std::begin(values), std::end(values),
                [](double value) { return std::isfinite(value) && std::abs(value) <= PdfSyntax::largestCoordinate; })
            || determinant == 0 || !std::isfinite(1 / determinant))
            return;
        m_wanted.transform = combined;
        endText();
        protectLevel();
        std::string& content = m_drawn.content;
        PdfSyntax::putNumbers(content, { by.a, by.b, by.c, by.d }, 6);
        PdfSyntax::putNumbers(content, { by.tx, by.ty });
        content += "cm\n";
    }

    // Before a transform or clip: the innermost saved level's restore must undo it.
    void protectLevel()
    {
        if (!m_saved.empty() && !m_saved.back().inStreamAtQ) {
            m_saved.back().inStreamAtQ = m_inStream;
            m_drawn.content += "q\n";
        }
    }

    // The page's number of the font's file.
    int fontFor(const Font& font)
    {
        const FontFace* key = &font.face();
        if (const auto found = m_fontOfFace.find(key); found != m_fontOfFace.end())
            return found->second;
        const PdfFontFiles::File* file = &m_files.of(font);
        int index = 0;
        while (static_cast<std::size_t>(index) < m_drawn.fonts.size()
            && m_drawn.fonts[static_cast<std::size_t>(index)].file != file)
            ++index;
        if (static_cast<std::size_t>(index) == m_drawn.fonts.size())
            m_drawn.fonts.push_back({ file, {} });
        m_fontOfFace.emplace(key, index);
        return index;
    }

    void drawOutlines(const Font& font, std::span<const GlyphId> glyphs, std::span<const Point> positions)
    {
        const std::size_t count = std::min(glyphs.size(), positions.size());
        Path outlinePath;
        for (std::size_t index = 0; index < count; ++index)
            outlinePath.addPath(font.glyphPath(glyphs[index], positions[index]));
        if (!drawable(outlinePath))
            return;
        endText();
        setColor(m_wanted.fill, false);
        putPath(outlinePath);
        m_drawn.content += "f\n";
    }

    void showGlyphs(int fontIndex, double size, std::span<const GlyphId> glyphs, std::span<const Point> positions,
        std::size_t count)
    {
        PageFont& font = m_drawn.fonts[static_cast<std::size_t>(fontIndex)];
        const auto glyphCount = static_cast<unsigned>(std::max(0, font.file->face->glyphCount()));
        std::string& content = m_drawn.content;
        bool colourSet = false;
        for (std::size_t index = 0; index < count; ++index) {
            const GlyphId glyph = glyphs[index];
            const Point at = positions[index];
            // A glyph the font does not have draws nothing, as elsewhere.
            if (glyph >= glyphCount || !std::isfinite(at.x) || !std::isfinite(at.y))
                continue;
            if (!colourSet) {
                setColor(m_wanted.fill, false);
                colourSet = true;
            }
            if (!m_inText) {
                content += "BT\n";
                m_inText = true;
                m_textX = 0;
                m_textY = 0;
            }
            if (m_inStream.font != fontIndex || m_inStream.fontSize != size) {
                m_inStream.font = fontIndex;
                m_inStream.fontSize = size;
                putName('F', fontIndex);
                content += ' ';
                PdfSyntax::putNumber(content, size, 5);
                content += " Tf\n";
            }
            // Each glyph moves from the last one's origin, in whole thousandths of a
            // point, so that the reader's sum lands where the glyph was drawn.
            constexpr double largest = PdfSyntax::largestCoordinate;
            const long long x = std::llround(std::clamp(at.x, -largest, largest) * 1e3);
            const long long y = std::llround(std::clamp(at.y, -largest, largest) * 1e3);
            PdfSyntax::putNumber(content, static_cast<double>(x - m_textX) / 1e3);
            content += ' ';
            PdfSyntax::putNumber(content, static_cast<double>(y - m_textY) / 1e3);
            content += " Td<";
            PdfSyntax::putHex4(content, glyph);
            content += ">Tj\n";
            m_textX = x;
            m_textY = y;
            font.used.insert(glyph);
        }
    }

    PdfFontFiles& m_files;
    bool m_outlines = false;
    Drawn m_drawn;
    Wanted m_wanted;
    Written m_inStream;
    std::vector<SavedLevel> m_saved;
    bool m_inText = false;
    long long m_textX = 0;
    long long m_textY = 0;
    std::unordered_map<const FontFace*, int> m_fontOfFace;
    std::map<std::pair<int, int>, int> m_alphaOfKey;
};

} // namespace

struct PdfWriter::Impl {
    // One font file's face in the document: its resource name and the glyphs drawn.
    struct DocumentFont {
        std::shared_ptr<const FontFace> face;
        hb_blob_t* blob = nullptr;
        hb_face_t* hbFace = nullptr;
        bool compactOutlines = false;
        int resource = 0;
        std::set<GlyphId> used;
    };

    // A stream made while a page is drawn (an image), written just before the
    // page's content so that the file's order never depends on the threads.
    struct ReadyStream {
        int object = 0;
        std::string dictionary;
        std::vector<std::uint8_t> data;
    };
    struct CompressJob {
        std::string content;
        std::vector<std::uint8_t> compressed;
        std::atomic<bool> done = false;
    };
    struct FinishedPage {
        std::shared_ptr<CompressJob> job;
        int contentObject = 0;
        std::vector<ReadyStream> before;
    };

    std::optional<AtomicFile> file;
    std::vector<std::uint8_t> pending;
    std::vector<std::uint8_t> memory;
    std::uint64_t written = 0;
    bool writeFailed = false;

    Size pageSize;
    bool outlines = false;
    int threadCount = 1;
    // The pool's threads: the drawing ones, or those compressing beside a caller
    // that draws every page itself.
    int poolThreads = 1;
    bool valid = false;
    bool finished = false;

    PdfFontFiles fontFiles;
    std::unique_ptr<PdfPageCanvas> page;

    // Object numbers: 1 the catalogue, 2 the page tree, 3 the resources every page
    // shares, 4 the document's information; the rest in the order they are needed,
    // a page's when it joins the document.
    int nextObject = 5;
    std::vector<std::uint64_t> offsets;
    std::vector<int> pageObjects;
    std::deque<FinishedPage> unwritten;
    std::unique_ptr<WorkPool> pool;

    std::vector<DocumentFont> fonts;
    std::unordered_map<const PdfFontFiles::File*, int> fontOfFile;
    std::map<std::pair<int, int>, int> alphaStates;
    std::vector<int> imageObjects;

    Impl(std::optional<std::filesystem::path> target, Size size, bool outlineGlyphs, int threads,
        int compressingThreads)
        : pageSize { validPageLength(size.width), validPageLength(size.height) }
        , outlines(outlineGlyphs)
        , page(std::make_unique<PdfPageCanvas>(fontFiles, outlineGlyphs))
    {
        threadCount = threads > 0 ? std::min(threads, 64)
                                  : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
        poolThreads = threadCount == 1 ? std::clamp(compressingThreads, 1, 8) : threadCount;
        bool opened = true;
        if (target) {
            file.emplace(*target);
            opened = file->open();
        }
        valid = opened;
        if (valid)
            put("%PDF-1.7\n%\xB5\xB6\xB7\xB8\n");
    }

    ~Impl()
    {
        // The threads may still hold pages' jobs.
        pool.reset();
    }

    bool active() const { return valid && !finished; }

    WorkPool& workers()
    {
        if (!pool)
            pool = std::make_unique<WorkPool>(poolThreads);
        return *pool;
    }

    // Whether the threads are there to compress a page, started now if not yet:
    // without a thread to be had the caller compresses.
    bool compressors()
    {
        try {
            workers();
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }

    // Output.

    void put(std::string_view text) { put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }

    void put(const std::uint8_t* data, std::size_t size)
    {
        written += size;
        if (!file) {
            memory.insert(memory.end(), data, data + size);
            return;
        }
        pending.insert(pending.end(), data, data + size);
        if (pending.size() >= writeBlock)
            flush();
    }

    void flush()
    {
        if (!writeFailed && !pending.empty() && (!file->isOpen() || !file->write(pending)))
            writeFailed = true;
        pending.clear();
    }

    int newObject() { return nextObject++; }

    void beginObject(int number)
    {
        if (offsets.size() <= static_cast<std::size_t>(number))
            offsets.resize(static_cast<std::size_t>(number) + 1, 0);
        offsets[static_cast<std::size_t>(number)] = written;
        put(std::to_string(number) + " 0 obj\n");
    }

    void putObject(int number, std::string_view dictionary)
    {
        beginObject(number);
        put(dictionary);
        put("\nendobj\n");
    }

    void putStream(int number, std::string dictionary, const std::vector<std::uint8_t>& data, bool compressed)
    {
        beginObject(number);
        dictionary += " /Length " + std::to_string(data.size());
        if (compressed)
            dictionary += " /Filter /FlateDecode";
        put("<<" + dictionary + " >>\nstream\n");
        put(data.data(), data.size());
        put("\nendstream\nendobj\n");
    }

    // Pages.

    // The current page joins the document and the next one starts.
    void endPage(bool last = false)
    {
        joinPage(page->finished(), last);
        page = std::make_unique<PdfPageCanvas>(fontFiles, outlines);
    }

    // A finished page takes the document's names for its fonts, translucencies and
    // images, and its objects their numbers, all in page order. Its content is
    // compressed on the threads while the next pages are drawn (on threads of their
    // own beside a caller that draws every page itself, as many as the document was
    // given: one takes a little longer over a page than the drawing, and a caller that
    // is more pages ahead than twice the threads waits). The last page of a document that never had a
    // second is compressed here: one page is not worth starting a thread for.
    void joinPage(PdfPageCanvas::Drawn drawn, bool last)
    {
        std::vector<int> fontNames;
        fontNames.reserve(drawn.fonts.size());
        for (PdfPageCanvas::PageFont& used : drawn.fonts) {
            const auto [found, added] = fontOfFile.try_emplace(used.file, static_cast<int>(fonts.size()));
            if (added) {
                const PdfFontFiles::File& file = *used.file;
                fonts.push_back({ file.face, file.blob, file.hbFace, file.compactOutlines,
                    static_cast<int>(fonts.size()), {} });
            }
            DocumentFont& font = fonts[static_cast<std::size_t>(found->second)];
            font.used.merge(used.used);
            fontNames.push_back(font.resource);
        }
        std::vector<int> alphaNames;
        alphaNames.reserve(drawn.alphas.size());
        for (const std::pair<int, int>& alphas : drawn.alphas)
            alphaNames.push_back(alphaStates.try_emplace(alphas, static_cast<int>(alphaStates.size())).first->second);
        std::vector<ReadyStream> streams;
        std::vector<int> imageNames;
        for (PdfPageCanvas::PageImage& image : drawn.images) {
            std::string dictionary = " /Type /XObject /Subtype /Image" + image.size
                + " /BitsPerComponent 8 /ColorSpace /DeviceRGB /Interpolate true";
            if (image.translucent) {
                const int mask = newObject();
                streams.push_back({ mask,
                    " /Type /XObject /Subtype /Image" + image.size
                        + " /BitsPerComponent 8 /ColorSpace /DeviceGray /Interpolate true",
                    std::move(image.mask) });
                dictionary += " /SMask " + std::to_string(mask) + " 0 R";
            }
            const int object = newObject();
            streams.push_back({ object, std::move(dictionary), std::move(image.colour) });
            imageNames.push_back(static_cast<int>(imageObjects.size()));
            imageObjects.push_back(object);
        }
        renameResources(drawn, fontNames, alphaNames, imageNames);

        FinishedPage finishedPage { std::make_shared<CompressJob>(), newObject(), std::move(streams) };
        pageObjects.push_back(newObject());
        finishedPage.job->content = std::move(drawn.content);
        if (pool || (!last && compressors())) {
            workers().submit(
                [job = finishedPage.job](int) {
                    job->compressed = PdfSyntax::deflated(job->content);
                    job->content = std::string();
                    job->done = true;
                },
                true);
        } else {
            finishedPage.job->compressed = PdfSyntax::deflated(finishedPage.job->content);
            finishedPage.job->content = std::string();
            finishedPage.job->done = true;
        }
        unwritten.push_back(std::move(finishedPage));
        if (!last && streamsAheadAt > 0 && pageObjects.size() >= streamsAheadAt) {
            streamsAheadAt = 0;
            makeFontStreamsAhead();
        } else if (!last && !ahead.empty()) {
            makeFontStreamsAhead();
        }
        // Pages wait compressed in memory only while the threads are busy.
        while (!unwritten.empty()
            && (unwritten.front().job->done || unwritten.size() > static_cast<std::size_t>(2 * poolThreads)))
            writeOldestPage();
    }

    // The page's own resource numbers in its content become the document's; most pages
    // meet their resources in the document's order and keep their content as it is.
    static void renameResources(PdfPageCanvas::Drawn& drawn, const std::vector<int>& fontNames,
        const std::vector<int>& alphaNames, const std::vector<int>& imageNames)
    {
        const auto named = [&](const PdfPageCanvas::Reference& reference) {
            const std::vector<int>& names
                = reference.kind == 'F' ? fontNames : reference.kind == 'A' ? alphaNames : imageNames;
            return names[static_cast<std::size_t>(reference.number)];
        };
        if (std::all_of(drawn.references.begin(), drawn.references.end(),
                [&](const PdfPageCanvas::Reference& reference) { return named(reference) == reference.number; }))
            return;
        std::string renamed;
        renamed.reserve(drawn.content.size() + drawn.references.size() * 4);
        std::size_t from = 0;
        for (const PdfPageCanvas::Reference& reference : drawn.references) {
            renamed.append(drawn.content, from, reference.at - from);
            renamed += std::to_string(named(reference));
            from = reference.at + std::to_string(reference.number).size();
        }
        renamed.append(drawn.content, from, std::string::npos);
        drawn.content = std::move(renamed);
    }

    void writeOldestPage()
    {
        FinishedPage oldest = std::move(unwritten.front());
        unwritten.pop_front();
        if (pool)
            pool->waitUntil([&] { return oldest.job->done.load(); });
        for (const ReadyStream& stream : oldest.before)
            putStream(stream.object, stream.dictionary, stream.data, true);
        putStream(oldest.contentObject, "", oldest.job->compressed, true);
    }

    int drawingSlots(int count) const { return active() ? std::clamp(std::min(threadCount, count), 1, 64) : 1; }

    // Pages drawn side by side on the threads, each on a canvas of its own, and joined to
    // the document in page order as they are done. A few pages ahead of the oldest one
    // not yet joined are drawn at most, so that finished pages do not pile up.
    void drawPages(int count, const DocumentCanvas::PageDrawing& draw, Canvas& self)
    {
        if (count <= 0)
            return;
        const int slots = drawingSlots(count);
        if (slots <= 1 || count == 1) {
            expectPages(count);
            for (int index = 0; index < count; ++index) {
                if (index > 0 && active())
                    endPage();
                draw(self, index, 0);
            }
            return;
        }
        struct Task {
            std::unique_ptr<PdfPageCanvas> canvas;
            std::atomic<bool> done = false;
            std::exception_ptr error;
        };
        std::vector<std::unique_ptr<Task>> tasks(static_cast<std::size_t>(count));
        std::mutex slotMutex;
        std::vector<bool> slotTaken(static_cast<std::size_t>(slots), false);
        WorkPool& threads = workers();
        const auto start = [&](int index) {
            auto task = std::make_unique<Task>();
            // The first page is the current one, with whatever is drawn on it already.
            task->canvas = index == 0 ? std::move(page) : std::make_unique<PdfPageCanvas>(fontFiles, outlines);
            Task* running = task.get();
            tasks[static_cast<std::size_t>(index)] = std::move(task);
            threads.submit(
                [&, running, index](int) {
                    int slot = 0;
                    {
                        std::lock_guard lock(slotMutex);
                        while (slotTaken[static_cast<std::size_t>(slot)])
                            ++slot;
                        slotTaken[static_cast<std::size_t>(slot)] = true;
                    }
                    try {
                        draw(*running->canvas, index, slot);
                    } catch (...) {
                        running->error = std::current_exception();
                    }
                    {
                        std::lock_guard lock(slotMutex);
                        slotTaken[static_cast<std::size_t>(slot)] = false;
                    }
                    running->done = true;
                },
                false);
        };
        const int ahead = 2 * slots;
        int started = 0;
        std::exception_ptr error;
        for (int joined = 0; joined < count; ++joined) {
            while (started < count && started - joined < ahead && !error)
                start(started++);
            if (joined >= started)
                break;
            Task& task = *tasks[static_cast<std::size_t>(joined)];
            threads.waitUntil([&] { return task.done.load(); });
            if (task.error && !error)
                error = task.error;
            if (error)
                continue;
            if (joined + 1 < count) {
                joinPage(task.canvas->finished(), false);
                task.canvas.reset();
            } else {
                page = std::move(task.canvas);
            }
        }
        if (error) {
            // The tasks started refer to this frame: every one ends before it does.
            for (int index = 0; index < started; ++index) {
                Task& task = *tasks[static_cast<std::size_t>(index)];
                threads.waitUntil([&] { return task.done.load(); });
            }
            if (!page)
                page = std::make_unique<PdfPageCanvas>(fontFiles, outlines);
            std::rethrow_exception(error);
        }
    }

    // Finishing.

    std::string subsetTag(const DocumentFont& font) const
    {
        // The same glyphs give the same tag: the file does not change from run to run.
        std::uint32_t hash = 2166136261u;
        for (const GlyphId glyph : font.used) {
            hash = (hash ^ glyph) * 16777619u;
            hash = (hash ^ (glyph >> 8)) * 16777619u;
        }
        hash = (hash ^ static_cast<std::uint32_t>(font.resource)) * 16777619u;
        std::string tag;
        for (int letter = 0; letter < 6; ++letter) {
            tag += static_cast<char>('A' + hash % 26);
            hash /= 26;
            if (hash == 0)
                hash = 2166136261u + static_cast<std::uint32_t>(letter);
        }
        return tag;
    }

    // The font program holding the glyphs drawn, under their own numbers; the whole
    // file when the subsetter refuses it.
    std::vector<std::uint8_t> fontProgram(const DocumentFont& font) const
    {
        // A document font has a file HarfBuzz opened, so it is loaded.
        const HarfBuzzCalls& hb = HarfBuzzCalls::shared();
        std::vector<std::uint8_t> program;
        hb_subset_input_t* input = hb.hb_subset_input_create_or_fail();
        if (input != nullptr) {
            hb_set_t* glyphSet = hb.hb_subset_input_glyph_set(input);
            hb.hb_set_add(glyphSet, 0);
            for (const GlyphId glyph : font.used)
                hb.hb_set_add(glyphSet, glyph);
            hb.hb_set_clear(hb.hb_subset_input_unicode_set(input));
            // Layout tables serve shaping, which the PDF does not do again.
            hb_set_t* dropped = hb.hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
            for (const char* tag : { "GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "morx", "DSIG" })
                hb.hb_set_add(dropped, hb.hb_tag_from_string(tag, 4));
            hb.hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
            if (hb_face_t* subset = hb.hb_subset_or_fail(font.hbFace, input)) {
                hb_blob_t* blob = hb.hb_face_reference_blob(subset);
                unsigned length = 0;
                const char* data = hb.hb_blob_get_data(blob, &length);
                if (data != nullptr && length > 0)
                    program.assign(data, data + length);
                hb.hb_blob_destroy(blob);
                hb.hb_face_destroy(subset);
            }
            hb.hb_subset_input_destroy(input);
        }
        if (program.empty()) {
            unsigned length = 0;
            const char* data = hb.hb_blob_get_data(font.blob, &length);
            program.assign(data, data + length);
        }
        return program;
    }

    // Each glyph's character, the lowest one the font's character map gives it.
    std::map<GlyphId, char32_t> characters(const DocumentFont& font) const
    {
        const HarfBuzzCalls& hb = HarfBuzzCalls::shared();
        std::map<GlyphId, char32_t> found;
        hb_font_t* hbFont = hb.hb_font_create(font.hbFace);
        hb_set_t* unicodes = hb.hb_set_create();
        hb.hb_face_collect_unicodes(font.hbFace, unicodes);
        hb_codepoint_t unicode = HB_SET_VALUE_INVALID;
        while (hb.hb_set_next(unicodes, &unicode) && found.size() < font.used.size()) {
            hb_codepoint_t glyph = 0;
            if (hb.hb_font_get_nominal_glyph(hbFont, unicode, &glyph) && glyph <= 0xFFFF
                && font.used.count(static_cast<GlyphId>(glyph)) != 0)
                found.try_emplace(static_cast<GlyphId>(glyph), static_cast<char32_t>(unicode));
        }
        hb.hb_set_destroy(unicodes);
        hb.hb_font_destroy(hbFont);
        return found;
    }

    static void putUtf16(std::string& out, char32_t character)
    {
        if (character >= 0x10000) {
            const char32_t value = character - 0x10000;
            PdfSyntax::putHex4(out, 0xD800 + (value >> 10));
            PdfSyntax::putHex4(out, 0xDC00 + (value & 0x3FF));
        } else {
            PdfSyntax::putHex4(out, character);
        }
    }

    std::string toUnicodeMap(const DocumentFont& font) const
    {
        const std::map<GlyphId, char32_t> map = characters(font);
        std::string text = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                           "1 begincodespacerange\n<0000> <ffff>\nendcodespacerange\n";
        auto entry = map.begin();
        while (entry != map.end()) {
            const std::size_t count
                = std::min<std::size_t>(100, static_cast<std::size_t>(std::distance(entry, map.end())));
            text += std::to_string(count) + " beginbfchar\n";
            for (std::size_t index = 0; index < count; ++index, ++entry) {
                text += '<';
                PdfSyntax::putHex4(text, entry->first);
                text += "> <";
                putUtf16(text, entry->second);
                text += ">\n";
            }
            text += "endbfchar\n";
        }
        text += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        return text;
    }

    // A font's subset and character map, compressed: made whole from the glyphs the
    // pages used, before the document's objects are written.
    struct FontStreams {
        std::size_t programLength = 0;
        std::vector<std::uint8_t> program;
        std::vector<std::uint8_t> toUnicode;
    };

    FontStreams fontStreams(const DocumentFont& font) const
    {
        FontStreams streams;
        const std::vector<std::uint8_t> bytes = fontProgram(font);
        streams.programLength = bytes.size();
        streams.program = PdfSyntax::deflated(bytes.data(), bytes.size());
        streams.toUnicode = PdfSyntax::deflated(toUnicodeMap(font));
        return streams;
    }

    // The fonts' streams for the glyphs the pages joined so far had used, made on the
    // compressing threads while the caller draws the rest (a font's subset is most of
    // the document's end: 8.5 million instructions for Bravura's): those of a font no
    // later page added a glyph to are the streams the end would make. A font a later
    // page adds to (page numbers from 10 bring the 0) has them made again for its new
    // glyphs once those made before are done, and a few times at most, so that a font
    // that keeps changing (a text's letters) neither holds the last pages' compressing
    // back nor takes the idle cores' time for nothing.
    struct StreamsAhead {
        std::size_t index = 0;
        // The font as it was.
        DocumentFont font;
        FontStreams streams;
        std::atomic<bool> begun = false;
        std::atomic<bool> done = false;
    };
    // Oldest first.
    std::vector<std::shared_ptr<StreamsAhead>> ahead;
    // Each font's latest, if any, and how many were made for it.
    std::vector<std::shared_ptr<StreamsAhead>> latestAhead;
    std::vector<int> timesAhead;
    static constexpr int mostTimesAhead = 3;
    // The pages joined by which they are made (none: 0).
    std::size_t streamsAheadAt = 0;
    // Fewer pages leave too little drawing to make them beside.
    static constexpr int fewestPagesForStreamsAhead = 4;

    void expectPages(int count)
    {
        if (count >= fewestPagesForStreamsAhead && ahead.empty())
            streamsAheadAt = pageObjects.size() + static_cast<std::size_t>(count / 2);
    }

    // Only with a thread beside the one compressing: the streams must not hold the
    // pages' compressing back, and are made for nothing when the glyphs change.
    void makeFontStreamsAhead()
    {
        if (!pool || poolThreads < 2)
            return;
        latestAhead.resize(fonts.size());
        timesAhead.resize(fonts.size(), 0);
        for (std::size_t index = 0; index < fonts.size(); ++index) {
            const std::shared_ptr<StreamsAhead>& latest = latestAhead[index];
            // A font's glyphs are only ever added to: the same count is the same glyphs.
            if (fonts[index].used.empty() || (latest && latest->font.used.size() == fonts[index].used.size()))
                continue;
            if (timesAhead[index] == mostTimesAhead || (latest && !latest->done.load()))
                continue;
            ++timesAhead[index];
            auto job = std::make_shared<StreamsAhead>();
            job->index = index;
            job->font = fonts[index];
            ahead.push_back(job);
            latestAhead[index] = job;
            pool->submit(
                [this, job](int) {
                    if (job->begun.exchange(true))
                        return;
                    job->streams = fontStreams(job->font);
                    job->done = true;
                },
                false);
        }
    }

    // Every font's streams (none for a font no page used), made while the threads still
    // compress the last pages: each font by the caller or a thread, whichever comes to
    // it first, but for those made ahead for the glyphs the font ended with.
    std::vector<FontStreams> allFontStreams()
    {
        struct Progress {
            std::atomic<std::size_t> next = 0;
            std::atomic<std::size_t> done = 0;
        };
        std::vector<FontStreams> streams(fonts.size());
        std::vector<bool> madeAhead(fonts.size(), false);
        for (const std::shared_ptr<StreamsAhead>& job : ahead) {
            // Those the threads have begun are waited for, so that no thread subsets a
            // face the end subsets too; the rest they leave.
            if (!job->begun.exchange(true))
                continue;
            pool->waitUntil([&] { return job->done.load(); });
            if (job->font.used != fonts[job->index].used)
                continue;
            streams[job->index] = std::move(job->streams);
            madeAhead[job->index] = true;
        }
        ahead.clear();
        latestAhead.clear();
        timesAhead.clear();
        const auto progress = std::make_shared<Progress>();
        // A thread that comes when every font is taken touches nothing of this frame.
        const auto take = [this, &streams, &madeAhead, progress] {
            for (std::size_t index = progress->next++; index < fonts.size(); index = progress->next++) {
                if (!fonts[index].used.empty() && !madeAhead[index])
                    streams[index] = fontStreams(fonts[index]);
                ++progress->done;
            }
        };
        const std::size_t helpers = pool ? std::min<std::size_t>(static_cast<std::size_t>(pool->threadCount()),
                                               fonts.empty() ? 0 : fonts.size() - 1)
                                         : 0;
        for (std::size_t helper = 0; helper < helpers; ++helper)
            pool->submit([take](int) { take(); }, false);
        take();
        if (helpers > 0)
            pool->waitUntil([&] { return progress->done.load() == fonts.size(); });
        return streams;
    }

    // The Type 0 font of a document font, and its descendant, descriptor, program
    // and character map; the Type 0 font's object number.
    int writeFont(const DocumentFont& font, const FontStreams& streams)
    {
        const int type0 = newObject();
        const int descendant = newObject();
        const int descriptor = newObject();
        const int program = newObject();
        const int toUnicode = newObject();
        const std::string_view head = PdfFontFiles::table(font.hbFace, "head", 54);
        const std::string_view hhea = PdfFontFiles::table(font.hbFace, "hhea", 36);
        const double unitsPerEm = std::max<std::uint16_t>(16, PdfFontFiles::bigEndian16(head.data() + 18));
        const auto signedAt = [](std::string_view table, std::size_t offset) {
            return table.size() >= offset + 2
                ? static_cast<double>(static_cast<std::int16_t>(PdfFontFiles::bigEndian16(table.data() + offset)))
                : 0.0;
        };
        const auto thousandths = [&](double units) { return units * 1000.0 / unitsPerEm; };
        const std::string name = subsetTag(font) + '+' + PdfSyntax::pdfName(font.face->postScriptName());

        std::string widths = "[";
        const HarfBuzzCalls& hb = HarfBuzzCalls::shared();
        hb_font_t* hbFont = hb.hb_font_create(font.hbFace);
        hb.hb_font_set_scale(hbFont, static_cast<int>(unitsPerEm), static_cast<int>(unitsPerEm));
        for (const GlyphId glyph : font.used) {
            widths += std::to_string(glyph) + " [";
            PdfSyntax::putNumber(widths, thousandths(hb.hb_font_get_glyph_h_advance(hbFont, glyph)), 2);
            widths += "] ";
        }
        hb.hb_font_destroy(hbFont);
        widths += ']';

        putObject(type0,
            "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts ["
                + std::to_string(descendant) + " 0 R] /ToUnicode " + std::to_string(toUnicode) + " 0 R >>");
        putObject(descendant,
            "<< /Type /Font /Subtype /" + std::string(font.compactOutlines ? "CIDFontType0" : "CIDFontType2")
                + " /BaseFont /" + name + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                + " /FontDescriptor " + std::to_string(descriptor) + " 0 R"
                + (font.compactOutlines ? "" : " /CIDToGIDMap /Identity") + " /W " + widths + " >>");
        std::string box;
        PdfSyntax::putNumbers(box,
            { thousandths(signedAt(head, 36)), thousandths(signedAt(head, 38)), thousandths(signedAt(head, 40)),
                thousandths(signedAt(head, 42)) },
            0);
        std::string metrics;
        PdfSyntax::putNumbers(metrics, { thousandths(signedAt(hhea, 4)), thousandths(signedAt(hhea, 6)) }, 0);
        const std::size_t split = metrics.find(' ');
        putObject(descriptor,
            "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [" + box + "] /ItalicAngle 0 /Ascent "
                + metrics.substr(0, split) + " /Descent " + metrics.substr(split + 1) + "/CapHeight "
                + metrics.substr(0, split) + " /StemV 80 " + (font.compactOutlines ? "/FontFile3 " : "/FontFile2 ")
                + std::to_string(program) + " 0 R >>");
        putStream(program,
            font.compactOutlines ? " /Subtype /OpenType" : " /Length1 " + std::to_string(streams.programLength),
            streams.program, true);
        putStream(toUnicode, "", streams.toUnicode, true);
        return type0;
    }

    bool finishDocument(std::string* errorMessage)
    {
        const auto fail = [&](const std::string& message) {
            if (errorMessage)
                *errorMessage = message;
            return false;
        };
        if (finished)
            return fail("the document is already finished");
        finished = true;
        if (valid) {
            endPage(true);
            const std::vector<FontStreams> streams = allFontStreams();
            while (!unwritten.empty())
                writeOldestPage();
            pool.reset();
            writeDocument(streams);
        }
        if (!file)
            return true;
        flush();
        if (!file->commit())
            return fail(file->error().empty() ? "could not write " + file->target().string() + ": the PDF writer failed"
                                              : file->error());
        return true;
    }

    void writeDocument(const std::vector<FontStreams>& streams)
    {
        std::string fontResources;
        for (std::size_t index = 0; index < fonts.size(); ++index) {
            const DocumentFont& font = fonts[index];
            if (font.used.empty())
                continue;
            const int object = writeFont(font, streams[index]);
            fontResources += "/F" + std::to_string(font.resource) + ' ' + std::to_string(object) + " 0 R ";
        }
        std::string resources = "<< /ProcSet [/PDF /Text /ImageB /ImageC] ";
        if (!fontResources.empty())
            resources += "/Font << " + fontResources + ">> ";
        if (!alphaStates.empty()) {
            resources += "/ExtGState << ";
            for (const auto& [alphas, index] : alphaStates) {
                resources += "/A" + std::to_string(index) + " << /Type /ExtGState /ca ";
                PdfSyntax::putNumber(resources, alphas.first / 1000.0, 3);
                resources += " /CA ";
                PdfSyntax::putNumber(resources, alphas.second / 1000.0, 3);
                resources += " >> ";
            }
            resources += ">> ";
        }
        if (!imageObjects.empty()) {
            resources += "/XObject << ";
            for (std::size_t index = 0; index < imageObjects.size(); ++index)
                resources += "/I" + std::to_string(index) + ' ' + std::to_string(imageObjects[index]) + " 0 R ";
            resources += ">> ";
        }
        putObject(3, resources + ">>");

        std::string box = "[0 0 ";
        PdfSyntax::putNumbers(box, { pageSize.width, pageSize.height });
        box.back() = ']';
        std::string kids;
        for (std::size_t index = 0; index < pageObjects.size(); ++index) {
            // Each page's content stream was numbered just before the page.
            putObject(pageObjects[index],
                "<< /Type /Page /Parent 2 0 R /MediaBox " + box + " /Resources 3 0 R /Contents "
                    + std::to_string(pageObjects[index] - 1) + " 0 R >>");
            kids += std::to_string(pageObjects[index]) + " 0 R ";
        }
        putObject(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageObjects.size()) + " >>");
        putObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        putObject(4, "<< /Creator (TessarelPro) /Producer (TessarelPro) >>");

        const std::uint64_t table = written;
        std::string xref = "xref\n0 " + std::to_string(nextObject) + "\n0000000000 65535 f \n";
        offsets.resize(static_cast<std::size_t>(nextObject), 0);
        for (int object = 1; object < nextObject; ++object) {
            char line[21];
            std::snprintf(line, sizeof line, "%010llu 00000 n \n",
                static_cast<unsigned long long>(offsets[static_cast<std::size_t>(object)]));
            xref += line;
        }
        xref += "trailer\n<< /Size " + std::to_string(nextObject) + " /Root 1 0 R /Info 4 0 R >>\nstartxref\n"
            + std::to_string(table) + "\n%%EOF\n";
        put(xref);
    }
};

PdfWriter::PdfWriter(
    std::optional<std::filesystem::path> file, Size pageSize, bool outlines, int threads, int compressingThreads)
    : m_impl(std::make_unique<Impl>(std::move(file), pageSize, outlines, threads, compressingThreads))
{
}

PdfWriter::~PdfWriter() = default;

std::jthread PdfWriter::loadFontLibraryAhead(std::function<void()> first)
{
    try {
        return std::jthread([first = std::move(first)] {
            if (first)
                first();
            (void)HarfBuzzCalls::shared();
        });
    } catch (const std::system_error&) {
        return {};
    }
}

bool PdfWriter::isValid() const
{
    return m_impl->valid;
}

int PdfWriter::pageCount() const
{
    return static_cast<int>(m_impl->pageObjects.size()) + (m_impl->finished ? 0 : 1);
}

const std::vector<std::uint8_t>& PdfWriter::bytes() const
{
    static const std::vector<std::uint8_t> none;
    return m_impl->finished && !m_impl->file ? m_impl->memory : none;
}

void PdfWriter::newPage()
{
    if (m_impl->active())
        m_impl->endPage();
}

int PdfWriter::drawingSlots(int count) const
{
    return m_impl->drawingSlots(count);
}

void PdfWriter::drawPages(int count, const PageDrawing& draw)
{
    m_impl->drawPages(count, draw, *this);
}

void PdfWriter::expectPages(int count)
{
    m_impl->expectPages(count);
}

bool PdfWriter::finish(std::string* errorMessage)
{
    return m_impl->finishDocument(errorMessage);
}

void PdfWriter::saveState()
{
    if (m_impl->active())
        m_impl->page->saveState();
}

void PdfWriter::restoreState()
{
    if (m_impl->active())
        m_impl->page->restoreState();
}

void PdfWriter::translate(double dx, double dy)
{
    if (m_impl->active())
        m_impl->page->translate(dx, dy);
}

void PdfWriter::scale(double sx, double sy)
{
    if (m_impl->active())
        m_impl->page->scale(sx, sy);
}

void PdfWriter::rotate(double radians)
{
    if (m_impl->active())
        m_impl->page->rotate(radians);
}

void PdfWriter::concatenate(const AffineTransform& transform)
{
    if (m_impl->active())
        m_impl->page->concatenate(transform);
}

void PdfWriter::setFillColor(const Color& color)
{
    m_impl->page->setFillColor(color);
}

void PdfWriter::setStrokeColor(const Color& color)
{
    m_impl->page->setStrokeColor(color);
}

void PdfWriter::setLineWidth(double width)
{
    m_impl->page->setLineWidth(width);
}

void PdfWriter::setLineCap(LineCap cap)
{
    m_impl->page->setLineCap(cap);
}

void PdfWriter::setLineJoin(LineJoin join)
{
    m_impl->page->setLineJoin(join);
}

void PdfWriter::setLineDash(std::span<const double> lengths, double phase)
{
    m_impl->page->setLineDash(lengths, phase);
}

void PdfWriter::setAntialiasing(bool)
{
    // A PDF is vectors; its reader smooths them or not.
}

void PdfWriter::fillPath(const Path& path, FillRule rule)
{
    if (m_impl->active())
        m_impl->page->fillPath(path, rule);
}

void PdfWriter::strokePath(const Path& path)
{
    if (m_impl->active())
        m_impl->page->strokePath(path);
}

void PdfWriter::clipToPath(const Path& path, FillRule rule)
{
    if (m_impl->active())
        m_impl->page->clipToPath(path, rule);
}

void PdfWriter::clipToRect(const Rect& rect)
{
    if (m_impl->active())
        m_impl->page->clipToRect(rect);
}

void PdfWriter::drawGlyphs(const Font& font, std::span<const GlyphId> glyphs, std::span<const Point> positions)
{
    if (m_impl->active())
        m_impl->page->drawGlyphs(font, glyphs, positions);
}

void PdfWriter::drawImage(const RasterImage& image, const Rect& rect)
{
    if (m_impl->active())
        m_impl->page->drawImage(image, rect);
}

} // namespace tessarel
