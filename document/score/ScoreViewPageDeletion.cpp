// Deleting any page with its measures, and what pointed into them; where
// measures stand among pages and systems; the staff table of Lumora imports.
#include "document/score/ScoreView.h"

#include <algorithm>
#include <cmath>

#include "document/files/PageViewState.h"
#include "layout/LayoutContext.h"
#include "layout/PageBuilder.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMImportBPF.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"

namespace tessarel {

namespace {

// The page x of a beat in a measure, from the measure's spine.
float pageDeletionXOfBeat(const ScoreView& score, int32_t measure, float beat)
{
    const MSpine* spine = score.spineFromMeasure(measure);
    if (spine == nullptr)
        return 0.0f;
    return spine->startMeasure() - spine->layout().xStart + spine->getBeatPos(beat);
}

}  // namespace

bool ScoreView::deleteThisPage()
{
    const auto count = static_cast<int32_t>(m_pageList.size());
    const int32_t page = m_cPage;
    if (page < 0 || page >= count)
        return false;
    // The display moves off the page first: to the next one when the first
    // page goes (a score never loses its only page), else to the one before.
    if (page == 0 && count == 1)
        PageBuilder(LayoutContext::of(*this), m_scoreSetup).addANewPage();
    const int32_t shown = page == 0 ? 0 : page - 1;
    if (!deletePageAt(page))
        return false;
    const Page& now = *m_pageList[static_cast<std::size_t>(shown)];
    setCursor(shown, now.firstMeasure());
    return true;
}

bool ScoreView::deletePageAt(int32_t page)
{
    if (page < 0 || page >= static_cast<int32_t>(m_pageList.size()) || m_pageList.size() < 2)
        return false;
    const Page& doomed = *m_pageList[static_cast<std::size_t>(page)];
    const int32_t first = doomed.firstMeasure();
    const int32_t last = doomed.lastMeasure();
    const int32_t count = last - first + 1;

    // Graphics filed in the page's measures leave the split list; lines that
    // reach into the page from outside it are cut back to its edges.
    checkSplitGraphicsInDelete(first, last);
    adjustCrescBetweenAnd(first, last);

    auto& views = m_fields.pageViewList;
    if (static_cast<std::size_t>(page) < views.size())
        views.erase(views.begin() + page);
    m_pageList.erase(m_pageList.begin() + page);
    layoutChanged();

    m_measureMaster->deleteMeasures(first, last);
    m_measureMaster->adjustMeasuresStarting(first, count);
    for (std::size_t p = static_cast<std::size_t>(page); p < m_pageList.size(); ++p) {
        m_pageList[p]->updateAfterDelete(count);
        if (p < views.size() && views[p]) {
            views[p]->setPageNumber(views[p]->pageNumber() - 1);
            views[p]->setCMeasure(std::max(views[p]->cMeasure() - count, 0));
        }
    }
    layoutChanged();
    adjustSlursBetweenAnd(first, last);

    // New measures continue from the new end of the score.
    const auto& infos = m_measureMaster->measureInfoList();
    if (!infos.empty()) {
        auto& keys = m_scoreSetup.cBlock.keySigTypes;
        keys.clear();
        for (const auto& key : *infos.back()->keySigTypeList())
            keys.push_back(key ? key->copyWithZone() : std::make_shared<KeySigType>(0));
        PageBuilder(LayoutContext::of(*this), m_scoreSetup).getLastClefs();
    }
    adjustBarlinesStartingBy(first, count);
    // Page texts go with their page and later ones move back, once the pages
    // after it stand where the texts will look for them.
    adjustTextOnOrAfter(page);
    adjustBPFOnOrAfter(page);
    checkCautionaryTimeSigs();
    checkCautionaryKeySigs();
    decrementPedalsAfterBy(first, count);
    if (m_cPage >= static_cast<int32_t>(m_pageList.size()))
        m_cPage = static_cast<int32_t>(m_pageList.size()) - 1;
    if (m_cMeasure > last)
        m_cMeasure -= count;
    else if (m_cMeasure >= first)
        m_cMeasure = std::min(first, m_measureMaster->measureCount() - 1);
    markChanged();
    return true;
}

void ScoreView::adjustCrescBetweenAnd(int32_t first, int32_t last)
{
    const std::vector<LMImage*> graphics = splitGraphics();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        auto* graphic = dynamic_cast<LMGraphics*>(*it);
        if (graphic == nullptr || !isAGraphic(graphic->routineCode()) || !imageCrossesSpan(*graphic, first, last))
            continue;
        const auto rejoin = [&](int32_t endMeasure) {
            const System* startSystem = findSystemFromMeasure(graphic->measureNum());
            const System* endSystem = findSystemFromMeasure(endMeasure);
            if (startSystem != nullptr && startSystem == endSystem) {
                graphic->setStaffAssoc2(nullptr);
                graphic->setIsSplit(LMGraphics::NotSplit);
            } else if (endSystem != nullptr && graphic->staffAssoc() != nullptr) {
                graphic->setStaffAssoc2(endSystem->findStaffObjWithGNum(graphic->staffAssoc()->gStaffNum()));
            }
            graphic->adjustToStaff();
        };
        const int32_t kind = graphic->isSplit();
        const bool endsInside = kind == LMGraphics::SplitCresc || kind == LMGraphics::SplitTrill
            || kind == LMGraphics::SplitLine || kind == LMGraphics::SplitOctava
            || kind == LMGraphics::SplitOctavaBasso || kind == LMGraphics::SplitPedal;
        if (endsInside && first > 0) {
            // The end comes back to a quarter beat before the end of the last
            // measure of the system before the page.
            const System* before = findSystemFromMeasure(first - 1);
            const int32_t m = before != nullptr ? before->lastMeasure() : first - 1;
            const MeasureInfo* info = measureInfo(m);
            const float beat = static_cast<float>(info != nullptr ? info->numBeats() : 4) - 0.25f;
            graphic->setBeatPos2(beat);
            graphic->setMeasureNum2(m);
            graphic->setx2(pageDeletionXOfBeat(*this, m, beat));
            rejoin(m);
        }
        if (kind == LMGraphics::SplitDecresc && last < m_measureMaster->measureCount() - 1) {
            const System* after = findSystemFromMeasure(last + 1);
            const int32_t m = after != nullptr ? after->firstMeasure() : last + 1;
            graphic->setMeasureNum2(m);
            graphic->setBeatPos2(-0.5f);
            graphic->setx2(pageDeletionXOfBeat(*this, m, -0.5f));
            rejoin(m);
        }
    }
}

void ScoreView::checkSplitGraphicsInDelete(int32_t first, int32_t last)
{
    for (LMImage* graphic : splitGraphics())
        if (graphic->measureNum() >= first && graphic->measureNum() <= last)
            removeSplitGraphic(*graphic);
}

void ScoreView::adjustBPFOnOrAfter(int32_t page)
{
    (void)page;
    // A function's end is found from its duration, so one that reached into
    // the deleted measures ends as far after its start as before.
    for (LMImportBPF* function : bpfList())
        if (function->routineCode() == LMImportBPF::bpfCode)
            function->adjustNewBPF();
}

void ScoreView::initCustomBlockExtra() { m_scoreSetup.cCustomBlockExtra = CustomBlockExtra {}; }

void ScoreView::adjustSlursBetweenAnd(int32_t first, int32_t last)
{
    for (LMSmartSlur* slur : smartSlurs()) {
        if (slur->routineCode() != LMSmartSlur::smartSlurCode || slur->firstImage() == nullptr)
            continue;
        const int32_t start = slur->firstImage()->measureNum();
        const int32_t end = slur->lastMeasureNum();
        if ((start < first && end >= first) || (start <= last && end > last))
            slur->calcCoords();
    }
}

// ---- Where measures stand -----------------------------------------------------------------------------

bool ScoreView::isFirstMeasureOnPage(int32_t measure, int32_t page) const
{
    return page >= 0 && page < static_cast<int32_t>(m_pageList.size())
        && m_pageList[static_cast<std::size_t>(page)]->firstMeasure() == measure;
}

int32_t ScoreView::measureStartsPage(int32_t measure) const
{
    for (std::size_t p = 0; p < m_pageList.size(); ++p) {
        const int32_t start = m_pageList[p]->firstMeasure();
        if (start == measure)
            return static_cast<int32_t>(p);
        // The pages go in order: one that begins after the measure ends the search.
        if (start > measure)
            return -1;
    }
    return -1;
}

bool ScoreView::measureStartsSystem(int32_t measure) const
{
    const System* system = findSystemFromMeasure(measure);
    return system != nullptr && system->firstMeasure() == measure;
}

// ---- The staff table of Lumora imports ---------------------------------------------------------------

void ScoreView::loadLMStaffData(std::span<const int16_t> record)
{
    auto& positions = m_fields.lmGlobalStaffPos;
    positions.fill(0);
    // The record carries the reference at index 86; a shorter one has none.
    if (record.size() <= lmStaffReferenceIndex)
        return;
    const int32_t reference = record[lmStaffReferenceIndex];
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] = record[i] == 0
            ? int16_t {0}
            : static_cast<int16_t>(iRound(0.75f * static_cast<float>(reference - record[i])));
}

int16_t ScoreView::getLMGlobalStaffPosAt(int32_t index) const
{
    const auto& positions = m_fields.lmGlobalStaffPos;
    return index >= 0 && static_cast<std::size_t>(index) < positions.size() ? positions[static_cast<std::size_t>(index)]
                                                                             : int16_t {0};
}

}  // namespace tessarel
