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
class Path;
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
    Drawer& operator=(const Drawer&) = delete;
    ~Drawer();
    // A drawer in this one's state, fonts and glyph tables, for a page drawn on another
    // thread: a drawer keeps its current font and colours from one drawing to the next,
    // so pages drawn side by side each start from a copy of the same drawer. This one
    // must not draw while it is copied.
    std::unique_ptr<Drawer> copy() const;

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
    // While the chosen music font is not installed (musicFontStandsIn), the code's
    // symbol is drawn as Veyrand draws it, from Veyrand's glyph numbers through the
    // Veyrand stand-in, so a missing font still shows every symbol drawn by code.
    void placeMusicCharCodeAt(Canvas& canvas, int code, std::size_t count, float x, float y, float size);
    // True when mFont is the chosen music font and its family is not installed, so
    // that its glyph numbers would draw nothing.
    bool musicFontStandsIn() const;
    // Glyphs of mFont without corrections; the size is not used.
    void placeTupletCharsAt(
        Canvas& canvas, std::span<const GlyphNumber> glyphs, std::size_t count, float x, float y, float size);
    // Glyphs of the Veyrand font made at `size` for this call, without corrections;
    // mFont stays as it is.
    void placeVeyrandCharAt(
        Canvas& canvas, std::span<const GlyphNumber> glyphs, std::size_t count, float x, float y, float size);
    void placeVeyrandCharCodeAt(Canvas& canvas, int code, std::size_t count, float x, float y, float size);
    // The glyph of a SMuFL code point in Bravura at `size`, its origin at (x, y), for
    // the symbols the program's own fonts have no glyph of; nothing when Bravura is
    // not installed (false then).
    bool placeSmuflSymbolAt(Canvas& canvas, char32_t codePoint, float x, float y, float size);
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
    // The advance of a line of text in a font, as the canvas sets it in the font's
    // text face (its own or the closest installed stand-in); an estimate of half an
    // em per character when not even Helvetica is installed.
    static float widthOfString(std::string_view text, const DrawerFont& font);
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

    // --- Slurs and curves built in the chord frame (DrawerSlurs.cpp) ---
    // Three-point forms pass the apex the curve reaches; the five-point forms the
    // Bézier control points themselves. `size` arguments are not read; ratio is
    // where the control points stand along the chord.
    void PSNewSlurCurve(Canvas& canvas, float x1, float y1, float x2, float y2, float x3, float y3, float size,
        float thickness, float ratio);
    void PSNewSlur(Canvas& canvas, float x1, float y1, float x2, float y2, float x3, float y3, float size,
        float thickness);
    void PSNewCurve(Canvas& canvas, float x1, float y1, float x2, float y2, float x3, float y3, float width,
        float ratio);
    void PSNewSlur5(Canvas& canvas, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
        float x5, float y5, float size, float thickness);
    void PSNewCurve5(Canvas& canvas, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
        float x5, float y5, float width, float ratio);
    void PSNewSlur5Point(Canvas& canvas, float x1, float y1, float x2, float y2, float x3, float y3, Point p4,
        Point p5, float size, float thickness);
    void PSNewCurve5Point(Canvas& canvas, float x1, float y1, float x2, float y2, float x3, float y3, Point p4,
        Point p5, float width, float unused);
    // The control polygon 1-4-5-3 in blue-grey, which stays the current colour.
    void PSSlurOutlet(Canvas& canvas, Point p1, Point p2, Point p3, Point p4, Point p5, float size);
    // Apex placement and hit tests of note-bound slurs (SlurGeometry does the work).
    Point calculateMidPointCheck(Point& start, Point& end, int direction, Point obstacle);
    Point calculateMidPointCheckCurve(Point& start, Point& end, int direction, Point obstacle, float ratio);
    Point calculateMidPoint(Point start, Point end, int direction);
    bool isAboveIntersect(Point start, Point end, Point q);
    bool isBelowIntersect(Point start, Point end, Point q);
    void checkDeltaRatio(float startX, float qx, float endX, float* y1, float qy, float* y3);
    bool checkContainsPoint(Point start, Point apex, Point end, Point q);
    bool checkContainsPointCurve(Point start, Point apex, Point end, Point q, float ratio);

    // --- Numbers, time-signature digits and tuplets (DrawerNumbers.cpp) ---

    // Numbers below 1 draw nothing (the music font is set all the same); every digit of
    // a larger number is drawn.
    void PSDrawNum(Canvas& canvas, int n, int fontIndex, float x, float y, float size);
    // Each part above 0, centred on x, above and below y (the staff's middle line).
    void PSDrawTS(Canvas& canvas, int numerator, int denominator, int fontIndex, float x, float y, float size);
    // One term of an additive time signature: its figures, centred on x.
    struct TimeSigTerm {
        int numerator = 0;
        int denominator = 0;
        float x = 0.0F;
    };
    // The plus sign between two terms of an additive time signature whose
    // middle line is y, in the middle of the gap between their figures.
    void PSDrawTSPlus(Canvas& canvas, const TimeSigTerm& before, const TimeSigTerm& after, float y, float size);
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

    // --- Special clefs (DrawerClefs.cpp) ---
    // Clefs without a music-font glyph, built from paths and text at (x, y) for a
    // staff of the size. The path clefs fill and stroke in the current colour; the
    // boxed string and tablature clefs fill white, frame black and leave black set.
    void PSMedCClef(Canvas& canvas, float x, float y, float size);
    void PSMedFClef(Canvas& canvas, float x, float y, float size);
    void PSStavrikClef(Canvas& canvas, float x, float y, float size);
    void PSStringClef(Canvas& canvas, float x, float y, float size);
    void PSTabClef(Canvas& canvas, float x, float y, float size);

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

    // Glissando kinds 0-7 (3 and 4 the wavy forms at 0.75 and 1.5 x size).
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

    // --- Hairpins, trills, octava lines and arpeggios (DrawerHairpins.cpp) ---
    // Hairpin arms are size / crescLineThickness wide; the point is at (x1, y1).

    void PSDrawCrescNew(Canvas& canvas, float x1, float y1, float x2, float y2, float midY, float size);
    void PSDrawCrescNienteNew(Canvas& canvas, float x1, float y1, float x2, float y2, float midY, float size);
    void PSDrawCresc(Canvas& canvas, float x1, float y1, float x2, float y2, float size);
    void PSDrawCrescNiente(Canvas& canvas, float x1, float y1, float x2, float y2, float size);
    // A piece of a hairpin split over systems: two arms that do not meet.
    void PSDrawHalfCresc(Canvas& canvas, float xa, float ya, float midY, float xb, float yb, float size);
    void PSDrawHalfCrescNew(Canvas& canvas, float xa, float ya1, float yb1, float xb, float ya2, float yb2, float size);
    // The advance of one wiggle glyph of the music font at the size.
    static float getWidthForTrill(int fontIndex, float size);
    // Accidental codes 100-104 (double sharp, sharp, natural, flat, double flat) put a
    // small accidental above the sign; the font index is not read.
    void PSTrill(Canvas& canvas, int fontIndex, int accidental, float x, float y, float x2, float size);
    void PSTrillEnd(Canvas& canvas, float x, float y, float x2, float size, int unused);
    // 8va, 8vb and 15 signs with their dashed lines (dashes 6 and gaps 4 points at any
    // size); the Start and Middle pieces stay open at their end.
    void PSOctavaAbove(Canvas& canvas, float x, float y, float x2, float size);
    void PSOctavaAboveStart(Canvas& canvas, float x, float y, float x2, float size);
    void PSOctavaAboveEnd(Canvas& canvas, float x, float y, float x2, float size);
    void PSOctavaMiddle(Canvas& canvas, float x, float y, float x2, float size);
    void PSOctavaBelow(Canvas& canvas, float x, float y, float x2, float size);
    void PSOctavaBelowStart(Canvas& canvas, float x, float y, float x2, float size);
    void PSOctavaBelowEnd(Canvas& canvas, float x, float y, float x2, float size);
    void PSFifteenAbove(Canvas& canvas, float x, float y, float x2, float size);
    void PSFifteenAboveStart(Canvas& canvas, float x, float y, float x2, float size);
    void PSFifteenAboveEnd(Canvas& canvas, float x, float y, float x2, float size);
    void PSFifteenBelow(Canvas& canvas, float x, float y, float x2, float size);
    void PSFifteenBelowStart(Canvas& canvas, float x, float y, float x2, float size);
    void PSFifteenBelowEnd(Canvas& canvas, float x, float y, float x2, float size);
    // Arpeggio glyphs stacked from the lower of y1 and y2; a size of 0 or less draws
    // nothing.
    void PSArpeggio(Canvas& canvas, float x, float y1, float y2, float size);

    // --- Hairpins with dynamics (DrawerHairpins.cpp) ---
    // marks: routine codes, dynamics 39-63 and the hairpin codes 145 and 175; yOpen is
    // the upper arm's height at the open end. Entries past the span count as absent.

    void PSDrawCrescWith(Canvas& canvas, float x1, float y, float x2, float yOpen, float size,
        std::span<const std::int32_t> marks);
    void PSDrawDecrescWith(Canvas& canvas, float x1, float y, float x2, float yOpen, float size,
        std::span<const std::int32_t> marks);
    void PSDrawCrescDecrescWith(Canvas& canvas, float x1, float y, float x2, float yOpen, float size,
        std::span<const std::int32_t> marks);
    // The line ends and marks without drawing; a mark not found leaves its output as it was.
    void parseCresc(float x1, float x2, float size, float& startX, float& endX, std::int32_t& startMark,
        std::int32_t& endMark, std::span<const std::int32_t> marks) const;
    void parseDecresc(float x1, float x2, float size, float& startX, float& endX, std::int32_t& startMark,
        std::int32_t& endMark, std::span<const std::int32_t> marks) const;
    void parseCrescDecresc(float x1, float x2, float size, float& startX, float& endX, float& middleLeftX,
        float& middleRightX, std::int32_t& startMark, std::int32_t& middleMark, std::int32_t& endMark,
        std::span<const std::int32_t> marks) const;
    // Dashes and gaps of size / 12.
    void PSSetSmallDotted(Canvas& canvas, float size);

    // --- Tempo-mark note figure and dynamic marks (DrawerDynamics.cpp) ---

    // Tempo kinds 0-11: whole to thirty-second, even kinds dotted; then "=". Veyrand at
    // 1.5 x size whatever the music font; black stays set.
    void drawTempoTextNote(Canvas& canvas, float x, float y, int kind, int size);
    // A dynamic by its routine code (39-63), as text in Opus and Inkpen2, else glyphs.
    void drawDynamic(Canvas& canvas, int code, float x, float y, float size);
    // Half the width of the dynamic of that code; 0 for no dynamic.
    static float getDynamicHalfWidth(int code, float size);

    // --- Technique signs, measure rests and tremolos (DrawerTechniques.cpp) ---

    void PSDrawBartokPizz(Canvas& canvas, float x, float y, float size);
    void PSDrawDamp(Canvas& canvas, float x, float y, float size);
    void PSDrawDampAll(Canvas& canvas, float x, float y, float size);
    void PSDrawNail(Canvas& canvas, float x, float y, float size);
    void PSDrawNailPizz(Canvas& canvas, float x, float y, float size);
    // The bar broken around the count's digits (every digit of any count); a count of
    // 0 or less is one unbroken bar. The font index is not read.
    void PSMeasureRest(Canvas& canvas, int count, int fontIndex, float x1, float y, float x2, float size);
    // Kinds 1-4 that many slashes across the stem, 5 cross, 6 circle, 7 square, 8 the
    // buzz-roll Z; any other kind draws nothing.
    void PSDrawTrem(Canvas& canvas, float x, float y, float size, int kind);

    // --- Follower boxes, beat and title boxes, control points (DrawerBoxes.cpp) ---
    // (x, y) is the lower left corner of the text; frames start size / 4.8 left of it.
    // Colours the boxes set stay set.

    void PSFwdBox(Canvas& canvas, float x, float y, float width, float height, float size);
    void PSKillFwdBox(Canvas& canvas, float x, float y, float width, float height, float size);
    void PSMaxBox(Canvas& canvas, float x, float y, float width, float height, float size);
    void PSFwdBeat(Canvas& canvas, float x, float y, float beat, float size);
    void PSPFwdBeat(Canvas& canvas, float x, float y, float beat, float size);
    void PSKillFwdBeat(Canvas& canvas, float x, float y, float beat, float size);
    void PSGFwdBeat(Canvas& canvas, float x, float y, float beat, float size);
    void PSLFwdBeat(Canvas& canvas, float x, float y, float beat, float size);
    void drawControlPoint(Canvas& canvas, float x, float y, float size);
    static void clearControlPoint(Canvas&, float, float, float) { }
    // Boxes of break-point functions, sound files and Max texts; black stays set.
    void PSDrawTitle(Canvas& canvas, float x1, float y, float x2, float size, std::string_view title, float beat);
    void PSDrawTitle2(Canvas& canvas, float x, float y, float size, std::string_view title, float beat);
    void PSDrawBeatDuration(Canvas& canvas, Point point, float value, float size);
    void PSDrawBpfID(Canvas& canvas, const Rect& frame, float size, std::int32_t id);
    void PSMaxBeat(Canvas& canvas, float x, float y, float beat, float size);

    // --- Arrow lines and glissandi (DrawerGlissandi.cpp) ---

    void PSArrowLine(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSRevArrowLine(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSDoubleArrowLine(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    // Wiggles of the music font at half the size along the line (at most 1024); the
    // music font stays at half the size. The font index is not read.
    void PSGliss(Canvas& canvas, float x1, float y1, float x2, float y2, float size, int fontIndex);
    void PSGlissPlus(Canvas& canvas, float x1, float y1, float x2, float y2, float size, int fontIndex);
    void PSGlissArrow(Canvas& canvas, float x1, float y1, float x2, float y2, float size, int fontIndex);

    // --- Bracket lines (DrawerBrackets.cpp) ---
    // Bracket and corner-mark hooks turn with the line; tuplet and pedal hooks stay
    // vertical on the page.

    void PSBracketSingle(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSBracketSingleUp(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSBracketSingleLeft(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSBracketAbove(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSBracketAboveStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSBracketAboveEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSBracketBelow(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSBracketBelowStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSBracketBelowEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSOmbrelAbove(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSOmbrelAboveStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSOmbrelAboveEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSOmbrelBelow(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSOmbrelBelowStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSOmbrelBelowEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSTupletAbove(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSTupletAboveStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSTupletAboveEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSTupletBelow(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSTupletBelowStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSTupletBelowEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    // Small tuplet brackets, size / 32 wide whatever the object's line width.
    void PSMTupletAbove(Canvas& canvas, float x1, float y1, float x2, float y2, float size);
    void PSMTupletBelow(Canvas& canvas, float x1, float y1, float x2, float y2, float size);
    void PSPianoStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSPianoEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSPianoMidEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSPianoDownUp(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSPianoDownUpStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);
    void PSPianoDownUpEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);

    // --- Volta endings (DrawerEndings.cpp) ---
    // Hooks hang 0.65 x size below the line; labels are black whatever the line's colour.

    void PSFirstEnding(Canvas& canvas, float x1, float y, float x2, float size, float width);
    void PSFirstEndingStart(Canvas& canvas, float x1, float y, float x2, float size, float width);
    void PSFirstEndingEnd(Canvas& canvas, float x1, float y, float x2, float size, float width);
    void PSSecondEnding(Canvas& canvas, float x1, float y, float x2, float size, float width);
    void PSNoEnding(Canvas& canvas, float x1, float y, float x2, float size, float width);
    void PSOtherEnding(Canvas& canvas, float x1, float y, float x2, float size, float width);

    // --- System brackets, dividers and page guides (DrawerSystemMarks.cpp) ---

    void PSThinBrace(Canvas& canvas, float x, float y1, float y2, float size);
    void PSThinBrace2(Canvas& canvas, float x, float y1, float y2, float size);
    // The straight system bracket with curved ends (PSBraceEnd mirrored), either order
    // of ya and yb.
    void PSBrace(Canvas& canvas, float x, float ya, float yb, float size);
    void PSBraceEnd(Canvas& canvas, float x, float ya, float yb, float size);
    void PSSystemDivider(Canvas& canvas, float x1, float y, float x2, float size);
    void PSConductor(Canvas& canvas, float x, float y, float xEnd);
    // Hairlines at pixel centres without antialiasing, in print too; antialiasing is on
    // afterwards.
    void PSDrawHGuide(Canvas& canvas, float x, float height);
    void PSDrawVGuide(Canvas& canvas, float y, float width);
    void PSSimpleLine(Canvas& canvas, float x1, float y1, float x2, float y2);
    void PSStartDot(Canvas& canvas, float x, float y);

    // --- Partial and custom staves (DrawerCustomStaves.cpp) ---

    // Line positions 1 (bottom, at y) to 5, whole points apart; drawn in argument order.
    void PS2Staff(Canvas& canvas, float x1, float y, float x2, float size, int line1, int line2);
    void PS3Staff(Canvas& canvas, float x1, float y, float x2, float size, int line1, int line2, int line3);
    void PS4Staff(
        Canvas& canvas, float x1, float y, float x2, float size, int line1, int line2, int line3, int line4);
    // Nonzero entries are drawn lines, entry i at y + (i - 5) x size / 8 (entries 5, 7,
    // 9, 11 and 13 are the five lines of a normal staff).
    static constexpr std::size_t kCustomStaffLines = 19;
    using CustomStaffLines = std::array<std::uint8_t, kCustomStaffLines>;
    // The band between the lowest and highest drawn line in the background colour, then
    // the lines in the line colour, which stays set.
    void PSStaffArray(Canvas& canvas, float x1, float y, float x2, float size, const CustomStaffLines& lines,
        const Color& lineColour, const Color& backgroundColour);

    // --- Squiggle lines and freehand shapes (DrawerSquiggles.cpp) ---

    // Kinds 26-31 (zigzags, waves, square wave, loops); the music font is left at half
    // the size. At most 1024 periods; any other kind draws nothing.
    void PSSquiggle(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width, int kind);
    void PSSquiggle6Start(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width, int kind);
    void PSSquiggle6Middle(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width, int kind);
    void PSSquiggle6End(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width, int kind);
    // Vertices (x1, y1), (x2, y2) and the points; fill mode 0 strokes, 1 fills, any other
    // both; open shapes only get arrowheads. The last colour set stays set.
    void PSDrawFreehand(Canvas& canvas, float x1, float y1, float x2, float y2, std::span<const Point> points,
        float width, bool closed, int fillMode, const Color& lineColour, const Color& fillColour, bool arrowAtStart,
        bool arrowAtEnd, float size);
    // The same corners rounded: each inner vertex the control point of a curve between
    // the thirds of its edges.
    void PSDrawFreehandCurve(Canvas& canvas, float x1, float y1, float x2, float y2, std::span<const Point> points,
        float width, bool closed, int fillMode, const Color& lineColour, const Color& fillColour, bool arrowAtStart,
        bool arrowAtEnd, float size);
    // The rubber band while drawing; the pointer counts only off both axes.
    void PSDrawFreehandExtra(
        Canvas& canvas, float x1, float y1, float x2, float y2, std::span<const Point> points, float width, Point extra);
    // The cubic controls of the quadratic curve from a to b with control point m.
    static void calcExtraPoint(
        float ax, float ay, float mx, float my, float bx, float by, float& c1x, float& c1y, float& c2x, float& c2y);
    // Appends that curve from the path's current point a to b.
    static void addCurveSegment(Path& path, Point a, Point m, Point b);

    // --- Pedal and MIDI-event marks (DrawerMidiMarks.cpp) ---
    // Centred on (x, y) at the staff size; numbers are shown in decimal, whole.
    void PSPedalDown(Canvas& canvas, float x, float y, float size);
    void PSPedalUp(Canvas& canvas, float x, float y, float size);
    void PSPatchChange(Canvas& canvas, float x, float y, float size, int32_t program);
    void PSBankChange(Canvas& canvas, float x, float y, float size, int32_t bank);
    void PSKeySwitch(Canvas& canvas, float x, float y, float size, int32_t key, const Color& colour);
    void PSControllerData(Canvas& canvas, float x, float y, float size, int32_t controller, int32_t value);

    // --- Pedal lines with change humps (DrawerPedals.cpp) ---
    // changes: the x of each pedal change, increasing. Styles 1-3 start with a stroke,
    // 3 and 4 end with one, 2 ends with an arrowhead.

    void PSPianoHumpStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width, int style,
        std::span<const float> changes);
    void PSPianoHumpMiddle(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width, int style,
        std::span<const float> changes);
    void PSPianoHumpEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width, int style,
        std::span<const float> changes);
    void PSPianoHumpComplete(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width,
        int style, std::span<const float> changes);
    void PSPianoHump(
        Canvas& canvas, float x1, float y1, float x2, float y2, float humpX, float size, float width, int style);
    void PSPianoMidArrow(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width);

    // --- Numbered-notation characters, hooks and edit marks (DrawerNumbered.cpp) ---

    // Glyph numbers of the given font, each after the previous one's advance.
    void placeCypherCharAt(
        Canvas& canvas, std::span<const GlyphNumber> glyphs, std::size_t count, float x, float y, const DrawerFont& font);
    // Only the text up to the first character the font lacks is drawn.
    void placeNormalCharAt(Canvas& canvas, std::string_view utf8, float x, float y, const DrawerFont& font);
    // Text squashed to two thirds of its height.
    void placeFatCharAt(Canvas& canvas, std::string_view ascii, float x, float y, const DrawerFont& font);
    void drawSquareHook(Canvas& canvas, float x1, float y1, float x2, float y2, float width);
    void drawSquareGiftHook(Canvas& canvas, float x1, float y1, float x2, float y2, float width);
    void drawSquareHookArrow(Canvas& canvas, float x1, float y1, float x2, float y2, float width, float size);
    void drawAngleArrow(Canvas& canvas, float x1, float y1, float x2, float y2, float width, float size);
    // direction 1 hooks down (above the figures), -1 up, 0 none.
    void PSTupletBracketCypher(
        Canvas& canvas, float x1, float y1, float x2, float y2, float size, float halfGap, int direction);
    void PSDrawEdit(Canvas& canvas, const Rect& rect, float size);
    void PSDrawInsertion(Canvas& canvas, const Rect& rect, float size);

    // --- Early-notation glyphs (DrawerAncient.cpp) ---

    // The early notation's glyph of that name ("uni007F" ... "uni0094") drawn from
    // its origin at (x, y) at the size, as the glyph of a font would be; false,
    // and nothing drawn, for a name it does not know.
    bool placeAncientGlyphAt(Canvas& canvas, std::string_view name, float x, float y, float size);

private:
    // A hairpin between its dynamic marks, opening (crescendo) or closing.
    void drawHairpinWithMarks(Canvas& canvas, float x1, float y, float x2, float yOpen, float size,
        std::span<const std::int32_t> marks, bool opening);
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

    // Through copy() only: a drawer is not copied by accident.
    Drawer(const Drawer&) = default;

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
