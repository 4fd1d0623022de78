/*
 * Replaces the beat array of one or more measures and keeps the old arrays for undo. apply chooses
 * the measures and applyTo changes them, storing each measure in the undo record followed by a
 * copy holding its former array. trade walks those pairs and swaps the two arrays, so running it
 * again restores the state before it. Both ways end by marking the score dirty and redrawing the
 * systems concerned.
 */
#include "editing/structure/BeatGroupChange.h"

#include <algorithm>

#include "document/score/ScoreView.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/System.h"

namespace tessarel {

namespace {

// Finds the measure by identity, not by equal content, since many measures can hold the same
// values. Returns -1 for one that is not in the score.
int32_t beatGroupChangeIndexOf(const ScoreView& score, const MeasureInfo* info)
{
    const auto& infos = score.mInfoList();
    const auto found = std::find_if(infos.begin(), infos.end(), [info](const auto& each) { return each.get() == info; });
    return found == infos.end() ? -1 : static_cast<int32_t>(found - infos.begin());
}

void beatGroupChangeRedraw(ScoreView& score, const std::vector<int32_t>& measures)
{
    score.flushCache();
    for (const int32_t measure : measures)
        if (System* system = score.findSystemFromMeasure(measure))
            score.updateSystem(*system);
}

}  // namespace

int32_t BeatGroupChange::apply(ScoreView& score, const Values& values, bool allInstances)
{
    const auto& infos = score.mInfoList();
    const int32_t cursor = score.cMeasure();
    // The cursor may stand outside the list or on an empty slot; leaving here keeps the undo state
    // untouched.
    if (cursor < 0 || cursor >= static_cast<int32_t>(infos.size()) || !infos[static_cast<std::size_t>(cursor)])
        return 0;
    std::vector<int32_t> measures;
    if (!allInstances) {
        measures.push_back(cursor);
    } else {
        // The meter as shown at the cursor, read before any measure changes.
        const MeasureInfo& current = *infos[static_cast<std::size_t>(cursor)];
        for (std::size_t measure = 0; measure < infos.size(); ++measure) {
            const MeasureInfo* info = infos[measure].get();
            // Numerator and denominator must both agree, so a 6/8 measure is not taken along with
            // a 3/4 one although both last equally long.
            if (info != nullptr && info->encodeNum() == current.encodeNum()
                && info->encodeDenom() == current.encodeDenom())
                measures.push_back(static_cast<int32_t>(measure));
        }
    }
    return applyTo(score, measures, values);
}

int32_t BeatGroupChange::applyTo(ScoreView& score, const std::vector<int32_t>& measures, const Values& values)
{
    const auto& infos = score.mInfoList();
    std::vector<std::shared_ptr<MeasureInfo>> changed;
    std::vector<int32_t> shown;
    for (const int32_t measure : measures) {
        if (measure < 0 || measure >= static_cast<int32_t>(infos.size()) || !infos[static_cast<std::size_t>(measure)])
            continue;
        changed.push_back(infos[static_cast<std::size_t>(measure)]);
        shown.push_back(measure);
    }
    // Checked before the undoer is touched, so a call without a usable measure does not open an
    // empty undo step.
    if (changed.empty())
        return 0;
    Undoer& undoer = score.undoer();
    undoer.setQVScore(&score);
    undoer.setUndoType(UndoKind::beatGrouping);
    undoer.emptyStructureList();
    UndoRecord* record = undoer.undoObject();
    for (const auto& info : changed) {
        // Without a record the change is still made, only with nothing kept for undo. The order
        // inside matters: trade expects the live measure first and its copy second, and the copy
        // has to be made before setBeatArrayWith overwrites the array.
        if (record != nullptr) {
            // The beat array as it stood, kept beside the measure it belongs to.
            auto kept = std::make_shared<MeasureInfo>();
            kept->copyBeatArrayFrom(*info);
            record->addStructureOnce(info);
            record->addStructureOnce(kept);
        }
        info->setBeatArrayWith(values);
    }
    score.setDirty(true);
    beatGroupChangeRedraw(score, shown);
    return static_cast<int32_t>(changed.size());
}

int32_t BeatGroupChange::trade(ScoreView& score, const std::vector<std::shared_ptr<MeasureInfo>>& pairs)
{
    std::vector<int32_t> shown;
    // Pairs start at even places, so four entries give the pairs 0, 1 and 2, 3. An odd entry at
    // the end is ignored.
    for (std::size_t at = 0; at + 1 < pairs.size(); at += 2) {
        MeasureInfo* live = pairs[at].get();
        MeasureInfo* kept = pairs[at + 1].get();
        if (live == nullptr || kept == nullptr)
            continue;
        MeasureInfo present;
        present.copyBeatArrayFrom(*live);
        live->copyBeatArrayFrom(*kept);
        kept->copyBeatArrayFrom(present);
        // A measure no longer in the score is still swapped, but it is neither redrawn nor
        // counted.
        if (const int32_t measure = beatGroupChangeIndexOf(score, live); measure >= 0)
            shown.push_back(measure);
    }
    score.setDirty(true);
    beatGroupChangeRedraw(score, shown);
    return static_cast<int32_t>(shown.size());
}

}  // namespace tessarel
