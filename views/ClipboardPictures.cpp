/*
 * Draws a rectangle of one score page into memory as PDF, EPS or TIFF for the clipboard. All three
 * forms set up the same print canvas for the page; PDF and EPS are written by that canvas, while
 * TIFF is drawn into an image and then encoded by Qt. An empty byte vector stands for failure.
 * formMakers wraps the three functions so that the clipboard can call them later with just a
 * rectangle.
 */
#include "views/ClipboardPictures.h"

#include <cmath>

#include <QBuffer>
#include <QImageWriter>

#include "interaction/menus/EditCommands.h"
#include "interaction/display/PageDisplay.h"
#include "document/score/ScoreView.h"
#include "interaction/display/SelectionDisplay.h"
#include "drawing/DrawContext.h"
#include "interaction/print/PrintCanvas.h"
#include "interaction/print/PrintHost.h"
#include "platform/qt/QtImageCanvas.h"

namespace tessarel {

namespace {

// A copy is no print job: the placement and control points are not asked.
struct ClipboardPicturesCanvas {
    // The canvas is constructed with this host, so the host must stay declared before it.
    FixedPrintHost host;
    PrintCanvas canvas;
    ClipboardPicturesCanvas(ScoreView& score, Drawer& drawer, int32_t page)
        : canvas(score, nullptr, drawer, host)
    {
        canvas.setPrintingPage(page);
        canvas.setScaleDown(1.0f);
    }
};

std::vector<std::uint8_t> clipboardPicturesBytes(const QByteArray& bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

std::vector<std::uint8_t> ClipboardPictures::newCopyPDFInsideWith(
    const Rect& rect, ScoreView& score, Drawer& drawer, int32_t page)
{
    ClipboardPicturesCanvas pictures(score, drawer, page);
    return pictures.canvas.writePDFInsideRectToPasteboard(rect);
}

std::vector<std::uint8_t> ClipboardPictures::newCopyEPSInsideWith(
    const Rect& rect, ScoreView& score, Drawer& drawer, int32_t page)
{
    ClipboardPicturesCanvas pictures(score, drawer, page);
    return pictures.canvas.writeEPSInsideRectToPasteboard(rect);
}

std::vector<std::uint8_t> ClipboardPictures::newCopyTIFFInside(
    const Rect& rect, ScoreView& score, Drawer& drawer, int32_t page)
{
    ClipboardPicturesCanvas pictures(score, drawer, page);
    // A page without width or an empty rectangle ends here, before an image is allocated.
    if (pictures.canvas.pageBounds().width <= 0.0 || rect.isEmpty())
        return {};
    QImage image;
    {
        // The image has two pixels per point, so a rectangle of 200 by 100 points gives 400 by 200
        // pixels. The block ends the canvas before the encoding starts, and only the image is
        // carried out of it.
        QtImageCanvas canvas({rect.width, rect.height}, tiffPixelsPerPoint);
        if (!canvas.isValid() || !pictures.canvas.drawInsideRect(canvas, rect))
            return {};
        image = canvas.image();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QImageWriter writer(&buffer, "tiff");
    // Qt's TIFF writer takes 1 for LZW.
    writer.setCompression(1);
    if (!writer.write(image))
        return {};
    buffer.close();
    std::vector<std::uint8_t> tiff = clipboardPicturesBytes(bytes);
    // The encoded bytes must also pass the clipboard's own TIFF check; otherwise the form counts
    // as failed.
    return EditorClipboard::looksLikeTiff(tiff) ? tiff : std::vector<std::uint8_t> {};
}

// The makers hold plain pointers and look up the page when they are called, so a picture shows the
// page that is current then and not the one at this call.
EditorClipboard::FormMakers ClipboardPictures::formMakers(ScoreView& score, PageDisplay& display, Drawer& drawer)
{
    EditorClipboard::FormMakers makers;
    ScoreView* shown = &score;
    PageDisplay* pages = &display;
    Drawer* drawing = &drawer;
    // The pictures show the music as printed: the selection uncoloured.
    makers.pdf = [shown, pages, drawing](const Rect& rect) {
        // Each maker must pair this with regrayNotes, or the selection would stay uncoloured on
        // screen. A failed picture comes back as empty bytes, so the second call is still reached.
        pages->selectionDisplay().ungrayNotes();
        std::vector<std::uint8_t> pdf = newCopyPDFInsideWith(rect, *shown, *drawing, EditCommands::editPage(*shown, *pages));
        pages->selectionDisplay().regrayNotes();
        return pdf;
    };
    makers.eps = [shown, pages, drawing](const Rect& rect) {
        pages->selectionDisplay().ungrayNotes();
        std::vector<std::uint8_t> eps = newCopyEPSInsideWith(rect, *shown, *drawing, EditCommands::editPage(*shown, *pages));
        pages->selectionDisplay().regrayNotes();
        return eps;
    };
    makers.tiff = [shown, pages, drawing](const Rect& rect) {
        pages->selectionDisplay().ungrayNotes();
        std::vector<std::uint8_t> tiff = newCopyTIFFInside(rect, *shown, *drawing, EditCommands::editPage(*shown, *pages));
        pages->selectionDisplay().regrayNotes();
        return tiff;
    };
    return makers;
}

}  // namespace tessarel
