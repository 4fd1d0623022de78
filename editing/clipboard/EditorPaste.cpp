/*
 * Turns music read from the pasteboard back into objects of a score, and takes in pictures and
 * text from other programs. Ordinary paste ties the decoded notes, folds tied chains into single
 * long notes and enters notes and rests anew through the chooser. Exact paste rebuilds chords,
 * beams and tuplets first and then puts the decoded objects themselves into the measures. Both
 * routes meet in placeList, which turns saved offsets and staff numbers into places in the score.
 * Objects find one another by the ids they were copied with, so links resting on those ids must be
 * made before placing hands out new ones, or through the ids the entered notes keep. The undo
 * record must be open before placing starts, because what was pasted is afterwards read back from
 * it for slurs, redrawing and selection.
 */
#include "editing/clipboard/EditorPaste.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <typeinfo>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/commands/Editor.h"
#include "editing/clipboard/EditorClipboard.h"
#include "document/entry/EntryContext.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/ArchiveContext.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/graphics/LMImportGraphic.h"
#include "model/graphics/LMImportSound.h"
#include "model/lines/LMImportBPF.h"
#include "model/lines/LMSlur.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMGraceChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/NoteCast.h"
#include "model/notes/LMRest.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "model/signs/LMLyric.h"
#include "model/text/LMDimText.h"
#include "model/text/LMText.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/Pasteboard.h"
#include "platform/RoutineCodes.h"
#include "platform/DecodeBudget.h"
#include "platform/SystemLog.h"
#include "platform/text/RtfCodec.h"

namespace tessarel {

namespace {

// The first object of each archived id in the list, by position.
std::unordered_map<int32_t, std::size_t> editorPasteIdTable(const EditorPaste::ImageList& list)
{
    // Null entries are passed over but still count as positions, so an index from the table can be
    // used on the list directly. When an id occurs twice the earlier object wins: ids 7, 9, 7 give
    // 7 at 0 and 9 at 1.
    std::unordered_map<int32_t, std::size_t> table;
    table.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i])
            table.try_emplace(list[i]->imageID(), i);
    return table;
}

// The members a group saved, found in the pasted list (a chord's notes stand
// for it when the chord itself is not in the list).
std::vector<LMImage*> editorPasteMembers(const std::vector<std::optional<int32_t>>& ids,
    const std::unordered_map<int32_t, std::size_t>& table, const EditorPaste::ImageList& list, std::size_t limit)
{
    // The result follows the order of the saved ids, not that of the pasted list, and is shorter
    // than the saved group when some members were not copied. The caller has to cope with a group
    // that has shrunk, even to nothing.
    std::vector<LMImage*> found;
    std::size_t looked = 0;
    for (const auto& id : ids) {
        // The limit counts the slots looked at, empty ones included, and not the members found.
        // With a limit of 32, a member saved in the 33rd slot is not looked up even if the slots
        // before it are empty.
        if (looked++ >= limit)
            break;
        if (!id)
            continue;
        if (const auto at = table.find(*id); at != table.end())
            found.push_back(list[at->second].get());
    }
    return found;
}

// A text or break-point function keeps the page and end it had where it was
// copied; the pages draw texts from the score's lists and re-place the functions
// listed there, so both are re-anchored at the new place and listed.
void editorPasteReanchor(LMImage& image, ScoreView& score)
{
    if (auto* text = dynamic_cast<LMText*>(&image)) {
        text->adjustNewText();
        text->attachToScore(&score);
        return;
    }
    if (auto* function = dynamic_cast<LMImportBPF*>(&image)) {
        // The function gets a fresh id of this score before it is listed, so the copy does not go
        // into the list under the id it was copied with.
        function->setbpfID(score.nextID());
        function->adjustNewBPF();
        score.addBPF(*function);
    }
}

// The cursor's beat as a duration from the start of its measure.
float editorPasteCursorOffset(const ScoreView& score)
{
    // The beat counter is converted by the measure's own info, since offsets in this code are
    // durations and not beats. A measure without info gives 0, its start.
    const MeasureInfo* info = score.measureInfo(score.entryContext().cMeasure());
    return info != nullptr ? info->realBeat(score.entryContext().beatCounter()) : 0.0f;
}

LMStaff* editorPasteStaffAt(const System& system, int32_t index)
{
    const auto& staves = system.staffList();
    // Callers pass indexes worked out by adding a shift, which can fall below 0 or past the last
    // staff. Null tells them to refuse the object rather than put it on some other staff.
    if (index < 0 || index >= static_cast<int32_t>(staves.size()))
        return nullptr;
    return staves[static_cast<std::size_t>(index)].get();
}

void editorPasteRegister(ScoreView& score, const std::shared_ptr<LMImage>& image)
{
    if (image)
        score.undoer().addNextImage(image);
}

// A link from a note to the first later object of the list with the id it
// saved; one table of positions serves the whole list.
template <class IdOf, class Link> void editorPasteLinkLater(const EditorPaste::ImageList& list, IdOf idOf, Link link)
{
    if (list.size() < 2)
        return;
    // Positions are pushed in rising order, which the binary search below relies on. An id may
    // stand at several positions, so a whole row is kept for it.
    std::unordered_map<int32_t, std::vector<std::size_t>> positions;
    positions.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i])
            positions[list[i]->imageID()].push_back(i);
    // The last object is left out because nothing can follow it. A saved id of -1 means that the
    // note has no link of this sort.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        auto note = std::dynamic_pointer_cast<LMNote>(list[i]);
        if (!note || !isAnyNote(note->routineCode()) || idOf(*note) == -1)
            continue;
        const auto at = positions.find(idOf(*note));
        if (at == positions.end())
            continue;
        // The search gives the first position after the note itself, so a link cannot point
        // backwards or to the note. With ids 5, 8, 5, 5 and a link to 5 saved on the object at 1,
        // the positions are 0, 2, 3 and the object at 2 is chosen.
        const auto later = std::upper_bound(at->second.begin(), at->second.end(), i);
        if (later == at->second.end())
            continue;
        if (auto target = std::dynamic_pointer_cast<LMNote>(list[*later]))
            link(note, target);
    }
}

} // namespace

std::size_t EditorPaste::PlaceHash::operator()(const Place& place) const
{
    // The multiplication spreads the fields before the next one is mixed in; in C++ it binds
    // tighter than the exclusive or. Two places with the same hash cost time but are still told
    // apart by comparison.
    std::size_t hash = std::hash<int32_t>()(place.measure);
    hash = hash * 1000003u ^ std::hash<uint32_t>()(place.beatBits);
    return hash * 1000003u ^ std::hash<int32_t>()(place.voice);
}

EditorPaste::Place EditorPaste::placeOf(const LMImage& image)
{
    // Compared by their bits, with -0 taken as 0.
    const float beat = image.beatPos() == 0.0f ? 0.0f : image.beatPos();
    // Places are equal on identical bits, with no tolerance: beats that differ by a rounding error
    // in the last digit count as two places, and their notes do not join into a chord.
    return { image.measureNum(), std::bit_cast<uint32_t>(beat), image.voiceNum() };
}

namespace {

// Each beam the pasted list starts gets the members it names among the list;
// a beam that cannot be rebuilt lets its first member go unbeamed.
template <class Rebuild>
void editorPasteRebuildBeams(const EditorPaste::ImageList& list, Rebuild rebuild)
{
    // The beam is taken up once, at the object marked as its first note; other members are skipped
    // here and reached through the ids the beam saved. The rebuild step is a parameter, so that
    // pasting from an archive and relinking within one score share this walk.
    if (list.size() < 2)
        return;
    const auto table = editorPasteIdTable(list);
    for (const auto& image : list) {
        if (!image || !isAnyNoteOrRest(image->routineCode()))
            continue;
        const BeamMember member(image.get());
        if (!member.isUsable() || !member.isFirstNote() || !member.beam())
            continue;
        const std::shared_ptr<LMBeam> beam = member.beam();
        const std::vector<LMImage*> found = editorPasteMembers(beam->saveNotes(), table, list, SIZE_MAX);
        if (!rebuild(*beam, found, *image)) {
            // The three settings belong together: a note still marked as beamed or as first note,
            // but without a beam, would contradict itself to later code that reads these marks.
            member.setBeam(nullptr);
            member.setIsBeamed(false);
            member.setIsFirstNote(false);
            continue;
        }
        // The note holding the beam is its first member, whether or not the
        // copied group still named it: a group rebuilt without it would leave
        // the note beamed under a beam that does not list it, and putting the
        // note back on redo lists it again.
        if (std::find(beam->noteList().begin(), beam->noteList().end(), image.get()) == beam->noteList().end()) {
            beam->insertNoteInList(image.get());
            // The start note is read again from the front of the list, because the insertion may
            // have put another member there.
            beam->setStartNote(beam->noteList().front());
        }
    }
}

}  // namespace

// ---- Relinking ----------------------------------------------------------------------------------

void EditorPaste::recreateTies(const ImageList& list)
{
    // Matches the tie ids saved on the notes against later notes in the list, then sets both
    // directions and both marks. A note whose partner was not copied gets no link here.
    // swallowTies depends on these links having been made.
    editorPasteLinkLater(
        list, [](const LMNote& note) { return note.tiedToID(); },
        [](const std::shared_ptr<LMNote>& from, const std::shared_ptr<LMNote>& to) {
            from->setTiedTo(to);
            to->setTiedFrom(from.get());
            from->setStartsTie(true);
            to->setEndsTie(true);
        });
}

void EditorPaste::recreateBeams(const ImageList& list)
{
    editorPasteRebuildBeams(list, [](LMBeam& beam, const std::vector<LMImage*>& found, const LMImage&) {
        return beam.rebuildNoteListFrom(found);
    });
}

void EditorPaste::recreateTuplets(const ImageList& list)
{
    if (list.size() < 2)
        return;
    const auto table = editorPasteIdTable(list);
    const auto rebuild = [&](const std::shared_ptr<LMTuplet>& tuplet, const LMImage& note) {
        // Each tuplet is rebuilt from at most its first 32 saved slots. A rebuild that fails is
        // logged and the paste goes on; the log counts measures and voices from 1, so measure 0 on
        // voice 0 is reported as measure 1 on voice 1.
        const std::vector<LMImage*> found = editorPasteMembers(tuplet->saveNotes(), table, list, 32);
        if (!tuplet->rebuildNoteListFrom(found)) {
            char line[96];
            std::snprintf(line, sizeof line, "bad tuplet in measure %d on voice %d\n", note.measureNum() + 1,
                note.voiceNum() + 1);
            systemLog(line);
        }
    };
    for (const auto& image : list) {
        if (!image || !isAnyNoteOrRest(image->routineCode()))
            continue;
        if (auto* note = dynamic_cast<LMNote*>(image.get())) {
            // A note can carry two tuplets, an outer and an inner one, and each is rebuilt by the
            // note that draws it. For a rest one tuplet is looked at. Going by the drawing note
            // keeps a tuplet from being rebuilt again at every member.
            if (note->drawsTuplet() && note->tupletImage())
                rebuild(note->tupletImage(), *note);
            if (note->drawsTuplet2() && note->tupletImage2())
                rebuild(note->tupletImage2(), *note);
        } else if (auto* rest = dynamic_cast<LMRest*>(image.get())) {
            if (rest->drawsTuplet() && rest->tupletImage())
                rebuild(rest->tupletImage(), *rest);
        }
    }
}

void EditorPaste::recreateGliss(const ImageList& list)
{
    editorPasteLinkLater(
        list, [](const LMNote& note) { return note.glissToID(); },
        [](const std::shared_ptr<LMNote>& from, const std::shared_ptr<LMNote>& to) {
            from->setGlissTo(to);
            to->setGlissFrom(from.get());
            from->setStartsGliss(true);
            to->setEndsGliss(true);
        });
}

void EditorPaste::recreateTremoloBeam(const ImageList& list)
{
    // Collects both ends of every pair linked in the first pass. The second pass treats a note
    // outside this set as one whose partner is not in the pasted list, and clears its marks.
    std::unordered_set<LMNote*> linked;
    editorPasteLinkLater(
        list, [](const LMNote& note) { return note.tremoloBeamToID(); },
        [&linked](const std::shared_ptr<LMNote>& from, const std::shared_ptr<LMNote>& to) {
            from->setTremoloBeamTo(to);
            to->setTremoloBeamFrom(from.get());
            from->setStartsTremoloBeam(true);
            to->setEndsTremoloBeam(true);
            // The beam came through the archive with the members of the copied
            // score, or not at all: it spans the pasted pair, a chord member's
            // partner being its chord as when a file is read.
            if (!from->tremoloBeam())
                from->setTremoloBeam(std::make_shared<LMTremoloBeam>());
            // The start note stays the single note that holds the beam, while the end is the whole
            // chord if the partner belongs to one.
            LMNote* end = to->chord() != nullptr ? to->chord() : to.get();
            from->tremoloBeam()->setStartNote(from.get());
            from->tremoloBeam()->setEndNote(end);
            linked.insert(from.get());
            linked.insert(to.get());
        });
    // A partner left behind leaves no half beam: the note is an ordinary note again.
    for (const auto& image : list) {
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note == nullptr || !isAnyNote(image->routineCode()) || linked.contains(note))
            continue;
        // Start and end are cleared separately, because a note left alone may have been either
        // half of its pair. Resetting the saved id to -1 also keeps a later relinking by id from
        // finding a partner for it.
        if (note->startsTremoloBeam() || note->tremoloBeam() || note->tremoloBeamToID() != -1) {
            note->setTremoloBeam(nullptr);
            note->setTremoloBeamTo(nullptr);
            note->setTremoloBeamToID(-1);
            note->setStartsTremoloBeam(false);
        }
        if (note->endsTremoloBeam()) {
            note->setTremoloBeamFrom(nullptr);
            note->setEndsTremoloBeam(false);
        }
    }
}

void EditorPaste::recreateBeamsSameScore(const ImageList& list)
{
    // Differs from recreateBeams in the rebuild call, which is also given the score the first note
    // belongs to; the list's objects must therefore already know their score.
    editorPasteRebuildBeams(list, [](LMBeam& beam, const std::vector<LMImage*>& found, const LMImage& first) {
        return beam.rebuildNoteListFromInScore(found, first.score());
    });
}

void EditorPaste::recreateTupletsSameScore(const ImageList& list)
{
    if (list.size() < 2)
        return;
    const auto table = editorPasteIdTable(list);
    for (const auto& image : list) {
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note == nullptr || !isAnyNoteOrRest(image->routineCode()) || !note->drawsTuplet() || !note->tupletImage())
            continue;
        const std::vector<LMImage*> found = editorPasteMembers(note->tupletImage()->saveNotes(), table, list, 32);
        note->tupletImage()->rebuildNoteListFromInScore(found, image->score());
    }
}

void EditorPaste::reconnectSlurs(const ImageList& list)
{
    // The table of ids is made at the first slur: most of a large import's
    // objects are notes, and many scores have no smart slur at all.
    std::optional<std::unordered_map<int32_t, std::size_t>> table;
    for (const auto& image : list) {
        auto* slur = kindCast<LMSmartSlur>(image.get());
        if (slur == nullptr)
            continue;
        if (!table)
            table = editorPasteIdTable(list);
        ImageList members;
        // The lookup gives bare pointers while the slur is handed shared ones, obtained from the
        // objects themselves. This works because the pasted list still owns those objects. The ids
        // compared here are the current ones, so they must match those the slur saved.
        for (LMImage* note : editorPasteMembers(slur->saveNotes(), *table, list, SIZE_MAX))
            members.push_back(note->shared_from_this());
        slur->rebuildNoteListIncludingChordsFrom(members);
    }
}

void EditorPaste::reconnectSlursInWith(const ImageList& list, const ImageList& entered)
{
    // The entered notes carry the ids the copied notes were saved with.
    std::unordered_map<int32_t, ImageList> bySavedId;
    for (const auto& image : entered) {
        if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
            bySavedId[note->saveID()].push_back(image);
    }
    for (const auto& image : list) {
        auto* slur = dynamic_cast<LMSmartSlur*>(image.get());
        if (slur == nullptr)
            continue;
        for (const auto& id : slur->saveNotes())
            if (id)
                if (const auto at = bySavedId.find(*id); at != bySavedId.end())
                    slur->findAllSavedNotesInListWithID(at->second, *id);
        // Coordinates need two ends to span; a slur that found fewer than two of its notes keeps
        // the ones it has.
        if (slur->noteList().size() > 1)
            slur->calcCoords();
    }
}

void EditorPaste::checkLyrics(const ImageList& list, ScoreView& score)
{
    // A pasted syllable joins the score's list, so that its partners' removal
    // clears its links rather than leaving them dangling.
    const std::vector<LMLyric*> known = score.lyricList();
    // A set of the syllables listed at the start keeps the test cheap for long lists, and keeps a
    // syllable that placing has already listed from being added a second time.
    const std::unordered_set<const LMLyric*> listed(known.begin(), known.end());
    for (const auto& image : list) {
        if (!image || !isALyric(image->routineCode()))
            continue;
        auto* lyric = dynamic_cast<LMLyric*>(image.get());
        if (lyric == nullptr)
            continue;
        if (!listed.contains(lyric))
            score.addLyric(*lyric);
        // A saved length of 0 counts as none, so no partner is sought. The syllable must be in the
        // score's list and at its new place by now, since the length is followed from the syllable
        // itself.
        if (lyric->hasDash() && lyric->dashSave() != 0.0f)
            score.linkDashFromToDur(*lyric, lyric->dashSave());
        if (lyric->hasUnderscore() && lyric->underscoreSave() != 0.0f)
            score.linkUnderscoreFromToDur(*lyric, lyric->underscoreSave());
    }
}

void EditorPaste::adjustNestedTuplets(const ImageList& list)
{
    // Acts on tuplets that stand in the list as objects of their own; tuplets reached only through
    // their notes are not touched here.
    for (const auto& image : list) {
        if (!image || image->routineCode() != RoutineCode::Tuplet)
            continue;
        if (auto* tuplet = dynamic_cast<LMTuplet*>(image.get()))
            tuplet->adjustForNestedTuplets();
    }
}

EditorPaste::ImageList EditorPaste::swallowTies(const ImageList& list)
{
    ImageList result;
    result.reserve(list.size());
    // Remembers the notes whose length has gone into an earlier one. Since recreateTies links only
    // to later objects, the first note of a chain is met before its followers, which are then
    // dropped from the result when their turn comes.
    std::unordered_set<const LMImage*> swallowed;
    for (const auto& image : list) {
        if (!image || swallowed.contains(image.get()))
            continue;
        auto note = std::dynamic_pointer_cast<LMNote>(image);
        // A chain is entered at its first note alone, one that starts a tie and does not end one;
        // starting in the middle would lose the length of what came before. A quarter tied to a
        // half, then to another quarter, becomes one note of 1 + 2 + 1 = 4 quarters.
        if (note && isAnyNote(note->routineCode()) && note->startsTie() && note->tiedTo() && !note->endsTie()) {
            // The chain's whole length on its first note; the paste ties anew.
            float total = note->noteDuration();
            std::shared_ptr<LMNote> next = note->tiedTo();
            // The loop also stops at a note already swallowed or at the chain's own first note, so
            // links that run in a circle cannot keep it going or add a length twice.
            while (next && !swallowed.contains(next.get()) && next.get() != note.get()) {
                swallowed.insert(next.get());
                total += next->noteDuration();
                // The following note is fetched before the links are cleared, because clearing
                // them would cut off the rest of the chain. The shared pointer also keeps that
                // note alive meanwhile.
                std::shared_ptr<LMNote> after = next->startsTie() ? next->tiedTo() : nullptr;
                next->setTiedFrom(nullptr);
                next->setTiedTo(nullptr);
                next = std::move(after);
            }
            note->setTiedTo(nullptr);
            note->setStartsTie(false);
            // With the saved id cleared as well, a later relinking by ids cannot tie the
            // lengthened note to a note that was swallowed.
            note->setTiedToID(-1);
            note->setQVDuration(total);
        }
        result.push_back(image);
    }
    return result;
}

EditorPaste::ImageList EditorPaste::prepareForPaste(ImageList decoded)
{
    // Ties come first because swallowTies follows the links they set, not the saved ids. Beams and
    // tuplets are not relinked on this route, unlike in relinkForExactPaste.
    recreateTies(decoded);
    recreateGliss(decoded);
    recreateTremoloBeam(decoded);
    return swallowTies(decoded);
}

// ---- Chords -------------------------------------------------------------------------------------

void EditorPaste::addToExistingChord(const std::shared_ptr<LMNote>& note, LMChord& chord)
{
    // The note takes over the chord's shared data before it joins, and the chord then settles its
    // main note and stem direction with the new member counted. The note is given a bare pointer
    // back, so it does not keep the chord alive.
    chord.giveChordDataTo(*note);
    chord.addNoteToChord(note);
    chord.setMainNoteSimple();
    chord.checkDirection();
    note->setChord(&chord);
}

std::shared_ptr<LMChord> EditorPaste::buildChordFrom(
    const std::shared_ptr<LMNote>& existing, const std::shared_ptr<LMNote>& added)
{
    // The result is a grace chord only if both notes are grace notes; a mixed pair makes an
    // ordinary chord.
    const bool grace = isAGraceNote(existing->routineCode()) && isAGraceNote(added->routineCode());
    std::shared_ptr<LMChord> chord
        = grace ? std::static_pointer_cast<LMChord>(LMGraceChord::create()) : LMChord::create();
    chord->copyDataFromImage(existing);
    chord->addNoteToChord(existing);
    chord->giveChordDataTo(*added);
    chord->addNoteToChord(added);
    // The chord stands in for the existing note in the list. With that note's id, beams and
    // tuplets that saved the id find the chord; with its staff number and paste offset, placeList
    // puts the chord where the note would have gone.
    chord->setImageID(existing->imageID());
    chord->setSaveStaffNum(existing->saveStaffNum());
    chord->setPasteOffset(existing->pasteOffset());
    chord->setMainNoteSimple();
    chord->checkDirection();
    existing->setChord(chord.get());
    added->setChord(chord.get());
    return chord;
}

bool EditorPaste::checkForExistingChord(
    const std::shared_ptr<LMNote>& note, ImageList& output, const PlaceTable& places)
{
    if (!note || !isAnyNote(note->routineCode()))
        return false;
    const auto at = places.find(placeOf(*note));
    if (at == places.end())
        return false;
    // The entry is a reference into the output, so a new chord replaces the single note in its own
    // slot. Nothing moves, and the positions held in the place table stay right for the notes
    // still to come.
    std::shared_ptr<LMImage>& entry = output[at->second];
    if (auto* chord = dynamic_cast<LMChord*>(entry.get()); chord != nullptr && isAChord(entry->routineCode()))
        addToExistingChord(note, *chord);
    else
        entry = buildChordFrom(std::static_pointer_cast<LMNote>(entry), note);
    return true;
}

void EditorPaste::buildChords(const ImageList& input, ImageList& output)
{
    // The table's memory comes from an arena that is released in one go at the end of the call.
    // The arena is declared before the table because locals are destroyed in reverse order, and
    // the table must go first.
    std::pmr::monotonic_buffer_resource arena;
    PlaceTable places(&arena);
    places.reserve(input.size());
    for (const auto& image : input) {
        if (!image)
            continue;
        LMNote* asNote = noteCast(*image);
        // This pointer shares ownership with the image but points at its note part, which saves a
        // second checked cast for each object.
        const std::shared_ptr<LMNote> note = asNote != nullptr ? std::shared_ptr<LMNote>(image, asNote) : nullptr;
        if (note && checkForExistingChord(note, output, places))
            continue;
        // The position is noted just before the object is appended, so the current size is the
        // index it will get. Two notes of one voice on one beat followed by a rest give two
        // entries: the chord at 0 and the rest at 1.
        if (note && isAnyNote(image->routineCode()))
            places.emplace(placeOf(*image), output.size());
        output.push_back(image);
    }
}

// ---- Placing ------------------------------------------------------------------------------------

int32_t EditorPaste::calcSteps(int32_t oldClef, int32_t steps, int32_t newClef)
{
    // A clef of 0 is read as the treble clef. The difference of the two base values keeps the
    // pitch while the clef changes: were the old clef's base 10 and the new one's 4, then 3 steps
    // would become 3 + 10 - 4 = 9. Equal clefs leave the steps alone.
    const int32_t from = oldClef == 0 ? RoutineCode::TrebleClef : oldClef;
    const int32_t to = newClef == 0 ? RoutineCode::TrebleClef : newClef;
    return steps + getBaseValue(from) - getBaseValue(to);
}

void EditorPaste::checkFullMeasureRestInScore(LMImage& image, const ScoreView& score)
{
    auto* rest = dynamic_cast<LMRest*>(&image);
    const MeasureInfo* info = score.measureInfo(image.measureNum());
    if (rest == nullptr || info == nullptr)
        return;
    // The rest must start the measure, fill it exactly and last longer than one quarter. In a
    // measure of 3 quarters a dotted half rest at beat 0 becomes an undotted whole rest, while a
    // rest filling a measure of a single quarter keeps its shape.
    if (rest->beatPos() == 0.0f && rest->noteDuration() > 1.0f && rest->noteDuration() == info->fullMeasureDur()) {
        rest->setRoutineCode(RoutineCode::WholeRest);
        rest->setDotted(0);
    }
}

bool EditorPaste::insertImageAtOn(
    const std::shared_ptr<LMImage>& image, int32_t measure, int32_t staff, float offset, ScoreView& score)
{
    const System* system = score.findSystemFromMeasureGrowing(measure);
    const MeasureInfo* info = score.measureInfo(measure);
    if (system == nullptr || info == nullptr)
        return false;
    // A staff number of 100 or more is sent to the first staff; other numbers outside the system
    // end in a refusal. Up to this point the object has not been changed.
    LMStaff* target = editorPasteStaffAt(*system, staff >= 100 ? 0 : staff);
    if (target == nullptr)
        return false;
    image->setMeasureNum(measure);
    image->setBeatPos(info->beatsFromDuration(offset));
    image->setQVScore(&score);
    image->setImageID(score.nextID());
    image->setStaffAssoc(target);
    // Keeps the voice's place within its staff and moves it to the target staff. With 4 voices to
    // a staff, voice 6 put on staff 3 becomes 6 % 4 + 3 * 4 = 14. Measure, beat, staff and voice
    // are set before the recalculations below, which read them.
    image->setVoiceNum(image->voiceNum() % Score::voicesPerStaff + target->gStaffNum() * Score::voicesPerStaff);
    const int32_t code = image->routineCode();
    if (isASlur(code))
        m_anchors.recalcSlurInScore(*image, score);
    if (isAGraphic(code))
        m_anchors.recalcGraphicInScore(*image, score);
    if (auto* note = dynamic_cast<LMNote*>(image.get()); note != nullptr && (isAnyNote(code) || isALumoraNote(code)))
        recalcNoteSafeOnInScore(*note, score);

    // The copied note serves as a pattern: the chooser makes a new note from it, and that one is
    // registered and inserted. Tied continuations are created after the note itself is in the
    // score; a grace note takes its own way in and gets none.
    const auto enterNote = [&](const std::shared_ptr<LMNote>& copied) {
        std::shared_ptr<LMNote> made = m_chooser.pasteNote(copied, score);
        if (!made)
            return;
        editorPasteRegister(score, made);
        if (isAnyGraceNote(made->routineCode())) {
            Chooser::insertNewGraceNote(made, score);
            return;
        }
        Chooser::insertNewNote(made, score);
        m_chooser.createTiedNotesInScore(made, score);
    };
    if (auto* chord = dynamic_cast<LMChord*>(image.get()); chord != nullptr && isAChord(code)) {
        // Each note of the chord is entered anew; the measure joins them.
        for (const auto& member : chord->noteList()) {
            // The members are given the chord's place one by one, because each is entered as a
            // note by itself and the chord object does not go into the score.
            member->setMeasureNum(measure);
            member->setBeatPos(image->beatPos());
            member->setStaffAssocOnly(target);
            member->setVoiceNum(image->voiceNum());
            enterNote(member);
        }
        return true;
    }
    if (auto note = std::dynamic_pointer_cast<LMNote>(image); note && (isANoteOrTolvek(code) || isAnyGraceNote(code))) {
        enterNote(note);
        return true;
    }
    if (auto* rest = dynamic_cast<LMRest*>(image.get()); rest != nullptr && isARest(code)) {
        // As with notes, the chooser makes a new rest and the copied one is left behind. If it
        // makes none, false is returned and the caller counts the object as skipped.
        std::shared_ptr<LMRest> made = m_chooser.pasteRest(*rest, score);
        if (!made)
            return false;
        editorPasteRegister(score, made);
        Chooser::insertNewRest(made, score);
        m_chooser.createOtherRestsInScore(made, score);
        return true;
    }
    // What is neither note, chord nor rest goes into the score as the decoded object itself, so it
    // is fitted to staff and spine and re-anchored here instead of by the chooser.
    image->adjustToStaff();
    image->adjustToSpine();
    editorPasteReanchor(*image, score);
    editorPasteRegister(score, image);
    if (Measure* held = score.measureMaster().measureAt(image->voiceNum(), measure))
        held->addImage(image);
    return true;
}

void EditorPaste::recalcNoteOnInScore(LMNote& note, ScoreView& score)
{
    // For the objects exact paste puts in themselves: copied stems and accidental placement are
    // kept, and fitting to staff and spine is left to insertItself.
    recalcPlacedNote(note, score, false);
}

void EditorPaste::recalcNoteSafeOnInScore(LMNote& note, ScoreView& score)
{
    // For copies about to be entered anew: accidentals, stems and position are worked out afresh.
    recalcPlacedNote(note, score, true);
}

void EditorPaste::recalcPlacedNote(LMNote& note, ScoreView& score, bool reentered)
{
    // Shared by both routes, with the flag telling them apart. Measure, beat, staff and voice must
    // already be set. Without measure info or a staff, clef and accidental stay as they were
    // copied, but beams, tuplets, articulations and fermatas are still pointed at the score.
    const MeasureInfo* info = score.measureInfo(note.measureNum());
    const auto recalcOne = [&](LMNote& one) {
        if (reentered)
            one.setAccAdjusted(false);
        const LMStaff* staff = one.staffAssoc();
        if (info == nullptr || staff == nullptr)
            return;
        // A grace note before the first beat stands at a negative position,
        // before every clef of the measure: the clef at the measure's start is
        // the one it is read in.
        const int32_t clef = info->clefOnAt(staff->gStaffNum(), std::max(note.beatPos(), 0.0f));
        // A clef of 0 means none was found, and the copied steps and clef are kept. The accidental
        // is still worked out from the key below.
        if (clef != 0) {
            // The steps themselves change, or placing the note on its staff
            // would move it back to its old height.
            const int32_t steps = calcSteps(one.clef(), one.steps(), clef);
            one.setSteps(steps);
            one.setY1FromSteps(steps);
            one.setClef(clef);
        }
        one.accidentalFromKeyNum();
    };
    const bool placed = note.staffAssoc() != nullptr && info != nullptr;
    if (auto* chord = kindCast<LMChord>(&note); chord != nullptr && isAChord(note.routineCode())) {
        // Members are recalculated before the chord, which is then computed from their new steps.
        // The beat used for the clef is the chord's, so its members are read in one clef position.
        for (const auto& member : chord->noteList())
            recalcOne(*member);
        if (reentered) {
            chord->setAccAdjusted(false);
            chord->recalcChord();
        } else {
            chord->recalcChordInPaste();
        }
    } else {
        recalcOne(note);
        if (reentered && placed) {
            note.chooseStemDirection();
            note.setDefaultStem();
        }
    }
    if (reentered && placed) {
        note.adjustToStaff();
        note.adjustToSpine();
    }

    const auto standsInScore = [](const std::vector<LMImage*>& members) {
        return std::all_of(members.begin(), members.end(),
            [](const LMImage* member) { return member != nullptr && member->staffAssoc() != nullptr; });
    };
    if (const std::shared_ptr<LMBeam>& beam = note.beam()) {
        beam->setQVScore(&score);
        // The group is handled at its last member only, when the earlier ones have already been
        // given their staffs. If a member has no staff yet, the stems are left for later.
        const std::vector<LMImage*> members = beam->noteList();
        // Stems are laid out once the group's last note stands in the score;
        // exact paste clips them to the copied runs when the whole list stands.
        if (!members.empty() && members.back() == &note && standsInScore(members)) {
            // A beam found bad has its members put back to default stems. A good one has its stems
            // adjusted only on the re-entry route, so exact paste keeps the copied lengths at this
            // stage.
            if (beam->checkBadBeam())
                beam->setDefaultStems();
            else if (reentered)
                beam->adjustAllStems();
        }
    }
    if (const std::shared_ptr<LMTuplet>& tuplet = note.tupletImage()) {
        tuplet->setQVScore(&score);
        const std::vector<LMImage*> members = tuplet->noteList();
        if (!members.empty() && members.back() == &note && standsInScore(members) && tuplet->checkBadTuplet())
            tuplet->removeTuplet();
    }
    if (const std::shared_ptr<LMTuplet>& inner = note.tupletImage2()) {
        inner->setQVScore(&score);
        inner->setIsNested(true);
    }
    if (note.hasArticulation() && note.articulation()) {
        note.articulation()->setQVScore(&score);
        // The articulation, like the fermata below, is tied again to the note and score it now
        // belongs to, since it was copied along with its note.
        note.articulation()->setNoteAssocNoEffect(&note);
    }
    if (note.hasFermata() && note.fermata()) {
        note.fermata()->setNAScore(&score);
        note.fermata()->setNoteAssoc(&note);
    }
}

void EditorPaste::recalcRestInScore(LMImage& image, ScoreView& score)
{
    image.adjustToStaff();
    image.adjustToSpine();
    // The check looks up the measure by the rest's own number and compares its beat, so the rest
    // must have been given its new place first.
    checkFullMeasureRestInScore(image, score);
    const BeamMember member(&image);
    if (member.isUsable() && member.beam())
        member.beam()->setQVScore(&score);
    if (auto* rest = dynamic_cast<LMRest*>(&image); rest != nullptr && rest->tupletImage())
        rest->tupletImage()->setQVScore(&score);
}

bool EditorPaste::directInsertImageAtOnInScore(
    const std::shared_ptr<LMImage>& image, int32_t measure, int32_t staff, float offset, ScoreView& score)
{
    // Registers what it puts in, so undo can take it out again; directInsertAtOnInScore does the
    // same placing and leaves the undo record alone.
    return insertItself(image, measure, staff, offset, score, true);
}

bool EditorPaste::directInsertAtOnInScore(
    const std::shared_ptr<LMImage>& image, int32_t measure, int32_t staff, float offset, ScoreView& score)
{
    return insertItself(image, measure, staff, offset, score, false);
}

void EditorPaste::exactPasteImagesInScoreOnGNum(const ImageList& list, ScoreView& score, int32_t staff)
{
    // Each object goes to the measure and beat it already carries, on the one staff given. The
    // beat is turned into a duration here because the insertion expects an offset and converts it
    // back itself. An object whose measure has no info is passed over.
    for (const auto& image : list) {
        const MeasureInfo* info = image ? score.measureInfo(image->measureNum()) : nullptr;
        if (info != nullptr)
            directInsertImageAtOnInScore(image, image->measureNum(), staff, info->realBeat(image->beatPos()), score);
    }
    checkLyrics(list, score);
    reconnectSlurs(list);
}

LMStaff* EditorPaste::placeCopyOnStaff(LMImage& image, int32_t measure, int32_t staff, float offset,
    const System& system, const MeasureInfo& info, ScoreView& score)
{
    LMStaff* target = editorPasteStaffAt(system, staff);
    // The only way to fail lies before the first change, so a refused object keeps its old place
    // and id.
    if (target == nullptr)
        return nullptr;
    auto* chord = isAChord(image.routineCode()) ? dynamic_cast<LMChord*>(&image) : nullptr;
    image.setMeasureNum(measure);
    image.setBeatPos(info.beatsFromDuration(offset));
    image.setQVScore(&score);
    if (chord != nullptr)
        for (const auto& member : chord->noteList()) {
            member->setQVScore(&score);
            member->setImageID(score.nextID());
        }
    image.setImageID(score.nextID());
    image.setStaffAssoc(target);
    if (chord != nullptr) {
        for (const auto& member : chord->noteList()) {
            if (member->saveStaffNum() == chord->saveStaffNum())
                continue;
            // A chord may reach across staffs, and the distance is kept: for a chord saved on
            // staff 2 with a member saved on staff 3, pasting on staff 5 sends the member to 3 + 5
            // - 2 = 6. If the system has no such staff, this move is left out.
            if (LMStaff* other = editorPasteStaffAt(system, member->saveStaffNum() + staff - chord->saveStaffNum()))
                member->setStaffAssocOnly(other);
        }
    }
    image.setVoiceNum(image.voiceNum() % Score::voicesPerStaff + target->gStaffNum() * Score::voicesPerStaff);
    return target;
}

void EditorPaste::orderPlacedChord(LMImage& image)
{
    if (auto* chord = isAChord(image.routineCode()) ? dynamic_cast<LMChord*>(&image) : nullptr)
        chord->orderNotes();
}

bool EditorPaste::insertItself(const std::shared_ptr<LMImage>& image, int32_t measure, int32_t staff, float offset,
    ScoreView& score, bool registered)
{
    // Puts the object itself into its measure, in a fixed order: place, recalculate for clef and
    // key, fit to staff and spine, then join a chord on the beat or enter alone. The later steps
    // read what the earlier ones set.
    const System* system = score.findSystemFromMeasureGrowing(measure);
    const MeasureInfo* info = score.measureInfo(measure);
    if (system == nullptr || info == nullptr)
        return false;
    if (placeCopyOnStaff(*image, measure, staff, offset, *system, *info, score) == nullptr)
        return false;
    const int32_t code = image->routineCode();
    auto* chord = isAChord(code) ? dynamic_cast<LMChord*>(image.get()) : nullptr;
    auto* placedNote = noteCast(*image);
    if (placedNote != nullptr && isAnyNote(code))
        recalcNoteOnInScore(*placedNote, score);
    else if (isAnyRest(code))
        recalcRestInScore(*image, score);
    if (isAGraphic(code))
        m_anchors.recalcGraphicInScore(*image, score);
    if (isASlur(code))
        m_anchors.recalcSlurInScore(*image, score);
    Measure* held = score.measureMaster().measureAt(image->voiceNum(), measure);
    // Grace notes are excluded, so they do not join a main note on the same beat. The result
    // decides both how the object is measured below and which way it goes into the measure.
    const std::shared_ptr<LMImage> there = held != nullptr && isAnyNote(code) && !isAnyGraceNote(code)
                                               ? held->checkForChord(image->beatPos())
                                               : nullptr;
    // A plain note of no chord that the measure takes as a new entry has its
    // bounds measured there (Measure::insertImageAtPlace) before anything reads
    // them: the staff's and the spine's measures before that one are only
    // overwritten, so the note is only placed here.
    const bool measuredOnEntry = placedNote != nullptr && typeid(*image) == typeid(LMNote) && isAnyNote(code)
                                 && !isAnyGraceNote(code) && placedNote->chord() == nullptr && held != nullptr
                                 && !there && !held->holds(*image);
    if (measuredOnEntry) {
        placedNote->setY1FromSteps(placedNote->steps());
        placedNote->placeOnSpine();
    } else {
        image->adjustToStaff();
        orderPlacedChord(*image);
        image->adjustToSpine();
    }
    // The voice has no such measure, so the object is not entered; placeList counts it as skipped.
    if (held == nullptr)
        return false;
    // A note is neither a text nor a function: the type tests are spared for
    // the many notes of a large paste.
    if (placedNote == nullptr)
        editorPasteReanchor(*image, score);
    if (there && isAnyNote(there->routineCode())) {
        // Onto a note or chord of the same voice and beat: the pasted notes
        // join it, as notes of one place join on paste.
        std::vector<std::shared_ptr<LMNote>> notes;
        if (chord != nullptr)
            notes.assign(chord->noteList().begin(), chord->noteList().end());
        else
            notes.push_back(std::static_pointer_cast<LMNote>(image));
        for (const auto& note : notes) {
            note->setChord(nullptr);
            note->setBeatPos(image->beatPos());
            // A note standing alone there becomes a chord: the record keeps how
            // it stood, so that undoing the paste gives it back as it was.
            std::shared_ptr<LMNote> founder = std::dynamic_pointer_cast<LMNote>(held->checkForChord(note->beatPos()));
            if (founder && (dynamic_cast<const LMChord*>(founder.get()) != nullptr || !isAnyNote(founder->routineCode())))
                founder = nullptr;
            // The copy must be made before the join, which changes the founder. Founder and
            // standing chord exclude each other: pasting three notes onto a single note records a
            // chord formed for the first, and a chord joined for the second and third, which
            // already find the new chord there.
            std::shared_ptr<LMImage> before = founder && registered ? founder->copyWithZone() : nullptr;
            // A chord standing there is measured again by the join: the record
            // keeps how it stood.
            const auto standing = std::dynamic_pointer_cast<LMChord>(held->checkForChord(note->beatPos()));
            UndoRecord::ChordState joinedBefore
                = standing && registered ? Undoer::chordStateOf(*standing) : UndoRecord::ChordState {};
            const auto joined = std::dynamic_pointer_cast<LMChord>(held->addNoteOrChord(note));
            if (registered) {
                editorPasteRegister(score, note);
                // The record is made only when the join did what was expected: the founder now
                // belongs to the chord that came back, or the chord that came back is the one that
                // stood there.
                if (founder && joined && founder->chord() == joined.get())
                    score.undoer().recordChordFormed(note, joined, founder, std::move(before));
                if (standing && joined == standing)
                    score.undoer().recordChordJoined(note, standing, std::move(joinedBefore));
            }
        }
        return true;
    }
    // A note that found no chord on its beat above enters as itself: the measure
    // need not look for one again.
    if (measuredOnEntry) {
        // The note takes the place of a rest on its beat: the record keeps the
        // rest, as an entry's does.
        if (registered)
            editorPasteRegister(score, image);
        // The rests are read before the note is added, because adding it takes them out of the
        // measure. Without registration nothing is gathered.
        const std::vector<Undoer::RestOnBeat> rests
            = registered ? score.undoer().restsOnBeatOf(*held, *image) : std::vector<Undoer::RestOnBeat> {};
        held->addNote(image);
        if (registered)
            score.undoer().addRestsTaken(*held, rests);
        return true;
    }
    // Reached by chords on a free beat, grace notes, rests and signs, and by notes that did not
    // qualify for the short way above.
    held->addAnyImage(image);
    if (registered)
        editorPasteRegister(score, image);
    return true;
}

EditorPaste::Outcome EditorPaste::placeList(
    const ImageList& list, int32_t measure, int32_t staff, float offset, bool exact, ScoreView& score)
{
    Outcome outcome;
    // The paste counts as done from here on, even if nothing can be placed: a list without a
    // reference note comes back as pasted with all counts at 0.
    outcome.pasted = true;
    std::vector<LMImage*> raw;
    raw.reserve(list.size());
    for (const auto& image : list)
        raw.push_back(image.get());
    const LMImage* reference = Editor::findFirstNote(raw);
    if (reference == nullptr)
        return outcome;
    // The reference note lands on the requested staff and the others keep their distance from it.
    // With the reference saved on staff 2 and pasted on staff 0 the shift is -2: an object from
    // staff 3 goes to 1, while one from staff 1 would go to -1 and is skipped.
    const int32_t shift = staff - reference->saveStaffNum();
    for (const auto& image : list) {
        if (!image)
            continue;
        int32_t m = measure;
        // The distance saved at copying is added to the cursor's offset: 2.5 and 1.0 give 3.5 from
        // the start of the given measure. The position calls below then settle the final measure
        // and the offset within it, changing m as they go, which is why m is set afresh for every
        // object.
        float x = offset + image->pasteOffset();
        const bool lumora = isALumoraImage(image->routineCode());
        if (!lumora || exact) {
            x = isAGraceNote(image->routineCode()) && image->pointSize() < 24.0f
                ? m_editor.calcNewPosGraceWith(m, x, score)
                : m_editor.calcNewPosWith(m, x, score);
        } else {
            // On ordinary paste these objects stay in the cursor's measure at their own saved
            // offset, and the cursor's offset is not added.
            x = image->pasteOffset();
        }
        if (m < 0) {
            // Kept, at the start of the score, rather than lost.
            m = 0;
            x = 0.0f;
            ++outcome.clamped;
        }
        const int32_t target = image->saveStaffNum() + shift;
        const bool placed = (exact ? directInsertImageAtOnInScore(image, m, target, x, score)
                                   : insertImageAtOn(image, m, target, x, score));
        // An object counts as placed or skipped, never both. The clamped count overlaps with
        // these: an object moved to the start of the score is counted there and here.
        ++(placed ? outcome.placed : outcome.skipped);
    }
    if (outcome.clamped > 0)
        systemLog(std::to_string(outcome.clamped)
            + " pasted objects fell before the start of the score and were placed at its start");
    // Counted after placing, because the count asks for sounds that belong to a score, and placing
    // is what gives an object its score.
    outcome.soundFilesToLocate = countSoundFilesToLocate(list);
    return outcome;
}

std::size_t EditorPaste::countSoundFilesToLocate(const ImageList& list)
{
    return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](const std::shared_ptr<LMImage>& image) {
        const auto* sound = kindCast<LMImportSound>(image.get());
        return sound != nullptr && sound->needsLocating() && sound->score() != nullptr;
    }));
}

EditorPaste::Outcome EditorPaste::pasteImages(const ImageList& list, ScoreView& score)
{
    // The cursor's measure, staff and offset are read once, before anything is placed, so a cursor
    // that moved during the paste could not scatter the objects.
    const int32_t measure = score.entryContext().cMeasure();
    const MeasureInfo* info = score.measureInfo(measure);
    const float offset = info != nullptr ? info->realBeat(score.entryContext().beatCounter()) : 0.0f;
    return pasteImagesStartingAt(list, measure, score.staffNumber(), offset, score);
}

EditorPaste::Outcome EditorPaste::pasteImagesStartingAt(
    const ImageList& list, int32_t measure, int32_t staff, float offset, ScoreView& score)
{
    // Time signatures are dropped, so pasted music takes on the meter of the place it lands in.
    const ImageList kept = EditorClipboard::removeTimeSig(list);
    Outcome outcome = placeList(kept, measure, staff, offset, false, score);
    checkLyrics(kept, score);
    // The entered notes are taken from the undo record, as the decoded ones are not those in the
    // score. A caller must therefore have opened a record before calling, or the slurs would be
    // matched against an older one or none.
    reconnectSlursInWith(kept, pastedObjects(score));
    return outcome;
}

EditorPaste::Outcome EditorPaste::exactPasteImages(const ImageList& list, ScoreView& score)
{
    const int32_t measure = score.entryContext().cMeasure();
    const MeasureInfo* info = score.measureInfo(measure);
    const float offset = info != nullptr ? info->realBeat(score.entryContext().beatCounter()) : 0.0f;
    // Smart slurs are linked by the ids the notes were copied with, before
    // placing gives the notes ids of this score.
    reconnectSlurs(list);
    Outcome outcome = placeList(list, measure, score.staffNumber(), offset, true, score);
    checkLyrics(list, score);
    // Slurs were linked before placing, when their notes still had the old positions, so the
    // curves are computed again now that the notes stand in the score.
    for (const auto& image : list)
        if (auto* slur = dynamic_cast<LMSmartSlur*>(image.get()); slur != nullptr && slur->noteList().size() > 1)
            slur->calcCoords();
    return outcome;
}

// ---- Commands -----------------------------------------------------------------------------------

EditorPaste::ImageList EditorPaste::pastedObjects(const ScoreView& score)
{
    // Gives what the current undo record has registered, or an empty list without a record. It
    // speaks for the paste only as long as no other record has been opened since.
    const UndoRecord* record = score.undoer().undoObject();
    return record != nullptr ? record->imageList() : ImageList {};
}

PasteboardArchive::Decoded EditorPaste::readPasteboard(int32_t activity) const
{
    PasteboardArchive::Decoded decoded;
    const auto bytes = m_pasteboard.dataForType(Pasteboard::TessarelPboardType);
    if (!bytes) {
        decoded.error = "The pasteboard holds no music of this program.";
        return decoded;
    }
    // The activity tells the decoder whether the music is meant for ordinary or exact paste.
    // Failure is reported in the error of the result; decoder errors are logged here too, so
    // callers need not do it.
    decoded = PasteboardArchive::decode(*bytes, activity);
    if (!decoded.ok())
        systemLog(decoded.error);
    return decoded;
}

EditorPaste::Outcome EditorPaste::doPaste(ScoreView& score)
{
    const std::vector<std::string> types = m_pasteboard.types();
    if (types.empty())
        return { .error = "The pasteboard is empty." };
    // The first type on the pasteboard decides. Music of this program in first place is pasted at
    // once; anything else goes through pasteForeign, which can still come upon such music further
    // down the list.
    if (types.front() != Pasteboard::TessarelPboardType)
        return pasteForeign(types, score);
    return pasteOwnAt(score.entryContext().cMeasure(), score.staffNumber(), editorPasteCursorOffset(score), score);
}

std::shared_ptr<LMDimText> EditorPaste::textFromRichText(std::span<const uint8_t> rtf, std::string& error)
{
    if (rtf.empty()) {
        error = "The pasteboard's text is empty.";
        return nullptr;
    }
    if (rtf.size() > maxForeignTextBytes) {
        error = "The pasteboard's text is too large to paste (" + std::to_string(rtf.size()) + " bytes).";
        return nullptr;
    }
    // Rich text that would build more than its size allows is refused with
    // the reason: pasted as its characters it would make a text block as
    // large as the refused document. Rich text that cannot be read otherwise
    // (nested too deep) arrives as its characters: still a text.
    if (RtfCodec::looksLikeRtf(rtf)) {
        // The budget is set by the size of the data, so what the reader may build stays in
        // proportion to what was given.
        DecodeBudget budget(rtf.size());
        std::string reason;
        std::optional<RichText> read = RtfCodec::readRtf(
            std::string_view(reinterpret_cast<const char*>(rtf.data()), rtf.size()), budget, &reason);
        if (read)
            return LMDimText::initWithRichText(std::move(*read));
        // A refusal by the budget is recognized by the ending of the reason, compared with the
        // budget's own wording. Other read errors fall through and the data is pasted as plain
        // characters, so a change in that wording would send oversized text the same way.
        if (reason.ends_with(budget.refusal(""))) {
            error = "The pasteboard's rich text cannot be pasted: " + reason;
            return nullptr;
        }
    }
    return LMDimText::initWithPasteboard({}, rtf, {});
}

EditorPaste::Outcome EditorPaste::pasteForeign(const std::vector<std::string>& types, ScoreView& score)
{
    // A picture from another program lands at the cursor as a picture object,
    // recorded for undo; data that yields no picture is logged, and the search
    // goes on as it would (a TIFF that fails ends it).
    const auto pastePicture = [this, &score](std::string_view type) -> std::optional<Outcome> {
        // The result has three cases: nothing means no picture could be read and the search may go
        // on, an outcome with an error means a picture was read but could not be placed, and an
        // outcome marked pasted means success. The last two end the paste.
        const auto bytes = m_pasteboard.dataForType(std::string(type));
        auto picture = bytes ? LMImportGraphic::initWithPasteboard(*bytes, PictureReader::installed()) : nullptr;
        if (!picture || !picture->image()) {
            systemLog("The picture (" + std::string(type) + ") on the pasteboard cannot be read.");
            return std::nullopt;
        }
        if (!Chooser::locateImportGraphic(picture, score))
            return Outcome { .error = "The pasteboard's picture could not be placed at the cursor." };
        score.setDirty(true);
        return Outcome { .pasted = true, .error = {}, .placed = 1 };
    };
    // PDF is tried before all other types, wherever it stands in the list. If it fails, the loop
    // below has no case for it and does not try it again: with plain text first and a broken PDF
    // second, the text is read.
    if (std::find(types.begin(), types.end(), Pasteboard::pdfType) != types.end())
        if (auto outcome = pastePicture(Pasteboard::pdfType))
            return *outcome;
    // The remaining types are taken in the order of the pasteboard, and unknown ones are passed
    // over. Most cases end the paste whether they succeed or fail; an EPS picture that cannot be
    // read lets the next type have its turn.
    for (const std::string& type : types) {
        if (type == Pasteboard::TessarelPboardType) {
            return pasteOwnAt(score.entryContext().cMeasure(), score.staffNumber(), editorPasteCursorOffset(score), score);
        }
        if (type == Pasteboard::epsType) {
            if (auto outcome = pastePicture(type))
                return *outcome;
            continue;
        }
        if (type == Pasteboard::tiffType) {
            if (auto outcome = pastePicture(type))
                return *outcome;
            return { .error = "The pasteboard's picture cannot be pasted into a score." };
        }
        if (type == Pasteboard::rtfType) {
            const auto bytes = m_pasteboard.dataForType(type);
            std::string error;
            // Missing data is handed on as an empty span, so it is reported with the same message
            // as empty text.
            std::shared_ptr<LMDimText> text
                = bytes ? textFromRichText(*bytes, error) : textFromRichText({}, error);
            if (!text) {
                systemLog(error);
                return { .error = error };
            }
            if (!Chooser::locateImportText(text, score))
                return { .error = "The pasteboard's text could not be placed at the cursor." };
            // Undo takes the text away again, as it does a pasted picture.
            Chooser::imageToUndoer(text, score);
            score.setDirty(true);
            return { .pasted = true, .error = {}, .placed = 1 };
        }
        if (type == Pasteboard::plainTextType) {
            // Plain text is read as music notation text by the reader the
            // program gives the paste; without one it is logged and dropped.
            if (!m_plainTextReader) {
                systemLog("Plain text on the pasteboard cannot be read as music yet.");
                return { .error = "The pasteboard's plain text cannot be read as music." };
            }
            const auto bytes = m_pasteboard.dataForType(type);
            if (!bytes || bytes->size() > maxForeignTextBytes)
                return { .error = "The pasteboard's plain text is empty or too large to paste." };
            const std::string text(bytes->begin(), bytes->end());
            // The reader's outcome is returned unchanged, its error being logged if nothing was
            // pasted.
            Outcome outcome = m_plainTextReader(text, score);
            if (!outcome.pasted)
                systemLog(outcome.error);
            return outcome;
        }
    }
    return { .error = "The pasteboard holds nothing that can be pasted into a score." };
}

EditorPaste::Outcome EditorPaste::doQVPasteAt(int32_t measure, int32_t staff, float offset, ScoreView& score)
{
    const std::vector<std::string> types = m_pasteboard.types();
    // Stricter than doPaste: music of this program must come first, and pictures or text of other
    // programs are not considered.
    if (types.empty() || types.front() != Pasteboard::TessarelPboardType)
        return { .error = "The pasteboard holds no music of this program." };
    return pasteOwnAt(measure, staff, offset, score);
}

EditorPaste::Outcome EditorPaste::pasteOwnAt(int32_t measure, int32_t staff, float offset, ScoreView& score)
{
    PasteboardArchive::Decoded decoded = readPasteboard(InsertPaste);
    // The pasteboard is read before the undo record is opened, so a failed read leaves the undo
    // history and the score as they were.
    if (!decoded.ok())
        return { .error = decoded.error };
    score.undoer().setUndoType(UndoKind::paste);
    const ImageList list = prepareForPaste(std::move(decoded.images));
    Outcome outcome = pasteImagesStartingAt(list, measure, staff, offset, score);
    // The measures to redraw are those of the registered objects, so this has to follow the paste
    // and come before any other record is opened.
    Editor::setRedrawMeasuresInScore(pastedObjects(score), score);
    score.setDirty(true);
    return outcome;
}

EditorPaste::Outcome EditorPaste::doPasteAndSelect(ScoreView& score)
{
    Outcome outcome = doPaste(score);
    if (!outcome.pasted)
        return outcome;
    // The old selection is cleared only after a successful paste, so a failed one leaves it
    // standing. The new selection comes from the undo record, without smart slurs.
    score.clearEditListAndUpdate();
    if (const UndoRecord* record = score.undoer().undoObject())
        for (const auto& image : EditorClipboard::removeSmartSlursFromList(record->imageList()))
            score.appendToEditList(image);
    return outcome;
}

EditorPaste::ImageList EditorPaste::relinkForExactPaste(const ImageList& images)
{
    // Ties, glissandos and tremolo beams are linked first, while the notes are still separate and
    // carry their own ids. Chords come next, and beams and tuplets last, since their member lists
    // must name the chords that now stand for the notes.
    const ImageList list = EditorClipboard::removeTimeSig(images);
    recreateTies(list);
    recreateGliss(list);
    recreateTremoloBeam(list);
    ImageList chorded;
    chorded.reserve(list.size());
    buildChords(list, chorded);
    recreateBeams(chorded);
    recreateTuplets(chorded);
    return chorded;
}

EditorPaste::Outcome EditorPaste::doPasteExact(ScoreView& score)
{
    PasteboardArchive::Decoded decoded = readPasteboard(ExactPaste);
    if (!decoded.ok())
        return { .error = decoded.error };
    score.undoer().setUndoType(UndoKind::paste);
    const ImageList chorded = relinkForExactPaste(decoded.images);
    Outcome outcome = exactPasteImages(chorded, score);
    Editor::setRedrawMeasuresInScore(pastedObjects(score), score);
    // Stems are laid out last, when the members of every beam have been placed; during placing,
    // recalcPlacedNote leaves the stems of a good beam as copied.
    layOutPastedBeams(chorded);
    score.setDirty(true);
    return outcome;
}

} // namespace tessarel
