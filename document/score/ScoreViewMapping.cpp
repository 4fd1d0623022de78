// From a point on a page to the score: the measure under x, the beat at x and
// the staff a y belongs to; and the re-filing of objects that moved.
#include "document/score/ScoreView.h"

#include <cmath>

#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// Distances at or beyond this count as no staff at all.
constexpr float scoreViewMappingFarAway = 10000.0f;

// The first spine whose end reaches x decides, so an x left of the system gives its first measure.
// With a first measure of 8 and ends at 100, 200 and 300, x = 200 stops at k = 1 and gives 9,
// while x = 350 passes every end and gives the system's last measure.
int32_t scoreViewMappingScan(float x, const System& system)
{
    int32_t k = 0;
    for (const auto& spine : system.systemSpine()) {
        // A point on the barline belongs to the measure the barline ends.
        if (spine != nullptr && spine->endMeasure() >= x)
            return system.firstMeasure() + k;
        // A null spine still uses up its place, otherwise the measures after it would be numbered
        // one too low.
        ++k;
    }
    return system.lastMeasure();
}

// Differs from the bare scan only for a system without spines: this gives the first measure, where
// the scan would fall through to the last.
int32_t scoreViewMappingMeasureOn(float x, const System& system)
{
    if (system.systemSpine().empty())
        return system.firstMeasure();
    return scoreViewMappingScan(x, system);
}

// Dynamics and hairpins belong to the staff they stand under.
bool scoreViewMappingUsesStaffAbove(const LMImage& image)
{
    return isADynamic(image.routineCode()) || image.routineCode() == LMImage::hairpinCode;
}

}  // namespace

// The page is looked up from the measure, so this works for measures off the current page. A
// missing page or spine gives 0.0f.
float ScoreView::getBeatPosFromXInMeasure(float x, int32_t measure) const
{
    const Page* page = findPageOfMeasure(measure);
    return page != nullptr ? getBeatPosFromXInMeasureOnPage(x, measure, *page) : 0.0f;
}

float ScoreView::getBeatPosFromXInMeasureOnPage(float x, int32_t measure, const Page& page) const
{
    const MSpine* spine = page.getMSpine(measure);
    return spine != nullptr ? spine->calBeatPos(x) : 0.0f;
}

// Works on the current page only. Without a valid m_cPage the answer is measure 0, not an error
// value, so callers can't detect the failure from the result.
int32_t ScoreView::findMeasureFromCoords(float x, float y) const
{
    if (m_cPage < 0 || static_cast<std::size_t>(m_cPage) >= m_pageList.size())
        return 0;
    return findMeasureFromCoordsOnPage(x, y, *m_pageList[static_cast<std::size_t>(m_cPage)]);
}

int32_t ScoreView::findMeasureFromCoordsOnPage(float x, float y, const Page& page) const
{
    // A y that meets no system falls back to the page's first measure, whatever x is.
    const System* system = page.findSystemFromY(y);
    return system != nullptr ? scoreViewMappingMeasureOn(x, *system) : page.firstMeasure();
}

// The system comes from the given measure and y is ignored, so a point that strays over another
// system still maps to a measure of this one. A measure with no system comes back unchanged.
int32_t ScoreView::findMeasureSameSystemFromCoords(int32_t measure, float x, float y) const
{
    (void)y;
    const System* system = findSystemFromMeasure(measure);
    return system != nullptr ? scoreViewMappingMeasureOn(x, *system) : measure;
}

// Goes straight to the scan, so a system without spines gives its last measure here, unlike the
// lookups by coordinates.
int32_t ScoreView::findMeasureFromOnSystem(float x, const System& system)
{
    return scoreViewMappingScan(x, system);
}

System* ScoreView::systemFrom(float y) const
{
    if (m_cPage < 0 || static_cast<std::size_t>(m_cPage) >= m_pageList.size())
        return nullptr;
    return m_pageList[static_cast<std::size_t>(m_cPage)]->findSystemFromY(y);
}

// Distances are compared as whole numbers, with both y and the distance cut off rather than
// rounded. For y = 100.9 the search uses 100; midlines at 112.7 and 88.0 both count as 12 away,
// and the one considered first wins. The result is a plain pointer into the shared lists and may
// be null.
LMStaff* ScoreView::findLMStaff(const Page& page, float y)
{
    const int32_t at = static_cast<int32_t>(y);
    LMStaff* best = nullptr;
    auto bestDistance = static_cast<int32_t>(scoreViewMappingFarAway);
    const auto consider = [&](const std::shared_ptr<LMStaff>& staff) {
        // Ordinary staves are passed over here, which lets the loop over the systems offer every
        // staff it finds.
        if (!staff || !staff->isLumoraStaff())
            return;
        const auto distance = static_cast<int32_t>(std::fabs(staff->midLine() - static_cast<float>(at)));
        if (distance < bestDistance) {
            best = staff.get();
            bestDistance = distance;
        }
    };
    // The staves a Lumora import placed are the page's own list; a Lumora
    // staff may also stand in a system.
    for (const auto& staff : page.lmStaffList())
        if (staff && page.isLiveLMStaff(*staff))
            consider(staff);
    // The page's own list went first, so on equal distance its staff is kept. A staff present in
    // both lists does no harm, since its second visit is not nearer.
    for (const auto& system : page.systemList())
        for (const auto& staff : system->staffList())
            consider(staff);
    return best;
}

namespace {

// Strictly nearer only: half way between two staves stays with the upper.
LMStaff* scoreViewMappingNearestMidLine(const System& system, float y)
{
    // Stays null when the system has no staves or all of them lie at the far limit or beyond.
    LMStaff* best = nullptr;
    float bestDistance = scoreViewMappingFarAway;
    for (const auto& staff : system.staffList()) {
        const float distance = std::fabs(staff->midLine() - y);
        if (distance < bestDistance) {
            best = staff.get();
            bestDistance = distance;
        }
    }
    return best;
}

const Page* scoreViewMappingCurrentPage(const ScoreView& score)
{
    const auto& pages = score.pageList();
    if (score.cPage() < 0 || static_cast<std::size_t>(score.cPage()) >= pages.size())
        return nullptr;
    return pages[static_cast<std::size_t>(score.cPage())].get();
}

}  // namespace

// For a Lumora score the imported staves of the current page are tried first. When none is near
// enough, or for other scores, the system at y decides, and no system there means null.
LMStaff* ScoreView::closestStaff(float y) const
{
    if (const Page* page = isLumoraScore() ? scoreViewMappingCurrentPage(*this) : nullptr)
        if (LMStaff* imported = findLMStaff(*page, y))
            return imported;
    const System* system = systemFrom(y);
    return system != nullptr ? scoreViewMappingNearestMidLine(*system, y) : nullptr;
}

// In a Lumora score the search covers the whole current page, so the staff returned may stand
// outside the given system.
LMStaff* ScoreView::closestStaffInSystem(const System& system, float y) const
{
    // Staves read from Lumora files answer first; the system's own otherwise.
    if (const Page* page = isLumoraScore() ? scoreViewMappingCurrentPage(*this) : nullptr)
        if (LMStaff* imported = findLMStaff(*page, y))
            return imported;
    return scoreViewMappingNearestMidLine(system, y);
}

// Same order of choice as closestStaff, but on the page that holds the measure, so m_cPage plays
// no part.
LMStaff* ScoreView::closestStaffOnAnyPage(int32_t measure, float y) const
{
    const Page* page = findPageOfMeasure(measure);
    if (page != nullptr && isLumoraScore())
        if (LMStaff* imported = findLMStaff(*page, y))
            return imported;
    const System* system = page != nullptr ? page->findSystemFromY(y) : nullptr;
    return system != nullptr ? scoreViewMappingNearestMidLine(*system, y) : nullptr;
}

namespace {

// Expects tops that fall along the list, a larger y being higher. With tops 700, 600 and 500, y =
// 550 is not above 600 but is above 500, so the second staff is returned. A y above the second top
// gives the first staff, and one at or below every later top gives the last.
LMStaff* scoreViewMappingStaffAboveByTop(const System* system, float y)
{
    if (system == nullptr || system->staffList().empty())
        return nullptr;
    const auto& staves = system->staffList();
    for (std::size_t i = 1; i < staves.size(); ++i)
        if (y > staves[i]->top())
            return staves[i - 1].get();
    return staves.back().get();
}

}  // namespace

LMStaff* ScoreView::closestStaffAbove(float y) const
{
    if (m_cPage < 0 || static_cast<std::size_t>(m_cPage) >= m_pageList.size())
        return nullptr;
    // The page may have no system above y; the helper accepts that null and passes it on.
    return scoreViewMappingStaffAboveByTop(m_pageList[static_cast<std::size_t>(m_cPage)]->findSystemAboveFromY(y), y);
}

LMStaff* ScoreView::closestStaffAboveOnAnyPage(int32_t measure, float y) const
{
    const Page* page = findPageOfMeasure(measure);
    return page != nullptr ? scoreViewMappingStaffAboveByTop(page->findSystemAboveFromY(y), y) : nullptr;
}

LMStaff* ScoreView::closestStaffAboveInSystem(const System& system, float y) const
{
    // A Lumora score answers from its imported staves alone, none included.
    if (isLumoraScore()) {
        const Page* page = scoreViewMappingCurrentPage(*this);
        return page != nullptr ? findLMStaff(*page, y) : nullptr;
    }
    const auto& staves = system.staffList();
    for (auto it = staves.rbegin(); it != staves.rend(); ++it)
        if ((*it)->topLine() >= y)
            return it->get();
    return staves.empty() ? nullptr : staves.front().get();
}

// Looks only at the page's first system, so the result is null when that one has no staves, even
// if later systems do.
LMStaff* ScoreView::topStaffOnPage(int32_t page) const
{
    if (page < 0 || static_cast<std::size_t>(page) >= m_pageList.size())
        return nullptr;
    const auto& systems = m_pageList[static_cast<std::size_t>(page)]->systemList();
    if (systems.empty() || systems.front()->staffList().empty())
        return nullptr;
    return systems.front()->staffList().front().get();
}

LMStaff* ScoreView::topStaffOnThisPage() const
{
    return topStaffOnPage(m_cPage);
}

// Re-files an object under a new measure and, when a staff is given, under the same voice of that
// staff. A null staff keeps both voice and staff. The image must already be owned by a shared_ptr.
void ScoreView::moveImageTo(LMImage& image, int32_t measure, LMStaff* staff)
{
    // The place within the staff survives the move. If voicesPerStaff were 4, voice 6 would have
    // place 2, and staff 3 would make it voice 3 * 4 + 2 = 14.
    const int32_t voiceInStaff = image.voiceNum() % voicesPerStaff;
    const int32_t voice = staff != nullptr ? staff->gStaffNum() * voicesPerStaff + voiceInStaff : image.voiceNum();
    Measure* to = m_measureMaster->measureAt(voice, measure);
    // Checked before anything is touched, so an object without a destination stays filed where it
    // was.
    if (to == nullptr)
        return;
    // The object stays alive while it changes lists.
    const std::shared_ptr<LMImage> held = image.shared_from_this();
    // The old list is found through the image's own numbers, so this must run before they are
    // overwritten below.
    if (Measure* from = m_measureMaster->measureAt(image.voiceNum(), image.measureNum()))
        from->removeImageInTransfer(image);
    if (staff != nullptr && staff != image.staffAssoc()) {
        // A split graphic keeps what its second point hangs on.
        if (image.isSplitGraphic())
            image.setStaffAssocOnly(staff);
        else
            image.setStaffAssoc(staff);
    }
    image.setMeasureNum(measure);
    image.setVoiceNum(voice);
    to->addImage(held);
}

// Re-files an object after a free move, which may take it to another system of the same page.
// Returns false when nothing needs to change.
bool ScoreView::checkInSameMeasure(LMImage& image)
{
    const Page* page = findPageOfMeasure(image.measureNum());
    const System* system = page != nullptr ? page->findSystemFromY(image.y1()) : nullptr;
    if (system == nullptr || system->mInSystem() < 1)
        return false;
    const int32_t measure = scoreViewMappingMeasureOn(image.x1(), *system);
    LMStaff* staff = scoreViewMappingUsesStaffAbove(image)
        ? scoreViewMappingStaffAboveByTop(page->findSystemAboveFromY(image.y1()), image.y1())
        : closestStaffInSystem(*system, image.y1());
    if (staff == nullptr || (measure == image.measureNum() && staff == image.staffAssoc()))
        return false;
    // A split graphic whose first point would leave the system of its piece
    // stays where it is; its pieces are cut per system.
    if (image.isSplitGraphic() && findSystemFromMeasure(measure) != findSystemFromMeasure(image.measureNum()))
        return false;
    moveImageTo(image, measure, staff);
    return true;
}

// Returns -1 both for "still in its measure" and for "no usable system", so callers need only test
// for a negative value.
int32_t ScoreView::measureMovedToOnItsSystem(const LMImage& image) const
{
    const System* system = findSystemFromMeasure(image.measureNum());
    if (system == nullptr || system->mInSystem() < 1)
        return -1;
    const int32_t measure = findMeasureFromOnSystem(image.x1(), *system);
    return measure == image.measureNum() ? -1 : measure;
}

// Passing no staff to moveImageTo is what keeps voice and staff as they are; only the measure can
// change.
bool ScoreView::checkInSameMeasureRestrictSystem(LMImage& image)
{
    const int32_t measure = measureMovedToOnItsSystem(image);
    if (measure < 0)
        return false;
    moveImageTo(image, measure, nullptr);
    return true;
}

// The system is fixed by the image's present measure, but within it y may still pick another
// staff.
bool ScoreView::checkInSameMeasureRestrictSystemNotStaff(LMImage& image)
{
    const System* system = findSystemFromMeasure(image.measureNum());
    if (system == nullptr || system->mInSystem() < 1)
        return false;
    const int32_t measure = findMeasureFromOnSystem(image.x1(), *system);
    LMStaff* staff = scoreViewMappingUsesStaffAbove(image) ? closestStaffAboveInSystem(*system, image.y1())
                                                           : closestStaffInSystem(*system, image.y1());
    // With no staff found the object keeps its own, so a change of measure alone still goes
    // through.
    if (staff == nullptr)
        staff = image.staffAssoc();
    if (measure == image.measureNum() && staff == image.staffAssoc())
        return false;
    moveImageTo(image, measure, staff);
    return true;
}

bool ScoreView::checkGraceInSameMeasure(LMImage& image)
{
    const int32_t measure = measureMovedToOnItsSystem(image);
    if (measure < 0)
        return false;
    // A grace chord is filed whole, under its own place in the voice.
    LMImage* moving = &image;
    if (const auto* note = dynamic_cast<const LMNote*>(&image); note != nullptr && note->chord() != nullptr)
        moving = note->chord();
    // Both lists are looked up before the measure number changes, and under one voice, since a
    // grace note changes measure only.
    Measure* from = m_measureMaster->measureAt(moving->voiceNum(), moving->measureNum());
    Measure* to = m_measureMaster->measureAt(moving->voiceNum(), measure);
    if (to == nullptr)
        return false;
    const std::shared_ptr<LMImage> held = moving->shared_from_this();
    if (from != nullptr)
        from->removeNoteExceptBeam(*moving);
    moving->setMeasureNum(measure);
    // The note itself must follow its chord, or the next check would compare against the old
    // measure and report a move again.
    if (moving != &image)
        image.setMeasureNum(measure);
    to->addImage(held);
    return true;
}

}  // namespace tessarel
