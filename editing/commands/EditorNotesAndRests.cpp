// Notes exchanged for rests of the same value and back, and rests removed.
#include <algorithm>
#include <cassert>
#include <map>
#include <memory>
#include <unordered_set>

#include "document/score/DeferredIDs.h"
#include "document/score/ImageTransfer.h"
#include "document/score/RedrawCapture.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/commands/ExtendedAreas.h"
#include "editing/commands/MeasureRun.h"
#include "editing/commands/MeasureWorkers.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "model/core/ImagePrefetch.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMGraceRest.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/staves/LMStaff.h"
#include "platform/RoutineCodes.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

constexpr int32_t editorNotesAndRestsPasteKind = 3;
constexpr int32_t editorNotesAndRestsCutKind = 5;
constexpr int32_t editorNotesAndRestsGraceOffset = 165 - 310;

// The place, staff and timing every made object takes from the one it replaces;
// it stands on its staff's middle line.
void editorNotesAndRestsPlace(LMImage& made, const LMImage& old, Score& score)
{
    made.setQVScore(old.score() != nullptr ? old.score() : &score);
    made.setStaffAssoc(old.staffAssoc());
    made.setMeasureNum(old.measureNum());
    made.setVoiceNum(old.voiceNum());
    made.setPointSize(old.pointSize());
    made.setBeatPos(old.beatPos());
    made.setx1(old.x1());
    made.setImageID(score.nextID());
    if (const LMStaff* staff = old.staffAssoc()) {
        made.sety1(staff->midLine());
        made.countSteps();
    }
}

// The notes that carry the object's ties: a chord's members, or the note.
template <typename Visit>
void editorNotesAndRestsTieCarriers(LMImage& object, Visit&& visit)
{
    const int32_t code = object.routineCode();
    if (auto* chord = isAChord(code) ? dynamic_cast<LMChord*>(&object) : nullptr) {
        for (const auto& member : chord->noteList())
            if (member)
                visit(*member);
        return;
    }
    // Every object of a note's code is a note, and a rest confirmed by its
    // type is none; the type is asked of the others.
    if (isAnyRest(code) && dynamic_cast<LMRest*>(&object) != nullptr)
        return;
    if (auto* note = isAnyNote(code) ? static_cast<LMNote*>(&object) : dynamic_cast<LMNote*>(&object))
        visit(*note);
}

// A note leaving for a rest takes its ties with it: the partners lose their
// ends, while the note keeps its own so that coming back gives them again.
void editorNotesAndRestsReleaseTies(LMImage& leaving)
{
    editorNotesAndRestsTieCarriers(leaving, [](LMNote& note) {
        if (note.startsTie() && note.tiedTo() && note.tiedTo()->tiedFrom() == &note) {
            note.tiedTo()->setTiedFrom(nullptr);
            note.tiedTo()->setEndsTie(false);
        }
        if (note.endsTie() && note.tiedFrom() != nullptr && note.tiedFrom()->tiedTo().get() == &note) {
            note.tiedFrom()->setTiedTo(nullptr);
            note.tiedFrom()->setStartsTie(false);
        }
    });
}

// A note put back hands its partners their ends of the tie again.
void editorNotesAndRestsRestoreTies(LMImage& arriving)
{
    editorNotesAndRestsTieCarriers(arriving, [](LMNote& note) {
        if (note.startsTie() && note.tiedTo()) {
            note.tiedTo()->setTiedFrom(&note);
            note.tiedTo()->setEndsTie(true);
        }
        if (note.endsTie() && note.tiedFrom() != nullptr) {
            note.tiedFrom()->setTiedTo(std::static_pointer_cast<LMNote>(note.shared_from_this()));
            note.tiedFrom()->setStartsTie(true);
        }
    });
}

}  // namespace

int32_t Editor::calcRestType(int32_t noteCode)
{
    if (noteCode >= RoutineCode::DoubleWholeNote && noteCode <= LMNote::hundredTwentyEighthCode)
        return noteCode - RoutineCode::DoubleWholeNote + LMRest::doubleWholeCode;
    // Grace notes from the whole (165) on; the double whole (164) has no rest.
    if (noteCode >= 165 && noteCode <= 172)
        return noteCode - editorNotesAndRestsGraceOffset;
    return 0;
}

int32_t Editor::calcNoteType(int32_t restCode)
{
    if (restCode >= LMRest::doubleWholeCode && restCode <= LMRest::hundredTwentyEighthCode)
        return restCode - LMRest::doubleWholeCode + RoutineCode::DoubleWholeNote;
    if (restCode >= 310 && restCode <= 317)
        return restCode + editorNotesAndRestsGraceOffset;
    return 0;
}

std::shared_ptr<LMImage> Editor::createRestFromNote(LMNote& note, Score& score)
{
    const int32_t code = note.routineCode();
    const bool grace = isAGraceNote(code);
    int32_t value = code;
    if (isAChord(code)) {
        if (const auto* chord = dynamic_cast<const LMChord*>(&note))
            value = chord->qVNoteType();
    }
    const int32_t restCode = calcRestType(value);
    if (restCode == 0)
        return nullptr;
    std::shared_ptr<LMRest> rest =
        grace ? std::shared_ptr<LMRest>(LMGraceRest::create(restCode)) : LMRest::create(restCode);
    editorNotesAndRestsPlace(*rest, note, score);
    // A grace rest is outside time: no tuplet ratio.
    if (!grace) {
        rest->setTupletValue(note.tuplet());
        rest->setInTimeOf(note.inTimeOf());
    }
    rest->setQVDuration(note.noteDuration());
    rest->setDotted(note.dotted());
    rest->setDefaultStem();
    return rest;
}

std::shared_ptr<LMNote> Editor::createNoteFromRest(LMRest& rest, Score& score, int32_t velocity, bool ficta)
{
    const int32_t code = rest.routineCode();
    const int32_t noteCode = calcNoteType(code);
    if (noteCode == 0)
        return nullptr;
    std::shared_ptr<LMNote> note = isAGraceRest(code) ? std::shared_ptr<LMNote>(LMGraceNote::create(noteCode))
                                                      : LMNote::create(noteCode);
    editorNotesAndRestsPlace(*note, rest, score);
    note->setLastSteps();
    note->setTupletValue(rest.tuplet());
    note->setInTimeOf(rest.inTimeOf());
    note->setQVDuration(rest.noteDuration());
    note->setDotted(rest.dotted());
    note->setForceDirection(calcForce(rest.voiceNum() % Score::voicesPerStaff));
    note->chooseStemDirection();
    note->setDefaultStem();
    // The pitch the middle line has under the clef and key in force there.
    const int32_t staff = rest.voiceNum() / Score::voicesPerStaff;
    int32_t keySig = 0;
    if (const MeasureInfo* info = score.measureInfo(rest.measureNum())) {
        note->setClef(info->clefOnAt(staff, rest.beatPos()));
        keySig = info->keySigOn(staff);
    }
    note->setAccidental(3);
    note->calcAccidental(keySig, {});
    note->calcKeyNote(keySig);
    note->setNoteVelocity(velocity);
    if (ficta)
        note->setFicta(true);
    return note;
}

bool Editor::replacementStaysInMeasure(LMImage& image)
{
    // What a change of value reaches (chords, beams), and more: the partners
    // of its ties and its tuplets' other members are handed over too.
    if (!durationChangeStaysInMeasure(image))
        return false;
    const int32_t code = image.routineCode();
    if (!isAnyNoteOrRest(code))
        return true;
    const int32_t measure = image.measureNum();
    if (isAnyNote(code)) {
        const auto& note = static_cast<const LMNote&>(image);
        if (note.tiedTo() && note.tiedTo()->measureNum() != measure)
            return false;
        if (note.tiedFrom() != nullptr && note.tiedFrom()->measureNum() != measure)
            return false;
    }
    const TupletMember tuplet(&image);
    return !tuplet.isUsable() || (!tuplet.tupletImage(1) && !tuplet.tupletImage(2));
}

void Editor::replaceImageInScore(
    const std::shared_ptr<LMImage>& oldObject, const std::shared_ptr<LMImage>& newObject, Score& score)
{
    if (!oldObject || !newObject)
        return;
    // In place, so that exchanging back restores the measure's order exactly;
    // adding by time would also merge the note with a note or rest on its beat.
    if (Measure* measure = score.measureMaster().measureAt(oldObject->voiceNum(), oldObject->measureNum())) {
        if (!measure->replaceEntry(*oldObject, newObject) && !measure->holds(*newObject))
            measure->addImage(newObject);
    }
    editorNotesAndRestsReleaseTies(*oldObject);
    editorNotesAndRestsRestoreTies(*newObject);
    const BeamMember oldMember(oldObject.get());
    const BeamMember newMember(newObject.get());
    if (oldMember.isUsable() && newMember.isUsable() && oldMember.isBeamed() && oldMember.beam()) {
        const std::shared_ptr<LMBeam> beam = oldMember.beam();
        beam->replaceNoteWith(oldObject.get(), newObject.get());
        newMember.setBeam(beam);
        newMember.setIsBeamed(true);
        newMember.setIsFirstNote(oldMember.isFirstNote());
        oldMember.setBeam(nullptr);
        oldMember.setIsBeamed(false);
        oldMember.setIsFirstNote(false);
    }
    const TupletMember oldTuplet(oldObject.get());
    const TupletMember newTuplet(newObject.get());
    if (!oldTuplet.isUsable() || !newTuplet.isUsable())
        return;
    for (const int32_t level : { 1, 2 }) {
        const std::shared_ptr<LMTuplet> tuplet = oldTuplet.tupletImage(level);
        if (!tuplet)
            continue;
        tuplet->replaceNoteWith(oldObject.get(), newObject.get());
        newTuplet.setTupletImage(level, tuplet);
        newTuplet.setDrawsTuplet(level, oldTuplet.drawsTuplet(level));
        oldTuplet.setTupletImage(level, nullptr);
        oldTuplet.setDrawsTuplet(level, false);
    }
}

namespace {

// How far ahead a walk asks for the objects it reaches next.
constexpr std::size_t editorNotesAndRestsAhead = 8;

// The conversion's "Paste" record opened on the score's own undo list, with
// room for `count` objects made and as many replaced (and for as many in the
// copies' once-rule, unless `copySet` is false); null where it keeps none.
UndoRecord* editorNotesAndRestsOpenRecord(ScoreView& score, std::size_t count, bool copySet = true)
{
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorNotesAndRestsPasteKind);
    undoer.setQVScore(&score);
    undoer.emptyCopyList();
    UndoRecord* record = undoer.undoObject();
    if (record != nullptr) {
        record->setExchangesImages(true);
        record->reserve(count);
        if (copySet)
            record->reserveCopySet(count);
    }
    return record;
}

// The conversion of a large selection a measure at a time on the measure
// workers: each measure's objects made and put in their places, their links
// handed over and the areas to redraw measured on one thread in list order,
// while the erase marks, the ids of the objects made, the record and the
// marks are made on the calling thread in the order one thread makes them.
// The record's lists are gathered on the workers and joined in list order:
// every object made is new, and the objects replaced stand once each.
// Answers false, having changed nothing, where a replacement would reach
// another measure (chords, tuplets, ties or beams across bar lines), where
// the list holds an object twice (its second replacement is added to the
// measure, which asks the record) or the list is too small to share.
template <typename Make>
bool editorNotesAndRestsSideBySide(ScoreView& score, const Editor::ImageList& selection, Make& make)
{
    const std::size_t count = selection.size();
    const std::size_t sliced = MeasureWorkers::slicesFor(count);
    if (sliced <= 1)
        return false;
    std::vector<Rect> before(count);
    const std::optional<std::vector<int32_t>> measures = MeasureWorkers::measuresWhereEachStays(
        selection, sliced, Editor::replacementStaysInMeasure,
        [&](std::size_t i) { before[i] = selection[i]->imageBounds(); });
    if (!measures)
        return false;
    const std::vector<int32_t>& measureOf = *measures;
    std::map<int32_t, std::vector<std::size_t>> byMeasure;
    for (std::size_t i = 0; i < count; ++i)
        if (selection[i])
            byMeasure[measureOf[i]].push_back(i);
    std::vector<const std::vector<std::size_t>*> parts;
    parts.reserve(byMeasure.size());
    // An object listed twice stands in one measure, so twice in its part.
    std::vector<const LMImage*> listed;
    for (const auto& [measure, entries] : byMeasure) {
        listed.clear();
        for (const std::size_t i : entries)
            listed.push_back(selection[i].get());
        std::sort(listed.begin(), listed.end());
        if (std::adjacent_find(listed.begin(), listed.end()) != listed.end())
            return false;
        parts.push_back(&entries);
    }
    for (std::size_t i = 0; i < count; ++i)
        if (selection[i])
            score.setNeedsDisplayInRect(before[i]);

    UndoRecord* record = editorNotesAndRestsOpenRecord(score, count, false);
    if (record != nullptr)
        record->settleListingApart();

    // Slices of whole measures, of about the same number of entries.
    std::vector<std::size_t> sizes;
    sizes.reserve(parts.size());
    for (const auto* part : parts)
        sizes.push_back(part->size());
    const std::vector<std::size_t> firstPart = MeasureWorkers::cutParts(sizes, count, sliced);
    const std::size_t slices = firstPart.size() - 1;
    struct Slice {
        std::vector<RedrawCapture::Mark> marks;
        std::size_t made = 0;
        std::size_t idsAsked = 0;
    };
    // Each entry's object made, the marks its replacement made (in its
    // slice's list), and the areas to redraw of both.
    struct Entry {
        std::shared_ptr<LMImage> made;
        // The object replaced, held for the record's copies.
        std::shared_ptr<LMImage> replaced;
        std::size_t slice = 0;
        std::size_t marksFrom = 0;
        std::size_t marksTo = 0;
        Rect oldArea;
        Rect newArea;
    };
    std::vector<Slice> done(slices);
    std::vector<Entry> entries(count);
    MeasureWorkers::run(slices, [&](std::size_t slice) {
        Slice& mine = done[slice];
        const RedrawCapture capture(mine.marks);
        const DeferredIDs ids;
        for (std::size_t p = firstPart[slice]; p < firstPart[slice + 1]; ++p) {
            const std::vector<std::size_t>& part = *parts[p];
            for (std::size_t k = 0; k < part.size(); ++k) {
                if (k + editorNotesAndRestsAhead < part.size())
                    MeasureRun::fetchAhead(selection, part[k + editorNotesAndRestsAhead], 1);
                Entry& entry = entries[part[k]];
                entry.slice = slice;
                entry.marksFrom = mine.marks.size();
                const std::shared_ptr<LMImage>& old = selection[part[k]];
                if (std::shared_ptr<LMImage> other = make(*old)) {
                    Editor::replaceImageInScore(old, other, score);
                    if (record != nullptr) {
                        record->markApart(*other);
                        entry.replaced = old;
                    }
                    entry.made = std::move(other);
                    ++mine.made;
                }
                entry.marksTo = mine.marks.size();
            }
            ExtendedAreas areas;
            for (const std::size_t i : part) {
                entries[i].oldArea = areas.of(*selection[i]);
                if (entries[i].made)
                    entries[i].newArea = areas.of(*entries[i].made);
            }
        }
        mine.idsAsked = ids.taken();
    });
    for (const Slice& mine : done) {
        // Only the objects made asked for ids, one each.
        assert(mine.idsAsked == mine.made);
        (void)mine;
    }
    Editor::ImageList images;
    Editor::ImageList copies;
    if (record != nullptr) {
        images.reserve(count);
        copies.reserve(count);
    }
    std::vector<char> made(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (i + editorNotesAndRestsAhead < count)
            prefetchImageHead(entries[i + editorNotesAndRestsAhead].made.get());
        Entry& entry = entries[i];
        const std::vector<RedrawCapture::Mark>& marks = done[entry.slice].marks;
        RedrawCapture::replay(std::span(marks).subspan(entry.marksFrom, entry.marksTo - entry.marksFrom));
        if (!entry.made)
            continue;
        made[i] = 1;
        entry.made->setImageID(score.nextID());
        if (record == nullptr)
            continue;
        images.push_back(std::move(entry.made));
        copies.push_back(std::move(entry.replaced));
    }
    if (record != nullptr) {
        record->appendListedApart(images);
        record->appendCopiesListedOnce(copies);
    }
    score.setOMDirty(true);
    score.setDirty(true);
    for (std::size_t i = 0; i < count; ++i)
        if (selection[i])
            score.setNeedsDisplayInRect(entries[i].oldArea);
    for (std::size_t i = 0; i < count; ++i)
        if (made[i])
            score.setNeedsDisplayInRect(entries[i].newArea);
    return true;
}

// Both conversions: each made object recorded with the one it replaced, which
// the record keeps, so undo and redo exchange the very objects.
template <typename Make>
void editorNotesAndRestsConvert(ScoreView& score, Make&& make)
{
    // The side-by-side walk reads the selection where it stands: nothing it
    // does changes the selection, and a copy would take a hold of each object.
    if (editorNotesAndRestsSideBySide(score, score.editList(), make))
        return;
    const Editor::ImageList selection = score.editList();
    Editor::setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    UndoRecord* record = editorNotesAndRestsOpenRecord(score, selection.size());
    Editor::ImageList made;
    made.reserve(selection.size());
    std::unordered_set<const LMImage*> chordsDone;
    for (std::size_t i = 0; i < selection.size(); ++i) {
        const std::shared_ptr<LMImage>& image = selection[i];
        // The once-rule's place for an object a few entries ahead is asked
        // for: a select-all's places in the copies' table are met at random.
        if (record != nullptr && i + 8 < selection.size() && selection[i + 8])
            record->prefetchCopySlot(selection[i + 8].get());
        if (!image)
            continue;
        std::shared_ptr<LMImage> old = image;
        // A chord's notes stand for their chord, which gives one object however
        // many of them are selected.
        // (Every object of a note's code is a note.)
        auto* note = isAnyNote(image->routineCode()) ? static_cast<LMNote*>(image.get()) : nullptr;
        if (note != nullptr && note->chord() != nullptr && note->chord() != note) {
            old = std::static_pointer_cast<LMImage>(note->chord()->shared_from_this());
            if (!chordsDone.insert(old.get()).second)
                continue;
        }
        const std::shared_ptr<LMImage> other = make(*old);
        if (!other)
            continue;
        Editor::replaceImageInScore(old, other, score);
        undoer.saveImageAndPrevious(other, old);
        made.push_back(other);
    }
    Editor::setRedrawMeasuresInScore(selection, made, score);
}

}  // namespace

void Editor::editConvertNotes(ScoreView& score)
{
    editorNotesAndRestsConvert(score, [&score](LMImage& image) -> std::shared_ptr<LMImage> {
        if (!isAnyNote(image.routineCode()))
            return nullptr;
        return createRestFromNote(static_cast<LMNote&>(image), score);
    });
}

void Editor::editConvertRests(ScoreView& score)
{
    const int32_t velocity = score.preferences().currentVel();
    const bool ficta = score.preferences().shouldUseFicta();
    editorNotesAndRestsConvert(score, [&score, velocity, ficta](LMImage& image) -> std::shared_ptr<LMImage> {
        // A rest's code is confirmed by its type, as the beams' view does.
        auto* rest = isAnyRest(image.routineCode()) ? dynamic_cast<LMRest*>(&image) : nullptr;
        if (rest == nullptr)
            return nullptr;
        return createNoteFromRest(*rest, score, velocity, ficta);
    });
}

void Editor::editRemoveAllRests(ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorNotesAndRestsCutKind);
    undoer.setQVScore(&score);
    ImageList removed;
    for (const auto& image : selection) {
        if (!image)
            continue;
        const int32_t code = image->routineCode();
        if (!isAnyRest(code) && code != RoutineCode::MeasureRestSign)
            continue;
        // A rest a conversion took out stays selected; its undo must not
        // put it into the score beside the note that replaced it.
        if (!ImageTransfer::standsInScore(score, *image))
            continue;
        undoer.addNextImage(image);
        undoer.keepMeasureOrder(image->voiceNum(), image->measureNum());
        removed.push_back(image);
    }
    // Taken out as the record's redo takes them, links kept for the way back.
    ImageTransfer::extractImages(score, removed);
    score.clearEditListAndUpdate();
    setRedrawMeasuresInScore(score.editList(), score);
}

}  // namespace tessarel
