// Note drawing: heads, stems, flags and beam flags; accidentals, dots, ties,
// ledger lines, brackets, tremolo strokes, glissando lines and duration bars. Every size is a fraction of the
// note's point size P; page points with y growing upwards.
#include "model/notes/LMNote.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/score/CanvasColour.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/graphics/CustomNoteHead.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/graphics/SmuflFlags.h"
#include "platform/graphics/SymbolCode.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// Symbol codes of the drawing service used by notes.
enum Symbol : int {
    dotSymbol = SymbolCode::Dot,
    doubleSharpSymbol = SymbolCode::DoubleSharp,
    sharpSymbol = SymbolCode::Sharp,
    naturalSymbol = SymbolCode::Natural,
    flatSymbol = SymbolCode::Flat,
    doubleFlatSymbol = SymbolCode::DoubleFlat,
    breveHeadSymbol = SymbolCode::DoubleWholeNote,
    wholeHeadSymbol = SymbolCode::WholeNote,
    halfHeadSymbol = SymbolCode::HalfHead,
    blackHeadSymbol = SymbolCode::QuarterHead,
    diamondHeadSymbol = SymbolCode::DiamondHead,
    solidDiamondHeadSymbol = SymbolCode::SolidDiamondHead,
    openDiamondHeadSymbol = SymbolCode::OpenDiamondHead,
    eighthFlagDownSymbol = SymbolCode::EighthFlagDown,
    eighthFlagUpSymbol = SymbolCode::EighthFlagUp,
    sixteenthFlagDownSymbol = SymbolCode::SixteenthFlagDown,
    sixteenthFlagUpSymbol = SymbolCode::SixteenthFlagUp,
    extensionFlagDownSymbol = SymbolCode::ExtensionFlagDown,
    extensionFlagUpSymbol = SymbolCode::ExtensionFlagUp,
    openBracketSymbol = SymbolCode::BracketStart,
    closeBracketSymbol = SymbolCode::BracketEnd,
};

// Head kinds from here to lastCustomHead name the score's own noteheads: kind 16 is slot 0, kind
// 255 slot 239.
constexpr int32_t firstCustomHead = 16;
constexpr int32_t lastCustomHead = 255;

// Both colours are set, since a note is made of filled shapes and stroked lines.
void setCanvasColour(Canvas& canvas, const Colour& colour)
{
    const Color color = canvasColor(colour);
    canvas.setFillColor(color);
    canvas.setStrokeColor(color);
}

// The score's custom notehead in a slot, when the note's score keeps them.
std::shared_ptr<CustomNoteHead> customNoteHeadOf(const LMNote& note, int32_t slot)
{
    // The cast yields null for a note without a score as well as for a score that keeps no
    // noteheads, so both end in an empty result.
    const auto* slots = dynamic_cast<const NoteHeadSlots*>(note.score());
    return slots != nullptr ? slots->getNoteHeadAt(slot) : nullptr;
}

// One custom notehead: the slot's picture scaled for the note's point size and
// centred on (x, y) moved by the offset for the stem direction (1 up, else
// down); nothing for an empty slot or a notehead without picture.
void drawCustomHead(const LMNote& note, const DrawContext& context, int32_t slot, int32_t direction, float x, float y)
{
    const std::shared_ptr<CustomNoteHead> head = customNoteHeadOf(note, slot);
    // hasPicture has to be asked before headImage is used further down.
    if (!head || !head->hasPicture()) {
        return;
    }
    const Rect rect = head->pictureRect(x, y, note.pointSize(), direction);
    if (rect.width <= 0.0 || rect.height <= 0.0) {
        return;
    }
    // Only bitmaps have a reader here; a PDF head keeps its data but draws nothing.
    if (const auto bitmap = head->headImage()->bitmap(PictureReader::installed())) {
        context.canvas.drawImage(*bitmap, rect);
    }
}

// y1 is the head and y2 the stem's end, with y growing upwards. A note whose two heights are equal
// counts as stem up.
bool stemDown(const LMNote& note)
{
    return note.y1() > note.y2();
}

// The glissando step of the drawing pass: the leaving line, then an arriving
// part from another page.
void drawGlissSteps(LMNote& note, const DrawContext& context)
{
    if (note.glissTo() && note.startsGliss()) {
        note.drawGliss(context);
    }
    if (note.glissFrom() != nullptr && note.endsGliss()) {
        note.checkCrossPageGliss(context);
    }
}

}  // namespace

// ---- Colour ----------------------------------------------------------------------------

Colour LMNote::channelColour(int32_t channel)
{
    // The voice-colour list: eight channel colours and the follower's main colour.
    static const std::array<Colour, 9> list = {
        Colour::calibratedRGB(0.0f, 0.0f, 1.0f, 1.0f),
        Colour::calibratedRGB(1.0f, 0.0f, 0.0f, 1.0f),
        Colour::calibratedRGB(0.0f, 0.6f, 0.0f, 1.0f),
        Colour::calibratedRGB(0.8f, 0.5f, 0.0f, 1.0f),
        Colour::calibratedRGB(0.6f, 0.0f, 0.6f, 1.0f),
        Colour::calibratedRGB(0.0f, 0.6f, 0.6f, 1.0f),
        Colour::calibratedRGB(0.5f, 0.3f, 0.1f, 1.0f),
        Colour::calibratedRGB(0.4f, 0.4f, 0.4f, 1.0f),
        Colour::calibratedRGB(0.9f, 0.1f, 0.5f, 1.0f),
    };
    // A damaged or unset channel byte can read 0 (or anything up to 255): the
    // list index must stay inside the eight channel colours.
    const int32_t clamped = std::clamp(channel, 1, 16);
    // The sixteen channels share eight colours: channel 12 gives index (12 - 1) % 8 = 3, the same
    // as channel 4. A channel of 0 is first raised to 1 and takes index 0.
    return list[static_cast<std::size_t>((clamped - 1) % 8)];
}

// Selection goes before the channel colours, and neither the selection test nor the channel
// colours apply while printing, where the base class alone decides.
void LMNote::setColor(Canvas& canvas) const
{
    const bool printing = Drawer::isPrinting(canvas);
    if (!printing && isSelected()) {
        LMImage::setColor(canvas);
        return;
    }
    if (!printing && m_isGFWDNote) {
        setCanvasColour(canvas, channelColour(m_isMainGFWDNote ? 9 : 8));
        return;
    }
    LMImage::setColor(canvas);
}

// ---- The drawing pass --------------------------------------------------------------------

void LMNote::drawImage(const DrawContext& context)
{
    // The test covers the whole image, so the bounds must take in the duration bar and the
    // attached signs too.
    if (!context.meets(imageBounds())) {
        return;
    }
    drawValueProcedure(context);
    // The bar comes last because drawDuration changes the fill colour and leaves it black.
    if (m_drawsDuration) {
        drawDuration(context);
    }
}

// Draws everything that belongs to a single note, in an order that depends on its value: ledger
// lines, head, stem with beam or flags, then attached signs, accidental with dots and ties,
// tremolo and links. Chord members go through drawInChord instead.
void LMNote::drawValueProcedure(const DrawContext& context)
{
    setColor(context.canvas);
    Drawer& drawer = context.drawer;
    const float size = pointSize();
    int32_t code = routineCode();
    // A grace note draws as the note of its value, at its own smaller size.
    if (code >= RoutineCode::GraceDoubleWholeNote && code <= RoutineCode::GraceHundredTwentyEighthNote) {
        // The distance from the first grace code carries over: two places past
        // GraceDoubleWholeNote becomes doubleWholeCode + 2. Both runs of codes must therefore list
        // the values in the same order. Only this local code changes; the methods called from here
        // still read the grace code from routineCode.
        code = code - RoutineCode::GraceDoubleWholeNote + doubleWholeCode;
    }
    // A code outside the plain note values draws nothing, not even control points.
    if (code < doubleWholeCode || code > hundredTwentyEighthCode) {
        return;
    }

    // Each attachment needs both its flag and its object, so a flag left set without an object is
    // harmless here.
    const auto commonTail = [&] {
        if (m_drawsTuplet && m_tupletImage) {
            m_tupletImage->drawImage(context);
        }
        if (m_drawsTuplet2 && m_tupletImage2) {
            m_tupletImage2->drawImage(context);
        }
        if (m_hasArticulation && m_articulation) {
            m_articulation->drawImage(context);
        }
        if (m_hasFermata && m_fermata) {
            m_fermata->drawImage(context);
        }
    };
    // The end of every value's path, with the control points on top. The argument lets a path that
    // has already drawn its tremolo strokes keep them from being drawn twice.
    const auto tremoloAndLinks = [&](bool tremolo) {
        if (tremolo && m_tremolo != 0) {
            drawTremolo(context);
        }
        drawGlissSteps(*this, context);
        if (m_tremoloBeam && m_startsTremoloBeam) {
            m_tremoloBeam->drawImage(context);
        }
        drawCP(drawer, context.canvas);
    };
    const int font = drawer.musicFont();
    // A font glyph starts at its left edge, so heads are placed at x1 - h to stand centred on x1.
    // The width differs from font to font.
    const float h = hHeadWidth(font);

    switch (code) {
    case doubleWholeCode:
        drawWideLedgers(context);
        drawer.setMusicFont(size);
        // Head kind 0 is drawn here and not in drawHead, whose kind 0 is the black head. The whole
        // and half values below split in the same way.
        if (m_headType != 0) {
            drawHead(context, x1(), y1());
        } else if (drawer.preferences().breveType != 0) {
            drawer.PSDrawBreve(context.canvas, x1(), y1(), size);
        } else {
            drawer.placeMusicCharCodeAt(context.canvas, breveHeadSymbol, 1, x1() - h, y1(), size);
        }
        commonTail();
        addAccidental(context);
        tremoloAndLinks(true);
        return;
    case wholeCode:
        drawer.setMusicFont(size);
        drawMedLedgers(context);
        if (m_headType != 0) {
            drawHead(context, x1(), y1());
        } else {
            drawer.placeMusicCharCodeAt(context.canvas, wholeHeadSymbol, 1, x1() - h, y1(), size);
        }
        commonTail();
        addAccidental(context);
        tremoloAndLinks(true);
        return;
    case halfCode:
        drawer.setMusicFont(size);
        drawLedgers(context);
        if (m_headType != 0) {
            drawHead(context, x1(), y1());
        } else {
            drawer.placeMusicCharCodeAt(context.canvas, halfHeadSymbol, 1, x1() - h, y1(), size);
        }
        addAccidental(context);
        checkSlash(context);
        if (m_stemOn) {
            // The stem is 0.02 of the size wide and drawn around its axis. Moving the axis 0.01
            // towards the head puts the stem's outer edge on stemPos; at size 24 that is 0.24
            // points.
            const float x = stemPos(font) + (stemDown(*this) ? 0.01f : -0.01f) * size;
            drawStem(context, x, y1(), y2() - y1());
            // A beam belongs to several notes, so only its first note draws it. The test sits
            // inside the stem condition: a first note without a stem draws no beam.
            if (m_isFirstNote && m_beam) {
                m_beam->drawImage(context);
            }
        }
        commonTail();
        tremoloAndLinks(true);
        return;
    case quarterCode:
        drawer.setMusicFont(size);
        drawLedgers(context);
        drawNoteHeadAndStem(context);
        addAccidental(context);
        if (m_isFirstNote && m_beam && m_stemOn) {
            m_beam->drawImage(context);
        }
        commonTail();
        checkSlash(context);
        tremoloAndLinks(true);
        return;
    default:
        break;
    }

    // Eighth to hundred-twenty-eighth.
    drawer.setMusicFont(size);
    drawLedgers(context);
    drawNoteHeadAndStem(context);
    if (m_stemOn) {
        // Three exclusive cases: a beamed note leaves its strokes to the beam, a nonzero
        // m_beamFlag draws beams running out along the staff, and anything else gets ordinary
        // flags.
        if (m_isBeamed) {
            if (m_isFirstNote && m_beam) {
                m_beam->drawImage(context);
            }
        } else {
            drawer.setMusicFont(size);
            if (m_beamFlag != 0) {
                drawBeamFlag(context);
            } else {
                drawFlags(context);
            }
        }
    }
    commonTail();
    // This value draws its tremolo strokes ahead of the slash, so it passes false to the common
    // ending.
    if (code == hundredTwentyEighthCode) {
        addAccidental(context);
        if (m_tremolo != 0) {
            drawTremolo(context);
        }
        checkSlash(context);
        tremoloAndLinks(false);
        return;
    }
    checkSlash(context);
    addAccidental(context);
    tremoloAndLinks(true);
}

// ---- Heads and stems ------------------------------------------------------------------

void LMNote::drawNoteHeadAndStem(const DrawContext& context)
{
    const float size = pointSize();
    // One point, whatever the size, taken off the stems of beamed notes after the first. With a
    // head at 100 and y2 at 130 such a stem is 29 long and the first note's is 30. The signs below
    // differ because a downward length is negative.
    const float k = (m_beam && !m_isFirstNote) ? 1.0f : 0.0f;
    if (m_stemOn) {
        const bool down = stemDown(*this);
        // The gap between the head's centre and the start of the stem, for shapes the stem must
        // not run through. The negative start value means no gap, and then the stem starts at y1
        // and takes its x from the font through stemPos.
        float d = -1.0f;
        switch (m_headType) {
        case 2: d = 0.14f * size; break;
        case 7:
        case 10: d = size / 7.0f; break;
        case 12:
        case 13: d = 0.18f * size; break;
        default: break;
        }
        // The start moves away from the head and the length shrinks by the same d, so the far end
        // stays put. Kind 2 at size 24 has d = 3.36: a stem from 100 to 130 starts at 103.36 and
        // is 26.64 long.
        if (d >= 0.0f) {
            if (down) {
                drawStem(context, x1() - 0.15f * size + 0.01f * size, y1() - d, (y2() - y1()) + d + k);
            } else {
                drawStem(context, x1() + 0.15f * size - 0.01f * size, y1() + d, (y2() - y1()) - d - k);
            }
        } else {
            const float stem = stemPos(context.drawer.musicFont());
            if (down) {
                drawStem(context, stem + 0.01f * size, y1(), (y2() - y1()) + k);
            } else {
                drawStem(context, stem - 0.01f * size, y1(), (y2() - y1()) - k);
            }
        }
    }
    drawHead(context, x1(), y1());
}

// The length is signed, negative for a stem going down. One case overrides it: the last note of a
// beam whose stem points the other way from the first note's. There the length is worked out again
// from y, so that the stem ends exactly on y2 and any shortening by the caller is dropped.
void LMNote::drawStem(const DrawContext& context, float x, float y, float length)
{
    if (m_isBeamed && m_beam && m_beam->endNote() == this && m_beam->startNote() != nullptr) {
        const LMImage* start = m_beam->startNote();
        if ((start->y1() > start->y2()) != (y1() > y2())) {
            length = y2() - y;
        }
    }
    context.drawer.drawRLineWithWidth(context.canvas, x, y, 0.0f, length, 0.02f * pointSize());
}

// The position is an argument and not simply x1, because a chord member's head stands beside the
// chord's stem.
void LMNote::drawHead(const DrawContext& context, float x, float y)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const float size = pointSize();
    const bool down = stemDown(*this);
    const float h = hHeadWidth(drawer.musicFont());
    const bool whole = routineCode() == doubleWholeCode || routineCode() == wholeCode;
    // Whole and double whole heads are wider, so they are centred by the font's own head width;
    // the others use a fixed 0.16 of the size.
    const float glyphX = whole ? x - h : x - 0.16f * size;
    // Heads beside the stem: minus with the stem down, plus with it up.
    const float side = down ? -0.15f * size : 0.15f * size;
    // Kinds 7, 8, 14 and 15 have a different shape for each stem direction, while kinds 9 to 13
    // keep one shape and only change side. All of 7 to 15 stand 0.15 of the size to the side,
    // which is why shouldShiftLedgers names the same range.
    switch (m_headType) {
    case 0: drawer.placeMusicCharCodeAt(canvas, blackHeadSymbol, 1, x - h, y, size); break;
    case 1: drawer.placeMusicCharCodeAt(canvas, diamondHeadSymbol, 1, glyphX, y, size); break;
    case 2: drawer.PSXNoteHead(canvas, x, y, size); break;
    case 4:
        if (drawer.musicFont() == MusicFontIndex::Jazz || drawer.musicFont() == MusicFontIndex::Swing) {
            drawer.PSCSDiamondHead(canvas, x - 0.16f * size, y, size);
        } else {
            drawer.placeMusicCharCodeAt(canvas, solidDiamondHeadSymbol, 1, glyphX, y, size);
        }
        break;
    case 5: drawer.placeMusicCharCodeAt(canvas, openDiamondHeadSymbol, 1, glyphX, y, size); break;
    case 6:
        drawer.PSFrameOval(canvas, x - 0.13f * size, y - 0.13f * size, 0.26f * size, 0.26f * size, size * 0.03125f);
        break;
    case 7:
        if (down) {
            drawer.PSUpTriangleHead(canvas, x - 0.15f * size, y, size);
        } else {
            drawer.PSDownTriangleHead(canvas, x + 0.15f * size, y, size);
        }
        break;
    case 8:
        if (down) {
            drawer.PSUpArrowHead(canvas, x - 0.15f * size, y, size);
        } else {
            drawer.PSDownArrowHead(canvas, x + 0.15f * size, y, size);
        }
        break;
    case 9: drawer.PSCSDiamondHead(canvas, x + side, y, size); break;
    case 10: drawer.PSCDiamondHead(canvas, x + side, y, size); break;
    case 11: drawer.PSXNoteHead(canvas, x1() + side, y, size); break;
    case 12: drawer.PSInhaleHead(canvas, x1() + side, y, size); break;
    case 13: drawer.PSExhaleHead(canvas, x1() + side, y, size); break;
    case 14:
        if (down) {
            drawer.PSStrum(canvas, x1() - 0.15f * size, y, size);
        } else {
            drawer.PSStrumD(canvas, x1() + 0.15f * size, y, size);
        }
        break;
    case 15:
        if (down) {
            drawer.PSStrumOpen(canvas, x1() - 0.15f * size, y, size);
        } else {
            drawer.PSStrumOpenD(canvas, x1() + 0.15f * size, y, size);
        }
        break;
    default:
        // Kind 3 and kinds past the custom slots draw no head.
        if (m_headType >= firstCustomHead && m_headType <= lastCustomHead) {
            // Kind 20 reads slot 4. An empty slot leaves the note without a head, though its stem
            // still draws.
            drawCustomHead(*this, context, m_headType - firstCustomHead, direction(), x, y);
        }
        break;
    }
}

// ---- Flags, beam flags and slashes -------------------------------------------------------

void LMNote::drawFlags(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const float size = pointSize();
    // A grace note has the flags of the note of its value.
    const int32_t count = std::clamp(convertRoutineCodeToRegular(routineCode()) - quarterCode, 1, 5);
    // By now count is 1 for an eighth and 5 for a hundred-twenty-eighth. The clamp keeps other
    // codes within what the tables below can serve.
    const bool down = stemDown(*this);
    if (drawer.preferences().flagType == 1) {
        if (down) {
            drawer.PSCorvaneFlagBelow(canvas, x1() - 0.15f * size, y2(), size, count);
        } else {
            drawer.PSCorvaneFlagAbove(canvas, x1() + 0.15f * size, y2(), size, count);
        }
        return;
    }
    // Bravura cuts these flags whole: each hangs from where a stem of the default
    // length would end, the stem reaching on to its first stroke, and its left edge
    // stands on the stem's, where the flag's tip caps the stem.
    if (const SmuflFlags::LongFlag* flag = SmuflFlags::longFlag(count);
        flag != nullptr && SmuflFlags::drawsSmuflFlags(drawer.musicFont())) {
        // The reaches are counted in staff spaces, a quarter of the size each: a reach of 1.5 at
        // size 24 moves the flag 9 points from y2 back towards the head.
        const float space = size / 4.0f;
        if (down) {
            drawer.placeSmuflSymbolAt(canvas, flag->down, x1() - 0.15f * size, y2() + flag->downReach * space, size);
        } else {
            // Both offsets are the left edge of the stem when its outer edge is 0.15 from x1. An
            // upward stem, 0.02 wide, spans 0.13 to 0.15; a downward one spans -0.15 to -0.13.
            drawer.placeSmuflSymbolAt(canvas, flag->up, x1() + 0.13f * size, y2() - flag->upReach * space, size);
        }
        return;
    }
    const float x = x1() - 0.15f * size;
    // The sixteenth symbol holds two flags, so every value from the sixteenth on starts with it
    // and adds count - 2 extension flags: one for a thirty-second, three for a
    // hundred-twenty-eighth.
    const int main = count == 1 ? (down ? eighthFlagDownSymbol : eighthFlagUpSymbol)
                                : (down ? sixteenthFlagDownSymbol : sixteenthFlagUpSymbol);
    drawer.placeMusicCharCodeAt(canvas, main, 1, x, down ? y2() + size / 1.25f : y2() - size / 1.25f, size);
    const int font = drawer.musicFont();
    // Corrections for fonts whose extension flags need another height: Petrucci's move further on
    // downward stems, the two Sonata fonts' on upward ones.
    const float petrucci = font == MusicFontIndex::Petrucci ? 0.75f * size : 0.0f;
    const float u = (font == MusicFontIndex::Sonata || font == MusicFontIndex::SonataStd) ? 0.08f * size : 0.0f;
    // Three entries suffice because count is at most 5, which makes 2 the last index. Raising the
    // clamp means lengthening both tables.
    const std::array<float, 3> downOffsets = {0.48f * size, size / 1.5f, 0.9f * size};
    const std::array<float, 3> upOffsets = {size / 2.2f + u, size / 1.5f + u, 0.9f * size + u};
    for (int32_t extension = 0; extension < count - 2; ++extension) {
        const auto index = static_cast<std::size_t>(extension);
        if (down) {
            float offset = downOffsets[index] + petrucci;
            // The third flag takes a fixed place here: 1.6 of the size and not 0.9 + 0.75 = 1.65.
            if (font == MusicFontIndex::Petrucci && extension == 2) {
                offset = 1.6f * size;
            }
            drawer.placeMusicCharCodeAt(canvas, extensionFlagDownSymbol, 1, x, y2() + offset, size);
        } else {
            drawer.placeMusicCharCodeAt(canvas, extensionFlagUpSymbol, 1, x, y2() - upOffsets[index], size);
        }
    }
}

// Draws the beams of a note joined to something beyond its own staff line: level strokes from the
// stem to the staff's right end when m_beamFlag is positive, otherwise back to one point size
// after the staff's left end.
void LMNote::drawBeamFlag(const DrawContext& context)
{
    const float size = pointSize();
    const DrawingPreferences& preferences = context.drawer.preferences();
    const float thickness = preferences.beamThickness * size;
    const float spacing = preferences.beamSpacing * size;
    float x = stemPos(context.drawer.musicFont());
    float y = y2() - thickness;
    const LMStaff* staff = staffAssoc();
    // Without a staff the strokes only reach from the stem to the head's x.
    float farEnd = x1();
    if (staff != nullptr) {
        farEnd = m_beamFlag > 0 ? staff->x2() : staff->x1() + size;
    }
    int32_t count = 1;
    // Grace codes are listed beside the plain ones because routineCode still gives the grace code,
    // unlike the converted code in drawValueProcedure. An eighth, or a code not listed, has one
    // stroke.
    switch (routineCode()) {
    case RoutineCode::SixteenthNote:
    case RoutineCode::GraceSixteenthNote: count = 2; break;
    case RoutineCode::ThirtySecondNote:
    case RoutineCode::GraceThirtySecondNote: count = 3; break;
    case RoutineCode::SixtyFourthNote:
    case RoutineCode::GraceSixtyFourthNote: count = 4; break;
    case RoutineCode::HundredTwentyEighthNote:
    case RoutineCode::GraceHundredTwentyEighthNote: count = 5; break;
    default: break;
    }
    const int32_t dir = direction();
    // stemPos is the stem's outer edge. A stroke that leaves on that side starts a forty-eighth of
    // the size further in, about the stem's width, so that it covers the stem's end and does not
    // merely touch it.
    if (m_beamFlag > 0 && dir == 1) {
        x -= size / 48.0f;
    } else if (m_beamFlag <= 0 && dir == -1) {
        x += size / 48.0f;
    }
    for (int32_t beam = 0; beam < count; ++beam) {
        context.drawer.PSDrawBeam(context.canvas, x, y, farEnd, y, thickness);
        // Further strokes stack from the stem's end towards the head: downwards for a stem up,
        // upwards for a stem down.
        y += spacing * static_cast<float>(-dir);
    }
}

// In a beamed group only the first note carries the slash, and a note without a stem has none.
void LMNote::checkSlash(const DrawContext& context)
{
    if (m_hasSlash && m_stemOn && (!m_beam || m_isFirstNote)) {
        drawSlash(context);
    }
}

void LMNote::drawSlash(const DrawContext& context)
{
    const float size = pointSize();
    // The slash rises at 45 degrees, from a quarter of the size left of the stem and half the size
    // short of its end. At size 24 it ends level with y2 on a single note; on a beamed one it is
    // longer and goes 6 points past, across the beam. Stems down mirror this.
    const float length = m_beam ? 0.75f * size : 0.5f * size;
    const float x = stemPos(context.drawer.musicFont()) - 0.25f * size;
    if (direction() == 1) {
        context.drawer.drawRLineWithWidth(context.canvas, x, y2() - 0.5f * size, length, length, size * 0.03125f);
    } else {
        context.drawer.drawRLineWithWidth(context.canvas, x, y2() + 0.5f * size, length, -length, size * 0.03125f);
    }
}

// ---- Chord members ----------------------------------------------------------------------

void LMNote::drawInChord(const DrawContext& context)
{
    // Draws one member of a chord: ledger lines, head, accidental with dots and ties, links and
    // duration bar. No stem comes from here except the extra one of a member whose stem opposes
    // the chord's.
    Drawer& drawer = context.drawer;
    const float size = pointSize();
    setColor(context.canvas);
    drawer.setMusicFont(size);
    drawLedgers(context);
    const auto* chord = static_cast<const LMChord*>(m_chord);
    const int font = drawer.musicFont();
    const float h = hHeadWidth(font);
    float x = x1();
    if (chord != nullptr) {
        const float stem = chord->stemPos(font);
        // An unshifted head touches the chord's stem from its usual side, left of a stem up and
        // right of a stem down; a shifted one goes across. With the stem at 100, size 24 and h =
        // 3.6, stem up gives 96.4, or 103.6 when shifted. A shift flag for the other direction is
        // ignored.
        if (chord->direction() == 1) {
            x = m_shiftFlag == 1 ? stem + 0.15f * size : stem - h;
        } else {
            x = m_shiftFlag == -1 ? stem - 0.15f * size : stem + h;
        }
    }
    const int32_t code = routineCode();
    // As in drawValueProcedure, the open heads of kind 0 must be caught before drawHead, which
    // would draw them black.
    if (m_headType == 0 && code == halfCode) {
        drawer.placeMusicCharCodeAt(context.canvas, halfHeadSymbol, 1, x - h, y1(), size);
    } else if (m_headType == 0 && code == wholeCode) {
        drawer.placeMusicCharCodeAt(context.canvas, wholeHeadSymbol, 1, x - h, y1(), size);
    } else if (m_headType == 0 && code == doubleWholeCode) {
        if (drawer.preferences().breveType != 0) {
            drawer.PSDrawBreve(context.canvas, x, y1(), size);
        } else {
            drawer.placeMusicCharCodeAt(context.canvas, breveHeadSymbol, 1, x - h, y1(), size);
        }
    } else {
        // The member's head kinds and positions all start from its head position
        // beside the chord's stem.
        drawHead(context, x, y1());
    }
    drawExtraChordStem(context);
    addAccidental(context);
    drawGlissSteps(*this, context);
    if (m_drawsDuration) {
        drawDuration(context);
    }
    drawCP(drawer, context.canvas);
}

// Gives an outer member its own stem when that points away from the chord's. Inner members never
// get one, and neither does a member pointing the chord's way. The stem stands at the chord's
// position, so both stems line up.
void LMNote::drawExtraChordStem(const DrawContext& context)
{
    const auto* chord = static_cast<const LMChord*>(m_chord);
    if (chord == nullptr || !m_stemOn) {
        return;
    }
    // Worked out from the ends of the stem, not from the note's direction; equal ends count as
    // down here.
    const int32_t own = y2() > y1() ? 1 : -1;
    if (own == chord->direction() || !chord->isFirstOrLast(*this)) {
        return;
    }
    const float stem = chord->stemPos(context.drawer.musicFont());
    const float size = pointSize();
    drawStem(context, y1() > y2() ? stem - 0.01f * size : stem + 0.01f * size, y1(), y2() - y1());
}

// ---- Accidentals ----------------------------------------------------------------------

void LMNote::addAccidental(const DrawContext& context)
{
    // Dots and both halves of a tie are drawn from here too, so each path has to call this even
    // for notes without an accidental. Among the signs, the ficta form goes before the neume form,
    // and the neume form needs both a custom head and the preference.
    if (m_accOn) {
        if (m_isFicta) {
            drawFictaAcc(context);
        } else if (m_headType >= firstCustomHead && m_headType <= lastCustomHead &&
                   context.drawer.preferences().useNeumes) {
            drawNeumeAcc(context);
        } else {
            drawNormalAcc(context);
        }
    }
    if (m_dotted != 0) {
        drawDots(context);
    }
    if (m_startsTie && m_tie.to) {
        drawTie(context);
    }
    if (m_endsTie && beatPos() == 0.0f && score() != nullptr) {
        // The arriving half shows where the measure opens a system on the page
        // being drawn.
        const System* system = score()->findSystemFromMeasure(measureNum());
        // A note in measure 9 that opens a system and is tied from measure 8 on the system before
        // qualifies. A tie from within the same system does not: drawTie has drawn that one whole.
        if (system != nullptr && system->firstMeasure() == measureNum() &&
            score()->pageIndexOfMeasure(measureNum()) == context.drawingPage && m_tie.from != nullptr &&
            score()->findSystemFromMeasure(m_tie.from->measureNum()) != system) {
            if (m_dottedTie) {
                drawShortDottedTie(context);
            } else {
                drawShortTie(context);
            }
        }
    }
}

namespace {

// One accidental of the normal table: plain at (x + offset, y) or bracketed at (x, y).
void drawAccidentalCode(Drawer& drawer, Canvas& canvas, int32_t code, bool bracket, float x, float y, float size)
{
    // Codes 10 to 25 are handed on with their code, as the drawing service picks the sign itself.
    if (code >= 10 && code <= 25) {
        if (bracket) {
            drawer.PSBrackEighthAcc(canvas, x, y, code, size);
        } else {
            drawer.PSEighthAcc(canvas, x, y, code, size);
        }
        return;
    }
    // Plain signs get small offsets that even out the different glyph widths; bracketed ones start
    // at x as it is. Codes with no case here, such as 3, draw nothing.
    switch (code) {
    case -2:
        bracket ? drawer.PSBrackDFlat(canvas, x, y, size)
                : drawer.placeMusicCharCodeAt(canvas, doubleFlatSymbol, 1, x - 0.1f * size, y, size);
        break;
    case -1:
        bracket ? drawer.PSBrackFlat(canvas, x, y, size)
                : drawer.placeMusicCharCodeAt(canvas, flatSymbol, 1, x + 0.075f * size, y, size);
        break;
    case 0:
        bracket ? drawer.PSBrackNat(canvas, x, y, size)
                : drawer.placeMusicCharCodeAt(canvas, naturalSymbol, 1, x + 0.075f * size, y, size);
        break;
    case 1:
        bracket ? drawer.PSBrackSharp(canvas, x, y, size)
                : drawer.placeMusicCharCodeAt(canvas, sharpSymbol, 1, x + 0.05f * size, y, size);
        break;
    case 2:
        bracket ? drawer.PSBrackDSharp(canvas, x, y, size)
                : drawer.placeMusicCharCodeAt(canvas, doubleSharpSymbol, 1, x - 0.05f * size, y, size);
        break;
    case 4:
        bracket ? drawer.PSBrackTQFlat(canvas, x, y, size) : drawer.PSThreeQuarterFlat(canvas, x + 0.08f * size, y, size);
        break;
    case 5:
        bracket ? drawer.PSBrackQFlat(canvas, x, y, size) : drawer.PSQuarterFlat(canvas, x + 0.05f * size, y, size);
        break;
    case 6:
        bracket ? drawer.PSBrackQSharp(canvas, x, y, size) : drawer.PSQuarterSharp(canvas, x + 0.1f * size, y, size);
        break;
    case 7:
        bracket ? drawer.PSBrackTQSharp(canvas, x, y, size) : drawer.PSThreeQuarterSharp(canvas, x, y, size);
        break;
    default:
        break;
    }
}

}  // namespace

void LMNote::drawNormalAcc(const DrawContext& context)
{
    const float size = pointSize();
    context.drawer.setMusicFont(size);
    // The sign starts left of the head and moves out one column per m_accPos. At size 24 column 0
    // is 3.6 + 1.5 = 5.1 points left of x1, and each further column adds 3.
    float x = x1() - 0.15f * size - (0.0625f * size + 0.125f * size * static_cast<float>(m_accPos));
    // The sign moves against the head's shift: right when the head is shifted to the left of the
    // stem, left when it is shifted to the right.
    if (m_shiftFlag == -1) {
        x += 0.28f * size;
    } else if (m_shiftFlag == 1) {
        x -= 0.28f * size;
    }
    // Whole and double whole heads are wider, so the sign needs more room.
    if (isAWholeOrDoubleWholeNote(routineCode())) {
        x -= 0.0875f * size;
    }
    // Beside ledger lines the sign steps left of their overhang (a tenth of the
    // size, as the ledger lines are drawn) and keeps a little paper from them:
    // half a space in all, so that it never touches them.
    if (const LMStaff* staff = staffAssoc(); staff != nullptr && m_ledgersOn) {
        // The distance between staff lines is a quarter of the staff's size, so lowest and highest
        // are where the first ledger lines lie. A note exactly on one of them already counts. The
        // staff is asked at this measure and beat because its outer lines can change along the
        // way.
        const float line = staff->pointSize() * 0.25f;
        const float lowest = staff->bottomLineAt(measureNum(), beatPos()) - line;
        const float highest = staff->topLineAt(measureNum(), beatPos()) + line;
        if (y1() <= lowest || y1() >= highest)
            x -= 0.125f * size;
    }
    drawAccidentalCode(context.drawer, context.canvas, m_accidental, m_accBracket, x, y1(), size);
}

// A ficta sign stands above the staff instead of beside the head, so m_accPos counts steps of
// height here and not columns.
void LMNote::drawFictaAcc(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    const float size = pointSize();
    // Plain signs are reduced to 0.8 of the size, while bracketed ones keep it. The full size is
    // set again at the end for whatever draws next.
    drawer.setMusicFont(m_accBracket ? size : 0.8f * size);
    const float x = x1() - 0.125f * size;
    const LMStaff* staff = staffAssoc();
    // staffSpace is one step, half the distance between lines, so position 0 stands two steps
    // above the top line. Without a staff the sign goes one point size above the head.
    const float y = staff != nullptr ? staff->top() + staff->staffSpace() * static_cast<float>(m_accPos + 2)
                                     : y1() + size;
    if (m_accBracket) {
        if ((m_accidental >= -2 && m_accidental <= 2) || (m_accidental >= 4 && m_accidental <= 7)) {
            drawAccidentalCode(drawer, context.canvas, m_accidental, true, x + 0.18f * size, y, size);
        }
    } else if (m_accidental == -2) {
        // The double flat is placed here because the common table would move it 0.1 of the size to
        // the left; above a head it needs 0.01 to the right.
        drawer.placeMusicCharCodeAt(context.canvas, doubleFlatSymbol, 1, x + 0.01f * size, y, size);
    } else if ((m_accidental >= -1 && m_accidental <= 2) || (m_accidental >= 4 && m_accidental <= 7)) {
        drawAccidentalCode(drawer, context.canvas, m_accidental, false, x, y, size);
    }
    drawer.setMusicFont(size);
}

void LMNote::drawNeumeAcc(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    const float size = pointSize();
    const float small = 0.667f * size;
    drawer.setMusicFont(small);
    // The columns are closer than for normal signs: at size 24 the first is 4.38 points left of x1
    // and each further one adds 2. Only the five accidentals from double flat to double sharp
    // exist in this form.
    const float x = x1() - (0.0625f * size + size / 12.0f * static_cast<float>(m_accPos) + 0.12f * size);
    if (m_accidental < -2 || m_accidental > 2) {
        return;
    }
    if (m_accBracket) {
        drawAccidentalCode(drawer, context.canvas, m_accidental, true, x, y1(), small);
        return;
    }
    // The plain neume signs keep the offsets of the normal size.
    static constexpr std::array<int, 5> symbols = {
        doubleFlatSymbol, flatSymbol, naturalSymbol, sharpSymbol, doubleSharpSymbol};
    static constexpr std::array<float, 5> offsets = {-0.1f, 0.075f, 0.075f, 0.05f, -0.05f};
    // Adding 2 turns the accidentals -2 to 2 into the indexes 0 to 4; the range test above keeps
    // the lookup inside both tables.
    const auto index = static_cast<std::size_t>(m_accidental + 2);
    drawer.placeMusicCharCodeAt(context.canvas, symbols[index], 1, x + offsets[index] * size, y1(), small);
}

// ---- Dots -------------------------------------------------------------------------------

void LMNote::drawDots(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    const float size = pointSize();
    const float d = drawer.preferences().dotPosition * size;
    drawer.setMusicFont(size);
    const auto* chord = static_cast<const LMChord*>(m_chord);
    // In a chord the positions depend on the other members, so they are asked for again at each
    // drawing and stored in this note. drawNoteBracket and later drawings see the stored values. A
    // dot placed by hand keeps its own.
    if (chord != nullptr && !m_manualDot) {
        m_dotHor = chord->getDotPos(m_shiftFlag);
        m_dotVert = chord->findVerticalDotPositionFor(*this);
    }
    const LMStaff* staff = staffAssoc();
    const float space = staff != nullptr ? staff->staffSpace() : size / 8.0f;
    float y = y1();
    // A dot on a staff line would be hard to see, so it goes up half a space, into the gap above.
    if (onLine()) {
        y += 0.125f * size;
    }
    y += space * static_cast<float>(m_dotVert);
    // Measured from the head's left edge. With size 24, a dotPosition of 0.4 and m_dotHor 0, the
    // first dot is at x1 - 3.6 + 9.6 = x1 + 6; each unit of m_dotHor adds 3.36, and further dots
    // follow at 24 / 7 = 3.43 points.
    const float x = x1() - 0.15f * size + d + 0.14f * size * static_cast<float>(m_dotHor);
    // A count set past the bound (files are refused before) still draws a few dots.
    const int32_t dots = std::min(m_dotted, maxDots);
    if (dots < 1) {
        return;
    }
    if (m_headType >= firstCustomHead && m_headType <= lastCustomHead && drawer.preferences().useNeumes) {
        const float small = 0.667f * size;
        drawer.setMusicFont(small);
        for (int32_t dot = 0; dot < dots; ++dot) {
            drawer.placeMusicCharCodeAt(
                context.canvas, dotSymbol, 1, x - 0.2f * size + static_cast<float>(dot) * size / 7.0f * 0.667f, y, small);
        }
        return;
    }
    for (int32_t dot = 0; dot < dots; ++dot) {
        drawer.placeMusicCharCodeAt(context.canvas, dotSymbol, 1, x + static_cast<float>(dot) * size / 7.0f, y, size);
    }
}

// ---- Ties -------------------------------------------------------------------------------

LMImage* LMNote::checkForTieTimeSig() const
{
    // Finds the time signature a tie has to pass on its way to the next note, and null when there
    // is none. A tie within one measure cannot meet one, and only the target's measure is looked
    // at.
    if (!m_tie.to || m_tie.to->measureNum() == measureNum() || score() == nullptr) {
        return nullptr;
    }
    const MeasureInfo* info = score()->measureInfo(m_tie.to->measureNum());
    if (info == nullptr || !info->displayTimeSig() || !info->timeSigObject()) {
        return nullptr;
    }
    const LMStaff* staff = m_tie.to->staffAssoc();
    if (staff == nullptr) {
        return nullptr;
    }
    // The signature is taken on the target's staff, since each staff has its own image.
    return info->timeSigObject()->getTSAt(staff->gStaffNum());
}

// Draws the tie from this note to m_tie.to, which the caller must have checked. On one system it
// is a single curve; across systems this note draws the part up to the last barline, and the rest
// belongs to the arriving note.
void LMNote::drawTie(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    const DrawingPreferences& preferences = drawer.preferences();
    const float size = pointSize();
    const float step = size / 8.0f;
    const float thickness = preferences.slurThickness * size;
    const float extra = static_cast<float>(m_tieHeight) * step;
    // The preference chooses between ties beside the heads and ties over them. At size 24, setting
    // 0 starts 4.4 points right of x1 and ends 5.2 left of the target; any other setting starts
    // 0.6 left of x1 and ends 0.4 right of the target. The negative divisor is what turns the end
    // towards the right.
    const float startOffset = preferences.tieLocation != 0 ? 0.125f * size : size / 3.0f;
    const float divisor = preferences.tieLocation != 0 ? -6.0f : 15.0f;
    const auto* chord = static_cast<const LMChord*>(m_chord);
    const float startX = chord != nullptr ? chord->getTieStartX() : x1();
    const float x0 = startX - 0.15f * size + startOffset + static_cast<float>(m_tieStartXOffset) * step;
    const float dir = static_cast<float>(m_tieDirection);
    // m_tieDirection is the sign of the offset, so the same sixth of the size lifts the tie above
    // the head or drops it below.
    const float y0 = y1() + (size / 6.0f) * dir + static_cast<float>(m_tieYOffset) * step;
    const System* startSystem = score() != nullptr ? score()->findSystemFromMeasure(measureNum()) : nullptr;
    const System* endSystem = score() != nullptr ? score()->findSystemFromMeasure(m_tie.to->measureNum()) : nullptr;
    const bool uniform = preferences.uniformTieHeight;

    // Without a score both systems are null and compare equal, so such a tie is drawn as a single
    // curve.
    if (startSystem == endSystem) {
        const auto* endChord = static_cast<const LMChord*>(m_tie.to->chord());
        const float endX = endChord != nullptr ? endChord->getTieEndX() : m_tie.to->x1();
        const float xEnd = endX - 0.15f * size - size / divisor + static_cast<float>(m_tieEndXOffset) * step;
        const float yEnd = m_tie.to->y1() + (size / 6.0f) * dir + static_cast<float>(m_tieYOffset2) * step;
        // The tie is drawn with the signature's area left out, so that it does not run through the
        // figures.
        if (const LMImage* timeSig = checkForTieTimeSig()) {
            Rect exclude = timeSig->getEraseRect();
            // The area is trimmed to let the tie come closer: for a signature of size 24 its left
            // side moves in by 4 points and its right side by 6.
            exclude.x += timeSig->pointSize() / 6.0f;
            exclude.width -= timeSig->pointSize() / 2.4f;
            if (m_dottedTie) {
                drawer.PSDrawDottedTieClipped(
                    context.canvas, uniform, x0, y0, xEnd, yEnd, size, dir, extra, thickness, exclude);
            } else {
                drawer.PSDrawTieClipped(context.canvas, uniform, x0, y0, xEnd, yEnd, size, dir, extra, thickness, exclude);
            }
            return;
        }
        if (m_dottedTie) {
            drawer.PSDrawDottedTie(context.canvas, uniform, x0, y0, xEnd, yEnd, size, dir, extra, thickness);
        } else {
            drawer.PSDrawTie(context.canvas, uniform, x0, y0, xEnd, yEnd, size, dir, extra, thickness);
        }
        return;
    }

    // The leaving half is level, y0 at both ends. With no system to ask for a barline it is one
    // point size long.
    const float barline = startSystem != nullptr ? startSystem->lastBarlineOnSystem() : x0 + size;
    if (m_dottedTie) {
        drawer.PSDrawDottedTie(context.canvas, uniform, x0, y0, barline, y0, size, dir, extra, thickness);
    } else {
        drawer.PSDrawTie(context.canvas, uniform, x0, y0, barline, y0, size, dir, extra, thickness);
    }
    // When both notes share a page the arriving half is drawn at once. The target may lie outside
    // the area that its own drawing pass covers.
    if (score() != nullptr &&
        score()->findPageOfMeasure(measureNum()) == score()->findPageOfMeasure(m_tie.to->measureNum())) {
        // The arriving half takes this note's tie shape.
        if (m_dottedTie) {
            m_tie.to->drawShortDottedTie(context);
        } else {
            m_tie.to->drawShortTie(context);
        }
    }
}

namespace {

// Draws the part of a tie that enters from the previous system, level with this note's head. Its
// end is worked out as in drawTie, so both halves follow the same preference.
void drawArrivingTie(const LMNote& note, const DrawContext& context, bool dotted)
{
    Drawer& drawer = context.drawer;
    const DrawingPreferences& preferences = drawer.preferences();
    const float size = note.pointSize();
    const LMNote* from = note.tiedFrom();
    // Direction and height belong to the note the tie comes from, which keeps the two halves
    // alike. Without that note, this one's own values serve.
    const LMNote& shape = from != nullptr ? *from : note;
    const float divisor = preferences.tieLocation != 0 ? -6.0f : 15.0f;
    const auto* chord = static_cast<const LMChord*>(note.chord());
    const float endX = chord != nullptr ? chord->getTieEndX() : note.x1();
    const float startX = note.arrivingTieStartX();
    const float dir = static_cast<float>(shape.tieDirection());
    const float y = note.y1() + (size / 6.0f) * dir;
    const float xEnd = endX - 0.15f * size - size / divisor;
    const float extra = static_cast<float>(shape.tieHeight()) * size / 8.0f;
    const float thickness = preferences.slurThickness * size;
    if (dotted) {
        drawer.PSDrawDottedTie(context.canvas, preferences.uniformTieHeight, startX, y, xEnd, y, size, dir, extra,
            thickness);
    } else {
        drawer.PSDrawTie(context.canvas, preferences.uniformTieHeight, startX, y, xEnd, y, size, dir, extra,
            thickness);
    }
}

}  // namespace

float LMNote::arrivingTieStartX() const
{
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    const System* system = score() != nullptr ? score()->findSystemFromMeasure(measureNum()) : nullptr;
    // With no layout to measure from, the tie starts one point size before the head.
    if (spine == nullptr || system == nullptr)
        return x1() - pointSize();
    // Half a staff space clear of the clef and signatures (which may reach
    // past the measure's start), and never closer to the head than a space.
    const float space = staffAssoc() != nullptr ? 2.0f * staffAssoc()->staffSpace() : pointSize() / 4.0f;
    const float after = std::max(spine->startMeasure(), system->signaturesRightEdge(measureNum(), staffAssoc())) +
                        0.5f * space;
    // The second limit wins when the signatures come close. With x1 at 100, a space of 6 and
    // signatures ending at 96, the first gives 99 and the result is 94, so the tie keeps some
    // length.
    return std::min(after, x1() - space);
}

void LMNote::drawShortTie(const DrawContext& context)
{
    drawArrivingTie(*this, context, false);
}

void LMNote::drawShortDottedTie(const DrawContext& context)
{
    drawArrivingTie(*this, context, true);
}

// ---- Ledger lines and brackets ------------------------------------------------------------

bool LMNote::shouldShiftLedgers(int32_t headKind) const
{
    // These are the kinds that drawHead sets to the side of x1, so their ledger lines have to
    // follow.
    if (headKind >= 7 && headKind <= 15) {
        return true;
    }
    // A custom head shifts them when its notehead asks for it for this
    // note's stem direction.
    const int32_t slot = CustomNoteHead::slotOfHeadType(headKind);
    if (slot < 0) {
        return false;
    }
    const std::shared_ptr<CustomNoteHead> head = customNoteHeadOf(*this, slot);
    return head != nullptr && head->shiftsLedgersForDirection(direction());
}

namespace {

// The half width of a line, as a share of the note's size: 0.15, 0.2 and 0.25. Wider heads need
// the wider lines.
enum class LedgerWidth { Normal, Medium, Wide };

// Shared by the three ledger methods. The lines begin one space outside the staff and go on to the
// note's height, so a note just outside the staff, short of that first line, gets none.
void drawLedgerLines(LMNote& note, const DrawContext& context, LedgerWidth kind)
{
    const LMStaff* staff = note.staffAssoc();
    if (staff != nullptr && note.ledgersOn()) {
        Drawer& drawer = context.drawer;
        const float size = note.pointSize();
        const float w = kind == LedgerWidth::Normal ? 0.15f * size : kind == LedgerWidth::Medium ? 0.2f * size : 0.25f * size;
        const float bottom = staff->bottomLineAt(note.measureNum(), note.beatPos());
        const float top = staff->topLineAt(note.measureNum(), note.beatPos());
        const float line = staff->pointSize() * 0.25f;
        const int font = drawer.musicFont();
        const float lower = bottom - line;
        const float upper = top + line;
        float x = note.x1() - w;
        const bool neume = note.headType() >= 16 && note.headType() <= 255 && drawer.preferences().useNeumes;
        // Neume heads are smaller, so their lines are too, whatever width was asked for, and they
        // do not shift.
        if (neume) {
            const float nx = note.x1() - 0.1f * size;
            if (note.y1() <= lower) {
                drawer.PSDrawLedgersDown(context.canvas, nx, lower, line, note.y1(), 0.667f * size, staff->pointSize(), font);
            } else if (note.y1() >= upper) {
                drawer.PSDrawLedgersUp(context.canvas, nx, upper, line, note.y1(), 0.667f * size, staff->pointSize(), font);
            }
        } else if (note.y1() <= lower) {
            // Below the staff the lines move right, above it left. This follows the side on which
            // drawHead sets the head for the usual stems: up for low notes, down for high ones.
            if (note.shouldShiftLedgers(note.headType())) {
                x += w;
            }
            switch (kind) {
            case LedgerWidth::Normal:
                drawer.PSDrawLedgersDown(context.canvas, x, lower, line, note.y1(), size, staff->pointSize(), font);
                break;
            case LedgerWidth::Medium:
                drawer.PSDrawMedLedgersDown(context.canvas, x, lower, line, note.y1(), size, staff->pointSize(), font);
                break;
            case LedgerWidth::Wide:
                drawer.PSDrawWideLedgersDown(context.canvas, x, lower, line, note.y1(), size, staff->pointSize());
                break;
            }
        } else if (note.y1() >= upper) {
            if (note.shouldShiftLedgers(note.headType())) {
                x -= w;
            }
            switch (kind) {
            case LedgerWidth::Normal:
                drawer.PSDrawLedgersUp(context.canvas, x, upper, line, note.y1(), size, staff->pointSize(), font);
                break;
            case LedgerWidth::Medium:
                drawer.PSDrawMedLedgersUp(context.canvas, x, upper, line, note.y1(), size, staff->pointSize(), font);
                break;
            case LedgerWidth::Wide:
                drawer.PSDrawWideLedgersUp(context.canvas, x, upper, line, note.y1(), size, staff->pointSize());
                break;
            }
        }
    }
    // The bracket is drawn even when the note has no ledger lines or no staff. It hangs on this
    // routine, so a path that skips ledger lines would lose its brackets.
    if (note.noteBracket()) {
        note.drawNoteBracket(context);
    }
}

}  // namespace

void LMNote::drawLedgers(const DrawContext& context)
{
    drawLedgerLines(*this, context, LedgerWidth::Normal);
}

void LMNote::drawMedLedgers(const DrawContext& context)
{
    drawLedgerLines(*this, context, LedgerWidth::Medium);
}

void LMNote::drawWideLedgers(const DrawContext& context)
{
    drawLedgerLines(*this, context, LedgerWidth::Wide);
}

void LMNote::drawNoteBracket(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    const float size = pointSize();
    // Room for the accidental's column, by the same measure as in drawNormalAcc; a ficta sign
    // stands above and needs none. At size 24 with m_accPos 1, c is 4.5 and the left bracket
    // starts 10.5 points before x1.
    const float c = (!m_accOn || m_isFicta) ? size / 6.0f : 0.0625f * size + 0.125f * size * static_cast<float>(m_accPos);
    float left = x1() - 0.25f * size - c;
    // The signs from code 10 on are wider, and codes 10 and 11 wider still, with 0.3 of the size
    // in all.
    if (m_accOn && m_accidental >= 10) {
        left -= 0.2f * size;
        if (m_accidental <= 11) {
            left -= 0.1f * size;
        }
    }
    float right = x1() + 0.25f * size;
    const int32_t code = routineCode();
    if (isAWholeOrDoubleWholeNote(code) || code == RoutineCode::TolvekDoubleWholeNote
        || code == RoutineCode::TolvekGraceDoubleWholeNote) {
        right += 0.1f * size;
        left -= 0.14f * size;
    }
    // The right bracket moves past the dots. With size 24, a dotPosition of 0.4, m_dotHor 0 and
    // one dot, it goes from x1 + 6 to x1 + 9.6.
    if (m_dotted != 0) {
        right = (right - 0.35f * size) + drawer.preferences().dotPosition * size + 0.14f * size * static_cast<float>(m_dotHor) +
                0.1f * size * static_cast<float>(m_dotted);
    }
    if (drawer.musicFont() == MusicFontIndex::Opus || drawer.musicFont() == MusicFontIndex::Inkpen2) {
        drawer.setVeyrand(size);
    }
    drawer.placeMusicCharCodeAt(context.canvas, openBracketSymbol, 1, left, y1() - 0.25f * size, size);
    drawer.placeMusicCharCodeAt(context.canvas, closeBracketSymbol, 1, right, y1() - 0.25f * size, size);
}

void LMNote::drawTremolo(const DrawContext& context)
{
    // Works out where the strokes start; m_tremOffset moves them from the stem's end towards the
    // head in steps of a sixth of the size.
    const float size = pointSize();
    const int32_t n = m_tremolo;
    const float o = static_cast<float>(m_tremOffset);
    const float u = size / 6.0f;
    float x = stemPos(context.drawer.musicFont());
    float y = 0.0f;
    // Up to four, n counts in the height for stems down: at size 24 with three strokes and no
    // offset the start is 4 points below the end of a stem up, but 12 above the end of a stem
    // down. Larger values use one step either way and move inwards by about the stem's width.
    if (n <= 4) {
        y = direction() == 1 ? y2() - u * (o + 1.0f) : y2() + u * (static_cast<float>(n) + o);
    } else if (direction() == 1) {
        y = y2() - u * (o + 1.0f);
        x -= size / 48.0f;
    } else {
        y = y2() + u * (o + 1.0f);
        x += size / 48.0f;
    }
    // With no stem to cross, the strokes are centred on the head.
    if (isAWholeOrDoubleWholeNote(routineCode()) || !m_stemOn) {
        x = x1();
    }
    context.drawer.PSDrawTrem(context.canvas, x, y, size, n);
}

// ---- Glissandi ---------------------------------------------------------------------------

void LMNote::drawGliss(const DrawContext& context)
{
    // Draws the line from this note to its target. On one system it is a single line; otherwise
    // this note draws up to the end of its system, and drawShortGliss draws the rest.
    if (!m_gliss.to || !m_startsGliss || score() == nullptr) {
        return;
    }
    const LMNote& target = *m_gliss.to;
    const int font = context.drawer.musicFont();
    const float size = pointSize();
    const float head = hHeadWidth(font);
    const System* own = score()->findSystemFromMeasure(measureNum());
    const System* other = score()->findSystemFromMeasure(target.measureNum());
    float startX = x1() + head + size / 24.0f + static_cast<float>(m_glissStartOffset) * size / 8.0f;
    if (own == other || own == nullptr) {
        if (target.x1() == x1()) {
            // Both heads at one x give no slope to follow.
            return;
        }
        startX += static_cast<float>(m_dotted) * size / 7.0f;
        // The line stops before the target's accidental, not at its head.
        const float endX = target.accStartX(font) - static_cast<float>(target.glissEndOffset()) * size / 8.0f;
        // The slope is that of the line from head to head, and both shortened ends are put back on
        // it. With heads at (100, 50) and (200, 70) the slope is 0.2: a start at x = 105 has y =
        // 51, and an end at 190 has y = 68.
        const float slope = (target.y1() - y1()) / (target.x1() - x1());
        context.drawer.PSGlissNote(context.canvas, m_glissType, startX, y1() + (startX - x1()) * slope, endX,
            target.y1() - (target.x1() - endX) * slope, size, m_glissLineType);
        return;
    }
    const LMStaff* staff = staffAssoc();
    const MSpine* lastSpine = score()->spineFromMeasure(own->lastMeasure());
    if (staff == nullptr || lastSpine == nullptr) {
        return;
    }
    const float endX = lastSpine->endMeasure();
    // The height at the break is counted in staff steps, so that the second part can start at the
    // same pitch on another staff.
    const float reached = glissStepAtSystemEnd(target, *own);
    const float endY = staff->y1() + reached * staff->staffSpace();
    // A zero width would divide by zero in the next step.
    if (endX == x1()) {
        return;
    }
    const float startY = y1() + (startX - x1()) * (endY - y1()) / (endX - x1());
    context.drawer.PSGlissNote(context.canvas, m_glissType, startX, startY, endX, endY, size, m_glissLineType);
    // On a shared page the second part is drawn here with the step just found. On different pages
    // the target draws it through checkCrossPageGliss.
    if (score()->findPageOfMeasure(measureNum()) == score()->findPageOfMeasure(target.measureNum())) {
        m_gliss.to->drawShortGliss(context, reached);
    }
}

// The arriving part, from the start of the system's first measure to this note's accidental. steps
// is the staff step where the first part ended. Style and line type come from the leaving note, so
// both parts look alike.
void LMNote::drawShortGliss(const DrawContext& context, float steps)
{
    const LMStaff* staff = staffAssoc();
    const System* system = score() != nullptr ? score()->findSystemFromMeasure(measureNum()) : nullptr;
    const MSpine* first = system != nullptr ? score()->spineFromMeasure(system->firstMeasure()) : nullptr;
    if (staff == nullptr || first == nullptr || m_gliss.from == nullptr) {
        return;
    }
    const float size = pointSize();
    float startY = staff->y1() + steps * staff->staffSpace();
    // The start is nudged a little further from the head's height, so even a line that arrives on
    // the same step keeps a slight slope; on equal heights it starts below.
    startY += startY > y1() ? size / 24.0f : -size / 24.0f;
    const float endX = accStartX(context.drawer.musicFont()) - static_cast<float>(m_glissEndOffset) * size / 8.0f;
    context.drawer.PSGlissNote(context.canvas, m_gliss.from->glissType(), first->startMeasure(), startY, endX, y1(),
        size, m_gliss.from->glissLineType());
}

// Does nothing when both notes share a page, because drawGliss has then drawn this part already.
// Otherwise the step is asked of the leaving note again, which gives the height its own page ended
// on.
void LMNote::checkCrossPageGliss(const DrawContext& context)
{
    if (m_gliss.from == nullptr || score() == nullptr ||
        score()->findPageOfMeasure(measureNum()) == score()->findPageOfMeasure(m_gliss.from->measureNum())) {
        return;
    }
    const System* from = score()->findSystemFromMeasure(m_gliss.from->measureNum());
    if (from == nullptr) {
        return;
    }
    drawShortGliss(context, m_gliss.from->glissStepAtSystemEnd(*this, *from));
}

// ---- Duration bars ------------------------------------------------------------------------

void LMNote::drawDuration(const DrawContext& context)
{
    // Very short notes, and an end measure before the note's own, give no bar.
    if (m_noteDuration < 0.125f || m_measureNum2 < measureNum()) {
        return;
    }
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const DrawingPreferences& preferences = drawer.preferences();
    const float size = pointSize();
    // Taken as it stands, in points: unlike beams and slurs, the bar does not grow with the note.
    const float thickness = preferences.durationThickness;
    float startX = x1() + 0.23f * size;
    if (m_dotted > 0) {
        // The bar starts after the last dot. At size 24 with a dotPosition of 0.4, one dot moves
        // it by 9.6 - 3.6 = 6 points, and each further dot adds 3.43.
        startX += preferences.dotPosition * size - 0.15f * size + static_cast<float>(m_dotted - 1) * size / 7.0f;
    }
    if (isAWholeOrDoubleWholeNote(routineCode())) {
        startX += 0.15f * size;
    }
    const float endX = m_xBarEnd - 0.23f * size;
    setDurationBarColour(context);
    const auto bar = [&](float from, float to, float y) {
        drawer.PSFillRect(canvas, {from, y - thickness / 2.0f, to - from, thickness});
    };
    const System* start = score() != nullptr ? score()->findSystemFromMeasure(measureNum()) : nullptr;
    const System* end = score() != nullptr ? score()->findSystemFromMeasure(m_measureNum2) : nullptr;
    if (start == end || start == nullptr || end == nullptr) {
        // On one system a bar of 4 points or less is left out, which also covers an end that lies
        // before the start.
        if (endX - startX > 4.0f) {
            bar(startX, endX, y1());
        }
    } else {
        bar(startX, start->rightEdge(), y1());
        // The bar is followed system by system, but only to the end of this page;
        // drawPartialDurationBarFrom can take it up from a later measure.
        const Page* page = score()->findPageOfSystem(start);
        for (const System* system = score()->nextSystem(start); system != nullptr;
             system = score()->nextSystem(system)) {
            if (score()->findPageOfSystem(system) != page) {
                break;
            }
            const LMStaff* staff = staffAssoc() != nullptr ? system->findGlobalStaff(staffAssoc()->gStaffNum()) : nullptr;
            if (staff != nullptr) {
                // The note's own y belongs to the first system, so its height is rebuilt from its
                // staff step on each staff. A system without this staff is passed over and the bar
                // goes on after it.
                const float y = staff->y1() + static_cast<float>(steps()) * staff->staffSpace();
                bar(system->leftEdgeAfterClef(), system == end ? endX : system->rightEdge(), y);
            }
            if (system == end) {
                break;
            }
        }
    }
    // The fill is black from here on, whatever it was before.
    canvas.setFillColor(Color::black());
}

// Keeps the note's colour but replaces its alpha with the preference's, 0.35 or fully opaque.
void LMNote::setDurationBarColour(const DrawContext& context) const
{
    const Colour own = colourForDrawing(Drawer::isPrinting(context.canvas));
    const bool black = own.red() == 0.0f && own.green() == 0.0f && own.blue() == 0.0f;
    const float alpha = context.drawer.preferences().transparentDuration ? 0.35f : 1.0f;
    context.canvas.setFillColor(black ? Color {0, 0, 0, alpha} : Color {own.red(), own.green(), own.blue(), alpha});
}

// Draws the rest of a bar from the system of firstMeasure to the end of that system's page.
// firstMeasure must lie after the note's own measure and not after the bar's last one; otherwise
// nothing draws.
void LMNote::drawPartialDurationBarFrom(const DrawContext& context, int32_t firstMeasure)
{
    if (score() == nullptr || m_noteDuration < 0.125f || m_measureNum2 < firstMeasure || firstMeasure <= measureNum()) {
        return;
    }
    const System* start = score()->findSystemFromMeasure(firstMeasure);
    const System* end = score()->findSystemFromMeasure(m_measureNum2);
    const LMStaff* own = staffAssoc();
    if (start == nullptr || end == nullptr || own == nullptr) {
        return;
    }
    const float thickness = context.drawer.preferences().durationThickness;
    const float endX = m_xBarEnd - 0.23f * pointSize();
    const Page* page = score()->findPageOfSystem(start);
    // Set only after the early returns, so a call that draws nothing leaves the canvas colour
    // alone.
    setDurationBarColour(context);
    for (const System* system = start; system != nullptr && score()->findPageOfSystem(system) == page;
         system = score()->nextSystem(system)) {
        // The staff of the same global number carries the bar on every system.
        if (const LMStaff* staff = system->findGlobalStaff(own->gStaffNum())) {
            const float y = staff->y1() + static_cast<float>(steps()) * staff->staffSpace();
            const float from = system->leftEdgeAfterClef();
            // Only the last system ends at the bar's own end; the ones before it run to their
            // right edge.
            const float to = system == end ? endX : system->rightEdge();
            // The bar can end before the clef's right side, and such a stretch would have a
            // negative width.
            if (to > from) {
                context.drawer.PSFillRect(context.canvas, {from, y - thickness / 2.0f, to - from, thickness});
            }
        }
        if (system == end) {
            break;
        }
    }
    context.canvas.setFillColor(Color::black());
}

}  // namespace tessarel
