/*
 * Steps the editing commands share: marking areas for redraw, tidying and ordering the edit list,
 * finding its first note, and running one change over the selected notes with undo. The two change
 * runners take the same path: mark the areas as they stand, open the undo record, save each
 * fitting note just before it changes, then mark the areas again. Both marks are needed because a
 * change can alter the area a note covers. The runners differ only in whether the undoer keeps
 * copies or values.
 */
#include <algorithm>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/commands/ExtendedAreas.h"
#include "editing/commands/MeasureRun.h"
#include "editing/undo/KeptNoteValues.h"
#include "editing/undo/Undoer.h"
#include "model/beams/LMBeam.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/pages/System.h"
#include "model/text/LMText.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

namespace {

// isUnique casts to LMChord without a check on the strength of this test, so a code belongs here
// only if its objects are chords.
bool editorProtocolIsChordCode(int32_t code)
{
    return code == RoutineCode::Chord || code == RoutineCode::GraceChord || code == RoutineCode::TolvekChord
        || code == RoutineCode::TolvekGraceChord;
}

bool editorProtocolListHolds(const Editor::ImageList& list, const LMImage* image)
{
    return std::any_of(list.begin(), list.end(), [image](const auto& entry) { return entry.get() == image; });
}

}  // namespace

void Editor::setEraseRectInScore(const ImageList& list, ScoreView& score)
{
    // Each object marks its own rectangle: objects far apart on a page would
    // otherwise repaint everything between them. The objects a few entries
    // ahead are asked for: a large list's misses overlap.
    for (std::size_t i = 0; i < list.size(); ++i) {
        MeasureRun::fetchAhead(list, i + 8, 1);
        if (list[i])
            score.setNeedsDisplayInRect(list[i]->imageBounds());
    }
}

void Editor::setRedrawMeasuresInScore(const ImageList& list, ScoreView& score)
{
    setRedrawMeasuresInScore(list, {}, score);
}

void Editor::setRedrawMeasuresInScore(std::span<const std::shared_ptr<LMImage>> first,
    std::span<const std::shared_ptr<LMImage>> then, ScoreView& score)
{
    // The flags are set before the early return below, so the header text path marks the score
    // changed too. Empty lists also set them.
    score.setOMDirty(true);
    score.setDirty(true);
    // Only a lone object takes the header shortcut, and it may stand in either list: with 0
    // entries in the first and 1 in the second, the second's front is used.
    if (first.size() + then.size() == 1) {
        const std::shared_ptr<LMImage>& only = first.empty() ? then.front() : first.front();
        if (only && only->routineCode() == LMText::headerTextCode) {
            // A header text repeats on every page: the whole page is redrawn.
            score.clearCache();
            score.flushCache();
            return;
        }
    }
    ExtendedAreas areas;
    for (const std::span<const std::shared_ptr<LMImage>> list : {first, then}) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The notes a few entries ahead are asked for: a large list's misses overlap.
            MeasureRun::fetchAhead(list, i + 8, 1);
            if (list[i])
                score.setNeedsDisplayInRect(areas.of(*list[i]));
        }
    }
}

void Editor::redrawBeam(const LMBeam* beam, ScoreView& score)
{
    if (beam == nullptr || beam->startNote() == nullptr)
        return;
    // Only the system that holds the beam's first note is updated.
    if (System* system = score.findSystemFromMeasure(beam->startNote()->measureNum()))
        score.updateSystem(*system);
}

// True when no other member of the chord is in the list yet. The note itself does not count, and
// an empty chord gives true.
bool Editor::newChord(const LMNote& note, std::span<const std::shared_ptr<LMNote>> chordNotes, const ImageList& list)
{
    return std::none_of(chordNotes.begin(), chordNotes.end(), [&](const auto& member) {
        return member && member.get() != &note && editorProtocolListHolds(list, member.get());
    });
}

bool Editor::isUnique(const LMNote& note, std::span<LMImage* const> beamMembers, const ImageList& list)
{
    // A beam lists a chord as one member, so a chord note is compared through its chord; otherwise
    // its own chord would be searched as if it were a neighbour. Other chords are searched by
    // their notes, since the list holds notes.
    const LMImage* reference = note.chord() != nullptr ? static_cast<const LMImage*>(note.chord()) : &note;
    for (LMImage* member : beamMembers) {
        if (member == nullptr || member == reference)
            continue;
        if (editorProtocolIsChordCode(member->routineCode())) {
            const auto& notes = static_cast<const LMChord*>(member)->noteList();
            if (std::any_of(notes.begin(), notes.end(),
                            [&](const auto& chordNote) { return editorProtocolListHolds(list, chordNote.get()); }))
                return false;
        } else if (editorProtocolListHolds(list, member)) {
            return false;
        }
    }
    return true;
}

// Leaves one stem handle for each chord or beam, as its notes share the stem or the beam. The
// search runs over the entries already kept, so the earliest in the list wins: of three beamed
// notes with the second point selected, the first stays as it is and the other two lose that
// point. The first entry is kept unseen.
void Editor::cleanEditList(ImageList& editList)
{
    if (editList.empty())
        return;
    ImageList kept;
    kept.reserve(editList.size());
    kept.push_back(editList.front());
    for (std::size_t i = 1; i < editList.size(); ++i) {
        const auto& image = editList[i];
        if (!image || !isAnyNote(image->routineCode()) || !image->gotSecondCP()) {
            kept.push_back(image);
            continue;
        }
        const auto& note = static_cast<const LMNote&>(*image);
        bool duplicateStem = false;
        if (const LMNote* chord = note.chord())
            duplicateStem = !newChord(note, static_cast<const LMChord*>(chord)->noteList(), kept);
        if (!duplicateStem && note.beam())
            duplicateStem = !isUnique(note, note.beam()->noteList(), kept);
        if (!duplicateStem) {
            // A note whose selectedCP is exactly 2 falls through both branches and leaves the
            // list.
            kept.push_back(image);
        } else if (image->selectedCP() != 2) {
            // The note keeps its other points; only its stem handle goes.
            image->subSelectedCP(2);
            kept.push_back(image);
        }
    }
    editList = std::move(kept);
}

void Editor::sortNotes(ImageList& list)
{
    // Measure first, then beat: a single key of measure × 32 + beat misorders
    // meters of 32 beats or more. Stable, so equal positions keep the order the
    // user selected them in. A list already in order (a beat group of a
    // select-all) stays as it is without the sort's buffer.
    const auto earlier = [](const auto& a, const auto& b) {
        // Measure 2, beat 40 must come before measure 3, beat 0, though a single key would give
        // 104 against 96. The comparison reads both entries, so the list must hold no null.
        if (a->measureNum() != b->measureNum())
            return a->measureNum() < b->measureNum();
        return a->beatPos() < b->beatPos();
    };
    if (std::is_sorted(list.begin(), list.end(), earlier))
        return;
    std::stable_sort(list.begin(), list.end(), earlier);
}

// Goes by list order, not by place in the score. The pointer does not own the object, and is null
// when the list has no note or rest.
LMImage* Editor::firstNote(const ImageList& list)
{
    const auto found = std::find_if(list.begin(), list.end(),
                                    [](const auto& image) { return image && isAnyNoteOrRest(image->routineCode()); });
    return found == list.end() ? nullptr : found->get();
}

LMImage* Editor::firstNoteOrLute(const ImageList& list)
{
    const auto found = std::find_if(
        list.begin(), list.end(), [](const auto& image) { return image && isAnyNoteOrLuteChar(image->routineCode()); });
    return found == list.end() ? nullptr : found->get();
}

void Editor::adjustMovedImage(LMImage& image, ScoreView& score)
{
    image.calcOffsets();
    image.afterMove();
    if (MeasureInfo* info = score.measureInfo(image.measureNum()))
        info->adjustMeasureRect(&image);
}

void Editor::adjustMovedImages(const ImageList& list, ScoreView& score)
{
    for (const auto& image : list) {
        if (image)
            adjustMovedImage(*image, score);
    }
    // Beam groups wait until every image has been adjusted, since one group can hold several of
    // them, and come before the redraw so that the marked areas fit the final beams.
    Undoer::remeasureBeamGroupsOf(list);
    setRedrawMeasuresInScore(list, score);
}

void Editor::changeSelectedNotesKeepingCopies(ScoreView& score, int32_t kind,
    const std::function<bool(const LMNote&)>& fits, const std::function<void(LMNote&)>& change)
{
    // A copy, so that the loop and both area marks cover the same objects even if a change alters
    // the edit list.
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(kind);
    undoer.emptyCopyList();
    for (const auto& image : selection) {
        if (!image || !isAnyNote(image->routineCode()))
            continue;
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note == nullptr || !fits(*note))
            continue;
        // Must come before the change, or undo would restore the changed note.
        undoer.saveCopy(image);
        change(*note);
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::changeSelectedNotesKeepingValues(ScoreView& score, int32_t kind, const KeptNoteValues& values,
    const std::function<bool(const LMNote&)>& fits, const std::function<void(LMNote&)>& change)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(kind);
    undoer.emptyCopyList();
    UndoRecord* record = undoer.undoObject();
    // The selection's size is an upper limit: entries that are not notes or do not fit save
    // nothing. Without a record the changes are still made, but nothing is kept.
    if (record != nullptr)
        values.reserve(*record, selection.size());
    for (const auto& image : selection) {
        if (!image || !isAnyNote(image->routineCode()))
            continue;
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note == nullptr || !fits(*note))
            continue;
        if (record != nullptr)
            values.save(*record, image);
        change(*note);
    }
    setRedrawMeasuresInScore(selection, score);
}

}  // namespace tessarel
