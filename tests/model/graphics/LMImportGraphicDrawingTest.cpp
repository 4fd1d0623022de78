// How a picture is drawn: a PDF or EPS as its page's drawing in its frame
// (through the picture reader's vector pictures), clipped to the frame; a
// bitmap as pixels; a PDF no reader draws as the frame of its place on screen
// and nothing in print.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/graphics/LMImportGraphic.h"
#include "platform/graphics/EPSConverter.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/VectorPicture.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

// A page that draws one filled square over its box, and remembers where.
class SquarePicture : public VectorPicture {
public:
    // The declared box of the page. It takes no part in drawVectors, which fills the rectangle it
    // is handed, so a recorded fill shows where the caller placed the page and not how large the
    // page says it is.
    explicit SquarePicture(Size size) : m_size(size) {}
    Size size() const override { return m_size; }
    void drawVectors(Canvas& canvas, const Rect& rect) const override
    {
        Path square;
        square.addRect(rect);
        canvas.fillPath(square);
    }
    std::shared_ptr<const RasterImage> raster(int width, int height) const override
    {
        return std::make_shared<const RasterImage>(width, height);
    }

private:
    Size m_size;
};

// Reads PDFs whose first bytes say "%PDF" as squares of their declared box.
class VectorTestReader : public PictureReader {
public:
    // Turning this off makes readVectorPicture refuse even a well-formed PDF, which gives the case
    // of a picture that was accepted but cannot be drawn.
    bool readsVectors = true;
    // Mutable because readVectorPicture is const, while the tests still need to know how often it
    // ran.
    mutable int vectorReads = 0;

    std::optional<Size> bitmapSize(std::span<const std::uint8_t>) const override { return std::nullopt; }
    std::optional<RasterImage> readBitmap(std::span<const std::uint8_t>, std::string* error) const override
    {
        if (error != nullptr)
            *error = "no bitmaps here";
        return std::nullopt;
    }
    std::vector<std::uint8_t> pngOf(const RasterImage&, int, int) const override { return {}; }
    std::shared_ptr<const VectorPicture> readVectorPicture(std::span<const std::uint8_t> pdf,
        std::string* error) const override
    {
        // Counted before the checks, so a refused read counts as well as a successful one.
        ++vectorReads;
        if (!readsVectors || pdf.size() < 4 || std::memcmp(pdf.data(), "%PDF", 4) != 0) {
            if (error != nullptr)
                *error = "not read";
            return nullptr;
        }
        // A MediaBox of [0 0 200 100] makes a square picture of 200 by 100; a PDF that declares no
        // size gets 1 by 1.
        const auto size = PictureImage::declaredSize(PictureKind::PDF, pdf);
        return std::make_shared<SquarePicture>(size.value_or(Size {1, 1}));
    }
};

// Makes the test reader the installed one for one scope and puts the earlier reader back at its
// end, even when an ASSERT leaves the test early. The member initialisers run before the
// constructor body, so the earlier reader is noted before it is replaced.
struct InstalledVectorReader {
    VectorTestReader reader;
    const PictureReader* previous = PictureReader::installed();
    InstalledVectorReader() { PictureReader::install(&reader); }
    ~InstalledVectorReader() { PictureReader::install(previous); }
};

const std::string drawingPdf = "%PDF-1.4\n1 0 obj << /Type /Page /MediaBox [0 0 200 100] >> endobj\n%%EOF\n";

std::size_t drawingCalls(const RecordingCanvas& canvas, CanvasCall::Kind kind)
{
    return static_cast<std::size_t>(std::count_if(canvas.calls().begin(), canvas.calls().end(),
        [kind](const CanvasCall& call) { return call.kind == kind; }));
}

// The fonts must stay declared before the drawer, since members are built in that order and the
// drawer is built from them.
struct PictureDrawing : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer {fonts};

    // Each call records on a new canvas, so the counts of one drawing never include those of
    // another. The picture itself is shared between calls and may keep what it has read.
    RecordingCanvas draw(LMImportGraphic& picture, bool screen)
    {
        RecordingCanvas canvas(screen);
        const DrawContext context {canvas, drawer, {0, 0, 1000, 1000}};
        picture.drawImage(context);
        return canvas;
    }
};

TEST_F(PictureDrawing, APDFIsDrawnAsItsPageInsideItsFrame)
{
    const InstalledVectorReader installed;
    auto picture = LMImportGraphic::initWithPasteboard(
        std::vector<std::uint8_t>(drawingPdf.begin(), drawingPdf.end()), &installed.reader);
    ASSERT_NE(picture, nullptr);
    // The frame is half the page's size of 200 by 100, so a page drawn unscaled or at the origin
    // would fail the bounding box check.
    picture->setBounds({30, 40, 100, 50});
    for (const bool screen : {true, false}) {
        SCOPED_TRACE(screen ? "screen" : "print");
        const RecordingCanvas canvas = draw(*picture, screen);
        // Exactly one fill is asserted first, because the iterator found next is dereferenced
        // without a check of its own.
        ASSERT_EQ(drawingCalls(canvas, CanvasCall::Kind::FillPath), 1u);
        const auto fill = std::find_if(canvas.calls().begin(), canvas.calls().end(),
            [](const CanvasCall& call) { return call.kind == CanvasCall::Kind::FillPath; });
        EXPECT_EQ(fill->path.boundingBox(), (Rect {30, 40, 100, 50})) << "the page scaled into the frame";
        // Clipped to the frame, the clip given back afterwards.
        const auto clip = std::find_if(canvas.calls().begin(), canvas.calls().end(),
            [](const CanvasCall& call) { return call.kind == CanvasCall::Kind::ClipToRect; });
        ASSERT_NE(clip, canvas.calls().end());
        // Both iterators are turned into positions in the call list; the clip has to come earlier,
        // as it has no effect on what is already drawn.
        EXPECT_LT(clip - canvas.calls().begin(), fill - canvas.calls().begin());
        EXPECT_EQ(drawingCalls(canvas, CanvasCall::Kind::SaveState), drawingCalls(canvas, CanvasCall::Kind::RestoreState));
    }
    // The loop drew the picture twice, for screen and for print, yet the reader may have been
    // asked just once.
    EXPECT_EQ(installed.reader.vectorReads, 1) << "the page is read once and kept with the picture";
}

TEST_F(PictureDrawing, APDFNoReaderDrawsShowsItsPlaceOnScreenOnly)
{
    InstalledVectorReader installed;
    // The reader stays installed and only its vector reading is off, so the PDF is still accepted
    // with its declared size and fails only when drawn.
    installed.reader.readsVectors = false;
    auto picture = LMImportGraphic::initWithPasteboard(
        std::vector<std::uint8_t>(drawingPdf.begin(), drawingPdf.end()), &installed.reader);
    ASSERT_NE(picture, nullptr);
    picture->setBounds({30, 40, 100, 50});
    const RecordingCanvas screen = draw(*picture, true);
    EXPECT_EQ(drawingCalls(screen, CanvasCall::Kind::FillPath), 0u);
    EXPECT_GE(drawingCalls(screen, CanvasCall::Kind::StrokePath), 1u) << "the frame of its place";
    const RecordingCanvas print = draw(*picture, false);
    EXPECT_EQ(drawingCalls(print, CanvasCall::Kind::FillPath), 0u);
    EXPECT_EQ(drawingCalls(print, CanvasCall::Kind::StrokePath), 0u);
}

TEST_F(PictureDrawing, AnEPSIsDrawnThroughThePDFGhostscriptMakes)
{
    // The conversion runs an external program, so the test is skipped on a machine without it.
    if (!EPSConverter::isAvailable())
        GTEST_SKIP() << "Ghostscript (gs) is not installed";
    const InstalledVectorReader installed;
    const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 60 40\n0 0 60 40 rectfill showpage\n";
    auto picture = LMImportGraphic::initWithPasteboard(std::vector<std::uint8_t>(eps.begin(), eps.end()), &installed.reader);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->representationCode(), LMImportGraphic::EPSCode);
    picture->setBounds({10, 10, 60, 40});
    const RecordingCanvas canvas = draw(*picture, false);
    EXPECT_EQ(drawingCalls(canvas, CanvasCall::Kind::FillPath), 1u);
    // Looked at after the drawing, and asserted non-null before its first four bytes are read
    // below.
    ASSERT_NE(picture->image()->convertedPDF(), nullptr);
    EXPECT_EQ(std::string(picture->image()->convertedPDF()->begin(), picture->image()->convertedPDF()->begin() + 4),
        "%PDF");
    // The converted PDF is reached through convertedPDF() alone; the list of representations still
    // holds just the EPS, which is also what representationCode() reports.
    EXPECT_EQ(picture->image()->representations().size(), 1u) << "the PDF is not the picture's data";
    EXPECT_EQ(picture->image()->firstKind(), PictureKind::EPS);
}

}  // namespace
}  // namespace tessarel
