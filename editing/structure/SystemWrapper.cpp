#include "editing/structure/SystemWrapper.h"

#include <string>

#include "document/ProgramServices.h"
#include "document/score/ScoreView.h"
#include "layout/Formatter.h"
#include "layout/ObjectReplacer.h"
#include "layout/SignatureBuilder.h"
#include "layout/SystemFitter.h"
#include "layout/VerticalSpacer.h"
#include "model/core/ArchiveContext.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "platform/SystemLog.h"

namespace tessarel {

SystemWrapper::SystemWrapper(Formatter& formatter, ScoreView& score)
    : m_formatter(formatter), m_score(score), m_upkeep(score)
{
}

bool SystemWrapper::acceptCount(int32_t count)
{
    if (count >= 1)
        return true;
    systemLog("systems per page: " + std::to_string(count) + " refused; a page holds at least one system");
    return false;
}

bool SystemWrapper::formatSystemsOnPage(int32_t count, bool centre)
{
    if (!acceptCount(count))
        return false;
    ProgramServices* controller = m_score.controller();
    if (controller != nullptr)
        controller->setActivity(WrappingMeasures);
    bool ran = true;
    switch (m_formatter.sysWrapType()) {
    case 0: alterSystemsOnPage(count, centre); break;
    case 1: changeSystemsOnPage(count, centre); break;
    default: ran = false; break;
    }
    if (controller != nullptr)
        controller->setActivity(Idle);
    return ran;
}

// ---- One system between two pages ------------------------------------------------------------------------

void SystemWrapper::sysWrapDown(Page& page, bool centre)
{
    // A page keeps at least one system: the page's measure range comes from them.
    if (page.systemList().size() <= 1)
        return;
    Page* receiving = page.lastMeasure() + 1 < m_score.measureMaster().measureCount()
        ? m_score.findPageOfMeasure(page.lastMeasure() + 1)
        : nullptr;
    if (receiving == nullptr)
        receiving = m_upkeep.addANewPage();
    if (receiving == nullptr || receiving == &page)
        return;
    const VerticalSpacer spacer(m_upkeep.context());
    auto system = spacer.removeLastSystem(page, !centre);
    System& moved = *system;
    spacer.insertFirstSystem(*receiving, std::move(system), !centre);
    page.resetPageMeasures();
    receiving->resetPageMeasures();
    SystemFitter(m_upkeep.context()).recalcMeasureRects(moved);
}

void SystemWrapper::sysWrapUp(Page& page, bool centre)
{
    if (page.systemList().size() <= 1 || page.firstMeasure() < 1)
        return;
    Page* receiving = m_score.findPageOfMeasure(page.firstMeasure() - 1);
    if (receiving == nullptr || receiving == &page)
        return;
    const VerticalSpacer spacer(m_upkeep.context());
    auto system = spacer.removeFirstSystem(page, !centre);
    System& moved = *system;
    spacer.insertLastSystem(*receiving, std::move(system), !centre);
    page.resetPageMeasures();
    receiving->resetPageMeasures();
    SystemFitter(m_upkeep.context()).recalcMeasureRects(moved);
}

// ---- Runs of systems ----------------------------------------------------------------------------------------

int32_t SystemWrapper::emptySystemsAtEnd() const
{
    int32_t count = 0;
    for (System* system = m_score.lastSystemInScore(); system != nullptr && m_upkeep.systemIsEmpty(*system);
        system = m_score.prevSystem(system))
        ++count;
    return count;
}

void SystemWrapper::wrapDownToEnd(int32_t count, Page& page, bool centre)
{
    if (!acceptCount(count))
        return;
    // Every page keeps its count, so as many systems as are pushed leave the
    // end: there must be that many empty ones there.
    while (emptySystemsAtEnd() < count)
        if (m_upkeep.addANewPage() == nullptr)
            break;
    const auto& pages = m_score.pageList();
    for (std::size_t i = static_cast<std::size_t>(std::max(page.pageNumber(), 0)); i + 1 < pages.size(); ++i)
        for (int32_t k = 0; k < count; ++k)
            sysWrapDown(*pages[i], centre);
    const VerticalSpacer spacer(m_upkeep.context());
    for (int32_t k = 0; k < count; ++k) {
        System* last = m_score.lastSystemInScore();
        Page* holder = last != nullptr ? m_score.findPageOfSystem(last) : nullptr;
        if (holder == nullptr || (holder == &page && holder->systemList().size() <= 1))
            break;
        if (!m_upkeep.systemIsEmpty(*last)) {
            systemLog("systems per page: a system at the end holds music and stays");
            break;
        }
        if (holder->systemList().size() <= 1) {
            holder->resetPageMeasures();
            m_score.deletePage(static_cast<int32_t>(pages.size()) - 1);
            continue;
        }
        const int32_t measures = last->mInSystem();
        spacer.deleteSystems(*holder, 1, !centre);
        m_upkeep.deleteMeasures(measures);
        holder->resetPageMeasures();
    }
    m_score.layoutChanged();
}

void SystemWrapper::wrapUpFromEnd(int32_t count, Page& page, bool centre)
{
    const auto& pages = m_score.pageList();
    if (!acceptCount(count) || pages.empty())
        return;
    m_upkeep.insertSystems(*pages.back(), count, centre);
    for (auto i = static_cast<int32_t>(pages.size()) - 1; i > page.pageNumber(); --i)
        for (int32_t k = 0; k < count; ++k)
            sysWrapUp(*pages[static_cast<std::size_t>(i)], centre);
}

void SystemWrapper::calcNewPagesFrom(Page& page, int32_t perPage)
{
    if (!acceptCount(perPage))
        return;
    const auto& pages = m_score.pageList();
    int32_t total = 0;
    for (std::size_t i = static_cast<std::size_t>(std::max(page.pageNumber(), 0)); i < pages.size(); ++i)
        total += static_cast<int32_t>(pages[i]->systemList().size());
    const int32_t capacity = perPage * (pages.back()->pageNumber() - page.pageNumber() + 1);
    if (capacity < total) {
        const int32_t added = (total - capacity) / perPage + 1;
        for (int32_t i = 0; i < added; ++i)
            if (m_upkeep.addANewPage() == nullptr)
                break;
    }
}

void SystemWrapper::forceSystemsOnPage(Page& page, int32_t count)
{
    if (!acceptCount(count))
        return;
    const auto have = static_cast<int32_t>(page.systemList().size());
    if (have < count)
        wrapUpFromEnd(count - have, page, false);
    else if (have > count)
        wrapDownToEnd(have - count, page, false);
}

// ---- The page commands -------------------------------------------------------------------------------------------

void SystemWrapper::alterSystemsOnPage(int32_t count, bool centre)
{
    Page* page = m_upkeep.currentPage();
    if (page == nullptr || !acceptCount(count))
        return;
    const int32_t measures = m_score.measureMaster().measureCount();
    const int32_t change = count - static_cast<int32_t>(page->systemList().size());
    if (change > 0)
        wrapUpFromEnd(change, *page, centre);
    else if (change < 0)
        wrapDownToEnd(-change, *page, centre);
    cleanUp(*page, measures);
}

void SystemWrapper::changeSystemsOnPage(int32_t count, bool centre)
{
    Page* page = m_upkeep.currentPage();
    if (page == nullptr || !acceptCount(count))
        return;
    const int32_t measures = m_score.measureMaster().measureCount();
    calcNewPagesFrom(*page, count);
    const auto& pages = m_score.pageList();
    // Pages that begin after the music hold only new empty systems; the
    // clean-up deletes them, so they are not laid out.
    for (std::size_t i = static_cast<std::size_t>(std::max(page->pageNumber(), 0));
        i < pages.size() && pages[i]->firstMeasure() <= measures - 1; ++i) {
        Page& at = *pages[i];
        const auto have = static_cast<int32_t>(at.systemList().size());
        if (have < count)
            wrapUpFromEnd(count - have, at, centre);
        else if (have > count)
            wrapDownToEnd(have - count, at, centre);
    }
    cleanUp(*page, measures);
}

void SystemWrapper::recalcPagesToEndFrom(Page& page)
{
    const auto& pages = m_score.pageList();
    if (pages.empty() || page.systemList().empty())
        return;
    SignatureBuilder(m_upkeep.context()).rebuildKeySigFromTo(page.firstMeasure(), pages.back()->lastMeasure());
    ObjectReplacer(m_upkeep.context()).checkClefsFromTo(page.systemList().front().get(), m_score.lastSystemInScore());
    m_upkeep.quickTextCheck();
    m_score.checkCautionaryTimeSigs();
    m_score.checkCautionaryKeySigs();
    m_upkeep.quickSmartSlurCheck();
    m_score.clearCache();
    m_score.flushCache();
    m_upkeep.checkPageSettings();
}

void SystemWrapper::cleanUp(Page& page, int32_t measures)
{
    m_upkeep.deleteExtraPagesAfter(measures - 1);
    const auto& pages = m_score.pageList();
    if (pages.empty() || page.systemList().empty())
        return;
    page.resetPageMeasures();
    if (m_upkeep.numbersSystemStarts())
        m_score.rebuildMeasureNumbersFromTo(page.firstMeasure(), pages.back()->lastMeasure());
    recalcPagesToEndFrom(page);
    m_upkeep.resetCursor();
}

void SystemWrapper::afterSingleMove(int32_t first, int32_t last)
{
    if (m_upkeep.numbersSystemStarts())
        m_score.rebuildMeasureNumbersFromTo(first, last);
    SignatureBuilder(m_upkeep.context()).rebuildKeySigFromTo(first, last);
    m_upkeep.quickTextCheck();
    m_score.checkCautionaryTimeSigs();
    m_score.checkCautionaryKeySigs();
    m_upkeep.quickSmartSlurCheck();
    m_score.clearCache();
    m_score.flushCache();
    m_upkeep.resetCursor();
}

void SystemWrapper::wrapSystemForward(bool centre)
{
    Page* page = m_upkeep.currentPage();
    if (page == nullptr || page->systemList().size() <= 1)
        return;
    const int32_t first = page->systemList().back()->firstMeasure();
    const int32_t last = page->systemList().back()->lastMeasure();
    if (page == m_score.pageList().back().get() && m_upkeep.addANewPage() == nullptr)
        return;
    sysWrapDown(*page, centre);
    afterSingleMove(first, last);
}

void SystemWrapper::wrapSystemBackward(bool centre)
{
    Page* page = m_upkeep.currentPage();
    if (page == nullptr || m_score.cPage() <= 0 || page->systemList().size() <= 1)
        return;
    const int32_t first = page->systemList().front()->firstMeasure();
    const int32_t last = page->systemList().front()->lastMeasure();
    sysWrapUp(*page, centre);
    afterSingleMove(first, last);
}

}  // namespace tessarel
