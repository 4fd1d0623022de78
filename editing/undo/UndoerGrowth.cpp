#include <algorithm>
#include <cstddef>

#include "document/score/ScoreView.h"
#include "document/files/PageViewState.h"
#include "editing/undo/Undoer.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"

namespace tessarel {

namespace {

// The places kept in the page views and those given, traded. The record
// keeps each view's place as the step found it (`found`, read before its
// procedure ran), not the one the step's own page turn stored there: a redo
// gives back the places the change left, an undo those it found.
void undoerTradePlaces(std::vector<std::shared_ptr<PageViewState>>& views,
    std::vector<UndoRecord::GrownEnd::Place>& places, const std::vector<UndoRecord::GrownEnd::Place>& found)
{
    for (std::size_t k = 0; k < views.size() && k < places.size(); ++k) {
        PageViewState& view = *views[k];
        const UndoRecord::GrownEnd::Place had =
            k < found.size() ? found[k] : UndoRecord::GrownEnd::Place {view.cStaff(), view.cMeasure(), view.cBeatPos()};
        view.setPageValues(places[k].staff, places[k].measure, places[k].beat);
        places[k] = had;
    }
}

// The waiting measures' looks and those kept, traded.
void undoerTradeWaitingLooks(std::vector<UndoRecord::GrownEnd::WaitingLook>& looks)
{
    for (UndoRecord::GrownEnd::WaitingLook& look : looks) {
        MeasureInfo& info = *look.info;
        const Rect rect = info.measureRect();
        const bool keys = info.displayKeySig();
        const bool time = info.displayTimeSig();
        std::shared_ptr<SystemKeySig> signatures = info.keySigObj();
        std::shared_ptr<MeasureNumber> number = info.measureNumber();
        info.setMeasureRect(look.measureRect);
        info.setDisplayKeySig(look.displayKeySig);
        info.setDisplayTimeSig(look.displayTimeSig);
        info.setKeySigObj(std::move(look.keySigObj));
        info.setMeasureNumber(std::move(look.measureNumber));
        look.measureRect = rect;
        look.displayKeySig = keys;
        look.displayTimeSig = time;
        look.keySigObj = std::move(signatures);
        look.measureNumber = std::move(number);
    }
}

}  // namespace

void Undoer::markScoreEnd(UndoRecord& record) const
{
    const auto* view = dynamic_cast<const ScoreView*>(m_score);
    if (view == nullptr)
        return;
    UndoRecord::GrownEnd& end = record.grownEnd();
    end.pages = static_cast<int32_t>(view->pageList().size());
    end.measures = view->measureMaster().measureCount();
    end.places.clear();
    for (const auto& state : view->pageViewList())
        end.places.push_back({state->cStaff(), state->cMeasure(), state->cBeatPos()});
    // A page whose view is made later (a save, the window's turn to it) had
    // the place a new view starts with: an undo's page turn that stores the
    // cursor there does not outlive the undo.
    end.places.resize(std::max(end.places.size(), view->pageList().size()));
    end.waiting.clear();
    if (view->pageList().empty())
        return;
    const auto& infos = view->measureMaster().measureInfoList();
    for (auto m = static_cast<std::size_t>(std::max(view->pageList().back()->lastMeasure() + 1, 0)); m < infos.size(); ++m) {
        const MeasureInfo& info = *infos[m];
        end.waiting.push_back(
            {infos[m], info.measureRect(), info.displayKeySig(), info.displayTimeSig(), info.keySigObj(),
                info.measureNumber()});
    }
}

std::vector<UndoRecord::GrownEnd::Place> Undoer::pagePlaces() const
{
    std::vector<UndoRecord::GrownEnd::Place> places;
    const auto* view = dynamic_cast<const ScoreView*>(m_score);
    if (view == nullptr)
        return places;
    for (const auto& state : view->pageViewList())
        places.push_back({state->cStaff(), state->cMeasure(), state->cBeatPos()});
    return places;
}

void Undoer::takeGrownEnd(UndoRecord& record, const std::vector<UndoRecord::GrownEnd::Place>& found)
{
    auto* view = dynamic_cast<ScoreView*>(m_score);
    UndoRecord::GrownEnd& end = record.grownEnd();
    if (view == nullptr || end.held())
        return;
    MeasureMaster& store = view->measureMaster();
    const auto& pages = view->pageList();
    // A change that turned the page without growing the score (an entry
    // stepping onto a page that already stood) still left the cursor's place
    // in the page it left: that place goes back and forth with the record.
    const auto tradePlacesOnly = [&] {
        undoerTradePlaces(view->fields().pageViewList, end.places, found);
    };
    const int32_t measures = store.measureCount();
    const auto pageCount = static_cast<int32_t>(pages.size());
    if (measures <= end.measures || end.measures < 1 || end.pages < 1 || pageCount < end.pages)
        return tradePlacesOnly();
    // Only an end that holds nothing goes: what the change put there has just
    // left with the undo, and music there came from elsewhere.
    for (const auto& voice : store.voiceList())
        for (auto m = static_cast<std::size_t>(end.measures); m < voice.size(); ++m)
            if (voice[m] && !voice[m]->noteList().empty())
                return tradePlacesOnly();
    // Measures the change spread onto the old last page stay: only whole pages
    // and the store's tail past the old end are taken. A page added may show
    // measures that waited past the last page before the change: they stay in
    // the store, waiting again.
    if (pages[static_cast<std::size_t>(end.pages - 1)]->lastMeasure() >= end.measures)
        return tradePlacesOnly();
    while (static_cast<int32_t>(view->pageList().size()) > end.pages) {
        end.pageList.insert(end.pageList.begin(), view->pageList().back());
        view->removePageAt(view->pageList().size() - 1);
    }
    auto& views = view->fields().pageViewList;
    if (views.size() > static_cast<std::size_t>(end.pages)) {
        end.pageViews.assign(views.begin() + end.pages, views.end());
        views.resize(static_cast<std::size_t>(end.pages));
        for (std::size_t k = 0; k < end.pageViews.size() && k + static_cast<std::size_t>(end.pages) < found.size(); ++k) {
            const UndoRecord::GrownEnd::Place& place = found[k + static_cast<std::size_t>(end.pages)];
            end.pageViews[k]->setPageValues(place.staff, place.measure, place.beat);
        }
    }
    undoerTradePlaces(views, end.places, found);
    undoerTradeWaitingLooks(end.waiting);
    auto& infos = store.measureInfoList();
    end.infos.assign(infos.begin() + end.measures, infos.end());
    infos.resize(static_cast<std::size_t>(end.measures));
    end.voices.clear();
    for (auto& voice : store.voiceList()) {
        auto& tail = end.voices.emplace_back();
        if (voice.size() > static_cast<std::size_t>(end.measures)) {
            tail.assign(voice.begin() + end.measures, voice.end());
            voice.resize(static_cast<std::size_t>(end.measures));
        }
    }
    MeasureMaster::noteContentsChanged();
    MeasureMaster::measureLengthsChanged();
    view->layoutChanged();
    const auto last = static_cast<int32_t>(view->pageList().size()) - 1;
    if (view->cPage() > last || view->cMeasure() >= end.measures)
        view->setCursor(last, view->pageList().back()->firstMeasure());
}

void Undoer::giveBackGrownEnd(UndoRecord& record)
{
    auto* view = dynamic_cast<ScoreView*>(m_score);
    UndoRecord::GrownEnd& end = record.grownEnd();
    if (view == nullptr || !end.held())
        return;
    MeasureMaster& store = view->measureMaster();
    auto& infos = store.measureInfoList();
    infos.insert(infos.end(), end.infos.begin(), end.infos.end());
    auto& voices = store.voiceList();
    for (std::size_t v = 0; v < voices.size() && v < end.voices.size(); ++v)
        voices[v].insert(voices[v].end(), end.voices[v].begin(), end.voices[v].end());
    const auto pagesBefore = view->pageList().size();
    for (auto& page : end.pageList)
        view->addPage(std::move(page));
    auto& views = view->fields().pageViewList;
    undoerTradePlaces(views, end.places, {});
    undoerTradeWaitingLooks(end.waiting);
    if (views.size() == pagesBefore)
        views.insert(views.end(), end.pageViews.begin(), end.pageViews.end());
    end.pageList.clear();
    end.pageViews.clear();
    end.infos.clear();
    end.voices.clear();
    MeasureMaster::noteContentsChanged();
    MeasureMaster::measureLengthsChanged();
    view->layoutChanged();
}

}  // namespace tessarel
