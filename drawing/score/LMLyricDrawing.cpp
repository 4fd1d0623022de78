// A syllable draws its text centred on x1 in the lyric font, then the hyphen
// dashes to the next syllable of its word or the extender line of a held syllable.
#include "model/signs/LMLyric.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/score/CanvasColour.h"
#include "model/core/Score.h"
#include "model/pages/Page.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// UTF-8 bytes, because the texts here are handled as byte strings: the en dash takes three bytes
// and the no-break space two.
constexpr std::string_view kEnDash = "\xE2\x80\x93";
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
// The dash character's own left bearing, so that it centres on its position.
constexpr float kDashCentring = 0.08325f;

}  // namespace

// Nothing draws when the image bounds miss the drawn area, dashes and extender included, so those
// bounds have to cover the lines that follow the word as well as its text.
void LMLyric::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    if (m_hasSlur)
        slurText(drawer, context.canvas);
    const DrawerFont font = drawer.makeFont(m_font.name, m_font.size);
    const Color colour = canvasColor(colourForDrawing(Drawer::isPrinting(context.canvas)));
    drawer.placeColouredStringAt(context.canvas, m_text, leftEdge(), y1() - 0.1f * m_font.size, font, colour);
    // The string call above is handed its colour; the hyphen, rule and line calls below are not,
    // so the canvas colour is set before them. A syllable with both marks set draws only its
    // dashes.
    setColor(context.canvas);
    if (m_hasDash)
        doDash(drawer, context.canvas);
    else if (m_hasUnderscore)
        doUnderscore(drawer, context.canvas);
    drawCP(drawer, context.canvas);
}

// Draws a small curve under each no-break space, the sign that two vowels share one note. x
// follows the text from its left edge, measured run by run, so it has to start where drawImage
// places the string.
void LMLyric::slurText(Drawer& drawer, Canvas& canvas) const
{
    const DrawerFont font = drawer.makeFont(m_font.name, m_font.size);
    const float f = m_font.size;
    const float spaceWidth = Drawer::widthOfString(" ", font);
    float x = leftEdge();
    std::size_t collectedFrom = 0;
    std::size_t at = 0;
    while (at < m_text.size()) {
        // The walk goes byte by byte, yet cannot match inside another character: 0xC2 is only ever
        // a lead byte in UTF-8.
        if (std::string_view(m_text).substr(at).starts_with(kNoBreakSpace)) {
            x += Drawer::widthOfString(std::string_view(m_text).substr(collectedFrom, at - collectedFrom), font);
            const float e = x + spaceWidth;
            // The curve overhangs the gap on both sides and dips in the middle. At font size 12 it
            // starts 1 point before the gap, ends 1.5 after it, and sags from 2.4 to 3.9 points
            // below y1.
            drawer.PSCurve(canvas, x - f / 12.0f, y1() - 0.2f * f, (x + e) / 2.0f, y1() - 0.325f * f, e + f / 8.0f,
                y1() - 0.2f * f, f / 18.0f);
            x = e;
            at += kNoBreakSpace.size();
            // The next run is measured from behind the no-break space, whose width x already
            // holds.
            collectedFrom = at;
            continue;
        }
        ++at;
    }
}

// Draws one dash at each position that dashPositions gives between start and end, in the style of
// the preferences; a style other than 0, 1 or 2 draws nothing.
void LMLyric::calcDashPos(Drawer& drawer, Canvas& canvas, float start, float end, float y) const
{
    const float ps = pointSize();
    const float f = m_font.size;
    const Preferences& settings = preferences();
    const DrawerFont font = drawer.makeFont(m_font.name, m_font.size);
    for (const float position : dashPositions(start, end, ps)) {
        switch (settings.dashType()) {
        case 0:
            drawer.placeCharAt(canvas, "-", position - kDashCentring * ps, y, font);
            break;
        case 1:
            drawer.placeColouredStringAt(canvas, kEnDash, position - kDashCentring * ps, y, font,
                canvasColor(colourForDrawing(Drawer::isPrinting(canvas))));
            break;
        case 2: {
            // The length is the setting plus three, in twelfths of the font size: setting 3 at
            // size 12 gives a rule of 6 points, half of it on each side of the position.
            const float w = static_cast<float>(settings.dashLength() + 3) / 12.0f * f;
            drawer.drawRLineWithWidth(canvas, position - w / 2.0f, y + 0.3f * f, w, 0.0f, f / 12.0f);
            break;
        }
        default:
            break;
        }
    }
}

void LMLyric::doDash(Drawer& drawer, Canvas& canvas) const
{
    const float ps = pointSize();
    const float f = m_font.size;
    // Without a next syllable there is no stretch to fill, so a single dash stands at the end of
    // the text. The text is centred on x1, which puts that end half its width to the right.
    if (m_dashTo == nullptr) {
        const Preferences& settings = preferences();
        const DrawerFont font = drawer.makeFont(m_font.name, m_font.size);
        const float after = x1() + m_sWidth / 2.0f;
        if (settings.dashType() == 2) {
            const float w = static_cast<float>(settings.dashLength() + 3) / 12.0f * f;
            drawer.drawRLineWithWidth(canvas, after - w / 2.0f, y1() + 0.3f * f, w, 0.0f, f / 12.0f);
        } else if (settings.dashType() == 1) {
            drawer.placeColouredStringAt(canvas, kEnDash, after + 0.25f * ps, y1(), font,
                canvasColor(colourForDrawing(Drawer::isPrinting(canvas))));
        } else {
            drawer.placeCharAt(canvas, "-", after + 0.25f * ps, y1(), font);
        }
        return;
    }
    const LMStaff* staff = staffAssoc();
    const LMStaff* targetStaff = m_dashTo->staffAssoc();
    // With one staff for both syllables, or either staff unknown, the dashes run straight from
    // word to word.
    if (staff == targetStaff || staff == nullptr || targetStaff == nullptr) {
        calcDashPos(drawer, canvas, rightEdge(), m_dashTo->leftEdge(), y1());
        return;
    }
    // The word runs on to another system: dashes to this staff's end, and the
    // part before the target when it is on this page too.
    calcDashPos(drawer, canvas, rightEdge(), staff->x2(), y1());
    if (onSamePage(*m_dashTo))
        calcDashPos(drawer, canvas, targetStaff->x1() + 0.65f * ps, m_dashTo->leftEdge(), m_dashTo->y1());
}

// Fills the stretch from the start of this syllable's own staff up to its text. It needs nothing
// from the syllable before, so it also serves a word begun elsewhere.
void LMLyric::drawEndDash(Drawer& drawer, Canvas& canvas) const
{
    if (const LMStaff* staff = staffAssoc())
        calcDashPos(drawer, canvas, staff->x1(), leftEdge(), y1());
}

void LMLyric::doUnderscore(Drawer& drawer, Canvas& canvas) const
{
    const float ps = pointSize();
    const float width = ps / 48.0f;
    // The setting lowers the line in steps of a twenty-fourth of the point size: position 4 at
    // size 24 puts it 4 points under y1.
    const float y = y1() - ps * static_cast<float>(preferences().underscorePosition()) / 24.0f;
    const float start = x1() + m_sWidth / 2.0f + 0.05f * ps;
    // An extender with no target still shows, as a stub half the point size long.
    if (m_underscoreTo == nullptr) {
        drawer.drawLineWithWidth(canvas, start, y, start + 0.5f * ps, y, width);
        return;
    }
    const float end = m_underscoreTo->x1() + 0.156f * ps;
    const LMStaff* staff = staffAssoc();
    const LMStaff* targetStaff = m_underscoreTo->staffAssoc();
    if (staff == targetStaff || staff == nullptr || targetStaff == nullptr) {
        drawer.drawLineWithWidth(canvas, start, y, end, y, width);
        return;
    }
    drawer.drawLineWithWidth(canvas, start, y, staff->x2(), y, width);
    const Page* page = score() != nullptr ? score()->findPageOfMeasure(measureNum()) : nullptr;
    // The second stretch needs the target's staff on this page. Its height comes from that staff's
    // own lyric position, since y belongs to the first system.
    if (page != nullptr && page->hasStaff(targetStaff)) {
        const float lineY = page->lyricPositionOnStaff(targetStaff) - 0.1f * ps;
        drawer.drawLineWithWidth(canvas, targetStaff->x1() + ps, lineY, end, lineY, width);
    }
}

}  // namespace tessarel
