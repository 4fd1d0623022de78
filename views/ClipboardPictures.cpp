#include "views/ClipboardPictures.h"

#include <cmath>

#include <QBuffer>
#include <QImageWriter>

#include "interaction/menus/EditCommands.h"
#include "interaction/display/PageDisplay.h"
#include "document/ScoreView.h"
#include "interaction/display/SelectionDisplay.h"
#include "drawing/DrawContext.h"
#include "model/pages/Page.h"
#include "platform/graphics/PdfCanvas.h"
#include "platform/qt/QtImageCanvas.h"

namespace tessarel {

namespace {

// A picture larger than a page of 200 inches would be a damaged rectangle.
constexpr double clipboardPicturesLargest = 14400.0;

const Page* clipboardPicturesPage(const ScoreView& score, int32_t page, const Rect& rect)
{
    if (!(rect.width > 0.0 && rect.height > 0.0 && rect.width <= clipboardPicturesLargest
            && rect.height <= clipboardPicturesLargest && std::isfinite(rect.x) && std::isfinite(rect.y)))
        return nullptr;
    const auto& pages = score.pageList();
    if (page < 0 || static_cast<std::size_t>(page) >= pages.size() || !pages[static_cast<std::size_t>(page)])
        return nullptr;
    return pages[static_cast<std::size_t>(page)].get();
}

// What the rectangle covers of the page, its lower left corner at the canvas's origin.
void clipboardPicturesDraw(Canvas& canvas, const Page& page, Drawer& drawer, int32_t pageIndex, const Rect& rect)
{
    canvas.translate(-rect.x, -rect.y);
    canvas.clipToRect(rect);
    // The whole page is asked for and the clip keeps the rectangle: objects
    // that only pass through it (staff lines, barlines, slurs) draw too.
    page.drawPage({canvas, drawer, Rect {0.0, 0.0, page.pageWidth(), page.pageHeight()}, pageIndex});
}

std::vector<std::uint8_t> clipboardPicturesBytes(const QByteArray& bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

std::vector<std::uint8_t> ClipboardPictures::newCopyPDFInsideWith(
    const Rect& rect, ScoreView& score, Drawer& drawer, int32_t page)
{
    const Page* drawn = clipboardPicturesPage(score, page, rect);
    if (drawn == nullptr)
        return {};
    PdfCanvas canvas(Size {rect.width, rect.height});
    clipboardPicturesDraw(canvas, *drawn, drawer, page, rect);
    if (!canvas.finish())
        return {};
    return canvas.bytes();
}

std::vector<std::uint8_t> ClipboardPictures::newCopyTIFFInside(
    const Rect& rect, ScoreView& score, Drawer& drawer, int32_t page)
{
    const Page* drawn = clipboardPicturesPage(score, page, rect);
    if (drawn == nullptr)
        return {};
    QImage image;
    {
        QtImageCanvas canvas({rect.width, rect.height}, tiffPixelsPerPoint);
        if (!canvas.isValid())
            return {};
        clipboardPicturesDraw(canvas, *drawn, drawer, page, rect);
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
    return EditorClipboard::looksLikeTiff(tiff) ? tiff : std::vector<std::uint8_t> {};
}

EditorClipboard::FormMakers ClipboardPictures::formMakers(ScoreView& score, PageDisplay& display, Drawer& drawer)
{
    EditorClipboard::FormMakers makers;
    ScoreView* shown = &score;
    PageDisplay* pages = &display;
    Drawer* drawing = &drawer;
    // The pictures show the music as printed: the selection uncoloured.
    makers.pdf = [shown, pages, drawing](const Rect& rect) {
        pages->selectionDisplay().ungrayNotes();
        std::vector<std::uint8_t> pdf = newCopyPDFInsideWith(rect, *shown, *drawing, EditCommands::editPage(*shown, *pages));
        pages->selectionDisplay().regrayNotes();
        return pdf;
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
