// Tremolo beams between two notes or chords, and fingered tremolos whose
// written values follow the time between their notes.
#include <cstdint>
#include <memory>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

// The note, or the chord it belongs to; nullptr for anything but a note.
std::shared_ptr<LMNote> editorTremolosHolder(const std::shared_ptr<LMImage>& image)
{
    if (!image || !isAnyNote(image->routineCode()))
        return nullptr;
    auto note = std::dynamic_pointer_cast<LMNote>(image);
    if (!note)
        return nullptr;
    // A chord member gives way to its chord, so the tremolo links sit on the chord and two listed
    // members of one chord resolve to the same object.
    if (LMNote* chord = note->chord())
        return std::static_pointer_cast<LMNote>(chord->shared_from_this());
    return note;
}

std::shared_ptr<LMImage> editorTremolosShared(LMNote* note)
{
    // The note must already be owned by a shared_ptr, or shared_from_this throws; a null pointer
    // stays null.
    return note != nullptr ? note->shared_from_this() : nullptr;
}

// Only the start note is handed the beam and the forward link to the end; the end gets a flag and
// a raw pointer back. Both sides are set together because editorTremolosUnlink finds the end
// through the start.
void editorTremolosLink(const std::shared_ptr<LMNote>& first, const std::shared_ptr<LMNote>& last,
    const std::shared_ptr<LMTremoloBeam>& beam)
{
    beam->setStartNote(first.get());
    beam->setEndNote(last.get());
    first->setTremoloBeam(beam);
    first->setStartsTremoloBeam(true);
    first->setTremoloBeamTo(last);
    last->setEndsTremoloBeam(true);
    last->setTremoloBeamFrom(first.get());
}

// A start note's beam taken off both its notes.
void editorTremolosUnlink(LMNote& start)
{
    // The end is reached through the start, so its marks are cleared before the start's forward
    // link is dropped.
    if (const std::shared_ptr<LMNote>& end = start.tremoloBeamTo()) {
        end->setTremoloBeamFrom(nullptr);
        end->setEndsTremoloBeam(false);
    }
    start.setStartsTremoloBeam(false);
    start.setTremoloBeamTo(nullptr);
    start.setTremoloBeam(nullptr);
}

}  // namespace

bool Editor::createTremoloBeams(const ImageList& list, int32_t strokes, ScoreView& score)
{
    setEraseRectInScore(list, score);
    // Only the first and last entries decide the beam; whatever is listed between them is not
    // looked at.
    const bool fits = list.size() >= 2 && list.front() && list.back() && isAnyNote(list.front()->routineCode())
        && isAnyNote(list.back()->routineCode());
    std::shared_ptr<LMNote> first = fits ? editorTremolosHolder(list.front()) : nullptr;
    std::shared_ptr<LMNote> last = fits ? editorTremolosHolder(list.back()) : nullptr;
    if (!first || !last) {
        setRedrawMeasuresInScore(list, score);
        return false;
    }
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::tremoloBeams);
    undoer.emptyCopyList();
    ImageList changed {first, last};
    // A beam replaced at the start note: its end note stops ending one.
    if (first->startsTremoloBeam() && first->tremoloBeamTo() && first->tremoloBeamTo() != last)
        changed.push_back(first->tremoloBeamTo());
    // So does the start of a beam the end note ended.
    if (LMNote* from = last->tremoloBeamFrom(); from != nullptr && from != first.get())
        changed.push_back(editorTremolosShared(from));
    // The copies are taken while the old links still stand, and they include the former partners
    // that lose a link below.
    for (const auto& image : changed)
        undoer.saveCopy(image);
    if (first->startsTremoloBeam())
        editorTremolosUnlink(*first);
    // Read again after the first unlinking: if the two notes were already joined, the back link is
    // gone by now and nothing is left to do. With beams A to B and C to D, joining A to D frees B
    // above and C here, before the new link is made.
    if (LMNote* from = last->tremoloBeamFrom(); from != nullptr)
        editorTremolosUnlink(*from);
    auto beam = std::make_shared<LMTremoloBeam>();
    beam->setNumBeams(strokes);
    editorTremolosLink(first, last, beam);
    // Former partners may lie outside the list, so their measures are added to the redraw.
    ImageList redraw = list;
    redraw.insert(redraw.end(), changed.begin(), changed.end());
    setRedrawMeasuresInScore(redraw, score);
    return true;
}

void Editor::clearTremoloBeamsFrom(const ImageList& list, ScoreView& score)
{
    setEraseRectInScore(list, score);
    Undoer& undoer = score.undoer();
    // The undo record is opened at the first beam found, so a list without one leaves the undoer
    // untouched.
    bool opened = false;
    ImageList changed;
    for (const auto& image : list) {
        const std::shared_ptr<LMNote> start = editorTremolosHolder(image);
        // A listed end note alone clears nothing. When several members of a chord are listed, the
        // first unlinks the chord and the rest are passed over here, so it is saved once.
        if (!start || !start->tremoloBeam() || !start->startsTremoloBeam())
            continue;
        if (!opened) {
            undoer.setUndoType(UndoKind::tremoloBeams);
            undoer.emptyCopyList();
            opened = true;
        }
        undoer.saveCopy(start);
        changed.push_back(start);
        if (const std::shared_ptr<LMNote>& end = start->tremoloBeamTo()) {
            undoer.saveCopy(end);
            changed.push_back(end);
        }
        editorTremolosUnlink(*start);
    }
    ImageList redraw = list;
    redraw.insert(redraw.end(), changed.begin(), changed.end());
    setRedrawMeasuresInScore(redraw, score);
}

int32_t Editor::fingeredTremoloCode(const LMNote& first, float span)
{
    // A zero inTimeOf counts as one, which keeps the division below defined.
    const double inTimeOf = first.inTimeOf() != 0 ? static_cast<double>(first.inTimeOf()) : 1.0;
    // Both notes are written with twice the time between them, scaled up by the tuplet ratio: a
    // span of 1 gives 2 at one in one, and 2 * 1 * 3 / 2 = 3 at three in two.
    const double value = 2.0 * static_cast<double>(span) * static_cast<double>(first.tuplet()) / inTimeOf;
    return Chooser::typeFromDur(durRound(static_cast<float>(value)));
}

bool Editor::adjustNotesWith(LMNote& first, LMNote& last, float span)
{
    const int32_t code = fingeredTremoloCode(first, span);
    // A span too short for any written value leaves the notes as they are.
    if (code == 0)
        return false;
    // Both ends take the code worked out from the first note's tuplet; a chord passes it to its
    // members, and a chord with none takes it itself.
    for (LMNote* end : {&first, &last}) {
        if (auto* chord = dynamic_cast<LMChord*>(end); chord != nullptr && !chord->noteList().empty()) {
            for (const auto& member : chord->noteList())
                if (member)
                    member->setRoutineCode(code);
        } else {
            end->setRoutineCode(code);
        }
    }
    return true;
}

std::shared_ptr<LMTremoloBeam> Editor::createFingeredTremFromWithNum(const ImageList& list, int32_t strokes, ScoreView& score)
{
    if (list.size() < 2 || !list.front() || !list.back() || !isAnyNote(list.front()->routineCode())
        || !isAnyNote(list.back()->routineCode()))
        return nullptr;
    const float span = countDurFromToInScore(list.front()->measureNum(), list.front()->beatPos(), *list.back(), score);
    std::shared_ptr<LMNote> first = editorTremolosHolder(list.front());
    std::shared_ptr<LMNote> last = editorTremolosHolder(list.back());
    // Every refusal comes before the first change, so a null result leaves the notes as they were.
    if (!first || !last || fingeredTremoloCode(*first, span) == 0)
        return nullptr;
    auto beam = std::make_shared<LMTremoloBeam>();
    beam->setNumBeams(strokes);
    // The result can be ignored, as the same code was found to be nonzero above.
    adjustNotesWith(*first, *last, span);
    editorTremolosLink(first, last, beam);
    // The direction is worked out last, once the beam has both its notes and they have their new
    // values.
    beam->calcDirection();
    return beam;
}

}  // namespace tessarel
