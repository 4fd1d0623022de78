/*
 * Small pictures made in the tests are read through PopplerPicture and checked in three forms: as
 * the calls a RecordingCanvas collects, as pixels, and as exported files that the poppler
 * command-line tools read. The helpers build their data in memory, with colours and places the
 * tests then look for at fixed pixels. One test feeds CanvasPaintDevice straight from a QPainter,
 * without a PDF. Canvas y runs up while image rows run down, so probes are converted with the
 * page's height.
 */
#include "platform/qt/PopplerPicture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/EPSConverter.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/PdfCanvas.h"
#include "platform/graphics/PictureImage.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/qt/CanvasPaintDevice.h"
#include "platform/qt/QtImageCanvas.h"
#include "platform/qt/QtPainterCanvas.h"
#include "platform/qt/QtPictureReader.h"

namespace tessarel {
namespace {

const Color pictureRed {1.0f, 0.0f, 0.0f, 1.0f};

// A 100 × 50 point page: a red block over its left half and a blue line
// across, drawn by our own PDF writer.
std::vector<std::uint8_t> pictureTestPDF()
{
    // Given a size and no file, the canvas keeps its output in memory, and bytes() is read after
    // finish() has completed the document.
    PdfCanvas pdf(Size {100.0, 50.0});
    pdf.setFillColor(pictureRed);
    pdf.fillRect({0.0, 0.0, 50.0, 50.0});
    pdf.setStrokeColor(Color {0.0f, 0.0f, 1.0f, 1.0f});
    pdf.setLineWidth(2.0);
    pdf.strokeLine({0.0, 25.0}, {100.0, 25.0});
    std::string error;
    EXPECT_TRUE(pdf.finish(&error)) << error;
    return pdf.bytes();
}

// The bitmap's green occurs nowhere in the PDF picture, so a pixel on an exported page tells which
// of the two was drawn there.
std::vector<std::uint8_t> pictureTestPNG()
{
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(QColor(0, 160, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

std::size_t callsOf(const RecordingCanvas& canvas, CanvasCall::Kind kind)
{
    return static_cast<std::size_t>(std::count_if(
        canvas.calls().begin(), canvas.calls().end(), [kind](const CanvasCall& call) { return call.kind == kind; }));
}

// The image lines `pdfimages -list` prints for a file; nullopt without the program.
std::optional<int> imagesInPDF(const std::filesystem::path& file)
{
    if (QStandardPaths::findExecutable("pdfimages").isEmpty())
        return std::nullopt;
    QProcess list;
    list.start("pdfimages", {"-list", QString::fromStdString(file.string())});
    // A run that times out, cannot start or exits with an error gives -1, which no expected count
    // equals, so the test fails instead of being skipped.
    if (!list.waitForFinished(30000) || list.exitCode() != 0)
        return -1;
    // Empty parts are dropped because the newline ending the output would otherwise count as a
    // line. A file with one image prints three lines and gives 1.
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Two heading lines, then one line an image.
    return std::max(0, static_cast<int>(lines.size()) - 2);
}

TEST(PopplerPicture, AFirstPageBecomesDrawingOfItsSize)
{
    std::string error;
    const auto picture = PopplerPicture::fromPDF(pictureTestPDF(), &error);
    ASSERT_NE(picture, nullptr) << error;
    EXPECT_DOUBLE_EQ(picture->size().width, 100.0);
    EXPECT_DOUBLE_EQ(picture->size().height, 50.0);

    RecordingCanvas recording;
    picture->drawVectors(recording, {10.0, 20.0, 200.0, 100.0});
    EXPECT_GE(callsOf(recording, CanvasCall::Kind::FillPath), 1u);
    EXPECT_GE(callsOf(recording, CanvasCall::Kind::StrokePath), 1u);
    EXPECT_EQ(callsOf(recording, CanvasCall::Kind::DrawImage), 0u) << "a page of vectors stays vectors";
    // Each saved state has to be restored, or the picture would leave its transform and clip on
    // the canvas for whatever is drawn next.
    EXPECT_EQ(callsOf(recording, CanvasCall::Kind::SaveState), callsOf(recording, CanvasCall::Kind::RestoreState));
}

TEST(PopplerPicture, DataThatIsNoPDFGivesNoPicture)
{
    // Begins as a PDF does but breaks off inside its first object, so a check of the header alone
    // would let it through.
    const std::string truncated = "%PDF-1.4\n1 0 obj << /Type /Catalog";
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {'n', 'o', 't', ' ', 'a', ' ', 'p', 'd', 'f'},
        {truncated.begin(), truncated.end()},
    };
    for (const auto& bytes : cases) {
        std::string error;
        EXPECT_EQ(PopplerPicture::fromPDF(bytes, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

// Pixels for the screen are the page at the size asked, transparent where it
// draws nothing, made again only when the size changes.
TEST(PopplerPicture, PixelsAreKeptPerSize)
{
    const auto picture = PopplerPicture::fromPDF(pictureTestPDF());
    ASSERT_NE(picture, nullptr);
    // Twice the page's size, so pixel (20, 10) is 10 points from the left and 5 from the top, in
    // the red half, and (180, 10) is at 90 points, above the blue line.
    const auto raster = picture->raster(200, 100);
    ASSERT_NE(raster, nullptr);
    ASSERT_EQ(raster->width(), 200);
    ASSERT_EQ(raster->height(), 100);
    EXPECT_EQ(raster->pixel(20, 10), 0xffff0000u) << "the red block";
    EXPECT_EQ(raster->pixel(180, 10) >> 24, 0u) << "nothing drawn there: transparent";
    // These compare pointers: the same size has to give the very object made before, not merely
    // equal pixels.
    EXPECT_EQ(picture->raster(200, 100), raster);
    EXPECT_NE(picture->raster(100, 50), raster);
    EXPECT_EQ(picture->raster(0, 10), nullptr);
    // Ten thousand million pixels would need about 40 GB at four bytes each, so the size is
    // refused with null, as an empty one is.
    EXPECT_EQ(picture->raster(100000, 100000), nullptr);
}

// Images reach a canvas upright: the device's y runs down, the canvas's up.
TEST(CanvasPaintDevice, ImagesPathsAndClipsReachTheCanvasInPlace)
{
    RecordingCanvas recording;
    {
        CanvasPaintDevice device(recording, Size {40.0, 40.0});
        QPainter painter(&device);
        ASSERT_TRUE(painter.isActive());
        QImage image(2, 2, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgb(255, 0, 0));
        image.setPixel(1, 0, qRgb(255, 0, 0));
        image.setPixel(0, 1, qRgb(0, 0, 255));
        image.setPixel(1, 1, qRgb(0, 0, 255));
        painter.drawImage(QRectF(0, 0, 20, 20), image);
        painter.setClipRect(QRectF(20, 20, 10, 10));
        painter.fillRect(QRectF(20, 0, 20, 40), QColor(0, 200, 0));
        painter.setClipping(false);
        // This square lies outside the earlier clip, so it shows only if lifting the clip reached
        // the canvas too.
        painter.fillRect(QRectF(0, 30, 10, 10), QColor(0, 0, 0));
    }
    // On a page whose y runs down from its top as the device's does.
    QtImageCanvas target(Size {40.0, 40.0});
    // Together these map y to 40 - y: a point 2 below the device's top lands at height 38 on the
    // page, which is image row 2.
    target.translate(0.0, 40.0);
    target.scale(1.0, -1.0);
    recording.replay(target);
    const QImage& page = target.image();
    // The two image rows become bands of 10 pixels each; rows 2 and 17 keep clear of the seam at
    // 10, where scaling may blend the colours.
    EXPECT_EQ(page.pixelColor(5, 2), QColor(255, 0, 0)) << "the image's top row on top";
    EXPECT_EQ(page.pixelColor(5, 17), QColor(0, 0, 255));
    EXPECT_EQ(page.pixelColor(25, 25), QColor(0, 200, 0)) << "inside the clip";
    EXPECT_EQ(page.pixelColor(25, 5), QColor(255, 255, 255)) << "outside the clip";
    EXPECT_EQ(page.pixelColor(5, 35), QColor(0, 0, 0)) << "after the clip was lifted";
}

// On a screen the picture is pixels; on a page image the same place is red.
TEST(PopplerPicture, AScreenCanvasDrawsThePixels)
{
    const auto picture = PopplerPicture::fromPDF(pictureTestPDF());
    ASSERT_NE(picture, nullptr);
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(2.0, 2.0);
        QtPainterCanvas canvas(painter, 50.0, true);
        canvas.drawPicture(*picture, {0.0, 0.0, 100.0, 50.0});
    }
    EXPECT_EQ(picture->raster(200, 100) != nullptr, true);
    EXPECT_EQ(image.pixelColor(40, 20), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(180, 20), QColor(255, 255, 255));
}

// Text in a picture reaches the canvas as glyph outlines in the text's own
// colour: a PDF picture with a word and a note prints the same without images.
TEST(PopplerPicture, TextArrivesAsFilledOutlinesInItsColour)
{
    const auto helvetica = FontManager::shared().font("Helvetica", 30);
    const auto bravura = FontManager::shared().font("Bravura", 40);
    ASSERT_TRUE(helvetica.has_value());
    ASSERT_TRUE(bravura.has_value());
    PdfCanvas pdf(Size {160.0, 60.0});
    pdf.setFillColor(Color {0.0f, 0.5f, 0.0f, 1.0f});
    pdf.drawText("Adagio", *helvetica, {5.0, 20.0});
    const GlyphId head = bravura->glyphForCharacter(U'\U0000E0A4');
    const Point at {130.0, 20.0};
    pdf.drawGlyphs(*bravura, std::span<const GlyphId>(&head, 1), std::span<const Point>(&at, 1));
    std::string error;
    ASSERT_TRUE(pdf.finish(&error)) << error;
    const auto picture = PopplerPicture::fromPDF(pdf.bytes(), &error);
    ASSERT_NE(picture, nullptr) << error;

    RecordingCanvas recording;
    picture->drawVectors(recording, {0.0, 0.0, 160.0, 60.0});
    EXPECT_EQ(callsOf(recording, CanvasCall::Kind::DrawImage), 0u);
    EXPECT_GE(callsOf(recording, CanvasCall::Kind::FillPath), 1u);
    // Replayed on a page image, the word and the note show in green.
    QtImageCanvas page(Size {160.0, 60.0}, 2.0);
    recording.replay(page);
    const QImage& image = page.image();
    image.save(QString::fromStdString((std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "poppler-text.png").string()));
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The text's green is about 128 of 255. Blending with white at an edge raises red and
            // blue, so only pixels more than three quarters covered count; black or missing text
            // would count none.
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 80 && c.red() < 60 && c.blue() < 60)
                ++green;
        }
    EXPECT_GT(green, 400) << "the text and the notehead are drawn, in their colour";
}

// Exported pages keep a PDF or EPS picture as vectors and a bitmap as an
// image, through our own PDF writer and through Qt's.
TEST(PopplerPicture, ExportedPagesHoldPicturesAsVectors)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "poppler-picture";
    std::filesystem::create_directories(folder);
    const auto picture = PopplerPicture::fromPDF(pictureTestPDF());
    ASSERT_NE(picture, nullptr);
    std::string error;
    const auto png = PictureImage::fromBytes(pictureTestPNG(), &QtPictureReader::shared());
    ASSERT_TRUE(png.has_value());
    const auto bitmap = png->bitmap(&QtPictureReader::shared());
    ASSERT_NE(bitmap, nullptr);

    const std::filesystem::path ours = folder / "ours.pdf";
    {
        PdfCanvas pdf(ours, Size {300.0, 200.0});
        pdf.drawPicture(*picture, {10.0, 10.0, 100.0, 50.0});
        pdf.drawImage(*bitmap, {10.0, 100.0, 20.0, 10.0});
        ASSERT_TRUE(pdf.finish(&error)) << error;
    }
    const std::filesystem::path qts = folder / "qt.pdf";
    {
        QPdfWriter writer(QString::fromStdString(qts.string()));
        writer.setPageSize(QPageSize(QSizeF(300.0, 200.0), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 units an inch one painter unit is one point, and with no margins the origin is the
        // page's corner, so both exports can use the same rectangles.
        writer.setResolution(72);
        QPainter painter(&writer);
        // Not a screen, so the picture is to be drawn as vectors. On leaving the block the canvas
        // goes first, then the painter, then the writer, so the file is finished before it is
        // read.
        QtPainterCanvas canvas(painter, 200.0, false);
        canvas.drawPicture(*picture, {10.0, 10.0, 100.0, 50.0});
        canvas.drawImage(*bitmap, {10.0, 100.0, 20.0, 10.0});
    }
    for (const auto& file : {ours, qts}) {
        const auto images = imagesInPDF(file);
        if (!images)
            GTEST_SKIP() << "pdfimages (poppler-utils) is not installed";
        EXPECT_EQ(*images, 1) << file << ": the bitmap alone is an image";
        // And the picture is there, in its place: a page at 72 dpi.
        const QString prefix = QString::fromStdString((file.parent_path() / file.stem()).string());
        QProcess render;
        render.start("pdftoppm", {"-r", "72", "-png", QString::fromStdString(file.string()), prefix});
        ASSERT_TRUE(render.waitForFinished(30000));
        ASSERT_EQ(render.exitCode(), 0);
        const QImage page(prefix + "-1.png");
        ASSERT_EQ(page.size(), QSize(300, 200)) << file;
        // At one pixel a point, row 150 of 200 is height 50, inside the picture's 10 to 60, and
        // column 30 is in its red half, 10 to 60. Row 95 is height 105, inside the bitmap's 100 to
        // 110.
        EXPECT_EQ(page.pixelColor(30, 150), QColor(255, 0, 0)) << file << ": the picture's red block";
        EXPECT_EQ(page.pixelColor(90, 150), QColor(255, 255, 255)) << file;
        EXPECT_EQ(page.pixelColor(20, 95), QColor(0, 160, 0)) << file << ": the bitmap";
    }
}

// An EPS picture is drawn through the PDF Ghostscript makes of it, kept with
// the picture after the first time.
TEST(PopplerPicture, AnEPSPictureIsDrawnThroughItsPDF)
{
    if (!EPSConverter::isAvailable())
        GTEST_SKIP() << "Ghostscript (gs) is not installed";
    // The box is 60 by 40 points and the fill covers its left half only, so the right half tests
    // transparency.
    const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 60 40\n"
                            "1 0 0 setrgbcolor 0 0 30 40 rectfill showpage\n";
    const auto image = PictureImage::fromBytes({eps.begin(), eps.end()}, &QtPictureReader::shared());
    ASSERT_TRUE(image.has_value());
    // Nothing is converted until a vector picture is first asked for.
    EXPECT_EQ(image->convertedPDF(), nullptr);
    const auto vector = image->vectorPicture(&QtPictureReader::shared());
    ASSERT_NE(vector, nullptr);
    ASSERT_NE(image->convertedPDF(), nullptr);
    EXPECT_EQ(image->representations().size(), 1u) << "the EPS stays the picture's data";
    // The same pointer means the second request was answered with the kept picture and did not
    // make another.
    EXPECT_EQ(image->vectorPicture(&QtPictureReader::shared()), vector) << "converted once";
    const auto raster = vector->raster(60, 40);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->pixel(10, 20), 0xffff0000u);
    EXPECT_EQ(raster->pixel(50, 20) >> 24, 0u);
}

}  // namespace
}  // namespace tessarel
