#include "editing/structure/SystemBreaker.h"

#include <string>

#include "document/ProgramServices.h"
#include "document/score/ScoreView.h"
#include "layout/Formatter.h"
#include "layout/ObjectReplacer.h"
#include "model/core/ArchiveContext.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

void systemBreakerSetActivity(ScoreView& score, int32_t activity)
{
    if (ProgramServices* controller = score.controller())
        controller->setActivity(activity);
}

}  // namespace

SystemBreaker::SystemBreaker(Formatter& formatter, ScoreView& score)
    : m_formatter(formatter), m_score(score), m_mover(formatter, score)
{
}

bool SystemBreaker::acceptCount(int32_t count)
{
    if (count >= 1)
        return true;
    systemLog("measures per system: " + std::to_string(count) + " refused; a system holds at least one measure");
    return false;
}

bool SystemBreaker::formatMeasuresInSystem(int32_t scope, int32_t count)
{
    if (!acceptCount(count))
        return false;
    if (scope == 1) {
        const SetupBlock& block = m_score.setupBlock();
        if (block.measuresPerSystem < 1 || block.systemsPerPage < 1) {
            systemLog("measures per system: refused; the set-up gives " + std::to_string(block.systemsPerPage)
                + " systems per page of " + std::to_string(block.measuresPerSystem) + " measures");
            return false;
        }
    }
    systemBreakerSetActivity(m_score, WrappingMeasures);
    bool ran = true;
    switch (scope) {
    case 0: alterMeasuresInSystem(count); break;
    case 1: setPageMeasuresInSystem(count); break;
    case 2: changeMeasuresFromSystem(count); break;
    default: ran = false; break;
    }
    systemBreakerSetActivity(m_score, Idle);
    return ran;
}

void SystemBreaker::alterMeasuresToCount(System& system, int32_t count)
{
    if (!acceptCount(count))
        return;
    const int32_t movable = system.moveableMeasuresInSystem();
    if (count < movable)
        m_mover.sendMeasuresNoFormatFromSystem(movable - count, system);
    else if (count > movable)
        m_mover.getMeasuresNoFormatToSystem(count - movable, system);
}

void SystemBreaker::alterMeasuresInSystem(int32_t count)
{
    System* system = m_score.currentSystem();
    if (system == nullptr || !acceptCount(count))
        return;
    alterMeasuresToCount(*system, count);
    m_score.checkCautionaryTimeSigs();
    m_score.checkCautionaryKeySigs();
    if (System* last = m_score.lastSystemInScore())
        m_formatter.forceFormatSystemsFromTo(m_mover.upkeep().context(), *system, *last);
    m_mover.upkeep().quickTextCheck();
    m_mover.upkeep().quickSmartSlurCheck();
    m_mover.upkeep().resetCursor();
    m_mover.upkeep().checkPageSettings();
}

void SystemBreaker::cleanUpFrom(Page& page)
{
    LayoutUpkeep& upkeep = m_mover.upkeep();
    page.resetPageMeasures();
    System* first = page.systemList().empty() ? nullptr : page.systemList().front().get();
    System* last = m_score.lastSystemInScore();
    if (first != nullptr && last != nullptr)
        upkeep.recheck(*first, *last);
    // Every page from the current one on is stretched to its full width, locked
    // systems too: their measures may have changed.
    const auto& pages = m_score.pageList();
    for (std::size_t i = static_cast<std::size_t>(std::max(page.pageNumber(), 0)); i < pages.size(); ++i)
        m_formatter.forceFormatPageToEnd(upkeep.context(), *pages[i]);
    upkeep.quickTextCheck();
    upkeep.quickSmartSlurCheck();
    upkeep.resetCursor();
    upkeep.checkPageSettings();
}

void SystemBreaker::setPageMeasuresInSystem(int32_t count)
{
    LayoutUpkeep& upkeep = m_mover.upkeep();
    Page* page = upkeep.currentPage();
    const SetupBlock& block = m_score.setupBlock();
    if (page == nullptr || page->systemList().empty() || !acceptCount(count) || block.measuresPerSystem < 1
        || block.systemsPerPage < 1)
        return;
    const int32_t span = page->lastMeasure() - page->firstMeasure();
    const int32_t capacity = static_cast<int32_t>(page->systemList().size()) * count;
    const int32_t perPage = block.measuresPerSystem * block.systemsPerPage;
    const int32_t total = m_score.measureMaster().measureCount();
    if (span >= capacity) {
        const int32_t pages = (span - capacity + 1) / perPage + 1;
        for (int32_t i = 0; i < pages; ++i)
            if (upkeep.addANewPage() == nullptr)
                break;
    }
    m_mover.beginBatch();
    const auto systems = page->systemList();
    for (const auto& system : systems)
        alterMeasuresToCount(*system, count);
    m_mover.endBatch();
    ObjectReplacer(upkeep.context()).resetAllPages();
    upkeep.deleteExtraPagesAfter(total - 1);
    cleanUpFrom(*page);
}

int32_t SystemBreaker::countSystemsFrom(const System& system) const
{
    const Page* page = m_score.findPageOfSystem(&system);
    if (page == nullptr)
        return 0;
    const auto& pages = m_score.pageList();
    int32_t count = static_cast<int32_t>(page->systemList().size()) - m_score.systemNumOf(system);
    for (std::size_t i = static_cast<std::size_t>(page->pageNumber()) + 1; i < pages.size(); ++i)
        count += static_cast<int32_t>(pages[i]->systemList().size());
    return count;
}

void SystemBreaker::calcNewPages(System& system, int32_t count)
{
    const auto& pages = m_score.pageList();
    const int32_t perPage = m_score.setupBlock().systemsPerPage;
    if (pages.empty() || !acceptCount(count) || perPage < 1)
        return;
    const int32_t b = pages.back()->lastMeasure();
    const int32_t c = system.firstMeasure();
    const int32_t d = countSystemsFrom(system);
    if (b - c >= count * d) {
        const int32_t j = (b - c - count * d + 1) / (count * perPage);
        for (int32_t i = 0; i <= j; ++i)
            if (m_mover.upkeep().addANewPage() == nullptr)
                break;
    }
}

void SystemBreaker::adjustLastSystem(int32_t count, System& last)
{
    if (!acceptCount(count))
        return;
    LayoutUpkeep& upkeep = m_mover.upkeep();
    m_mover.beginBatch();
    System* system = &last;
    for (;;) {
        const int32_t a = system->mInSystem();
        if (a > count) {
            // Only empty measures leave the score; music pushed here from the
            // systems before stays and goes on to a new page's systems.
            const int32_t empty = system->lastMeasuresAreEmpty(a - count);
            if (empty > 0) {
                system->deleteLastMeasuresOnly(empty);
                upkeep.deleteMeasures(empty);
                m_mover.touch(*system);
            }
            // A locked system keeps its measures, so there is nothing to pass on.
            if (system->mInSystem() > count && !system->isLocked()) {
                if (upkeep.addANewPage() == nullptr)
                    break;
                System* end = m_score.lastSystemInScore();
                const int32_t held = system->mInSystem();
                for (System* at = system; at != nullptr && at != end; at = m_score.nextSystem(at))
                    alterMeasuresToCount(*at, count);
                if (system->mInSystem() >= held)
                    break;
                system = end;
                continue;
            }
        }
        if (system->mInSystem() < count) {
            const int32_t missing = count - system->mInSystem();
            upkeep.addNewMeasures(missing);
            system->createLastMeasuresOnly(missing);
            m_mover.touch(*system);
        }
        break;
    }
    m_mover.endBatch();
    if (Page* page = m_score.pageList().empty() ? nullptr : m_score.pageList().back().get())
        page->resetPageMeasures();
}

void SystemBreaker::changeMeasuresFromSystem(int32_t count)
{
    LayoutUpkeep& upkeep = m_mover.upkeep();
    System* system = m_score.currentSystem();
    if (system == nullptr || !acceptCount(count))
        return;
    const int32_t total = m_score.measureMaster().measureCount();
    calcNewPages(*system, count);
    m_mover.beginBatch();
    System* last = m_score.lastSystemInScore();
    for (System* at = system; at != nullptr && at != last;) {
        alterMeasuresToCount(*at, count);
        at = m_score.findSystemFromMeasure(at->lastMeasure() + 1);
    }
    adjustLastSystem(count, *m_score.lastSystemInScore());
    m_mover.endBatch();
    ObjectReplacer(upkeep.context()).resetAllPages();
    upkeep.deleteExtraPagesAfter(total - 1);
    if (Page* page = upkeep.currentPage())
        cleanUpFrom(*page);
}

}  // namespace tessarel
