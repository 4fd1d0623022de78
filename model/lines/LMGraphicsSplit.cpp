// Which graphics are split over a system break, where their second point then
// stands, and the rectangles their pieces cover.
#include <algorithm>
#include <cmath>

#include "model/core/Score.h"
#include "model/lines/LMGraphics.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

// The routine code and the split state must both agree, so a graphic whose code changes while
// m_isSplit keeps an older value no longer counts as a split line.
bool LMGraphics::isSplitLine() const
{
    return routineCode() == horizontalLineCode && m_isSplit == SplitLine;
}

bool LMGraphics::isSplitTrill() const
{
    return routineCode() == trillCode && m_isSplit == SplitTrill;
}

// Each octava kind is matched with its own split value: an octavaCode graphic holding
// SplitOctavaBasso is not reported as split.
bool LMGraphics::isSplitOctava() const
{
    return (routineCode() == octavaCode && m_isSplit == SplitOctava)
        || (routineCode() == octavaBassoCode && m_isSplit == SplitOctavaBasso);
}

// Makes the same tests as isSplitLineKind plus isSplitCresc, so a new line-like split kind has to
// be added to both.
bool LMGraphics::isSplitGraphic() const
{
    return isSplitCresc() || isSplitLine() || isSplitTrill() || isSplitOctava() || isSplitPedal();
}

bool LMGraphics::isSplitLineKind() const
{
    return isSplitTrill() || isSplitOctava() || isSplitLine() || isSplitPedal();
}

// An empty system, or one whose first spine is null, gives 0, which a caller cannot tell from a
// real left edge at 0.
float LMGraphics::systemLeftX(const System& system)
{
    const auto& spines = system.systemSpine();
    return !spines.empty() && spines.front() != nullptr ? spines.front()->startMeasure() : 0.0f;
}

// The closing barline's x1 is preferred to the end of the last measure, which serves when that
// spine has no barline. As on the left side, 0 stands for a system without a usable spine.
float LMGraphics::systemRightX(const System& system)
{
    const auto& spines = system.systemSpine();
    if (spines.empty() || spines.back() == nullptr)
        return 0.0f;
    const MSpine& last = *spines.back();
    return last.barline() != nullptr ? last.barline()->x1() : last.endMeasure();
}

// A span of zero length gives the ratio 0, where the bare division would give infinity or NaN.
double LMGraphics::timeRatio(double d, double f)
{
    return f != 0.0 ? d / f : 0.0;
}

// Compares the systems by pointer. Two measures that both find no system therefore count as not
// crossing, while one found and one missing count as crossing.
bool LMGraphics::crossesSystemCres() const
{
    if (score() == nullptr)
        return false;
    return score()->findSystemFromMeasure(measureNum()) != score()->findSystemFromMeasure(m_measureNum2);
}

// ---- Detection ---------------------------------------------------------------------------------------

namespace {

// Both measures inside the score. A second measure past the end goes to the
// last measure rather than to none: a graphic without a second system would
// be drawn backwards across every system of the score.
void graphicsClampMeasures(LMGraphics& graphic, const Score& score)
{
    const auto count = static_cast<int32_t>(score.mInfoList().size());
    // Without measures count - 1 would be negative, so the numbers are left as they are.
    if (count <= 0)
        return;
    // In a score of 10 measures, measure 12 becomes 9. Negative numbers are not raised.
    if (graphic.measureNum() >= count)
        graphic.setMeasureNum(count - 1);
    if (graphic.measureNum2() >= count)
        graphic.setMeasureNum2(count - 1);
}

}  // namespace

// Works out afresh whether the two points lie in different systems, then brings m_staffAssoc2,
// m_isSplit, the coordinates and the score's list of split graphics into line with the answer.
// Unlike checkSystemBreak it looks the systems up itself, and it adds or removes without asking
// what the state was before.
void LMGraphics::checkSecondSystem()
{
    if (score() == nullptr)
        return;
    graphicsClampMeasures(*this, *score());
    // The lookups must follow the clamping, which may have changed either measure number.
    System* first = score()->findSystemFromMeasure(measureNum());
    System* second = score()->findSystemFromMeasure(m_measureNum2);
    const int32_t g = staffAssoc() != nullptr ? staffAssoc()->gStaffNum() : -1;
    if (first == second) {
        m_staffAssoc2 = staffAssoc();
        m_isSplit = NotSplit;
        score()->removeSplitGraphic(*this);
    } else {
        // The end is tied to the staff with the same global number in the other system. Without a
        // second system it is null, and setSplitCrescCoords then leaves the coordinates alone.
        m_staffAssoc2 = second != nullptr ? second->findGlobalStaff(g) : nullptr;
        // The systems differ here, so the measures do too and there is no tie to settle: measures
        // 3 to 9 give SplitCresc, 9 to 3 give SplitDecresc. The matching erase rectangles walk
        // forward and backward through the systems respectively.
        m_isSplit = measureNum() < m_measureNum2 ? SplitCresc : SplitDecresc;
        setSplitCrescCoords();
        score()->addSplitGraphic(*this);
    }
    if (m_crescMidY == 0.0f)
        calcDefaultMid();
}

namespace {

// Maps a line-like kind to its split value, the pairing that isSplitLine, isSplitTrill and
// isSplitOctava test for. Any other code yields NotSplit, even when the graphic does cross a
// break.
int32_t graphicsSplitKindOf(int32_t code)
{
    switch (code) {
    case LMGraphics::octavaCode: return LMGraphics::SplitOctava;
    case LMGraphics::octavaBassoCode: return LMGraphics::SplitOctavaBasso;
    case LMGraphics::trillCode: return LMGraphics::SplitTrill;
    case LMGraphics::horizontalLineCode: return LMGraphics::SplitLine;
    case LMGraphics::pedalLineCode: return LMGraphics::SplitPedal;
    default: return LMGraphics::NotSplit;
    }
}

}  // namespace

// The counterpart of checkSecondSystem for line-like kinds: the split value comes from the routine
// code and not from the direction, and there is no hairpin middle to carry along.
void LMGraphics::checkSecondSystemTrillLine()
{
    if (score() == nullptr)
        return;
    graphicsClampMeasures(*this, *score());
    System* first = score()->findSystemFromMeasure(measureNum());
    System* second = score()->findSystemFromMeasure(m_measureNum2);
    const int32_t g = staffAssoc() != nullptr ? staffAssoc()->gStaffNum() : -1;
    if (first == second) {
        m_staffAssoc2 = staffAssoc();
        // A pedal line stays in the score's split list even when it fits on one system, and its
        // m_isSplit is left untouched here.
        if (routineCode() == pedalLineCode) {
            score()->addSplitGraphic(*this);
        } else {
            m_isSplit = NotSplit;
            score()->removeSplitGraphic(*this);
        }
        return;
    }
    m_isSplit = graphicsSplitKindOf(routineCode());
    m_staffAssoc2 = second != nullptr ? second->findGlobalStaff(g) : nullptr;
    setSplitTrillLineCoords();
    score()->addSplitGraphic(*this);
}

// Takes systems the caller has already looked up and edits the score's split list only when the
// graphic changes between split and whole. The measures are not clamped here.
void LMGraphics::checkSystemBreak(System* first, System* second)
{
    const int32_t g = staffAssoc() != nullptr ? staffAssoc()->gStaffNum() : -1;
    if (first == second) {
        // Tests the end staff from before this call, so it has to run before m_staffAssoc2 is set
        // again below.
        if (m_staffAssoc2 != nullptr)
            adjustToStaff();
        // Reads the old split state to learn whether the graphic was listed, so the reset to
        // NotSplit must come after it.
        if (m_isSplit != NotSplit && score() != nullptr)
            score()->removeSplitGraphic(*this);
        m_staffAssoc2 = staffAssoc();
        m_isSplit = NotSplit;
        return;
    }
    // Likewise reads the old state: a hairpin that was already split is not filed a second time.
    if (m_isSplit == NotSplit && score() != nullptr)
        score()->addSplitGraphic(*this);
    m_isSplit = m_measureNum2 > measureNum() ? SplitCresc : SplitDecresc;
    m_staffAssoc2 = second != nullptr ? second->findGlobalStaff(g) : nullptr;
    setSplitCrescCoords();
}

void LMGraphics::checkSystemBreakLineTrill(System* first, System* second)
{
    const int32_t g = staffAssoc() != nullptr ? staffAssoc()->gStaffNum() : -1;
    if (first == second) {
        if (m_staffAssoc2 != nullptr)
            adjustToStaff();
        m_staffAssoc2 = staffAssoc();
        if (routineCode() == pedalLineCode) {
            if (score() != nullptr)
                score()->addSplitGraphic(*this);
        } else {
            if (m_isSplit != NotSplit && score() != nullptr)
                score()->removeSplitGraphic(*this);
            m_isSplit = NotSplit;
        }
        return;
    }
    // A pedal line is filed whatever its earlier state, since m_isSplit does not tell whether it
    // is listed; other kinds are filed only on turning split.
    if (score() != nullptr && (m_isSplit == NotSplit || routineCode() == pedalLineCode))
        score()->addSplitGraphic(*this);
    m_isSplit = graphicsSplitKindOf(routineCode());
    m_staffAssoc2 = second != nullptr ? second->findGlobalStaff(g) : nullptr;
    setSplitTrillLineCoords();
}

// Settles what happens when the second point lies in another system. Hairpins and line-like kinds
// may run over the break and go to the two checkSystemBreak methods; any other kind has its end
// pulled back into the first system.
void LMGraphics::checkSecondPoint()
{
    if (score() == nullptr)
        return;
    System* first = score()->findSystemFromMeasure(measureNum());
    System* second = score()->findSystemFromMeasure(m_measureNum2);
    const int32_t code = routineCode();
    if (code == hairpinCode) {
        checkSystemBreak(first, second);
        return;
    }
    if (first == second)
        return;
    // A plain line running forward with both ends on the same step is level, so it becomes a
    // horizontal line, a kind that can be split. A sloping line is left to be cut back below.
    if (code == lineCode && m_measureNum2 > measureNum() && m_steps2 == steps())
        setRoutineCode(horizontalLineCode);
    // code still holds the kind from before the change above, so the horizontal line test has to
    // ask routineCode() again.
    if (routineCode() == horizontalLineCode || code == trillCode || code == octavaCode || code == octavaBassoCode
        || code == pedalLineCode) {
        checkSystemBreakLineTrill(first, second);
        return;
    }
    if (first == nullptr)
        return;
    // Every other kind stays on its first point's system.
    const float inset = code == measureRestCode || code == fixedMeasureRestCode ? 1.0f : 0.25f;
    // The end goes to the edge of the first system that faces it. Forward, that is the last
    // measure: with 4 beats the end lands on beat 3.75, or 3 for the measure rests. Backward, it
    // is the first measure, at beat 0.25 or 1.
    if (m_measureNum2 > measureNum()) {
        m_measureNum2 = first->lastMeasure();
        const MSpine* spine = score()->spineFromMeasure(m_measureNum2);
        m_beatPos2 = static_cast<float>(spine != nullptr ? spine->numBeats() : 0) - inset;
    } else {
        m_measureNum2 = first->firstMeasure();
        m_beatPos2 = inset;
    }
    // Looked up again because m_measureNum2 has just changed. The end now shares the first point's
    // system, so x is counted from the first staff.
    const MSpine* spine = score()->spineFromMeasure(m_measureNum2);
    const float staffX = staffAssoc() != nullptr ? staffAssoc()->x1() : 0.0f;
    setx2(staffX + (spine != nullptr ? spine->getBeatPos(m_beatPos2) : 0.0f));
}

// Moves only the end's height, to m_steps2 on the second staff: a staff at y 100 with a staffSpace
// of 4 and steps2 of -3 gives y2 = 88. Without a second staff nothing moves.
void LMGraphics::setSplitTrillLineCoords()
{
    if (m_staffAssoc2 == nullptr)
        return;
    // A pedal line's end stays on the lyric line of its own system.
    if (routineCode() == pedalLineCode) {
        sety2(m_staffAssoc2->y1() + m_staffAssoc2->staffSpace() * static_cast<float>(m_steps2));
        return;
    }
    setCoords(x1(), y1(), x2(), m_staffAssoc2->y1() + m_staffAssoc2->staffSpace() * static_cast<float>(m_steps2));
}

void LMGraphics::setSplitCrescCoords()
{
    if (m_staffAssoc2 == nullptr)
        return;
    // The middle's distance from y2 must be taken before setCoords moves y2. With y2 at 110 and
    // the middle at 104, a move of y2 to 60 puts the middle at 54, so the opening keeps its size
    // and side.
    const float h = y2() - m_crescMidY;
    setCoords(x1(), y1(), x2(), m_staffAssoc2->y1() + m_staffAssoc2->staffSpace() * static_cast<float>(m_steps2));
    m_crescMidY = y2() - h;
}

// ---- Erase rectangles ------------------------------------------------------------------------------------

Rect LMGraphics::calcSplitEraseRect() const
{
    const LMStaff* a = staffAssoc();
    const LMStaff* b = m_staffAssoc2;
    const float h = pointSize();
    // With a staff or the score missing, the result is an empty rectangle at the first point.
    if (a == nullptr || b == nullptr || score() == nullptr)
        return {x1(), y1(), 0.0, 0.0};
    // On one page the two staves bound the area, with half the point size added above and below.
    // The second staff is taken to have the smaller y.
    if (score()->findPageOfMeasure(measureNum()) == score()->findPageOfMeasure(m_measureNum2)) {
        const float low = b->y1() + b->staffSpace() * static_cast<float>(m_steps2) - h / 2.0f;
        const float high = a->y1() + a->staffSpace() * static_cast<float>(steps()) + h / 2.0f;
        return {b->x1(), low, a->x2() - b->x1(), high - low};
    }
    float low = y1();
    float high = y1();
    const System* last = score()->findSystemFromMeasure(m_measureNum2);
    const System* system = score()->findSystemFromMeasure(measureNum());
    // Visits the systems strictly between the two ends, whose own heights come from y1() and y2().
    // Systems without this staff are passed over.
    for (system = system != nullptr ? score()->nextSystem(system) : nullptr; system != nullptr && system != last;
         system = score()->nextSystem(system)) {
        if (const LMStaff* t = system->findStaffObjIfPresentWithGNum(a->gStaffNum())) {
            const float y = t->y1() + t->staffSpace() * static_cast<float>(steps());
            low = std::min(low, y);
            high = std::max(high, y);
        }
    }
    low = std::min(low, y2());
    high = std::max(high, y2());
    return {a->x1(), low - h / 2.0f, b->x2() - a->x1(), (high - low) + h};
}

namespace {

// The step range a split hairpin's pieces can reach, opening included.
void graphicsSplitStepRange(const LMGraphics& graphic, const LMStaff& a, float& hi, float& lo)
{
    const auto hi0 = static_cast<float>(std::max(graphic.steps(), graphic.steps2()));
    const auto lo0 = static_cast<float>(std::min(graphic.steps(), graphic.steps2()));
    const float space = a.staffSpace();
    // Twice the distance from the middle to y2, expressed in steps; a zero staffSpace counts as no
    // opening. With y2 6 above the middle and a space of 4, o is 3.
    const float o = space != 0.0f ? 2.0f * (graphic.y2() - graphic.crescMidY()) / space : 0.0f;
    // The opening reaches down from y2 when y2 is above the middle, otherwise up. With both steps
    // at 2 and o = 3 the range is 3 down to -2; with o = -3 it is 6 down to 1. Truncation takes
    // off less than a step, so the extra step still covers the opening.
    if (graphic.y2() > graphic.crescMidY()) {
        hi = hi0 + 1.0f;
        lo = std::trunc(lo0 - o - 1.0f);
    } else {
        hi = std::trunc(-o + hi0 + 1.0f);
        lo = lo0 - 1.0f;
    }
}

}  // namespace

// Erase area of a hairpin whose second point lies in a later system.
Rect LMGraphics::calcSplitCrescEraseRect() const
{
    const LMStaff* a = staffAssoc();
    const LMStaff* b = m_staffAssoc2;
    if (a == nullptr || b == nullptr || score() == nullptr)
        return {x1(), y1(), 0.0, 0.0};
    float hi = 0.0f;
    float lo = 0.0f;
    graphicsSplitStepRange(*this, *a, hi, lo);
    // On one page the later system is taken to have the smaller y, so the bottom comes from the
    // second staff and the top from the first.
    if (score()->findPageOfMeasure(measureNum()) == score()->findPageOfMeasure(m_measureNum2)) {
        const float low = b->y1() + b->staffSpace() * lo;
        const float high = a->y1() + a->staffSpace() * hi;
        return {b->x1(), low, a->x2() - b->x1(), high - low};
    }
    float low = a->y1() + a->staffSpace() * lo;
    float high = a->y1() + a->staffSpace() * hi;
    const System* last = score()->findSystemFromMeasure(m_measureNum2);
    const System* system = score()->findSystemFromMeasure(measureNum());
    for (system = system != nullptr ? score()->nextSystem(system) : nullptr; system != nullptr && system != last;
         system = score()->nextSystem(system)) {
        if (const LMStaff* t = system->findStaffObjIfPresentWithGNum(a->gStaffNum())) {
            // Both ends of the step range go into the minimum and maximum, so the result does not
            // depend on which of them lies lower.
            low = std::min({low, t->y1() + a->staffSpace() * lo, t->y1() + a->staffSpace() * hi});
            high = std::max({high, t->y1() + a->staffSpace() * lo, t->y1() + a->staffSpace() * hi});
        }
    }
    low = std::min({low, b->y1() + b->staffSpace() * lo, b->y1() + b->staffSpace() * hi});
    high = std::max({high, b->y1() + b->staffSpace() * lo, b->y1() + b->staffSpace() * hi});
    return {a->x1(), low, b->x2() - a->x1(), high - low};
}

// Mirrors calcSplitCrescEraseRect for a second point in an earlier system: on one page the first
// staff gives the bottom and the second the top, and across pages the walk goes backward with
// prevSystem. A change to one usually belongs in both.
Rect LMGraphics::calcSplitDecrescEraseRect() const
{
    const LMStaff* a = staffAssoc();
    const LMStaff* b = m_staffAssoc2;
    if (a == nullptr || b == nullptr || score() == nullptr)
        return {x1(), y1(), 0.0, 0.0};
    float hi = 0.0f;
    float lo = 0.0f;
    graphicsSplitStepRange(*this, *a, hi, lo);
    if (score()->findPageOfMeasure(measureNum()) == score()->findPageOfMeasure(m_measureNum2)) {
        const float low = a->y1() + a->staffSpace() * lo;
        const float high = b->y1() + b->staffSpace() * hi;
        return {a->x1(), low, b->x2() - a->x1(), high - low};
    }
    float low = a->y1() + a->staffSpace() * lo;
    float high = a->y1() + a->staffSpace() * hi;
    const System* last = score()->findSystemFromMeasure(m_measureNum2);
    const System* system = score()->findSystemFromMeasure(measureNum());
    for (system = system != nullptr ? score()->prevSystem(system) : nullptr; system != nullptr && system != last;
         system = score()->prevSystem(system)) {
        if (const LMStaff* t = system->findStaffObjIfPresentWithGNum(a->gStaffNum())) {
            low = std::min({low, t->y1() + a->staffSpace() * lo, t->y1() + a->staffSpace() * hi});
            high = std::max({high, t->y1() + a->staffSpace() * lo, t->y1() + a->staffSpace() * hi});
        }
    }
    low = std::min({low, b->y1() + b->staffSpace() * lo, b->y1() + b->staffSpace() * hi});
    high = std::max({high, b->y1() + b->staffSpace() * lo, b->y1() + b->staffSpace() * hi});
    return {a->x1(), low, b->x2() - a->x1(), high - low};
}

}  // namespace tessarel
