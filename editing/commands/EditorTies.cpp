// Ties, merging, swallowing tied chains and splitting notes at a barline.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "document/score/ImageTransfer.h"
#include "document/score/RedrawCapture.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/commands/Editor.h"
#include "editing/commands/ExtendedAreas.h"
#include "editing/commands/MeasureBatch.h"
#include "editing/commands/MeasureRun.h"
#include "editing/commands/MeasureWorkers.h"
#include "editing/commands/SideBySideAreas.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/ImagePrefetch.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/notes/NoteCast.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

constexpr int32_t editorTiesNotesTied = UndoKind::notesTied;
constexpr int32_t editorTiesTieRemoved = UndoKind::tieRemoved;
constexpr int32_t editorTiesMerge = UndoKind::mergeNotes;
constexpr int32_t editorTiesSwallow = UndoKind::swallowTie;

// Every object of a note's code is a note: no type query per object, which a
// select-all pays for every note of the list on each of its walks.
LMNote* editorTiesNote(const std::shared_ptr<LMImage>& image)
{
    if (!image || !isAnyNote(image->routineCode()))
        return nullptr;
    return static_cast<LMNote*>(image.get());
}

Measure* editorTiesMeasureOf(const LMImage& image, Score& score)
{
    return score.measureMaster().measureAt(image.voiceNum(), image.measureNum());
}

float editorTiesDuration(const LMImage& image)
{
    if (const auto* note = noteCast(image))
        return note->noteDuration();
    if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        return rest->noteDuration();
    return 0.0f;
}

void editorTiesRecord(Undoer* undoer, LMImage& image)
{
    if (undoer != nullptr)
        undoer->saveTieOf(image.shared_from_this());
}


}  // namespace

// ---- Lengths -----------------------------------------------------------------------------------------

namespace {

// A note or rest takes a new sounding length as entry would write it.
void editorTiesAlter(LMImage& image, float length, const Score& score)
{
    // A plain note is no rest.
    if (auto* rest = typeid(image) == typeid(LMNote) ? nullptr : dynamic_cast<LMRest*>(&image))
        Chooser::alterRestTo(*rest, length, score);
    else if (auto* note = noteCast(image); note != nullptr && isANoteOrTolvek(image.routineCode()))
        Chooser::alterNoteTo(*note, length);
}

}  // namespace

// ---- Tying -----------------------------------------------------------------------------------------------

namespace {

// The first note ties to the second. A tie either of them had to a third note
// ends on both sides first, the third note recorded, so that no note is left
// pointing at a partner that points elsewhere.
void editorTiesLink(LMNote& first, LMNote& second, bool dotted, bool recalcAccidental, Undoer* undoer)
{
    if (const std::shared_ptr<LMNote> old = first.tiedTo(); old && old.get() != &second && old->tiedFrom() == &first) {
        editorTiesRecord(undoer, *old);
        old->setTiedFrom(nullptr);
        old->setEndsTie(false);
    }
    if (LMNote* old = second.tiedFrom(); old != nullptr && old != &first && old->tiedTo().get() == &second) {
        editorTiesRecord(undoer, *old);
        old->setTiedTo(nullptr);
        old->setStartsTie(false);
    }
    first.setTiedTo(std::static_pointer_cast<LMNote>(second.shared_from_this()));
    first.setStartsTie(true);
    second.setTiedFrom(&first);
    second.setEndsTie(true);
    if (recalcAccidental)
        second.calcAcc();
    first.setDottedTie(dotted);
}

// Whether the list holds each object once: the undo record listed it first,
// object by object under its once-rule.
bool editorTiesListOnce(const Editor::ImageList& list, const Undoer* undoer)
{
    const UndoRecord* record = undoer != nullptr ? undoer->undoObject() : nullptr;
    if (record == nullptr || record->mayRepeatImages() || record->imageList().size() < list.size())
        return false;
    return std::equal(list.begin(), list.end(), record->imageList().begin());
}

struct EditorTiesKey {
    int32_t keyNote;
    int32_t voice;
    bool operator==(const EditorTiesKey&) const = default;
};

struct EditorTiesKeyHash {
    std::size_t operator()(const EditorTiesKey& key) const
    {
        return std::hash<int64_t>()((static_cast<int64_t>(key.keyNote) << 32) ^ static_cast<uint32_t>(key.voice));
    }
};

// The later notes of each key and voice, in list order: a select-all does
// not search the whole list for each note.
using EditorTiesLater = std::unordered_map<EditorTiesKey, std::vector<std::size_t>, EditorTiesKeyHash>;

void editorTiesGather(EditorTiesLater& later, const std::shared_ptr<LMImage>& image, std::size_t index)
{
    if (const LMNote* note = editorTiesNote(image))
        later[{note->keyNote(), note->voiceNum()}].push_back(index);
}

// Each note tied to the next of its key and voice in the list, less than five
// measures away; answers the notes tied on, in order. A continued note's own
// accidental depends on nothing a later tie of the list changes as long as no
// note stands twice in the list (only a note tying a second time takes a made
// tie away again): with `decideAtOnce` it is decided while the note is at hand.
std::vector<LMNote*> editorTiesMake(
    const Editor::ImageList& list, EditorTiesLater& later, bool dotted, bool decideAtOnce, Undoer* undoer)
{
    std::unordered_map<EditorTiesKey, std::size_t, EditorTiesKeyHash> cursor;
    std::vector<LMNote*> tiedOn;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        // The note a tie reaches stands up to a measure on (the next note of
        // its pitch): asking a measure ahead brings in both ends.
        MeasureRun::fetchAhead(list, i + 8, 1);
        LMNote* first = editorTiesNote(list[i]);
        if (first == nullptr)
            continue;
        const EditorTiesKey key {first->keyNote(), first->voiceNum()};
        const std::vector<std::size_t>& candidates = later[key];
        std::size_t& at = cursor[key];
        while (at < candidates.size() && candidates[at] <= i)
            ++at;
        for (std::size_t c = at; c < candidates.size(); ++c) {
            LMNote* second = editorTiesNote(list[candidates[c]]);
            if (std::abs(second->measureNum() - first->measureNum()) < 5) {
                editorTiesLink(*first, *second, dotted, false, undoer);
                // The measure is asked only when the tie no longer arrives.
                if (decideAtOnce)
                    second->calcAccidental(second->keySigInMeasure(), {});
                tiedOn.push_back(second);
                break;
            }
        }
    }
    return tiedOn;
}

// The accidentals once every tie is made: each continued note, then the
// other notes of its measure once a measure (a measure full of tied notes
// would otherwise be decided again for each of them).
void editorTiesDecide(const std::vector<LMNote*>& tiedOn, bool decidedAtOnce)
{
    constexpr std::size_t distance = 8;
    if (!decidedAtOnce) {
        for (std::size_t k = 0; k < tiedOn.size(); ++k) {
            if (k + distance < tiedOn.size())
                prefetchImage(tiedOn[k + distance]);
            LMNote* const second = tiedOn[k];
            second->calcAccidental(second->keySigInMeasure(), {});
        }
    }
    std::unordered_set<const Measure*> measuresDecided;
    for (std::size_t k = 0; k < tiedOn.size(); ++k) {
        // A measure's notes stand together in the list: the notes a measure or
        // so ahead are asked for while this one decides.
        if (k + distance < tiedOn.size())
            prefetchImage(tiedOn[k + distance]);
        LMNote* const second = tiedOn[k];
        if (measuresDecided.insert(second->voiceMeasure()).second)
            second->checkOtherAccidentals();
    }
}

}  // namespace

// ---- Tying measures side by side -------------------------------------------------------------------

namespace {

// What the side-by-side tie reads of one entry before anything changes.
struct EditorTiesEntry {
    int32_t key = 0;
    int32_t measure = 0;
    int32_t voice = 0;
    // At a measure's first entry, how many entries the measure has; else 0.
    uint32_t runSize = 0;
    // The entry of the next note of this key in the measure, or -1.
    int64_t within = -1;
    // Whether no earlier note of the measure has this key (a tie may arrive
    // from an earlier measure), and whether no later one has (it may leave).
    bool firstOfKey = true;
    bool lastOfKey = false;
};

// One measure's whole list in the selection.
struct EditorTiesRun {
    std::size_t first = 0;
    std::size_t size = 0;
    int32_t measure = 0;
    int32_t voice = 0;
};

// Redraw marks a slice kept for one step, to be made in the order one thread
// makes them.
struct EditorTiesMarks {
    std::size_t order = 0;
    std::size_t slice = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The measures the tie reaches at most: a tie joins notes less than five
// measures apart.
constexpr int32_t editorTiesReach = 5;

// Where the measure holding entry `at` starts in the list, if the entry is a
// note of a measure and stands where its measure's list would put it.
std::optional<std::size_t> editorTiesRunStart(std::span<const std::shared_ptr<LMImage>> list, std::size_t at)
{
    const LMImage* image = list[at].get();
    if (image == nullptr || !isAnyNote(image->routineCode()))
        return std::nullopt;
    const Measure* measure = static_cast<const LMNote*>(image)->voiceMeasure();
    if (measure == nullptr)
        return std::nullopt;
    const auto& entries = measure->noteList();
    for (std::size_t k = 0; k < entries.size() && k <= at; ++k)
        if (entries[k].get() == image)
            return at - k;
    return std::nullopt;
}

// A select-all's tie a measure at a time on the measure workers: a list of
// measures gone whole (voices, then measures, rising: each note once) of lone
// notes with no tie yet. Each note ties to the next of its key and voice in the
// list less than five measures on, as the walk in order ties it: within a
// measure, or from a measure's last note of a key to the next measure's first.
// A first reading side by side changes nothing (so that any other list still
// takes the walk in order): it checks the measures, reads the old bounds, keeps
// the record's values and finds each measure's ties within it. The second
// makes every measure's ties, those leaving it on the leaving note, those
// arriving on the arriving note (no two threads write one note), decides the
// measure once its ties have arrived and measures its areas (which read a
// partner's place only). The marks are made after in the walk's order: the old
// bounds, each tie's decision in list order, each measure's decision in the
// order of its first arriving tie, the new areas.
bool editorTiesByMeasure(const Editor::ImageList& list, ScoreView& score, bool dotted)
{
    const std::size_t count = list.size();
    if (MeasureWorkers::slicesFor(count) <= 1 || score.preferences().accidentalRule() != 0)
        return false;
    std::vector<EditorTiesEntry> entries(count);
    std::vector<Rect> areas(count);
    std::vector<UndoRecord::KeptTie> kept(count);
    std::vector<std::shared_ptr<LMImage>> images(count);
    std::atomic<bool> refused {false};
    const std::size_t readSlices = MeasureBatch::slicesOf(count);
    MeasureWorkers::runSlices(readSlices, [&](std::size_t slice) {
        const std::size_t from = count * slice / readSlices;
        const std::size_t to = count * (slice + 1) / readSlices;
        std::size_t i = from;
        if (from < to && from > 0) {
            // A measure begun before this slice is the slice's before.
            const std::optional<std::size_t> start = editorTiesRunStart(list, from);
            const Measure* measure = start ? static_cast<const LMNote&>(*list[from]).voiceMeasure() : nullptr;
            if (measure == nullptr) {
                refused.store(true, std::memory_order_relaxed);
                return;
            }
            if (*start < from)
                i = *start + measure->noteList().size();
        }
        while (i < to) {
            if (refused.load(std::memory_order_relaxed))
                return;
            const Measure* measure = MeasureRun::ofUntiedNotesAt(list, i);
            if (measure == nullptr) {
                refused.store(true, std::memory_order_relaxed);
                return;
            }
            const std::size_t size = measure->noteList().size();
            MeasureRun::fetchAhead(list, i + size, size);
            for (std::size_t j = i; j < i + size; ++j) {
                const auto& note = static_cast<const LMNote&>(*list[j]);
                EditorTiesEntry& entry = entries[j];
                entry.key = note.keyNote();
                entry.measure = note.measureNum();
                entry.voice = note.voiceNum();
                areas[j] = note.imageBounds();
                kept[j] = {j, nullptr, nullptr, note.startsTie(), note.endsTie(), note.dottedTie()};
                images[j] = list[j];
            }
            entries[i].runSize = static_cast<uint32_t>(size);
            for (std::size_t j = i; j < i + size; ++j) {
                for (std::size_t k = j + 1; k < i + size; ++k) {
                    if (entries[k].key == entries[j].key) {
                        entries[j].within = static_cast<int64_t>(k);
                        entries[k].firstOfKey = false;
                        break;
                    }
                }
                entries[j].lastOfKey = entries[j].within < 0;
            }
            i += size;
        }
    });
    if (refused.load(std::memory_order_relaxed))
        return false;
    // The measures must follow each other from the first entry to the last,
    // voices then measures rising.
    std::vector<EditorTiesRun> runs;
    runs.reserve(count / 4 + 1);
    for (std::size_t i = 0; i < count;) {
        const EditorTiesEntry& head = entries[i];
        if (head.runSize == 0)
            return false;
        if (!runs.empty()) {
            const EditorTiesRun& last = runs.back();
            if (head.voice < last.voice || (head.voice == last.voice && head.measure <= last.measure))
                return false;
        }
        runs.push_back({i, head.runSize, head.measure, head.voice});
        i += head.runSize;
    }
    // The walk in order marks where each object stands before it records.
    for (const Rect& bounds : areas)
        score.setNeedsDisplayInRect(bounds);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorTiesNotesTied);
    undoer.emptyCopyList();
    UndoRecord* record = undoer.undoObject();
    record->settleListingApart();
    record->setKeepsTies(true);
    std::vector<std::size_t> sizes(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r)
        sizes[r] = runs[r].size;
    const std::vector<std::size_t> cuts = MeasureWorkers::cutParts(sizes, count, MeasureWorkers::slicesFor(count));
    const std::size_t slices = cuts.size() - 1;
    struct Slice {
        std::vector<RedrawCapture::Mark> marks;
        std::vector<EditorTiesMarks> ties;
        std::vector<EditorTiesMarks> decisions;
    };
    std::vector<Slice> taken(slices);
    // The index the areas of a tie over a system's end read is made here,
    // before the threads read it.
    score.findSystemFromMeasure(0);
    constexpr std::size_t none = SIZE_MAX;
    MeasureWorkers::runSlices(slices, [&](std::size_t slice) {
        Slice& mine = taken[slice];
        const RedrawCapture capture(mine.marks);
        for (std::size_t r = cuts[slice]; r < cuts[slice + 1]; ++r) {
            const EditorTiesRun& run = runs[r];
            if (r + 1 < cuts[slice + 1])
                MeasureRun::fetchAhead(list, runs[r + 1].first, runs[r + 1].size);
            const std::size_t end = run.first + run.size;
            std::size_t firstArriving = none;
            // A tie's decision of its arriving note as the walk makes it,
            // while that note ties on to nothing yet (its marked area reads
            // its own tie).
            const auto arrive = [&](std::size_t from, LMNote& partner) {
                const std::size_t begin = mine.marks.size();
                partner.calcAccidental(partner.keySigInMeasure(), {});
                if (mine.marks.size() != begin)
                    mine.ties.push_back({from, slice, begin, mine.marks.size()});
                firstArriving = std::min(firstArriving, from);
            };
            for (std::size_t j = run.first; j < end; ++j) {
                record->markApart(*list[j]);
                auto& note = static_cast<LMNote&>(*list[j]);
                const EditorTiesEntry& entry = entries[j];
                // The tie arriving from the latest earlier measure that holds
                // this key, if it is near enough.
                for (std::size_t q = r; entry.firstOfKey && q-- > 0;) {
                    const EditorTiesRun& before = runs[q];
                    if (before.voice != run.voice || run.measure - before.measure >= editorTiesReach)
                        break;
                    std::size_t from = none;
                    for (std::size_t k = before.first; k < before.first + before.size; ++k)
                        if (entries[k].lastOfKey && entries[k].key == entry.key)
                            from = k;
                    if (from != none) {
                        note.setTiedFrom(static_cast<LMNote*>(list[from].get()));
                        note.setEndsTie(true);
                        arrive(from, note);
                        break;
                    }
                }
                std::size_t to = entry.within >= 0 ? static_cast<std::size_t>(entry.within) : none;
                // A measure's last note of a key ties to the next measure's
                // first of it, in the list and near enough.
                for (std::size_t q = r + 1; to == none && entry.lastOfKey && q < runs.size(); ++q) {
                    const EditorTiesRun& next = runs[q];
                    if (next.voice != run.voice || next.measure - run.measure >= editorTiesReach)
                        break;
                    for (std::size_t k = next.first; k < next.first + next.size; ++k)
                        if (entries[k].firstOfKey && entries[k].key == entry.key) {
                            to = k;
                            break;
                        }
                }
                if (to == none)
                    continue;
                auto& partner = static_cast<LMNote&>(*list[to]);
                note.setTiedTo(std::static_pointer_cast<LMNote>(partner.shared_from_this()));
                note.setStartsTie(true);
                if (to < end) {
                    partner.setTiedFrom(&note);
                    partner.setEndsTie(true);
                }
                note.setDottedTie(dotted);
                if (to < end)
                    arrive(j, partner);
            }
            if (firstArriving == none) {
                ExtendedAreas now;
                for (std::size_t j = run.first; j < end; ++j)
                    areas[j] = now.of(*list[j]);
                continue;
            }
            const std::size_t begin = mine.marks.size();
            static_cast<LMNote&>(*list[run.first]).checkOtherAccidentals();
            if (mine.marks.size() != begin)
                mine.decisions.push_back({firstArriving, slice, begin, mine.marks.size()});
            ExtendedAreas now;
            for (std::size_t j = run.first; j < end; ++j)
                areas[j] = now.of(*list[j]);
        }
    });
    record->appendListedApart(images);
    record->keptTies() = std::move(kept);
    std::vector<EditorTiesMarks> ties;
    std::vector<EditorTiesMarks> decisions;
    for (const Slice& mine : taken) {
        ties.insert(ties.end(), mine.ties.begin(), mine.ties.end());
        decisions.insert(decisions.end(), mine.decisions.begin(), mine.decisions.end());
    }
    const auto byOrder = [](const EditorTiesMarks& a, const EditorTiesMarks& b) { return a.order < b.order; };
    for (std::vector<EditorTiesMarks>* steps : {&ties, &decisions}) {
        std::stable_sort(steps->begin(), steps->end(), byOrder);
        for (const EditorTiesMarks& step : *steps)
            RedrawCapture::replay(std::span(taken[step.slice].marks).subspan(step.begin, step.end - step.begin));
    }
    score.setOMDirty(true);
    score.setDirty(true);
    for (const Rect& area : areas)
        score.setNeedsDisplayInRect(area);
    return true;
}

}  // namespace

void Editor::doTies(const ImageList& list, Undoer* undoer)
{
    if (list.size() < 2)
        return;
    if (m_forceTie) {
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            LMNote* first = editorTiesNote(list[i]);
            if (first == nullptr)
                continue;
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                if (LMNote* second = editorTiesNote(list[j])) {
                    editorTiesLink(*first, *second, m_tieType, true, undoer);
                    break;
                }
            }
        }
        return;
    }
    EditorTiesLater later;
    for (std::size_t i = 0; i < list.size(); ++i) {
        prefetchImageAhead(list, i);
        editorTiesGather(later, list[i], i);
    }
    const bool decideAtOnce = editorTiesListOnce(list, undoer);
    const std::vector<LMNote*> tiedOn = editorTiesMake(list, later, m_tieType, decideAtOnce, undoer);
    editorTiesDecide(tiedOn, decideAtOnce);
}

void Editor::doForceTies(const ImageList& list)
{
    if (list.size() < 2)
        return;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        LMNote* first = editorTiesNote(list[i]);
        if (first == nullptr)
            continue;
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            LMNote* second = editorTiesNote(list[j]);
            if (second != nullptr && second->keyNote() == first->keyNote()
                && second->pasteOffset() - first->pasteOffset() < 20.0f) {
                editorTiesLink(*first, *second, m_tieType, true, nullptr);
                break;
            }
        }
    }
}

void Editor::addPreviousNote(ImageList& list, const Score& score)
{
    if (list.empty() || !list.front())
        return;
    const LMImage& first = *list.front();
    const MeasureMaster& store = score.measureMaster();
    std::shared_ptr<LMImage> previous;
    if (const Measure* measure = store.measureAt(first.voiceNum(), first.measureNum()))
        previous = measure->noteBefore(first.beatPos());
    if (!previous && first.measureNum() > 0) {
        if (const Measure* measure = store.measureAt(first.voiceNum(), first.measureNum() - 1))
            previous = measure->lastNoteInMeasure();
    }
    if (!previous)
        return;
    if (auto* chord = dynamic_cast<LMChord*>(previous.get()); chord != nullptr && isAChord(previous->routineCode())) {
        for (const auto& note : chord->noteList())
            list.insert(list.begin(), note);
        return;
    }
    list.insert(list.begin(), previous);
}

void Editor::editTieNotes(ScoreView& score)
{
    m_tieType = score.preferences().tieType() != 0;
    if (score.editList().size() >= 2 && !m_forceTie && editorTiesByMeasure(score.editList(), score, m_tieType))
        return;
    if (score.editList().size() >= 2 && !m_forceTie) {
        // Any selection but a lone note is read in place (a copy would take
        // and give back a hold on each of a select-all's notes; nothing here
        // changes the selection), its old areas marked as its keys are
        // gathered.
        const ImageList& list = score.editList();
        EditorTiesLater later;
        for (std::size_t i = 0; i < list.size(); ++i) {
            MeasureRun::fetchAhead(list, i + 8, 1);
            if (list[i]) {
                score.setNeedsDisplayInRect(list[i]->imageBounds());
                editorTiesGather(later, list[i], i);
            }
        }
        Undoer& undoer = score.undoer();
        undoer.setUndoType(editorTiesNotesTied);
        undoer.emptyCopyList();
        undoer.saveTies(list);
        const bool decideAtOnce = editorTiesListOnce(list, &undoer);
        const std::vector<LMNote*> tiedOn = editorTiesMake(list, later, m_tieType, decideAtOnce, &undoer);
        editorTiesDecide(tiedOn, decideAtOnce);
        setRedrawMeasuresWithRecord(list, score);
        return;
    }
    // A lone note reaches back for the note before it.
    std::optional<ImageList> lone;
    if (score.editList().size() == 1)
        lone = score.editList();
    const ImageList& list = lone ? *lone : score.editList();
    setEraseRectInScore(list, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorTiesNotesTied);
    undoer.emptyCopyList();
    if (lone) {
        addPreviousNote(*lone, score);
        score.setEditList(*lone);
    }
    if (list.size() >= 2) {
        undoer.saveTies(list);
        doTies(list, &undoer);
        setRedrawMeasuresWithRecord(list, score);
    }
}

void Editor::editTieGroups(ScoreView& score, std::span<const Rect> selectionRects)
{
    m_tieType = score.preferences().tieType() != 0;
    const ImageList before = score.editList();
    setEraseRectInScore(before, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorTiesNotesTied);
    undoer.emptyCopyList();
    const auto tieSelection = [this, &score, &undoer] {
        const ImageList selection = score.editList();
        undoer.addExtraImages(selection);
        doTies(selection, &undoer);
    };
    if (selectionRects.size() == 1) {
        tieSelection();
    } else {
        for (const Rect& rect : selectionRects) {
            score.findImageFromRect(rect);
            tieSelection();
        }
    }
    setRedrawMeasuresWithRecord(before, score);
}

void Editor::editUntieNotes(ScoreView& score)
{
    const ImageList selection = score.editList();
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorTiesTieRemoved);
    undoer.emptyCopyList();
    undoer.addExtraImages(selection);
    setEraseRectInScore(selection, score);
    // Each run decides the signs of the measures again with the ties as they
    // come back, which need not put a sign where it stood: the record keeps
    // every note of the measures with its column and shown sign.
    ImageList reached = selection;
    for (const auto& image : selection)
        if (const LMNote* note = editorTiesNote(image); note != nullptr && note->startsTie() && note->tiedTo())
            reached.push_back(note->tiedTo());
    undoer.keepColumnsAround(reached);
    // Only ties that start on a selected note come apart; one that only ends
    // there stays. The note it ends on changes too, and is recorded.
    for (const auto& image : selection) {
        LMNote* note = editorTiesNote(image);
        if (note == nullptr || !note->startsTie() || !note->tiedTo())
            continue;
        const std::shared_ptr<LMNote> target = note->tiedTo();
        undoer.saveCopy(target);
        note->setTiedTo(nullptr);
        note->setStartsTie(false);
        target->setTiedFrom(nullptr);
        target->setEndsTie(false);
    }
    setRedrawMeasuresWithRecord(selection, score);
}

// ---- Slur to the note before --------------------------------------------------------------------

bool Editor::singleNoteSlur(const ImageList& list)
{
    if (list.empty())
        return false;
    const LMNote* first = editorTiesNote(list.front());
    if (first == nullptr)
        return false;
    return std::all_of(list.begin() + 1, list.end(), [first](const auto& image) {
        const LMNote* note = editorTiesNote(image);
        return note != nullptr && note->keyNote() == first->keyNote();
    });
}

void Editor::editSlurLastNote(ScoreView& score)
{
    ImageList copy = score.editList();
    setEraseRectInScore(copy, score);
    if (copy.empty())
        return;
    const auto slurAll = [this, &score](const ImageList& notes) {
        score.undoer().setUndoType(UndoKind::imageAdded);
        doSmartSlurWith(notes, score);
        setRedrawMeasuresInScore(notes, score);
    };
    if (!singleNoteSlur(copy)) {
        slurAll(copy);
        return;
    }
    addPreviousNote(copy, score);
    if (copy.size() < 2)
        return;
    const LMNote* previous = editorTiesNote(copy.front());
    if (previous == nullptr)
        return;
    if (!previous->hasSlur()) {
        slurAll(copy);
        return;
    }
    if (!previous->slurObject())
        return;
    // The slur of the note before takes the selected notes. The extension is a
    // step of its own: the slur is recorded with its note list and shape.
    const std::shared_ptr<LMSmartSlur> slur = previous->slurObject();
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::imageMoved);
    undoer.saveCopy(slur);
    ImageList ordered = copy;
    sortNotes(ordered);
    for (const auto& image : ordered) {
        if (LMNote* note = editorTiesNote(image))
            slur->insertNoteInListIfAbsent(note);
    }
    // The shape as the slur command leaves it: segments for further systems,
    // the points, and the points anchored in steps and beats.
    slur->buildNextSlurs();
    slur->calcCoords();
    slur->setOtherData();
    slur->calcOffsets();
    ImageList changed {slur};
    for (LMNote* note : slur->noteList())
        changed.push_back(note->shared_from_this());
    setRedrawMeasuresInScore(changed, score);
}

// ---- Merging ---------------------------------------------------------------------------------------------

void Editor::editMergeNotes(ScoreView& score)
{
    // Read in place: nothing here changes the selection, and a select-all's
    // copy would take and give back a hold on every object, each a miss. A
    // large one's bounds are read side by side.
    const ImageList& selection = score.editList();
    if (SideBySideAreas::pays(selection.size()))
        SideBySideAreas::markBounds(selection, score);
    else
        setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorTiesMerge);
    undoer.emptyCopyList();
    if (UndoRecord* record = undoer.undoObject()) {
        record->reserveImages(selection.size());
        record->keptLengths().reserve(selection.size());
    }
    doMerge(selection, score, &undoer);
    setRedrawMeasuresWithRecord(selection, score);
}

void Editor::doMerge(const ImageList& list, Score& score, Undoer* undoer)
{
    if (list.size() < 2 || !list.front())
        return;
    const LMImage& first = *list.front();
    ImageList run;
    int32_t measure = first.measureNum();
    if (isANoteOrTolvek(first.routineCode())) {
        const auto keyOf = [](const LMImage& image) {
            const LMNote* note = noteCast(image);
            return note != nullptr ? note->keyNote() : -1;
        };
        int32_t key = keyOf(first);
        for (const auto& image : list) {
            if (!image || !isANoteOrRest(image->routineCode()))
                continue;
            if (isARest(image->routineCode()) || (image->measureNum() == measure && keyOf(*image) == key)) {
                run.push_back(image);
                continue;
            }
            mergeTheseNotes(run, score, undoer);
            run = {image};
            measure = image->measureNum();
            key = keyOf(*image);
        }
        mergeTheseNotes(run, score, undoer);
    } else if (isARest(first.routineCode())) {
        for (const auto& image : list) {
            if (!image || !isARest(image->routineCode()))
                continue;
            if (image->measureNum() == measure) {
                run.push_back(image);
                continue;
            }
            mergeTheseRests(run, score, undoer);
            run = {image};
            measure = image->measureNum();
        }
        mergeTheseRests(run, score, undoer);
    }
}

void Editor::mergeTheseNotes(const ImageList& run, Score& score, Undoer* undoer)
{
    if (run.size() < 2)
        return;
    // Undo gives back only lengths and ties (UndoRecord::KeptLength).
    if (undoer != nullptr)
        undoer->saveLengths(run);
    LMImage& first = *run.front();
    std::shared_ptr<LMNote> target;
    if (const LMNote* last = editorTiesNote(run.back()); last != nullptr && last->startsTie() && last->tiedTo())
        target = last->tiedTo();
    float total = editorTiesDuration(first);
    for (std::size_t i = 1; i < run.size(); ++i) {
        total += editorTiesDuration(*run[i]);
        if (Measure* measure = editorTiesMeasureOf(*run[i], score))
            measure->removeImage(*run[i]);
    }
    editorTiesAlter(first, total, score);
    LMNote* note = noteCast(first);
    if (target && note != nullptr) {
        note->setTiedTo(target);
        note->setStartsTie(true);
        target->setTiedFrom(note);
        target->setEndsTie(true);
    }
}

void Editor::mergeTheseRests(const ImageList& run, Score& score, Undoer* undoer)
{
    if (run.size() < 2)
        return;
    if (undoer != nullptr)
        undoer->saveLengths(run);
    float total = 0.0f;
    for (const auto& rest : run)
        total += editorTiesDuration(*rest);
    for (std::size_t i = 1; i < run.size(); ++i) {
        if (Measure* measure = editorTiesMeasureOf(*run[i], score))
            measure->removeImage(*run[i]);
    }
    editorTiesAlter(*run.front(), total, score);
}

// ---- Swallowing tied chains --------------------------------------------------------------------------

void Editor::editSwallowTies(ScoreView& score)
{
    const ImageList selection = score.editList();
    // Only what stands in the score: a conversion or a merge leaves the objects
    // it took out in the selection, and a record of one would put it back.
    ImageList working;
    working.reserve(selection.size());
    for (const auto& image : selection)
        if (image && ImageTransfer::standsInScore(score, *image))
            working.push_back(image);
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorTiesSwallow);
    undoer.emptyCopyList();
    undoer.addExtraImages(working);
    // The later notes of a chain leave the score with their first note, selected
    // or not: undo puts back what the record holds.
    for (const auto& image : working) {
        const LMNote* note = editorTiesNote(image);
        if (note == nullptr || !note->startsTie() || !note->tiedTo())
            continue;
        for (LMNote* later : note->notesTiedAfter())
            undoer.saveCopy(later->shared_from_this());
    }
    swallowTies(working, score);
    setRedrawMeasuresWithRecord(selection, score);
    score.setEditMode(0);
}

Editor::ImageList Editor::swallowTies(ImageList& list, Score& score)
{
    ImageList result;
    result.reserve(list.size());
    // Objects the chains took out, so that one pass consumes the list.
    std::unordered_set<const LMImage*> taken;
    for (const auto& image : list) {
        if (!image || taken.contains(image.get()))
            continue;
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note != nullptr && isANoteOrTolvek(image->routineCode()) && note->startsTie() && note->tiedTo()) {
            editorTiesAlter(*note, note->connectedDuration(), score);
            result.push_back(image);
            taken.insert(image.get());
            const std::vector<LMNote*> chain = note->notesTiedAfter();
            for (auto later = chain.rbegin(); later != chain.rend(); ++later) {
                taken.insert(*later);
                if (Measure* measure = editorTiesMeasureOf(**later, score))
                    measure->reversibleRemoveImage(**later);
            }
            note->setTiedTo(nullptr);
            note->setStartsTie(false);
        } else {
            result.push_back(image);
        }
    }
    list.clear();
    return result;
}

void Editor::removeNextTie(LMNote& note, ImageList& list, ImageList& result, Score& score)
{
    (void)result;
    // From the far end of the chain back, each note once even in a damaged chain.
    std::vector<LMNote*> chain = note.notesTiedAfter();
    chain.insert(chain.begin(), &note);
    for (auto later = chain.rbegin(); later != chain.rend(); ++later) {
        const auto found =
            std::find_if(list.begin(), list.end(), [&later](const auto& image) { return image.get() == *later; });
        if (found != list.end())
            list.erase(found);
        if (Measure* measure = editorTiesMeasureOf(**later, score))
            measure->reversibleRemoveImage(**later);
    }
}

// ---- Splitting ---------------------------------------------------------------------------------------------

void Editor::splitNoteBy(LMImage& image, float length, ScoreView& score)
{
    auto* note = dynamic_cast<LMNote*>(&image);
    if (note == nullptr)
        return;
    const float whole = note->noteDuration();
    if (auto* chord = dynamic_cast<LMChord*>(note); chord != nullptr && isAChord(image.routineCode())) {
        const auto notes = chord->noteList();
        for (const auto& member : notes)
            doSplit(*member, whole - length, length, score);
    } else if (isANoteOrTolvek(image.routineCode())) {
        doSplit(*note, whole - length, length, score);
    }
}

void Editor::doSplit(LMNote& note, float firstLength, float secondLength, ScoreView& score)
{
    m_tieType = score.preferences().tieType() != 0;
    const std::shared_ptr<LMNote> target = note.startsTie() ? note.tiedTo() : nullptr;
    editorTiesAlter(note, firstLength, score);
    Chooser::NoteData data;
    data.keyNote = note.keyNote();
    data.duration = secondLength;
    data.measureNum = note.measureNum() + 1;
    data.gStaffNum = note.staffAssoc() != nullptr ? note.staffAssoc()->gStaffNum() : 0;
    data.voice = note.voiceNum() % ScoreView::voicesPerStaff;
    data.beatPos = 0.0f;
    data.tupletValue = note.tuplet();
    data.inTimeOf = note.inTimeOf();
    Chooser chooser;
    const std::shared_ptr<LMNote> made = chooser.createNoteFromDataInScore(data, score);
    if (!made)
        return;
    editorTiesLink(note, *made, m_tieType, false, nullptr);
    Chooser::insertNewNote(made, score);
    const std::shared_ptr<LMNote> last = chooser.createTiedNotesInScore(made, score);
    if (target) {
        LMNote& from = last ? *last : *made;
        from.setTiedTo(target);
        from.setStartsTie(true);
        from.setDottedTie(m_tieType);
        target->setTiedFrom(&from);
        target->setEndsTie(true);
    }
}

}  // namespace tessarel
