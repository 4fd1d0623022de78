// PNG, PDF and EPS pictures dropped on a page: on screen each is drawn in its
// frame, and a page exported to PDF keeps the PNG as an image and the PDF and
// EPS pictures as drawing (no image of them in the file).
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ControllerPrintHost.h"
#include "app/ScoreWriters.h"
#include "model/graphics/LMImportGraphic.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "platform/graphics/EPSConverter.h"
#include "platform/graphics/PdfCanvas.h"
#include "tests/support/TestPaths.h"
#include "tests/views/SessionWindow.h"

namespace tessarel {
namespace {

// A temporary folder for one test's files, deleted with its contents when the object goes. Process
// id and test name keep parallel runs apart. It must be created inside a running test, since the
// path reads current_test_info(), which is null elsewhere.
struct PictureFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path()
        / ("tessarel-pictures-" + std::to_string(QCoreApplication::applicationPid()) + "-"
            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    PictureFolder() { std::filesystem::create_directories(path); }
    ~PictureFolder() { std::filesystem::remove_all(path); }

    std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        // Binary mode keeps the bytes unaltered on every platform. The stream closes as the
        // function returns, so the file is complete before the caller opens it.
        std::ofstream out(path / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path / name;
    }
    // A 60 × 30 green bitmap with a dark diagonal.
    std::filesystem::path png(const std::string& name) const
    {
        QImage image(60, 30, QImage::Format_ARGB32);
        image.fill(QColor(0, 160, 0));
        QPainter painter(&image);
        painter.setPen(QPen(QColor(40, 40, 120), 3));
        painter.drawLine(0, 29, 59, 0);
        // Painting has to end before the image is saved, while the painter is still in scope.
        painter.end();
        image.save(QString::fromStdString((path / name).string()), "PNG");
        return path / name;
    }
    // An 80 × 40 point PDF: a red block on the left half, a blue frame round it all.
    std::filesystem::path pdf(const std::string& name) const
    {
        PdfCanvas canvas(Size {80.0, 40.0});
        canvas.setFillColor(Color {1.0f, 0.0f, 0.0f, 1.0f});
        canvas.fillRect({0.0, 0.0, 40.0, 40.0});
        canvas.setStrokeColor(Color {0.0f, 0.0f, 1.0f, 1.0f});
        canvas.setLineWidth(2.0);
        // The 2-point line is centred on its rectangle, so an inset of 1 makes its outer edge meet
        // the 80 × 40 page exactly: 1 - 1 = 0 and 1 + 78 + 1 = 80.
        canvas.strokeRect({1.0, 1.0, 78.0, 38.0});
        std::string error;
        // The document is finished before its bytes are taken. EXPECT is used because ASSERT
        // returns without a value, which a function returning a path cannot do.
        EXPECT_TRUE(canvas.finish(&error)) << error;
        return write(name, canvas.bytes());
    }
    // A 60 × 40 EPS: an orange disc.
    std::filesystem::path eps(const std::string& name) const
    {
        // Centre (30, 20) and radius 18 span 12 to 48 across and 2 to 38 up, wholly inside the
        // bounding box. A green of 0.5 comes to about 128, inside the orange range counted at the
        // end of the test.
        const std::string text = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 60 40\n"
                                 "1 0.5 0 setrgbcolor newpath 30 20 18 0 360 arc fill showpage\n";
        return write(name, {text.begin(), text.end()});
    }
};

// Plays a file drag in the order Qt delivers it, enter then drop, and answers whether both were
// accepted. `at` is in page points.
bool dropPictureFile(test::SessionWindow& w, const std::filesystem::path& file, Point at)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    PageDisplay& display = *w.window->display();
    // A rectangle of no size serves to convert a single point. The margin is added afterwards
    // because the widget's pixels start outside the page.
    const Rect pixels = display.viewRectFromPage(display.cPage(), {at.x, at.y, 0.0, 0.0});
    const QPointF local {pixels.x + PageView::margin, pixels.y + PageView::margin};
    QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w.page(), &enter);
    // A refused enter means no drop would follow, so none is sent.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w.page(), &drop);
    return drop.isAccepted();
}

std::vector<std::shared_ptr<LMImportGraphic>> picturesIn(const ScoreView& score)
{
    // Walks voices, measures and their note lists; the cast gives null for anything that is not a
    // picture, which leaves it out.
    std::vector<std::shared_ptr<LMImportGraphic>> found;
    for (const auto& voice : score.measureMaster().voiceList())
        for (const auto& measure : voice)
            for (const auto& image : measure->noteList())
                if (auto picture = std::dynamic_pointer_cast<LMImportGraphic>(image))
                    found.push_back(picture);
    return found;
}

// Gives the first picture with that code, or null when there is none, which the caller checks
// before use.
std::shared_ptr<LMImportGraphic> pictureOfCode(const ScoreView& score, int32_t code)
{
    for (const auto& picture : picturesIn(score))
        if (picture->representationCode() == code)
            return picture;
    return nullptr;
}

bool reddish(const QColor& c)
{
    // The bounds leave room for smoothing and colour rounding, yet the green limit of 80 shuts out
    // the orange disc, whose green is near 128.
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}

TEST(PicturesWindow, PNGPDFAndEPSPicturesOnScreenAndInAnExportedPDF)
{
    if (!EPSConverter::isAvailable())
        GTEST_SKIP() << "Ghostscript (gs) is not installed";
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    w.window->resize(900, 1000);
    w.window->show();
    const PictureFolder folder;
    ASSERT_TRUE(dropPictureFile(w, folder.png("mark.png"), w.pointAt(0, 1.0f, 14.0f)));
    ASSERT_TRUE(dropPictureFile(w, folder.pdf("logo.pdf"), w.pointAt(1, 1.0f, 14.0f)));
    ASSERT_TRUE(dropPictureFile(w, folder.eps("disc.eps"), w.pointAt(2, 1.0f, 14.0f)));
    // The dropped PNG is looked up under the TIFF code.
    const auto png = pictureOfCode(w.score(), LMImportGraphic::TIFFCode);
    const auto pdf = pictureOfCode(w.score(), LMImportGraphic::PDFCode);
    const auto eps = pictureOfCode(w.score(), LMImportGraphic::EPSCode);
    ASSERT_NE(png, nullptr);
    ASSERT_NE(pdf, nullptr);
    ASSERT_NE(eps, nullptr);
    // The sizes come from the files themselves: the PDF's page and the EPS's bounding box.
    EXPECT_EQ(pdf->originalSize(), (Size {80, 40}));
    EXPECT_EQ(eps->originalSize(), (Size {60, 40}));

    // On screen: the page drawn, the PDF's red block where the picture is.
    w.window->pageView()->repaint();
    const QImage shot = w.window->pageView()->grab().toImage();
    shot.save(QString::fromStdString((std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "pictures-window.png").string()));
    PageDisplay& display = *w.window->display();
    // Ten points in from the corner lies inside the 40-point red block and clear of the 2-point
    // blue frame.
    const Rect block = display.viewRectFromPage(display.cPage(),
        {pdf->bounds().x + 10.0, pdf->bounds().y + 10.0, 0.0, 0.0});
    const QColor onScreen = shot.pixelColor(static_cast<int>(block.x + PageView::margin),
        static_cast<int>(block.y + PageView::margin));
    EXPECT_TRUE(reddish(onScreen)) << onScreen.name().toStdString();
    // Checked after the page has been drawn, since the message ties the converted PDF to that
    // drawing.
    ASSERT_NE(eps->image()->convertedPDF(), nullptr) << "the EPS was drawn through its PDF";

    // Exported: one image in the file, the PNG's.
    const std::filesystem::path out = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "pictures-export.pdf";
    ControllerPrintHost host(w.run.app.controller());
    ScoreWriters::Context context {w.run.app.controller().drawer(), host, w.window->display()};
    std::string error;
    ASSERT_TRUE(ScoreWriters::writePdf(w.score(), out, context, &error)) << error;
    // Skipping only here means the screen checks and the export itself have already run on
    // machines without poppler.
    if (QStandardPaths::findExecutable("pdfimages").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdfimages and pdftoppm (poppler-utils) are not installed";
    QProcess list;
    list.start("pdfimages", {"-list", "-f", "1", "-l", "1", QString::fromStdString(out.string())});
    // This is also false when the program could not be started.
    ASSERT_TRUE(list.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    // pdfimages prints two heading lines before its rows, so three lines mean one image. A PDF or
    // EPS picture exported as a bitmap would add a row.
    EXPECT_EQ(lines.size() - 2, 1) << lines.join('\n').toStdString();
    if (lines.size() == 3) {
        // The spaces keep a longer number such as 160 from passing for 60.
        EXPECT_TRUE(lines[2].contains(" 60 ") && lines[2].contains(" 30 ")) << lines[2].toStdString();
    }

    // The exported page shows the pictures where the page has them.
    const QString prefix = QString::fromStdString((out.parent_path() / "pictures-export").string());
    QProcess render;
    // At 72 dots per inch one pixel is one point, so the pixel counts below can be compared with
    // areas in points.
    render.start("pdftoppm", {"-r", "72", "-png", "-f", "1", "-l", "1", QString::fromStdString(out.string()), prefix});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0);
    // pdftoppm pads the page number to the width of the last one: "-1" for up to nine pages, "-01"
    // from ten.
    QImage page(prefix + "-1.png");
    if (page.isNull())
        page = QImage(prefix + "-01.png");
    ASSERT_FALSE(page.isNull());
    // The PDF's red block (40 × 40 points) and the EPS's orange disc (18
    // points across its radius) are on the page as drawing.
    int red = 0;
    int orange = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (reddish(c))
                ++red;
            else if (c.red() > 200 && c.green() > 90 && c.green() < 170 && c.blue() < 60)
                ++orange;
        }
    // The block is 40 × 40 = 1600 pixels, and the blue frame covers 2 on three sides, leaving 38 ×
    // 36 = 1368.
    EXPECT_GT(red, 1000) << "the PDF picture's block";
    // The disc's area is about 3.14 × 18 × 18 = 1018 pixels; the lower limit allows for blended
    // pixels along its edge.
    EXPECT_GT(orange, 900) << "the EPS picture's disc";
}

}  // namespace
}  // namespace tessarel
