#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "drawing/DrawerFont.h"
#include "drawing/DrawingPreferences.h"
#include "drawing/GlyphTable.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class FontFace;
class FontFinder;
struct FixedGlyphRun;
struct FontChoice;

// The one drawing service through which score objects, cursors, previews and printouts
// draw music symbols, lines and shapes. It holds what all glyph drawing shares: the
// current font object, the glyph table of the chosen music font, the per-glyph offset
// tables and six fixed colours. Every drawing operation draws into the Canvas it is
// handed, in page points with y upward; `size` is the staff point size of the symbol.
// Main thread only.
class Drawer {
public:
    // Offsets exist for glyph numbers 0-2047; larger glyph numbers are never corrected.
    static constexpr std::size_t kOffsetTableSize = 2048;

    // Sets the colours, empties the offsets and fills the initial (Veyrand) glyph
    // table; no font object yet. The finder must outlive the drawer.
    explicit Drawer(FontFinder& fonts, DrawingPreferences preferences = {});
    Drawer(const Drawer&) = delete;
    Drawer& operator=(const Drawer&) = delete;
    ~Drawer();

    // --- State and colours (Drawer.cpp) ---

    const DrawingPreferences& preferences() const { return m_preferences; }
    void setPreferences(const DrawingPreferences& preferences) { m_preferences = preferences; }

    // The music-font index chosen in the preferences (0-14; any other value draws in
    // Helvetica and keeps the glyph table).
    int musicFont() const { return m_preferences.defaultFont; }

    // The current font object: empty until the first setMusicFont.
    const std::optional<DrawerFont>& mFont() const { return m_mFont; }
    void setMFont(std::optional<DrawerFont> font) { m_mFont = std::move(font); }
    // The font the MusicXML writer names; null while there is none.
    const DrawerFont* passMusicFont() const { return m_mFont ? &*m_mFont : nullptr; }
    // The size at which mFont was made as the music font; 0 makes the next
    // setMusicFont make a new object.
    float prevSize() const { return m_prevSize; }
    void setPrevSize(float size) { m_prevSize = size; }

    const Color& buttonColor() const { return m_buttonColor; }
    void setButtonColor(const Color& color) { m_buttonColor = color; }
    const Color& barlineColor() const { return m_barlineColor; }
    void setBarlineColor(const Color& color) { m_barlineColor = color; }
    const Color& tolvekColor() const { return m_tolvekColor; }
    void setTolvekColor(const Color& color) { m_tolvekColor = color; }
    const Color& soundColor() const { return m_soundColor; }
    void setSoundColor(const Color& color) { m_soundColor = color; }
    const Color& darkGreenColor() const { return m_darkGreenColor; }
    void setDarkGreenColor(const Color& color) { m_darkGreenColor = color; }
    const Color& spineColor() const { return m_spineColor; }
    void setSpineColor(const Color& color) { m_spineColor = color; }

    // True when the canvas does not draw to the screen (printer, PDF, image export).
    static bool isPrinting(const Canvas& canvas);
    // Whether thin lines are antialiased: the preference, or a screen whose backing
    // scale factor is exactly 2.
    bool calcAntialiasingOn() const;

    // --- Music fonts and their selection (DrawerFonts.cpp) ---

    // Makes mFont the chosen music font at the size (at least 4); the object is kept
    // while the size and the family stay the same.
    void setMusicFont(float size);
    // The dynamics font: the text font of Opus and Inkpen2, else the music font.
    void setDynamicFont(float size);
    // The tuplet-number font: Veyrand for EngraverFontSet, the text font of Opus and
    // Inkpen2, else the music font.
    void setTupletFont(float size);
    // Makes mFont the Veyrand font at the size, once a drawable font object exists.
    void setVeyrand(float size);
    // A font object of the family at the size, for the text and named-font operations.
    // The program's own symbol fonts are drawn from Bravura; a text family that is not
    // installed draws its text in Helvetica.
    DrawerFont makeFont(std::string_view family, float size) const;

    // --- Glyph tables, loading and symbol codes (DrawerGlyphs.cpp) ---

    const GlyphTable& glyphTable() const { return m_glyphs; }
    const GlyphRun& glyphRun(GlyphField field) const { return m_glyphs.run(field); }
    std::span<const GlyphNumber, 10> tupletArray() const { return m_glyphs.tupletArray; }
    std::span<const GlyphNumber, 10> tSArray() const { return m_glyphs.tSArray; }
    // The glyph run of a symbol code (0-93); any other code gives the accent.
    const GlyphRun& glyphFromCode(int code) const;
    const GlyphRun& CGTrebleClef() const { return glyphRun(GlyphField::CGTrebleClef); }
    const GlyphRun& CGAltoClef() const { return glyphRun(GlyphField::CGAltoClef); }
    const GlyphRun& CGBassClef() const { return glyphRun(GlyphField::CGBassClef); }

    // Corrections of a glyph number in points at size 24 (0 from 2048 on).
    float masterXOffset(GlyphNumber glyph) const;
    float masterYOffset(GlyphNumber glyph) const;

    void initGlyphs();
    void clearOffsetArrays();
    // Empties the offsets and loads the glyph table of the music font: by glyph name
    // from the installed font, or its fixed numbers when it is missing (Petrucci's for
    // BroadwayCopyist, Vienna and Bravura). Veyrand and Veyrand6 always take their
    // fixed numbers; an index outside 0-14 loads nothing.
    void newLoadFontGlyphs(int index);
    // The loaders newLoadFontGlyphs chooses from.
    void loadVeyrandGlyphs();
    void loadOldVeyrandGlyphs();
    void loadFixedGlyphs(int index);
    void loadGlyphsByName(int index, const FontFace& face);
    void loadVeyrandNumbers();
    // The tuplet digits of Opus and Inkpen2 from their text font, or fixed numbers.
    void loadTextNumbers(int index);

    // --- Glyph placement (DrawerGlyphPlacement.cpp) ---

    // Draws `count` glyphs of the list (at most its length) in mFont at its own size,
    // the run moved by the correction of its first glyph (scaled by size / 24), each
    // glyph after the previous one's advance. Draws nothing without a font object.
    void placeMusicCharAt(
        Canvas& canvas, std::span<const GlyphNumber> glyphs, std::size_t count, float x, float y, float size);
    void placeMusicCharsAt(
        Canvas& canvas, std::span<const GlyphNumber> glyphs, std::size_t count, float x, float y, float size);
    void placeMusicCharCodeAt(Canvas& canvas, int code, std::size_t count, float x, float y, float size);
    // Glyphs of mFont without corrections; the size is not used.
    void placeTupletCharsAt(
        Canvas& canvas, std::span<const GlyphNumber> glyphs, std::size_t count, float x, float y, float size);
    // Glyphs of the Veyrand font made at `size` for this call, without corrections;
    // mFont stays as it is.
    void placeVeyrandCharAt(
        Canvas& canvas, std::span<const GlyphNumber> glyphs, std::size_t count, float x, float y, float size);
    void placeVeyrandCharCodeAt(Canvas& canvas, int code, std::size_t count, float x, float y, float size);
    // Glyphs of the given font at its own size, without corrections.
    void placeGlyphAt(Canvas& canvas, std::span<const GlyphNumber> glyphs, std::size_t count, float x, float y,
        const DrawerFont& font);
    // UTF-16 characters typeset in mFont, the line's origin at (x, y).
    void placeMusicGlyphsAt(Canvas& canvas, std::u16string_view characters, float x, float y);
    // UTF-8 text typeset in "Swing" at size, "Inkpen2Text" at 0.65 x size and
    // "OpusText" at 0.55 x size.
    void placeSwingStringAt(Canvas& canvas, std::string_view text, float x, float y, float size);
    void placeInkpenStringAt(Canvas& canvas, std::string_view text, float x, float y, float size);
    void placeOpusStringAt(Canvas& canvas, std::string_view text, float x, float y, float size);
    // ASCII text in black with the lower left corner of its line at (x, y - 0.15 x the
    // font's size); bytes outside 7-bit ASCII are left out.
    void placeCharAt(Canvas& canvas, std::string_view ascii, float x, float y, const DrawerFont& font);
    // The same in a colour (the canvas colour is left as it was).
    void placeColouredCharAt(
        Canvas& canvas, std::string_view ascii, float x, float y, const DrawerFont& font, const Color& color);
    // UTF-8 text in a colour with the lower left corner of its line at (x, y).
    void placeColouredStringAt(
        Canvas& canvas, std::string_view text, float x, float y, const DrawerFont& font, const Color& color);

    // --- Lines, arrows and shapes (DrawerLines.cpp) ---

    void drawLine(Canvas& canvas, float x1, float y1, float x2, float y2);
    // A screen hairline when the width is at most 1, the canvas draws to the screen and
    // thin lines are not antialiased; otherwise the exact line.
    void drawLineWithWidth(Canvas& canvas, float x1, float y1, float x2, float y2, float width);
    // Always a hairline, on screen and in print alike.
    void drawThinLine(Canvas& canvas, float x1, float y1, float x2, float y2);
    void drawRLineWithWidth(Canvas& canvas, float x, float y, float dx, float dy, float width);
    void drawDoubleRLineWithWidth(
        Canvas& canvas, float x, float y, float dx1, float dy1, float dx2, float dy2, float width);
    // Sets the preference dash pattern scaled from size 24 to the size; it stays for
    // every following stroke until PSSetSolid or a restored graphics state.
    void PSSetDotted(Canvas& canvas, float size);
    void PSSetSolid(Canvas& canvas, float size);

    void PSFillRect(Canvas& canvas, const Rect& rect);
    void PSFrameRect(Canvas& canvas, const Rect& rect);
    void PSFrameRectWithWidth(Canvas& canvas, float width, const Rect& rect);
    void rectFrame(Canvas& canvas, float width, float height, float x, float y);
    void PSFillOval(Canvas& canvas, float x, float y, float width, float height);
    void PSFrameOval(Canvas& canvas, float x, float y, float width, float height, float lineWidth);
    void PSFrameDashedRectWithWidth(Canvas& canvas, float lineWidth, const Rect& rect);
    void PSFrameDashedOvalWithWidth(Canvas& canvas, float x, float y, float width, float height, float lineWidth);
    void PSFillRectRounded(Canvas& canvas, float radius, const Rect& rect);
    // Rounded outlines inside the rectangle (inset by the line width); they set their
    // colours and leave the last one set.
    void PSFrameRoundedRectWithWidth(Canvas& canvas, float lineWidth, float radius, const Rect& rect);
    void PSFrameRectWithWidthRounded(Canvas& canvas, float lineWidth, float radius, const Rect& rect);
    void PSFillRectWithWidthRounded(Canvas& canvas, float lineWidth, float radius, const Rect& rect);

    // A notched arrowhead at (toX, toY) pointing away from (fromX, fromY), its tip
    // 6 x scale beyond the target point.
    void arrowhead(Canvas& canvas, float scale, float fromX, float fromY, float toX, float toY);
    void arrowheadWide(Canvas& canvas, float scale, float fromX, float fromY, float toX, float toY);
    void PSUpArrowHead(Canvas& canvas, float x, float y, float size);
    void PSDownArrowHead(Canvas& canvas, float x, float y, float size);
    // The layout buttons' arrows, red when highlighted, else in the button colour.
    void PSDownArrow(Canvas& canvas, bool highlighted, float x, float y);
    void PSLeftArrow(Canvas& canvas, bool highlighted, float x, float y);
    void PSRightArrow(Canvas& canvas, bool highlighted, float x, float y);
    void PSBackArrow(Canvas& canvas, float x, float y, float size);
    void PSspikeAbove(Canvas& canvas, float x, float y, float size);
    void PSspikeBelow(Canvas& canvas, float x, float y, float size);
    // The page view's start, end and continue markers: a bar from y1 to y2 with arrows.
    void PSStartArrow(Canvas& canvas, float x, float y1, float y2);
    void PSEndArrow(Canvas& canvas, float x, float y1, float y2);
    void PSContinueArrow(Canvas& canvas, float x, float y1, float y2);

private:
    // DrawerFonts.cpp
    void makeMFont(std::string_view family, float size);
    // Switches to the chosen font (the next setMusicFont makes a new object), or sets
    // the music font when there is no choice.
    void switchFontOrMusicFont(const std::optional<FontChoice>& choice, float size);
    std::shared_ptr<const GlyphTranslation> translationFor(std::string_view family) const;

    // DrawerGlyphs.cpp
    void storeRuns(std::span<const FixedGlyphRun> runs);
    void writeOffset(GlyphNumber glyph, std::optional<float> x, std::optional<float> y);

    // DrawerGlyphPlacement.cpp
    void drawRun(Canvas& canvas, const DrawerFont& font, std::span<const GlyphNumber> glyphs, std::size_t count,
        float x, float y);
    void drawTypeset(Canvas& canvas, const DrawerFont& font, std::string_view utf8, float x, float y);
    void drawLineText(
        Canvas& canvas, const DrawerFont& font, std::string_view text, float x, float y, const Color& color);

    // DrawerLines.cpp
    void strokeLine(Canvas& canvas, float x1, float y1, float x2, float y2, float width);
    void strokeHairline(Canvas& canvas, float x1, float y1, float x2, float y2);

    FontFinder& m_fonts;
    DrawingPreferences m_preferences;
    std::optional<DrawerFont> m_mFont;
    std::array<float, kOffsetTableSize> m_masterXOffset {};
    std::array<float, kOffsetTableSize> m_masterYOffset {};
    GlyphTable m_glyphs;
    float m_prevSize = 0.0F;
    Color m_buttonColor;
    Color m_barlineColor;
    Color m_tolvekColor;
    Color m_soundColor;
    Color m_darkGreenColor;
    Color m_spineColor;
    // The Bravura glyphs that draw Veyrand's and Veyrand6's glyph numbers, made once.
    mutable std::shared_ptr<const FontFace> m_smuflFace;
    mutable std::shared_ptr<const GlyphTranslation> m_veyrandTranslation;
    mutable std::shared_ptr<const GlyphTranslation> m_veyrand6Translation;
};

} // namespace tessarel
