#include "model/pages/Page.h"

#include <algorithm>
#include <string>

#include "model/core/Score.h"
#include "model/staves/LMStaff.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// Margin handles: 16 points along the page edge, 11 across their margin.
constexpr float handleLength = 16.0f;
constexpr float handleHalf = 5.5f;
constexpr float handleSide = 11.0f;

}  // namespace

Page::Page()
{
    m_systemList.reserve(4);
}

Page::~Page() = default;

void Page::scoreLayoutChanged() const
{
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

std::vector<Page*> Page::pagesFromHere()
{
    std::vector<Page*> pages;
    if (m_score != nullptr) {
        bool reached = false;
        for (const auto& page : m_score->pageList()) {
            reached = reached || page.get() == this;
            if (reached) {
                pages.push_back(page.get());
            }
        }
    }
    if (pages.empty()) {
        pages.push_back(this);
    }
    return pages;
}

void Page::adjustMarginH(const LayoutButton* button, bool optionKey)
{
    if (button == m_pageButtonR.get()) {
        applyMargin(&Page::doRightMargin, button->xPos(), optionKey);
    } else if (button == m_pageButtonL.get()) {
        applyMargin(&Page::doLeftMargin, button->xPos(), optionKey);
    }
}

void Page::adjustMarginV(const LayoutButton* button, bool optionKey)
{
    if (button == m_pageButtonT.get()) {
        applyMargin(&Page::doTopMargin, button->yPos(), optionKey);
    } else if (button == m_pageButtonB.get()) {
        applyMargin(&Page::doBottomMargin, button->yPos(), optionKey);
    }
}

void Page::applyMargin(void (Page::*margin)(float), float position, bool optionKey)
{
    for (Page* page : optionKey ? pagesFromHere() : std::vector<Page*> {this}) {
        (page->*margin)(position);
    }
}

void Page::setMarginWith(float& margin, LayoutButton* button, bool horizontal, float position,
    void (System::*apply)(float))
{
    margin = position;
    if (button != nullptr) {
        if (horizontal) {
            button->setXPos(position);
        } else {
            button->setYPos(position);
        }
    }
    if (apply != nullptr) {
        for (const auto& system : m_systemList) {
            (system.get()->*apply)(position);
        }
    }
}

// ---- Margins ------------------------------------------------------------------------------------

void Page::doRightMargin(float x)
{
    setMarginWith(m_rightMargin, m_pageButtonR.get(), true, x, &System::setSysRightMargin);
}

void Page::doLeftMargin(float x)
{
    setMarginWith(m_leftMargin, m_pageButtonL.get(), true, x, &System::setSysLeftMargin);
}

void Page::doTopMargin(float y)
{
    setMarginWith(m_topMargin, m_pageButtonT.get(), false, y, nullptr);
    centreSystems();
}

void Page::doBottomMargin(float y)
{
    setMarginWith(m_bottomMargin, m_pageButtonB.get(), false, std::max(y, 0.0f), nullptr);
    centreSystems();
}

void Page::resetBottomMargin()
{
    if (m_systemList.empty() || m_systemList.back()->bottomStaff() == nullptr) {
        return;
    }
    m_bottomMargin = std::max(m_systemList.back()->bottomStaff()->y1(), 0.0f);
    if (m_pageButtonB) {
        m_pageButtonB->setYPos(m_bottomMargin);
    }
}

float Page::undoPageRButton(float value)
{
    const float previous = m_pageButtonR ? m_pageButtonR->xPos() : m_rightMargin;
    doRightMargin(value);
    return previous;
}

float Page::undoPageLButton(float value)
{
    const float previous = m_pageButtonL ? m_pageButtonL->xPos() : m_leftMargin;
    doLeftMargin(value);
    return previous;
}

float Page::undoPageTButton(float value)
{
    const float previous = m_pageButtonT ? m_pageButtonT->yPos() : m_topMargin;
    doTopMargin(value);
    return previous;
}

float Page::undoPageBButton(float value)
{
    const float previous = m_pageButtonB ? m_pageButtonB->yPos() : m_bottomMargin;
    doBottomMargin(value);
    return previous;
}

void Page::newSize(float width, float height)
{
    const float oldWidth = m_pageWidth;
    const float oldHeight = m_pageHeight;
    setSize(width, height);
    doTopMargin(height - (oldHeight - m_topMargin));
    doRightMargin(width - (oldWidth - m_rightMargin));
    placeMarginButtons();
}

// ---- Systems ------------------------------------------------------------------------------------

System& Page::addSystem()
{
    auto system = std::make_shared<System>();
    system->setQVScore(m_score);
    System& added = *system;
    addSystem(std::move(system));
    return added;
}

void Page::addSystem(std::shared_ptr<System> system)
{
    if (system->score() == nullptr) {
        system->setQVScore(m_score);
    }
    m_systemList.push_back(std::move(system));
    scoreLayoutChanged();
}

void Page::spaceSystems(bool reposition)
{
    if (reposition) {
        repositionSystems();
    } else {
        centreSystems();
    }
}

void Page::insertFirstSystem(std::shared_ptr<System> system, bool reposition)
{
    system->addButtonsToView();
    m_systemList.insert(m_systemList.begin(), std::move(system));
    scoreLayoutChanged();
    spaceSystems(reposition);
}

void Page::insertLastSystem(std::shared_ptr<System> system, bool reposition)
{
    system->addButtonsToView();
    m_systemList.push_back(std::move(system));
    scoreLayoutChanged();
    spaceSystems(reposition);
}

std::shared_ptr<System> Page::removeFirstSystem(bool reposition)
{
    if (m_systemList.empty()) {
        return nullptr;
    }
    auto system = m_systemList.front();
    m_systemList.erase(m_systemList.begin());
    system->removeButtonsFromView();
    scoreLayoutChanged();
    spaceSystems(reposition);
    return system;
}

std::shared_ptr<System> Page::removeLastSystem(bool reposition)
{
    if (m_systemList.empty()) {
        return nullptr;
    }
    auto system = m_systemList.back();
    m_systemList.pop_back();
    system->removeButtonsFromView();
    scoreLayoutChanged();
    spaceSystems(reposition);
    return system;
}

void Page::deleteSystems(int32_t count, bool reposition)
{
    for (int32_t i = 0; i < count && !m_systemList.empty(); ++i) {
        m_systemList.back()->removeButtonsFromView();
        m_systemList.pop_back();
    }
    scoreLayoutChanged();
    spaceSystems(reposition);
}

System* Page::nextSystem(const System* system) const
{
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
    m_pageNumber -= 1;
    m_firstMeasure -= count;
    if (m_systemList.empty()) {
        m_lastMeasure -= count;
        scoreLayoutChanged();
        return;
    }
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
        if (above == nullptr || below == nullptr) {
            continue;
        }
        const float middle = 0.5f * (above->y1() + below->top());
        if (y > middle) {
            return m_systemList[i - 1].get();
        }
    }
    return m_systemList.back().get();
}

// ---- Vertical spacing ------------------------------------------------------------------------------

void Page::replaceSystemParts(System& system)
{
    system.recalcBrace();
    system.recalcClefs();
    system.recalcBarlines();
    system.recalcSpine();
    system.recalcStaffButtons();
    system.recalcSystemButtons();
    system.recalcImagesToStaves();
    system.recalcMeasureRects();
}

void Page::repositionSystems()
{
    if (m_systemList.empty() || m_systemList.front()->topStaff() == nullptr) {
        return;
    }
    float y = m_topMargin - m_systemList.front()->topStaff()->pointSize();
    const int32_t staves = countStaves();
    // One staff has no gaps to share.
    const float gap = staves > 1 ? (y - m_bottomMargin) / static_cast<float>(staves - 1) : 0.0f;
    for (const auto& system : m_systemList) {
        for (const auto& staff : system->staffList()) {
            y = Score::adjustToPointSize(y, staff->pointSize());
            staff->sety1(y);
            y -= gap;
        }
        replaceSystemParts(*system);
    }
    resetBottomMargin();
}

void Page::centreSystems()
{
    if (m_systemList.empty() || m_systemList.front()->topStaff() == nullptr) {
        return;
    }
    const float top = m_topMargin - m_systemList.front()->topStaff()->pointSize();
    const System& last = *m_systemList.back();
    const float height = last.topStaff() != nullptr && last.bottomStaff() != nullptr
        ? last.topStaff()->y1() - last.bottomStaff()->y1()
        : 0.0f;
    const auto count = static_cast<float>(m_systemList.size());
    const bool single = m_systemList.size() == 1;
    // A single system has no gaps to share: it stands midway between the margins.
    const float gap = single ? 0.0f : (top - m_bottomMargin - height) / (count - 1.0f);
    const float first = single ? top - 0.5f * (top - m_bottomMargin - height) : top;
    for (std::size_t k = 0; k < m_systemList.size(); ++k) {
        System& system = *m_systemList[k];
        const auto& staves = system.staffList();
        float y = first - static_cast<float>(k) * gap;
        for (std::size_t i = 0; i < staves.size(); ++i) {
            const float distance = i + 1 < staves.size() ? staves[i]->y1() - staves[i + 1]->y1() : 0.0f;
            y = Score::adjustToPointSize(y, staves[i]->pointSize());
            staves[i]->sety1(y);
            y -= distance;
        }
        replaceSystemParts(system);
    }
    if (!single) {
        resetBottomMargin();
    }
}

void Page::setSpaceAfterSystem(int32_t index, float distance)
{
    spaceAfter(index, distance, &System::adjustSystemVTo);
}

void Page::setSpaceNoDraw(int32_t index, float distance)
{
    spaceAfter(index, distance, &System::moveSystemVTo);
}

void Page::spaceAfter(int32_t index, float distance, void (System::*move)(float))
{
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= m_systemList.size()) {
        return;
    }
    const LMStaff* bottom = m_systemList[static_cast<std::size_t>(index)]->bottomStaff();
    if (bottom == nullptr) {
        return;
    }
    System& next = *m_systemList[static_cast<std::size_t>(index) + 1];
    (next.*move)(bottom->y1() - distance);
    next.recalcImages();
    next.recalcMeasureRects();
}

void Page::setSpaceNoDrawWith(const System* system, float distance)
{
    for (std::size_t i = 0; i < m_systemList.size(); ++i) {
        if (m_systemList[i].get() == system) {
            setSpaceNoDraw(static_cast<int32_t>(i), distance);
            return;
        }
    }
}

}  // namespace tessarel
