#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

    // --- Staves, braces, barlines and ledger lines (DrawerStaves.cpp) ---

    // Staff lines run from x1 to x2; y is the bottom line of a five-line staff of the
    // size. On a screen without antialiasing they become hairlines at pixel centres.
    void PSStaff(Canvas& canvas, float x1, float y, float x2, float size);
    // The five lines in their exact form, also on a screen.
    void PSStaffAntialiased(Canvas& canvas, float x1, float y, float x2, float size);
    void PSOneStaff(Canvas& canvas, float x1, float y, float x2, float size);
    void PSTwoStaff(Canvas& canvas, float x1, float y, float x2, float size);
    void PSThreeStaff(Canvas& canvas, float x1, float y, float x2, float size);
    // Four and six lines a whole number of points apart.
    void PSFourStaff(Canvas& canvas, float x1, float y, float x2, float size);
    void PSSixStaff(Canvas& canvas, float x1, float y, float x2, float size);
    // A band in the sound colour between two thin black lines; black stays set.
    void PSSoundStaff(Canvas& canvas, float x1, float y, float x2, float size);
    // The filled curly brace from y1 to y2, its tip left of x (right of x reversed).
    void PSPianoBrace(Canvas& canvas, float x, float y1, float x2, float y2, float size);
    void PSReversePianoBrace(Canvas& canvas, float x, float y1, float x2, float y2, float size);
    // Dashes a quarter of the size apart from y1 towards y2; a size of 0 or less
    // draws nothing.
    void PSDottedBarline(Canvas& canvas, float x, float y1, float x2, float y2, float size);
    // Ledger lines at x (the head's left edge) from startY on, `step` apart, down to or
    // up to limitY inclusive; a step of 0 or less draws nothing.
    void PSDrawLedgersDown(
        Canvas& canvas, float x, float startY, float step, float limitY, float size, float thickness, int fontIndex);
    void PSDrawLedgersUp(
        Canvas& canvas, float x, float startY, float step, float limitY, float size, float thickness, int fontIndex);
    void PSDrawMedLedgersDown(
        Canvas& canvas, float x, float startY, float step, float limitY, float size, float thickness, int fontIndex);
    void PSDrawMedLedgersUp(
        Canvas& canvas, float x, float startY, float step, float limitY, float size, float thickness, int fontIndex);
    void PSDrawWideLedgersDown(Canvas& canvas, float x, float startY, float step, float limitY, float size, float thickness);
    void PSDrawWideLedgersUp(Canvas& canvas, float x, float startY, float step, float limitY, float size, float thickness);

    // --- Beams, ties, slurs and curves (DrawerCurves.cpp) ---

    // The band t/2 to 3t/2 above the line from (x1, y1) to (x2, y2).
    void PSDrawBeam(Canvas& canvas, float x1, float y1, float x2, float y2, float thickness);
    // direction +1 bends the tie up, -1 down; `uniform` gives every tie one height.
    void PSDrawTie(Canvas& canvas, bool uniform, float x1, float y1, float x2, float y2, float size, float direction,
        float extraHeight, float thickness);
    void PSDrawDottedTie(Canvas& canvas, bool uniform, float x1, float y1, float x2, float y2, float size,
        float direction, float extraHeight, float thickness);
    // The same ties with nothing painted inside `exclude`.
    void PSDrawTieClipped(Canvas& canvas, bool uniform, float x1, float y1, float x2, float y2, float size,
        float direction, float extraHeight, float thickness, const Rect& exclude);

    void PSDrawDottedTieClipped(Canvas& canvas, bool uniform, float x1, float y1, float x2, float y2, float size,
        float direction, float extraHeight, float thickness, const Rect& exclude);
    // A filled crescent from (x1, y1) to (x2, y2) bending through the middle point.
    void PSSlur(Canvas& canvas, float x1, float y1, float xm, float ym, float x2, float y2, float size, float thickness);
    void PSSlur5(Canvas& canvas, float x1, float y1, float unusedX, float unusedY, float x2, float y2, float c1x,
        float c1y, float c2x, float c2y, float size, float thickness);
    void PSCurve(Canvas& canvas, float x1, float y1, float xm, float ym, float x2, float y2, float width);
    void PSCurveArrow(
        Canvas& canvas, float x1, float y1, float xm, float ym, float x2, float y2, float width, float size);
    void PSCurve5(Canvas& canvas, float x1, float y1, float unusedX, float unusedY, float x2, float y2, float c1x,
        float c1y, float c2x, float c2y, float width);
    void PSCurve5Arrow(Canvas& canvas, float x1, float y1, float xm, float ym, float x2, float y2, float c1x, float c1y,
        float c2x, float c2y, float width, float size);

    // --- Numbers, time-signature digits and tuplets (DrawerNumbers.cpp) ---

    // Numbers below 1 draw nothing (the music font is set all the same); every digit of
    // a larger number is drawn.
    void PSDrawNum(Canvas& canvas, int n, int fontIndex, float x, float y, float size);
    // Each part above 0, centred on x, above and below y (the staff's middle line).
    void PSDrawTS(Canvas& canvas, int numerator, int denominator, int fontIndex, float x, float y, float size);
    void PSDrawTuplet(Canvas& canvas, int n, float x, float y, float size);
    // The tuplet digits of n (0 or more) from (x, y) in the current font.
    void PSshowTupletAt(Canvas& canvas, int n, float x, float y, float size);
    void PSDrawRatio(Canvas& canvas, int n, int m, float x, float y, float size);
    // n and a small note, a colon, m and a small note; note kinds are the letters A-G.
    void PSDrawNoteTuplet(
        Canvas& canvas, int n, int m, char noteKind1, char noteKind2, float x, float y, float size);
    void PSDrawSmallNote(Canvas& canvas, char noteKind, float x, float y, float size);
    // direction +1 above the notes (hooks down), -1 below; the line leaves a gap of
    // 2 x gap around the middle.
    void PSTupletBracket(
        Canvas& canvas, float direction, float x1, float y1, float x2, float y2, float size, float gap);
    // '#', 'n' and 'b' as accidentals, digits in the font; anything else draws nothing.
    void FBcharAt(Canvas& canvas, char character, const DrawerFont& font, float size, float x, float y);

    // --- Special noteheads and the breve (DrawerNoteheads.cpp) ---

    void PSUpTriangleHead(Canvas& canvas, float x, float y, float size);
    void PSDownTriangleHead(Canvas& canvas, float x, float y, float size);
    void PSCSDiamondHead(Canvas& canvas, float x, float y, float size);
    void PSCDiamondHead(Canvas& canvas, float x, float y, float size);
    void PSXNoteHead(Canvas& canvas, float x, float y, float size);
    void PSInhaleHead(Canvas& canvas, float x, float y, float size);
    void PSExhaleHead(Canvas& canvas, float x, float y, float size);
    void PSDrawBreve(Canvas& canvas, float x, float y, float size);

    // --- Bracketed, quarter-tone and eighth-tone accidentals (DrawerAccidentals.cpp) ---
    // They leave the current font switched (to Veyrand or to the music font at 0.8 x
    // size); callers size the music font again before drawing music glyphs.

    void PSQuarterFlat(Canvas& canvas, float x, float y, float size);
    void PSThreeQuarterFlat(Canvas& canvas, float x, float y, float size);
    void PSQuarterSharp(Canvas& canvas, float x, float y, float size);
    void PSThreeQuarterSharp(Canvas& canvas, float x, float y, float size);
    void PSQuarterNaturalUp(Canvas& canvas, float x, float y, float size);
    void PSQuarterNaturalDown(Canvas& canvas, float x, float y, float size);
    // The plain quarter-tone glyph of kind 0-3 (quarter flat, three-quarter flat,
    // quarter sharp, three-quarter sharp) whatever the preference.
    void PSForceQuarterAcc(Canvas& canvas, int kind, float x, float y, float size);
    void PSAccArrowDown(Canvas& canvas, float x, float y, float size);
    void PSAccArrowUp(Canvas& canvas, float x, float y, float size);
    // Eighth-tone codes 10-25 (even: arrow down, odd: arrow up).
    void PSEighthAcc(Canvas& canvas, float x, float y, int kind, float size);
    void PSBrackEighthAcc(Canvas& canvas, float x, float y, int kind, float size);
    void PSBrackDSharp(Canvas& canvas, float x, float y, float size);
    void PSBrackSharp(Canvas& canvas, float x, float y, float size);
    void PSBrackNat(Canvas& canvas, float x, float y, float size);
    void PSBrackFlat(Canvas& canvas, float x, float y, float size);
    void PSBrackDFlat(Canvas& canvas, float x, float y, float size);
    void PSBrackTQSharp(Canvas& canvas, float x, float y, float size);
    void PSBrackQSharp(Canvas& canvas, float x, float y, float size);
    void PSBrackQFlat(Canvas& canvas, float x, float y, float size);
    void PSBrackTQFlat(Canvas& canvas, float x, float y, float size);
    void PSBrackSharpTolvek(Canvas& canvas, float x, float y, float size);
    void PSBrackNatTolvek(Canvas& canvas, float x, float y, float size);
    void PSBrackFlatTolvek(Canvas& canvas, float x, float y, float size);
    void PSBrackDFlatTolvek(Canvas& canvas, float x, float y, float size);

    // --- Key signatures (DrawerKeySignatures.cpp) ---

    // One accidental of a custom key signature: its kind (0 double flat ... 8
    // three-quarter-tone sharp) and its staff step; empty when the kind is -1000 or
    // the step -1.
    struct KeySigEntry {
        std::int32_t kind = -1000;
        std::int32_t step = -1;
    };
    static constexpr std::size_t kCustomKeySigEntries = 7;

    // count > 0 sharps, count < 0 flats, placed by the clef code; the caller sizes the
    // music font.
    void PSDrawKeySig(Canvas& canvas, int count, float x, float y, int clef, float size);
    void PSDrawSharps(Canvas& canvas, int count, float x, float y, int clef, float size);
    void PSDrawFlats(Canvas& canvas, int count, float x, float y, int clef, float size);
    // Staff steps from a custom key signature's reference height to the clef's.
    static int offsetForClef(int clef);
    void PSDrawCustomKeySig(Canvas& canvas, float x, float y, int clef, float size,
        std::span<const KeySigEntry, kCustomKeySigEntries> entries);
    void PSDrawCustomKeySigNaturals(Canvas& canvas, float x, float y, int clef, float size,
        std::span<const KeySigEntry, kCustomKeySigEntries> entries);

    // --- Glissando lines, flags, fermatas and other path symbols (DrawerPathSymbols.cpp) ---

    // Glissando kinds 0-7 (kinds 3 and 4, the wavy forms, draw nothing yet).
    void PSGlissNote(Canvas& canvas, int kind, float x1, float y1, float x2, float y2, float size, int pathKind);
    // pathKind 0 straight, 1-3 curves, any other the plain line.
    void PSDrawLinePath(Canvas& canvas, float x1, float y1, float x2, float y2, float width, int pathKind);
    void PSCorvaneFlagBelow(Canvas& canvas, float x, float y, float size, int count);
    void PSCorvaneFlagAbove(Canvas& canvas, float x, float y, float size, int count);
    void PSDrawFermataSmall(Canvas& canvas, float x, float y, float size, int below);
    void PSDrawFermataLarge(Canvas& canvas, float x, float y, float size, int below);
    void PSAngledFermata(Canvas& canvas, float x, float y, float size);
    void PSAngledFermataBelow(Canvas& canvas, float x, float y, float size);
    void PSFermSlash(Canvas& canvas, float x, float y, float size);
    void PSStrum(Canvas& canvas, float x, float y, float size);
    void PSStrumD(Canvas& canvas, float x, float y, float size);
    void PSStrumOpen(Canvas& canvas, float x, float y, float size);
    void PSStrumOpenD(Canvas& canvas, float x, float y, float size);
    void PSGuitarChar(Canvas& canvas, float x, float y, float size);
    void PSDrawHook(Canvas& canvas, float x, float y, float size);
    // A white line 6 wide; white stays set.
    void PSErase(Canvas& canvas, float x1, float y1, float x2, float y2);
    // Fixed-size red arrow boxes with a black plus or minus; black stays set.
    void PSShiftLeft(Canvas& canvas, float x, float y);
    void PSShiftRight(Canvas& canvas, float x, float y);
    // The page-turn arrow in the rectangle's top-left corner; black stays set.
    void PSFlashArrow(Canvas& canvas, const Rect& rect);

    // --- Drag handles, cursor buttons and panel buttons (DrawerHandles.cpp) ---

    // Handles of fixed size at whole points, red when selected; black stays set.
    void PSStaffButton(Canvas& canvas, float x, float y, bool selected);
    void PSBarlineButton(Canvas& canvas, float x, float y, bool selected);
    void PSSpineButton(Canvas& canvas, float x, float y, bool selected);
    void PSSharpButton(Canvas& canvas, Point point, float size);
    void PSFlatButton(Canvas& canvas, Point point, float size);
    void PSRestButton(Canvas& canvas, Point point, float size);
    void PSUndoButton(Canvas& canvas, Point point, float size);
    void PSDragArrow(Canvas& canvas, Point point, float size);
    void PSPlus(Canvas& canvas, float x, float y, float size);
    void buttonStaff(Canvas& canvas, float x, float y, float size);
    // Track-list buttons filling the rectangle.
    void drawMuteOn(Canvas& canvas, const Rect& rect);
    void drawMuteOff(Canvas& canvas, const Rect& rect);
    void drawSoloOn(Canvas& canvas, const Rect& rect);
    void drawSoloOff(Canvas& canvas, const Rect& rect);
    // Blue symbols when on, black when off; the symbol's colour stays set.
    void drawPlusOff(Canvas& canvas, const Rect& rect, bool on);
    void drawMinusOff(Canvas& canvas, const Rect& rect, bool on);
    void drawFormatButton(Canvas& canvas, const Rect& rect, bool on);
    // White to blue-grey from top to bottom when off, the other way round when on.
    void gradientButtonInRect(Canvas& canvas, const Rect& rect, bool on);
    // The diagnostic line "<label> dimensions minX minY maxX maxY".
    static std::string NSLogRect(std::string_view label, const Rect& rect);
    static void printText(const void*) { }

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

    // DrawerStaves.cpp
    void strokeStaffLines(Canvas& canvas, float x1, float x2, const std::vector<float>& heights, float size);
    void drawLedgers(Canvas& canvas, float x, float startY, float step, float limitY, float size, float thickness,
        float lengthFraction, bool down);

    // DrawerCurves.cpp
    void drawTie(Canvas& canvas, bool dotted, bool uniform, float x1, float y1, float x2, float y2, float size,
        float direction, float extraHeight, float thickness);
    void drawClippedTie(Canvas& canvas, bool dotted, bool uniform, float x1, float y1, float x2, float y2, float size,
        float direction, float extraHeight, float thickness, const Rect& exclude);

    // DrawerNumbers.cpp
    // The width of n's tuplet digits in the current font.
    float tupletAdvance(int n) const;
    // How far the small note's ink reaches right of its origin.
    float smallNoteInkWidth(char noteKind, float size) const;

    // DrawerAccidentals.cpp
    void drawQuarterTone(
        Canvas& canvas, GlyphField plain, GlyphField kestrin, float kestrinShift, float x, float y, float size);
    void drawAccidentalArrow(Canvas& canvas, float x, float y, float size, float direction);
    void drawEighthTone(Canvas& canvas, int kind, float glyphX, float arrowX, float y, float size);
    // The closing bracket stands at glyphEnd when the accidental reaches past its place.
    void drawAccidentalBrackets(Canvas& canvas, float bracketX, float y, float size, float glyphEnd);
    void drawBracketedMusicAccidental(
        Canvas& canvas, GlyphField field, float bracketX, float glyphX, float y, float size);
    void sizeBracketFont(float size);
    void drawBracketedQuarterTone(Canvas& canvas, GlyphField plain, GlyphField kestrin, float kestrinShift,
        float glyphX, float x, float y, float size);
    struct QuarterToneGlyph {
        GlyphField field;
        float shift;
    };
    QuarterToneGlyph quarterToneGlyph(GlyphField plain, GlyphField kestrin, float kestrinShift) const;
    // Advances in points: glyphs of the field in Veyrand at the size, or its first glyph
    // in the current font.
    float veyrandAdvance(GlyphField field, std::size_t count, float size) const;
    float musicAdvance(GlyphField field) const;
    void drawBracketedTolvek(
        Canvas& canvas, GlyphField field, std::size_t count, float glyphX, float x, float y, float size);

    // DrawerKeySignatures.cpp
    void drawKeyAccidentals(Canvas& canvas, GlyphField field, const std::array<int, 8>& steps, std::size_t count,
        float x, float y, float size);
    void drawKeySigWalk(Canvas& canvas, float x, float y, int clef, float size,
        std::span<const KeySigEntry, kCustomKeySigEntries> entries, bool naturals);

    // DrawerPathSymbols.cpp
    void drawShiftArrow(Canvas& canvas, float x, float y, float side, bool plus);

    // DrawerHandles.cpp
    void drawAccidentalButton(Canvas& canvas, Point point, float size, GlyphField accidental, bool up);
    void drawLetterButton(Canvas& canvas, const Rect& rect, const Color& fill, const char* letter, float letterX);
    void drawGradientFrame(Canvas& canvas, const Rect& rect, bool on);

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
