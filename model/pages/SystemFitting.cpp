/*
 * Fits a system's measures to the width of its staves and brings what hangs on them back into
 * place. A width is split into a fixed part, the indent and the signatures, and a rest that is
 * scaled by one ratio; starts and widths are set first, and beats, barlines and buttons are then
 * recalculated from them. Further passes move clefs, brace and notes to the staves or spines. The
 * last part works out the rectangle the system covers and notes whether it overlaps its neighbours
 * on the page.
 */
#include "model/pages/System.h"

#include <cmath>

#include "model/core/Score.h"
#include "model/signs/LMClef.h"
#include "model/staves/LMStaff.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"

namespace tessarel {

namespace {

// Width ratio of a fit; a system whose measures have no width left cannot be
// scaled, so it keeps its measures as they are.
float fitRatio(float wanted, float present)
{
    if (present == 0.0f) {
        return 1.0f;
    }
    // A very small present width can push the quotient to infinity, and a width that is not a
    // number gets past the zero test; both end as ratio 1.
    const float ratio = wanted / present;
    return std::isfinite(ratio) ? ratio : 1.0f;
}

}  // namespace

// Room at the start of the staff before the first signature or beat: 18 points at size 24, or 30
// in a spatial score.
float System::indent() const
{
    const LMStaff* top = topStaff();
    const float pointSize = top != nullptr ? top->pointSize() : 0.0f;
    const bool spatial = m_score != nullptr && m_score->spatialScore();
    return 0.75f * pointSize + (spatial ? 0.5f * pointSize : 0.0f);
}

// The index counts from the system's first measure, not from the start of the score.
float System::signatureWidthOf(int32_t index) const
{
    const MeasureInfo* info = m_score != nullptr ? m_score->measureInfo(m_firstMeasure + index) : nullptr;
    return info != nullptr ? info->signatureWidth() : 0.0f;
}

float System::fixedWidth() const
{
    float width = indent();
    for (std::size_t i = 0; i < m_systemSpine.size(); ++i) {
        width += signatureWidthOf(static_cast<int32_t>(i));
    }
    return width;
}

// The position comes from the barline's button, the part that moveFinalBarlineBy shifts, so a
// shift counts here at once.
float System::lastBarline() const
{
    if (m_systemSpine.empty() || m_systemSpine.back()->barlineButton() == nullptr) {
        return leftEdge();
    }
    return m_systemSpine.back()->barlineButton()->xPos();
}

// Scales the measures so that the last barline lands on x, a page position. With the left edge at
// 50, a fixed width of 60 and the last barline at 410, the measures hold 300; stretching to 560
// wants 450, so the ratio is 1.5.
void System::stretchMeasuresTo(float x)
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return;
    }
    const float fixed = fixedWidth();
    const float left = top->x1();
    const float ratio = fitRatio(x - left - fixed, lastBarline() - left - fixed);
    // Measured from the staff's left end, unlike x, so the left edge is not added.
    float a = indent();
    for (std::size_t i = 0; i < m_systemSpine.size(); ++i) {
        MSpine& spine = *m_systemSpine[i];
        a += signatureWidthOf(static_cast<int32_t>(i));
        // Read before the start and width change, because the beats are stretched from where the
        // first one stood.
        const float firstBeat = spine.firstBeatPos();
        spine.setXStart(a);
        spine.stretchByRatio(ratio);
        // The width is read after stretching, so the next measure starts at the new end of this
        // one.
        a += spine.mWidth();
        spine.stretchBeatsFrom(firstBeat);
    }
    adjustBeats();
    if (!m_systemSpine.empty()) {
        // Puts the last barline exactly on x, whatever rounding has gathered in the summed widths.
        // The other barlines are refreshed after it.
        m_systemSpine.back()->setBarlineTo(x);
    }
    recalcBarlines();
}

void System::stretchMeasures()
{
    if (const LMStaff* top = topStaff()) {
        // Room reserved for cautionary signatures stays free between the last barline and the
        // staff's end.
        stretchMeasuresTo(top->x2() - (m_tsWidth + m_ksWidth));
    }
}

// Rescales for a new left edge, read from the horizontal handle, while the top staff still holds
// the old one. With the right edge at 560, a fixed width of 60 and the left edge going from 50 to
// 140, the measures shrink from 450 to 360, a ratio of 0.8. A handle resting on the staff's left
// end gives 1. Starts and widths are all it sets; recalcSystem does the steps that follow.
void System::adjustMeasures()
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return;
    }
    const float fixed = fixedWidth();
    const float right = top->x2();
    const float newLeft = m_systemButtonH ? m_systemButtonH->xPos() : top->x1();
    const float ratio = fitRatio(right - newLeft - fixed, right - top->x1() - fixed);
    float a = indent();
    for (std::size_t i = 0; i < m_systemSpine.size(); ++i) {
        MSpine& spine = *m_systemSpine[i];
        a += signatureWidthOf(static_cast<int32_t>(i));
        spine.setXStart(a);
        spine.stretchByRatio(ratio);
        a += spine.mWidth();
    }
}

int32_t System::setBarlinesFromMeasuresWidth(const std::vector<float>& widths)
{
    const LMStaff* first = topStaff();
    if (first == nullptr) {
        return m_mInSystem;
    }
    const float imageSize = m_score != nullptr ? m_score->currentImageSize() : 24.0f;
    float sum = 0.0f;
    // The last measure is left out, so its barline stays where it is. A width of zero or less
    // skips that barline and adds nothing to the sum.
    for (std::size_t i = 0; i + 1 < m_systemSpine.size() && i < widths.size(); ++i) {
        if (widths[i] > 0.0f) {
            // Widths come in eighths of the score's image size.
            sum += widths[i] * imageSize / 8.0f;
            m_systemSpine[i]->setBarlineTo(first->x1() + sum);
        }
    }
    return m_mInSystem;
}

float System::availableWidth() const
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return 0.0f;
    }
    // Taking the indent off the fixed width leaves the signatures alone; the plain 0.75 of the
    // size is then put back. The extra indent of a spatial score is therefore not subtracted here.
    return top->x2() - top->x1() - (fixedWidth() - indent() + 0.75f * top->pointSize());
}

int32_t System::totalBeats32nds() const
{
    int32_t total = 0;
    for (int32_t i = 0; i < m_mInSystem; ++i) {
        if (const MeasureInfo* info = m_score != nullptr ? m_score->measureInfo(m_firstMeasure + i) : nullptr) {
            total += info->num32nds();
        }
    }
    return total;
}

float System::leftEdge() const
{
    const LMStaff* top = topStaff();
    return top != nullptr ? top->x1() : 0.0f;
}

float System::rightEdge() const
{
    const LMStaff* top = topStaff();
    return top != nullptr ? top->x2() : 0.0f;
}

// Counts the first measure's key signature when it is displayed, but not a time signature.
float System::leftEdgeAfterClef() const
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return 0.0f;
    }
    const MeasureInfo* info = m_score != nullptr ? m_score->measureInfo(m_firstMeasure) : nullptr;
    const float keySig = info != nullptr && info->displayKeySig() ? info->keySigWidth() : 0.0f;
    return top->x1() + 0.75f * top->pointSize() + keySig;
}

// ---- Recalculation --------------------------------------------------------------------------

void System::recalcSystem()
{
    // The order matters: beats are set from the new measure starts and widths, and the barlines
    // and spine buttons are brought up to date after them.
    adjustMeasures();
    adjustBeats();
    recalcBarlines();
    recalcSpine();
}

void System::checkStaffBreaks()
{
    for (const auto& spine : m_systemSpine) {
        spine->checkStaffBreaks();
    }
}

void System::adjustBeats()
{
    for (const auto& spine : m_systemSpine) {
        spine->setAllBeats();
    }
}

void System::adjustBeatsAndBarlines()
{
    for (const auto& spine : m_systemSpine) {
        spine->setAllBeatsAndBarline();
    }
}

void System::recalcSpine()
{
    for (const auto& spine : m_systemSpine) {
        spine->recalcButtons();
    }
}

void System::recalcBarlines()
{
    for (const auto& spine : m_systemSpine) {
        spine->recalcBarline();
    }
}

void System::recalcBrace()
{
    const LMStaff* top = topStaff();
    const LMStaff* bottom = bottomStaff();
    if (top == nullptr || bottom == nullptr) {
        return;
    }
    // Both x values are the staff's left end, as the brace is anchored to a vertical line there
    // and not to a box.
    m_brace->setx1(top->x1());
    m_brace->setx2(top->x1());
    m_brace->sety1(top->top());
    m_brace->sety2(bottom->bottom());
}

void System::recalcClefs()
{
    for (std::size_t i = 0; i < m_staffList.size() && i < m_clefList.size(); ++i) {
        LMClef& clef = *m_clefList[i];
        // Insets the clef slightly from the staff's left end: 2 points at size 24.
        clef.setx1(m_staffList[i]->x1() + clef.pointSize() / 12.0f);
        clef.sety1(m_staffList[i]->y1());
    }
}

// Counts empty measures from the end backwards, up to count, and stops at the first that holds
// music or has a compression factor above zero. The system's first measure is not considered, so
// at least one is left out of the result. For example, with five measures of which the last two
// hold just rests, a count of 3 gives 2.
int32_t System::lastMeasuresAreEmpty(int32_t count) const
{
    if (count < 1 || m_score == nullptr) {
        return 0;
    }
    const MeasureMaster& store = m_score->measureMaster();
    int32_t empty = 0;
    for (int32_t i = static_cast<int32_t>(m_systemSpine.size()) - 1; i >= 1 && empty < count; --i) {
        if (m_systemSpine[static_cast<std::size_t>(i)]->compressionFactor() > 0) {
            break;
        }
        const int32_t measure = m_firstMeasure + i;
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
            const Measure* held = store.measureAt(voice, measure);
            // One object (a whole-measure rest) still counts as empty.
            if (held != nullptr && held->noteList().size() > 1) {
                return empty;
            }
        }
        ++empty;
    }
    return empty;
}

// Goes voice by voice through the system's measures, skipping places where a voice has none. The
// operation is a member function without arguments, which lets the three image passes below share
// this loop.
void System::forEachMeasureOfSystem(void (Measure::*operation)())
{
    if (m_score == nullptr) {
        return;
    }
    const MeasureMaster& store = m_score->measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        for (int32_t i = 0; i < m_mInSystem; ++i) {
            if (Measure* measure = store.measureAt(voice, m_firstMeasure + i)) {
                (measure->*operation)();
            }
        }
    }
}

void System::recalcImages()
{
    forEachMeasureOfSystem(&Measure::adjustImagesToStaff);
}

void System::recalcImagesToStaves()
{
    forEachMeasureOfSystem(&Measure::adjustImagesToStaffOnly);
}

void System::adjustImages()
{
    forEachMeasureOfSystem(&Measure::adjustImagesToSpine);
}

void System::adjustImagesInMeasure(int32_t measure)
{
    // A measure outside this system is ignored, since its images belong to other spines.
    if (m_score == nullptr || !holdsMeasure(measure)) {
        return;
    }
    const MeasureMaster& store = m_score->measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        if (Measure* held = store.measureAt(voice, measure)) {
            held->adjustImagesToSpine();
        }
    }
}

// ---- Rectangles ----------------------------------------------------------------------------------

void System::calcSystemRect()
{
    const LMStaff* top = topStaff();
    const LMStaff* bottom = bottomStaff();
    if (top == nullptr || bottom == nullptr) {
        return;
    }
    // With y upwards the rectangle starts 19 below the bottom staff and ends 24 above the top
    // staff, the 16 and 8 in the height. It runs from the page's left edge to two staff sizes past
    // the right end.
    SystemRect rect {0.0f, bottom->bottom() - 19.0f, top->x2() + 2.0f * top->pointSize(),
        top->top() - bottom->bottom() + 16.0f + 8.0f + 19.0f};
    // The last staff's lyric button may hang lower. The bottom edge then drops to it and the
    // height grows by the same amount, which keeps the top edge still: y 100 with the button at 80
    // gives y 80 and 20 more height.
    if (!m_lyricButtons.empty() && m_lyricButtons.back()->yPos() < rect.y) {
        const float lowered = rect.y - m_lyricButtons.back()->yPos();
        rect.y -= lowered;
        rect.height += lowered;
    }
    for (int32_t i = 0; i < m_mInSystem; ++i) {
        const MeasureInfo* info = m_score != nullptr ? m_score->measureInfo(m_firstMeasure + i) : nullptr;
        if (info != nullptr) {
            const Rect& measure = info->measureRect();
            rect = rect.unitedWith({static_cast<float>(measure.x), static_cast<float>(measure.y),
                static_cast<float>(measure.width), static_cast<float>(measure.height)});
        }
    }
    // The margin comes last so that it also surrounds the measures' rectangles; twice 8 in the
    // height makes it equal above and below.
    rect.y -= 8.0f;
    rect.height += 16.0f;
    m_systemRect = rect;
}

// Joins the old rectangle with the new one, so the result covers both where the system was and
// where it is now. It can grow but not shrink; calcSystemRect alone gives the tight one.
void System::adjustSystemRect()
{
    const SystemRect previous = m_systemRect;
    calcSystemRect();
    m_systemRect = m_systemRect.unitedWith(previous);
}

void System::checkNextSystem()
{
    const Page* page = m_score != nullptr ? m_score->findPageOfSystem(this) : nullptr;
    const System* next = page != nullptr ? page->nextSystem(this) : nullptr;
    // As y grows upwards, a next system whose top is above this one's bottom overlaps it. Edges
    // that just touch do not count, and with no page or no next system the flag is false.
    m_nSystemUpdate = next != nullptr && next->top() > bottom();
}

void System::checkPreviousSystem()
{
    const Page* page = m_score != nullptr ? m_score->findPageOfSystem(this) : nullptr;
    const System* previous = page != nullptr ? page->prevSystem(this) : nullptr;
    // The mirror of the test above: the previous system overlaps when its bottom lies below this
    // one's top.
    m_pSystemUpdate = previous != nullptr && previous->bottom() < top();
}

}  // namespace tessarel
