/*
 * Keeps one page's systems in order and finds the system, staff or spine that belongs to a measure
 * or a height. Changes to the measure range or the system list end by telling the score that its
 * layout changed, while margins and size are only stored until placeMarginButtons moves the
 * handles after them. Spine and staff lookups by measure first find the system through
 * systemFromMeasure, then ask that system. Several searches rely on the list running down the page
 * with ascending measure ranges.
 */
#include "model/pages/Page.h"

#include <algorithm>
#include <string>

#include "model/core/Score.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// Margin handles: 16 points along the page edge, 11 across their margin.
constexpr float handleLength = 16.0f;
// Half of handleSide, so the two must change together; subtracting it from a margin centres the
// handle on that margin.
constexpr float handleHalf = 5.5f;
constexpr float handleSide = 11.0f;

}  // namespace

Page::Page()
{
    // Reserves capacity only; the list stays empty and can still grow past four.
    m_systemList.reserve(4);
}

Page::~Page() = default;

void Page::scoreLayoutChanged() const
{
    // A page not yet attached to a score can be edited; the notice is then skipped.
    if (m_score != nullptr) {
        m_score->layoutChanged();
    }
}

void Page::setFirstMeasure(int32_t measure)
{
    m_firstMeasure = measure;
    scoreLayoutChanged();
}

void Page::setLastMeasure(int32_t measure)
{
    m_lastMeasure = measure;
    scoreLayoutChanged();
}

void Page::setMargins(float top, float bottom, float left, float right)
{
    // Neither moves the handles nor notifies the score; placeMarginButtons must follow once the
    // handles exist.
    m_topMargin = top;
    m_bottomMargin = bottom;
    m_leftMargin = left;
    m_rightMargin = right;
}

void Page::setSize(float width, float height)
{
    m_pageWidth = width;
    m_pageHeight = height;
}

// ---- Margin handles ----------------------------------------------------------------------------

void Page::createPageButtons()
{
    using Kind = LayoutButton::Kind;
    // The top and bottom handles sit at the right page edge, the left and right ones at the upper
    // edge. With the default size and margins the top handle starts at x = 612 - 16 = 596 and y =
    // 720 - 5.5 = 714.5, so it reaches 725.5 and is centred on 720.
    m_pageButtonT = std::make_shared<LayoutButton>(
        Kind::PageV, m_pageWidth - handleLength, m_topMargin - handleHalf, handleLength, handleSide);
    m_pageButtonB = std::make_shared<LayoutButton>(
        Kind::PageV, m_pageWidth - handleLength, m_bottomMargin - handleHalf, handleLength, handleSide);
    m_pageButtonL = std::make_shared<LayoutButton>(
        Kind::PageH, m_leftMargin - handleHalf, m_pageHeight - handleLength, handleSide, handleLength);
    m_pageButtonR = std::make_shared<LayoutButton>(
        Kind::PageH, m_rightMargin - handleHalf, m_pageHeight - handleLength, handleSide, handleLength);
    for (const auto& button : {m_pageButtonT, m_pageButtonB, m_pageButtonL, m_pageButtonR}) {
        button->setPage(this);
        button->setInView(true);
    }
}

void Page::placeMarginButtons()
{
    // The handles are null until createPageButtons has run, so each is tested before it is moved.
    // The offsets must match those used there, or the handles would jump at the first move.
    if (m_pageButtonT) {
        m_pageButtonT->moveButton(m_pageWidth - handleLength, m_topMargin - handleHalf);
    }
    if (m_pageButtonB) {
        m_pageButtonB->moveButton(m_pageWidth - handleLength, m_bottomMargin - handleHalf);
    }
    if (m_pageButtonR) {
        m_pageButtonR->moveButton(m_rightMargin - handleHalf, m_pageHeight - handleLength);
    }
    if (m_pageButtonL) {
        m_pageButtonL->moveButton(m_leftMargin - handleHalf, m_pageHeight - handleLength);
    }
}

// ---- Systems ------------------------------------------------------------------------------------

System& Page::addSystem()
{
    auto system = std::make_shared<System>();
    system->setQVScore(m_score);
    // Taken before the pointer is moved away; the system itself stays at its address, now owned by
    // the list, so the reference remains valid.
    System& added = *system;
    addSystem(std::move(system));
    return added;
}

void Page::addSystem(std::shared_ptr<System> system)
{
    // A system that already has a score keeps it. The pointer must not be null. Unlike the insert
    // methods, this one does not call addButtonsToView.
    if (system->score() == nullptr) {
        system->setQVScore(m_score);
    }
    m_systemList.push_back(std::move(system));
    scoreLayoutChanged();
}

void Page::insertFirstSystem(std::shared_ptr<System> system)
{
    system->addButtonsToView();
    m_systemList.insert(m_systemList.begin(), std::move(system));
    scoreLayoutChanged();
}

void Page::insertLastSystem(std::shared_ptr<System> system)
{
    system->addButtonsToView();
    m_systemList.push_back(std::move(system));
    scoreLayoutChanged();
}

void Page::insertSystemAfter(const System* after, std::shared_ptr<System> system)
{
    auto at = m_systemList.begin();
    if (after != nullptr) {
        at = std::find_if(m_systemList.begin(), m_systemList.end(),
            [after](const std::shared_ptr<System>& held) { return held.get() == after; });
        // The end iterator must not be advanced, so a system not found here leaves the new one to
        // be appended.
        if (at != m_systemList.end())
            ++at;
    }
    if (system->score() == nullptr)
        system->setQVScore(m_score);
    system->addButtonsToView();
    // The position was found before the calls above, so nothing between the search and this line
    // may change the list.
    m_systemList.insert(at, std::move(system));
    scoreLayoutChanged();
}

std::shared_ptr<System> Page::removeFirstSystem()
{
    if (m_systemList.empty()) {
        return nullptr;
    }
    // This copy keeps the system alive once the list drops its own pointer, so the caller can
    // insert it on another page.
    auto system = m_systemList.front();
    m_systemList.erase(m_systemList.begin());
    system->removeButtonsFromView();
    scoreLayoutChanged();
    return system;
}

std::shared_ptr<System> Page::removeLastSystem()
{
    if (m_systemList.empty()) {
        return nullptr;
    }
    auto system = m_systemList.back();
    m_systemList.pop_back();
    system->removeButtonsFromView();
    scoreLayoutChanged();
    return system;
}

void Page::deleteSystems(int32_t count)
{
    // Removes from the end and stops early when the list runs out. A count of zero or less removes
    // nothing, yet the score is still notified.
    for (int32_t i = 0; i < count && !m_systemList.empty(); ++i) {
        m_systemList.back()->removeButtonsFromView();
        m_systemList.pop_back();
    }
    scoreLayoutChanged();
}

System* Page::nextSystem(const System* system) const
{
    // Written as i + 1 < size because size() - 1 would wrap around on an empty list. The last
    // system, or one not on the page, gives nullptr.
    for (std::size_t i = 0; i + 1 < m_systemList.size(); ++i) {
        if (m_systemList[i].get() == system) {
            return m_systemList[i + 1].get();
        }
    }
    return nullptr;
}

System* Page::prevSystem(const System* system) const
{
    for (std::size_t i = 1; i < m_systemList.size(); ++i) {
        if (m_systemList[i].get() == system) {
            return m_systemList[i - 1].get();
        }
    }
    return nullptr;
}

// ---- Measure range ------------------------------------------------------------------------------

void Page::resetPageMeasures()
{
    // Without systems there is nothing to derive a range from, so the old one stays.
    if (m_systemList.empty()) {
        return;
    }
    m_firstMeasure = m_systemList.front()->firstMeasure();
    m_lastMeasure = m_systemList.back()->lastMeasure();
    scoreLayoutChanged();
}

void Page::checkMeasures() const
{
    systemLog("CHECK MEASURES on Page " + std::to_string(m_pageNumber) + " " + std::to_string(m_firstMeasure) + " to "
        + std::to_string(m_lastMeasure));
    for (const auto& system : m_systemList) {
        systemLog("system " + std::to_string(system->firstMeasure()) + " to " + std::to_string(system->lastMeasure()));
    }
}

void Page::updateAfterDelete(int32_t count)
{
    // Moves this page one place forward, so it must run once for each deleted earlier page.
    m_pageNumber -= 1;
    m_firstMeasure -= count;
    if (m_systemList.empty()) {
        m_lastMeasure -= count;
        scoreLayoutChanged();
        return;
    }
    // Renumbers the systems one after another, each starting right after the previous one's new
    // last measure. With count 8 and systems 17-20 and 21-24, the first restarts at 9 and ends at
    // 12, the second starts at 13, and the page's last measure becomes 16.
    int32_t measure = m_systemList.front()->firstMeasure() - count;
    for (const auto& system : m_systemList) {
        system->updateMeasuresStartingAt(measure);
        m_lastMeasure = system->lastMeasure();
        measure = m_lastMeasure + 1;
    }
    scoreLayoutChanged();
}

// ---- Lookups --------------------------------------------------------------------------------------

System* Page::systemFromMeasure(int32_t measure) const
{
    // Systems hold consecutive ranges in list order, so a binary search finds
    // the system; a list out of order mid-edit falls back to the walk.
    auto it = std::upper_bound(m_systemList.begin(), m_systemList.end(), measure,
        [](int32_t m, const std::shared_ptr<System>& system) { return m < system->firstMeasure(); });
    // upper_bound gives the first system starting after the measure, so the candidate is the one
    // before it. With systems starting at 1, 5 and 9, measure 6 gives the third and the check
    // falls on the second. At begin() there is no predecessor to test.
    if (it != m_systemList.begin() && (*std::prev(it))->holdsMeasure(measure)) {
        return std::prev(it)->get();
    }
    for (const auto& system : m_systemList) {
        if (system->holdsMeasure(measure)) {
            return system.get();
        }
    }
    return nullptr;
}

MSpine* Page::getMSpine(int32_t measure) const
{
    const System* system = systemFromMeasure(measure);
    return system != nullptr ? system->spineOfMeasure(measure) : nullptr;
}

LMStaff* Page::staffFromMeasureNum(int32_t measure, int32_t index) const
{
    const System* system = systemFromMeasure(measure);
    return system != nullptr ? system->staffAt(index) : nullptr;
}

LMStaff* Page::gStaffFromMeasureNum(int32_t measure, int32_t gStaffNum) const
{
    const System* system = systemFromMeasure(measure);
    return system != nullptr ? system->getGlobalStaff(gStaffNum) : nullptr;
}

int32_t Page::numStavesFromMeasure(int32_t measure) const
{
    const System* system = systemFromMeasure(measure);
    return system != nullptr ? system->staffCount() : 0;
}

LMStaff* Page::bottomStaffFromMeasure(int32_t measure) const
{
    const System* system = systemFromMeasure(measure);
    return system != nullptr ? system->bottomStaff() : nullptr;
}

bool Page::firstInSystem(int32_t measure) const
{
    for (const auto& system : m_systemList) {
        if (system->firstMeasure() == measure) {
            return true;
        }
        // Ascending order allows the early stop: with starts 1, 5 and 9, measure 6 ends the search
        // at 9.
        if (system->firstMeasure() > measure) {
            return false;
        }
    }
    return false;
}

bool Page::lastInSystem(int32_t measure) const
{
    for (const auto& system : m_systemList) {
        if (system->lastMeasure() == measure) {
            return true;
        }
        // The first system ending beyond the measure holds it or lies after it, so no later one
        // can end there.
        if (system->lastMeasure() > measure) {
            return false;
        }
    }
    return false;
}

int32_t Page::findMeasureFromSpine(const MSpine* spine) const
{
    for (const auto& system : m_systemList) {
        const int32_t index = system->indexOfSpine(spine);
        if (index >= 0) {
            // The spine's index counts from the system's first measure: index 2 in a system
            // starting at 9 is measure 11. A spine found in no system gives 0.
            return system->firstMeasure() + index;
        }
    }
    return 0;
}

System* Page::systemFromStaff(const LMStaff* staff) const
{
    for (const auto& system : m_systemList) {
        if (system->hasVisibleStaff(staff)) {
            return system.get();
        }
    }
    return nullptr;
}

float Page::lyricPositionOnStaff(const LMStaff* staff) const
{
    const System* system = systemFromStaff(staff);
    const LayoutButton* button = system != nullptr ? system->lyricButtonOn(staff) : nullptr;
    // A staff in no system and a staff without a lyric button both give 0.
    return button != nullptr ? button->yPos() : 0.0f;
}

int32_t Page::countStaves() const
{
    int32_t count = 0;
    for (const auto& system : m_systemList) {
        count += system->staffCount();
    }
    return count;
}

int32_t Page::countStavesTo(const LMStaff* staff) const
{
    int32_t position = 0;
    for (const auto& system : m_systemList) {
        for (const auto& candidate : system->staffList()) {
            // Counts on across systems: with three staves in each, the second staff of the second
            // system is 5.
            ++position;
            if (candidate.get() == staff) {
                return position;
            }
        }
    }
    return 0;
}

System* Page::findSystemAboveFromY(float y) const
{
    if (m_systemList.empty()) {
        return nullptr;
    }
    for (std::size_t i = 1; i < m_systemList.size(); ++i) {
        const LMStaff* top = m_systemList[i]->topStaff();
        // As y runs upwards, the first later system whose top lies below y ends the search, and
        // the one before it is the answer. A height above the whole page content gives the first
        // system, one below every top the last.
        if (top != nullptr && top->top() < y) {
            return m_systemList[i - 1].get();
        }
    }
    return m_systemList.back().get();
}

System* Page::findSystemFromY(float y) const
{
    if (m_systemList.empty()) {
        return nullptr;
    }
    for (std::size_t i = 1; i < m_systemList.size(); ++i) {
        const LMStaff* above = m_systemList[i - 1]->bottomStaff();
        const LMStaff* below = m_systemList[i]->topStaff();
        // A system without staves has no edge to measure from, so its pairs are passed over.
        if (above == nullptr || below == nullptr) {
            continue;
        }
        // The border between neighbours is halfway between the upper one's y1 and the lower one's
        // top: with 500 and 400 it is 450, so y = 460 picks the upper system and y = 450 goes on
        // to the next pair.
        const float middle = 0.5f * (above->y1() + below->top());
        if (y > middle) {
            return m_systemList[i - 1].get();
        }
    }
    return m_systemList.back().get();
}

}  // namespace tessarel
