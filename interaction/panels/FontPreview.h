#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/graphics/Geometry.h"
#include "settings/TextFontChoices.h"

namespace tessarel {

class Canvas;
class Drawer;

// The preferences' font sample without its window: one of the six text
// fonts (the kind: 0 text, 1 staff names, 2 lyrics, 3 page numbers,
// 4 measure numbers, 5 tablature) shown by a sample text in it.
class FontPreview {
public:
    static constexpr int32_t kindCount = 6;

    // "Text Font", "Flute 1", "Lyric - Font", "28", "125", "3"; empty
    // outside the kinds.
    static std::string_view sampleText(int32_t kind);
    // The preferences' font of a kind; none outside the kinds.
    static std::optional<TextFontSlot> slotOfKind(int32_t kind);
    // The preferences panel's font field (1-6) of a kind; 0 outside.
    static int32_t fieldOfKind(int32_t kind);

    int32_t newFont() const { return m_newFont; }
    void setNewFont(int32_t kind) { m_newFont = kind; }

    // White field, black frame and, when the kind has a font, its sample at
    // (10, 10) in it.
    void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds, const std::optional<FontSpec>& font) const;

private:
    int32_t m_newFont = 0;
};

}  // namespace tessarel
