/*
 * Fits the measures of one system to its width and measures the rectangle the system is drawn in.
 * The layout loops share one scheme: a running offset from the staff's left edge starts at the
 * indent, grows by a measure's signature width, becomes the spine's start and then grows by the
 * spine's width. Most measure edits change the spines through the system's own methods and then go
 * through refit, which lays the measures out from their units and stretches them to the staff. The
 * rectangle is kept in the system's layout and takes in the measures' rectangles, so those have to
 * be current first.
 */
#include "layout/SystemFitter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// Width ratio of a fit; a system whose measures have no width left cannot be
// scaled, so it keeps its measures as they are.
float fitRatio(float wanted, float present)
{
    // A zero width would divide by zero. The finite check below catches what remains, such as a
    // tiny divisor that overflows, so no infinite or NaN ratio reaches the spines.
    if (present == 0.0f) {
        return 1.0f;
    }
    const float ratio = wanted / present;
    return std::isfinite(ratio) ? ratio : 1.0f;
}

}  // namespace

// The fixed width is taken out of both lengths, so the ratio concerns the music alone. With the
// left edge at 100, a fixed width of 40, the last barline at 540 and x at 640, it is (640 - 100 -
// 40) / (540 - 100 - 40) = 1.25. The barlines must be current on entry, because the present length
// is read from the last one.
void SystemFitter::stretchMeasuresTo(System& system, float x) const
{
    const LMStaff* top = system.topStaff();
    if (top == nullptr) {
        return;
    }
    const auto& spines = system.systemSpine();
    const float fixed = system.fixedWidth();
    const float left = top->x1();
    const float ratio = fitRatio(x - left - fixed, system.lastBarline() - left - fixed);
    float a = system.indent();
    for (std::size_t i = 0; i < spines.size(); ++i) {
        MSpine& spine = *spines[i];
        a += system.signatureWidthOf(static_cast<int32_t>(i));
        // Read before the start and width change, because stretchBeatsFrom is given the first
        // beat's position from before the stretch.
        const float firstBeat = spine.firstBeatPos();
        spine.setXStart(a);
        spine.stretchByRatio(ratio);
        a += spine.mWidth();
        spine.stretchBeatsFrom(firstBeat);
    }
    system.adjustBeats();
    if (!spines.empty()) {
        // The last barline is set to x itself, since the summed widths need not end there, for
        // instance when fitRatio fell back to 1.
        spines.back()->setBarlineTo(x);
    }
    system.recalcBarlines();
}

void SystemFitter::stretchMeasures(System& system) const
{
    if (const LMStaff* top = system.topStaff()) {
        stretchMeasuresTo(system, top->x2() - (system.tsWidth() + system.ksWidth()));
    }
}

// Compares the width from the left handle with the width from the staff's present left edge, so it
// has to run while the staves still stand at their old x1. With the right edge at 600, a fixed
// width of 50, the staff at 100 and the handle at 145, the ratio is 405 / 450 = 0.9. Beats and
// barlines are left to the caller.
void SystemFitter::adjustMeasures(System& system) const
{
    const LMStaff* top = system.topStaff();
    if (top == nullptr) {
        return;
    }
    const auto& spines = system.systemSpine();
    const float fixed = system.fixedWidth();
    const float right = top->x2();
    const LayoutButton* handle = system.systemButtonH();
    // Without a handle the staff's own edge stands in, the ratio is 1 and the measures keep their
    // widths.
    const float newLeft = handle != nullptr ? handle->xPos() : top->x1();
    const float ratio = fitRatio(right - newLeft - fixed, right - top->x1() - fixed);
    float a = system.indent();
    for (std::size_t i = 0; i < spines.size(); ++i) {
        MSpine& spine = *spines[i];
        a += system.signatureWidthOf(static_cast<int32_t>(i));
        spine.setXStart(a);
        spine.stretchByRatio(ratio);
        a += spine.mWidth();
    }
}

int32_t SystemFitter::setBarlinesFromMeasuresWidth(System& system, const std::vector<float>& widths) const
{
    const LMStaff* first = system.topStaff();
    if (first == nullptr) {
        return system.mInSystem();
    }
    const auto& spines = system.systemSpine();
    const float imageSize = m_context.score.currentImageSize();
    float sum = 0.0f;
    // The last spine is left out, so the system's closing barline keeps its place. Surplus widths
    // are ignored, and measures without one keep their barlines. At an image size of 24, a width
    // of 16 adds 16 * 24 / 8 = 48 to the distance from the left edge.
    for (std::size_t i = 0; i + 1 < spines.size() && i < widths.size(); ++i) {
        if (widths[i] > 0.0f) {
            // Widths come in eighths of the score's image size.
            sum += widths[i] * imageSize / 8.0f;
            spines[i]->setBarlineTo(first->x1() + sum);
        }
    }
    return system.mInSystem();
}

void SystemFitter::recalcSystem(System& system) const
{
    adjustMeasures(system);
    system.adjustBeats();
    system.recalcBarlines();
    system.recalcSpine();
}

// Works in two passes: the first totals the beat spaces and signature widths, the second hands
// each spine its start and width. A staff 500 long with an indent of 20 and signatures of 80
// leaves a room of 400, so beat spaces of 4 and 12 give widths of 100 and 300. The early return on
// an empty spine list also keeps the equal share from dividing by zero.
template <typename Place> void SystemFitter::shareSystemWidth(System& system, Place place) const
{
    const LMStaff* top = system.topStaff();
    const auto& spines = system.systemSpine();
    if (top == nullptr || spines.empty()) {
        return;
    }
    const Score& score = m_context.score;
    float space = 0.0f;
    float signatures = 0.0f;
    for (std::size_t i = 0; i < spines.size(); ++i) {
        const MeasureInfo* info = score.measureInfo(system.firstMeasure() + static_cast<int32_t>(i));
        space += info != nullptr ? info->beatSpace() : 0.0f;
        signatures += system.signatureWidthOf(static_cast<int32_t>(i));
    }
    float a = system.indent();
    const float room = top->x2() - top->x1() - (signatures + a);
    const auto count = static_cast<float>(spines.size());
    for (std::size_t i = 0; i < spines.size(); ++i) {
        a += system.signatureWidthOf(static_cast<int32_t>(i));
        const MeasureInfo* info = score.measureInfo(system.firstMeasure() + static_cast<int32_t>(i));
        // Without beat spaces the measures share the room equally.
        const float width = space > 0.0f && info != nullptr ? info->beatSpace() / space * room : room / count;
        place(i, a, width);
        a += width;
    }
    system.recalcBarlines();
}

void SystemFitter::rebuildSystemSpine(System& system) const
{
    shareSystemWidth(system,
        [&system](std::size_t index, float start, float width) { system.resetSpineAt(index, start, width); });
}

void SystemFitter::rebuildSystemSpineExceptIndent(System& system) const
{
    shareSystemWidth(system,
        [&system](std::size_t index, float start, float width) { system.resetSpineAt(index, start, width, true); });
}

// Works from the units, not from the present widths, so the measures may end short of the staff's
// edge or beyond it until stretchMeasures runs. calcMWidth has to come first, as both the barline
// and the next start use its result.
void SystemFitter::placeSpineStarts(System& system)
{
    const auto& spines = system.systemSpine();
    float a = system.indent();
    for (std::size_t i = 0; i < spines.size(); ++i) {
        MSpine& spine = *spines[i];
        a += system.signatureWidthOf(static_cast<int32_t>(i));
        spine.setXStart(a);
        spine.calcMWidth();
        spine.setBarlineFromWidth();
        a += spine.mWidth();
    }
}

// The page's measures are reset first, if the system is on a page, and the signatures are placed
// before the starts, which add their widths. Beats and barlines come last because they follow the
// new starts.
void SystemFitter::recalcAfterInsertion(System& system) const
{
    if (Page* page = m_context.score.findPageOfSystem(&system)) {
        page->resetPageMeasures();
    }
    system.repositionSignatures(true);
    placeSpineStarts(system);
    system.adjustBeats();
    system.recalcBarlines();
}

// ---- Rectangles ----------------------------------------------------------------------------------

void SystemFitter::calcSystemRect(System& system) const
{
    const LMStaff* top = system.topStaff();
    const LMStaff* bottom = system.bottomStaff();
    if (top == nullptr || bottom == nullptr) {
        return;
    }
    // The y axis points up, so y is the lower edge. The rectangle reaches 19 below the bottom
    // staff and 24 above the top one: with a bottom of 100 and a top of 300, y is 81 and the
    // height 243, which ends at 324.
    System::SystemRect rect {0.0f, bottom->bottom() - 19.0f, top->x2() + 2.0f * top->pointSize(),
        top->top() - bottom->bottom() + 16.0f + 8.0f + 19.0f};
    const auto& lyrics = system.lyricButtons();
    // Only the last lyric line is looked at. Lowering y and adding the same amount to the height
    // keeps the upper edge where it was.
    if (!lyrics.empty() && lyrics.back()->yPos() < rect.y) {
        const float lowered = rect.y - lyrics.back()->yPos();
        rect.y -= lowered;
        rect.height += lowered;
    }
    for (int32_t i = 0; i < system.mInSystem(); ++i) {
        if (const MeasureInfo* info = m_context.score.measureInfo(system.firstMeasure() + i)) {
            const Rect& measure = info->measureRect();
            rect = rect.unitedWith({static_cast<float>(measure.x), static_cast<float>(measure.y),
                static_cast<float>(measure.width), static_cast<float>(measure.height)});
        }
    }
    // A margin of 8 below and 8 above, added after the union so that it surrounds the measures'
    // areas as well.
    rect.y -= 8.0f;
    rect.height += 16.0f;
    system.layout().systemRect = rect;
}

void SystemFitter::updateSingleSystem(System& system) const
{
    calcSystemRect(system);
    const System::SystemRect& rect = system.layout().systemRect;
    m_context.score.setNeedsDisplayInRect({rect.x, rect.y, rect.width, rect.height});
}

void SystemFitter::adjustSystemRect(System& system) const
{
    // Copied by value, because calcSystemRect overwrites the stored rectangle.
    const System::SystemRect previous = system.layout().systemRect;
    calcSystemRect(system);
    system.layout().systemRect = system.layout().systemRect.unitedWith(previous);
}

void SystemFitter::recalcMeasureRects(System& system) const
{
    for (int32_t i = 0; i < system.mInSystem(); ++i) {
        if (MeasureInfo* info = m_context.score.measureInfo(system.firstMeasure() + i)) {
            info->recalcMeasureRect();
        }
    }
    calcSystemRect(system);
}

// The system's own rectangle is not measured again here, unlike in the overload for a page.
void SystemFitter::resetMeasureRects(System& system) const
{
    for (int32_t i = 0; i < system.mInSystem(); ++i) {
        if (MeasureInfo* info = m_context.score.measureInfo(system.firstMeasure() + i)) {
            info->setMeasureRect();
        }
    }
}

void SystemFitter::resetMeasureRects(Page& page) const
{
    for (int32_t measure = page.firstMeasure(); measure <= page.lastMeasure(); ++measure) {
        if (MeasureInfo* info = m_context.score.measureInfo(measure)) {
            info->setMeasureRect();
        }
    }
    for (const auto& system : page.systemList()) {
        calcSystemRect(*system);
    }
}

void SystemFitter::eraseMeasures(System& system) const
{
    for (int32_t i = 0; i < system.mInSystem(); ++i) {
        if (const MeasureInfo* info = m_context.score.measureInfo(system.firstMeasure() + i)) {
            info->eraseMeasureRect();
        }
    }
}

void SystemFitter::adjustAfterDeletion(System& system) const
{
    // Hairpins, and the horizontal, trill, octava and pedal lines.
    constexpr int32_t hairpin = 145;
    constexpr std::array<int32_t, 5> trillLike {139, 146, 148, 149, 484};
    const MeasureMaster& store = m_context.score.measureMaster();
    // Goes through the system's measures in each voice; a voice that holds no such measure is
    // skipped, and images with other codes are left alone.
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        for (int32_t i = 0; i < system.mInSystem(); ++i) {
            const Measure* measure = store.measureAt(voice, system.firstMeasure() + i);
            if (measure == nullptr) {
                continue;
            }
            for (const auto& image : measure->noteList()) {
                if (!image) {
                    continue;
                }
                const int32_t code = image->routineCode();
                if (code == hairpin) {
                    image->checkSecondSystem();
                } else if (std::find(trillLike.begin(), trillLike.end(), code) != trillLike.end()) {
                    image->checkSecondSystemTrillLine();
                }
            }
        }
    }
}

// With y pointing up, the next system overlaps when its top is above this one's bottom: a top of
// 210 against a bottom of 200 sets the flag. Edges that just meet do not count, and a system
// without a next one on its page clears it.
void SystemFitter::checkNextSystem(System& system) const
{
    const Page* page = m_context.score.findPageOfSystem(&system);
    const System* next = page != nullptr ? page->nextSystem(&system) : nullptr;
    system.layout().nSystemUpdate = next != nullptr && next->top() > system.bottom();
}

void SystemFitter::checkPreviousSystem(System& system) const
{
    const Page* page = m_context.score.findPageOfSystem(&system);
    const System* previous = page != nullptr ? page->prevSystem(&system) : nullptr;
    system.layout().pSystemUpdate = previous != nullptr && previous->bottom() < system.top();
}

// ---- Measure edits ------------------------------------------------------------------------------

void SystemFitter::refit(System& system) const
{
    // This order matters: stretchMeasures scales from the present last barline, so starts, widths
    // and barlines must already be laid out from the units. The spine's buttons follow the final
    // positions.
    recalcAfterInsertion(system);
    stretchMeasures(system);
    system.recalcSpine();
}

void SystemFitter::createLastMeasures(System& system, int32_t count) const
{
    if (system.systemSpine().empty()) {
        return;
    }
    system.createLastMeasuresOnly(count);
    refit(system);
}

// Skips recalcAfterInsertion, so the remaining measures are scaled from the widths they have now
// and not from their units.
void SystemFitter::deleteLastMeasures(System& system, int32_t count) const
{
    system.deleteLastMeasuresOnly(count);
    // The spines left keep their starts: only their widths change.
    stretchMeasures(system);
    system.recalcSpine();
}

// When the system reports that it inserted nothing, neither the fit nor the rectangle is touched.
void SystemFitter::insertSpineAfter(System& system, int32_t measure) const
{
    if (system.insertSpineAfterOnly(measure)) {
        refit(system);
        calcSystemRect(system);
    }
}

void SystemFitter::deleteSpineAt(System& system, int32_t measure) const
{
    if (system.deleteSpineAtOnly(measure)) {
        refit(system);
        calcSystemRect(system);
    }
}

// The new spine stands at the front, so the spine at the back is the one it adopts from;
// recalcLastInsert mirrors this with the front one.
void SystemFitter::recalcFirstInsert(System& system, MSpine& spine) const
{
    const auto& spines = system.systemSpine();
    system.adoptSpine(spine, spines.empty() ? nullptr : spines.back().get());
    refit(system);
}

void SystemFitter::recalcLastInsert(System& system, MSpine& spine) const
{
    const auto& spines = system.systemSpine();
    system.adoptSpine(spine, spines.empty() ? nullptr : spines.front().get());
    refit(system);
    system.adjustImages();
}

void SystemFitter::insertFirstMeasure(System& system, std::shared_ptr<MSpine> spine) const
{
    // The reference is taken before the move, which leaves the pointer empty. The spine must not
    // be null, and it stays alive through the system that now holds it.
    MSpine& inserted = *spine;
    system.insertFirstMeasureOnly(std::move(spine));
    recalcFirstInsert(system, inserted);
}

void SystemFitter::insertLastMeasure(System& system, std::shared_ptr<MSpine> spine) const
{
    MSpine& inserted = *spine;
    system.insertLastMeasureOnly(std::move(spine));
    recalcLastInsert(system, inserted);
}

// Hands the removed spine to the caller. An empty result means nothing was removed, and the system
// is then not fitted again.
std::shared_ptr<MSpine> SystemFitter::removeFirstMeasure(System& system) const
{
    auto spine = system.removeFirstMeasureOnly();
    if (spine) {
        refit(system);
    }
    return spine;
}

std::shared_ptr<MSpine> SystemFitter::removeLastMeasure(System& system) const
{
    auto spine = system.removeLastMeasureOnly();
    if (spine) {
        refit(system);
    }
    return spine;
}

}  // namespace tessarel
