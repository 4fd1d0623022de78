/*
 * Measures a system along the horizontal (edges, indent, room left for music) and hands
 * repositioning work on to its spines and measures. The measuring methods change nothing: they
 * combine the top staff's position and point size with widths from the score's measure infos, and
 * fall back to zero or the left edge where one is absent. The recalc, adjust and place methods
 * take staff and spine positions as they stand, so callers move those first. Work on signs goes
 * through the measure master, voice by voice, from m_firstMeasure on.
 */
#include "model/pages/System.h"

#include <algorithm>

#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

// Scales with the top staff: a point size of 24 gives 18, and a spatial score adds another half
// point size, making 30.
float System::indent() const
{
    const LMStaff* top = topStaff();
    const float pointSize = top != nullptr ? top->pointSize() : 0.0f;
    const bool spatial = m_score != nullptr && m_score->spatialScore();
    return 0.75f * pointSize + (spatial ? 0.5f * pointSize : 0.0f);
}

// The index counts from the system's first measure, so index 2 in a system starting at measure 10
// reads measure 12.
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

// Without spines, or when the last one has no barline button yet, the system counts as having no
// width and its left edge is returned.
float System::lastBarline() const
{
    if (m_systemSpine.empty() || m_systemSpine.back()->barlineButton() == nullptr) {
        return leftEdge();
    }
    return m_systemSpine.back()->barlineButton()->xPos();
}

float System::availableWidth() const
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return 0.0f;
    }
    // Taking indent() back out of fixedWidth() leaves the signature widths alone, so the extra
    // indent of a spatial score does not shrink the room. Staves from 0 to 500 with point size 24
    // and signatures of 40 leave 500 - (40 + 18) = 442.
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

float System::leftEdgeAfterClef() const
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return 0.0f;
    }
    const MeasureInfo* info = m_score != nullptr ? m_score->measureInfo(m_firstMeasure) : nullptr;
    const float keySig = info != nullptr && info->displayKeySig() ? info->keySigWidth() : 0.0f;
    // The three quarters of a point size are the room for the clef. With x1 at 50, point size 24
    // and a shown key signature 20 wide, the result is 50 + 18 + 20 = 88.
    return top->x1() + 0.75f * top->pointSize() + keySig;
}

// Finds the furthest right end among the clefs, key and time signatures of a measure, for one
// staff or, with a null staff, for all. The search starts from the left edge, so the result is
// never left of it. Clefs count only in the system's first measure.
float System::signaturesRightEdge(int32_t measure, const LMStaff* staff) const
{
    const auto counts = [staff](const LMImage& sign) { return staff == nullptr || sign.staffAssoc() == staff; };
    float edge = leftEdge();
    if (measure == m_firstMeasure) {
        for (const auto& clef : m_clefList) {
            // The clefs of every kind are about two staff spaces and three quarters wide.
            if (clef && counts(*clef))
                edge = std::max(edge, clef->x1() + 0.7f * clef->pointSize());
        }
    }
    const MeasureInfo* info = m_score != nullptr ? m_score->measureInfo(measure) : nullptr;
    if (info == nullptr)
        return edge;
    if (info->displayKeySig() && info->keySigObj()) {
        for (const auto& signature : info->keySigObj()->keySigList()) {
            // A key signature without width takes no room, so its roomEnd() must not push the
            // edge.
            if (signature && counts(*signature) && signature->width() > 0.0f)
                edge = std::max(edge, signature->roomEnd());
        }
    }
    if (info->displayTimeSig() && info->timeSigObject()) {
        for (const auto& signature : info->timeSigObject()->timeSigList()) {
            if (signature && counts(*signature))
                edge = std::max(edge, signature->x1() + signature->timeSigWidth());
        }
    }
    return edge;
}

// ---- What follows the staves and spines ---------------------------------------------------------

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
    // Both x values are the staff's left edge, which makes the brace a vertical span from the top
    // of the first staff to the bottom of the last.
    m_brace->setx1(top->x1());
    m_brace->setx2(top->x1());
    m_brace->sety1(top->top());
    m_brace->sety2(bottom->bottom());
    m_brace->placeBraces();
}

void System::recalcClefs()
{
    for (std::size_t i = 0; i < m_staffList.size() && i < m_clefList.size(); ++i) {
        LMClef& clef = *m_clefList[i];
        // Clefs pair with staves by index. Each stands a twelfth of its own point size inside the
        // staff, 2 units at size 24.
        clef.setx1(m_staffList[i]->x1() + clef.pointSize() / 12.0f);
        clef.sety1(m_staffList[i]->y1());
    }
}

// Looks through every voice in the store, whichever staves a system shows, and stops at the first
// sign that counts as music. A voice without a measure here, or with an empty note list, does not
// make the measure count as filled.
bool System::measureIsEmpty(const Score& score, int32_t measure)
{
    // Rests and the signatures the layout itself places are no music; anything
    // else (a note, a text, a graphic, a clef change) is, however alone it stands.
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        const Measure* held = store.measureAt(voice, measure);
        if (held == nullptr)
            continue;
        for (const auto& image : held->noteList()) {
            if (!image)
                continue;
            const int32_t code = image->routineCode();
            const bool placed = code == RoutineCode::TimeSig || code == RoutineCode::KeySig
                || code == RoutineCode::MoveableTimeSig || code == RoutineCode::MoveableKeySig
                || code == RoutineCode::MeasureRestSign || code == LMGraphics::fixedMeasureRestCode;
            if (!isAnyRest(code) && !placed)
                return false;
        }
    }
    return true;
}

int32_t System::lastMeasuresAreEmpty(int32_t count) const
{
    if (count < 1 || m_score == nullptr) {
        return 0;
    }
    int32_t empty = 0;
    // Counts backwards from the last measure and gives up at the first one with music or with a
    // compression factor above zero. Index 0 is left out, so at least one measure of the system is
    // never reported. With five spines, a count of 3 and music in the third from the end, the
    // answer is 2.
    for (int32_t i = static_cast<int32_t>(m_systemSpine.size()) - 1; i >= 1 && empty < count; --i) {
        if (m_systemSpine[static_cast<std::size_t>(i)]->compressionFactor() > 0) {
            break;
        }
        if (!measureIsEmpty(*m_score, m_firstMeasure + i)) {
            return empty;
        }
        ++empty;
    }
    return empty;
}

// Runs one Measure method on each stored measure of the system, finishing a voice before starting
// the next. Voices that hold no measure at a position are skipped.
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

void System::placeImages()
{
    forEachMeasureOfSystem(&Measure::placeImagesOnSpine);
}

// Does for a single measure what adjustImages() does for the whole system. The measure number is
// the score's, not an index into the system, and one outside the system is ignored.
void System::adjustImagesInMeasure(int32_t measure)
{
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

}  // namespace tessarel
