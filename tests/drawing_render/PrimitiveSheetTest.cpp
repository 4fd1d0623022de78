// Renders every staff, curve, number, notehead, accidental, key-signature, path-symbol
// and handle primitive under Veyrand and Bravura into PNG sheets at 4x in the test
// output folder, for a look by eye, and checks that each cell put ink on the page.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <array>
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

namespace tessarel {
namespace {

constexpr float kSize = 24;
constexpr double kCellWidth = 130;
constexpr double kCellHeight = 90;
constexpr int kColumns = 6;
constexpr double kPixelsPerPoint = 4;
constexpr Color kGrey { 0.6F, 0.6F, 0.6F, 1 };

// Fonts and glyph runs need a GUI application object; one lives for the whole run.
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_drawing_render";
        static char* argv[] = { name, nullptr };
        m_application = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_application;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

void setColor(Canvas& canvas, const Color& color)
{
    canvas.setFillColor(color);
    canvas.setStrokeColor(color);
}

// x, y: the left end of the cell's staff and its bottom line.
using Draw = std::function<void(Drawer&, Canvas&, float x, float y)>;

struct Cell {
    std::string label;
    bool staff;
    Draw draw;
};

void withQuarterToneType(Drawer& drawer, int type)
{
    DrawingPreferences preferences = drawer.preferences();
    preferences.quarterToneType = type;
    drawer.setPreferences(preferences);
}

// A clef for context, from Veyrand so that no music font's corrections move it.
void clef(Drawer& drawer, Canvas& canvas, GlyphField field, float x, float y)
{
    drawer.placeVeyrandCharAt(canvas, veyrandGlyphRun(field), 1, x, y, kSize);
}

std::vector<Cell> cells()
{
    using D = Drawer;
    using C = Canvas;
    std::vector<Cell> list;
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
        d.PSStaff(c, x + 15, y + 14, x + 110, 16);
        d.PSStaff(c, x + 15, y - 26, x + 110, 16);
        d.PSPianoBrace(c, x + 13, y - 26, 0, y + 30, 24);
        d.drawLineWithWidth(c, x + 15, y - 26, x + 15, y + 30, 1);
    });
    add("Reverse brace, short", false, [](D& d, C& c, float x, float y) {
        DrawingPreferences preferences = d.preferences();
        preferences.braceMethod = 1;
        d.setPreferences(preferences);
        d.PSReversePianoBrace(c, x + 30, y - 10, 0, y + 34, 24);
        d.PSPianoBrace(c, x + 70, y, 0, y + 24, 24);
        preferences.braceMethod = 0;
        d.setPreferences(preferences);
    });
    add("PSDottedBarline", true, [](D& d, C& c, float x, float y) {
        d.PSDottedBarline(c, x + 40, y, 0, y + 24, kSize);
        d.PSDottedBarline(c, x + 80, y + 24, 0, y - 20, kSize);
    });
    add("Ledgers normal/med/wide", true, [](D& d, C& c, float x, float y) {
        const int font = d.musicFont();
        d.setMusicFont(kSize);
        d.PSDrawLedgersDown(c, x + 15, y - 6, 6, y - 18, kSize, kSize, font);
        d.placeMusicCharAt(c, d.glyphRun(GlyphField::CGQuarterHead), 1, x + 15, y - 18, kSize);
        d.PSDrawMedLedgersUp(c, x + 50, y + 30, 6, y + 36, kSize, kSize, font);
        d.placeMusicCharAt(c, d.glyphRun(GlyphField::CGQuarterHead), 1, x + 50, y + 36, kSize);
        d.PSDrawWideLedgersDown(c, x + 85, y - 6, 6, y - 12, kSize, kSize);
        d.placeMusicCharAt(c, d.glyphRun(GlyphField::CGHalfHead), 1, x + 85, y - 9, kSize);
    });
    // Beams, ties, slurs, curves.
    add("PSDrawBeam", true, [](D& d, C& c, float x, float y) {
        d.PSDrawBeam(c, x + 10, y + 28, x + 100, y + 34, 0.5F * kSize * 0.35F);
        d.PSDrawBeam(c, x + 10, y + 22, x + 100, y + 28, 0.5F * kSize * 0.35F);
    });
    add("Ties up / down", true, [](D& d, C& c, float x, float y) {
        d.PSDrawTie(c, false, x + 8, y + 28, x + 60, y + 28, kSize, 1, 0, 0.1F * kSize);
        d.PSDrawTie(c, false, x + 65, y - 3, x + 105, y - 3, kSize, -1, 0, 0.1F * kSize);
        d.PSDrawTie(c, true, x + 20, y + 3, x + 24, y + 3, kSize, 1, 0, 0.1F * kSize);
    });
    add("Dotted tie / clipped", true, [](D& d, C& c, float x, float y) {
        d.PSDrawDottedTie(c, false, x + 8, y + 28, x + 55, y + 28, kSize, 1, 0, 0.1F * kSize);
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
        d.PSDrawNum(c, 1234, 0, x + 10, y + 6, kSize);
        d.PSDrawNum(c, 0, 0, x + 90, y + 6, kSize);
    });
    add("PSDrawTS 12/8, 3/4, 128/16", true, [](D& d, C& c, float x, float y) {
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
        float at = x + 5;
        for (char kind : std::string("ABCDEFG")) {
            d.PSDrawSmallNote(c, kind, at, y + 8, kSize);
            at += 15;
        }
    });
    add("PSTupletBracket", false, [](D& d, C& c, float x, float y) {
        d.PSTupletBracket(c, 1, x + 5, y + 20, x + 105, y + 30, kSize, 8);
        d.PSDrawTuplet(c, 3, x + 55, y + 28, kSize);
        d.PSTupletBracket(c, -1, x + 5, y - 10, x + 105, y - 10, kSize, 8);
        d.PSDrawTuplet(c, 5, x + 55, y - 7, kSize);
    });
    add("FBcharAt 6 # b n 4", false, [](D& d, C& c, float x, float y) {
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
        return [type](D& d, C& c, float x, float y) {
            withQuarterToneType(d, type);
            d.PSQuarterFlat(c, x + 8, y + 12, kSize);
            d.PSThreeQuarterFlat(c, x + 25, y + 12, kSize);
            d.PSQuarterSharp(c, x + 45, y + 12, kSize);
            d.PSThreeQuarterSharp(c, x + 62, y + 12, kSize);
            d.PSQuarterNaturalUp(c, x + 82, y + 12, kSize);
            d.PSQuarterNaturalDown(c, x + 98, y + 12, kSize);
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
        return [first](D& d, C& c, float x, float y) {
            for (int kind = first; kind < first + 8; ++kind) {
                d.setMusicFont(kSize);
                d.PSEighthAcc(c, x + 8 + 13.5F * static_cast<float>(kind - first), y + 12, kind, kSize);
            }
        };
    };
    add("PSEighthAcc 10-17", true, eighthTones(10));
    add("PSEighthAcc 18-25", true, eighthTones(18));
    add("PSBrackEighthAcc 11 12 19 21", true, [](D& d, C& c, float x, float y) {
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
        clef(d, c, GlyphField::CGAltoClef, x + 60, y + 12);
        d.setMusicFont(kSize);
        d.PSDrawKeySig(c, -3, x + 85, y + 12, 12, kSize);
    });
    add("Custom key sig / naturals", true, [](D& d, C& c, float x, float y) {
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
        d.drawLineWithWidth(c, x + 20, y + 6, x + 20, y + 36, 1);
        d.PSCorvaneFlagAbove(c, x + 20, y + 36, kSize, 3);
        d.drawLineWithWidth(c, x + 70, y + 18, x + 70, y - 12, 1);
        d.PSCorvaneFlagBelow(c, x + 70, y - 12, kSize, 2);
    });
    add("Square fermatas", true, [](D& d, C& c, float x, float y) {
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

bool hasInk(const QImage& image, const QRect& area)
{
    const QRgb white = qRgb(255, 255, 255);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != (white & 0xFFFFFF))
                return true;
        }
    }
    return false;
}

TEST(PrimitiveSheet, EveryPrimitiveUnderVeyrandAndBravura)
{
    const std::vector<Cell> list = cells();
    const int rows = static_cast<int>((list.size() + kColumns - 1) / kColumns);
    const Size page { kColumns * kCellWidth, rows * kCellHeight };
    for (int index : { MusicFontIndex::Veyrand, MusicFontIndex::Bravura }) {
        SCOPED_TRACE(index);
        FontFinder fonts(FontManager::shared());
        DrawingPreferences preferences;
        preferences.defaultFont = index;
        Drawer drawer(fonts, preferences);
        drawer.newLoadFontGlyphs(index);
        QtImageCanvas canvas(page, kPixelsPerPoint);
        ASSERT_TRUE(canvas.isValid());
        const DrawerFont labelFont = drawer.makeFont("Helvetica", 7);
        std::vector<QRect> areas;
        for (std::size_t cell = 0; cell < list.size(); ++cell) {
            const double left = static_cast<double>(cell % kColumns) * kCellWidth;
            const double top = page.height - static_cast<double>(cell / kColumns) * kCellHeight;
            const auto x = static_cast<float>(left + 10);
            const auto y = static_cast<float>(top - 55);
            drawer.placeCharAt(canvas, list[cell].label, static_cast<float>(left + 4), static_cast<float>(top - 9),
                labelFont);
            if (list[cell].staff) {
                setColor(canvas, kGrey);
                drawer.PSStaff(canvas, x, y, x + 110, kSize);
            }
            setColor(canvas, Color::black());
            drawer.setMusicFont(kSize);
            list[cell].draw(drawer, canvas, x, y);
            setColor(canvas, Color::black());
            // The cell below its label, in pixels from the top-left corner.
            const double pixelTop = (page.height - top + 12) * kPixelsPerPoint;
            areas.emplace_back(static_cast<int>(left * kPixelsPerPoint), static_cast<int>(pixelTop),
                static_cast<int>(kCellWidth * kPixelsPerPoint), static_cast<int>((kCellHeight - 12) * kPixelsPerPoint));
        }
        const QImage& image = canvas.image();
        for (std::size_t cell = 0; cell < list.size(); ++cell)
            EXPECT_TRUE(hasInk(image, areas[cell])) << list[cell].label << " drew nothing";
        const auto file = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR)
            / ("primitive-sheet-font" + std::to_string(index) + ".png");
        std::string error;
        EXPECT_TRUE(canvas.save(file, &error)) << error;
    }
}

} // namespace
} // namespace tessarel
