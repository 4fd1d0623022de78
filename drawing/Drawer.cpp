#include "drawing/Drawer.h"

#include "drawing/FontFinder.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

Drawer::Drawer(FontFinder& fonts, DrawingPreferences preferences)
    : m_fonts(fonts)
    , m_preferences(preferences)
{
    setButtonColor({ 0.1F, 0.65F, 0.8F, 1.0F });
    setBarlineColor({ 0.065F, 0.6F, 0.8F, 1.0F });
    setTolvekColor({ 0.0F, 0.4F, 0.2F, 0.6F });
    setSoundColor({ 0.8F, 0.8F, 1.0F, 0.4F });
    setDarkGreenColor({ 0.0F, 0.5F, 0.0F, 1.0F });
    setSpineColor({ 0.703F, 0.796F, 0.875F, 1.0F });
    m_prevSize = 0.0F;
    clearOffsetArrays();
    initGlyphs();
    // The glyph table must be the one of the font it draws in: numbers looked up in
    // another font's table land on unrelated glyphs.
    if (m_preferences.defaultFont != MusicFontIndex::Veyrand)
        newLoadFontGlyphs(m_preferences.defaultFont);
}

Drawer::~Drawer() = default;

std::unique_ptr<Drawer> Drawer::copy() const
{
    return std::unique_ptr<Drawer>(new Drawer(*this));
}

bool Drawer::isPrinting(const Canvas& canvas)
{
    return !canvas.isDrawingToScreen();
}

bool Drawer::calcAntialiasingOn() const
{
    if (m_preferences.antialiasingOn)
        return true;
    // Only an exact factor of 2 counts; other high-density screens keep hairlines.
    return m_preferences.backingScaleFactor && *m_preferences.backingScaleFactor == 2.0F;
}

} // namespace tessarel
