// Commands that change a property of the selected objects in place: size, stem
// side, tie side, and the staff position after a clef change.
#include <algorithm>
#include <utility>
#include <vector>

#include "document/score/RedrawCapture.h"
#include "document/score/ScoreView.h"
#include "editing/commands/ExtendedAreas.h"
#include "editing/commands/MeasureBatch.h"
#include "editing/commands/MeasureRun.h"
#include "editing/commands/MeasureWorkers.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/ImagePrefetch.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

void Editor::changeImageSize(float size, ScoreView& score)
{
    // The selection is read where it stands: nothing here changes it, and a
    // copy would touch every selected object's count twice.
    const ImageList& selection = score.editList();
    if (selection.empty())
        return;
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::changeSizeOfImage);
    undoer.emptyCopyList();
    // Sizes are kept as values, not copies of the objects (see the accidentals).
    if (UndoRecord* record = undoer.undoObject()) {
        record->reserve(selection.size());
        record->keptSizes().reserve(selection.size());
    }
    // One walk marks each object's area as it stands (as setEraseRectInScore
    // does, in the same order), records its size and sets the new one: all of
    // it reads only the fields every object has, which alone are asked for
    // ahead. The areas measured after read the whole note.
    for (std::size_t i = 0; i < selection.size(); ++i) {
        if (i + 8 < selection.size())
            prefetchImageHead(selection[i + 8].get());
        const auto& image = selection[i];
        if (!image)
            continue;
        score.setNeedsDisplayInRect(image->imageBounds());
        undoer.saveSize(image);
        image->setPointSize(size);
    }
    setRedrawMeasuresInScore(selection, score);
}

namespace {

// One measure's whole list in a walk's list (MeasureRun).
struct EditorStemsRun {
    std::size_t first = 0;
    std::size_t size = 0;
    const Measure* measure = nullptr;
};

// The measures a large list holds whole, read side by side. Which entries go
// whole reads only which notes a measure, beam, tie or chord holds, which no
// flip changes.
class EditorStemsRuns {
public:
    // Reads the list. `flipping`: the runs a stem flip may take (MeasureRun);
    // else those whose areas may be measured apart (MeasureRun::ofLoneNotesAt:
    // a lone note's extended area reads what it reaches, its beam's members and
    // its tie's partner, and writes only its own bounds, which no area reads).
    // `bounds` takes every object's bounds as they stand (the marks of the old
    // areas are then made from it, in list order).
    void find(std::span<const std::shared_ptr<LMImage>> list, bool flipping, std::vector<Rect>& bounds)
    {
        m_at.assign(list.size(), nullptr);
        bounds.resize(list.size());
        const std::size_t slices = MeasureBatch::slicesOf(list.size());
        std::vector<char> slurs(slices, 0);
        MeasureWorkers::run(slices, [&](std::size_t slice) {
            const std::size_t from = list.size() * slice / slices;
            const std::size_t to = list.size() * (slice + 1) / slices;
            bool slur = false;
            for (std::size_t i = from; i < to; ++i) {
                MeasureRun::fetchAhead(list, i + 8, 1);
                const LMImage* image = list[i].get();
                bounds[i] = image != nullptr ? image->imageBounds() : Rect {};
                // Every object of a note's code is a note.
                if (image != nullptr && isAnyNote(image->routineCode())
                    && static_cast<const LMNote*>(image)->hasSlur())
                    slur = true;
                m_at[i] = flipping ? MeasureRun::at(list, i) : MeasureRun::ofLoneNotesAt(list, i);
            }
            slurs[slice] = slur ? 1 : 0;
        });
        m_anySlur = std::find(slurs.begin(), slurs.end(), 1) != slurs.end();
        m_runs.clear();
        m_places.clear();
        m_others.clear();
        for (std::size_t i = 0; i < list.size();) {
            if (const Measure* measure = m_at[i]) {
                m_runs.push_back({i, measure->noteList().size(), measure});
                i += measure->noteList().size();
            } else {
                m_others.push_back(i++);
            }
        }
    }

    const std::vector<EditorStemsRun>& runs() const { return m_runs; }
    // The entries in no run, in list order.
    const std::vector<std::size_t>& others() const { return m_others; }
    // Whether a note of the list carries a slur (whose flip reaches notes
    // outside its measure).
    bool anySlur() const { return m_anySlur; }

    // Whether no object is listed twice: each measure gone whole once, and no
    // other entry standing in one of them.
    bool eachOnce(std::span<const std::shared_ptr<LMImage>> list) const
    {
        const std::vector<std::pair<int32_t, int32_t>>& places = placesOfRuns();
        if (std::adjacent_find(places.begin(), places.end()) != places.end())
            return false;
        return std::none_of(m_others.begin(), m_others.end(), [&](std::size_t i) {
            return list[i] != nullptr
                && std::binary_search(places.begin(), places.end(),
                                      std::make_pair(list[i]->voiceNum(), list[i]->measureNum()));
        });
    }

    // The runs cut into slices of about equal entries (MeasureBatch::slicesOf):
    // slice k takes the runs from cuts[k] to cuts[k + 1].
    std::vector<std::size_t> cuts() const
    {
        std::size_t total = 0;
        for (const EditorStemsRun& run : m_runs)
            total += run.size;
        const std::size_t slices = std::max<std::size_t>(MeasureBatch::slicesOf(total), 1);
        const std::size_t each = (total + slices - 1) / slices;
        std::vector<std::size_t> cuts {0};
        std::size_t entries = 0;
        for (std::size_t r = 0; r < m_runs.size(); ++r) {
            entries += m_runs[r].size;
            if (entries >= each || r + 1 == m_runs.size()) {
                cuts.push_back(r + 1);
                entries = 0;
            }
        }
        return cuts;
    }

private:
    // The runs' measures by voice and number, in order.
    const std::vector<std::pair<int32_t, int32_t>>& placesOfRuns() const
    {
        if (m_places.size() != m_runs.size()) {
            m_places.clear();
            m_places.reserve(m_runs.size());
            for (const EditorStemsRun& run : m_runs)
                m_places.emplace_back(run.measure->voiceNum(), run.measure->measureNum());
            std::sort(m_places.begin(), m_places.end());
        }
        return m_places;
    }

    mutable std::vector<std::pair<int32_t, int32_t>> m_places;
    std::vector<const Measure*> m_at;
    std::vector<EditorStemsRun> m_runs;
    std::vector<std::size_t> m_others;
    bool m_anySlur = false;
};

// A walk's record of the objects it changes, in list order. Where every
// entry stands in a measure gone whole, each slice lists the objects it
// changes in its own part, on whichever thread (UndoRecord's listing apart),
// and the parts are joined in slice order, which is list order; else each
// object is listed here, in order, as the walk's own addNextImage would.
class EditorStemsRecord {
public:
    template <class Listed>
    EditorStemsRecord(std::span<const std::shared_ptr<LMImage>> list, Undoer* undoer, const Listed& listed,
        bool allInRuns, std::size_t slices)
        : m_list(list)
    {
        if (undoer == nullptr)
            return;
        if (UndoRecord* record = undoer->undoObject(); record != nullptr && allInRuns) {
            record->settleListingApart();
            m_record = record;
            m_parts.resize(slices);
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            MeasureRun::fetchAhead(list, i + 8, 1);
            if (list[i] && listed(*list[i]))
                undoer->addNextImage(list[i]);
        }
    }

    // Lists entry `i`, changed by `slice`, where the slices list.
    void list(std::size_t slice, std::size_t i)
    {
        if (m_record == nullptr)
            return;
        const std::shared_ptr<LMImage>& image = m_list[i];
        if (m_record->holdsApart(*image))
            return;
        m_record->markApart(*image);
        m_parts[slice].push_back(image);
    }

    // The slices' parts joined, once they have all ended.
    void join()
    {
        if (m_record == nullptr)
            return;
        for (auto& part : m_parts)
            m_record->appendListedApart(part);
    }

private:
    std::span<const std::shared_ptr<LMImage>> m_list;
    UndoRecord* m_record = nullptr;
    std::vector<Editor::ImageList> m_parts;
};

// The flip of one object without its measure's area.
void editorStemsFlip(LMImage& image)
{
    const BeamMember member(&image);
    if (member.isUsable() && member.isBeamed() && member.beam()) {
        // The stems of a beam group are the group's: its first member flips
        // them all, the others leave them.
        if (member.isFirstNote())
            member.beam()->flipBeam();
    } else if (auto* rest = dynamic_cast<LMRest*>(&image)) {
        rest->calcFlipStem();
    } else if (auto* chord = dynamic_cast<LMChord*>(&image)) {
        chord->calcFlipStem();
        if (chord->hasSlur() && chord->slurObject())
            chord->slurObject()->calcCoordsOfSlurSegment(chord);
    } else if (auto* note = dynamic_cast<LMNote*>(&image)) {
        note->calcFlipStem();
        if (note->hasSlur() && note->slurObject())
            note->slurObject()->calcCoordsOfSlurSegment(note);
    }
}

}  // namespace

void Editor::doStemFlipInScore(LMImage& image, Score& score)
{
    editorStemsFlip(image);
    if (MeasureInfo* info = score.measureInfo(image.measureNum()))
        info->adjustMeasureRect(&image);
}

bool Editor::flipStemsByMeasure(std::span<const std::shared_ptr<LMImage>> list, Undoer* recording, Score& score,
    const std::function<void()>& before)
{
    if (MeasureWorkers::slicesFor(list.size()) <= 1)
        return false;
    EditorStemsRuns runs;
    std::vector<Rect> bounds;
    runs.find(list, true, bounds);
    if (runs.runs().empty() || runs.anySlur() || !runs.eachOnce(list))
        return false;
    if (!runs.others().empty()) {
        ImageList others;
        others.reserve(runs.others().size());
        for (const std::size_t i : runs.others())
            others.push_back(list[i]);
        if (!chordsAsListed(others))
            return false;
    }
    if (before)
        before();
    // The command flips notes and rests, the undo all it recorded.
    const auto flips = [recording](const LMImage& image) {
        return recording == nullptr || isAnyNoteOrRest(image.routineCode());
    };
    // Each object's old area in list order (a flip moves no bounds), then the
    // record: where every entry goes with its measure, each is listed where it
    // is flipped.
    for (const Rect& area : bounds)
        score.setNeedsDisplayInRect(area);
    const std::vector<std::size_t> cuts = runs.cuts();
    const std::size_t slices = cuts.size() - 1;
    EditorStemsRecord record(
        list, recording, [&](const LMImage& image) { return flips(image); }, runs.others().empty(), slices);
    score.findSystemFromMeasure(0);
    // Each measure gone whole flips, takes its notes' areas for the measure's
    // rectangle and then their extended areas: nothing of it reaches another
    // measure, so each reads and writes only its own notes and beams.
    std::vector<Rect> erase(list.size());
    std::vector<Rect>& areas = bounds;
    std::vector<std::vector<RedrawCapture::Mark>> marks(slices);
    MeasureWorkers::run(slices, [&](std::size_t slice) {
        const RedrawCapture capture(marks[slice]);
        for (std::size_t r = cuts[slice]; r < cuts[slice + 1]; ++r) {
            const EditorStemsRun& run = runs.runs()[r];
            if (r + 1 < cuts[slice + 1])
                MeasureRun::fetchAhead(list, runs.runs()[r + 1].first, runs.runs()[r + 1].size);
            for (std::size_t i = run.first; i < run.first + run.size; ++i) {
                record.list(slice, i);
                editorStemsFlip(*list[i]);
                erase[i] = list[i]->getEraseRect();
            }
            ExtendedAreas extended;
            for (std::size_t i = run.first; i < run.first + run.size; ++i)
                areas[i] = extended.of(*list[i]);
        }
    });
    record.join();
    // The rest in list order (recorded before, as it was not listed in the
    // slices); nothing of theirs reaches a measure gone whole.
    for (const std::size_t i : runs.others()) {
        if (flips(*list[i])) {
            editorStemsFlip(*list[i]);
            erase[i] = list[i]->getEraseRect();
        }
    }
    ExtendedAreas extended;
    for (const std::size_t i : runs.others())
        areas[i] = extended.of(*list[i]);
    for (const auto& slice : marks)
        RedrawCapture::replay(slice);
    // The measures' rectangles and the extended areas in list order, as the
    // walks of one thread make them (a rectangle's edges are sums of doubles).
    const auto adjustOther = [&](std::size_t i) {
        if (!flips(*list[i]))
            return;
        if (MeasureInfo* info = score.measureInfo(list[i]->measureNum()))
            info->adjustMeasureRectTo(erase[i]);
    };
    std::size_t other = 0;
    for (const EditorStemsRun& run : runs.runs()) {
        for (; other < runs.others().size() && runs.others()[other] < run.first; ++other)
            adjustOther(runs.others()[other]);
        if (MeasureInfo* info = score.measureInfo(run.measure->measureNum()))
            for (std::size_t i = run.first; i < run.first + run.size; ++i)
                info->adjustMeasureRectTo(erase[i]);
    }
    for (; other < runs.others().size(); ++other)
        adjustOther(runs.others()[other]);
    for (const Rect& area : areas)
        score.setNeedsDisplayInRect(area);
    return true;
}

bool Editor::flipTiesByMeasure(std::span<const std::shared_ptr<LMImage>> list, Undoer* recording, Score& score,
    const std::function<void()>& before)
{
    if (MeasureWorkers::slicesFor(list.size()) <= 1)
        return false;
    EditorStemsRuns runs;
    std::vector<Rect> bounds;
    runs.find(list, false, bounds);
    if (runs.runs().empty() || !runs.eachOnce(list))
        return false;
    if (before)
        before();
    // Every object of a note's code is a note.
    const auto flips = [](const LMImage& image) { return isAnyNote(image.routineCode()); };
    // A tie's side moves no bounds: the old areas first, in list order.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i])
            score.setNeedsDisplayInRect(bounds[i]);
    const std::vector<std::size_t> cuts = runs.cuts();
    EditorStemsRecord record(
        list, recording, [&](const LMImage& image) { return flips(image); }, runs.others().empty(), cuts.size() - 1);
    score.findSystemFromMeasure(0);
    // A lone note's side is its own field, and its area reads no side: each
    // measure gone whole flips and measures its notes apart.
    std::vector<Rect>& areas = bounds;
    MeasureWorkers::run(cuts.size() - 1, [&](std::size_t slice) {
        for (std::size_t r = cuts[slice]; r < cuts[slice + 1]; ++r) {
            const EditorStemsRun& run = runs.runs()[r];
            if (r + 1 < cuts[slice + 1])
                MeasureRun::fetchAhead(list, runs.runs()[r + 1].first, runs.runs()[r + 1].size);
            for (std::size_t i = run.first; i < run.first + run.size; ++i) {
                record.list(slice, i);
                static_cast<LMNote&>(*list[i]).flipTie();
            }
            ExtendedAreas extended;
            for (std::size_t i = run.first; i < run.first + run.size; ++i)
                areas[i] = extended.of(*list[i]);
        }
    });
    record.join();
    for (const std::size_t i : runs.others())
        if (list[i] && flips(*list[i]))
            static_cast<LMNote&>(*list[i]).flipTie();
    ExtendedAreas extended;
    for (const std::size_t i : runs.others())
        if (list[i])
            areas[i] = extended.of(*list[i]);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i])
            score.setNeedsDisplayInRect(areas[i]);
    return true;
}

void Editor::flipSelectedStems(ScoreView& score)
{
    // Read where it stands, as in changeImageSize.
    const ImageList& selection = score.editList();
    Undoer& undoer = score.undoer();
    const bool byMeasure = flipStemsByMeasure(selection, &undoer, score, [&] {
        undoer.setUndoType(UndoKind::stemFlipped);
        if (UndoRecord* record = undoer.undoObject())
            record->reserve(selection.size());
    });
    if (byMeasure) {
        score.setOMDirty(true);
        score.setDirty(true);
        return;
    }
    // A selection of lone notes and rests is its own list of stems: it is
    // walked as it stands, each object's old area marked as the walk reaches
    // it. A flip moves stems, never an object's bounds, and the objects a flip
    // reaches beyond its own (a beam's other members) are listed later only as
    // themselves, so the marks are those of a walk of their own, in its order.
    const bool asListed = chordsAsListed(selection);
    ImageList chords;
    if (!asListed) {
        setEraseRectInScore(selection, score);
        recreateChords(selection, chords);
    }
    const ImageList& collapsed = asListed ? selection : chords;
    undoer.setUndoType(UndoKind::stemFlipped);
    if (UndoRecord* record = undoer.undoObject())
        record->reserve(collapsed.size());
    for (std::size_t i = 0; i < collapsed.size(); ++i) {
        MeasureRun::fetchAhead(collapsed, i + 8, 1);
        const auto& image = collapsed[i];
        if (asListed)
            score.setNeedsDisplayInRect(image->imageBounds());
        if (!isAnyNoteOrRest(image->routineCode()))
            continue;
        undoer.addNextImage(image);
        doStemFlipInScore(*image, score);
    }
    setRedrawMeasuresInScore(collapsed, score);
}

void Editor::flipSelectedTies(ScoreView& score)
{
    // Read where it stands, as in changeImageSize.
    const ImageList& selection = score.editList();
    Undoer& undoer = score.undoer();
    const auto begin = [&] {
        undoer.setUndoType(UndoKind::tieFlipped);
        if (UndoRecord* record = undoer.undoObject())
            record->reserve(selection.size());
    };
    if (flipTiesByMeasure(selection, &undoer, score, begin)) {
        score.setOMDirty(true);
        score.setDirty(true);
        return;
    }
    begin();
    // A tie's side is a field of its note alone: no object's bounds move with
    // it, so each object's old area is marked as the walk reaches it, in the
    // order a walk of its own would mark them, and a select-all's notes are
    // fetched once for both rather than twice.
    for (std::size_t i = 0; i < selection.size(); ++i) {
        MeasureRun::fetchAhead(selection, i + 8, 1);
        const auto& image = selection[i];
        if (!image)
            continue;
        score.setNeedsDisplayInRect(image->imageBounds());
        if (!isAnyNote(image->routineCode()))
            continue;
        // Every object of a note's code is a note.
        undoer.addNextImage(image);
        static_cast<LMNote&>(*image).flipTie();
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::adjustNotesToNewClef(ScoreView& score)
{
    const ImageList selection = score.editList();
    for (const auto& image : selection) {
        if (!image || !isAnyNote(image->routineCode()))
            continue;
        auto* note = dynamic_cast<LMNote*>(image.get());
        MeasureInfo* info = score.measureInfo(image->measureNum());
        if (note == nullptr || info == nullptr)
            continue;
        note->adjustToPitch(*info);
        info->adjustMeasureRect(note);
    }
    // The chords follow once all their notes stand under the new clef.
    for (const auto& image : selection) {
        auto* note = image ? dynamic_cast<LMNote*>(image.get()) : nullptr;
        if (note == nullptr || !isAnyNote(image->routineCode()))
            continue;
        if (auto* chord = dynamic_cast<LMChord*>(note->chord())) {
            chord->adjustFromNote();
            note->adjustToSpine();
        }
    }
}

}  // namespace tessarel
