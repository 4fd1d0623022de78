// Transposition of the selection by the transposer's interval, and enharmonic
// respelling, each in an undo record that keeps its interval or direction so that
// undo runs the opposite step, and the spellings the opposite step would not give
// back (SpellingKeeper).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "document/score/ScoreView.h"
#include "editing/commands/AccidentalRecheck.h"
#include "editing/commands/Editor.h"
#include "editing/commands/ExtendedAreas.h"
#include "editing/commands/MeasureRun.h"
#include "editing/undo/SpellingKeeper.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/beams/LMBeam.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

// How far ahead a walk asks for the notes it reaches next.
constexpr std::size_t editorTransposeAhead = 8;

LMNote* editorTransposeNoteOf(const std::shared_ptr<LMImage>& image)
{
    if (!image || !isAnyNote(image->routineCode()))
        return nullptr;
    return static_cast<LMNote*>(image.get());
}

// The stems of the groups a measure's lone notes lead, set once all have moved
// (`stems`), then the notes' areas marked. Setting a group's stems measures its
// members (LMBeam::adjustAllStems): their bounds are their areas already, and
// the group is not measured twice. `set` is room for the groups set.
void editorTransposeFinishMeasure(
    std::span<const std::shared_ptr<LMImage>> notes, bool stems, Score& score, std::vector<const LMBeam*>& set)
{
    set.clear();
    if (stems) {
        for (const auto& image : notes) {
            auto& note = static_cast<LMNote&>(*image);
            if (note.isBeamed() && note.isFirstNote() && note.beam()) {
                note.beam()->adjustAllStems();
                set.push_back(note.beam().get());
            }
        }
    }
    ExtendedAreas areas;
    for (const auto& image : notes) {
        auto& note = static_cast<LMNote&>(*image);
        const LMBeam* beam = note.beam().get();
        if (beam != nullptr && std::find(set.begin(), set.end(), beam) != set.end()
            && std::find(beam->noteList().begin(), beam->noteList().end(), &note) != beam->noteList().end())
            score.setNeedsDisplayInRect(note.imageBounds());
        else
            score.setNeedsDisplayInRect(areas.of(note));
    }
}

void editorTransposeMarkAreas(std::span<const std::shared_ptr<LMImage>> list, Score& score)
{
    ExtendedAreas areas;
    for (const auto& image : list)
        if (image)
            score.setNeedsDisplayInRect(areas.of(*image));
}

// A command's redraw after its walk: where measures went whole their areas are
// marked and the score is only told it changed; else the list's measures are
// redrawn, as the list-wide way always did.
void editorTransposeRedraw(bool byMeasure, const Editor::ImageList& selection, ScoreView& score)
{
    if (byMeasure) {
        score.setOMDirty(true);
        score.setDirty(true);
    } else {
        Editor::setRedrawMeasuresInScore(selection, score);
    }
}

}  // namespace

void Editor::editDoTranspose(ScoreView& score)
{
    // Read where it stands: nothing here changes the selection, and a copy of a
    // large one costs a count for every note both ways.
    const ImageList& selection = score.editList();
    const int32_t interval = m_transposer.transDirection() * m_transposer.transInterval();
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::noteTransposed);
    // The record lists the notes and keeps no copies: no room for copies either,
    // which a large selection's record would hold untouched for its whole life.
    if (UndoRecord* record = undoer.undoObject()) {
        record->setTransInterval(interval);
        record->reserveImages(selection.size());
    }
    // Each object's area is marked as it is recorded, before it moves: one
    // walk rather than two. A chord a listed note stands in is kept in that
    // walk too, before any of its members moves, as no chord moves with a
    // measure's run (MeasureRun): a walk of its own cost a select-all of lone
    // notes a pass over every note.
    SpellingKeeper keeper(undoer.undoObject(), interval);
    const bool byMeasure = transposeByMeasure(
        selection, interval, true, score, [&score, &undoer, &keeper](const std::shared_ptr<LMImage>& image, bool later) {
            score.setNeedsDisplayInRect(image->imageBounds());
            const bool listedNow = undoer.addNextImage(image);
            undoer.keepChordStateOf(image);
            undoer.keepChordColumns(image);
            keeper.listed(*image, listedNow, later);
        });
    keeper.finish();
    editorTransposeRedraw(byMeasure, selection, score);
}

namespace {

// A chord's members each, or the note itself.
template<typename Step>
void editorEachNoteOf(LMNote& note, Step&& step)
{
    if (auto* chord = dynamic_cast<LMChord*>(&note)) {
        for (const auto& member : chord->noteList())
            step(*member);
    } else {
        step(note);
    }
}

}  // namespace

void Editor::transposeNoteOrChord(LMNote& note, int32_t interval, AccidentalRecheck* recheck)
{
    // The arithmetic does not depend on the panel's choices.
    const Transposer transposer;
    editorEachNoteOf(note, [&](LMNote& each) { transposer.transposeByInterval(each, interval, recheck); });
}

void Editor::transposeNoteOrChord(LMNote& note, AccidentalRecheck* recheck, const NoteStep& step)
{
    editorEachNoteOf(note, [&](LMNote& each) { step(each, recheck); });
}

// The listed notes are placed, not measured: every caller measures the list's
// areas after it (setRedrawMeasuresInScore, the undo's frame).
void Editor::performTranspose(std::span<const std::shared_ptr<LMImage>> list, int32_t interval, const NoteStep& step)
{
    const Transposer transposer;
    const int32_t size = std::abs(interval);
    const int32_t direction = interval > 0 ? 1 : -1;
    {
        // Each measure decides its accidentals once its notes have all moved,
        // before the stems and areas below are measured.
        AccidentalRecheck recheck;
        for (std::size_t i = 0; i < list.size(); ++i) {
            MeasureRun::fetchAhead(list, i + editorTransposeAhead, 1);
            const auto& image = list[i];
            if (LMNote* note = editorTransposeNoteOf(image)) {
                if (step)
                    transposeNoteOrChord(*note, &recheck, step);
                else
                    transposeNoteOrChord(*note, interval, &recheck);
            } else if (image && shouldTranspose(image->routineCode()))
                transposer.transposeOtherImageByInterval(*image, size, direction);
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        MeasureRun::fetchAhead(list, i + editorTransposeAhead, 1);
        LMNote* note = editorTransposeNoteOf(list[i]);
        if (note == nullptr)
            continue;
        LMNote* standing = note;
        if (auto* chord = dynamic_cast<LMChord*>(note->chord())) {
            // A member moved on its own may have passed another.
            chord->orderNotes();
            chord->recalcChord();
            standing = chord;
        }
        // A note or a chord is its own beam member.
        if (standing->isBeamed() && standing->isFirstNote() && standing->beam())
            standing->beam()->adjustAllStems();
    }
}

void Editor::orderChordsOf(std::span<const std::shared_ptr<LMImage>> list)
{
    // A member respelled or moved on its own may have passed another: once
    // every listed note has moved, its chord stands high to low again, and its
    // stem and main note, read from that order, are set again.
    for (const auto& image : list) {
        const LMNote* note = editorTransposeNoteOf(image);
        if (auto* chord = note != nullptr ? dynamic_cast<LMChord*>(note->chord()) : nullptr; chord != nullptr)
            if (chord->orderNotes())
                chord->recalcChord();
    }
}

void Editor::editEnharmonic(int32_t direction, ScoreView& score)
{
    // Read where it stands, as the transposition reads it.
    const ImageList& selection = score.editList();
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::noteEnharmonicallyShifted);
    if (UndoRecord* record = undoer.undoObject()) {
        record->setEnharmonicDir(direction);
        record->reserveImages(selection.size());
    }
    // Every object's area is marked; the notes alone are recorded. A note the
    // next letter that way cannot spell is left as it is, and the record keeps
    // its spelling so that undo leaves it too. Chords are kept in the walk, as
    // the transposition keeps them.
    const Transposer transposer;
    SpellingKeeper keeper(undoer.undoObject(), 2 * direction);
    const bool byMeasure = transposeByMeasure(
        selection, 2 * direction, false, score,
        [&score, &undoer, &keeper](const std::shared_ptr<LMImage>& image, bool later) {
            score.setNeedsDisplayInRect(image->imageBounds());
            if (isAnyNote(image->routineCode())) {
                const bool listedNow = undoer.addNextImage(image);
                undoer.keepChordStateOf(image);
                undoer.keepChordColumns(image);
                keeper.listed(*image, listedNow, later);
            }
        },
        [&transposer, direction](LMNote& note, AccidentalRecheck* recheck) {
            transposer.respellByInterval(note, 2 * direction, recheck);
        });
    keeper.finish();
    editorTransposeRedraw(byMeasure, selection, score);
}

bool Editor::transposeByMeasure(std::span<const std::shared_ptr<LMImage>> list, int32_t interval, bool signsAndStems,
    Score& score, const ListingMark& mark, const NoteStep& step)
{
    const Transposer transposer;
    AccidentalRecheck recheck;
    std::vector<const Measure*> byMeasure;
    std::vector<const LMBeam*> groups;
    ImageList others;
    for (std::size_t i = 0; i < list.size();) {
        const Measure* measure = MeasureRun::at(list, i);
        if (measure == nullptr) {
            MeasureRun::fetchAhead(list, i + editorTransposeAhead, 1);
            if (list[i])
                mark(list[i], true);
            others.push_back(list[i++]);
            continue;
        }
        // Every entry of a run is a lone note of the measure (MeasureRun).
        const auto run = list.subspan(i, measure->noteList().size());
        MeasureRun::fetchAhead(list, i + run.size(), run.size());
        for (const auto& image : run)
            mark(image, false);
        if (step) {
            for (const auto& image : run)
                step(static_cast<LMNote&>(*image), &recheck);
        } else {
            for (const auto& image : run)
                transposer.transposeByInterval(static_cast<LMNote&>(*image), interval, &recheck);
        }
        recheck.finish();
        editorTransposeFinishMeasure(run, signsAndStems, score, groups);
        byMeasure.push_back(measure);
        i += run.size();
    }
    if (signsAndStems) {
        performTranspose(others, interval, step);
    } else {
        {
            AccidentalRecheck othersRecheck;
            for (std::size_t i = 0; i < others.size(); ++i) {
                MeasureRun::fetchAhead(others, i + editorTransposeAhead, 1);
                if (LMNote* note = editorTransposeNoteOf(others[i])) {
                    if (step)
                        transposeNoteOrChord(*note, &othersRecheck, step);
                    else
                        transposeNoteOrChord(*note, interval, &othersRecheck);
                }
            }
        }
        orderChordsOf(others);
    }
    if (byMeasure.empty())
        return false;
    editorTransposeMarkAreas(others, score);
    // A note listed again after its measure went whole (or one naming a measure
    // whose list does not hold it) moved again there: the measure's stems are
    // set and its areas measured again, as the list-wide walks set and measure
    // them after every move.
    std::sort(byMeasure.begin(), byMeasure.end());
    std::vector<const Measure*> again;
    for (const auto& image : others)
        if (const LMNote* note = editorTransposeNoteOf(image))
            if (const Measure* measure = note->voiceMeasure();
                measure != nullptr && std::binary_search(byMeasure.begin(), byMeasure.end(), measure))
                again.push_back(measure);
    std::sort(again.begin(), again.end());
    again.erase(std::unique(again.begin(), again.end()), again.end());
    for (const Measure* measure : again)
        editorTransposeFinishMeasure(measure->noteList(), signsAndStems, score, groups);
    return true;
}

}  // namespace tessarel
