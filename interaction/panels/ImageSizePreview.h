#pragma once

#include <cstdint>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;

// The image-size sample without its window: a short staff with a treble
// clef and a quarter note at the point size new objects are entered with.
class ImageSizePreview {
public:
    static constexpr int32_t startSize = 24;
    // The symbol code of the one-glyph quarter note, and of the two-glyph
    // head-and-stem form that music font 3 draws instead.
    static constexpr int quarterNote = 87;
    static constexpr int quarterNoteWithStem = 89;
    static constexpr int musicFontWithStemmedQuarter = 3;

    int32_t pSize() const { return m_pSize; }
    void setPtSize(int32_t size) { m_pSize = size; }

    // The y of the staff's bottom line: a third of the size (whole points)
    // under the middle.
    static double staffBottom(const Rect& bounds, int32_t size);
    // Leaves the drawer's music font at the size.
    void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;

private:
    int32_t m_pSize = startSize;
};

}  // namespace tessarel
