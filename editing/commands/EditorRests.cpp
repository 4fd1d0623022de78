// Rests into the empty time of a marked range, one accidental for every selected
// note, and the list operations the stem, beam and tuplet commands build on:
// moving notes into one voice and standing chords in for their notes.
#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "document/score/ScoreView.h"
#include "editing/commands/AccidentalRecheck.h"
#include "editing/commands/Editor.h"
#include "editing/commands/ExtendedAreas.h"
#include "editing/commands/MeasureBatch.h"
#include "editing/commands/MeasureRun.h"
#include "editing/undo/IdentitySet.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

constexpr int32_t editorRestsRangeComplete = 4;
// The tuplet mark that can be moved on its own stands beside the notes it spans.
constexpr int32_t editorRestsMoveableTuplet = 152;

std::shared_ptr<LMImage> editorRestsHeld(LMImage* image)
{
    return image != nullptr ? image->shared_from_this() : nullptr;
}

bool editorRestsHolds(const Editor::ImageList& list, const LMImage* image)
{
    return std::any_of(list.begin(), list.end(), [image](const auto& entry) { return entry.get() == image; });
}

void editorRestsRemove(Editor::ImageList& list, const LMImage* image)
{
    std::erase_if(list, [image](const auto& entry) { return entry.get() == image; });
}

}  // namespace

void Editor::editInsertRests(ScoreView& score, const MarkedRange& range)
{
    setEraseRectInScore(score.editList(), score);
    ImageList made;
    if (score.editMode() == editorRestsRangeComplete) {
        Undoer& undoer = score.undoer();
        undoer.setUndoType(UndoKind::paste);
        const MeasureMaster& store = score.measureMaster();
        for (int32_t measure = range.startMNum; measure <= range.endMNum; ++measure) {
            const System* system = score.findSystemFromMeasure(measure);
            if (system == nullptr)
                continue;
            for (const auto& staff : system->staffList()) {
                const int32_t gStaff = staff->gStaffNum();
                if (!score.isValidStaff(gStaff, range.startStaffNum, range.endStaffNum))
                    continue;
                // The rests the fill makes are the objects its voices did not hold before.
                std::unordered_set<const LMImage*> held;
                for (int32_t voice = gStaff * Score::voicesPerStaff; voice < (gStaff + 1) * Score::voicesPerStaff;
                     ++voice) {
                    if (const Measure* list = store.measureAt(voice, measure))
                        for (const auto& image : list->noteList())
                            held.insert(image.get());
                }
                score.fillRestInMeasureOnStaff(measure, gStaff);
                for (int32_t voice = gStaff * Score::voicesPerStaff; voice < (gStaff + 1) * Score::voicesPerStaff;
                     ++voice) {
                    if (const Measure* list = store.measureAt(voice, measure))
                        for (const auto& image : list->noteList())
                            if (!held.contains(image.get())) {
                                undoer.addNextImage(image);
                                made.push_back(image);
                            }
                }
            }
        }
    }
    // A rest filed without the entry service stands nowhere yet: it takes its
    // place from its beat and its staff, and is drawn where it stands.
    for (const auto& rest : made) {
        rest->adjustToStaff();
        rest->adjustToSpine();
    }
    setRedrawMeasuresInScore(score.editList(), score);
    setRedrawMeasuresInScore(made, score);
    score.setEditMode(0);
    score.setNeedsDisplayInRect(score.docRect());
}

namespace {

// Both accidental commands record every selected note, change its sign in
// the key and measure it stands in, and set its chord's columns out again.
// The change is told whether its measure decides later (AccidentalRecheck).
template <typename Change>
void editorRestsChangeNotes(std::span<const std::shared_ptr<LMImage>> notes, Change& change)
{
    AccidentalRecheck recheck;
    for (const auto& image : notes) {
        if (!image || !isAnyNote(image->routineCode()))
            continue;
        // Every object of a note's code is a note.
        auto* note = static_cast<LMNote*>(image.get());
        change(*note, recheck.defer(*note));
        if (auto* chord = dynamic_cast<LMChord*>(note->chord()))
            chord->calcAccidentalPos();
    }
    recheck.finish();
}

// What a slice of measures side by side keeps for the record: the notes it
// lists first, two values each, and every note's column.
struct EditorRestsKept {
    std::vector<std::shared_ptr<LMImage>> images;
    std::vector<int32_t> values;
    std::vector<UndoRecord::KeptColumn> columns;
};

// The measures gone whole from `first` on, side by side (MeasureBatch): each
// takes what the one-thread walk below takes at it, in the same order (the
// marks where its notes stand, the record, its columns, the change and its
// decision, the areas); the record's parts and the marks are then joined in
// list order. Returns where the batch ends.
template <typename Change>
std::size_t editorRestsChangeBatch(MeasureBatch& batch, std::span<const std::shared_ptr<LMImage>> selection,
    std::size_t first, UndoRecord& record, ScoreView& score, Change& change, std::vector<EditorRestsKept>& kept,
    std::vector<const Measure*>& byMeasure)
{
    const std::size_t end = batch.take(first);
    record.settleListingApart();
    if (kept.size() < batch.slices())
        kept.resize(batch.slices());
    batch.run(selection, [&](std::size_t slice, std::size_t r) {
        const MeasureBatch::Run& measure = batch.runs()[r];
        EditorRestsKept& mine = kept[slice];
        // Every entry of a run is a lone note of the measure (MeasureRun).
        const auto run = selection.subspan(measure.first, measure.size);
        for (const auto& image : run) {
            score.setNeedsDisplayInRect(image->imageBounds());
            const auto& note = static_cast<const LMNote&>(*image);
            if (record.holdsApart(note))
                continue;
            record.markApart(note);
            mine.images.push_back(image);
            mine.values.push_back(note.accidental());
            mine.values.push_back(note.accPos());
        }
        for (const auto& image : run) {
            const auto& note = static_cast<const LMNote&>(*image);
            mine.columns.push_back({static_cast<LMNote*>(image.get()), note.accPos(), note.accOn()});
        }
        editorRestsChangeNotes(run, change);
        ExtendedAreas areas;
        for (const auto& image : run)
            score.setNeedsDisplayInRect(areas.of(*image));
    });
    for (std::size_t slice = 0; slice < batch.slices(); ++slice) {
        EditorRestsKept& mine = kept[slice];
        record.appendListedApart(mine.images);
        record.keptValues().insert(record.keptValues().end(), mine.values.begin(), mine.values.end());
        record.keptColumns().insert(record.keptColumns().end(), std::make_move_iterator(mine.columns.begin()),
            std::make_move_iterator(mine.columns.end()));
        mine.values.clear();
        mine.columns.clear();
    }
    batch.replayMarks();
    for (const MeasureBatch::Run& measure : batch.runs())
        byMeasure.push_back(measure.measure);
    return end;
}

template <typename Change>
void editorRestsChangeAccidentals(ScoreView& score, Change change)
{
    // Read where it stands: nothing here changes the selection, and a copy
    // would take and give back a hold on every selected object.
    const Editor::ImageList& selection = score.editList();
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::accidentalChanged);
    undoer.setQVScore(&score);
    undoer.emptyCopyList();
    // The record keeps each note's accidental and column as values, not a copy
    // of the note: a select-all of a large score records in one light pass.
    // All are kept before any changes, as placing one chord member's accidental
    // moves its neighbours' columns.
    UndoRecord* const record = undoer.undoObject();
    if (record == nullptr) {
        Editor::setEraseRectInScore(selection, score);
        editorRestsChangeNotes(selection, change);
        Editor::setRedrawMeasuresInScore(selection, score);
        return;
    }
    record->reserveImages(selection.size());
    record->keptValues().reserve(2 * selection.size());
    record->keptColumns().reserve(record->keptColumns().size() + selection.size());
    // Each object's area is marked as it is recorded. A measure the list holds
    // whole takes its columns, changes, decision and areas right after, while
    // its notes are in the cache (MeasureRun): one walk over a large selection.
    // The rest of the list takes the list-wide steps after it.
    const auto recordEntry = [&score, &undoer](const std::shared_ptr<LMImage>& image) {
        if (!image)
            return;
        score.setNeedsDisplayInRect(image->imageBounds());
        if (isAnyNote(image->routineCode()))
            undoer.saveAccidental(image);
    };
    std::vector<const Measure*> byMeasure;
    Editor::ImageList others;
    // A large list's measures gone whole change side by side, a batch at a time.
    MeasureBatch batch;
    std::vector<EditorRestsKept> kept;
    for (std::size_t i = 0; i < selection.size();) {
        const bool sideBySide = MeasureBatch::sideBySide(selection.size() - i);
        Measure* measure = sideBySide ? batch.measureAt(selection, i) : MeasureRun::at(selection, i);
        if (measure == nullptr) {
            recordEntry(selection[i]);
            others.push_back(selection[i++]);
            continue;
        }
        if (sideBySide) {
            i = editorRestsChangeBatch(batch, selection, i, *record, score, change, kept, byMeasure);
            continue;
        }
        const auto run = std::span(selection).subspan(i, measure->noteList().size());
        MeasureRun::fetchAhead(selection, i + run.size(), run.size());
        for (const auto& image : run)
            recordEntry(image);
        undoer.keepColumnsOf(*measure);
        editorRestsChangeNotes(run, change);
        ExtendedAreas areas;
        for (const auto& image : run)
            score.setNeedsDisplayInRect(areas.of(*image));
        byMeasure.push_back(measure);
        i += run.size();
    }
    if (byMeasure.empty()) {
        undoer.keepColumnsAround(selection);
        editorRestsChangeNotes(selection, change);
        Editor::setRedrawMeasuresInScore(selection, score);
        return;
    }
    score.setOMDirty(true);
    score.setDirty(true);
    if (others.empty())
        return;
    undoer.keepColumnsAround(others, byMeasure);
    editorRestsChangeNotes(others, change);
    ExtendedAreas areas;
    for (const auto& image : others)
        if (image)
            score.setNeedsDisplayInRect(areas.of(*image));
    // A note listed again after its measure went whole (or one naming a measure
    // whose list does not hold it) changed that measure again: its areas are
    // measured again, as the list-wide walk measures them after every change.
    std::sort(byMeasure.begin(), byMeasure.end());
    std::vector<const Measure*> again;
    for (const auto& image : others)
        if (image && isAnyNote(image->routineCode()))
            if (const Measure* measure = static_cast<const LMNote&>(*image).voiceMeasure();
                measure != nullptr && std::binary_search(byMeasure.begin(), byMeasure.end(), measure))
                again.push_back(measure);
    std::sort(again.begin(), again.end());
    again.erase(std::unique(again.begin(), again.end()), again.end());
    for (const Measure* measure : again) {
        ExtendedAreas measureAreas;
        for (const auto& image : measure->noteList())
            score.setNeedsDisplayInRect(measureAreas.of(*image));
    }
}

}  // namespace

void Editor::editAddAccidental(int32_t accidental, ScoreView& score)
{
    editorRestsChangeAccidentals(score, [accidental](LMNote& note, bool deferred) {
        if (deferred)
            AccidentalRecheck::changeSign(note, accidental, note.keySigInMeasure());
        else
            note.changeAccidentalTo(accidental, note.keySigInMeasure(), note.measureCheck());
    });
}

void Editor::rotateAccidental(int32_t step, ScoreView& score)
{
    editorRestsChangeAccidentals(score, [step](LMNote& note, bool deferred) {
        if (deferred)
            AccidentalRecheck::rotateSign(note, step, note.keySigInMeasure());
        else
            note.rotateAccidental(step, note.keySigInMeasure(), note.measureCheck());
    });
}

void Editor::recreateChords(std::span<const std::shared_ptr<LMImage>> list, ImageList& out)
{
    // A flat set: a whole-score beaming asks this once per beat group, and a
    // node per member would cost an allocation each. A beat group's few
    // objects are looked for in the output itself, without a set: what the
    // output holds beyond the set (rests) is never a note or a chord.
    constexpr std::size_t fewObjects = 16;
    const bool few = out.size() + list.size() <= fewObjects;
    IdentitySet listed;
    if (!few) {
        for (const auto& entry : out)
            listed.insert(entry.get());
    }
    const auto firstTime = [&](const LMImage* object) {
        if (!few)
            return listed.insert(object);
        return std::none_of(out.begin(), out.end(), [object](const auto& entry) { return entry.get() == object; });
    };
    for (const auto& image : list) {
        if (!image)
            continue;
        const int32_t code = image->routineCode();
        if (isAnyNote(code)) {
            // Every object of a note's code is a note.
            const auto* note = static_cast<const LMNote*>(image.get());
            if (note->chord() != nullptr && !isAChord(code)) {
                if (firstTime(note->chord()))
                    out.push_back(editorRestsHeld(note->chord()));
            } else if (firstTime(image.get())) {
                out.push_back(image);
            }
        } else if (isAnyRest(code) || code == editorRestsMoveableTuplet) {
            out.push_back(image);
        }
    }
}

bool Editor::chordsAsListed(std::span<const std::shared_ptr<LMImage>> list)
{
    // The same reading as recreateChords, without the copy: a select-all's
    // copy would take and give back a hold on every object.
    IdentitySet listed;
    for (const auto& image : list) {
        if (!image)
            return false;
        const int32_t code = image->routineCode();
        if (isAnyNote(code)) {
            const auto* note = static_cast<const LMNote*>(image.get());
            if ((note->chord() != nullptr && !isAChord(code)) || !listed.insert(image.get()))
                return false;
        } else if (!isAnyRest(code) && code != editorRestsMoveableTuplet) {
            return false;
        }
    }
    return true;
}

void Editor::recreateChordsGuido(std::span<const std::shared_ptr<LMImage>> list, ImageList& out)
{
    std::unordered_set<const LMImage*> listed;
    for (const auto& entry : out)
        listed.insert(entry.get());
    for (const auto& image : list) {
        if (!image)
            continue;
        const auto* note = isAnyNote(image->routineCode()) ? dynamic_cast<const LMNote*>(image.get()) : nullptr;
        if (note != nullptr && note->chord() != nullptr && !isAChord(image->routineCode())) {
            if (listed.insert(note->chord()).second)
                out.push_back(editorRestsHeld(note->chord()));
        } else {
            out.push_back(image);
        }
    }
}

void Editor::transferImagesToVoice(
    std::span<const std::shared_ptr<LMImage>> list, ImageList& out, int32_t voice, Score& score)
{
    ImageList working;
    recreateChords(list, working);
    MeasureMaster& store = score.measureMaster();
    for (const auto& image : working) {
        if (!isAnyNoteOrRest(image->routineCode()))
            continue;
        Measure* target = store.measureAt(voice, image->measureNum());
        if (image->voiceNum() == voice || target == nullptr) {
            if (image->voiceNum() == voice)
                out.push_back(image);
            continue;
        }
        if (Measure* source = store.measureAt(image->voiceNum(), image->measureNum()))
            source->removeImageInTransfer(*image);
        image->setVoiceNum(voice);
        const std::shared_ptr<LMImage> found = target->checkForSameBeatPos(image->beatPos());
        const bool movedIsRest = isAnyRest(image->routineCode());
        if (!found) {
            target->addNote(image);
            out.push_back(image);
            continue;
        }
        const bool foundIsRest = isAnyRest(found->routineCode());
        if (movedIsRest && !foundIsRest) {
            target->addRest(image);
            continue;
        }
        if (foundIsRest) {
            if (movedIsRest)
                target->addRest(image);
            else
                target->addNote(image);
            editorRestsRemove(out, found.get());
            out.push_back(image);
            continue;
        }
        auto moved = std::dynamic_pointer_cast<LMNote>(image);
        auto there = std::dynamic_pointer_cast<LMNote>(found);
        if (!moved || !there)
            continue;
        auto movedChord = std::dynamic_pointer_cast<LMChord>(image);
        auto thereChord = std::dynamic_pointer_cast<LMChord>(found);
        if (thereChord) {
            if (movedChord) {
                const LMChord::NoteList members = movedChord->noteList();
                for (const auto& member : members)
                    target->addToChord(member, thereChord);
            } else {
                target->addToChord(moved, thereChord);
            }
            if (!editorRestsHolds(out, thereChord.get()))
                out.push_back(thereChord);
            continue;
        }
        std::shared_ptr<LMChord> built;
        if (movedChord) {
            const LMChord::NoteList members = movedChord->noteList();
            if (members.empty())
                continue;
            built = target->buildChord(members.front(), there);
            for (std::size_t i = 1; i < members.size(); ++i)
                target->addToChord(members[i], built);
        } else {
            built = target->buildChord(moved, there);
        }
        if (!built)
            continue;
        editorRestsRemove(out, there.get());
        out.push_back(built);
    }
}

}  // namespace tessarel
