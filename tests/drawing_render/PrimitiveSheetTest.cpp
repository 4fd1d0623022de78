// Renders every staff, curve, number, notehead, accidental, key-signature, path-symbol
// and handle primitive under Veyrand and Bravura into PNG sheets at 4x in the test
// output folder, for a look by eye, and checks that each cell put ink on the page.
// A second pair of sheets (hairpins, trills, octava lines, brackets, endings, pedal
// lines, boxes and the other line primitives) is also compared with the golden images
// under golden/; UPDATE_GOLDENS=1 rewrites them.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "drawing/glyphtables/FixedGlyphTables.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {

// This is the staff height in points, passed as the size of nearly every primitive. A five-line
// staff has four spaces, so one space is 6 points: the lines lie at y, y + 6, y + 12, y + 18 and y
// + 24. The offsets in the cells rest on this, as with y + 12 for the middle line, so changing the
// size alone would put noteheads, clefs and accidentals off their lines.
constexpr float kSize = 24;
// A cell's x is 10 points in from its left edge and its staff is 110 long, which leaves 10 points
// free on the right. Six columns make a page 780 points wide, or 3120 pixels at 4 pixels per
// point.
constexpr double kCellWidth = 130;
// A cell reaches from y + 55 down to y - 35, and its top 12 points belong to the label. A drawing
// should therefore stay between y + 43 and y - 35, the band that renderSheet searches for ink.
constexpr double kCellHeight = 90;
constexpr int kColumns = 6;
constexpr double kPixelsPerPoint = 4;
constexpr Color kGrey { 0.6F, 0.6F, 0.6F, 1 };

// Fonts and glyph runs need a GUI application object; one lives for the whole run.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

// Some primitives fill and others stroke, so both colours are set together; setting one would
// leave the other at whatever the last drawing used.
void setColor(Canvas& canvas, const Color& color)
{
    canvas.setFillColor(color);
    canvas.setStrokeColor(color);
}

// x, y: the left end of the cell's staff and its bottom line.
using Draw = std::function<void(Drawer&, Canvas&, float x, float y)>;

// One square of a sheet. The cells of a sheet are drawn in turn with the same Drawer and canvas,
// so whatever a cell changes in the preferences or the coordinate system it must put back itself.
// renderSheet resets only the colours, the line dash and the music font size between cells.
struct Cell {
    // Printed at the top of the cell and repeated in the failure message when the cell is blank.
    std::string label;
    // When true, a grey staff of size kSize is laid down before draw runs, so that the black
    // primitive lies over it. Cells that draw their own staves, or need none, pass false.
    bool staff;
    Draw draw;
};

// Changes one field in a copy of the preferences and hands the whole copy back, so the other
// preferences keep their values. The new type stays in force for later cells until it is set
// again.
void withQuarterToneType(Drawer& drawer, int type)
{
    DrawingPreferences preferences = drawer.preferences();
    preferences.quarterToneType = type;
    drawer.setPreferences(preferences);
}

// A clef for context, from Veyrand so that no music font's corrections move it.
void clef(Drawer& drawer, Canvas& canvas, GlyphField field, float x, float y)
{
    // The y given is the staff line the clef belongs to: y + 6 for treble (second line), y + 12
    // for alto (middle line) and y + 18 for bass (fourth line). Callers select the music font
    // again afterwards, before they draw a key signature.
    drawer.placeVeyrandCharAt(canvas, veyrandGlyphRun(field), 1, x, y, kSize);
}

// Builds the list without drawing anything: each entry holds a function that renderSheet runs
// later, once for each sheet. The order here is the order on the page, six to a row from the top
// left, so a cell added in the middle moves all those after it.
std::vector<Cell> cells()
{
    using D = Drawer;
    using C = Canvas;
    std::vector<Cell> list;
    // The lambda reaches list by reference, which holds only while this function runs. The draw
    // functions it stores must not refer to locals here, because they are called after the return;
    // those that need a value capture it by copy.
    const auto add = [&](std::string label, bool staff, Draw draw) {
        list.push_back({ std::move(label), staff, std::move(draw) });
    };
    // Staves, braces, barlines, ledger lines.
    add("PSStaff", false, [](D& d, C& c, float x, float y) { d.PSStaff(c, x, y, x + 110, kSize); });
    add("One / Two", false, [](D& d, C& c, float x, float y) {
        d.PSOneStaff(c, x, y, x + 50, kSize);
        d.PSTwoStaff(c, x + 60, y, x + 110, kSize);
    });
    add("Three / Four", false, [](D& d, C& c, float x, float y) {
        d.PSThreeStaff(c, x, y, x + 50, kSize);
        d.PSFourStaff(c, x + 60, y, x + 110, kSize);
    });
    add("Six / Sound", false, [](D& d, C& c, float x, float y) {
        d.PSSixStaff(c, x, y - 4, x + 50, kSize);
        d.PSSoundStaff(c, x + 60, y - 4, x + 110, kSize);
    });
    add("PSPianoBrace", false, [](D& d, C& c, float x, float y) {
        // Two staves of size 16 fill y + 14 to y + 30 and y - 26 to y - 10. The brace and the
        // joining line both run from y - 26 to y + 30, the outer edges of the pair, with the brace
        // 2 points to the left of the staves.
        d.PSStaff(c, x + 15, y + 14, x + 110, 16);
        d.PSStaff(c, x + 15, y - 26, x + 110, 16);
        d.PSPianoBrace(c, x + 13, y - 26, 0, y + 30, 24);
        d.drawLineWithWidth(c, x + 15, y - 26, x + 15, y + 30, 1);
    });
    add("Reverse brace, short", false, [](D& d, C& c, float x, float y) {
        // Both braces are drawn with braceMethod 1, one 44 points high and one only 24. The second
        // setPreferences call writes 0 again, because the drawer is shared and the later cells
        // would otherwise inherit the other method.
        DrawingPreferences preferences = d.preferences();
        preferences.braceMethod = 1;
        d.setPreferences(preferences);
        d.PSReversePianoBrace(c, x + 30, y - 10, 0, y + 34, 24);
        d.PSPianoBrace(c, x + 70, y, 0, y + 24, 24);
        preferences.braceMethod = 0;
        d.setPreferences(preferences);
    });
    add("PSDottedBarline", true, [](D& d, C& c, float x, float y) {
        // The two calls give their ends in opposite order: the first goes up from the bottom line
        // to y + 24, the second goes down from the top line to y - 20, well below the staff. The
        // primitive is thus exercised in both directions.
        d.PSDottedBarline(c, x + 40, y, 0, y + 24, kSize);
        d.PSDottedBarline(c, x + 80, y + 24, 0, y - 20, kSize);
    });
    add("Ledgers normal/med/wide", true, [](D& d, C& c, float x, float y) {
        // The current music font is read first, as the normal and medium ledger calls take it as
        // their last argument, while the wide one does not.
        const int font = d.musicFont();
        d.setMusicFont(kSize);
        // The 6 is one staff space. Starting a space below the staff at y - 6 and stepping by 6 to
        // y - 18 gives ledger positions y - 6, y - 12 and y - 18, and the notehead sits on the
        // last of them. The upward call does the same from y + 30 to y + 36. The half note at y -
        // 9 hangs in the space between two ledgers instead.
        d.PSDrawLedgersDown(c, x + 15, y - 6, 6, y - 18, kSize, kSize, font);
        d.placeMusicCharAt(c, d.glyphRun(GlyphField::CGQuarterHead), 1, x + 15, y - 18, kSize);
        d.PSDrawMedLedgersUp(c, x + 50, y + 30, 6, y + 36, kSize, kSize, font);
        d.placeMusicCharAt(c, d.glyphRun(GlyphField::CGQuarterHead), 1, x + 50, y + 36, kSize);
        d.PSDrawWideLedgersDown(c, x + 85, y - 6, 6, y - 12, kSize, kSize);
        d.placeMusicCharAt(c, d.glyphRun(GlyphField::CGHalfHead), 1, x + 85, y - 9, kSize);
    });
    // Beams, ties, slurs, curves.
    add("PSDrawBeam", true, [](D& d, C& c, float x, float y) {
        // Both beams rise 6 points over the same 90, so they stay parallel, one staff space apart.
        // The last argument comes to 0.5 * 24 * 0.35 = 4.2, less than that distance.
        d.PSDrawBeam(c, x + 10, y + 28, x + 100, y + 34, 0.5F * kSize * 0.35F);
        d.PSDrawBeam(c, x + 10, y + 22, x + 100, y + 28, 0.5F * kSize * 0.35F);
    });
    add("Ties up / down", true, [](D& d, C& c, float x, float y) {
        // The 1 and -1 choose the side the tie curves to, up for the one above the staff and down
        // for the one below. The third tie spans only 4 points, to show how the shape behaves when
        // there is almost no room for it.
        d.PSDrawTie(c, false, x + 8, y + 28, x + 60, y + 28, kSize, 1, 0, 0.1F * kSize);
        d.PSDrawTie(c, false, x + 65, y - 3, x + 105, y - 3, kSize, -1, 0, 0.1F * kSize);
        d.PSDrawTie(c, true, x + 20, y + 3, x + 24, y + 3, kSize, 1, 0, 0.1F * kSize);
    });
    add("Dotted tie / clipped", true, [](D& d, C& c, float x, float y) {
        d.PSDrawDottedTie(c, false, x + 8, y + 28, x + 55, y + 28, kSize, 1, 0, 0.1F * kSize);
        // The box covers x + 78 to x + 86, around the middle of a tie whose centre is x + 82.5. It
        // is framed with a thin line after the tie is drawn, so that the eye can see where the
        // clipping applies.
        const Rect box { x + 78, y + 27, 8, 8 };
        d.PSDrawTieClipped(c, false, x + 60, y + 28, x + 105, y + 28, kSize, 1, 0, 0.1F * kSize, box);
        d.PSFrameRectWithWidth(c, 0.3F, box);
    });
    add("PSSlur / PSSlur5", true, [](D& d, C& c, float x, float y) {
        d.PSSlur(c, x + 5, y + 20, x + 30, y + 34, x + 55, y + 26, kSize, 0.1F * kSize);
        d.PSSlur5(c, x + 60, y - 2, 0, 0, x + 105, y - 8, x + 70, y - 18, x + 95, y - 20, kSize, 0.1F * kSize);
    });
    add("PSCurve / arrows", false, [](D& d, C& c, float x, float y) {
        d.PSCurve(c, x + 5, y, x + 30, y + 20, x + 55, y, 1);
        d.PSCurveArrow(c, x + 60, y, x + 80, y + 25, x + 105, y + 5, 1, kSize);
        d.PSCurve5Arrow(c, x + 5, y - 20, x + 30, y - 10, x + 100, y - 20, x + 30, y - 5, x + 80, y - 5, 1, kSize);
    });
    // Numbers and tuplets.
    add("PSDrawNum 1234 / 0", false, [](D& d, C& c, float x, float y) {
        // Zero is drawn beside a four-digit number because a loop that splits off digits while the
        // value is above zero would print nothing for it.
        d.PSDrawNum(c, 1234, 0, x + 10, y + 6, kSize);
        d.PSDrawNum(c, 0, 0, x + 90, y + 6, kSize);
    });
    add("PSDrawTS 12/8, 3/4, 128/16", true, [](D& d, C& c, float x, float y) {
        // The meters cover one, two and three digits, and numbers of unequal length above each
        // other, where the shorter has to be placed against the longer. All three are given the
        // middle line, y + 12.
        d.PSDrawTS(c, 12, 8, 0, x + 20, y + 12, kSize);
        d.PSDrawTS(c, 3, 4, 0, x + 50, y + 12, kSize);
        d.PSDrawTS(c, 128, 16, 0, x + 90, y + 12, kSize);
    });
    add("PSDrawTuplet 3, 12, 128", false, [](D& d, C& c, float x, float y) {
        d.PSDrawTuplet(c, 3, x + 15, y + 12, kSize);
        d.PSDrawTuplet(c, 12, x + 50, y + 12, kSize);
        d.PSDrawTuplet(c, 128, x + 90, y + 12, kSize);
    });
    add("PSDrawRatio 3:2, 11:8", false, [](D& d, C& c, float x, float y) {
        d.PSDrawRatio(c, 3, 2, x + 25, y + 12, kSize);
        d.PSDrawRatio(c, 11, 8, x + 80, y + 12, kSize);
    });
    add("PSDrawNoteTuplet", false, [](D& d, C& c, float x, float y) {
        d.PSDrawNoteTuplet(c, 3, 2, 'D', 'D', x + 30, y + 12, kSize);
        d.PSDrawNoteTuplet(c, 5, 4, 'C', 'C', x + 85, y + 12, kSize);
    });
    add("PSDrawSmallNote A-G", false, [](D& d, C& c, float x, float y) {
        // Seven letters at steps of 15 points run from x + 5 to x + 95, inside the 110 points a
        // cell has for drawing.
        float at = x + 5;
        for (char kind : std::string("ABCDEFG")) {
            d.PSDrawSmallNote(c, kind, at, y + 8, kSize);
            at += 15;
        }
    });
    add("PSTupletBracket", false, [](D& d, C& c, float x, float y) {
        // The bracket and its number are separate calls, so the number's place is worked out by
        // hand. The middle of x + 5 to x + 105 is x + 55. The sloping bracket is at y + 25 there
        // and the number at y + 28; the flat one is at y - 10 and its number at y - 7, so both
        // numbers sit 3 points above the middle.
        d.PSTupletBracket(c, 1, x + 5, y + 20, x + 105, y + 30, kSize, 8);
        d.PSDrawTuplet(c, 3, x + 55, y + 28, kSize);
        d.PSTupletBracket(c, -1, x + 5, y - 10, x + 105, y - 10, kSize, 8);
        d.PSDrawTuplet(c, 5, x + 55, y - 7, kSize);
    });
    add("FBcharAt 6 # b n 4", false, [](D& d, C& c, float x, float y) {
        // The size 14 is given to makeFont and again to each FBcharAt call, so the two should be
        // changed together.
        const DrawerFont figures = d.makeFont("Times-Roman", 14);
        float at = x + 10;
        for (char character : std::string("6#bn4")) {
            d.FBcharAt(c, character, figures, 14, at, y + 5);
            at += 20;
        }
    });
    // Noteheads.
    add("Triangles, diamonds, x", true, [](D& d, C& c, float x, float y) {
        d.PSUpTriangleHead(c, x + 10, y + 12, kSize);
        d.PSDownTriangleHead(c, x + 30, y + 15, kSize);
        d.PSCSDiamondHead(c, x + 50, y + 9, kSize);
        d.PSCDiamondHead(c, x + 70, y + 12, kSize);
        d.PSXNoteHead(c, x + 90, y + 18, kSize);
    });
    add("Inhale, exhale, breve", true, [](D& d, C& c, float x, float y) {
        d.PSInhaleHead(c, x + 20, y + 12, kSize);
        d.PSExhaleHead(c, x + 55, y + 12, kSize);
        d.PSDrawBreve(c, x + 90, y + 9, kSize);
    });
    // Accidentals.
    const auto quarterTones = [](int type) {
        // Returns a draw function for one quarter-tone type. The type is captured by value, since
        // the parameter is gone by the time the cell is drawn.
        return [type](D& d, C& c, float x, float y) {
            withQuarterToneType(d, type);
            d.PSQuarterFlat(c, x + 8, y + 12, kSize);
            d.PSThreeQuarterFlat(c, x + 25, y + 12, kSize);
            d.PSQuarterSharp(c, x + 45, y + 12, kSize);
            d.PSThreeQuarterSharp(c, x + 62, y + 12, kSize);
            d.PSQuarterNaturalUp(c, x + 82, y + 12, kSize);
            d.PSQuarterNaturalDown(c, x + 98, y + 12, kSize);
            // Back to 0 so that the forced quarter and bracketed quarter-tone cells further on do
            // not depend on which type was drawn last.
            withQuarterToneType(d, 0);
        };
    };
    add("Quarter tones, plain", true, quarterTones(0));
    add("Quarter tones, Kestrin", true, quarterTones(1));
    add("Arrows, forced quarters", true, [](D& d, C& c, float x, float y) {
        d.PSAccArrowDown(c, x + 8, y + 12, kSize);
        d.PSAccArrowUp(c, x + 20, y + 12, kSize);
        for (int kind = 0; kind < 4; ++kind)
            d.PSForceQuarterAcc(c, kind, x + 35 + 18 * static_cast<float>(kind), y + 12, kSize);
    });
    const auto eighthTones = [](int first) {
        // Draws eight kinds in a row beginning with first. At 13.5 points apart they start at x +
        // 8 and the last is at x + 102.5, so the two cells made from it, 10 and 18, together cover
        // kinds 10 to 25.
        return [first](D& d, C& c, float x, float y) {
            for (int kind = first; kind < first + 8; ++kind) {
                // The music font is selected afresh for each sign, so that none depends on the
                // font the one before it left current.
                d.setMusicFont(kSize);
                d.PSEighthAcc(c, x + 8 + 13.5F * static_cast<float>(kind - first), y + 12, kind, kSize);
            }
        };
    };
    add("PSEighthAcc 10-17", true, eighthTones(10));
    add("PSEighthAcc 18-25", true, eighthTones(18));
    add("PSBrackEighthAcc 11 12 19 21", true, [](D& d, C& c, float x, float y) {
        // The kinds are not consecutive, so a separate counter gives the positions: x + 15, x +
        // 42, x + 69 and x + 96.
        int slot = 0;
        for (int kind : { 11, 12, 19, 21 })
            d.PSBrackEighthAcc(c, x + 15 + 27 * static_cast<float>(slot++), y + 12, kind, kSize);
    });
    add("Bracketed accidentals", true, [](D& d, C& c, float x, float y) {
        d.PSBrackDSharp(c, x + 10, y + 12, kSize);
        d.PSBrackSharp(c, x + 32, y + 12, kSize);
        d.PSBrackNat(c, x + 54, y + 12, kSize);
        d.PSBrackFlat(c, x + 76, y + 12, kSize);
        d.PSBrackDFlat(c, x + 102, y + 12, kSize);
    });
    add("Bracketed quarter tones", true, [](D& d, C& c, float x, float y) {
        d.PSBrackTQSharp(c, x + 12, y + 12, kSize);
        d.PSBrackQSharp(c, x + 40, y + 12, kSize);
        d.PSBrackQFlat(c, x + 68, y + 12, kSize);
        d.PSBrackTQFlat(c, x + 96, y + 12, kSize);
    });
    add("Bracketed Tolvek", true, [](D& d, C& c, float x, float y) {
        d.PSBrackSharpTolvek(c, x + 12, y + 12, kSize);
        d.PSBrackNatTolvek(c, x + 40, y + 12, kSize);
        d.PSBrackFlatTolvek(c, x + 68, y + 12, kSize);
        d.PSBrackDFlatTolvek(c, x + 100, y + 12, kSize);
    });
    // Key signatures.
    add("7 sharps, treble", true, [](D& d, C& c, float x, float y) {
        clef(d, c, GlyphField::CGTrebleClef, x + 2, y + 6);
        d.setMusicFont(kSize);
        // A positive count means sharps and a negative one flats. The argument before the size is
        // the clef, which decides the lines the signs fall on: in these cells 10 goes with treble,
        // 11 with bass and 12 with alto. It has to agree with the clef drawn beside it, as the two
        // calls know nothing of each other.
        d.PSDrawKeySig(c, 7, x + 30, y + 12, 10, kSize);
    });
    add("7 flats, treble", true, [](D& d, C& c, float x, float y) {
        clef(d, c, GlyphField::CGTrebleClef, x + 2, y + 6);
        d.setMusicFont(kSize);
        d.PSDrawKeySig(c, -7, x + 30, y + 12, 10, kSize);
    });
    add("4 sharps bass, 3 flats alto", true, [](D& d, C& c, float x, float y) {
        clef(d, c, GlyphField::CGBassClef, x + 2, y + 18);
        d.setMusicFont(kSize);
        d.PSDrawKeySig(c, 4, x + 28, y + 12, 11, kSize);
        // The second clef comes between two signatures, so the music font is selected again before
        // the flats, just as it was before the sharps.
        clef(d, c, GlyphField::CGAltoClef, x + 60, y + 12);
        d.setMusicFont(kSize);
        d.PSDrawKeySig(c, -3, x + 85, y + 12, 12, kSize);
    });
    add("Custom key sig / naturals", true, [](D& d, C& c, float x, float y) {
        // The same seven entries go to both calls, so the signature and the naturals that cancel
        // it can be compared side by side in one cell.
        const std::array<Drawer::KeySigEntry, 7> entries { { { 3, 4 }, { 1, 0 }, { 7, -2 }, { -1000, 0 }, { 5, 2 },
            { 4, 3 }, { 0, -1 } } };
        d.setMusicFont(kSize);
        d.PSDrawCustomKeySig(c, x + 5, y + 12, 10, kSize, entries);
        d.setMusicFont(kSize);
        d.PSDrawCustomKeySigNaturals(c, x + 65, y + 12, 10, kSize, entries);
    });
    // Path symbols.
    add("Glissando kinds 0 1 2 5 6", true, [](D& d, C& c, float x, float y) {
        int slot = 0;
        // Kinds 3 and 4 are absent here and have their place in lineCells. Each line is 18 points
        // wide in a slot of 22, so neighbours are 4 points apart and the fifth ends at x + 110.
        for (int kind : { 0, 1, 2, 5, 6 }) {
            const float at = x + 4 + 22 * static_cast<float>(slot++);
            d.PSGlissNote(c, kind, at, y + 21, at + 18, y + 3, kSize, 0);
        }
    });
    add("Line paths 0-3", false, [](D& d, C& c, float x, float y) {
        for (int kind = 0; kind < 4; ++kind) {
            const float at = x + 5 + 27 * static_cast<float>(kind);
            d.PSDrawLinePath(c, at, y + 30, at + 22, y - 10, 1, kind);
        }
    });
    add("Corvane flags", true, [](D& d, C& c, float x, float y) {
        // The stem is drawn separately and each flag is attached to its free end: the upper end y
        // + 36 for the stem going up, the lower end y - 12 for the one going down. The last
        // argument differs, 3 and 2, so more than one flag count is seen.
        d.drawLineWithWidth(c, x + 20, y + 6, x + 20, y + 36, 1);
        d.PSCorvaneFlagAbove(c, x + 20, y + 36, kSize, 3);
        d.drawLineWithWidth(c, x + 70, y + 18, x + 70, y - 12, 1);
        d.PSCorvaneFlagBelow(c, x + 70, y - 12, kSize, 2);
    });
    add("Square fermatas", true, [](D& d, C& c, float x, float y) {
        // The last argument turns the sign: 0 is used for those over the staff at y + 28, and 1
        // for those under it at y - 4.
        d.PSDrawFermataSmall(c, x + 20, y + 28, kSize, 0);
        d.PSDrawFermataLarge(c, x + 60, y + 28, kSize, 0);
        d.PSDrawFermataSmall(c, x + 20, y - 4, kSize, 1);
        d.PSDrawFermataLarge(c, x + 60, y - 4, kSize, 1);
    });
    add("Angled fermatas, slash", true, [](D& d, C& c, float x, float y) {
        d.PSAngledFermata(c, x + 20, y + 28, kSize);
        d.PSAngledFermataBelow(c, x + 20, y - 4, kSize);
        d.PSFermSlash(c, x + 60, y + 30, kSize);
    });
    add("Strums", true, [](D& d, C& c, float x, float y) {
        d.PSStrum(c, x + 5, y + 12, kSize);
        d.PSStrumD(c, x + 45, y + 12, kSize);
        d.PSStrumOpen(c, x + 55, y + 12, kSize);
        d.PSStrumOpenD(c, x + 100, y + 12, kSize);
    });
    add("Guitar grid, hook", false, [](D& d, C& c, float x, float y) {
        d.PSGuitarChar(c, x + 30, y + 12, 40);
        d.PSDrawHook(c, x + 90, y + 6, kSize);
    });
    add("Erase, shifts, flash", false, [](D& d, C& c, float x, float y) {
        // The grey rectangle must come before PSErase, as white on the blank page would not be
        // seen. The erased line runs from x + 5 to x + 35, inside the rectangle's 40 points. Black
        // is then set again for the arrows.
        setColor(c, kGrey);
        d.PSFillRect(c, { x, y - 5, 40, 30 });
        d.PSErase(c, x + 5, y + 10, x + 35, y + 10);
        setColor(c, Color::black());
        d.PSShiftLeft(c, x + 60, y + 20);
        d.PSShiftRight(c, x + 60, y);
        d.PSFlashArrow(c, { x + 85, y - 10, 30, 40 });
    });
    // Handles and buttons.
    add("Staff/barline/spine handles", false, [](D& d, C& c, float x, float y) {
        // Each handle is drawn twice, with its flag false and then true, so that both states can
        // be compared next to each other.
        d.PSStaffButton(c, x, y + 30, false);
        d.PSStaffButton(c, x, y + 15, true);
        d.PSBarlineButton(c, x + 50, y + 20, false);
        d.PSBarlineButton(c, x + 65, y + 20, true);
        d.PSSpineButton(c, x + 85, y + 20, false);
        d.PSSpineButton(c, x + 100, y + 20, true);
    });
    add("Cursor buttons", false, [](D& d, C& c, float x, float y) {
        d.PSSharpButton(c, { x + 10, y + 10 }, kSize);
        d.PSFlatButton(c, { x + 35, y + 10 }, kSize);
        d.PSRestButton(c, { x + 60, y + 10 }, kSize);
        d.PSUndoButton(c, { x + 85, y + 20 }, kSize);
        d.PSDragArrow(c, { x + 110, y + 10 }, kSize);
        d.PSPlus(c, x + 85, y - 5, kSize);
    });
    add("buttonStaff", false, [](D& d, C& c, float x, float y) { d.buttonStaff(c, x + 40, y + 16, 16); });
    add("Mute / solo", false, [](D& d, C& c, float x, float y) {
        d.drawMuteOn(c, { x + 5, y + 15, 20, 16 });
        d.drawMuteOff(c, { x + 30, y + 15, 20, 16 });
        d.drawSoloOn(c, { x + 55, y + 15, 20, 16 });
        d.drawSoloOff(c, { x + 80, y + 15, 20, 16 });
    });
    add("Plus / minus / format", false, [](D& d, C& c, float x, float y) {
        d.drawPlusOff(c, { x + 5, y + 15, 30, 18 }, false);
        d.drawPlusOff(c, { x + 40, y + 15, 30, 18 }, true);
        d.drawMinusOff(c, { x + 75, y + 15, 30, 18 }, false);
        d.drawMinusOff(c, { x + 5, y - 10, 30, 18 }, true);
        d.drawFormatButton(c, { x + 40, y - 10, 30, 18 }, false);
        d.drawFormatButton(c, { x + 75, y - 10, 30, 18 }, true);
        setColor(c, Color::black());
    });
    return list;
}

// Hairpins, trills, octava lines, arpeggios, technique signs, measure rests, tremolos,
// follower and beat boxes, arrow lines, glissandi, brackets, endings, system marks,
// partial and custom staves, squiggles, freehand shapes, pedal lines, numbered-notation
// marks, dynamics and tempo figures.
std::vector<Cell> lineCells()
{
    using D = Drawer;
    using C = Canvas;
    // These cells end up in sheets that are compared with golden images. Reordering cells,
    // inserting one or changing a label alters the picture, and a new row also changes its height,
    // so the goldens must then be rewritten.
    std::vector<Cell> list;
    const auto add = [&](std::string label, bool staff, Draw draw) {
        list.push_back({ std::move(label), staff, std::move(draw) });
    };
    // Draws one quarter notehead for context. It selects the music font itself because it is
    // called between other primitives that may have chosen another. Cells capture it by copy,
    // since they run after this function has returned.
    const auto head = [](D& d, C& c, float x, float y) {
        d.setMusicFont(kSize);
        d.placeMusicCharAt(c, d.glyphRun(GlyphField::CGQuarterHead), 1, x, y, kSize);
    };
    // Hairpins.
    add("PSDrawCresc / decresc", true, [](D& d, C& c, float x, float y) {
        // A hairpin is given from its point to its open end. Swapping the x values, so that it
        // starts at x + 105 and opens towards x + 60, turns the crescendo into a decrescendo with
        // the same call.
        d.PSDrawCresc(c, x + 5, y - 14, x + 50, y - 9, kSize);
        d.PSDrawCresc(c, x + 105, y - 14, x + 60, y - 9, kSize);
    });
    add("Niente / New", true, [](D& d, C& c, float x, float y) {
        d.PSDrawCrescNienteNew(c, x + 8, y - 14, x + 50, y - 9, y - 14, kSize);
        d.PSDrawCrescNiente(c, x + 102, y - 14, x + 60, y - 9, kSize);
    });
    add("Half cresc pieces", true, [](D& d, C& c, float x, float y) {
        d.PSDrawHalfCresc(c, x + 5, y - 12, y - 14, x + 50, y - 9, kSize);
        d.PSDrawHalfCrescNew(c, x + 60, y - 10, y - 8, x + 105, y - 18, y - 20, kSize);
    });
    add("Cresc with p < f", true, [](D& d, C& c, float x, float y) {
        // The marks are read from left to right: 46 is the p, 43 the f, and 145 between them holds
        // the place of the hairpin. The decrescendo cell uses the same 145, so it is the function
        // called, not the mark, that decides which way the hairpin opens.
        const std::int32_t marks[] = { 46, 145, 43 };
        d.PSDrawCrescWith(c, x + 10, y - 16, x + 100, y - 11, 20, marks);
    });
    add("Decresc with f > p", true, [](D& d, C& c, float x, float y) {
        const std::int32_t marks[] = { 43, 145, 46 };
        d.PSDrawDecrescWith(c, x + 10, y - 16, x + 100, y - 11, 20, marks);
    });
    add("p < mf > p", true, [](D& d, C& c, float x, float y) {
        // Two hairpins need two 145 entries, one on each side of the mf (44). With five marks in
        // about the same width, the size goes down from 20 to 16 to make room.
        const std::int32_t marks[] = { 46, 145, 44, 145, 46 };
        d.PSDrawCrescDecrescWith(c, x + 8, y - 16, x + 104, y - 11, 16, marks);
    });
    add("Dynamics pp mf sfz fpp", false, [](D& d, C& c, float x, float y) {
        d.drawDynamic(c, 47, x + 15, y + 10, kSize);
        d.drawDynamic(c, 44, x + 40, y + 10, kSize);
        d.drawDynamic(c, 51, x + 68, y + 10, kSize);
        d.drawDynamic(c, 56, x + 100, y + 10, kSize);
    });
    add("sffp ffff pppp fffppp", false, [](D& d, C& c, float x, float y) {
        d.drawDynamic(c, 39, x + 12, y + 20, kSize);
        d.drawDynamic(c, 40, x + 50, y + 20, kSize);
        d.drawDynamic(c, 49, x + 25, y - 10, kSize);
        d.drawDynamic(c, 63, x + 80, y - 10, kSize);
    });
    add("Tempo figures", false, [](D& d, C& c, float x, float y) {
        d.drawTempoTextNote(c, x + 5, y + 5, 5, 14);
        d.drawTempoTextNote(c, x + 45, y + 5, 4, 14);
        d.drawTempoTextNote(c, x + 85, y + 5, 7, 14);
    });
    // Trills, octavas, arpeggios.
    add("PSTrill with sharp", false, [](D& d, C& c, float x, float y) {
        d.PSTrill(c, 0, 101, x + 10, y + 5, x + 105, kSize);
    });
    add("PSTrill flat / PSTrillEnd", false, [](D& d, C& c, float x, float y) {
        d.PSTrill(c, 0, 103, x + 10, y + 12, x + 60, kSize);
        d.PSTrillEnd(c, x + 5, y - 15, x + 105, kSize, 0);
    });
    add("PSOctavaAbove", true, [](D& d, C& c, float x, float y) { d.PSOctavaAbove(c, x + 10, y + 34, x + 105, kSize); });
    add("PSOctavaBelow", true, [](D& d, C& c, float x, float y) { d.PSOctavaBelow(c, x + 10, y - 14, x + 105, kSize); });
    add("8va start / middle / end", false, [](D& d, C& c, float x, float y) {
        d.PSOctavaAboveStart(c, x + 10, y + 20, x + 105, kSize);
        d.PSOctavaMiddle(c, x, y + 3, x + 105, kSize);
        d.PSOctavaAboveEnd(c, x, y - 15, x + 105, kSize);
    });
    add("8vb start / end", false, [](D& d, C& c, float x, float y) {
        d.PSOctavaBelowStart(c, x + 10, y + 15, x + 105, kSize);
        d.PSOctavaBelowEnd(c, x, y - 15, x + 105, kSize);
    });
    add("PSFifteenAbove / Below", false, [](D& d, C& c, float x, float y) {
        d.PSFifteenAbove(c, x + 10, y + 20, x + 105, kSize);
        d.PSFifteenBelow(c, x + 10, y - 15, x + 105, kSize);
    });
    add("15 start / end pieces", false, [](D& d, C& c, float x, float y) {
        d.PSFifteenAboveStart(c, x + 10, y + 25, x + 105, kSize);
        d.PSFifteenAboveEnd(c, x, y + 8, x + 105, kSize);
        d.PSFifteenBelowStart(c, x + 10, y - 8, x + 105, kSize);
        d.PSFifteenBelowEnd(c, x, y - 25, x + 105, kSize);
    });
    add("PSArpeggio", true, [head](D& d, C& c, float x, float y) {
        // The first arpeggio spans the whole staff, from y to y + 24, whatever the heads beside
        // it; the second is fitted to its heads.
        d.PSArpeggio(c, x + 30, y, y + 24, kSize);
        for (float step : { 3.0F, 12.0F, 21.0F })
            head(d, c, x + 40, y + step);
        // Along its heads, from a half space under the lowest to one over the highest.
        d.PSArpeggio(c, x + 70, y - 9, y + 12, kSize);
        // With 6-point spaces a half space is 3. The lowest head at -6 gives the start y - 9 and
        // the highest at 9 gives the end y + 12, the values passed above; a change to these steps
        // needs the same change there.
        for (float step : { -6.0F, 3.0F, 9.0F })
            head(d, c, x + 80, y + step);
    });
    // Technique signs, measure rests, tremolos.
    add("Bartok, damp, damp all", false, [](D& d, C& c, float x, float y) {
        d.PSDrawBartokPizz(c, x + 20, y + 10, kSize);
        d.PSDrawDamp(c, x + 55, y + 10, kSize);
        d.PSDrawDampAll(c, x + 95, y + 10, kSize);
    });
    add("Nail, nail pizz", false, [](D& d, C& c, float x, float y) {
        d.PSDrawNail(c, x + 30, y + 10, 2 * kSize);
        d.PSDrawNailPizz(c, x + 80, y + 10, 2 * kSize);
    });
    add("PSMeasureRest 12", true, [](D& d, C& c, float x, float y) {
        d.PSMeasureRest(c, 12, 0, x + 8, y + 12, x + 102, kSize);
    });
    add("PSMeasureRest 0 / 1234", true, [](D& d, C& c, float x, float y) {
        // The two extremes of the count: 0, and four digits. The second rest is given 56 points of
        // width against 40, as its number is wider.
        d.PSMeasureRest(c, 0, 0, x + 4, y + 12, x + 44, kSize);
        d.PSMeasureRest(c, 1234, 0, x + 52, y + 12, x + 108, kSize);
    });
    add("PSDrawTrem 1-4", true, [head](D& d, C& c, float x, float y) {
        for (int kind = 1; kind <= 4; ++kind) {
            const float at = x + 8 + 26 * static_cast<float>(kind - 1);
            head(d, c, at, y + 3);
            // The stem stands 0.3 * 24 = 7.2 points to the right of the head's left edge, and the
            // tremolo takes the same x so that its strokes cross the stem. If only one of the two
            // moved, the strokes would hang beside it.
            const float stem = at + 0.3F * kSize;
            d.drawLineWithWidth(c, stem, y + 4, stem, y + 30, 1);
            d.PSDrawTrem(c, stem, y + 26, kSize, kind);
        }
    });
    add("PSDrawTrem 5-8", true, [head](D& d, C& c, float x, float y) {
        for (int kind = 5; kind <= 8; ++kind) {
            const float at = x + 8 + 26 * static_cast<float>(kind - 5);
            head(d, c, at, y + 3);
            const float stem = at + 0.3F * kSize;
            d.drawLineWithWidth(c, stem, y + 4, stem, y + 30, 1);
            // Kinds 5 to 8 are placed at y + 22, 4 points lower on the same stem than kinds 1 to 4
            // in the cell before.
            d.PSDrawTrem(c, stem, y + 22, kSize, kind);
        }
    });
    // Follower, beat and title boxes.
    add("PSFwdBox / PSKillFwdBox", false, [](D& d, C& c, float x, float y) {
        d.PSFwdBox(c, x + 8, y + 15, 35, 14, 16);
        d.PSKillFwdBox(c, x + 70, y, 35, 14, 16);
    });
    add("PSMaxBox, control points", false, [](D& d, C& c, float x, float y) {
        d.PSMaxBox(c, x + 8, y + 10, 50, 16, 16);
        // Two points are drawn and only the second is cleared again, so the cell shows the mark
        // and, next to it, what clearing leaves behind.
        d.drawControlPoint(c, x + 80, y + 15, kSize);
        d.drawControlPoint(c, x + 100, y + 5, kSize);
        Drawer::clearControlPoint(c, x + 100, y + 5, kSize);
    });
    add("PSFwdBeat / PSPFwdBeat", false, [](D& d, C& c, float x, float y) {
        // The beat values in this and the next few cells mix whole numbers with halves, quarters
        // and an eighth (2.5, 1, 3.25, 4 and 12.125), so that both the whole figure and the
        // fraction are seen.
        d.PSFwdBeat(c, x + 10, y + 20, 2.5F, 24);
        d.PSPFwdBeat(c, x + 10, y - 5, 1, 24);
    });
    add("PSKillFwdBeat / PSGFwdBeat", false, [](D& d, C& c, float x, float y) {
        d.PSKillFwdBeat(c, x + 10, y + 20, 3.25F, 24);
        d.PSGFwdBeat(c, x + 10, y - 5, 4, 24);
    });
    add("PSLFwdBeat", false, [](D& d, C& c, float x, float y) { d.PSLFwdBeat(c, x + 10, y + 5, 12.125F, 24); });
    add("PSDrawTitle2 / PSDrawTitle", false, [](D& d, C& c, float x, float y) {
        d.PSDrawTitle2(c, x, y + 20, 16, "bpf 1", 2.5F);
        d.PSDrawTitle(c, x, y - 5, x + 110, 16, "sound", 1);
    });
    add("Duration, bpf id, PSMaxBeat", false, [](D& d, C& c, float x, float y) {
        d.PSDrawBeatDuration(c, { x + 50, y + 30 }, 1.5F, 16);
        // The rectangle is framed first because PSDrawBpfID places the number in relation to it;
        // without the frame a wrong corner or margin could not be judged by eye.
        const Rect frame { x + 62, y + 5, 45, 25 };
        d.PSFrameRectWithWidth(c, 0.5F, frame);
        d.PSDrawBpfID(c, frame, 24, 7);
        d.PSMaxBeat(c, x, y - 10, 3.25F, 24);
    });
    // Arrow lines and glissandi.
    add("Arrow lines", false, [](D& d, C& c, float x, float y) {
        d.PSArrowLine(c, x + 5, y + 25, x + 100, y + 25, kSize, 1);
        d.PSRevArrowLine(c, x + 10, y + 5, x + 100, y + 5, kSize, 1);
        d.PSDoubleArrowLine(c, x + 10, y - 15, x + 95, y - 5, kSize, 1);
    });
    add("PSGliss / PSGlissPlus", true, [head](D& d, C& c, float x, float y) {
        // Heads stand at both ends of the lines, as a glissando has to start clear of one note and
        // stop short of the next. The first line rises and the second falls, to show both slopes.
        head(d, c, x + 5, y + 3);
        d.PSGliss(c, x + 15, y + 5, x + 45, y + 20, kSize, 0);
        head(d, c, x + 48, y + 21);
        head(d, c, x + 60, y + 21);
        d.PSGlissPlus(c, x + 70, y + 20, x + 100, y + 3, kSize, 0);
    });
    add("Gliss notes 3, 4 / arrow", true, [](D& d, C& c, float x, float y) {
        // These are the two kinds left out of the glissando cell in cells(). They rise from y + 3
        // to y + 21, where the others fall between the same heights.
        d.PSGlissNote(c, 3, x + 5, y + 3, x + 35, y + 21, kSize, 0);
        d.PSGlissNote(c, 4, x + 40, y + 3, x + 70, y + 21, kSize, 0);
        d.PSGlissArrow(c, x + 75, y + 21, x + 105, y + 3, kSize, 0);
    });
    // Bracket lines.
    add("Single brackets", false, [](D& d, C& c, float x, float y) {
        d.PSBracketSingle(c, x + 5, y + 25, x + 105, y + 25, kSize, 1);
        d.PSBracketSingleUp(c, x + 5, y + 5, x + 105, y + 5, kSize, 1);
        d.PSBracketSingleLeft(c, x + 5, y - 15, x + 105, y - 5, kSize, 1);
    });
    add("Brackets above / below", true, [](D& d, C& c, float x, float y) {
        d.PSBracketAbove(c, x + 5, y + 34, x + 105, y + 34, kSize, 1);
        d.PSBracketBelow(c, x + 5, y - 10, x + 105, y - 16, kSize, 1);
    });
    add("Bracket pieces", false, [](D& d, C& c, float x, float y) {
        d.PSBracketAboveStart(c, x + 5, y + 25, x + 50, y + 25, kSize, 1);
        d.PSBracketAboveEnd(c, x + 60, y + 25, x + 105, y + 25, kSize, 1);
        d.PSBracketBelowStart(c, x + 5, y - 10, x + 50, y - 10, kSize, 1);
        d.PSBracketBelowEnd(c, x + 60, y - 10, x + 105, y - 10, kSize, 1);
    });
    add("PSOmbrelAbove / Below", false, [](D& d, C& c, float x, float y) {
        d.PSOmbrelAbove(c, x + 5, y + 25, x + 105, y + 25, kSize, 1);
        d.PSOmbrelBelow(c, x + 5, y - 10, x + 105, y - 10, kSize, 1);
    });
    add("Ombrel pieces", false, [](D& d, C& c, float x, float y) {
        d.PSOmbrelAboveStart(c, x + 5, y + 25, x + 50, y + 25, kSize, 1);
        d.PSOmbrelAboveEnd(c, x + 60, y + 25, x + 105, y + 25, kSize, 1);
        d.PSOmbrelBelowStart(c, x + 5, y - 10, x + 50, y - 10, kSize, 1);
        d.PSOmbrelBelowEnd(c, x + 60, y - 10, x + 105, y - 10, kSize, 1);
    });
    add("Tuplet brackets", true, [](D& d, C& c, float x, float y) {
        d.PSTupletAbove(c, x + 5, y + 32, x + 105, y + 38, kSize, 0.75F);
        d.PSDrawTuplet(c, 3, x + 52, y + 31, kSize);
        d.PSMTupletBelow(c, x + 5, y - 10, x + 50, y - 10, kSize);
        d.PSMTupletAbove(c, x + 60, y - 16, x + 105, y - 16, kSize);
    });
    add("Tuplet pieces", false, [](D& d, C& c, float x, float y) {
        d.PSTupletAboveStart(c, x + 5, y + 25, x + 50, y + 25, kSize, 0.75F);
        d.PSTupletAboveEnd(c, x + 60, y + 25, x + 105, y + 25, kSize, 0.75F);
        d.PSTupletBelowStart(c, x + 5, y - 10, x + 50, y - 10, kSize, 0.75F);
        d.PSTupletBelowEnd(c, x + 60, y - 10, x + 105, y - 10, kSize, 0.75F);
        d.PSTupletBelow(c, x + 5, y + 8, x + 105, y + 8, kSize, 0.75F);
    });
    add("Pedal start / end / mid end", false, [](D& d, C& c, float x, float y) {
        d.PSPianoStart(c, x + 5, y + 22, x + 105, y + 22, kSize, 1);
        d.PSPianoEnd(c, x + 5, y + 3, x + 105, y + 3, kSize, 1);
        d.PSPianoMidEnd(c, x + 5, y - 20, x + 105, y - 20, kSize, 1);
    });
    add("Pedal down-up", false, [](D& d, C& c, float x, float y) {
        d.PSPianoDownUp(c, x + 5, y + 25, x + 105, y + 25, kSize, 1);
        d.PSPianoDownUpStart(c, x + 5, y + 3, x + 105, y + 3, kSize, 1);
        d.PSPianoDownUpEnd(c, x + 5, y - 20, x + 105, y - 20, kSize, 1);
    });
    // Volta endings.
    add("First / second ending", true, [](D& d, C& c, float x, float y) {
        d.PSFirstEnding(c, x + 2, y + 40, x + 55, kSize, 1);
        d.PSSecondEnding(c, x + 58, y + 40, x + 110, kSize, 1);
    });
    add("Ending pieces", false, [](D& d, C& c, float x, float y) {
        d.PSFirstEndingStart(c, x + 2, y + 30, x + 50, kSize, 1);
        d.PSFirstEndingEnd(c, x + 60, y + 30, x + 108, kSize, 1);
        d.PSNoEnding(c, x + 2, y, x + 50, kSize, 1);
        d.PSOtherEnding(c, x + 60, y, x + 108, kSize, 1);
    });
    // System marks.
    add("Thin braces, system brackets", false, [](D& d, C& c, float x, float y) {
        for (float at : { x + 20, x + 80 }) {
            // Each pair of staves of size 12 fills y + 14 to y + 26 and y - 14 to y - 2, so y - 14
            // to y + 26 is the full height of the system and is what all four braces and brackets
            // below are given.
            d.PSStaff(c, at, y + 14, at + 25, 12);
            d.PSStaff(c, at, y - 14, at + 25, 12);
        }
        d.PSThinBrace(c, x + 20, y - 14, y + 26, kSize);
        d.PSThinBrace2(c, x + 8, y - 14, y + 26, kSize);
        d.PSBrace(c, x + 78, y - 14, y + 26, 12);
        d.PSBraceEnd(c, x + 110, y - 14, y + 26, 12);
    });
    add("Divider, conductor", false, [](D& d, C& c, float x, float y) {
        d.PSSystemDivider(c, x + 5, y + 10, x + 35, kSize);
        // The conductor is drawn at the origin in its own size and then placed by the canvas: at
        // half scale its size of 90 becomes 45 points, where unscaled it would be as large as the
        // whole cell height. The state must be restored, or each later cell would be drawn shifted
        // and halved.
        c.saveState();
        c.translate(x + 60, y - 20);
        c.scale(0.5, 0.5);
        d.PSConductor(c, 0, 0, 90);
        c.restoreState();
    });
    add("Guides, line, dot", false, [](D& d, C& c, float x, float y) {
        // The guide calls take a position and a length but no starting point, so they measure from
        // the canvas origin. Moving the origin to x, y - 25 brings them into this cell. It is
        // restored before PSSimpleLine, whose coordinates are again those of the page.
        c.saveState();
        c.translate(x, y - 25);
        d.PSDrawHGuide(c, 20.7F, 60);
        d.PSDrawVGuide(c, 30.2F, 50);
        c.restoreState();
        d.PSSimpleLine(c, x + 60, y - 20, x + 105, y + 30);
        d.PSStartDot(c, x + 90, y);
    });
    // Partial and custom staves.
    add("PS2Staff 1 5 / PS3Staff 1 3 5", false, [](D& d, C& c, float x, float y) {
        d.PS2Staff(c, x, y, x + 50, kSize, 1, 5);
        d.PS3Staff(c, x + 60, y, x + 110, kSize, 1, 3, 5);
    });
    add("PS4Staff 1 2 4 5 / 1 3 5 7", false, [](D& d, C& c, float x, float y) {
        d.PS4Staff(c, x, y - 6, x + 50, kSize, 1, 2, 4, 5);
        d.PS4Staff(c, x + 60, y - 6, x + 110, kSize, 1, 3, 5, 7);
    });
    add("PSStaffArray with band", false, [](D& d, C& c, float x, float y) {
        // The braces set every entry to zero, which stands for no line; the loop then switches on
        // seven odd entries. Without them the untouched entries would hold arbitrary values and
        // could add lines.
        Drawer::CustomStaffLines lines {};
        for (std::size_t entry : { 3, 5, 7, 9, 11, 13, 15 })
            lines[entry] = 1;
        d.PSStaffArray(c, x, y, x + 50, kSize, lines, { 0, 0, 0.6F, 1 }, { 1, 0.9F, 0.6F, 0.6F });
        // Taking every second one of those entries from 5 to 13 gives a three-line staff with gaps
        // twice as wide as in the first.
        Drawer::CustomStaffLines three {};
        for (std::size_t entry : { 5, 9, 13 })
            three[entry] = 1;
        d.PSStaffArray(c, x + 60, y, x + 110, kSize, three, Color::black(), { 0.8F, 0.9F, 1, 0.6F });
    });
    // Squiggles and freehand shapes.
    add("Squiggles 26 27 28", false, [](D& d, C& c, float x, float y) {
        d.PSSquiggle(c, x + 5, y + 25, x + 105, y + 25, kSize, 1, 26);
        d.PSSquiggle(c, x + 5, y + 5, x + 105, y + 5, kSize, 1, 27);
        d.PSSquiggle(c, x + 5, y - 15, x + 105, y - 5, kSize, 1, 28);
    });
    add("Squiggles 29 30 31", false, [](D& d, C& c, float x, float y) {
        d.PSSquiggle(c, x + 5, y + 25, x + 105, y + 25, kSize, 1, 29);
        d.PSSquiggle(c, x + 5, y + 5, x + 105, y + 5, kSize, 1, 30);
        d.PSSquiggle(c, x + 5, y - 18, x + 105, y - 18, kSize, 1, 31);
    });
    add("Loop pieces", false, [](D& d, C& c, float x, float y) {
        d.PSSquiggle6Start(c, x + 5, y + 25, x + 105, y + 25, kSize, 1, 31);
        d.PSSquiggle6Middle(c, x + 5, y + 3, x + 105, y + 3, kSize, 1, 31);
        d.PSSquiggle6End(c, x + 5, y - 18, x + 105, y - 18, kSize, 1, 31);
    });
    add("Freehand, open / closed", false, [](D& d, C& c, float x, float y) {
        // Two of the four points are passed as coordinates and the other two in the vector. The
        // open and the closed shape differ in width, fill colour and the flags at the end, so the
        // cell covers both forms of the call.
        const std::vector<Point> open { { x + 30, y - 10 }, { x + 45, y + 25 } };
        d.PSDrawFreehand(c, x + 5, y + 20, x + 15, y - 15, open, 1, false, 0, Color::black(), Color::black(), true,
            true, kSize);
        const std::vector<Point> closed { { x + 105, y + 25 }, { x + 80, y + 30 } };
        d.PSDrawFreehand(c, x + 60, y - 15, x + 100, y - 10, closed, 1.5F, true, 2, Color::black(),
            { 0.6F, 0.8F, 1, 1 }, false, false, kSize);
    });
    add("Freehand curves", false, [](D& d, C& c, float x, float y) {
        // The points are the same as in the cell before, so straight and curved versions of each
        // outline can be compared directly.
        const std::vector<Point> open { { x + 30, y - 10 }, { x + 45, y + 25 } };
        d.PSDrawFreehandCurve(c, x + 5, y + 20, x + 15, y - 15, open, 1, false, 0, Color::black(), Color::black(),
            false, true, kSize);
        const std::vector<Point> closed { { x + 105, y + 25 }, { x + 80, y + 30 } };
        d.PSDrawFreehandCurve(c, x + 60, y - 15, x + 100, y - 10, closed, 1.5F, true, 2, Color::black(),
            { 0.6F, 0.8F, 1, 1 }, false, false, kSize);
    });
    add("Rubber band", false, [](D& d, C& c, float x, float y) {
        const std::vector<Point> points { { x + 40, y + 25 }, { x + 70, y - 10 } };
        d.PSDrawFreehandExtra(c, x + 5, y, x + 20, y + 20, points, 1, { x + 105, y + 30 });
    });
    // Pedal lines with humps.
    add("Pedal humps whole / start", false, [](D& d, C& c, float x, float y) {
        const std::vector<float> changes { x + 40, x + 75 };
        d.PSPianoHumpComplete(c, x + 5, y + 15, x + 105, y + 15, kSize, 1, 3, changes);
        const std::vector<float> one { x + 50 };
        d.PSPianoHumpStart(c, x + 5, y - 15, x + 110, y - 15, kSize, 1, 1, one);
    });
    add("Pedal humps middle / end", false, [](D& d, C& c, float x, float y) {
        const std::vector<float> changes { x + 40, x + 75 };
        d.PSPianoHumpMiddle(c, x, y + 15, x + 110, y + 15, kSize, 1, 3, changes);
        const std::vector<float> one { x + 50 };
        d.PSPianoHumpEnd(c, x, y - 15, x + 100, y - 15, kSize, 1, 2, one);
    });
    add("PSPianoHump / MidArrow", false, [](D& d, C& c, float x, float y) {
        d.PSPianoHump(c, x + 5, y + 15, x + 105, y + 15, x + 55, kSize, 1, 3);
        d.PSPianoMidArrow(c, x + 5, y - 15, x + 100, y - 15, kSize, 1);
    });
    // Numbered notation.
    add("Cipher hooks", false, [](D& d, C& c, float x, float y) {
        d.drawSquareHook(c, x + 5, y + 15, x + 45, y + 30, 1);
        d.drawSquareGiftHook(c, x + 60, y + 30, x + 105, y + 15, 1);
        d.drawSquareHookArrow(c, x + 5, y - 15, x + 45, y, 1, kSize);
        d.drawAngleArrow(c, x + 70, y - 10, x + 100, y - 10, 1, kSize);
    });
    add("Cipher figures, tuplet", false, [](D& d, C& c, float x, float y) {
        // Figures, bracket and bracket number are separate calls with their own fonts: 16 for the
        // figures and 10 for the small 3. The bracket runs from x + 10 to x + 70, over the three
        // figures below it, and the 3 is set close to its middle.
        const DrawerFont figures = d.makeFont("Helvetica", 16);
        d.placeNormalCharAt(c, "1", x + 10, y, figures);
        d.placeNormalCharAt(c, "2", x + 35, y, figures);
        d.placeNormalCharAt(c, "3", x + 60, y, figures);
        d.PSTupletBracketCypher(c, x + 10, y + 22, x + 70, y + 22, kSize, 6, 1);
        d.placeNormalCharAt(c, "3", x + 37, y + 18, d.makeFont("Helvetica", 10));
        d.placeFatCharAt(c, "5", x + 90, y, figures);
        const GlyphNumber glyphs[] = { 20, 21 };
        d.placeCypherCharAt(c, glyphs, 2, x + 85, y - 25, d.makeFont("Helvetica", 12));
    });
    add("Edit / insertion marks", false, [](D& d, C& c, float x, float y) {
        d.PSDrawEdit(c, { x + 10, y - 10, 30, 40 }, kSize);
        d.PSDrawInsertion(c, { x + 60, y - 10, 40, 40 }, kSize);
    });
    return list;
}

// Returns at the first pixel in the area that is not pure white, so one mark of any colour is
// enough. QRect's right and bottom are the last pixels inside it, hence the <= in both loops. The
// area must lie within the image, as QImage::pixel gives no useful value outside it.
bool hasInk(const QImage& image, const QRect& area)
{
    const QRgb white = qRgb(255, 255, 255);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The mask drops the alpha byte, so only red, green and blue are compared and a white
            // pixel counts as blank whatever its alpha.
            if ((image.pixel(x, y) & 0xFFFFFF) != (white & 0xFFFFFF))
                return true;
        }
    }
    return false;
}

// Draws the cells under the music font into a sheet, checks every cell for ink and
// writes the PNG; returns its path.
std::filesystem::path renderSheet(const std::vector<Cell>& list, int index, const std::string& name)
{
    // Rounds up, so that a row that is only partly filled still gets its full height: 12 cells
    // make (12 + 5) / 6 = 2 rows, and 13 make 3.
    const int rows = static_cast<int>((list.size() + kColumns - 1) / kColumns);
    const Size page { kColumns * kCellWidth, rows * kCellHeight };
    // Everything is built anew for each sheet, so no preference or font choice passes from one
    // music font to the next. The finder is declared before the drawer that is given it, and so is
    // destroyed after it.
    FontFinder fonts(FontManager::shared());
    DrawingPreferences preferences;
    preferences.defaultFont = index;
    Drawer drawer(fonts, preferences);
    // The glyphs are loaded for the same index that was set as the default font. This has to come
    // before the first cell, since the cells ask the drawer for glyph runs of the current music
    // font.
    drawer.newLoadFontGlyphs(index);
    QtImageCanvas canvas(page, kPixelsPerPoint);
    // The checks in this function are EXPECTs because GoogleTest's ASSERT macros can only be used
    // in functions that return void, and this one returns the path.
    EXPECT_TRUE(canvas.isValid());
    const DrawerFont labelFont = drawer.makeFont("Helvetica", 7);
    std::vector<QRect> areas;
    for (std::size_t cell = 0; cell < list.size(); ++cell) {
        // Cells go left to right and then down, while y grows upward, so top falls by 90 for each
        // row. Cell 7 is in column 1 of row 1: left is 130 and top is the page height less 90,
        // which puts its x at 140 and its y 145 points below the top of the page.
        const double left = static_cast<double>(cell % kColumns) * kCellWidth;
        const double top = page.height - static_cast<double>(cell / kColumns) * kCellHeight;
        const auto x = static_cast<float>(left + 10);
        const auto y = static_cast<float>(top - 55);
        drawer.placeCharAt(
            canvas, list[cell].label, static_cast<float>(left + 4), static_cast<float>(top - 9), labelFont);
        // The staff goes down before the primitive, as later drawing covers earlier drawing and
        // the black shape has to stay whole.
        if (list[cell].staff) {
            setColor(canvas, kGrey);
            drawer.PSStaff(canvas, x, y, x + 110, kSize);
        }
        // Each cell starts from black and the music font at kSize, so a cell needs to set these
        // only if it changes them on the way.
        setColor(canvas, Color::black());
        drawer.setMusicFont(kSize);
        list[cell].draw(drawer, canvas, x, y);
        // The next label is drawn before any colour is set for its cell, so a colour or dash left
        // over from this one would show in that label and in the grey staff.
        setColor(canvas, Color::black());
        canvas.setLineDash({}, 0);
        // The cell below its label, in pixels from the top-left corner.
        const double pixelTop = (page.height - top + 12) * kPixelsPerPoint;
        // Pixel rows count down from the top, so the distance from the page's top edge is used.
        // Cell 7 begins at (90 + 12) * 4 = 408 pixels and is 520 wide and 312 high. Leaving out
        // the 12-point label band matters: the label's own ink would otherwise make every cell
        // pass.
        areas.emplace_back(static_cast<int>(left * kPixelsPerPoint), static_cast<int>(pixelTop),
            static_cast<int>(kCellWidth * kPixelsPerPoint), static_cast<int>((kCellHeight - 12) * kPixelsPerPoint));
    }
    const QImage& image = canvas.image();
    // The cells are checked after the whole sheet is drawn, and a blank one does not stop the run,
    // so a single run names all blank cells and still writes the picture to look at.
    for (std::size_t cell = 0; cell < list.size(); ++cell)
        EXPECT_TRUE(hasInk(image, areas[cell])) << list[cell].label << " drew nothing";
    // The font index is part of the name, which keeps the sheets of the two music fonts from
    // overwriting each other in the output folder.
    const auto file = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / (name + std::to_string(index) + ".png");
    std::string error;
    EXPECT_TRUE(canvas.save(file, &error)) << error;
    return file;
}

void compareWithGolden(const std::filesystem::path& png)
{
    // The golden folder is found from the test source directory and not from the output folder the
    // PNG was written to, so the stored images are kept apart from what a run produces.
    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden");
}

TEST(PrimitiveSheet, EveryPrimitiveUnderVeyrandAndBravura)
{
    for (int index : { MusicFontIndex::Veyrand, MusicFontIndex::Bravura }) {
        // Puts the font index into each failure message from the calls below, since both fonts run
        // through the same checks and the same cell labels.
        SCOPED_TRACE(index);
        // The returned path is not used: these sheets are checked for ink and kept for viewing,
        // with no comparison against a stored image.
        renderSheet(cells(), index, "primitive-sheet-font");
    }
}

TEST(PrimitiveSheet, LinePrimitivesUnderVeyrandAndBravuraMatchTheGoldens)
{
    for (int index : { MusicFontIndex::Veyrand, MusicFontIndex::Bravura }) {
        SCOPED_TRACE(index);
        // renderSheet has finished writing the file by the time its path is passed on, so the
        // comparison reads the picture from this run.
        compareWithGolden(renderSheet(lineCells(), index, "line-primitive-sheet-font"));
    }
}

} // namespace
} // namespace tessarel
