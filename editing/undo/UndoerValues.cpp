// Undo and redo of single values of notes and beams. The exchanges swap a value
// between each live object and its saved copy, so the same procedure undoes and
// redoes; the repeats run the command's own operation again on the recorded
// objects (a flip is its own inverse; transposition and respelling run with the
// opposite interval, which the record then keeps).
#include <algorithm>
#include <functional>
#include <span>
#include <tuple>
#include <utility>

#include "editing/commands/AccidentalRecheck.h"
#include "editing/commands/Editor.h"
#include "editing/commands/ExtendedAreas.h"
#include "editing/commands/MeasureBatch.h"
#include "editing/commands/MeasureRun.h"
#include "editing/undo/UndoCursor.h"
#include "editing/undo/Undoer.h"
#include "model/beams/LMBeam.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/notes/LMChord.h"
#include "model/notes/ExtendedData.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

// Pairs each live object with the copy at its index; a live object without a
// usable copy is skipped.
template <class Kind, class Exchange>
void undoerValuesExchange(const Undoer::ImageList& images, const Undoer::ImageList& copies, Exchange exchange)
{
    const std::size_t pairs = std::min(images.size(), copies.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        auto* live = images[i] ? dynamic_cast<Kind*>(images[i].get()) : nullptr;
        auto* copy = copies[i] ? dynamic_cast<Kind*>(copies[i].get()) : nullptr;
        if (live != nullptr && copy != nullptr)
            exchange(*live, *copy);
    }
}

}  // namespace

bool Undoer::runRepeatInFrame(const ImageList& images, const std::function<void()>& operation)
{
    if (images.empty() || m_score == nullptr)
        return false;
    if (m_cursor != nullptr)
        m_cursor->undrawCursor();
    for (std::size_t i = 0; i < images.size(); ++i) {
        // The notes a few entries ahead are asked for: a large list's misses overlap.
        MeasureRun::fetchAhead(images, i + 8, 1);
        if (images[i])
            m_score->setNeedsDisplayInRect(images[i]->imageBounds());
    }
    operation();
    setEraseRectInScore(images);
    return true;
}

bool Undoer::undoRelDurProc(const ImageList& images, const ImageList& copies)
{
    if (images.empty())
        return false;
    // Setting a full playback duration sets the note's duration and its
    // extended duration with its fraction: each side takes all three back.
    undoerValuesExchange<LMNote>(images, copies, [](LMNote& live, LMNote& copy) {
        const float value = live.relDur();
        live.setRelDuration(copy.relDur());
        copy.setRelDuration(value);
        const float duration = live.noteDuration();
        live.setQVDuration(copy.noteDuration());
        copy.setQVDuration(duration);
        ExtendedData* liveData = live.getExtendedData().get();
        ExtendedData* copyData = copy.getExtendedData().get();
        if (liveData != nullptr && copyData != nullptr) {
            const int32_t milliseconds = liveData->getDuration();
            liveData->setExtendedDuration(copyData->getDuration());
            copyData->setExtendedDuration(milliseconds);
        }
    });
    return true;
}

bool Undoer::undoVelocityProc(const ImageList& images, const ImageList& copies)
{
    if (images.empty())
        return false;
    // A record that kept values instead of copies trades those.
    if (UndoRecord* record = undoObject(); record != nullptr && copies.empty()
        && record->keptValues().size() == images.size()) {
        std::vector<int32_t>& kept = record->keptValues();
        for (std::size_t i = 0; i < images.size(); ++i) {
            auto* note = dynamic_cast<LMNote*>(images[i].get());
            if (note == nullptr)
                continue;
            const int32_t value = note->velocity();
            note->setNoteVelocity(kept[i]);
            kept[i] = value;
        }
        return true;
    }
    undoerValuesExchange<LMNote>(images, copies, [](LMNote& live, LMNote& copy) {
        const int32_t value = live.velocity();
        live.setNoteVelocity(copy.velocity());
        copy.setNoteVelocity(value);
    });
    return true;
}

bool Undoer::undoMuteNotesProc(const ImageList& images, const ImageList& copies)
{
    if (images.empty())
        return false;
    undoerValuesExchange<LMNote>(images, copies, [](LMNote& live, LMNote& copy) {
        const bool value = live.isMuted();
        live.setIsMuted(copy.isMuted());
        copy.setIsMuted(value);
    });
    return true;
}

namespace {

// The note an object is, or null. Every object of a note's code is a note: a
// select-all's notes are not asked for their type, three times each.
LMNote* undoerValuesNote(LMImage* image)
{
    if (image != nullptr && isAnyNote(image->routineCode()))
        return static_cast<LMNote*>(image);
    return dynamic_cast<LMNote*>(image);
}

// One step of the accidental's undo over some of its notes: each note takes
// its kept sign (its measure deciding once its signs all stand again,
// AccidentalRecheck) and its kept column; the signs and columns it had go to
// `had`, at the note's place in the record.
void undoerValuesGiveSigns(const Undoer::ImageList& images, std::span<const std::size_t> indices,
    const std::vector<int32_t>& kept, std::vector<int32_t>& had)
{
    for (const std::size_t i : indices) {
        if (const auto* note = undoerValuesNote(images[i].get())) {
            had[2 * i] = note->accidental();
            had[2 * i + 1] = note->accPos();
        }
    }
    AccidentalRecheck recheck;
    for (const std::size_t i : indices) {
        auto* note = undoerValuesNote(images[i].get());
        if (note == nullptr)
            continue;
        if (recheck.defer(*note))
            AccidentalRecheck::changeSign(*note, kept[2 * i], note->keySigInMeasure());
        else
            note->changeAccidentalTo(kept[2 * i], note->keySigInMeasure(), note->measureCheck());
        if (auto* chord = dynamic_cast<LMChord*>(note->chord()))
            chord->calcAccidentalPos();
    }
    recheck.finish();
    for (const std::size_t i : indices) {
        if (auto* note = undoerValuesNote(images[i].get()))
            note->setAccPos(kept[2 * i + 1]);
    }
}

// Whether the kept columns from `first` on are the measure's notes, in its order.
bool undoerValuesColumnsOf(
    const std::vector<UndoRecord::KeptColumn>& columns, std::size_t first, const Measure& measure)
{
    const auto& entries = measure.noteList();
    if (entries.size() > columns.size() - first)
        return false;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (columns[first + i].note != entries[i].get())
            return false;
    return true;
}

// One measure gone whole, its notes the entries from `first` on (count of
// them) and its columns kept from `columnsFirst` on in its order: its areas
// are marked, its columns read, its signs given back, then its columns, and
// its areas marked again. `found` and `indices` are room the step reuses.
void undoerValuesGiveMeasure(Score& score, const Undoer::ImageList& images, std::size_t first, std::size_t count,
    std::vector<UndoRecord::KeptColumn>& columns, std::size_t columnsFirst, const std::vector<int32_t>& kept,
    std::vector<int32_t>& had, std::vector<std::pair<int32_t, bool>>& found, std::vector<std::size_t>& indices)
{
    {
        ExtendedAreas areas;
        for (std::size_t j = first; j < first + count; ++j)
            score.setNeedsDisplayInRect(areas.of(*images[j]));
    }
    found.clear();
    for (std::size_t i = columnsFirst; i < columnsFirst + count; ++i)
        found.emplace_back(columns[i].note->accPos(), columns[i].note->accOn());
    indices.clear();
    for (std::size_t j = first; j < first + count; ++j)
        indices.push_back(j);
    undoerValuesGiveSigns(images, indices, kept, had);
    for (std::size_t i = 0; i < count && i < found.size(); ++i) {
        UndoRecord::KeptColumn& column = columns[columnsFirst + i];
        column.note->setAccPos(column.accPos);
        column.note->setAccOn(column.accOn);
        std::tie(column.accPos, column.accOn) = found[i];
    }
    ExtendedAreas areas;
    for (std::size_t j = first; j < first + count; ++j)
        score.setNeedsDisplayInRect(areas.of(*images[j]));
}

// Room a slice of measures side by side reuses.
struct UndoerValuesRoom {
    std::vector<std::pair<int32_t, bool>> found;
    std::vector<std::size_t> indices;
};

}  // namespace

bool Undoer::undoAccidentalProc(const ImageList& images, const ImageList& copies)
{
    if (images.empty() || m_score == nullptr)
        return false;
    UndoRecord* const columnsRecord = undoObject();
    // A record that kept values instead of copies trades those, two a note.
    // Every note's state is read before any changes: placing one chord member's
    // accidental moves its neighbours' columns. The columns go back last, after
    // every chord has been placed.
    if (UndoRecord* record = columnsRecord; record != nullptr && copies.empty()
        && record->keptValues().size() == 2 * images.size()) {
        std::vector<int32_t>& kept = record->keptValues();
        std::vector<int32_t> had(kept.size(), 0);
        auto& columns = record->keptColumns();
        // Trades the columns from `first` on (count of them) after reading them all.
        std::vector<std::pair<int32_t, bool>> found;
        const auto giveColumns = [&columns, &found](std::size_t first, std::size_t count) {
            found.clear();
            for (std::size_t i = first; i < first + count; ++i)
                found.emplace_back(columns[i].note->accPos(), columns[i].note->accOn());
            return [&columns, &found, first, count] {
                for (std::size_t i = 0; i < count && i < found.size(); ++i) {
                    UndoRecord::KeptColumn& column = columns[first + i];
                    column.note->setAccPos(column.accPos);
                    column.note->setAccOn(column.accOn);
                    std::tie(column.accPos, column.accOn) = found[i];
                }
            };
        };
        // A measure whose notes the record lists whole, and whose columns it
        // keeps in the measure's order, takes every step at once while its
        // notes are in the cache (MeasureRun); the rest after, list-wide.
        std::size_t columnsTaken = 0;
        UndoerValuesRoom room;
        std::vector<std::size_t> others;
        // A large list's measures gone whole go side by side, a batch at a
        // time, each measure's columns where the measures before it in the
        // batch leave off (MeasureBatch).
        MeasureBatch batch;
        std::vector<UndoerValuesRoom> rooms;
        std::vector<std::size_t> columnsAt;
        for (std::size_t i = 0; i < images.size();) {
            const bool sideBySide = MeasureBatch::sideBySide(images.size() - i);
            const Measure* measure = sideBySide ? batch.measureAt(images, i) : MeasureRun::at(images, i);
            if (measure == nullptr || !undoerValuesColumnsOf(columns, columnsTaken, *measure)) {
                others.push_back(i++);
                continue;
            }
            if (sideBySide) {
                batch.take(i);
                columnsAt.clear();
                for (const MeasureBatch::Run& run : batch.runs()) {
                    if (!undoerValuesColumnsOf(columns, columnsTaken, *run.measure))
                        break;
                    columnsAt.push_back(columnsTaken);
                    columnsTaken += run.size;
                }
                i = batch.keepRuns(columnsAt.size());
                if (rooms.size() < batch.slices())
                    rooms.resize(batch.slices());
                batch.run(images, [&](std::size_t slice, std::size_t r) {
                    const MeasureBatch::Run& run = batch.runs()[r];
                    undoerValuesGiveMeasure(*m_score, images, run.first, run.size, columns, columnsAt[r], kept, had,
                        rooms[slice].found, rooms[slice].indices);
                });
                batch.replayMarks();
                continue;
            }
            const std::size_t count = measure->noteList().size();
            MeasureRun::fetchAhead(images, i + count, count);
            undoerValuesGiveMeasure(
                *m_score, images, i, count, columns, columnsTaken, kept, had, room.found, room.indices);
            columnsTaken += count;
            i += count;
        }
        if (!others.empty() || columnsTaken < columns.size()) {
            ExtendedAreas before;
            for (const std::size_t i : others)
                if (images[i])
                    m_score->setNeedsDisplayInRect(before.of(*images[i]));
            const auto give = giveColumns(columnsTaken, columns.size() - columnsTaken);
            undoerValuesGiveSigns(images, others, kept, had);
            give();
            ExtendedAreas after;
            for (const std::size_t i : others)
                if (images[i])
                    m_score->setNeedsDisplayInRect(after.of(*images[i]));
        }
        kept = std::move(had);
        return true;
    }
    setEraseRectInScore(images);
    // The other notes' columns go back once every sign stands again.
    std::vector<std::pair<int32_t, bool>> columnsFound;
    if (columnsRecord != nullptr) {
        columnsFound.reserve(columnsRecord->keptColumns().size());
        for (const UndoRecord::KeptColumn& kept : columnsRecord->keptColumns())
            columnsFound.emplace_back(kept.note->accPos(), kept.note->accOn());
    }
    undoerValuesExchange<LMNote>(images, copies, [](LMNote& live, LMNote& copy) {
        const int32_t value = live.accidental();
        const int32_t column = live.accPos();
        live.changeAccidentalTo(copy.accidental(), live.keySigInMeasure(), live.measureCheck());
        if (auto* chord = dynamic_cast<LMChord*>(live.chord()))
            chord->calcAccidentalPos();
        // A chord's layout places only the accidentals it shows: a hidden one
        // keeps the column it stood in, which goes back with it.
        live.setAccPos(copy.accPos());
        copy.setAccidental(value);
        copy.setAccPos(column);
    });
    if (columnsRecord != nullptr) {
        auto& columns = columnsRecord->keptColumns();
        for (std::size_t i = 0; i < columns.size() && i < columnsFound.size(); ++i) {
            columns[i].note->setAccPos(columns[i].accPos);
            columns[i].note->setAccOn(columns[i].accOn);
            std::tie(columns[i].accPos, columns[i].accOn) = columnsFound[i];
        }
    }
    // The copies stand where the live notes stand; the live notes' fresh bounds
    // are what is drawn now.
    setEraseRectInScore(images);
    return true;
}

bool Undoer::straightenBeamProc(const ImageList& images, const ImageList& copies)
{
    if (images.empty() || m_score == nullptr)
        return false;
    setEraseRectInScore(images);
    undoerValuesExchange<LMBeam>(images, copies, [](LMBeam& live, LMBeam& copy) {
        live.savePositions();
        const float startY = live.startY();
        const float endY = live.endY();
        live.setStartYEndY(copy.y1(), copy.y2());
        copy.setStartYEndY(startY, endY);
        live.adjustToPoints();
    });
    setEraseRectInScore(images);
    return true;
}

bool Undoer::unstraightenBeamProc(const ImageList& images, const ImageList& copies)
{
    return straightenBeamProc(images, copies);
}

bool Undoer::undoFlipStemsProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    if (m_score != nullptr && !images.empty()
        && Editor::flipStemsByMeasure(images, nullptr, *m_score, [this] {
               if (m_cursor != nullptr)
                   m_cursor->undrawCursor();
           }))
        return true;
    return runRepeatInFrame(images, [this, &images] {
        for (std::size_t i = 0; i < images.size(); ++i) {
            MeasureRun::fetchAhead(images, i + 8, 1);
            if (images[i])
                Editor::doStemFlipInScore(*images[i], *m_score);
        }
    });
}

bool Undoer::undoFlipTiesProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    if (m_score != nullptr && !images.empty()
        && Editor::flipTiesByMeasure(images, nullptr, *m_score, [this] {
               if (m_cursor != nullptr)
                   m_cursor->undrawCursor();
           }))
        return true;
    return runRepeatInFrame(images, [&images] {
        for (std::size_t i = 0; i < images.size(); ++i) {
            MeasureRun::fetchAhead(images, i + 8, 1);
            const auto& image = images[i];
            if (!image || !isAnyNote(image->routineCode()))
                continue;
            if (auto* note = dynamic_cast<LMNote*>(image.get()))
                note->flipTie();
        }
    });
}

namespace {

bool undoerByNote(const UndoRecord::KeptSpelling& a, const UndoRecord::KeptSpelling& b)
{
    return std::less<const LMNote*>()(a.note, b.note);
}

// The kept spellings in note order, a note kept twice keeping its first.
void undoerSortSpellings(std::vector<UndoRecord::KeptSpelling>& kept)
{
    if (std::is_sorted(kept.begin(), kept.end(), undoerByNote))
        return;
    // A note listed twice was kept before its first move.
    std::stable_sort(kept.begin(), kept.end(), undoerByNote);
    kept.erase(
        std::unique(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.note == b.note; }),
        kept.end());
}

// The note's kept spelling in the list, or null.
const UndoRecord::KeptSpelling* undoerSpellingOf(const std::vector<UndoRecord::KeptSpelling>& kept, LMNote& note)
{
    const UndoRecord::KeptSpelling probe {&note};
    const auto found = std::lower_bound(kept.begin(), kept.end(), probe, undoerByNote);
    return found == kept.end() || found->note != &note ? nullptr : &*found;
}

}  // namespace

bool Undoer::undoTransposeProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    UndoRecord* record = undoObject();
    if (record == nullptr)
        return false;
    // The record keeps the interval of the step it would run next.
    const int32_t interval = -record->transInterval();
    record->setTransInterval(interval);
    return runSpellingStep(images, *record, interval, false);
}

bool Undoer::undoEnharmonicProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    UndoRecord* record = undoObject();
    if (record == nullptr)
        return false;
    const int32_t direction = record->enharmonicDir();
    record->setEnharmonicDir(-direction);
    return runSpellingStep(images, *record, -2 * direction, true);
}

bool Undoer::runSpellingStep(const ImageList& images, UndoRecord& record, int32_t interval, bool respell)
{
    // Each run turns the record round for the next: an undo gives the kept
    // notes the spellings they had, a redo those the command left where it
    // moved them twice, and moves the rest as the command did.
    const bool back = record.spellingsGoBack();
    record.setSpellingsGoBack(!back);
    std::vector<UndoRecord::KeptSpelling>& kept = back ? record.spellingsBefore() : record.spellingsAfter();
    const Transposer transposer;
    if (back) {
        // The notes the command moved step back; stepping back gives each
        // its spelling, the kept ones aside.
        if (kept.empty())
            return runTransposeInFrame(images, interval, !respell);
        undoerSortSpellings(kept);
        return runTransposeInFrame(
            images, interval, !respell, [&kept, &transposer, interval](LMNote& note, AccidentalRecheck* recheck) {
                const UndoRecord::KeptSpelling* spelling = undoerSpellingOf(kept, note);
                if (spelling == nullptr) {
                    transposer.transposeByInterval(note, interval, recheck);
                    return;
                }
                Transposer::respellAs(note, {spelling->clef, spelling->steps, spelling->accidental}, recheck);
                if (spelling->stepBack)
                    transposer.transposeByInterval(note, interval, recheck);
            });
    }
    // A respelling leaves again the notes it left; where it left none and
    // moved none twice, it moved every note as the plain move does.
    if (kept.empty() && (!respell || record.spellingsBefore().empty()))
        return runTransposeInFrame(images, interval, !respell);
    undoerSortSpellings(kept);
    return runTransposeInFrame(images, interval, !respell,
        [&kept, &transposer, interval, respell](LMNote& note, AccidentalRecheck* recheck) {
            if (const UndoRecord::KeptSpelling* spelling = undoerSpellingOf(kept, note))
                Transposer::respellAs(note, {spelling->clef, spelling->steps, spelling->accidental}, recheck);
            else if (respell)
                transposer.respellByInterval(note, interval, recheck);
            else
                transposer.transposeByInterval(note, interval, recheck);
        });
}

bool Undoer::runTransposeInFrame(
    const ImageList& images, int32_t interval, bool signsAndStems, const Editor::NoteStep& step)
{
    if (images.empty() || m_score == nullptr)
        return false;
    if (m_cursor != nullptr)
        m_cursor->undrawCursor();
    // The record's notes go a measure at a time where it lists a measure whole,
    // as the command went (Editor::transposeByMeasure).
    Score& score = *m_score;
    // A chord places the signs it shows: the hidden ones go back to the columns
    // they stood in (the shown ones stand where they stood already), and the
    // record keeps the ones they stand in now, before the step, for its next run.
    UndoRecord* record = undoObject();
    std::vector<std::pair<int32_t, bool>> found;
    if (record != nullptr)
        found = columnsNow(record->keptColumns());
    bool byMeasure = false;
    // The chords whose members move take the state of this side back once
    // they are placed and ordered again and their signs stand in their
    // columns: where they stand, their order, stems and shifts.
    // The beams between two staves take back the stem ends of this side once
    // the notes stand where they stood.
    tradeKeptBeamStems([&] {
        tradeKeptChordStates([&] {
            byMeasure = Editor::transposeByMeasure(images, interval, signsAndStems, score,
                [](const std::shared_ptr<LMImage>&, bool) {}, step);
            if (record != nullptr)
                giveKeptColumns(record->keptColumns(), found);
        }, true);
    });
    if (!byMeasure)
        setEraseRectInScore(images);
    return true;
}

}  // namespace tessarel
