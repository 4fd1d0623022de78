// The program's PDF writer against cairo's, read back by poppler (pdftoppm,
// pdftotext, pdffonts): the same pixels, the same text, fonts embedded as subsets;
// and the same bytes whatever the number of threads compressing its pages.
#include "platform/graphics/PdfWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/graphics/FontManager.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/PdfCanvas.h"
#include "tests/support/PrivateFolder.h"

namespace tessarel {
namespace {
namespace pdf_writer_test {

namespace fs = std::filesystem;

constexpr Size pageSize { 300, 200 };

bool havePoppler()
{
    return std::system("command -v pdftoppm pdftotext pdffonts > /dev/null 2>&1") == 0;
}

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

std::string outputOf(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, got);
        ::pclose(pipe);
    }
    return output;
}

// One page of music-like drawing exercising every call: thin lines, fills of both
// rules, curves, dashes, caps and joins, transforms, clips, translucent ink, an
// image, music glyphs and text glyphs in colours. `variant` moves things around.
void drawScenePage(Canvas& canvas, int variant, bool words = true)
{
    const double shift = 3.0 * variant;
    const Font music = *FontManager::shared().font("Bravura", 24);
    const Font text = *FontManager::shared().font("Liberation Sans", 11);
    double x = 20;
    Path staff;
    for (int line = 0; line < 5; ++line) {
        staff.moveTo({ 20, 150 - 6.0 * line });
        staff.lineTo({ 280, 150 - 6.0 * line });
    }
    canvas.setLineWidth(0.5);
    canvas.strokePath(staff);
    canvas.setLineWidth(0);
    canvas.strokeLine({ 20, 120 }, { 280, 121 });

    const GlyphId heads[] { music.glyphForName("uniE0A4"), music.glyphForName("uniE0A2"),
        music.glyphForName("uniE050") };
    const Point at[] { { 60 + shift, 141 }, { 90 + shift, 135.5 }, { 25, 138 } };
    canvas.drawGlyphs(music, heads, at);
    canvas.setLineWidth(0.8);
    canvas.strokeLine({ 66.7 + shift, 141 }, { 66.7 + shift, 162.25 });

    std::vector<GlyphId> letters;
    std::vector<Point> places;
    for (const char c : std::string(words ? "Allegro 12 Page" : "")) {
        letters.push_back(text.glyphForCharacter(static_cast<char32_t>(c)));
        places.push_back({ x, 172.3 + 0.5 * variant });
        x += text.advance(letters.back());
    }
    canvas.setFillColor({ 0.2f, 0.3f, 0.7f, 1 });
    canvas.drawGlyphs(text, letters, places);

    canvas.saveState();
    canvas.translate(150, 60);
    canvas.rotate(0.3 + 0.1 * variant);
    canvas.scale(1.5, 0.75);
    Path curve;
    curve.moveTo({ -40, 0 });
    curve.cubicTo({ -20, 30 }, { 20, -30 }, { 40, 0 });
    curve.quadTo({ 0, 25 }, { -40, 0 });
    curve.close();
    canvas.setFillColor({ 0.9f, 0.4f, 0.1f, 1 });
    canvas.fillPath(curve, FillRule::EvenOdd);
    canvas.setStrokeColor({ 0, 0.5f, 0, 1 });
    canvas.setLineWidth(2);
    canvas.setLineCap(LineCap::Round);
    canvas.setLineJoin(LineJoin::Round);
    const double dashes[] { 6, 3, 1 };
    canvas.setLineDash(dashes, 2);
    canvas.strokePath(curve);
    canvas.restoreState();
    // The colour set inside the level is the canvas's again: the reader's went back.
    canvas.setFillColor({ 0.9f, 0.4f, 0.1f, 1 });
    canvas.fillRect({ 250, 160, 20, 10 });

    canvas.saveState();
    canvas.clipToRect({ 200, 20, 60 + shift, 40 });
    Path ring;
    ring.addOval({ 190, 10, 90, 70 });
    ring.addOval({ 210, 25, 50, 40 });
    canvas.setFillColor({ 0.1f, 0.1f, 0.1f, 1 });
    canvas.fillPath(ring, FillRule::EvenOdd);
    canvas.drawGlyphs(music, std::span<const GlyphId>(heads, 1), std::span<const Point>(at, 1));
    canvas.restoreState();

    canvas.setFillColor({ 1, 0, 0, 0.4f });
    canvas.fillRect({ 30 + shift, 30, 80, 50 });
    canvas.setLineCap(LineCap::Square);
    canvas.setLineJoin(LineJoin::Bevel);
    canvas.setLineWidth(3);
    canvas.setStrokeColor({ 0, 0, 1, 0.5f });
    canvas.strokeRect({ 40, 40, 60, 30 });

    RasterImage image(8, 6);
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 8; ++column)
            image.setPixel(column, row,
                (row == 0 ? 0x80000000u : 0xFF000000u) | static_cast<std::uint32_t>(column * 30 << 16)
                    | static_cast<std::uint32_t>(row * 40));
    canvas.drawImage(image, { 120, 20, 48, 36 });
}

void drawScene(PdfCanvas& canvas, int pages, bool words = true)
{
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            canvas.newPage();
        drawScenePage(canvas, page, words);
    }
}

PdfCanvas::Settings writtenBy(PdfCanvas::Writer writer, int threads = 1, int compressingThreads = 1)
{
    PdfCanvas::Settings settings;
    settings.writer = writer;
    settings.threads = threads;
    settings.compressingThreads = compressingThreads;
    return settings;
}

struct Gray {
    int width = 0;
    int height = 0;
    std::string pixels;
    int at(int x, int y) const { return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * width + x)]); }
};

// A page rendered by poppler at 150 dpi, in grey.
Gray rasterized(const fs::path& pdf, int page, const fs::path& folder)
{
    const fs::path prefix = folder / (pdf.stem().string() + "-" + std::to_string(page));
    const std::string number = std::to_string(page);
    if (std::system(("pdftoppm -r 150 -gray -singlefile -f " + number + " -l " + number + " " + pdf.string() + " "
            + prefix.string() + " 2>/dev/null")
                        .c_str())
        != 0)
        return {};
    std::istringstream in(readAll(prefix.string() + ".pgm"));
    std::string magic;
    Gray gray;
    int maximum = 0;
    in >> magic >> gray.width >> gray.height >> maximum;
    in.get();
    gray.pixels.assign(std::istreambuf_iterator<char>(in), {});
    if (magic != "P5" || gray.pixels.size() != static_cast<std::size_t>(gray.width) * gray.height)
        return {};
    return gray;
}

// Pixels that differ from every pixel around their place in the other picture:
// a reader rounds a glyph's origin to its pixel grid, and a position written as
// an exact decimal falls on the other side of a half pixel than a sum of
// cairo's float steps; nothing more is allowed.
int differingBeyondAPixel(const Gray& a, const Gray& b)
{
    const auto near = [](const Gray& one, const Gray& other, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < other.width && ny < other.height
                    && std::abs(one.at(x, y) - other.at(nx, ny)) <= 24)
                    return true;
            }
        return false;
    };
    int differing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!near(a, b, x, y) || !near(b, a, x, y))
                ++differing;
    return differing;
}

int inked(const Gray& gray)
{
    int count = 0;
    for (const char pixel : gray.pixels)
        count += static_cast<unsigned char>(pixel) < 128 ? 1 : 0;
    return count;
}

// Pages through both writers, rendered; the number of pixels on each page that
// differ beyond a pixel.
std::vector<int> differencesFromCairo(bool words, const fs::path& folder)
{
    const fs::path ours = folder / "ours.pdf";
    const fs::path cairos = folder / "cairo.pdf";
    for (const auto& [file, writer] :
        { std::pair { ours, PdfCanvas::Writer::Own }, std::pair { cairos, PdfCanvas::Writer::Cairo } }) {
        PdfCanvas canvas(file, pageSize, writtenBy(writer));
        EXPECT_TRUE(canvas.isValid());
        drawScene(canvas, 3, words);
        std::string error;
        EXPECT_TRUE(canvas.finish(&error)) << error;
    }
    std::vector<int> differences;
    for (int page = 1; page <= 3; ++page) {
        const Gray mine = rasterized(ours, page, folder);
        const Gray theirs = rasterized(cairos, page, folder);
        EXPECT_EQ(mine.width, 625);
        EXPECT_EQ(theirs.width, mine.width);
        EXPECT_EQ(theirs.height, mine.height);
        EXPECT_GT(inked(mine), 4000) << "the page shows its drawing";
        EXPECT_NEAR(inked(mine), inked(theirs), inked(theirs) / 200);
        differences.push_back(
            mine.width == theirs.width && mine.height == theirs.height ? differingBeyondAPixel(mine, theirs) : -1);
    }
    return differences;
}

TEST(PdfWriter, PagesLookAsCairosDo)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils (pdftoppm, pdftotext, pdffonts) are not installed";
    test::PrivateFolder folder("pdf-writer");
    for (const int differing : differencesFromCairo(false, folder.path()))
        EXPECT_LE(differing, 3);
}

// cairo writes a line of text as one string placed by the font's widths in whole
// thousandths of an em, up to a hundredth of a point from where the layout put
// each letter, which we write exactly; a reader puts a letter on one of a few
// places within a pixel, so a line of letters may differ at some of their edges
// (moving our line by 0.02 point alone changes 19 pixels). Nothing else.
TEST(PdfWriter, PagesWithWordsLookAsCairosDoButForTheLettersEdges)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils (pdftoppm, pdftotext, pdffonts) are not installed";
    test::PrivateFolder folder("pdf-writer");
    for (const int differing : differencesFromCairo(true, folder.path()))
        EXPECT_LE(differing, 150) << "of " << 625 * 417;
}

TEST(PdfWriter, TextReadsAsCairosAndFontsAreEmbeddedSubsets)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils (pdftoppm, pdftotext, pdffonts) are not installed";
    test::PrivateFolder folder("pdf-writer");
    const fs::path ours = folder.path() / "ours.pdf";
    const fs::path cairos = folder.path() / "cairo.pdf";
    for (const auto& [file, writer] :
        { std::pair { ours, PdfCanvas::Writer::Own }, std::pair { cairos, PdfCanvas::Writer::Cairo } }) {
        PdfCanvas canvas(file, pageSize, writtenBy(writer));
        drawScene(canvas, 2);
        ASSERT_TRUE(canvas.finish());
    }
    const std::string text = outputOf("pdftotext " + ours.string() + " -");
    EXPECT_NE(text.find("Allegro 12 Page"), std::string::npos) << text;
    EXPECT_NE(text.find("\xee\x82\xa4"), std::string::npos) << "the note head reads as its character, U+E0A4";
    EXPECT_EQ(text, outputOf("pdftotext " + cairos.string() + " -"));

    // pdffonts: two heading lines, then a font a line, "emb sub uni" as yes or no.
    std::istringstream fonts(outputOf("pdffonts " + ours.string()));
    std::string line;
    std::getline(fonts, line);
    std::getline(fonts, line);
    std::vector<std::string> names;
    while (std::getline(fonts, line)) {
        std::istringstream columns(line);
        const std::vector<std::string> words { std::istream_iterator<std::string>(columns), {} };
        ASSERT_GE(words.size(), 6u) << line;
        EXPECT_EQ(std::vector<std::string>(words.end() - 5, words.end() - 2),
            (std::vector<std::string> { "yes", "yes", "yes" }))
            << line;
        EXPECT_TRUE(std::regex_match(words[0], std::regex("[A-Z]{6}\\+.+"))) << "a subset's name: " << words[0];
        names.push_back(words[0].substr(7));
    }
    EXPECT_EQ(names, (std::vector<std::string> { "Bravura", "LiberationSans" }));
    // A subset: far smaller than the font files.
    EXPECT_LT(fs::file_size(ours), 120000u);
}

// Every "N 0 obj" is where the cross-reference table says, the table's size is
// the trailer's, and startxref points at the table: a reader that trusts it (and
// not its repair) finds every object.
void expectCrossReferencesHold(const std::string& pdf)
{
    const std::size_t table = pdf.rfind("\nxref\n");
    ASSERT_NE(table, std::string::npos);
    const std::size_t start = pdf.rfind("startxref\n");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(std::stoul(pdf.substr(start + 10)), table + 1);
    std::istringstream entries(pdf.substr(table + 6));
    int first = -1;
    int count = 0;
    entries >> first >> count;
    ASSERT_EQ(first, 0);
    std::smatch size;
    const std::string trailer = pdf.substr(table);
    ASSERT_TRUE(std::regex_search(trailer, size, std::regex("/Size (\\d+)")));
    EXPECT_EQ(std::stoi(size[1]), count);
    std::string offset;
    std::string generation;
    std::string kind;
    entries >> offset >> generation >> kind;
    EXPECT_EQ(kind, "f");
    for (int object = 1; object < count; ++object) {
        entries >> offset >> generation >> kind;
        ASSERT_EQ(kind, "n") << "object " << object;
        const std::string expected = std::to_string(object) + " 0 obj";
        EXPECT_EQ(pdf.compare(std::stoul(offset), expected.size(), expected), 0) << "object " << object;
    }
}

// Pages compressed on 1, 2, 3 or 8 threads, beside a caller drawing them on 1, 2 or 3
// threads of their own, or a second time: the same bytes.
TEST(PdfWriter, BytesDoNotDependOnThreadsOrRuns)
{
    struct Threads {
        int drawing;
        int compressing;
    };
    std::vector<std::uint8_t> first;
    for (const Threads threads : { Threads { 1, 1 }, Threads { 2, 1 }, Threads { 3, 1 }, Threads { 8, 1 },
             Threads { 1, 2 }, Threads { 1, 3 }, Threads { 2, 2 }, Threads { 1, 1 } }) {
        SCOPED_TRACE(
            "threads " + std::to_string(threads.drawing) + ", compressing " + std::to_string(threads.compressing));
        PdfCanvas canvas(pageSize, writtenBy(PdfCanvas::Writer::Own, threads.drawing, threads.compressing));
        drawScene(canvas, 13);
        EXPECT_EQ(canvas.pageCount(), 13);
        ASSERT_TRUE(canvas.finish());
        ASSERT_FALSE(canvas.bytes().empty());
        if (first.empty()) {
            first = canvas.bytes();
            expectCrossReferencesHold(std::string(first.begin(), first.end()));
        }
        EXPECT_TRUE(canvas.bytes() == first) << "the bytes differ";
    }
}

// Pages that meet their fonts, translucencies and images in differing orders, some for
// the first time in the document: a page's own names for them are often not the
// document's (page 1 meets the text font first, page 2 the text font before the music).
void drawMixedPage(Canvas& canvas, int page)
{
    const Font music = *FontManager::shared().font("Bravura", 20 + page % 3);
    const Font text = *FontManager::shared().font("Liberation Sans", 10);
    const GlyphId head = music.glyphForName(page % 2 == 0 ? "uniE0A4" : "uniE0A3");
    const GlyphId letter = text.glyphForCharacter(static_cast<char32_t>(U'A' + page % 26));
    const Point at { 40.0 + page, 100 };
    const auto drawMusic = [&] { canvas.drawGlyphs(music, std::span(&head, 1), std::span(&at, 1)); };
    const auto drawText = [&] { canvas.drawGlyphs(text, std::span(&letter, 1), std::span(&at, 1)); };
    const auto translucent = [&](float alpha) {
        canvas.setFillColor({ 0.2f, 0.4f, 0.6f, alpha });
        canvas.fillRect({ 10.0 + page, 10, 30, 20 });
        canvas.setFillColor({ 0, 0, 0, 1 });
    };
    switch (page % 5) {
    case 0: drawMusic(); break;
    case 1: drawText(); break;
    case 2:
        drawText();
        translucent(0.25f);
        drawMusic();
        break;
    case 3: {
        RasterImage image(2, 2);
        for (int pixel = 0; pixel < 4; ++pixel)
            image.setPixel(pixel % 2, pixel / 2, (page % 2 == 0 ? 0x80000000u : 0xFF000000u) | (0x1234u * pixel));
        canvas.drawImage(image, { 50, 50, 20, 20 });
        translucent(0.5f + 0.1f * static_cast<float>(page % 3));
        break;
    }
    default: drawScenePage(canvas, page); break;
    }
    // A font the document meets only on its last pages.
    if (page >= 20) {
        const Font late = *FontManager::shared().font("Liberation Mono", 8);
        const GlyphId digit = late.glyphForCharacter(static_cast<char32_t>(U'0' + page % 10));
        canvas.drawGlyphs(late, std::span(&digit, 1), std::span(&at, 1));
    }
}

// Pages drawn side by side on 2, 3 or 8 threads, or by the caller with 2 or 3 threads
// compressing beside it (which make the fonts' streams ahead, halfway, for glyphs the
// later pages add to: letters, the last page's text, a font met on the last pages), are
// the bytes of the same pages drawn one after another, also with drawing on the current
// page before them and on the last one after them.
TEST(PdfWriter, PagesDrawnSideBySideAreThePagesDrawnOneAfterAnother)
{
    const auto document = [](int threads, bool sideBySide, int compressingThreads = 1) {
        PdfCanvas canvas(pageSize, writtenBy(PdfCanvas::Writer::Own, threads, compressingThreads));
        canvas.setFillColor({ 1, 0, 0, 0.75f });
        canvas.fillRect({ 0, 0, 5, 5 });
        constexpr int pages = 23;
        if (sideBySide) {
            EXPECT_EQ(canvas.drawingSlots(pages), threads);
            std::vector<std::atomic<int>> drawing(static_cast<std::size_t>(threads));
            std::atomic<bool> slotShared = false;
            canvas.drawPages(pages, [&](Canvas& page, int index, int slot) {
                if (drawing[static_cast<std::size_t>(slot)]++ != 0)
                    slotShared = true;
                // The later pages take long enough for a thread to make the fonts'
                // streams ahead (they are not waited for when no thread began them).
                if (compressingThreads > 1 && index > pages / 2)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                drawMixedPage(page, index);
                --drawing[static_cast<std::size_t>(slot)];
            });
            EXPECT_FALSE(slotShared) << "two pages drawn at once shared a slot";
        } else {
            for (int index = 0; index < pages; ++index) {
                if (index > 0)
                    canvas.newPage();
                drawMixedPage(canvas, index);
            }
        }
        EXPECT_EQ(canvas.pageCount(), pages);
        const GlyphId glyph = FontManager::shared().font("Liberation Sans", 9)->glyphForCharacter(U'z');
        const Point at { 5, 5 };
        canvas.drawGlyphs(*FontManager::shared().font("Liberation Sans", 9), std::span(&glyph, 1), std::span(&at, 1));
        EXPECT_TRUE(canvas.finish());
        return canvas.bytes();
    };
    const std::vector<std::uint8_t> oneAfterAnother = document(1, false);
    ASSERT_FALSE(oneAfterAnother.empty());
    expectCrossReferencesHold(std::string(oneAfterAnother.begin(), oneAfterAnother.end()));
    for (const int threads : { 1, 2, 3, 8 }) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        EXPECT_TRUE(document(threads, true) == oneAfterAnother) << "the bytes differ";
    }
    for (const int compressing : { 2, 3 }) {
        SCOPED_TRACE("compressing threads " + std::to_string(compressing));
        EXPECT_TRUE(document(1, true, compressing) == oneAfterAnother) << "the bytes differ";
    }
}

// A font that pages after the half add glyphs to on the caller's pages (page numbers
// from 10 bring the 0, a font first met on a later page, a music font's new signs) has its
// streams made again beside the drawing, and those made for the glyphs it ends with are
// the end's: the bytes are those of the same pages drawn one after another.
TEST(PdfWriter, FontsGrownAfterTheHalfEndAsThePagesDrawnOneAfterAnother)
{
    struct Case {
        const char* name;
        int pages;
        // The pages where the late font is met, and where the music font gains a sign,
        // a new glyph at each.
        std::vector<int> latePages;
        std::vector<int> musicPages;
    };
    const Case cases[] = {
        { "page numbers past 9", 13, {}, {} },
        { "a font first met after the half", 12, { 8 }, {} },
        { "the music font grown twice after the half", 16, {}, { 9, 12 } },
        { "fonts grown again on the last page", 12, { 8, 11 }, { 9, 11 } },
        { "fonts grown before the half only", 12, { 2 }, { 3 } },
    };
    constexpr std::string_view signs[] = { "uniE0A2", "uniE050", "uniE062" };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drawPage = [&](Canvas& canvas, int page, bool wait) {
            if (wait && page > c.pages / 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const Point at { 40.0 + page, 100 };
            const Font music = *FontManager::shared().font("Bravura", 20);
            std::vector<GlyphId> heads { music.glyphForName("uniE0A4") };
            for (std::size_t grown = 0; grown < c.musicPages.size(); ++grown) {
                if (c.musicPages[grown] == page)
                    heads.push_back(music.glyphForName(signs[grown % std::size(signs)]));
            }
            for (const GlyphId head : heads)
                canvas.drawGlyphs(music, std::span(&head, 1), std::span(&at, 1));
            const Font text = *FontManager::shared().font("Liberation Sans", 10);
            for (const char digit : std::to_string(page + 1)) {
                const GlyphId glyph = text.glyphForCharacter(static_cast<char32_t>(digit));
                canvas.drawGlyphs(text, std::span(&glyph, 1), std::span(&at, 1));
            }
            for (std::size_t met = 0; met < c.latePages.size(); ++met) {
                if (c.latePages[met] != page)
                    continue;
                const Font late = *FontManager::shared().font("Liberation Mono", 8);
                const GlyphId glyph = late.glyphForCharacter(static_cast<char32_t>(U'A' + met));
                canvas.drawGlyphs(late, std::span(&glyph, 1), std::span(&at, 1));
            }
        };
        PdfCanvas alone(pageSize, writtenBy(PdfCanvas::Writer::Own));
        for (int page = 0; page < c.pages; ++page) {
            if (page > 0)
                alone.newPage();
            drawPage(alone, page, false);
        }
        ASSERT_TRUE(alone.finish());
        for (const int compressing : { 2, 3 }) {
            SCOPED_TRACE("compressing threads " + std::to_string(compressing));
            PdfCanvas beside(pageSize, writtenBy(PdfCanvas::Writer::Own, 1, compressing));
            beside.drawPages(c.pages, [&](Canvas& page, int index, int) { drawPage(page, index, true); });
            ASSERT_TRUE(beside.finish());
            EXPECT_TRUE(beside.bytes() == alone.bytes()) << "the bytes differ";
        }
    }
}

// A page whose drawing fails hands the failure to the caller once every page begun has
// ended; the document can still be finished.
TEST(PdfWriter, AFailedPageReachesTheCaller)
{
    PdfCanvas canvas(pageSize, writtenBy(PdfCanvas::Writer::Own, 4));
    std::atomic<int> drawn = 0;
    EXPECT_THROW(canvas.drawPages(40,
                     [&](Canvas& page, int index, int) {
                         if (index == 5)
                             throw std::runtime_error("page 6");
                         drawMixedPage(page, index);
                         ++drawn;
                     }),
        std::runtime_error);
    EXPECT_GE(drawn.load(), 5);
    EXPECT_TRUE(canvas.finish());
    EXPECT_FALSE(canvas.bytes().empty());
}

// Values no drawing has (infinite, not a number, a transform that cannot be
// undone, a glyph the font lacks) draw nothing, and what is drawn after them still
// lands where it belongs.
TEST(PdfWriter, ImpossibleValuesDrawNothingAndSpoilNothingAfter)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils (pdftoppm, pdftotext, pdffonts) are not installed";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Font music = *FontManager::shared().font("Bravura", 24);
    struct Case {
        const char* name;
        std::function<void(Canvas&)> draw;
    };
    const Case cases[] = {
        { "a path through NaN",
            [&](Canvas& c) {
                Path p;
                p.moveTo({ 0, 0 });
                p.lineTo({ nan, 5 });
                p.lineTo({ 200, 100 });
                c.fillPath(p);
            } },
        { "an infinite rectangle",
            [&](Canvas& c) {
                c.fillRect({ 0, 0, infinity, 50 });
            } },
        { "a clip through NaN",
            [&](Canvas& c) {
                c.saveState();
                c.clipToRect({ nan, 0, 10, 10 });
                c.fillRect({ 0, 0, 300, 200 });
                c.restoreState();
            } },
        { "a singular scale", [&](Canvas& c) { c.scale(0, 1); } },
        { "a transform of NaN",
            [&](Canvas& c) {
                c.concatenate({ nan, 0, 0, 1, 0, 0 });
            } },
        { "a huge translation",
            [&](Canvas& c) {
                c.translate(1e300, 0);
                c.translate(-1e300, 0);
            } },
        { "negative and NaN widths",
            [&](Canvas& c) {
                c.setLineWidth(-3);
                c.setLineWidth(nan);
            } },
        { "a dash of NaN",
            [&](Canvas& c) {
                const double d[] { nan, 2 };
                c.setLineDash(d, 0);
            } },
        { "glyphs the font lacks",
            [&](Canvas& c) {
                const GlyphId g[] { 65000 };
                const Point p[] { { 10, 10 } };
                c.drawGlyphs(music, g, p);
            } },
        { "glyphs at NaN",
            [&](Canvas& c) {
                const GlyphId g[] { music.glyphForName("uniE0A4") };
                const Point p[] { { nan, 10 } };
                c.drawGlyphs(music, g, p);
            } },
        { "an empty image and rectangle",
            [&](Canvas& c) {
                c.drawImage(RasterImage(0, 3), { 0, 0, 10, 10 });
                c.drawImage(RasterImage(2, 2), { 0, 0, 0, 0 });
            } },
    };
    test::PrivateFolder folder("pdf-writer");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const fs::path file = folder.path() / "odd.pdf";
        {
            PdfCanvas canvas(file, pageSize);
            row.draw(canvas);
            canvas.setFillColor({ 0, 0, 0, 1 });
            canvas.fillRect({ 100, 100, 20, 20 });
            ASSERT_TRUE(canvas.finish());
        }
        expectCrossReferencesHold(readAll(file));
        const Gray page = rasterized(file, 1, folder.path());
        ASSERT_EQ(page.width, 625);
        // 20 points square at 150 dpi: about 41 pixels a side, alone on the page.
        EXPECT_NEAR(inked(page), 41 * 41, 2 * 41 + 1);
        EXPECT_LT(page.at(229, 186), 128) << "the square at (100, 100)";
    }
}

} // namespace pdf_writer_test
} // namespace
} // namespace tessarel
