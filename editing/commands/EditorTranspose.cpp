// Transposition of the selection by the transposer's interval, and enharmonic
// respelling, each in an undo record that keeps its interval or direction so that
// undo runs the opposite step, and the spellings the opposite step would not give
// back (SpellingKeeper).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "document/score/RedrawCapture.h"
#include "document/score/ScoreView.h"
#include "editing/commands/AccidentalRecheck.h"
#include "editing/commands/Editor.h"
#include "editing/commands/ExtendedAreas.h"
#include "editing/commands/MeasureBatch.h"
#include "editing/commands/MeasureRun.h"
#include "editing/commands/MeasureWorkers.h"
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
    // Every note of the measures keeps whether its sign shows and in which
    // column: the measures decide the signs anew, which need not give what a
    // note showed (a sign hidden by hand, one a tie carried). The walk keeps
    // them (`columns`), each measure's before it changes.
    SpellingKeeper keeper(undoer.undoObject(), interval);
    const LMBeam* passedBeam = nullptr;
    const bool byMeasure = transposeByMeasure(
        selection, interval, true, score,
        [&undoer, &keeper, &passedBeam](const std::shared_ptr<LMImage>& image, bool later) {
            const bool listedNow = undoer.addNextImage(image);
            undoer.keepChordStateOf(image);
            undoer.keepBeamStemsOf(image, passedBeam);
            undoer.keepChordColumns(image);
            keeper.listed(*image, listedNow, later);
        },
        {}, &undoer);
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
    // The columns as the transposition keeps them.
    SpellingKeeper keeper(undoer.undoObject(), 2 * direction);
    const bool byMeasure = transposeByMeasure(
        selection, 2 * direction, false, score,
        [&undoer, &keeper](const std::shared_ptr<LMImage>& image, bool later) {
            if (isAnyNote(image->routineCode())) {
                const bool listedNow = undoer.addNextImage(image);
                undoer.keepChordStateOf(image);
                undoer.keepChordColumns(image);
                keeper.listed(*image, listedNow, later);
            }
        },
        [&transposer, direction](LMNote& note, AccidentalRecheck* recheck) {
            transposer.respellByInterval(note, 2 * direction, recheck);
        },
        &undoer);
    keeper.finish();
    editorTransposeRedraw(byMeasure, selection, score);
}

namespace {

// One measure's whole list in a walk's list (MeasureRun): its first entry and size.
struct EditorTransposeRun {
    std::size_t first = 0;
    std::size_t size = 0;
};

// Measures gone whole one after another, each once, changing side by side.
// Nothing of one reaches another (MeasureRun), so each slice's changes read
// and write only its own measures; what must come in list order (the record,
// the redraw marks) is done on the caller's thread, before and after: every
// object is marked where it stood and told to the walk's `mark` first, the
// slices keep their own marks (RedrawCapture), and the marks are then made
// measure by measure, as one walk after another makes them.
class EditorTransposeBatch {
public:
    // The measure going whole at entry `at` (MeasureBatch::measureAt), read
    // side by side a batch's length at a time: nothing a walk's changes or
    // records touch is read for it, so an answer read before the measures
    // ahead changed is the one the walk would read at the entry.
    const Measure* measureAt(std::span<const std::shared_ptr<LMImage>> list, std::size_t at)
    {
        return m_reader.measureAt(list, at);
    }

    // Takes the measures from `first` on (one goes whole there), recording
    // each, as far as the entries read: returns where the batch ends.
    std::size_t take(std::span<const std::shared_ptr<LMImage>> list, std::size_t first,
        const Editor::ListingMark& mark, Undoer* columns, std::vector<const Measure*>& byMeasure)
    {
        m_runs.clear();
        m_before.clear();
        m_first = first;
        std::size_t i = first;
        const Measure* last = nullptr;
        for (const Measure* measure = m_reader.readAt(i); measure != nullptr && MeasureBatch::comesAfter(*measure, last);
             measure = m_reader.readAt(i)) {
            // Every entry of a run is a lone note of the measure (MeasureRun).
            const std::size_t size = measure->noteList().size();
            MeasureRun::fetchAhead(list, i + size, size);
            for (const auto& image : list.subspan(i, size)) {
                m_before.push_back(image->imageBounds());
                mark(image, false);
            }
            if (columns != nullptr)
                columns->keepColumnsOf(*measure);
            m_runs.push_back({i, size});
            byMeasure.push_back(measure);
            last = measure;
            i += size;
        }
        return i;
    }

    // Each slice of the measures taken through `change` (a measure's list,
    // the slice's recheck and room for its groups), keeping its marks.
    template <class Change>
    void change(std::span<const std::shared_ptr<LMImage>> list, std::size_t slices, const Change& change)
    {
        slices = std::min(slices, m_runs.size());
        m_slices.resize(slices);
        MeasureWorkers::run(slices, [&](std::size_t slice) {
            Slice& mine = m_slices[slice];
            mine.marks.clear();
            mine.ends.clear();
            const RedrawCapture capture(mine.marks);
            AccidentalRecheck recheck;
            std::vector<const LMBeam*> groups;
            const std::size_t from = m_runs.size() * slice / slices;
            const std::size_t to = m_runs.size() * (slice + 1) / slices;
            for (std::size_t r = from; r < to; ++r) {
                if (r + 1 < to)
                    MeasureRun::fetchAhead(list, m_runs[r + 1].first, m_runs[r + 1].size);
                change(list.subspan(m_runs[r].first, m_runs[r].size), recheck, groups);
                mine.ends.push_back(mine.marks.size());
            }
        });
    }

    // The marks, measure by measure: where its notes stood, then what its change marked.
    void markAll(Score& score) const
    {
        const std::size_t slices = m_slices.size();
        for (std::size_t slice = 0; slice < slices; ++slice) {
            const Slice& mine = m_slices[slice];
            const std::size_t from = m_runs.size() * slice / slices;
            std::size_t begin = 0;
            for (std::size_t k = 0; k < mine.ends.size(); ++k) {
                const EditorTransposeRun& run = m_runs[from + k];
                for (std::size_t n = run.first; n < run.first + run.size; ++n)
                    score.setNeedsDisplayInRect(m_before[n - m_first]);
                RedrawCapture::replay(std::span(mine.marks).subspan(begin, mine.ends[k] - begin));
                begin = mine.ends[k];
            }
        }
    }

private:
    struct Slice {
        std::vector<RedrawCapture::Mark> marks;
        // Where each measure's marks end.
        std::vector<std::size_t> ends;
    };

    std::size_t m_first = 0;
    // What measureAt() read (only its reading is used).
    MeasureBatch m_reader;
    std::vector<EditorTransposeRun> m_runs;
    std::vector<Rect> m_before;
    std::vector<Slice> m_slices;
};

}  // namespace

bool Editor::transposeByMeasure(std::span<const std::shared_ptr<LMImage>> list, int32_t interval, bool signsAndStems,
    Score& score, const ListingMark& mark, const NoteStep& step, Undoer* columns)
{
    const Transposer transposer;
    std::vector<const Measure*> byMeasure;
    std::vector<const LMBeam*> groups;
    ImageList others;
    // One measure's steps: its notes changed, the measure decided, its stems
    // set and its areas marked.
    const auto change = [&](std::span<const std::shared_ptr<LMImage>> run, AccidentalRecheck& recheck,
                            std::vector<const LMBeam*>& set) {
        if (step) {
            for (const auto& image : run)
                step(static_cast<LMNote&>(*image), &recheck);
        } else {
            for (const auto& image : run)
                transposer.transposeByInterval(static_cast<LMNote&>(*image), interval, &recheck);
        }
        recheck.finish();
        editorTransposeFinishMeasure(run, signsAndStems, score, set);
    };
    AccidentalRecheck recheck;
    EditorTransposeBatch batch;
    for (std::size_t i = 0; i < list.size();) {
        // A large list's measures gone whole change side by side, a batch at a time.
        const bool sideBySide = MeasureBatch::sideBySide(list.size() - i);
        const Measure* measure = sideBySide ? batch.measureAt(list, i) : MeasureRun::at(list, i);
        if (measure != nullptr && sideBySide) {
            const std::size_t batchFirst = i;
            i = batch.take(list, i, mark, columns, byMeasure);
            batch.change(list, MeasureBatch::slicesOf(i - batchFirst), change);
            batch.markAll(score);
            continue;
        }
        if (measure == nullptr) {
            MeasureRun::fetchAhead(list, i + editorTransposeAhead, 1);
            if (list[i]) {
                score.setNeedsDisplayInRect(list[i]->imageBounds());
                mark(list[i], true);
            }
            others.push_back(list[i++]);
            continue;
        }
        // Every entry of a run is a lone note of the measure (MeasureRun).
        const auto run = list.subspan(i, measure->noteList().size());
        MeasureRun::fetchAhead(list, i + run.size(), run.size());
        for (const auto& image : run) {
            score.setNeedsDisplayInRect(image->imageBounds());
            mark(image, false);
        }
        if (columns != nullptr)
            columns->keepColumnsOf(*measure);
        change(run, recheck, groups);
        byMeasure.push_back(measure);
        i += run.size();
    }
    // The rest of the list has only been marked: the measures it reaches
    // that did not go whole keep their columns before it changes.
    if (columns != nullptr)
        columns->keepColumnsAround(others, byMeasure);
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
