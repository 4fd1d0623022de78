/*
 * Finds systems, asks for redraws, guards the staff limit and works out when each measure starts
 * and ends. Measure times are computed on demand: a flag marks them as out of date, the check
 * recalculates only when it is set, and the calculation clears it. Stored times are therefore
 * current only after that check. Clearing the cache resets the pages' measures and reports a
 * layout change, while flushing it only asks for the whole document to be drawn again.
 */
#include "document/score/ScoreView.h"

#include <string>

#include "model/measures/MeasureInfo.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "platform/SystemLog.h"

namespace tessarel {

void ScoreView::clearCache()
{
    for (const auto& page : m_pageList)
        page->resetPageMeasures();
    layoutChanged();
}

void ScoreView::flushCache()
{
    setNeedsDisplayInRect(m_docRect);
}

// The number counts from 0 within the system's own page, not through the score. It is -1 when no
// page holds the system.
int32_t ScoreView::systemNumOf(const System& system) const
{
    const Page* page = findPageOfSystem(&system);
    if (page == nullptr)
        return -1;
    const auto& systems = page->systemList();
    for (std::size_t i = 0; i < systems.size(); ++i)
        if (systems[i].get() == &system)
            return static_cast<int32_t>(i);
    return -1;
}

// Searches from the back because the last pages may have no systems yet; null means that no page
// has one.
System* ScoreView::lastSystemInScore() const
{
    for (auto page = m_pageList.rbegin(); page != m_pageList.rend(); ++page)
        if (!(*page)->systemList().empty())
            return (*page)->systemList().back().get();
    return nullptr;
}

void ScoreView::updateSystem(System& system)
{
    const System::SystemRect& rect = system.systemRect();
    // A system not laid out yet has no rectangle: the page is drawn instead.
    if (rect.width > 0.0f && rect.height > 0.0f)
        setNeedsDisplayInRect(Rect {rect.x, rect.y, rect.width, rect.height});
    else
        setNeedsDisplayInRect(m_docRect);
}

void ScoreView::calcScoreDurations()
{
    std::vector<ScoreDurations::Measure> measures;
    measures.reserve(mInfoList().size());
    for (const auto& info : mInfoList())
        measures.push_back({info->realFullMeasureDur(), info->beatMultiplier(), info->numBeats()});
    // With the map on, each measure's length follows the tempo changes in it; otherwise one tempo
    // serves the whole score.
    if (m_tempoMap.isOn()) {
        std::vector<MeasureBeats> beats;
        beats.reserve(measures.size());
        for (const auto& info : mInfoList())
            beats.push_back({info->numBeats(), info->beatMultiplier(), info->tempoMultiplier()});
        const TempoFrame frame {beats, m_scoreTempo};
        m_scoreDurations.buildFromMap(TempoMapLookup(m_tempoMap, frame), measures);
    } else {
        // A score read without a usable tempo plays at 60, as the player does.
        m_scoreDurations.useSingleTempo(m_scoreTempo >= ScoreDurations::slowestTempo ? m_scoreTempo : 60.0f);
    }
    // Spans are matched to measures by position alone, so they must come back one for each
    // measure, in the order of the measure list.
    const std::vector<ScoreDurations::Span> spans = m_scoreDurations.spans(measures);
    std::size_t index = 0;
    for (const auto& info : mInfoList()) {
        info->setScoreDurations(spans[index].start, spans[index].end);
        ++index;
    }
    m_durationsNeedUpdating = false;
}

void ScoreView::checkScoreDurations()
{
    if (m_durationsNeedUpdating)
        calcScoreDurations();
}

// Turns the current global staff number into a place in the current system, or -1 without a
// system.
int32_t ScoreView::staffNumber() const
{
    const System* system = currentSystem();
    return system != nullptr ? system->findStaffWithGNum(m_gStaffNumber) : -1;
}

// Two limits apply, the number of staves and the highest global number given out. Once the counter
// stands at the maximum less one, a new staff is refused even if few staves remain, as its number
// would be out of range.
bool ScoreView::acceptsNewStaff() const
{
    if (totalNumberOfStaves() < maxStaves && m_globalStaffCounter + 1 < maxStaves)
        return true;
    systemLog("score: no staff added; a score holds at most " + std::to_string(maxStaves) + " staves");
    return false;
}

}  // namespace tessarel
