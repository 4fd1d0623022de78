/*
 * Keeps two-point graphics anchored and handles their style, copies and archive form. The routine
 * code decides how the points depend on each other: the setters tie x for vertical kinds and y for
 * horizontal ones. After a move, calcOffsets turns coordinates into measure, beats, staff and
 * steps; adjustToSpine and adjustToStaff turn these back into coordinates. Both points count their
 * steps from one staff, and one field table serves copying, encoding and decoding.
 */
#include "model/lumora/LMLumoraGraphics.h"

#include <algorithm>
#include <cmath>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

LMLumoraGraphics::LMLumoraGraphics()
{
    setNumCP(2);
    setPointSize(24.0f);
}

// The fill is reset first, so a box filled by word 9 that then gets word 3 becomes an outline of
// width 3. A word with no case and outside 1 to 7, such as 11, leaves the width as it was.
void LMLumoraGraphics::setLineWidthLM(int32_t word)
{
    m_fillMethod = outline;
    switch (word) {
    case 0:
        m_lineWidth = 1.0f;
        m_isDashed = true;
        break;
    case 8:
        m_lineWidth = 1.0f;
        m_fillMethod = filledWhite;
        break;
    case 9:
        m_lineWidth = 1.0f;
        m_fillMethod = filledBlack;
        break;
    case 10: m_lineWidth = 0.25f; break;
    case 12:
    case 13:
        m_lineWidth = 1.0f;
        m_lineType = glissandoLine;
        // Words 12 and 13 differ only in point size; lumoraStyleWord tells them apart by a limit
        // of 30, between 24 and 36.
        setPointSize(word == 12 ? 24.0f : 36.0f);
        break;
    default:
        if (word >= 1 && word <= 7)
            m_lineWidth = static_cast<float>(word);
        break;
    }
}

// The order of the tests matters: setLineWidthLM gives glissando, filled and dashed styles a width
// of 1, so testing the width first would turn them all into word 1.
int32_t LMLumoraGraphics::lumoraStyleWord() const
{
    if (m_lineType == glissandoLine)
        return pointSize() > 30.0f ? 13 : 12;
    if (m_fillMethod == filledWhite)
        return 8;
    if (m_fillMethod == filledBlack)
        return 9;
    if (m_isDashed)
        return 0;
    if (m_lineWidth == 0.25f)
        return 10;
    // The negated test also catches NaN. A width of 0.5 gives 11, which setLineWidthLM reads
    // without changing the width.
    if (!(m_lineWidth >= 1.0f))
        return 11;
    return static_cast<int32_t>(std::min(m_lineWidth, 7.0f));
}

// The present width is saved along with the beats, so both points must be placed before this call.
void LMLumoraGraphics::setDeltaBeat2(float beats)
{
    m_second.deltaBeat2 = beats;
    m_second.savedWidth = x2() - x1();
}

void LMLumoraGraphics::countSteps2()
{
    if (staffAssoc() != nullptr)
        m_second.steps2 = stepsOf(y2());
}

void LMLumoraGraphics::setY2FromSteps(int32_t steps)
{
    if (const LMStaff* staff = staffAssoc())
        sety2(staff->y1() + static_cast<float>(steps) * staff->staffSpace());
}

void LMLumoraGraphics::setBeatPosFromX2()
{
    // One measure per page: the second point stays in its page's measure.
    m_second.measureNum2 = measureNum();
    if (score() != nullptr)
        m_second.beatPos2 = score()->getBeatPosFromXInMeasure(x2(), m_second.measureNum2);
}

void LMLumoraGraphics::calcOffsets2()
{
    setBeatPosFromX2();
    countSteps2();
}

void LMLumoraGraphics::setX2FromBeatPos()
{
    setx2(lumoraSpineX(m_second.measureNum2, m_second.beatPos2));
}

void LMLumoraGraphics::setX1FromSpine()
{
    // Both points shift by one amount through the base setters, because this class's setx1 could
    // swap them halfway. With x1 at 100, x2 at 160 and the beat at 170, moved is 70 and the points
    // land at 170 and 230; setx1(170) would have found 170 past 160.
    const float moved = lumoraSpineX(measureNum(), beatPos()) - x1();
    LMImage::setx1(x1() + moved);
    LMImage::setx2(x2() + moved);
}

void LMLumoraGraphics::forceX2()
{
    setX1FromSpine();
    // The shifted x2 may lie over another beat, so beatPos2 is found again from it.
    setBeatPosFromX2();
}

bool LMLumoraGraphics::isVerticalKind() const
{
    switch (routineCode()) {
    case curlyBraceCode:
    case curlyBraceCode2:
    case curlyBraceCode3:
    case straightBraceCode:
    case arpeggioCode:
    case lineCode1:
    case dashedLineCode1: return true;
    default: return false;
    }
}

bool LMLumoraGraphics::isHorizontalKind() const
{
    switch (routineCode()) {
    case trillCode:
    case octavaAboveCode:
    case octavaBelowCode:
    case lineCode3:
    case dashedLineCode2:
    case measureRestCode: return true;
    default: return false;
    }
}

void LMLumoraGraphics::setx1(float x)
{
    LMImage::setx1(x);
    if (isVerticalKind()) {
        if (!gotSecondCP())
            LMImage::setx2(x);
        return;
    }
    // These kinds may run from right to left, so their points are not swapped.
    switch (routineCode()) {
    case slashCode:
    case hairpinCode:
    case lineCode2:
    case styledLineCode: return;
    default: break;
    }
    // An x2 of 0 counts as not yet placed, so x1 can be set before x2. With x2 at 100, setx1(120)
    // ends with x1 at 100 and x2 at 120.
    if (x > x2() && x2() != 0.0f)
        swapX();
}

void LMLumoraGraphics::setx2(float x)
{
    LMImage::setx2(x);
    if (isVerticalKind() && !gotFirstCP())
        LMImage::setx1(x);
}

void LMLumoraGraphics::sety1(float y)
{
    // Taken before y1 is overwritten. A hairpin's y2 moves by the same amount, which keeps its
    // opening, since that is measured from y1 to y2.
    const float moved = y - y1();
    LMImage::sety1(y);
    if (isHorizontalKind())
        LMImage::sety2(y);
    else if (routineCode() == hairpinCode && !gotSecondCP())
        LMImage::sety2(y2() + moved);
}

void LMLumoraGraphics::sety2(float y)
{
    LMImage::sety2(y);
}

void LMLumoraGraphics::swapX()
{
    const float left = x2();
    LMImage::setx2(x1());
    LMImage::setx1(left);
}

void LMLumoraGraphics::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMLumoraGraphics::adjustToNewPoint2(const Point& point)
{
    setx2(static_cast<float>(point.x));
    sety2(static_cast<float>(point.y));
}

void LMLumoraGraphics::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc()) {
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
        // y2 has to be set last, since sety1 may already have moved it for horizontal kinds and
        // hairpins.
        sety2(staff->y1() + static_cast<float>(m_second.steps2) * staff->staffSpace());
    }
    getExtendedEraseRect();
}

void LMLumoraGraphics::adjustToSpine()
{
    setx1(lumoraSpineX(measureNum(), beatPos()));
    setX2FromBeatPos();
    getExtendedEraseRect();
}

void LMLumoraGraphics::calcOffsets()
{
    if (score() == nullptr)
        return;
    // The measure comes first because the beat is looked up in it, and the staff comes before the
    // steps counted from it. Only y1 chooses the staff; y2 is then counted from the same one,
    // however far away it lies.
    score()->checkInSameMeasure(*this);
    setBeatPos(score()->getBeatPosFromXInMeasure(x1(), measureNum()));
    if (LMStaff* staff = score()->closestStaff(y1()))
        setStaffAssoc(staff);
    countSteps();
    calcOffsets2();
}

void LMLumoraGraphics::transposeSteps(int32_t count)
{
    setSteps(steps() + count);
    m_second.steps2 += count;
    setY1FromSteps(steps());
    setY2FromSteps(m_second.steps2);
}

// Each case gives the bare area, and half the point size is then added on every side. A code
// without a case ends up with a square, one point size wide, around the first point.
Rect LMLumoraGraphics::getEraseRect() const
{
    const double ps = pointSize();
    const double ax = x1();
    const double ay = y1();
    const double bx = x2();
    const double by = y2();
    Rect rect;
    switch (routineCode()) {
    case curlyBraceCode:
    case curlyBraceCode2:
    case curlyBraceCode3:
    case straightBraceCode:
    case arpeggioCode: rect = {ax - 5.0, std::min(ay, by) - 12.0, 10.0, std::fabs(by - ay) + 24.0}; break;
    case slashCode:
    case eraserHorizontalCode:
    case eraserFreeCode:
    case eraserVerticalCode:
    case tupletAboveCode:
    case tupletBelowCode:
    case lineCode1:
    case dashedLineCode1:
    case lineCode2:
    case lineCode3:
    case dashedLineCode2:
    case boxCode:
    case ovalCode:
    case styledLineCode:
        rect = {std::min(ax, bx), std::min(ay, by), std::fabs(bx - ax), std::fabs(by - ay)};
        break;
    case trillCode: rect = {ax, ay - 5.0, bx - ax + ps / 2.0, 10.0}; break;
    case octavaAboveCode:
    case octavaBelowCode:
    case measureRestCode: rect = {ax, ay - 5.0, bx - ax, 10.0}; break;
    case hairpinCode: {
        // y1 is the hairpin's axis and the distance to y2 is half its opening. From (100, 50) to
        // (160, 56) the area is {100, 44, 60, 12}; at point size 24 it grows to {88, 32, 84, 36}.
        const double half = std::fabs(by - ay);
        rect = {std::min(ax, bx), ay - half, std::fabs(bx - ax), 2.0 * half};
        break;
    }
    default: rect = {ax, ay, 0.0, 0.0}; break;
    }
    const double grow = ps / 2.0;
    return {rect.x - grow, rect.y - grow, rect.width + 2.0 * grow, rect.height + 2.0 * grow};
}

std::shared_ptr<LMImage> LMLumoraGraphics::copyWithZone() const
{
    auto copy = std::make_shared<LMLumoraGraphics>();
    copyDataTo(*copy);
    return copy;
}

// The line type goes with every copy, so that undo and paste keep a line's style.
void LMLumoraGraphics::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    if (auto* graphics = dynamic_cast<LMLumoraGraphics*>(&target))
        archiveFields().copy(*this, *graphics);
}

bool LMLumoraGraphics::activityWritesSavedWidth(int32_t activity)
{
    return activity == CutCopyDelete || activity == PartExtraction;
}

bool LMLumoraGraphics::activityReadsSavedWidth(int32_t activity)
{
    return activity == InsertPaste || activity == ExactPaste;
}

// Copying, encoding, decoding and the registered layout all use this table, so a member added to
// the class needs an entry here or copies and archives lose it. The savedWidth entry copies
// whatever the activity is; only its archive functions ask for it.
const FieldTable<LMLumoraGraphics>& LMLumoraGraphics::archiveFields()
{
    using F = FieldsOf<LMLumoraGraphics>;
    using G = LMLumoraGraphics;
    static const FieldTable<LMLumoraGraphics> table {"Lumora graphics",
        {
            F::real<&G::m_lineWidth>(0, "lineWidth"),
            F::real<&G::m_second, &LumoraSecondPoint::beatPos2>(0, "beatPos2"),
            F::real<&G::m_second, &LumoraSecondPoint::deltaBeat2>(0, "deltaBeat2"),
            F::integer<&G::m_fillMethod>(0, "fillMethod"),
            F::integer<&G::m_second, &LumoraSecondPoint::measureNum2>(0, "measureNum2"),
            F::integer<&G::m_second, &LumoraSecondPoint::steps2>(0, "steps2"),
            F::integer<&G::m_drawNumber>(0, "drawNumber"),
            F::integer<&G::m_lineType>(0, "lineType"),
            F::flag<&G::m_isDashed>(0, "isDashed"),
            F::integer<&G::m_tupletValue>(0, "tupletValue"),
            F::custom(
                 1, "savedWidth",
                 [](G& graphic, Coder& coder) {
                     // This form carries no key: a value is found by its place in the stream, so
                     // the reader must expect it exactly when it was written.
                     if (activityWritesSavedWidth(ArchiveContext::current().activity))
                         coder.encodeValueOfObjCType("f", graphic.m_second.savedWidth);
                 },
                 [](G& graphic, Coder& coder) {
                     if (activityReadsSavedWidth(ArchiveContext::current().activity))
                         coder.decodeValueOfObjCType("f", graphic.m_second.savedWidth);
                 },
                 [](G& graphic, Coder& coder) {
                     if (activityWritesSavedWidth(ArchiveContext::current().activity))
                         coder.encodeFloatForKey(graphic.m_second.savedWidth, "savedWidth");
                 },
                 [](G& graphic, Coder& coder) {
                     if (activityReadsSavedWidth(ArchiveContext::current().activity))
                         graphic.m_second.savedWidth = coder.decodeFloatForKey("savedWidth");
                 },
                 [](const G& from, G& to) { to.m_second.savedWidth = from.m_second.savedWidth; })
                .typedAs("f", {"savedWidth"}),
        }};
    return table;
}

void LMLumoraGraphics::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraGraphics>("LMLumoraGraphics", 0, "LMLumoraImage");
    registry.setFieldLayout("LMLumoraGraphics", [] { return archiveFields().layout(); });
}

void LMLumoraGraphics::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMLumoraGraphics::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    archiveFields().decode(*this, coder);
    // NaN is not below zero, so isfinite has to catch it. The 0 put in its place makes a plain
    // undashed line export as style word 11.
    if (!std::isfinite(m_lineWidth) || m_lineWidth < 0.0f)
        m_lineWidth = 0.0f;
}

}  // namespace tessarel
