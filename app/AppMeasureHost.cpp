/*
 * Forwards measure commands to the application controller. The insert, delete, numbering and spine
 * calls each build a temporary MeasureActions around the controller, run one method on it and drop
 * it, so nothing is carried between calls in that object. The score, the preferences and the page
 * refresh go straight to the controller instead.
 */
#include "app/AppMeasureHost.h"

#include "app/Controller.h"
#include "app/MeasureActions.h"

namespace tessarel {

void AppMeasureHost::setMainWindowScore(ScoreView* score) { m_controller.setMainWindowScore(score); }
const Preferences& AppMeasureHost::preferences() const { return m_controller.getPreferences(); }

bool AppMeasureHost::insertBlankMeasure() { return MeasureActions(m_controller).insertBlankMeasure(); }
bool AppMeasureHost::insertBlankSystemBefore() { return MeasureActions(m_controller).insertBlankSystemBefore(); }
bool AppMeasureHost::insertBlankSystemAfter() { return MeasureActions(m_controller).insertBlankSystemAfter(); }

bool AppMeasureHost::insertBlankPageWith(int32_t systems, int32_t measures, int32_t where, const MeasureAsk& ask)
{
    return MeasureActions(m_controller).insertBlankPageWith(systems, measures, where, ask);
}

bool AppMeasureHost::deleteThisMeasure(const MeasureAsk& ask)
{
    return MeasureActions(m_controller).deleteThisMeasure(ask);
}

// Can be const because constness stops at the controller reference: the controller itself stays
// mutable here. An empty optional is passed on as it is, so the caller has to test it.
std::optional<MeasureHost::DeletePane> AppMeasureHost::setDeletePage() const
{
    return MeasureActions(m_controller).setDeletePage();
}

bool AppMeasureHost::deleteThisPage(const MeasureAsk& ask)
{
    // The page deletion takes no callback of its own, so the question is put here. An unset
    // callback counts as a refusal and is tested before it is called; an answer of 0 goes ahead,
    // while 1, for example, returns false with the page untouched.
    if (!ask || ask(MeasureActions::deletePageAlert()) != 0)
        return false;
    return MeasureActions(m_controller).deleteThisPage();
}

bool AppMeasureHost::deleteLastPage(const MeasureAsk& ask) { return MeasureActions(m_controller).deleteLastPage(ask); }

bool AppMeasureHost::deleteAllPages(int32_t keep, const MeasureAsk& ask)
{
    return MeasureActions(m_controller).deleteAllPages(keep, ask);
}

void AppMeasureHost::doMeasureNumbers(const MeasureNumberPane& pane)
{
    MeasureActions(m_controller).doMeasureNumbers(pane);
}

int32_t AppMeasureHost::setMeasureNumberTo(int32_t number)
{
    return MeasureActions(m_controller).setMeasureNumberTo(number);
}

void AppMeasureHost::doPageNumbers(
    int32_t location, int32_t corner, int32_t firstPage, float insetX, float insetY, int32_t unit)
{
    // Location, corner, first page and unit share one integer type, so a swapped pair would still
    // compile; keep this order.
    MeasureActions(m_controller).doPageNumbers(location, corner, firstPage, insetX, insetY, unit);
}

void AppMeasureHost::hidePageNumber() { MeasureActions(m_controller).hidePageNumber(); }
void AppMeasureHost::showPageNumber() { MeasureActions(m_controller).showPageNumber(); }
void AppMeasureHost::excludeMeasure() { MeasureActions(m_controller).excludeMeasure(); }
void AppMeasureHost::includeMeasure() { MeasureActions(m_controller).includeMeasure(); }

void AppMeasureHost::rebuildSpine(int32_t recalcHow) { MeasureActions(m_controller).rebuildSpine(recalcHow); }

void AppMeasureHost::rebuildSpineOnSystem(int32_t recalcHow)
{
    MeasureActions(m_controller).rebuildSpineOnSystem(recalcHow);
}

void AppMeasureHost::refreshPage() { m_controller.refreshPage(); }

}  // namespace tessarel
