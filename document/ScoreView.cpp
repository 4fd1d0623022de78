/*
 * Connects the score with its measure store, its pages and its controller. Voices, measure infos
 * and notes by id come from the store, which is told the score it serves whenever it is set;
 * layout questions go to the page whose measure range covers the measure. Relinking walks the
 * store's voices once the notes are there to be found.
 */
#include "document/ScoreView.h"

#include "app/Controller.h"
#include "model/LMNote.h"
#include "model/Measure.h"
#include "model/MeasureMaster.h"
#include "model/Page.h"

namespace tessarel {

ScoreView::ScoreView(Controller* controller)
    : m_controller(controller), m_measureMaster(std::make_shared<MeasureMaster>())
{
    m_measureMaster->setQVScore(this);
}

ScoreView::~ScoreView()
{
    // Contents give up their links to one another before anything is freed.
    m_measureMaster->release();
}

void ScoreView::setMeasureMaster(std::shared_ptr<MeasureMaster> store)
{
    // A null store is ignored, so m_measureMaster keeps pointing at a store and the accessors can
    // use it unchecked. The old store releases its contents before it is replaced.
    if (!store)
        return;
    m_measureMaster->release();
    m_measureMaster = std::move(store);
    m_measureMaster->setQVScore(this);
}

const std::vector<std::vector<std::shared_ptr<Measure>>>& ScoreView::voices() const
{
    return m_measureMaster->voiceList();
}

const std::vector<std::shared_ptr<MeasureInfo>>& ScoreView::mInfoList() const
{
    return m_measureMaster->measureInfoList();
}

LMNote* ScoreView::findNoteImageWithID(int32_t id, int32_t beginningAt) const
{
    (void)beginningAt;
    return m_measureMaster->findNoteWithID(id);
}

void ScoreView::linkNotesToBeams()
{
    for (const auto& voice : m_measureMaster->voiceList()) {
        for (const auto& measure : voice) {
            // A voice may have empty slots, and a measure may hold objects that are not notes;
            // both are passed over.
            if (!measure)
                continue;
            for (const auto& entry : measure->noteList()) {
                auto* note = dynamic_cast<LMNote*>(entry.get());
                if (note == nullptr)
                    continue;
                note->findTies();
                note->findGlisses();
                note->findTremoloBeam();
            }
        }
    }
}

bool ScoreView::shouldColourVoices() const
{
    if (m_controller == nullptr) {
        return false;
    }
    const Preferences& preferences = m_controller->getPreferences();
    if (!preferences.colourVoices()) {
        return false;
    }
    // Colours are dropped only when performance mode is on and this score is the one playing;
    // either alone keeps them.
    return !(preferences.inPerformanceMode() && m_beingPlayed);
}

namespace {

// Both ends of a page's range count, and the first match wins. A measure on no page gives nullptr,
// which both callers pass on.
const Page* pageHolding(const std::vector<std::shared_ptr<Page>>& pages, int32_t measure)
{
    for (const auto& page : pages) {
        if (measure >= page->firstMeasure() && measure <= page->lastMeasure()) {
            return page.get();
        }
    }
    return nullptr;
}

}  // namespace

MSpine* ScoreView::spineFromMeasure(int32_t measure) const
{
    const Page* page = pageHolding(m_pageList, measure);
    return page != nullptr ? page->getMSpine(measure) : nullptr;
}

System* ScoreView::findSystemFromMeasure(int32_t measure) const
{
    const Page* page = pageHolding(m_pageList, measure);
    return page != nullptr ? page->systemFromMeasure(measure) : nullptr;
}

}  // namespace tessarel
