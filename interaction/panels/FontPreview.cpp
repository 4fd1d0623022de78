#include "interaction/panels/FontPreview.h"

#include <array>

#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

struct FontPreviewKind {
    std::string_view sample;
    TextFontSlot slot;
};

constexpr std::array<FontPreviewKind, FontPreview::kindCount> fontPreviewKinds {{
    {"Text Font", TextFontSlot::Text},
    {"Flute 1", TextFontSlot::Staff},
    {"Lyric - Font", TextFontSlot::Lyric},
    {"28", TextFontSlot::PageNumber},
    {"125", TextFontSlot::MeasureNumber},
    {"3", TextFontSlot::Tablature},
}};

bool fontPreviewKnows(int32_t kind)
{
    return kind >= 0 && kind < FontPreview::kindCount;
}

}  // namespace

std::string_view FontPreview::sampleText(int32_t kind)
{
    return fontPreviewKnows(kind) ? fontPreviewKinds[static_cast<std::size_t>(kind)].sample : std::string_view {};
}

std::optional<TextFontSlot> FontPreview::slotOfKind(int32_t kind)
{
    if (!fontPreviewKnows(kind))
        return std::nullopt;
    return fontPreviewKinds[static_cast<std::size_t>(kind)].slot;
}

int32_t FontPreview::fieldOfKind(int32_t kind)
{
    const std::optional<TextFontSlot> slot = slotOfKind(kind);
    return slot ? static_cast<int32_t>(*slot) + 1 : 0;
}

void FontPreview::draw(Drawer& drawer, Canvas& canvas, const Rect& bounds, const std::optional<FontSpec>& font) const
{
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    if (!font || !fontPreviewKnows(m_newFont))
        return;
    drawer.placeCharAt(canvas, sampleText(m_newFont), 10.0f, 10.0f, drawer.makeFont(font->name, font->size));
}

}  // namespace tessarel
