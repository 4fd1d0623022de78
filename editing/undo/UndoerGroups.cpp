// Undo and redo of regrouping: beams added and removed, tuplets formed, ties
// made and removed, runs merged and tied chains swallowed.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/score/ImageTransfer.h"
#include "document/score/RedrawCapture.h"
#include "editing/commands/Editor.h"
#include "editing/commands/ExtendedAreas.h"
#include "editing/commands/MeasureRun.h"
#include "editing/commands/MeasureWorkers.h"
#include "editing/commands/SideBySideAreas.h"
#include "editing/undo/UndoCursor.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/ImagePrefetch.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/notes/NoteCast.h"
#include "model/notes/Pitch.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// A note or rest takes its copy's length, written value and dots.
void undoerGroupsTakeLength(LMImage& live, const LMImage& copy)
{
    live.setRoutineCode(copy.routineCode());
    if (auto* note = dynamic_cast<LMNote*>(&live)) {
        if (const auto* saved = dynamic_cast<const LMNote*>(&copy)) {
            note->setQVDuration(saved->noteDuration());
            note->setDotted(saved->dotted());
            note->setTupletValue(saved->tuplet());
            note->setInTimeOf(saved->inTimeOf());
        }
    } else if (auto* rest = dynamic_cast<LMRest*>(&live)) {
        if (const auto* saved = dynamic_cast<const LMRest*>(&copy)) {
            rest->setQVDuration(saved->noteDuration());
            rest->setDotted(saved->dotted());
            rest->setTupletValue(saved->tuplet());
            rest->setInTimeOf(saved->inTimeOf());
        }
    }
}

// A note takes its copy's ties, and the note it is tied to again knows it.
void undoerGroupsTakeTies(LMNote& live, const LMNote& copy)
{
    live.setTiedTo(copy.tiedTo());
    if (live.tiedTo())
        live.tiedTo()->setTiedFrom(&live);
    live.setTiedFrom(copy.tiedFrom());
    live.setStartsTie(copy.startsTie());
    live.setEndsTie(copy.endsTie());
    live.setDottedTie(copy.dottedTie());
}

// The same from the values a record kept instead of a copy.
void undoerGroupsTakeKeptLength(LMImage& live, const UndoRecord::KeptLength& kept)
{
    // Every object of a note's code is a note: a merge's notes are not asked.
    auto* note = isAnyNote(live.routineCode()) ? static_cast<LMNote*>(&live) : dynamic_cast<LMNote*>(&live);
    if (note != nullptr) {
        note->setTiedTo(kept.tiedTo);
        if (note->tiedTo())
            note->tiedTo()->setTiedFrom(note);
        note->setTiedFrom(kept.tiedFrom);
        note->setStartsTie(kept.startsTie);
        note->setEndsTie(kept.endsTie);
        note->setDottedTie(kept.dottedTie);
    }
    live.setRoutineCode(kept.routineCode);
    if (note != nullptr) {
        note->setQVDuration(kept.duration);
        note->setDotted(kept.dotted);
        note->setTupletValue(kept.tuplet);
        note->setInTimeOf(kept.inTimeOf);
    } else if (auto* rest = dynamic_cast<LMRest*>(&live)) {
        rest->setQVDuration(kept.duration);
        rest->setDotted(kept.dotted);
        rest->setTupletValue(kept.tuplet);
        rest->setInTimeOf(kept.inTimeOf);
    }
}

// Where a note's or rest's stem ends (and whether a rest shows one): a beam
// shapes its members' stems, and re-shaping a group that comes back does not
// give the hand-made or first-built shape back. Saved per member, exchanged
// after the beams.
// A lone note's tie turns with its stem: its side goes with the stem (0 for
// rests and chords, whose members keep their own).
struct UndoerGroupsStem {
    float x2 = 0.0f;
    float y2 = 0.0f;
    bool restStem = false;
    int32_t tieDirection = 0;
    // A chord's members' own ends (UndoRecord::KeptStem::memberX2).
    std::vector<float> memberX2 {};
};

// Every object of a note's code is a note, and no note is a rest: a
// select-all's notes are not asked for their type, only whether they are chords.
const LMNote* undoerGroupsNoteOf(const LMImage& image)
{
    return isAnyNote(image.routineCode()) ? static_cast<const LMNote*>(&image) : dynamic_cast<const LMNote*>(&image);
}

LMNote* undoerGroupsNoteOf(LMImage& image)
{
    return const_cast<LMNote*>(undoerGroupsNoteOf(std::as_const(image)));
}

const LMRest* undoerGroupsRestOf(const LMImage& image, const LMNote* note)
{
    return note != nullptr ? nullptr : dynamic_cast<const LMRest*>(&image);
}

LMRest* undoerGroupsRestOf(LMImage& image, const LMNote* note)
{
    return const_cast<LMRest*>(undoerGroupsRestOf(std::as_const(image), note));
}

bool undoerGroupsIsLoneNote(const LMNote* note)
{
    return isLoneNote(note);
}

UndoerGroupsStem undoerGroupsStemOf(const LMImage& image)
{
    const LMNote* note = undoerGroupsNoteOf(image);
    const LMRest* rest = undoerGroupsRestOf(image, note);
    return {image.x2(), image.y2(), rest != nullptr && rest->stemOn(),
        undoerGroupsIsLoneNote(note) ? note->tieDirection() : 0, UndoRecord::KeptStem::memberEndsOf(image)};
}

void undoerGroupsSetStem(LMImage& image, const UndoerGroupsStem& stem)
{
    image.setx2(stem.x2);
    image.sety2(stem.y2);
    // The chord's end went to every member, the shifted ones too.
    if (!stem.memberX2.empty() && isAChord(image.routineCode())) {
        auto* chord = dynamic_cast<LMChord*>(&image);
        if (chord != nullptr && chord->noteList().size() == stem.memberX2.size()) {
            for (std::size_t i = 0; i < stem.memberX2.size(); ++i)
                chord->noteList()[i]->setx2(stem.memberX2[i]);
        }
    }
    LMNote* note = undoerGroupsNoteOf(image);
    if (LMRest* rest = undoerGroupsRestOf(image, note))
        rest->setStemOn(stem.restStem);
    if (undoerGroupsIsLoneNote(note) && stem.tieDirection != 0)
        note->setTieDirection(stem.tieDirection);
}

// A stem the record kept as values, and the record keeping the one the object had.
UndoerGroupsStem undoerGroupsStemKept(const UndoRecord::KeptStem& stem)
{
    return {stem.x2, stem.y2, stem.restStem, stem.tieDirection, stem.memberX2};
}

void undoerGroupsKeep(UndoRecord::KeptStem& stem, const UndoerGroupsStem& had)
{
    stem.x2 = had.x2;
    stem.y2 = had.y2;
    stem.restStem = had.restStem;
    stem.tieDirection = had.tieDirection;
    stem.memberX2 = had.memberX2;
}

bool undoerGroupsHasStem(const LMImage& image)
{
    return isAnyNoteOrRest(image.routineCode());
}

// The object a record's value a few entries ahead belongs to (see prefetchImageAhead).
template <class Kept>
void undoerGroupsPrefetchKept(const Undoer::ImageList& images, const std::vector<Kept>& kept, std::size_t index)
{
    constexpr std::size_t distance = 4;
    if (index + distance < kept.size() && kept[index + distance].image < images.size())
        prefetchImage(images[kept[index + distance].image].get());
}

// The stems of the record's objects before the regrouping, taken as the frame
// first sees each object (marking its old area moves no stem).
class UndoerGroupsStemsBefore {
public:
    explicit UndoerGroupsStemsBefore(std::size_t count) : m_stems(count) {}

    void take(std::size_t index, const LMImage& image)
    {
        if (index < m_stems.size() && undoerGroupsHasStem(image))
            m_stems[index] = undoerGroupsStemOf(image);
    }
    std::vector<UndoerGroupsStem>& stems() { return m_stems; }

private:
    std::vector<UndoerGroupsStem> m_stems;
};

// Runs the regrouping, then gives every note and rest of the record the stem of
// its copy, and the copy the stem the live object had before; the same with the
// stems the record kept as values for objects without a copy.
void undoerGroupsWithStems(const Undoer::ImageList& images, const Undoer::ImageList& copies,
    std::vector<UndoRecord::KeptStem>* kept, UndoerGroupsStemsBefore& stemsBefore, const std::function<void()>& regroup)
{
    const std::vector<UndoerGroupsStem>& before = stemsBefore.stems();
    regroup();
    for (std::size_t i = 0; i < images.size() && i < copies.size(); ++i) {
        if (!images[i] || !copies[i] || !undoerGroupsHasStem(*images[i]) || !undoerGroupsHasStem(*copies[i]))
            continue;
        undoerGroupsSetStem(*images[i], undoerGroupsStemOf(*copies[i]));
        undoerGroupsSetStem(*copies[i], before[i]);
    }
    if (kept == nullptr)
        return;
    for (std::size_t k = 0; k < kept->size(); ++k) {
        undoerGroupsPrefetchKept(images, *kept, k);
        UndoRecord::KeptStem& stem = (*kept)[k];
        if (stem.image >= images.size() || !images[stem.image] || !undoerGroupsHasStem(*images[stem.image]))
            continue;
        undoerGroupsSetStem(*images[stem.image], undoerGroupsStemKept(stem));
        undoerGroupsKeep(stem, before[stem.image]);
    }
}

std::vector<UndoRecord::KeptStem>* undoerGroupsKeptStems(Undoer& undoer)
{
    UndoRecord* record = undoer.undoObject();
    return record == nullptr ? nullptr : &record->keptStems();
}

// Asks for the kept beam four copies ahead of a walk over an unbeam's copies,
// and for the members of the next one (its list is in the cache by then).
void undoerGroupsFetchBeamsAhead(const Undoer::ImageList& copies, std::size_t index)
{
    if (index + 4 < copies.size())
        prefetchImage(copies[index + 4].get());
    if (index + 1 < copies.size()) {
        const LMImage* const next = copies[index + 1].get();
        if (next != nullptr && typeid(*next) == typeid(LMBeam))
            for (const LMImage* member : static_cast<const LMBeam*>(next)->noteList())
                prefetchImage(member);
    }
}

// The stems an unbeam kept for the members of the beams it removed, given back
// to each group's lone notes as soon as the group has reconnected (its members
// are then at hand; a walk of the record's stems after every group would bring
// each note in again). A group's reconnecting reads and sets only its own
// members, so a note given back early ends as it would after every group: the
// same stem, the same side. That holds while no note is reconnected twice
// (twice listed, or already in a group when its own group comes back): a
// member already linked to a group when its group reconnects shows it, and
// then every stem is given back again after the groups, as when none was given
// back early. The later group then reads that note with its given-back stem,
// not with the one the earlier group left, and the tie and run sides it sets
// may differ from the old order's (a score where two groups list one note).
// Chords, rests and notes the record kept apart from their group's other
// members wait for that last walk, in record order.
class UndoerGroupsUnbeamStems {
public:
    UndoerGroupsUnbeamStems(
        const Undoer::ImageList& images, std::vector<UndoRecord::KeptStem>* kept, UndoerGroupsStemsBefore& before)
        : m_images(images), m_kept(kept), m_before(before.stems())
    {
        if (m_kept != nullptr)
            m_early.assign(m_kept->size(), 0);
    }

    // Before the group links its members: whether one of its lone notes is
    // in a group already.
    void checkBeforeReconnecting(const LMBeam& beam)
    {
        if (m_givesBackAgain)
            return;
        for (const LMImage* member : beam.noteList()) {
            if (const LMNote* note = loneNoteOf(member); note != nullptr && note->beam()) {
                m_givesBackAgain = true;
                return;
            }
        }
    }

    // Before the group reconnects: the kept stems of its lone notes, the
    // record's next in its order. Answers whether every member is a lone note
    // with a kept stem (each then also in the record's list).
    bool findMembersOf(const LMBeam& beam)
    {
        m_found.clear();
        if (m_kept == nullptr || m_givesBackAgain)
            return false;
        bool all = !beam.noteList().empty();
        std::size_t from = m_next;
        for (LMImage* member : beam.noteList()) {
            if (loneNoteOf(member) == nullptr) {
                all = false;
                continue;
            }
            const std::size_t found = keptFrom(member, from);
            if (found == m_kept->size()) {
                all = false;
                continue;
            }
            m_found.emplace_back(member, found);
            from = found + 1;
        }
        return all;
    }

    // The stems findMembersOf found, given back.
    void giveBackFound()
    {
        for (const auto& [member, k] : m_found) {
            const UndoRecord::KeptStem& stem = (*m_kept)[k];
            undoerGroupsSetStem(*member, undoerGroupsStemKept(stem));
            m_early[k] = 1;
            m_next = k + 1;
        }
        m_found.clear();
    }

    // The groups reconnected side by side (MeasureWorkers), each as the walk
    // in order reconnects it, its kept stems given back as it ends: for a
    // large list of beams of lone notes no one of which is in a group yet,
    // whose every member's kept stem the walk's cursor would find. A group's
    // reconnecting reads and writes only its own members and itself, and no
    // note stands in two groups (each is found at its own kept stem, once), so
    // the groups go on several threads, each slice keeping its marks; the
    // marks are made after, slice after slice, in the copies' order. Where the
    // cursor would stand at each slice's first group is taken from the sizes
    // of the groups before (a record of groups alone keeps their members'
    // stems one after another), and checked: each slice's cursor must end
    // where the next slice's was taken to begin. Answers false, having changed
    // nothing, for any other list.
    bool reconnectSideBySide(const Undoer::ImageList& copies)
    {
        const std::size_t groups = copies.size();
        if (m_kept == nullptr || m_givesBackAgain || groups == 0 || MeasureWorkers::slicesFor(m_images.size()) < 2)
            return false;
        const std::size_t slices =
            std::min(groups, std::max(MeasureWorkers::slicesFor(m_images.size()), groups / 64));
        const auto firstOf = [groups, slices](std::size_t slice) { return groups * slice / slices; };
        // Every copy a beam of lone notes none of which is in a group.
        std::vector<std::size_t> sizes(groups + 1, 0);
        const bool plain = MeasureWorkers::allAnswerOnceEnded(groups, slices, [&](std::size_t c) {
            undoerGroupsFetchBeamsAhead(copies, c);
            const LMImage* copy = copies[c].get();
            if (copy == nullptr || typeid(*copy) != typeid(LMBeam))
                return false;
            const auto& members = static_cast<const LMBeam*>(copy)->noteList();
            if (members.empty())
                return false;
            for (const LMImage* member : members) {
                const LMNote* note = loneNoteOf(member);
                if (note == nullptr || note->beam())
                    return false;
            }
            sizes[c + 1] = members.size();
            return true;
        });
        if (!plain)
            return false;
        for (std::size_t c = 0; c < groups; ++c)
            sizes[c + 1] += sizes[c];
        // Each member's kept stem, found as the cursor finds it from where
        // its slice was taken to begin, and where each slice's cursor ends.
        std::vector<std::size_t> found(sizes.back(), 0);
        std::vector<std::size_t> ends(slices, m_kept->size());
        const bool allFound = MeasureWorkers::allAnswerOnceEnded(slices, slices, [&](std::size_t slice) {
            std::size_t from = sizes[firstOf(slice)];
            for (std::size_t c = firstOf(slice); c < firstOf(slice + 1); ++c) {
                const auto& members = static_cast<const LMBeam*>(copies[c].get())->noteList();
                for (std::size_t j = 0; j < members.size(); ++j) {
                    const std::size_t k = keptFrom(members[j], from);
                    if (k == m_kept->size())
                        return false;
                    found[sizes[c] + j] = k;
                    from = k + 1;
                }
            }
            ends[slice] = from;
            return true;
        });
        if (!allFound)
            return false;
        for (std::size_t slice = 1; slice < slices; ++slice) {
            if (ends[slice - 1] != sizes[firstOf(slice)])
                return false;
        }
        std::vector<std::vector<RedrawCapture::Mark>> marks(slices);
        MeasureWorkers::runSlices(slices, [&](std::size_t slice) {
            const RedrawCapture capture(marks[slice]);
            for (std::size_t c = firstOf(slice); c < firstOf(slice + 1); ++c) {
                undoerGroupsFetchBeamsAhead(copies, c);
                auto* beam = static_cast<LMBeam*>(copies[c].get());
                // Every member takes its kept stem: a group that cannot keep
                // them reconnects unmeasured, as in the walk.
                if (!beam->reconnectNotesKeepingStems())
                    beam->reconnectNotesUnmeasured();
                const auto& members = beam->noteList();
                for (std::size_t j = 0; j < members.size(); ++j) {
                    const std::size_t k = found[sizes[c] + j];
                    undoerGroupsSetStem(*members[j], undoerGroupsStemKept((*m_kept)[k]));
                    m_early[k] = 1;
                }
            }
        });
        for (const auto& slice : marks)
            RedrawCapture::replay(slice);
        m_next = ends.back();
        return true;
    }

    // Every kept stem not given back yet (all of them again when a note was
    // reconnected twice) given back, and each kept entry takes the stem its
    // object had before the undo.
    void finish()
    {
        if (m_kept == nullptr)
            return;
        for (std::size_t k = 0; k < m_kept->size(); ++k) {
            UndoRecord::KeptStem& stem = (*m_kept)[k];
            if (stem.image >= m_images.size() || !m_images[stem.image])
                continue;
            if (m_givesBackAgain || m_early[k] == 0) {
                undoerGroupsPrefetchKept(m_images, *m_kept, k);
                if (!undoerGroupsHasStem(*m_images[stem.image]))
                    continue;
                undoerGroupsSetStem(*m_images[stem.image], undoerGroupsStemKept(stem));
            }
            undoerGroupsKeep(stem, m_before[stem.image]);
        }
    }

private:
    // A note its code makes plain (no chord) and that stands in no chord.
    static const LMNote* loneNoteOf(const LMImage* member)
    {
        if (member == nullptr)
            return nullptr;
        const int32_t code = member->routineCode();
        if (!isAnyNote(code) || isAChord(code))
            return nullptr;
        const auto* note = static_cast<const LMNote*>(member);
        return note->chord() == nullptr ? note : nullptr;
    }

    // The first kept entry from `from` on that is the member's, looking a
    // short way ahead only (past the lone notes an unbeam keeps between two
    // groups); the entries' count when there is none. Only the list's
    // pointers are read, not the objects.
    std::size_t keptFrom(const LMImage* member, std::size_t from) const
    {
        constexpr std::size_t reach = 32;
        const std::size_t end = std::min(m_kept->size(), from + reach);
        for (std::size_t k = from; k < end; ++k) {
            const std::size_t index = (*m_kept)[k].image;
            if (index < m_images.size() && m_images[index].get() == member)
                return m_early[k] != 0 ? m_kept->size() : k;
        }
        return m_kept->size();
    }

    const Undoer::ImageList& m_images;
    std::vector<UndoRecord::KeptStem>* m_kept;
    const std::vector<UndoerGroupsStem>& m_before;
    std::vector<uint8_t> m_early;
    std::vector<std::pair<LMImage*, std::size_t>> m_found;
    std::size_t m_next = 0;
    bool m_givesBackAgain = false;
};

// The group frame with its walks over a large record side by side
// (SideBySideAreas): the areas before, the change on this thread, the areas
// after and the measures' areas, marked in the order one walk after another
// marks them. Only for the record's own list under its once-rule, each object
// listed once. Answers false, having changed nothing, when the objects before
// the change are not all of the kinds measured side by side.
bool undoerGroupsFrameSideBySide(Undoer& undoer, const Undoer::ImageList& images, const std::function<void()>& change,
    const std::function<void(std::size_t, const LMImage&)>& firstSight)
{
    Score* const score = undoer.lastScore();
    const UndoRecord* record = undoer.undoObject();
    if (score == nullptr || record == nullptr || &record->imageList() != &images || record->mayRepeatImages()
        || !SideBySideAreas::pays(images.size()))
        return false;
    std::set<int32_t> measures;
    {
        SideBySideAreas before;
        if (!before.measure(images, firstSight))
            return false;
        before.markAll(*score);
        before.gatherMeasures(measures);
    }
    change();
    SideBySideAreas after;
    if (after.measure(images)) {
        after.markAll(*score);
        after.gatherMeasures(measures);
    } else {
        // The change left another kind of object: the walk in order.
        ExtendedAreas areas;
        int32_t previous = 0;
        bool first = true;
        for (std::size_t i = 0; i < images.size(); ++i) {
            prefetchImageAhead(images, i);
            const auto& image = images[i];
            if (!image)
                continue;
            score->setNeedsDisplayInRect(areas.of(*image));
            const int32_t measure = image->measureNum();
            if (first || measure != previous)
                measures.insert(measure);
            previous = measure;
            first = false;
        }
    }
    SideBySideAreas::recalcMeasureRects(*score, measures);
    return true;
}

}  // namespace

void Undoer::runGroupFrame(const ImageList& images, const std::function<void()>& change)
{
    runGroupFrame(images, change, nullptr);
}

void Undoer::runStemmedGroupFrame(
    const ImageList& images, const ImageList& copies, const std::function<void()>& regroup)
{
    UndoerGroupsStemsBefore before(images.size());
    runGroupFrame(
        images, [&] { undoerGroupsWithStems(images, copies, undoerGroupsKeptStems(*this), before, regroup); },
        [&before](std::size_t index, const LMImage& image) { before.take(index, image); });
}

void Undoer::runGroupFrame(const ImageList& images, const std::function<void()>& change,
    const std::function<void(std::size_t, const LMImage&)>& firstSight)
{
    if (undoerGroupsFrameSideBySide(*this, images, change, firstSight))
        return;
    std::set<int32_t> measures;
    // Each object's area marked and its measure gathered in one walk: a
    // select-all's objects do not stay in the cache from one walk to the next.
    // A list holds a measure's objects together: a run of one measure is
    // looked up once.
    const auto markAndCollect = [this, &measures, &images](const std::function<void(std::size_t, const LMImage&)>& sight) {
        ExtendedAreas areas;
        int32_t previous = 0;
        bool first = true;
        for (std::size_t i = 0; i < images.size(); ++i) {
            prefetchImageAhead(images, i);
            const auto& image = images[i];
            if (!image)
                continue;
            if (sight)
                sight(i, *image);
            if (m_score != nullptr)
                m_score->setNeedsDisplayInRect(areas.of(*image));
            const int32_t measure = image->measureNum();
            if (first || measure != previous)
                measures.insert(measure);
            previous = measure;
            first = false;
        }
    };
    markAndCollect(firstSight);
    change();
    markAndCollect(nullptr);
    setRedrawMeasuresInScore(measures);
}

// ---- Relinking pairs ---------------------------------------------------------------------------------

namespace {

using UndoerGroupsExchange = void (Undoer::*)(LMImage&, LMImage&);

void undoerGroupsExchangeAll(Undoer& undoer, const Undoer::ImageList& images, const Undoer::ImageList& copies,
    UndoerGroupsExchange exchange)
{
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[i] && i < copies.size() && copies[i])
            (undoer.*exchange)(*images[i], *copies[i]);
    }
}

// Whether the note's measure decides its accidental once every tie is back
// (LMNote::checkOtherAccidentals decides every note its measure lists, under
// the standard accidental rule): then a decision as the note trades, before the
// later ties are back, would only be decided again. A chord's member, a note
// its measure does not list, or another rule keeps the decision at its trade.
class UndoerGroupsMeasureDecides {
public:
    bool operator()(const LMNote& note)
    {
        const Score* score = note.score();
        if (score == nullptr)
            return false;
        if (score != m_score) {
            m_score = score;
            m_standardRule = score->preferences().accidentalRule() == 0;
        }
        const int32_t code = note.routineCode();
        if (!m_standardRule || note.chord() != nullptr || !isAnyNote(code) || isAChord(code))
            return false;
        const Measure* measure = note.voiceMeasure();
        if (measure == nullptr)
            return false;
        const auto& listed = measure->noteList();
        return std::any_of(listed.begin(), listed.end(), [&note](const auto& entry) { return entry.get() == &note; });
    }

private:
    const Score* m_score = nullptr;
    bool m_standardRule = false;
};

// A note's tie links traded with those a record kept, and its accidental
// decided as a trade with a copy decides it, unless its measure decides it
// after every trade: then only an accidental following the key takes the key's
// sign now, as that decision would have, for the notes decided before the
// measure to read.
void undoerGroupsTradeKeptTie(
    LMNote& note, UndoRecord::KeptTie& kept, UndoerGroupsMeasureDecides& measureDecides, std::vector<LMNote*>& traded)
{
    std::shared_ptr<LMNote> tiedTo = note.tiedTo();
    LMNote* const tiedFrom = note.tiedFrom();
    const bool starts = note.startsTie();
    const bool ends = note.endsTie();
    const bool dotted = note.dottedTie();
    note.setTiedTo(std::move(kept.tiedTo));
    note.setTiedFrom(kept.tiedFrom);
    note.setStartsTie(kept.startsTie);
    note.setEndsTie(kept.endsTie);
    note.setDottedTie(kept.dottedTie);
    kept.tiedTo = std::move(tiedTo);
    kept.tiedFrom = tiedFrom;
    kept.startsTie = starts;
    kept.endsTie = ends;
    kept.dottedTie = dotted;
    if (!measureDecides(note)) {
        // The measure's callback is made only if the note asks its measure.
        note.calcAccidental(note.keySigInMeasure(), {});
    } else if (note.accidental() == accidentalFromKeySig) {
        // Showing it or not is the measure's to decide, after this.
        note.setAccidental(note.getKeySigAccidental(note.keySigInMeasure()));
    }
    traded.push_back(&note);
}

// A record's ties traded: each traded note and its copy decide their own
// accidentals as they trade, the other notes of their measures once a measure
// after every trade (a select-all's measure would otherwise be decided again
// for each of its notes and each copy).
void undoerGroupsExchangeTies(Undoer& undoer, const Undoer::ImageList& images, const Undoer::ImageList& copies)
{
    std::vector<LMNote*> traded;
    if (UndoRecord* record = undoer.undoObject(); record != nullptr && record->keepsTies()) {
        // Ties kept as values have no copy to decide accidentals for: only the
        // notes in the score decide theirs.
        traded.reserve(record->keptTies().size());
        UndoerGroupsMeasureDecides measureDecides;
        std::vector<UndoRecord::KeptTie>& keptTies = record->keptTies();
        for (std::size_t k = 0; k < keptTies.size(); ++k) {
            undoerGroupsPrefetchKept(images, keptTies, k);
            UndoRecord::KeptTie& kept = keptTies[k];
            if (kept.image >= images.size() || !images[kept.image])
                continue;
            if (LMNote* note = undoerGroupsNoteOf(*images[kept.image]))
                undoerGroupsTradeKeptTie(*note, kept, measureDecides, traded);
        }
    } else {
        for (std::size_t i = 0; i < images.size(); ++i) {
            if (images[i] && i < copies.size() && copies[i])
                undoer.replaceTieInWith(*images[i], *copies[i], &traded);
        }
    }
    std::unordered_set<const Measure*> decided;
    for (std::size_t k = 0; k < traded.size(); ++k) {
        // A measure's notes stand together in the list: the notes a measure or
        // so ahead are asked for while this one decides.
        constexpr std::size_t distance = 8;
        if (k + distance < traded.size())
            prefetchImage(traded[k + distance]);
        LMNote* const note = traded[k];
        if (const Measure* measure = note->voiceMeasure(); measure != nullptr && decided.insert(measure).second)
            note->checkOtherAccidentals();
    }
}

// Whether the entries from `first` on are a measure's whole list, in its order,
// of lone notes each kept by its tie links (from `kept` on, one each), whose
// areas read nothing another measure's trade or decision changes: no chord,
// glissando, tremolo or tuplet, and a beam only of the measure's own notes. A
// tie may leave the measure: a note's tie area reads its partner's place only,
// which no trade moves. Answers the measure, or null.
const Measure* undoerGroupsTieRun(const Undoer::ImageList& images, std::size_t first,
    const std::vector<UndoRecord::KeptTie>& keptTies, std::size_t kept)
{
    if (first >= images.size() || !images[first] || !isAnyNote(images[first]->routineCode()))
        return nullptr;
    const Measure* measure = static_cast<const LMNote&>(*images[first]).voiceMeasure();
    if (measure == nullptr)
        return nullptr;
    const auto& entries = measure->noteList();
    if (entries.empty() || entries.size() > images.size() - first || entries.size() > keptTies.size() - kept)
        return nullptr;
    const auto holds = [measure](const LMImage& image) {
        return image.measureNum() == measure->measureNum() && image.voiceNum() == measure->voiceNum();
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LMImage* image = entries[i].get();
        if (image == nullptr || image != images[first + i].get() || keptTies[kept + i].image != first + i)
            return nullptr;
        const int32_t code = image->routineCode();
        if (!isAnyNote(code) || isAChord(code) || !holds(*image))
            return nullptr;
        const auto& note = static_cast<const LMNote&>(*image);
        if (note.chord() != nullptr || note.glissTo() || note.glissFrom() != nullptr || note.tremoloBeam()
            || note.tremoloBeamTo() || note.tremoloBeamFrom() != nullptr || note.tupletImage() || note.tupletImage2())
            return nullptr;
        if (const auto& beam = note.beam()) {
            for (const LMImage* member : beam->noteList())
                if (member == nullptr || !holds(*member))
                    return nullptr;
        }
    }
    return measure;
}

// The runs of tradeTiesByMeasure in a large record, taken side by side
// (MeasureWorkers). Each run's steps read and write only its own notes (a
// trade its note's links and sign, a decision its measure's notes, an area a
// note's own fields and its partners' places, which no trade moves), so
// slices of runs go on several threads, each keeping its decisions' redraw
// marks (RedrawCapture); the marks are then made run by run, as the one walk
// made them (the pending area's edges are sums of doubles).
void undoerGroupsTradeRunsSideBySide(Score& score, const Undoer::ImageList& images,
    std::vector<UndoRecord::KeptTie>& keptTies, std::set<int32_t>& measures, std::vector<std::size_t>& others)
{
    struct Run {
        std::size_t first = 0;
        std::size_t size = 0;
        std::size_t kept = 0;
    };
    // The runs are read side by side, slices of the record each from where a
    // run or another entry begins. A record holds each object once, so a
    // measure's whole list stands at one place in it: the runs do not overlap,
    // and a slice beginning inside one skips to its end, where the walk in
    // order would be.
    const std::size_t readSlices =
        std::max(MeasureWorkers::slicesFor(images.size()), images.size() / 256);
    struct Read {
        std::vector<Run> runs;
        std::vector<std::size_t> others;
    };
    std::vector<Read> read(readSlices);
    const auto keptFrom = [&keptTies](std::size_t i) {
        return static_cast<std::size_t>(
            std::lower_bound(keptTies.begin(), keptTies.end(), i,
                [](const UndoRecord::KeptTie& tie, std::size_t at) { return tie.image < at; })
            - keptTies.begin());
    };
    MeasureWorkers::runSlices(readSlices, [&](std::size_t slice) {
        const std::size_t from = images.size() * slice / readSlices;
        const std::size_t to = images.size() * (slice + 1) / readSlices;
        std::size_t i = from;
        if (from < to && from > 0 && images[from] && isAnyNote(images[from]->routineCode())) {
            if (const Measure* measure = static_cast<const LMNote&>(*images[from]).voiceMeasure()) {
                const auto& entries = measure->noteList();
                for (std::size_t k = 1; k < entries.size() && k <= from; ++k) {
                    if (entries[k].get() != images[from].get())
                        continue;
                    if (undoerGroupsTieRun(images, from - k, keptTies, keptFrom(from - k)) != nullptr)
                        i = from - k + entries.size();
                    break;
                }
            }
        }
        Read& mine = read[slice];
        std::size_t kept = keptFrom(i);
        while (i < to) {
            while (kept < keptTies.size() && keptTies[kept].image < i)
                ++kept;
            const Measure* measure = undoerGroupsTieRun(images, i, keptTies, kept);
            if (measure == nullptr) {
                mine.others.push_back(i++);
                continue;
            }
            const std::size_t count = measure->noteList().size();
            MeasureRun::fetchAhead(images, i + count, count);
            mine.runs.push_back({i, count, kept});
            i += count;
            kept += count;
        }
    });
    std::vector<Run> runs;
    for (Read& mine : read) {
        runs.insert(runs.end(), mine.runs.begin(), mine.runs.end());
        others.insert(others.end(), mine.others.begin(), mine.others.end());
    }
    if (runs.empty())
        return;
    // The index the areas of a tie over a system's end read is made here,
    // before the threads read it.
    score.findSystemFromMeasure(0);
    std::vector<Rect> before(images.size());
    std::vector<Rect> after(images.size());
    struct Slice {
        std::vector<RedrawCapture::Mark> marks;
        // Where each run's marks end.
        std::vector<std::size_t> ends;
    };
    const std::size_t slices = std::min(runs.size(),
        std::max(MeasureWorkers::slicesFor(images.size()), images.size() / 256));
    std::vector<Slice> taken(slices);
    MeasureWorkers::run(slices, [&](std::size_t slice) {
        Slice& mine = taken[slice];
        const RedrawCapture capture(mine.marks);
        UndoerGroupsMeasureDecides measureDecides;
        std::vector<LMNote*> traded;
        const std::size_t to = runs.size() * (slice + 1) / slices;
        for (std::size_t r = runs.size() * slice / slices; r < to; ++r) {
            const Run& run = runs[r];
            if (r + 1 < to)
                MeasureRun::fetchAhead(images, runs[r + 1].first, runs[r + 1].size);
            ExtendedAreas old;
            for (std::size_t j = run.first; j < run.first + run.size; ++j)
                before[j] = old.of(*images[j]);
            traded.clear();
            for (std::size_t j = 0; j < run.size; ++j)
                undoerGroupsTradeKeptTie(static_cast<LMNote&>(*images[run.first + j]), keptTies[run.kept + j],
                    measureDecides, traded);
            traded.front()->checkOtherAccidentals();
            ExtendedAreas now;
            for (std::size_t j = run.first; j < run.first + run.size; ++j)
                after[j] = now.of(*images[j]);
            mine.ends.push_back(mine.marks.size());
        }
    });
    for (std::size_t slice = 0; slice < slices; ++slice) {
        const Slice& mine = taken[slice];
        std::size_t begin = 0;
        for (std::size_t k = 0; k < mine.ends.size(); ++k) {
            const Run& run = runs[runs.size() * slice / slices + k];
            for (std::size_t j = run.first; j < run.first + run.size; ++j)
                score.setNeedsDisplayInRect(before[j]);
            RedrawCapture::replay(std::span(mine.marks).subspan(begin, mine.ends[k] - begin));
            begin = mine.ends[k];
            for (std::size_t j = run.first; j < run.first + run.size; ++j)
                score.setNeedsDisplayInRect(after[j]);
            measures.insert(images[run.first]->measureNum());
        }
    }
}

}  // namespace

// The frame and trade of a record of tie links a measure at a time: a measure
// whose whole list the record holds is marked, traded, decided and marked again
// while its notes are in the cache, instead of in four walks over the whole
// record. Every other entry then takes the list-wide steps in their order.
//
// The results are the list-wide ones: a trade writes only its note's links and
// sign, a measure's decision reads only its own notes (a continued note reads
// its own link, the others the notes before them in the measure), and a note's
// area reads its own fields and its partners' places. A run holds its measure's
// every note and the record each note once, so no later trade reaches a measure
// once it is decided. Only the order of the redraw marks differs.
bool Undoer::tradeTiesByMeasure(const ImageList& images)
{
    UndoRecord* record = undoObject();
    if (!m_tiesByMeasure || m_score == nullptr || record == nullptr || !record->keepsTies()
        || record->mayRepeatImages() || m_score->preferences().accidentalRule() != 0)
        return false;
    std::vector<UndoRecord::KeptTie>& keptTies = record->keptTies();
    std::set<int32_t> measures;
    std::vector<std::size_t> others;
    std::vector<LMNote*> traded;
    UndoerGroupsMeasureDecides measureDecides;
    std::size_t kept = 0;
    std::size_t i = 0;
    if (MeasureWorkers::slicesFor(images.size()) > 1) {
        undoerGroupsTradeRunsSideBySide(*m_score, images, keptTies, measures, others);
        i = images.size();
    }
    while (i < images.size()) {
        while (kept < keptTies.size() && keptTies[kept].image < i)
            ++kept;
        const Measure* measure = undoerGroupsTieRun(images, i, keptTies, kept);
        if (measure == nullptr) {
            others.push_back(i++);
            continue;
        }
        const std::size_t count = measure->noteList().size();
        // The next measure's notes arrive while this one's steps run.
        MeasureRun::fetchAhead(images, i + count, count);
        ExtendedAreas before;
        for (std::size_t j = i; j < i + count; ++j)
            m_score->setNeedsDisplayInRect(before.of(*images[j]));
        traded.clear();
        for (std::size_t j = 0; j < count; ++j)
            undoerGroupsTradeKeptTie(static_cast<LMNote&>(*images[i + j]), keptTies[kept + j], measureDecides, traded);
        traded.front()->checkOtherAccidentals();
        ExtendedAreas after;
        for (std::size_t j = i; j < i + count; ++j)
            m_score->setNeedsDisplayInRect(after.of(*images[j]));
        measures.insert(images[i]->measureNum());
        i += count;
        kept += count;
    }
    if (!others.empty()) {
        // The list-wide steps over the other entries, as runGroupFrame and the
        // trade take them.
        const auto mark = [this, &images, &others, &measures] {
            ExtendedAreas areas;
            for (const std::size_t index : others) {
                if (!images[index])
                    continue;
                m_score->setNeedsDisplayInRect(areas.of(*images[index]));
                measures.insert(images[index]->measureNum());
            }
        };
        mark();
        traded.clear();
        std::size_t next = 0;
        for (UndoRecord::KeptTie& tie : keptTies) {
            while (next < others.size() && others[next] < tie.image)
                ++next;
            if (next == others.size() || others[next] != tie.image || !images[tie.image])
                continue;
            if (LMNote* note = undoerGroupsNoteOf(*images[tie.image]))
                undoerGroupsTradeKeptTie(*note, tie, measureDecides, traded);
        }
        std::unordered_set<const Measure*> decided;
        for (LMNote* note : traded) {
            if (const Measure* measure = note->voiceMeasure(); measure != nullptr && decided.insert(measure).second)
                note->checkOtherAccidentals();
        }
        mark();
    }
    // A large record's measure infos are measured again side by side.
    if (MeasureWorkers::slicesFor(images.size()) > 1)
        SideBySideAreas::recalcMeasureRects(*m_score, measures);
    else
        setRedrawMeasuresInScore(measures);
    return true;
}

namespace {

// The kept beam links of a large record traded side by side (MeasureWorkers),
// each slice's in the record's order, when every entry gives back no beam and
// is a note in no chord's place or a plain rest: the trade then reads and
// sets only the entry's own object and its kept links (the record keeps an
// object's links once), and reconnects no group. Answers false, having
// changed nothing, for any other record (a redo, which gives the beams back,
// among them).
bool undoerGroupsTradeLinksSideBySide(Undoer& undoer, const Undoer::ImageList& images,
    std::vector<UndoRecord::KeptBeamLinks>& links)
{
    const std::size_t slices = MeasureWorkers::slicesFor(links.size());
    if (slices < 2)
        return false;
    const auto taken = [&](std::size_t k) { return links[k].image < images.size() && images[links[k].image]; };
    const bool apart = MeasureWorkers::allAnswerOnceEnded(links.size(), slices, [&](std::size_t k) {
        if (links[k].beam)
            return false;
        if (!taken(k))
            return true;
        const LMImage& image = *images[links[k].image];
        return isLoneNote(undoerGroupsNoteOf(image)) || typeid(image) == typeid(LMRest);
    });
    if (!apart)
        return false;
    std::vector<std::vector<RedrawCapture::Mark>> marks(slices);
    MeasureWorkers::runSlices(slices, [&](std::size_t slice) {
        const RedrawCapture capture(marks[slice]);
        for (std::size_t k = links.size() * slice / slices; k < links.size() * (slice + 1) / slices; ++k) {
            if (taken(k))
                undoer.replaceBeamLinksWith(*images[links[k].image], links[k]);
        }
    });
    for (const auto& slice : marks)
        RedrawCapture::replay(slice);
    return true;
}

}  // namespace

bool Undoer::undoBeamProc(const ImageList& images, const ImageList& copies)
{
    UndoRecord* record = undoObject();
    runStemmedGroupFrame(images, copies, [&] {
        undoerGroupsExchangeAll(*this, images, copies, &Undoer::replaceBeamInWith);
        if (record == nullptr || undoerGroupsTradeLinksSideBySide(*this, images, record->keptBeamLinks()))
            return;
        for (UndoRecord::KeptBeamLinks& kept : record->keptBeamLinks()) {
            if (kept.image < images.size() && images[kept.image])
                replaceBeamLinksWith(*images[kept.image], kept);
        }
    });
    return true;
}

bool Undoer::redoBeamProc(const ImageList& images, const ImageList& copies)
{
    return undoBeamProc(images, copies);
}

bool Undoer::undoFormTupletProc(const ImageList& images, const ImageList& copies)
{
    runGroupFrame(images, [&] { undoerGroupsExchangeAll(*this, images, copies, &Undoer::replaceTupletInWith); });
    return true;
}

bool Undoer::redoFormTupletProc(const ImageList& images, const ImageList& copies)
{
    return undoFormTupletProc(images, copies);
}

bool Undoer::undoTieNotesProc(const ImageList& images, const ImageList& copies)
{
    if (!tradeTiesByMeasure(images))
        runGroupFrame(images, [&] { undoerGroupsExchangeTies(*this, images, copies); });
    // The slurs and ties a tablature command drew are kept in its record's
    // removed list: undo takes them out of their measures.
    if (const UndoRecord* record = undoObject(); record != nullptr && m_score != nullptr) {
        setEraseRectInScore(record->removedList());
        ImageTransfer::extractImages(*m_score, record->removedList());
    }
    return true;
}

bool Undoer::redoTieNotesProc(const ImageList& images, const ImageList& copies)
{
    if (!tradeTiesByMeasure(images))
        runGroupFrame(images, [&] { undoerGroupsExchangeTies(*this, images, copies); });
    if (const UndoRecord* record = undoObject(); record != nullptr && m_score != nullptr) {
        ImageTransfer::reinstateImages(*m_score, record->removedList());
        setEraseRectInScore(record->removedList());
    }
    return true;
}

namespace {

// Runs a procedure that decides the signs of measures anew, then gives the
// record's kept columns back, keeping those the step leaves.
void undoerGroupsTradingKeptColumns(Undoer& undoer, const std::function<void()>& run)
{
    UndoRecord* record = undoer.undoObject();
    Score* const score = undoer.lastScore();
    if (record == nullptr || record->keptColumns().empty()) {
        run();
        return;
    }
    // The columns as this side left them, before the run decides them again.
    std::vector<std::pair<int32_t, bool>> found = Undoer::columnsNow(record->keptColumns());
    run();
    // A note's area reaches over its sign: one whose sign the kept column
    // moves is measured again.
    const std::vector<std::pair<int32_t, bool>> decided = Undoer::columnsNow(record->keptColumns());
    std::vector<LMNote*> moved;
    for (std::size_t i = 0; i < decided.size(); ++i) {
        const UndoRecord::KeptColumn& kept = record->keptColumns()[i];
        if (decided[i] != std::pair {kept.accPos, kept.accOn})
            moved.push_back(kept.note);
    }
    Undoer::giveKeptColumns(record->keptColumns(), found);
    for (LMNote* note : moved)
        if (score != nullptr)
            score->setNeedsDisplayInRect(note->getExtendedEraseRect());
}

}  // namespace

bool Undoer::undoRemoveTieProc(const ImageList& images, const ImageList& copies)
{
    undoerGroupsTradingKeptColumns(
        *this, [&] { runGroupFrame(images, [&] { undoerGroupsExchangeTies(*this, images, copies); }); });
    return true;
}

bool Undoer::redoRemoveTieProc(const ImageList& images, const ImageList& copies)
{
    bool ran = false;
    undoerGroupsTradingKeptColumns(*this, [&] { ran = undoTieNotesProc(images, copies); });
    return ran;
}


// ---- Removed beams -------------------------------------------------------------------------------------

// The saved copy is the beam that comes back: after the first undo the notes
// belong to it, and the removed beam only serves the redraw.
namespace {

}  // namespace

bool Undoer::undoUnbeamProc(const ImageList& images, const ImageList& copies)
{
    if (images.empty())
        return false;
    if (m_cursor != nullptr)
        m_cursor->undrawCursor();
    // The record's copies are the removed beams alone (no stems to trade with
    // them): the notes and rests take the stems the record kept as values.
    UndoerGroupsStemsBefore before(images.size());
    UndoerGroupsUnbeamStems stems(images, undoerGroupsKeptStems(*this), before);
    runGroupFrame(
        images,
        [&] {
            if (stems.reconnectSideBySide(copies)) {
                stems.finish();
                return;
            }
            for (std::size_t c = 0; c < copies.size(); ++c) {
                const auto& copy = copies[c];
                // The kept beams and their members lie far apart, each met
                // once: asked for a few beams ahead, the members one ahead.
                undoerGroupsFetchBeamsAhead(copies, c);
                // The copies are beams: only another kind is asked for its type.
                LMImage* const kept = copy.get();
                auto* beam = kept != nullptr && typeid(*kept) == typeid(LMBeam) ? static_cast<LMBeam*>(kept)
                                                                               : dynamic_cast<LMBeam*>(kept);
                if (beam == nullptr)
                    continue;
                stems.checkBeforeReconnecting(*beam);
                // A group of lone notes that all take their kept stems sets
                // only what they do not give back, and is not measured with
                // the stems it would pass through: the frame's second walk
                // measures each of them, as listed, with the stems given
                // back, and marks the areas that are drawn.
                const bool allKept = stems.findMembersOf(*beam);
                if (allKept && beam->reconnectNotesKeepingStems()) {
                    stems.giveBackFound();
                    continue;
                }
                if (!beam->reconnectNotesUnmeasured()) {
                    if (m_score != nullptr)
                        m_score->setNeedsDisplayInRect(beam->getGroupEraseRect());
                    continue;
                }
                if (!allKept) {
                    const Rect area = beam->measureReconnected();
                    if (m_score != nullptr)
                        m_score->setNeedsDisplayInRect(area);
                }
                stems.giveBackFound();
            }
            stems.finish();
        },
        [&before](std::size_t index, const LMImage& image) { before.take(index, image); });
    return true;
}

bool Undoer::redoUnbeamProc(const ImageList& images, const ImageList& copies)
{
    if (images.empty())
        return false;
    if (m_cursor != nullptr)
        m_cursor->undrawCursor();
    // The copies are the beams, which have no stems to trade.
    const ImageList noStemmedCopies;
    runStemmedGroupFrame(images, noStemmedCopies, [&] {
        for (const auto& copy : copies) {
            // The copies are beams: only another kind is asked for its type.
            LMImage* const kept = copy.get();
            auto* beam = kept != nullptr && typeid(*kept) == typeid(LMBeam) ? static_cast<LMBeam*>(kept)
                                                                           : dynamic_cast<LMBeam*>(kept);
            if (beam == nullptr)
                continue;
            if (m_score != nullptr)
                m_score->setNeedsDisplayInRect(beam->getGroupEraseRect());
            beam->removeBeam();
            beam->softRemoveSubBeams();
        }
    });
    return true;
}

// ---- Merges and swallowed ties ------------------------------------------------------------------------

namespace {

// Whether a note's or rest's code lets it go back into its measure side by
// side: a plain note or rest, which no chord, grace or tablature path takes.
bool undoerGroupsMergesBackPlainly(const LMImage& image, int32_t code)
{
    if (isARest(code))
        return typeid(image) == typeid(LMRest);
    if (!isANote(code) || isAChord(code) || typeid(image) != typeid(LMNote))
        return false;
    return static_cast<const LMNote&>(image).chord() == nullptr;
}

// A merge's undo (its notes unbeamed, their lengths and ties given back, each
// put back into its measure) a measure number at a time on the measure workers.
// Putting a note back writes its own fields, its measure's list, the spine of
// its measure number (its beat points) and the measure info every voice of that
// number shares (its rectangle, a union whose last bits follow the order of the
// notes): so each measure number's entries go on one thread, in the record's
// order, and nothing of one number reaches another. That holds, and is checked
// on every entry before anything changes, for plain notes and rests of no beam,
// kept without ties, put back where no other note or rest of their voice stands
// at their beat (no chord is made, no rest taken out, no id handed out). Any
// other record answers false, having changed nothing, and takes the walk in order.
bool undoerGroupsMergeBackSideBySide(Score& score, const Undoer::ImageList& images, const Undoer::ImageList& copies,
    const std::vector<UndoRecord::KeptLength>& kept)
{
    const std::size_t count = images.size();
    if (!copies.empty() || MeasureWorkers::slicesFor(count) < 2 || count > UINT32_MAX)
        return false;
    constexpr uint32_t none = UINT32_MAX;
    // What the checks read of each entry, kept for the steps: its measure
    // number (-1: both walks skip it), voice, beat, value and whether its
    // measure holds it already.
    struct Entry {
        int32_t measure = -1;
        int32_t voice = 0;
        float beat = 0.0f;
        uint32_t kept = none;
        bool held = false;
    };
    std::vector<Entry> entries(count);
    const std::size_t readSlices = std::max(MeasureWorkers::slicesFor(count), count / 256);
    const auto keptFrom = [&kept](std::size_t i) {
        return static_cast<std::size_t>(
            std::lower_bound(kept.begin(), kept.end(), i,
                [](const UndoRecord::KeptLength& value, std::size_t at) { return value.image < at; })
            - kept.begin());
    };
    const MeasureMaster& master = score.measureMaster();
    // The values stand in the order of their entries (the walk's cursor
    // reads them so), each entry's once.
    const bool valuesInOrder = MeasureWorkers::allAnswerOnceEnded(kept.size(), readSlices,
        [&kept](std::size_t k) { return k + 1 == kept.size() || kept[k].image < kept[k + 1].image; });
    if (!valuesInOrder)
        return false;
    const bool plain = MeasureWorkers::allAnswerOnceEnded(count, readSlices, [&](std::size_t i) {
        MeasureRun::fetchAhead(images, i + 8, 1);
        const LMImage* image = images[i].get();
        if (image == nullptr || !isANoteOrRest(image->routineCode()))
            return true;
        if (!undoerGroupsMergesBackPlainly(*image, image->routineCode()))
            return false;
        const BeamMember member(const_cast<LMImage*>(image));
        if (member.isUsable() && member.beam())
            return false;
        Entry& entry = entries[i];
        entry.measure = image->measureNum();
        entry.voice = image->voiceNum();
        entry.beat = image->beatPos();
        if (entry.measure < 0)
            return false;
        if (const std::size_t k = keptFrom(i); k < kept.size() && kept[k].image == i) {
            const UndoRecord::KeptLength& value = kept[k];
            if (value.tiedTo || value.tiedFrom != nullptr || !undoerGroupsMergesBackPlainly(*image, value.routineCode))
                return false;
            entry.kept = static_cast<uint32_t>(k);
        }
        if (const Measure* measure = master.measureAt(entry.voice, entry.measure)) {
            for (const auto& listed : measure->noteList()) {
                if (listed.get() == image)
                    entry.held = true;
            }
            if (!entry.held) {
                for (const auto& listed : measure->noteList()) {
                    if (listed && listed->beatPos() == entry.beat)
                        return false;
                }
            }
        }
        return true;
    });
    if (!plain)
        return false;
    // The entries of each measure number, in the record's order.
    int32_t measures = 0;
    for (const Entry& entry : entries)
        measures = std::max(measures, entry.measure + 1);
    if (measures == 0)
        return false;
    std::vector<std::size_t> sizes(static_cast<std::size_t>(measures), 0);
    for (const Entry& entry : entries) {
        if (entry.measure >= 0)
            ++sizes[static_cast<std::size_t>(entry.measure)];
    }
    std::vector<std::size_t> starts(sizes.size() + 1, 0);
    for (std::size_t m = 0; m < sizes.size(); ++m)
        starts[m + 1] = starts[m] + sizes[m];
    std::vector<uint32_t> order(starts.back());
    {
        std::vector<std::size_t> at(starts.begin(), starts.end() - 1);
        for (std::size_t i = 0; i < count; ++i) {
            if (entries[i].measure >= 0)
                order[at[static_cast<std::size_t>(entries[i].measure)]++] = static_cast<uint32_t>(i);
        }
    }
    const std::vector<std::size_t> cuts =
        MeasureWorkers::cutParts(sizes, order.size(), MeasureWorkers::slicesFor(order.size()));
    const std::size_t slices = cuts.size() - 1;
    // Within a measure number each voice's entries stand together, and no two
    // of them at one beat, one of them put back: else a note put back would
    // meet another at its beat.
    const bool apart = MeasureWorkers::allAnswerOnceEnded(slices, slices, [&](std::size_t slice) {
        constexpr std::size_t mostInAVoice = 64;
        for (std::size_t m = cuts[slice]; m < cuts[slice + 1]; ++m) {
            std::size_t group = starts[m];
            while (group < starts[m + 1]) {
                const int32_t voice = entries[order[group]].voice;
                std::size_t end = group + 1;
                while (end < starts[m + 1] && entries[order[end]].voice == voice)
                    ++end;
                if (end < starts[m + 1] && entries[order[end]].voice < voice)
                    return false;
                if (end - group > mostInAVoice)
                    return false;
                for (std::size_t a = group; a < end; ++a) {
                    for (std::size_t b = a + 1; b < end; ++b) {
                        const Entry& first = entries[order[a]];
                        const Entry& second = entries[order[b]];
                        if (first.beat == second.beat && (!first.held || !second.held))
                            return false;
                    }
                }
                group = end;
            }
        }
        return true;
    });
    if (!apart)
        return false;
    // The index a measure's spine is found by is made here, before the
    // threads read it.
    score.findSystemFromMeasure(0);
    std::vector<std::vector<RedrawCapture::Mark>> marks(slices);
    MeasureWorkers::runSlices(slices, [&](std::size_t slice) {
        const RedrawCapture capture(marks[slice]);
        for (std::size_t m = cuts[slice]; m < cuts[slice + 1]; ++m) {
            const std::span<const uint32_t> listed(order.data() + starts[m], starts[m + 1] - starts[m]);
            for (const uint32_t i : listed) {
                const BeamMember member(images[i].get());
                if (!member.isUsable())
                    continue;
                member.setIsBeamed(false);
                member.setBeam(nullptr);
                member.setIsFirstNote(false);
            }
            Measure* measure = nullptr;
            int32_t voice = -1;
            for (std::size_t j = 0; j < listed.size(); ++j) {
                if (j + 1 < listed.size())
                    prefetchImage(images[listed[j + 1]].get());
                const Entry& entry = entries[listed[j]];
                if (entry.kept == none)
                    continue;
                const std::shared_ptr<LMImage>& live = images[listed[j]];
                undoerGroupsTakeKeptLength(*live, kept[entry.kept]);
                if (entry.voice != voice) {
                    voice = entry.voice;
                    measure = score.measureMaster().measureAt(voice, entry.measure);
                }
                if (measure != nullptr)
                    measure->addAnyImageIfAbsent(live);
            }
        }
    });
    for (const auto& slice : marks)
        RedrawCapture::replay(slice);
    return true;
}

}  // namespace

void Undoer::restoreLengthsWith(const ImageList& images, const ImageList& copies)
{
    // The objects kept by values (a merge) come back in list order with those
    // kept by copies (swallowed ties): each goes back into its measure in turn.
    UndoRecord* record = undoObject();
    const std::vector<UndoRecord::KeptLength>* kept = record != nullptr ? &record->keptLengths() : nullptr;
    std::size_t next = 0;
    for (std::size_t i = 0; i < images.size(); ++i) {
        prefetchImageAhead(images, i);
        const std::shared_ptr<LMImage>& live = images[i];
        const LMImage* copy = i < copies.size() ? copies[i].get() : nullptr;
        const UndoRecord::KeptLength* value = nullptr;
        if (kept != nullptr) {
            while (next < kept->size() && (*kept)[next].image < i)
                ++next;
            if (next < kept->size() && (*kept)[next].image == i)
                value = &(*kept)[next];
        }
        if (!live || (copy == nullptr && value == nullptr) || !isANoteOrRest(live->routineCode()))
            continue;
        if (copy != nullptr) {
            if (auto* note = dynamic_cast<LMNote*>(live.get())) {
                if (const auto* saved = dynamic_cast<const LMNote*>(copy))
                    undoerGroupsTakeTies(*note, *saved);
            }
            undoerGroupsTakeLength(*live, *copy);
        } else {
            undoerGroupsTakeKeptLength(*live, *value);
        }
        if (m_score == nullptr)
            continue;
        if (Measure* measure = m_score->measureMaster().measureAt(live->voiceNum(), live->measureNum()))
            measure->addAnyImageIfAbsent(live);
    }
}

bool Undoer::undoMergeProc(const ImageList& images, const ImageList& copies)
{
    runGroupFrame(images, [&] {
        if (UndoRecord* record = undoObject(); record != nullptr && m_score != nullptr
            && undoerGroupsMergeBackSideBySide(*m_score, images, copies, record->keptLengths()))
            return;
        // A merged run leaves every beam: its notes come back unbeamed.
        for (std::size_t i = 0; i < images.size(); ++i) {
            prefetchImageAhead(images, i);
            const auto& live = images[i];
            if (!live || !isANoteOrRest(live->routineCode()))
                continue;
            const BeamMember member(live.get());
            if (!member.isUsable())
                continue;
            member.setIsBeamed(false);
            member.setBeam(nullptr);
            member.setIsFirstNote(false);
        }
        restoreLengthsWith(images, copies);
    });
    return true;
}

bool Undoer::redoMergeProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    if (m_score == nullptr)
        return false;
    runGroupFrame(images, [&] { Editor().doMerge(images, *m_score, nullptr); });
    return true;
}

bool Undoer::swallowTiesProc(const ImageList& images, const ImageList& copies)
{
    runGroupFrame(images, [&] { restoreLengthsWith(images, copies); });
    return true;
}

bool Undoer::unSwallowTiesProc(const ImageList& images, const ImageList& copies)
{
    (void)copies;
    if (m_score == nullptr)
        return false;
    runGroupFrame(images, [&] {
        ImageList list = images;
        Editor().swallowTies(list, *m_score);
    });
    return true;
}

}  // namespace tessarel
