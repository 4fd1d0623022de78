// Note-attached signs at their note, and the trill's wavy line to where the note
// stops sounding.
#include "model/signs/LMFermata.h"

#include <algorithm>

#include "drawing/DrawContext.h"
#include "model/text/LMText.h"
#include "drawing/Drawer.h"
#include "model/core/Score.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

// One row per sign that needs nothing but a glyph. Offsets scale with the sign's size: code 454 at
// p = 20 is placed 3.4 left of x and 3 less than y.
struct GlyphSign {
    int32_t code;
    int symbol;
    float dx;  // in units of p
    float dy;
};

// The signs drawn as one glyph at an offset from the stored position.
constexpr GlyphSign glyphSigns[] {
    {449, 14, -0.15f, 0.0f},
    {450, 32, -0.32f, 0.0f},
    {451, 33, -0.3f, -0.1f},
    {452, 34, -0.3f, -0.1f},
    {453, 31, -0.1f, 0.05f},
    {454, 37, -0.17f, -0.15f},
    {455, 36, -0.12f, -0.2f},
    {457, 35, -0.23f, 0.0f},
    {458, 30, -0.25f, 0.0f},
};

// Lists the signs that may show a small accidental. drawSign asks this only for table glyphs, as
// the trill draws its accidental in its own case.
bool carriesAccidental(int32_t code)
{
    return code == 450 || code == 451 || code == 452 || code == LMFermata::trillCode;
}

}  // namespace

void LMFermata::drawImage(const DrawContext& context)
{
    // The whole chain draws from its first sign; each sign stands on its own.
    int32_t count = 0;
    // The count limit ends the walk even if the links form a loop. Signs without a note are
    // skipped, because drawSign reads the note without checking it.
    for (LMFermata* sign = this; sign != nullptr && count < maxChainLength; sign = sign->m_nextSymbol.get(), ++count) {
        if (sign->m_noteAssoc == nullptr)
            continue;
        sign->setColor(context.canvas);
        // Set again for every sign, since drawing the previous one may have left the music font at
        // a technique or accidental size.
        context.drawer.setMusicFont(sign->m_noteAssoc->pointSize());
        sign->drawSign(context);
        sign->drawCP(context.drawer, context.canvas);
    }
}

// Places the sign, draws it from the glyph table or the switch, then adds its text if it has one.
// The note must not be null.
void LMFermata::drawSign(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const float p = pointSize();
    const float ps = m_noteAssoc->pointSize();
    // The computed position is stored in the sign before it is read back. drawTrillLine relies on
    // this, as it takes its start and height from the stored values.
    setx1(signX());
    sety1(calcY1());
    const float x = LMImage::x1();
    // xOffset() is added to the height here, not to x, and the other trill and text methods do the
    // same.
    const float y = LMImage::y1() + xOffset();
    const bool upright = m_relativePos == 0;
    const int32_t code = routineCode();
    for (const GlyphSign& glyph : glyphSigns) {
        if (glyph.code != code)
            continue;
        // Offsets scale with p even for 449, the one table sign whose glyph takes the note's size
        // instead of its own.
        drawer.placeMusicCharCodeAt(canvas, glyph.symbol, 1, x + glyph.dx * p, y + glyph.dy * p, code == 449 ? ps : p);
        if (carriesAccidental(code))
            drawAccidental(context, x, y);
        // Returning here means that a sign from the table never reaches the text step below.
        return;
    }
    // Sets only the music font, a third larger than the note: 24 gives 32. The sizes passed to the
    // drawing calls stay p or ps.
    const auto techniqueFont = [&]() { drawer.setMusicFont(ps / 0.75f); };
    switch (code) {
    case 440:
        drawer.PSFermSlash(canvas, x, y, p);
        break;
    case 441:
    case 442:
        drawer.placeMusicCharCodeAt(canvas, upright ? 39 : 40, 1, x - 0.3f * p, upright ? y : y - 0.1f * p, ps);
        break;
    case 443:
    case 444:
        drawer.PSDrawFermataSmall(canvas, x, y, p, upright ? 0 : 1);
        break;
    case 445:
    case 446:
        drawer.PSDrawFermataLarge(canvas, x, y, p, upright ? 0 : 1);
        break;
    case 448:
        techniqueFont();
        drawer.placeMusicCharCodeAt(canvas, 15, 1, x - 0.1f * p, y, p);
        break;
    case trillCode:
        drawer.placeMusicCharCodeAt(canvas, 38, 1, x - p / 3.42f, y - p / 6.0f, p);
        drawAccidental(context, x, y);
        drawTrillLine(context);
        break;
    case 461:
        if (upright)
            drawer.PSAngledFermata(canvas, x, y, p);
        else
            drawer.PSAngledFermataBelow(canvas, x, y, p);
        break;
    case 470:
        techniqueFont();
        drawer.PSDrawBartokPizz(canvas, x, y, ps);
        break;
    case 471:
        techniqueFont();
        drawer.PSDrawDamp(canvas, x, y, ps);
        break;
    case 472:
        techniqueFont();
        drawer.PSDrawDampAll(canvas, x, y, ps);
        break;
    case 473:
        techniqueFont();
        drawer.PSDrawNail(canvas, x, y, ps);
        break;
    case 474:
        techniqueFont();
        drawer.PSDrawNailPizz(canvas, x, y, ps);
        break;
    default:
        break;
    }
    // Codes 447 and 459 match no case above, so text is all they draw. Their 0.4p shift cancels
    // the gap drawFermataText adds: with y = 100 and p = 20, the upright case passes 92 and the
    // text starts at 100.
    if (!m_fermText)
        return;
    // Text signs (447, 459) are their text alone, its near edge at the sign's
    // height; the fermatas with text show it beyond the fermata.
    if (code == 447 || code == 459)
        drawFermataText(context, x, upright ? y - 0.4f * p : y + 0.4f * p);
    else if (code == 442 || code == 444 || code == 446)
        drawFermataText(context, x, y);
}

// Draws only the texts of the chain. It computes each position afresh, so it does not depend on an
// earlier drawImage, and it handles any code that has a text, where drawSign limits text to five
// codes.
void LMFermata::printFermataText(const DrawContext& context)
{
    int32_t count = 0;
    for (LMFermata* sign = this; sign != nullptr && count < maxChainLength; sign = sign->m_nextSymbol.get(), ++count) {
        if (sign->m_noteAssoc == nullptr || !sign->m_fermText)
            continue;
        const float p = sign->pointSize();
        sign->setx1(sign->signX());
        sign->sety1(sign->calcY1());
        const float y = sign->LMImage::y1() + sign->xOffset();
        const Rect frame = sign->m_fermText->bounds();
        const auto height = static_cast<float>(frame.height);
        const int32_t code = sign->routineCode();
        float originY = 0.0f;
        if (code == 447 || code == 459)
            originY = sign->m_relativePos == 1 ? y - height : y;
        else
            originY = sign->m_relativePos != 0 ? y - (height + 0.4f * p) : y + 0.4f * p;
        // Half the width is taken off to centre the text on the sign: x = 200 and width 60 put the
        // origin at 170. The origin has to be set before setCoords and display.
        sign->m_fermText->setFrameOrigin(sign->LMImage::x1() - static_cast<float>(frame.width) / 2.0f, originY);
        sign->m_fermText->setCoords();
        sign->m_fermText->display(context);
    }
}

// Centres the text on x and leaves a gap of 0.4p from y, on the side given by the relative
// position. The other side also subtracts the text's height, so that its near edge keeps the gap.
// The caller must have checked that there is a text.
void LMFermata::drawFermataText(const DrawContext& context, float x, float y)
{
    const Rect frame = m_fermText->bounds();
    const float p = pointSize();
    const auto height = static_cast<float>(frame.height);
    const float originY = m_relativePos == 0 ? y + 0.4f * p : y - (0.4f * p + height);
    m_fermText->setFrameOrigin(x - static_cast<float>(frame.width) / 2.0f, originY);
    m_fermText->setCoords();
    // The page view is set only when the canvas is not printing.
    if (!Drawer::isPrinting(context.canvas))
        m_fermText->setPageView(context.drawingPage);
    m_fermText->display(context);
}

// Accidentals 1 to 5 map to symbols 41 to 45; other values draw nothing. The glyph is 0.67 of the
// note's size, and the music font stays at that size afterwards.
void LMFermata::drawAccidental(const DrawContext& context, float x, float y) const
{
    if (m_accidental < 1 || m_accidental > 5)
        return;
    const float size = m_noteAssoc->pointSize() * 0.67f;
    context.drawer.setMusicFont(size);
    context.drawer.placeMusicCharCodeAt(context.canvas, 40 + m_accidental, 1, x - 0.05f * pointSize(),
        y + 0.4f * pointSize(), size);
}

// ---- Trill line ----------------------------------------------------------------------------------

int32_t LMFermata::scoreReadVersion() const
{
    return score() != nullptr ? score()->readVersion() : 0;
}

// Suppresses the line for scores read from a version older than trillLineVersion. Version 0, which
// is also the result without a score, does not suppress it.
bool LMFermata::trillLineGated() const
{
    const int32_t version = scoreReadVersion();
    return version != 0 && version < trillLineVersion;
}

// A chord answers with its main note's duration, or its own if it has none. Anything that is not
// an LMNote counts as zero, so its trill ends at its own beat.
float LMFermata::noteDuration() const
{
    const auto* note = dynamic_cast<const LMNote*>(m_noteAssoc);
    if (note == nullptr)
        return 0.0f;
    if (const auto* chord = dynamic_cast<const LMChord*>(note); chord != nullptr && chord->mainNote())
        return chord->mainNote()->midiDuration(true);
    return note->midiDuration(true);
}

// Returns the measure and x where the note stops sounding. The note must not be null; callers test
// it first.
LMFermata::TrillEnd LMFermata::trillEnd() const
{
    // Walks the note's played length from its beat through the measures it fills.
    TrillEnd end {m_noteAssoc->measureNum(), 0.0f};
    const LMStaff* staff = m_noteAssoc->staffAssoc();
    const float staffX = staff != nullptr ? staff->x1() : 0.0f;
    Score* owner = score();
    float position = m_noteAssoc->beatPos();
    float quarters = noteDuration();
    if (owner == nullptr) {
        // Without a score there are no measures to walk, so each quarter is given one note size of
        // width.
        end.x = m_noteAssoc->x1() + quarters * m_noteAssoc->pointSize();
        return end;
    }
    const auto measures = static_cast<int32_t>(owner->mInfoList().size());
    // At most one pass per measure in the score. Missing information or a beat count of zero ends
    // the walk at the position reached so far.
    for (int32_t guard = 0; guard < measures; ++guard) {
        const MeasureInfo* info = owner->measureInfo(end.measure);
        if (info == nullptr || info->numBeats() <= 0)
            break;
        const auto beats = static_cast<float>(info->numBeats());
        const float quartersPerBeat = info->fullMeasureDur() / beats;
        const float needed = quartersPerBeat > 0.0f ? quarters / quartersPerBeat : 0.0f;
        // From beat position 3 of a 4/4 measure, 4 quarters need position 7, so one quarter is
        // used up here and the other 3 end at position 3 of the next measure. A note that ends
        // exactly on the barline stays in its measure, and in the last measure the end is held at
        // the barline.
        if (position + needed <= beats || end.measure + 1 >= measures) {
            position = std::min(position + needed, beats);
            break;
        }
        quarters -= (beats - position) * quartersPerBeat;
        position = 0.0f;
        ++end.measure;
    }
    const MSpine* spine = owner->spineFromMeasure(end.measure);
    end.x = staffX + (spine != nullptr ? spine->getBeatPos(position) : 0.0f);
    return end;
}

// Draws one line if the trill stays in a system or a system is unknown. Otherwise it draws to the
// first system's right edge and continues on later systems of the same page.
void LMFermata::drawTrillLine(const DrawContext& context) const
{
    if (trillLineGated() || m_noteAssoc == nullptr)
        return;
    Drawer& drawer = context.drawer;
    const float p = pointSize();
    const float y = LMImage::y1() + xOffset();
    const float startX = LMImage::x1() + 0.25f * p;
    const TrillEnd end = trillEnd();
    // Stops half a sign size short of the point where the note ends.
    const float endX = end.x - 0.5f * p;
    Score* owner = score();
    System* startSystem = owner != nullptr ? owner->findSystemFromMeasure(m_noteAssoc->measureNum()) : nullptr;
    System* endSystem = owner != nullptr ? owner->findSystemFromMeasure(end.measure) : nullptr;
    if (startSystem == nullptr || endSystem == nullptr || startSystem == endSystem) {
        drawer.PSTrillEnd(context.canvas, startX, y, endX, p, drawer.musicFont());
        return;
    }
    drawer.PSTrillEnd(context.canvas, startX, y, startSystem->rightEdge(), p, drawer.musicFont());
    const LMStaff* staff = m_noteAssoc->staffAssoc();
    // The line's distance from its staff is kept on each later system: a line at 730 over a staff
    // at 700 is drawn at 530 where the matching staff is at 500.
    const float dy = y - (staff != nullptr ? staff->y1() : 0.0f);
    const int32_t gStaff = staff != nullptr ? staff->gStaffNum() : 0;
    const Page* page = owner->findPageOfSystem(startSystem);
    System* system = startSystem;
    for (int32_t guard = 0; guard < 1000 && system != endSystem; ++guard) {
        system = owner->nextSystem(system);
        if (system == nullptr)
            break;
        // Systems on other pages are passed over here; drawPartialTrillLine can draw them,
        // starting from a given measure.
        if (owner->findPageOfSystem(system) != page)
            continue;
        const LMStaff* across = system->findGlobalStaff(gStaff);
        const float height = (across != nullptr ? across->y1() : 0.0f) + dy;
        const float right = system == endSystem ? endX : system->rightEdge();
        drawer.PSTrillEnd(context.canvas, system->leftEdgeAfterClef(), height, right, p, drawer.musicFont());
    }
}

// Continues a trill on the page holding firstMeasure, starting at that measure's system. The
// caller has to know that the trill reaches it, which crossesMeasure can tell.
void LMFermata::drawPartialTrillLine(const DrawContext& context, int32_t firstMeasure)
{
    if (trillLineGated() || m_noteAssoc == nullptr || score() == nullptr)
        return;
    Score* owner = score();
    Drawer& drawer = context.drawer;
    const float p = pointSize();
    const TrillEnd end = trillEnd();
    const float endX = end.x - 0.5f * p;
    System* endSystem = owner->findSystemFromMeasure(end.measure);
    System* system = owner->findSystemFromMeasure(firstMeasure);
    if (system == nullptr)
        return;
    const LMStaff* staff = m_noteAssoc->staffAssoc();
    // Uses calcY1() rather than the stored height, so the sign need not have been drawn first.
    const float dy = calcY1() + xOffset() - (staff != nullptr ? staff->y1() : 0.0f);
    const int32_t gStaff = staff != nullptr ? staff->gStaffNum() : 0;
    const Page* page = owner->findPageOfSystem(system);
    for (int32_t guard = 0; guard < 1000 && system != nullptr; ++guard) {
        // Leaves at the first system of another page, so a trill running on past this page fills
        // it to the last system's right edge.
        if (owner->findPageOfSystem(system) != page)
            return;
        const LMStaff* across = system->findGlobalStaff(gStaff);
        const float height = (across != nullptr ? across->y1() : 0.0f) + dy;
        const bool last = system == endSystem;
        drawer.PSTrillEnd(context.canvas, system->leftEdgeAfterClef(), height, last ? endX : system->rightEdge(), p,
            drawer.musicFont());
        if (last)
            return;
        system = owner->nextSystem(system);
    }
}

bool LMFermata::crossesMeasure(int32_t measure) const
{
    if (routineCode() != trillCode || m_noteAssoc == nullptr)
        return false;
    // The starting measure does not count but the end measure does: a trill from measure 3 to 5
    // crosses 4 and 5, not 3.
    return m_noteAssoc->measureNum() < measure && trillEnd().measure >= measure;
}

// Gives the area covered by the sign and its line. The height is the stored one, while x is
// computed afresh.
Rect LMFermata::getTrillEraseRect() const
{
    const float p = pointSize();
    const float y = LMImage::y1() + xOffset();
    Rect square {signX() - p / 2.0f, y - p / 2.0f, p, p};
    if (trillLineGated() || m_noteAssoc == nullptr)
        return square;
    const TrillEnd end = trillEnd();
    Score* owner = score();
    System* startSystem = owner != nullptr ? owner->findSystemFromMeasure(m_noteAssoc->measureNum()) : nullptr;
    System* endSystem = owner != nullptr ? owner->findSystemFromMeasure(end.measure) : nullptr;
    if (startSystem == nullptr || endSystem == nullptr || startSystem == endSystem) {
        // Within one system the square only ever grows to the right, so a very short trill still
        // covers the whole sign.
        const double width = end.x - square.x;
        if (width > p)
            square.width = width;
        return square;
    }
    // Across systems the area runs from the left edge of the last system to the right edge of the
    // first.
    const float left = endSystem->leftEdgeAfterClef();
    const float right = startSystem->rightEdge();
    // When the trill ends on another page, the area reaches from 0 up to just past the sign,
    // taking in the systems between.
    if (owner->findPageOfSystem(startSystem) != owner->findPageOfSystem(endSystem))
        return {left, 0.0, right - left, y + p};
    const LMStaff* staff = m_noteAssoc->staffAssoc();
    const float dy = y - (staff != nullptr ? staff->y1() : 0.0f);
    const LMStaff* across = endSystem->findGlobalStaff(staff != nullptr ? staff->gStaffNum() : 0);
    // The lower edge lies half a sign size under the last line. With y = 700, p = 20 and the last
    // line at 500, it is 490 and the height is 230.
    const float bottom = (across != nullptr ? across->y1() : 0.0f) + dy - 0.5f * p;
    return {left, bottom, right - left, y + p - bottom};
}

}  // namespace tessarel
