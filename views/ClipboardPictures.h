#pragma once

#include <cstdint>
#include <vector>

#include "editing/clipboard/EditorClipboard.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Drawer;
class PageDisplay;
class ScoreView;

// The picture forms a copy offers other programs: a rectangle of one page of a
// score drawn anew from the model through the print canvas, the road of
// printing and the picture exports, into memory. Nothing touches the disk, so
// no other program or user can read or swap a half-written picture.
class ClipboardPictures {
public:
    // TIFF pixels per page point: twice the screen at 100 %, so the picture
    // stays legible when another program enlarges it.
    static constexpr double tiffPixelsPerPoint = 2.0;

    // A one-page PDF of the rectangle's size showing what the rectangle covers
    // of the page; empty for an empty rectangle, a missing page or a failed
    // writer.
    static std::vector<std::uint8_t> newCopyPDFInsideWith(
        const Rect& rect, ScoreView& score, Drawer& drawer, int32_t page);
    // The same as a one-page EPS picture (cairo's PostScript surface).
    static std::vector<std::uint8_t> newCopyEPSInsideWith(
        const Rect& rect, ScoreView& score, Drawer& drawer, int32_t page);
    // The same area of the page as an LZW-compressed TIFF image.
    static std::vector<std::uint8_t> newCopyTIFFInside(
        const Rect& rect, ScoreView& score, Drawer& drawer, int32_t page);

    // The makers the clipboard calls: PDF, EPS and TIFF of the selection's page.
    // The score, display and drawer must outlive the makers.
    static EditorClipboard::FormMakers formMakers(ScoreView& score, PageDisplay& display, Drawer& drawer);
};

}  // namespace tessarel
