/*
 * One scene of known geometry is drawn through the Canvas interface onto images, PDF pages, a
 * recording and a borrowed painter, and the pixels read back are compared with points computed
 * from the same geometry and the fonts' outlines. drawScene() and expectScenePixels() are two
 * halves of one description and have to change together. PDF pages are rendered to PNG with
 * pdftoppm at the image export's scale, so the same checks serve both. Other tests cover single
 * state operations, glyph placement and exports that fail, which must leave neither temporary
 * files nor damage to the file being replaced.
 */
#include "platform/qt/QtPainterCanvas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "platform/graphics/FontManager.h"
#include "platform/graphics/PdfCanvas.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/support/ResourceProbe.h"

namespace tessarel {
namespace {

constexpr Size pageSize { 300, 200 };
// Gives a 600 by 400 image, the size expectScenePixels() insists on. It equals 144 dpi at 72
// points an inch, so a PDF rendered at another resolution would not match.
constexpr double pixelsPerPoint = 2;

const std::filesystem::path outputDirectory = TESSAREL_TEST_OUTPUT_DIR;

const Font& bravura()
{
    static const Font font = *FontManager::shared().font("Bravura", 40);
    return font;
}

const Font& helvetica()
{
    static const Font font = *FontManager::shared().font("Helvetica", 24);
    return font;
}

constexpr Point clefOrigin { 20, 120 };
constexpr Point textOrigin { 160, 120 };
constexpr const char* text = "Tessarel";

// The test page: a thick line near the top, a cubic arch, a dashed rectangle, the G
// clef by glyph name and a line of Helvetica text.
void drawScene(Canvas& canvas)
{
    // Heights run up from the page's bottom, so y = 190 is 10 points below the top. No fill colour
    // is set: the glyphs are drawn in the canvas's initial black, which the checks rely on.
    canvas.setStrokeColor(Color::black());
    canvas.setLineWidth(4);
    canvas.strokeLine({ 20, 190 }, { 280, 190 });

    canvas.setStrokeColor({ 0, 0, 1, 1 });
    canvas.setLineWidth(3);
    Path arch;
    arch.moveTo({ 60, 20 });
    // At the middle of the curve the height is (20 + 3 * 110 + 3 * 110 + 20) / 8 = 87.5, and x is
    // (60 + 270 + 360 + 150) / 8 = 105.
    arch.cubicTo({ 90, 110 }, { 120, 110 }, { 150, 20 }); // apex (105, 87.5)
    canvas.strokePath(arch);

    canvas.saveState();
    canvas.setStrokeColor({ 1, 0, 0, 1 });
    canvas.setLineWidth(2);
    const double dash[] = { 10, 10 };
    canvas.setLineDash(dash, 0);
    canvas.strokeRect({ 160, 20, 120, 60 });
    canvas.restoreState();

    const GlyphId clef[] = { bravura().glyphForName("uniE050") };
    canvas.drawGlyphs(bravura(), clef, std::span<const Point>(&clefOrigin, 1));
    canvas.drawText(text, helvetica(), textOrigin);
}

// A page point's pixel in an image of the page at `scale` pixels per point.
QPoint pixelAt(Point point, double scale = pixelsPerPoint)
{
    // Image rows run down, so the height is turned round: (105, 87.5) becomes column 210 and row
    // (200 - 87.5) * 2 = 225. Rounding down, not towards zero, keeps a point just off the left
    // edge out of column 0.
    return { static_cast<int>(std::floor(point.x * scale)),
        static_cast<int>(std::floor((pageSize.height - point.y) * scale)) };
}

// Page-point centres of pixels lying wholly inside (or wholly outside) a glyph's filled
// area, found from the glyph's own outline; at most `wanted` of each.
struct Probes {
    std::vector<Point> inside;
    std::vector<Point> outside;
};

// Scans the outline's box from the bottom up and stops adding to a list once it holds the wanted
// number, so the probes come from the lowest matching parts of the shape.
Probes probesFor(const Path& outline, std::size_t wanted = 12)
{
    Probes probes;
    const Rect box = outline.boundingBox();
    const double step = 1 / pixelsPerPoint;
    // Every third pixel is plenty, and keeps the point-in-path tests few.
    for (double y = std::floor(box.minY() * pixelsPerPoint) * step; y < box.maxY(); y += 3 * step) {
        // Starting on a multiple of half a point keeps the samples on the image's pixel grid: a
        // left edge at 20.3 starts at 20.0. Off the grid, a sample square would straddle pixels
        // and prove nothing about either.
        for (double x = std::floor(box.minX() * pixelsPerPoint) * step; x < box.maxX(); x += 3 * step) {
            const Point corners[] = { { x, y }, { x + step, y }, { x, y + step }, { x + step, y + step },
                { x + step / 2, y + step / 2 } };
            int inside = 0;
            for (Point corner : corners)
                inside += outline.contains(corner) ? 1 : 0;
            // Two pixels of margin on the outside, for antialiased edges.
            const bool farOutside = inside == 0 && !outline.contains({ x - step, y + step / 2 })
                && !outline.contains({ x + 2 * step, y + step / 2 }) && !outline.contains({ x + step / 2, y - step })
                && !outline.contains({ x + step / 2, y + 2 * step });
            const Point centre { x + step / 2, y + step / 2 };
            // Four corners and the centre inside count as a fully covered pixel. Samples are 1.5
            // points apart, and a probe has to be more than 2 points from the last one kept, so a
            // row of neighbours does not use up the list.
            if (inside == 5 && probes.inside.size() < wanted
                && (probes.inside.empty()
                    || std::hypot(centre.x - probes.inside.back().x, centre.y - probes.inside.back().y) > 2))
                probes.inside.push_back(centre);
            if (farOutside && probes.outside.size() < wanted
                && (probes.outside.empty()
                    || std::hypot(centre.x - probes.outside.back().x, centre.y - probes.outside.back().y) > 2))
                probes.outside.push_back(centre);
        }
    }
    return probes;
}

Path textOutline()
{
    const TextRun run = helvetica().layoutText(text);
    Path outline;
    for (std::size_t index = 0; index < run.glyphs.size(); ++index)
        outline.addPath(helvetica().glyphPath(run.glyphs[index], run.positions[index] + textOrigin));
    return outline;
}

bool isDark(QColor color)
{
    return color.red() < 90 && color.green() < 90 && color.blue() < 90;
}

bool isWhite(QColor color)
{
    return color.red() > 230 && color.green() > 230 && color.blue() > 230;
}

// Checks the scene's pixels in an image of the page at pixelsPerPoint.
void expectScenePixels(const QImage& image)
{
    // A fatal failure here returns from this helper only; it stops the lookups below from reading
    // outside an image of the wrong size.
    ASSERT_EQ(image.size(), QSize(600, 400));
    auto at = [&](Point point) { return image.pixelColor(pixelAt(point)); };

    // The line 4 points thick around y = 190, from x = 20 to 280.
    EXPECT_TRUE(isDark(at({ 150, 190 }))) << at({ 150, 190 }).name().toStdString();
    EXPECT_TRUE(isDark(at({ 21, 191.5 })));
    EXPECT_TRUE(isWhite(at({ 150, 194.5 })));
    EXPECT_TRUE(isWhite(at({ 150, 185.5 })));
    EXPECT_TRUE(isWhite(at({ 18, 190 })));
    // The arch's apex at (105, 87.5), in blue; white below it (inside) and above.
    EXPECT_EQ(at({ 105, 87.5 }), QColor(0, 0, 255));
    // At width 3 the stroke covers heights 86 to 89 at the apex, so 83 and 92 are both 3 points
    // clear of it.
    EXPECT_TRUE(isWhite(at({ 105, 83 })));
    EXPECT_TRUE(isWhite(at({ 105, 92 })));
    EXPECT_EQ(at({ 60.5, 21 }), QColor(0, 0, 255));
    // The dashed bottom edge from (160, 20): dash, gap, dash of 10 points each.
    EXPECT_EQ(at({ 165, 20 }), QColor(255, 0, 0));
    // The pattern starts at the rectangle's origin, so 160 to 170 is drawn, 170 to 180 is gap and
    // 180 to 190 is drawn.
    EXPECT_TRUE(isWhite(at({ 175, 20 })));
    EXPECT_EQ(at({ 185, 20 }), QColor(255, 0, 0));
    EXPECT_TRUE(isWhite(at({ 220, 50 })));

    const GlyphId clef = bravura().glyphForName("uniE050");
    const Probes clefProbes = probesFor(bravura().glyphPath(clef, clefOrigin));
    const Probes textProbes = probesFor(textOutline());
    for (const Probes* probes : { &clefProbes, &textProbes }) {
        // Without a minimum the loops below could pass by having nothing to check. Up to twelve of
        // each are sought and ten are enough.
        EXPECT_GE(probes->inside.size(), 10u);
        EXPECT_GE(probes->outside.size(), 10u);
        for (Point point : probes->inside)
            EXPECT_TRUE(isDark(at(point))) << toString(point) << " " << at(point).name().toStdString();
        for (Point point : probes->outside)
            EXPECT_TRUE(isWhite(at(point))) << toString(point) << " " << at(point).name().toStdString();
    }
    // Nothing beyond the end of the text.
    const double end = textOrigin.x + helvetica().textWidth(text);
    EXPECT_TRUE(isWhite(at({ end + 2, textOrigin.y + 5 })));
}

QImage drawSceneImage()
{
    QtImageCanvas canvas(pageSize, pixelsPerPoint);
    drawScene(canvas);
    return canvas.image();
}

// The scene drawn to PNG and TIFF files: the pixels are where the geometry and the
// font outlines put them, and both files hold the same image.
TEST(QtCanvasTest, SceneToPngAndTiff)
{
    QtImageCanvas canvas(pageSize, pixelsPerPoint);
    EXPECT_FALSE(canvas.isDrawingToScreen());
    drawScene(canvas);
    const std::filesystem::path png = outputDirectory / "scene.png";
    const std::filesystem::path tiff = outputDirectory / "scene.tiff";
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    ASSERT_TRUE(canvas.save(tiff, &error)) << error;

    const QImage fromPng(QString::fromStdString(png.string()));
    const QImage fromTiff(QString::fromStdString(tiff.string()));
    expectScenePixels(fromPng);
    EXPECT_EQ(fromPng.convertToFormat(QImage::Format_ARGB32), fromTiff.convertToFormat(QImage::Format_ARGB32));
    // A name ending in .part would be a temporary file the saves had not moved into place or
    // removed.
    for (const auto& entry : std::filesystem::directory_iterator(outputDirectory))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();

    EXPECT_FALSE(canvas.save(outputDirectory / "scene.bmpx", &error));
    EXPECT_NE(error.find("unknown image format"), std::string::npos);
    EXPECT_FALSE(canvas.save(outputDirectory / "no/such/folder/scene.png", &error));
    EXPECT_FALSE(std::filesystem::exists(outputDirectory / "no/such/folder"));
}

// Pages that no bitmap can hold, and folders that do not exist, give an error and no file.
TEST(QtCanvasTest, ImpossibleOutputsFailCleanly)
{
    // The last size but one asks for 400 million pixels, the one before for far more than an int
    // can count; NaN has to be caught as well, although it is neither below nor above any limit.
    for (Size size :
        { Size { 0, 100 }, Size { -5, 100 }, Size { 1e9, 1e9 }, Size { 20000, 20000 }, Size { std::nan(""), 100 } }) {
        SCOPED_TRACE(toString(Rect { 0, 0, size.width, size.height }));
        QtImageCanvas canvas(size, 1);
        EXPECT_FALSE(canvas.isValid());
        // Drawing on a canvas without a bitmap has to do nothing and not crash, since a caller may
        // learn of the failure only from save().
        drawScene(canvas);
        std::string error;
        EXPECT_FALSE(canvas.save(outputDirectory / "impossible.png", &error));
        EXPECT_NE(error.find("too large or empty"), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(outputDirectory / "impossible.png"));
    }
    EXPECT_TRUE(QtImageCanvas({ 100, 100 }, std::nan("")).isValid());

    // The PDF canvas behaves alike: invalid from the start, it still accepts drawing and new
    // pages, and finish() reports the error.
    PdfCanvas pdf(outputDirectory / "no/such/folder/out.pdf", pageSize);
    EXPECT_FALSE(pdf.isValid());
    drawScene(pdf);
    pdf.newPage();
    std::string error;
    EXPECT_FALSE(pdf.finish(&error));
    EXPECT_NE(error.find("could not write"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(outputDirectory / "no/such/folder"));
}

// What a write to a disk that fills part-way reports: a child process writes under
// a file-size limit ("written" when nothing failed).
std::string writeToFullDisk(const std::function<bool(std::string&)>& write)
{
    // The limit applies to a whole process and cannot be raised again without privileges, so it is
    // set in a child that exits afterwards.
    const testing::ResourceProbe::Result result = testing::ResourceProbe::run([&] {
        // By default the signal for passing the file-size limit ends the process. Ignored, it lets
        // the write fail with EFBIG, which the code under test can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 2048, 2048 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        if (!write(error))
            throw std::runtime_error(error);
    });
    return !result.crash.empty() ? result.crash : result.error.empty() ? "written" : result.error;
}

// A PDF or picture export that fills the disk part-way fails with the system's
// reason, and the file it was replacing stays byte for byte.
TEST(QtCanvasTest, ExportsToAFullDiskKeepTheOldFile)
{
    struct Row {
        const char* name;
        // Returns whether the write succeeded and fills in the error otherwise. Each output has to
        // exceed 2048 bytes, or the limit is not reached and the report says the file was written.
        std::function<bool(const std::filesystem::path&, std::string&)> write;
    };
    const Row rows[] = {
        { "scene.pdf",
            [](const std::filesystem::path& file, std::string& error) {
                PdfCanvas pdf(file, pageSize);
                drawScene(pdf);
                pdf.newPage();
                drawScene(pdf);
                return pdf.finish(&error);
            } },
        { "scene.png",
            [](const std::filesystem::path& file, std::string& error) {
                QtImageCanvas canvas(pageSize, pixelsPerPoint);
                drawScene(canvas);
                return canvas.save(file, &error);
            } },
        { "scene.tiff",
            [](const std::filesystem::path& file, std::string& error) {
                QtImageCanvas canvas(pageSize, pixelsPerPoint);
                drawScene(canvas);
                return canvas.save(file, &error);
            } },
    };
    const std::filesystem::path folder = outputDirectory / "full-disk";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string old(1000, 'o');
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path file = folder / row.name;
        std::ofstream(file, std::ios::binary) << old;
        const std::string report = writeToFullDisk([&](std::string& error) { return row.write(file, error); });
        EXPECT_EQ(report, "could not write " + file.string() + ": " + std::strerror(EFBIG));
        std::ifstream in(file, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == old)
            << "the old file changed";
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted first. An exact match also shows
    // that no temporary file stayed behind.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "scene.pdf", "scene.png", "scene.tiff" }));
}

struct PdfFacts {
    int pages = 0;
    QStringList mediaBoxes;
};

// Searches the raw file text instead of parsing it, so it works only while the writer stores its
// page objects uncompressed.
PdfFacts readPdfFacts(const std::filesystem::path& file)
{
    QFile pdf(QString::fromStdString(file.string()));
    if (!pdf.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 turns each byte into one character, so the binary streams in the file cannot break
    // the decoding.
    const QString content = QString::fromLatin1(pdf.readAll());
    PdfFacts facts;
    // Finds a page tree node whose /Type comes before its /Count, without crossing the bracket
    // that closes a dictionary. The s in Pages and the word boundary keep single /Page objects
    // out.
    const QRegularExpression count(R"(/Type\s*/Pages\b[^>]*?/Count\s+(\d+))");
    if (const auto match = count.match(content); match.hasMatch())
        facts.pages = match.captured(1).toInt();
    const QRegularExpression box(R"(/MediaBox\s*\[\s*([^\]]*?)\s*\])");
    for (auto matches = box.globalMatch(content); matches.hasNext();)
        facts.mediaBoxes << matches.next().captured(1).simplified();
    return facts;
}

// The scene as a two-page PDF: page count and size in the file, and the first page
// rendered back shows the same pixels as the image export.
TEST(QtCanvasTest, SceneToMultiPagePdf)
{
    const std::filesystem::path file = outputDirectory / "scene.pdf";
    // A file from an earlier run would defeat the check below that nothing exists before finish().
    std::filesystem::remove(file);
    {
        PdfCanvas pdf(file, pageSize);
        ASSERT_TRUE(pdf.isValid());
        EXPECT_FALSE(pdf.isDrawingToScreen());
        drawScene(pdf);
        pdf.saveState(); // left open on purpose: the next page starts afresh
        pdf.setFillColor({ 0, 1, 0, 1 });
        pdf.newPage();
        // Drawn with no colour set on this page: black shows that neither the green nor the open
        // saved state came across.
        pdf.fillRect({ 0, 0, 10, 10 });
        EXPECT_EQ(pdf.pageCount(), 2);
        EXPECT_FALSE(std::filesystem::exists(file));
        std::string error;
        ASSERT_TRUE(pdf.finish(&error)) << error;
        EXPECT_FALSE(pdf.finish(&error));
    }
    const PdfFacts facts = readPdfFacts(file);
    EXPECT_EQ(facts.pages, 2);
    ASSERT_FALSE(facts.mediaBoxes.isEmpty());
    for (const QString& box : facts.mediaBoxes) {
        QList<double> numbers;
        for (const QString& number : box.split(' '))
            numbers << number.toDouble();
        EXPECT_EQ(numbers, (QList<double> { 0, 0, 300, 200 })) << box.toStdString();
    }

    // poppler renders the first page at 144 dpi, the image export's resolution.
    const QString prefix = QString::fromStdString((outputDirectory / "scene-pdf").string());
    QProcess render;
    render.start(
        "pdftoppm", { "-r", "144", "-png", "-f", "1", "-l", "2", QString::fromStdString(file.string()), prefix });
    ASSERT_TRUE(render.waitForFinished(30000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage first(prefix + "-1.png");
    expectScenePixels(first);
    const QImage second(prefix + "-2.png");
    ASSERT_EQ(second.size(), QSize(600, 400));
    EXPECT_EQ(second.pixelColor(pixelAt({ 5, 5 })), QColor(0, 0, 0)) << "the fill colour is reset on a new page";
    EXPECT_TRUE(isWhite(second.pixelColor(pixelAt({ 50, 50 }))));
}

// Glyphs of one colour may reach the file together, but never out of their
// place among other colours and clips: a white band laid over a note stays on
// top, and a note drawn inside a clip is cut by it though the glyph after it is not.
TEST(QtCanvasTest, PdfGlyphsKeepTheirPlaceAmongColoursAndClips)
{
    const std::filesystem::path file = outputDirectory / "glyph-order.pdf";
    std::filesystem::remove(file);
    const Font large = *FontManager::shared().font("Bravura", 200);
    const GlyphId head[] = { large.glyphForName("uniE0A4") };
    const auto note = [&](PdfCanvas& pdf, Point at) { pdf.drawGlyphs(large, head, std::span<const Point>(&at, 1)); };
    {
        PdfCanvas pdf(file, pageSize);
        ASSERT_TRUE(pdf.isValid());
        pdf.setFillColor({ 0, 0, 0, 1 });
        note(pdf, { 20, 100 });
        pdf.setFillColor({ 1, 1, 1, 1 });
        // Covers heights 95 to 105 and x up to 120, across the first note's baseline at 100. If
        // glyphs were held back and written after the band, the note would show on top of it.
        pdf.fillRect({ 0, 95, 120, 10 });
        pdf.setFillColor({ 0, 0, 0, 1 });
        pdf.saveState();
        // Only x 140 to 160 is open, and the note starts at 130, so the clip cuts it. The restore
        // below has to end the clip before the last note, even if glyphs are gathered into one
        // run.
        pdf.clipToRect({ 140, 0, 20, 200 });
        note(pdf, { 130, 100 });
        pdf.restoreState();
        note(pdf, { 220, 100 });
        std::string error;
        ASSERT_TRUE(pdf.finish(&error)) << error;
    }
    const QString prefix = QString::fromStdString((outputDirectory / "glyph-order").string());
    QProcess render;
    render.start("pdftoppm", { "-r", "144", "-png", QString::fromStdString(file.string()), prefix });
    ASSERT_TRUE(render.waitForFinished(30000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage page(prefix + "-1.png");
    const auto at = [&](Point point) { return page.pixelColor(pixelAt(point)); };
    // Each note is probed 20 points right of its origin: 40, 150 and 240 for origins 20, 130 and
    // 220. Height 88 is below the band, height 100 within it, and x = 170 is 10 points past the
    // clip.
    EXPECT_FALSE(isWhite(at({ 40, 88 }))) << "the first note";
    EXPECT_TRUE(isWhite(at({ 40, 100 }))) << "the band over it";
    EXPECT_FALSE(isWhite(at({ 150, 100 }))) << "the clipped note inside its clip";
    EXPECT_TRUE(isWhite(at({ 170, 100 }))) << "the clipped note outside its clip";
    EXPECT_FALSE(isWhite(at({ 240, 100 }))) << "the note after the clip";
}

// A PDF given up before finish() leaves nothing behind.
TEST(QtCanvasTest, UnfinishedPdfLeavesNoFile)
{
    const std::filesystem::path file = outputDirectory / "abandoned.pdf";
    std::filesystem::remove(file);
    {
        PdfCanvas pdf(file, pageSize);
        drawScene(pdf);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    for (const auto& entry : std::filesystem::directory_iterator(outputDirectory))
        EXPECT_EQ(entry.path().filename().string().find("abandoned.pdf."), std::string::npos);
}

// Replaying a recording of the scene draws exactly the same image.
TEST(QtCanvasTest, ReplayedRecordingDrawsTheSameImage)
{
    RecordingCanvas recording;
    drawScene(recording);
    QtImageCanvas replayed(pageSize, pixelsPerPoint);
    recording.replay(replayed);
    const QImage direct = drawSceneImage();
    // Compared without tolerance, so a call or a state change lost or rounded in the recording
    // shows.
    EXPECT_EQ(replayed.image(), direct);
    if (replayed.image() != direct)
        replayed.image().save(QString::fromStdString((outputDirectory / "scene-replayed.png").string()));
}

// The painter canvas works on any painter, mapping the page onto the painter's
// coordinates as it finds them (here a view scrolled by (10, 20) and zoomed 3 times).
TEST(QtCanvasTest, PainterCanvasFollowsThePaintersTransform)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A view point (x, y) lands on pixel (10 + 3x, 20 + 3y), and the canvas has to work within
    // that mapping rather than replace it.
    painter.translate(10, 20);
    painter.scale(3, 3);
    painter.setPen(Qt::green);
    {
        // The page height of 50 lets the canvas turn y round: heights 0 to 10 are view rows 40 to
        // 50, which are pixel rows 140 to 170.
        QtPainterCanvas canvas(painter, 50, true);
        EXPECT_TRUE(canvas.isDrawingToScreen());
        canvas.setFillColor({ 1, 0, 0, 1 });
        canvas.fillRect({ 0, 0, 10, 10 }); // the page's bottom-left corner
        canvas.saveState();
        canvas.saveState(); // left open: the canvas undoes it when it goes
    }
    // Read after the canvas has gone: pen and transform are as they were, though two saved states
    // were left open.
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_EQ(painter.transform(), QTransform(3, 0, 0, 3, 10, 20));
    painter.end();
    // This is view point (5, 45), page height 5, inside the square. The next is at height about
    // 11.7, just above it, and the last at x = 15, to its right.
    EXPECT_EQ(image.pixelColor(10 + 15, 20 + 135), QColor(255, 0, 0));
    EXPECT_TRUE(isWhite(image.pixelColor(10 + 15, 20 + 115)));
    EXPECT_TRUE(isWhite(image.pixelColor(10 + 45, 20 + 135)));
}

// Graphics state: transforms, clipping, fill rules, antialiasing and images, each drawn
// into a small page and read back at known pixels.
TEST(QtCanvasTest, StateOperationsAtKnownPixels)
{
    struct Row {
        const char* name;
        std::function<void(Canvas&)> draw;
        Point point;
        QColor expected;
    };
    // Both rectangles run the same way round, so the centre has a winding number of 2: non-zero
    // fills it and even-odd leaves it empty. A point at x = 20 is inside the outer one only.
    Path rings;
    rings.addRect({ 10, 10, 80, 80 });
    rings.addRect({ 30, 30, 40, 40 });
    RasterImage picture(2, 2);
    picture.setPixel(0, 0, 0xffff0000); // top left red
    picture.setPixel(1, 0, 0xff00ff00);
    picture.setPixel(0, 1, 0xff0000ff); // bottom left blue
    picture.setPixel(1, 1, 0xff000000);
    const QColor red(255, 0, 0), white(255, 255, 255), blue(0, 0, 255);
    const Row rows[] = {
        { "translate then scale",
            [](Canvas& c) {
                // A point x goes to 50 + 2x, so the square covers 50 to 70. In the other order it
                // would start at 100, off the page.
                c.translate(50, 0);
                c.scale(2, 1);
                c.setFillColor({ 1, 0, 0, 1 });
                c.fillRect({ 0, 0, 10, 10 });
            },
            { 65, 5 }, red },
        { "rotate a quarter turn",
            [](Canvas& c) {
                // The turn is anticlockwise: (x, y) goes to (50 - y, 50 + x), so the bar covers x
                // 40 to 50 and y 50 to 90.
                c.translate(50, 50);
                c.rotate(std::numbers::pi / 2);
                c.setFillColor({ 1, 0, 0, 1 });
                c.fillRect({ 0, 0, 40, 10 });
            },
            { 45, 80 }, red },
        { "restore undoes the transform",
            [](Canvas& c) {
                c.saveState();
                c.translate(50, 50);
                c.restoreState();
                c.setFillColor({ 1, 0, 0, 1 });
                c.fillRect({ 0, 0, 10, 10 });
            },
            { 5, 5 }, red },
        { "clip to rect",
            [](Canvas& c) {
                c.clipToRect({ 0, 0, 50, 100 });
                c.setFillColor({ 1, 0, 0, 1 });
                c.fillRect({ 0, 0, 100, 100 });
            },
            { 75, 50 }, white },
        { "clip to oval",
            [](Canvas& c) {
                Path oval;
                oval.addOval({ 0, 0, 100, 100 });
                // The corner point (3, 3) is about 66 from the centre, outside the radius of 50,
                // though inside the oval's box.
                c.clipToPath(oval);
                c.setFillColor({ 1, 0, 0, 1 });
                c.fillRect({ 0, 0, 100, 100 });
            },
            { 3, 3 }, white },
        { "restore lifts the clip",
            [](Canvas& c) {
                c.saveState();
                c.clipToRect({ 0, 0, 10, 10 });
                c.restoreState();
                c.setFillColor({ 1, 0, 0, 1 });
                c.fillRect({ 0, 0, 100, 100 });
            },
            { 75, 75 }, red },
        { "even-odd leaves the hole",
            [rings](Canvas& c) {
                c.setFillColor({ 1, 0, 0, 1 });
                c.fillPath(rings, FillRule::EvenOdd);
            },
            { 50, 50 }, white },
        { "non-zero fills the hole",
            [rings](Canvas& c) {
                c.setFillColor({ 1, 0, 0, 1 });
                c.fillPath(rings, FillRule::NonZero);
            },
            { 50, 50 }, red },
        { "ring of even-odd",
            [rings](Canvas& c) {
                c.setFillColor({ 1, 0, 0, 1 });
                c.fillPath(rings, FillRule::EvenOdd);
            },
            { 20, 50 }, red },
        { "image top row at the top",
            [picture](Canvas& c) {
                c.drawImage(picture, { 0, 0, 100, 100 });
            },
            { 25, 75 }, red },
        { "image bottom row at the bottom",
            [picture](Canvas& c) {
                c.drawImage(picture, { 0, 0, 100, 100 });
            },
            { 25, 25 }, blue },
        { "hairline without antialiasing is solid",
            [](Canvas& c) {
                // The line is a tenth of a pixel wide, yet unsmoothed it has to cover its row in
                // full colour.
                c.setAntialiasing(false);
                c.setStrokeColor({ 0, 0, 1, 1 });
                c.setLineWidth(0.1);
                c.strokeLine({ 0, 50.5 }, { 100, 50.5 });
            },
            { 50, 50.5 }, blue },
        { "dashed hairline keeps its dashes in points",
            [](Canvas& c) {
                // Scaled by 2, the dashes of 5 are 10 points on the page, so x = 15 falls in the
                // first gap. Qt counts dashes in pen widths, so at width 0.1 unconverted values
                // would give dashes ten times too short.
                c.scale(2, 2);
                c.setAntialiasing(false);
                const double d[] = { 5, 5 };
                c.setLineDash(d, 0);
                c.setStrokeColor({ 0, 0, 1, 1 });
                c.setLineWidth(0.1);
                c.strokeLine({ 0, 25.25 }, { 50, 25.25 });
            },
            { 15, 50.5 }, white },
        { "restore brings antialiasing back",
            [](Canvas& c) {
                // With smoothing back, the line colours about a tenth of the pixel: red and green
                // drop from 255 to 231, the 0xe7 expected below.
                c.saveState();
                c.setAntialiasing(false);
                c.restoreState();
                c.setStrokeColor({ 0, 0, 1, 1 });
                c.setLineWidth(0.1);
                c.strokeLine({ 0, 50.5 }, { 100, 50.5 });
            },
            { 50, 50.5 }, QColor(0xe7, 0xe7, 0xff) },
        { "round caps reach past the end",
            [](Canvas& c) {
                // A cap of radius 5 reaches back to x = 15, so the pixel at 16 is covered.
                c.setLineCap(LineCap::Round);
                c.setLineWidth(10);
                c.setStrokeColor({ 1, 0, 0, 1 });
                c.strokeLine({ 20, 50 }, { 80, 50 });
            },
            { 16, 50 }, red },
        { "butt caps stop at the end",
            [](Canvas& c) {
                c.setLineWidth(10);
                c.setStrokeColor({ 1, 0, 0, 1 });
                c.strokeLine({ 20, 50 }, { 80, 50 });
            },
            { 16, 50 }, white },
        { "dash phase shifts the pattern",
            [](Canvas& c) {
                const double d[] = { 10, 10 };
                // Starting 10 into a pattern of 10 on and 10 off, the line opens with a gap from 0
                // to 10.
                c.setLineDash(d, 10);
                c.setLineWidth(4);
                c.setStrokeColor({ 1, 0, 0, 1 });
                c.strokeLine({ 0, 50 }, { 100, 50 });
            },
            { 5, 50 }, white },
        { "bad dash draws solid",
            [](Canvas& c) {
                // A negative length makes the pattern invalid. x = 15 is past the first 10 points,
                // so red there shows the pattern was dropped.
                const double d[] = { 10, -1 };
                c.setLineDash(d, 0);
                c.setLineWidth(4);
                c.setStrokeColor({ 1, 0, 0, 1 });
                c.strokeLine({ 0, 50 }, { 100, 50 });
            },
            { 15, 50 }, red },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QtImageCanvas canvas({ 100, 100 }, 1);
        row.draw(canvas);
        // The cast drops the fraction: height 50.5 gives 49.5 and so row 49, the pixel row whose
        // middle the hairlines run through.
        const QPoint pixel(static_cast<int>(row.point.x), static_cast<int>(100 - row.point.y));
        // Image scaling interpolates, so colours are compared with a small tolerance.
        const QColor actual = canvas.image().pixelColor(pixel);
        EXPECT_LE(std::abs(actual.red() - row.expected.red()) + std::abs(actual.green() - row.expected.green())
                + std::abs(actual.blue() - row.expected.blue()),
            8)
            << actual.name().toStdString();
    }
}

// A glyph run's glyphs land at the positions given, each by its own outline.
TEST(QtCanvasTest, GlyphRunPositionsAreKept)
{
    const Font font = *FontManager::shared().font("Bravura", 40);
    const GlyphId head = font.glyphForName("uniE0A4"); // black note head
    ASSERT_NE(head, 0);
    // The two differ in height as well as x, so a canvas that only advanced along a line would
    // miss the second.
    const Point positions[] = { { 20, 40 }, { 60, 60 } };
    const GlyphId glyphs[] = { head, head };
    QtImageCanvas canvas(pageSize, pixelsPerPoint);
    canvas.setFillColor({ 0, 0, 1, 1 });
    canvas.drawGlyphs(font, glyphs, positions);
    const QImage image = canvas.image();
    for (Point position : positions) {
        const Probes probes = probesFor(font.glyphPath(head, position), 4);
        ASSERT_FALSE(probes.inside.empty());
        for (Point point : probes.inside)
            EXPECT_EQ(image.pixelColor(pixelAt(point)), QColor(0, 0, 255)) << toString(point);
    }
}

} // namespace
} // namespace tessarel
