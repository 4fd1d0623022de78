// Conversions between western, early and numbered notation: each builds the new
// objects at the same measure, voice and beat in a "Paste" record and deletes
// what it converted in a "Delete" record; and the tie command of numbered notes.
#include <algorithm>
#include <cmath>
#include <string>

#include "document/score/ImageTransfer.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/AncientStruct.h"
#include "model/notes/CypherStruct.h"
#include "model/notes/LMAncient.h"
#include "model/notes/LMCypher.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// Converts notes and rests between three notations and ties numbered notes. A conversion walks the
// list, makes a new object for each source it can convert, and passes both lists to a common
// finish that records the new objects and deletes the sources. Objects made here are filed in
// their measure at once, whereas those going to western notation come from Chooser, which needs
// the undo record opened beforehand. Early to numbered notation goes through western notes as a
// middle step. The tie command works apart from this, on numbered notes that already exist.
constexpr int32_t editorNotationsCypherCode = 485;
constexpr int32_t editorNotationsAncientCode = 486;
// The keys the early notation has glyphs for.
constexpr int32_t editorNotationsLowestAncient = 58;
constexpr int32_t editorNotationsHighestAncient = 81;
// A numbered note stands for one beat when its source was longer than this.
constexpr float editorNotationsLongestKept = 1.5f;
constexpr int32_t editorNotationsChordShift = 6;
// Semitones of the major scale's degrees above the tonic.
constexpr int32_t editorNotationsScale[7] {0, 2, 4, 5, 7, 9, 11};
constexpr int32_t editorNotationsMiddleC = 60;
// Numbered extenders are quarter figures of the extender degree.
constexpr int32_t editorNotationsExtenderType = 3;
// The tie chain of a numbered conversion may reach four measures on.
constexpr int32_t editorNotationsTieReach = 4;

// The duration kind of a numbered figure, dotted quarter (3) to thirty-second (9).
int32_t editorNotationsTypeOf(float duration)
{
    // The kind is the index plus 3, so the order of the table matters: 1.0 is at index 1 and gives
    // 4, 0.5 is at index 3 and gives 6. A length that is not listed, such as 0.333, falls back to
    // the quarter.
    static constexpr float lengths[] {1.5f, 1.0f, 0.75f, 0.5f, 0.375f, 0.25f, 0.125f};
    for (int32_t i = 0; i < 7; ++i)
        if (std::abs(duration - lengths[i]) < 0.0001f)
            return 3 + i;
    return CypherStruct::quarterType;
}

const LMNote* editorNotationsNote(const LMImage& image)
{
    return isAnyNote(image.routineCode()) ? dynamic_cast<const LMNote*>(&image) : nullptr;
}

// Goes by the type of the object; anything that is neither note nor rest has length 0.
float editorNotationsDuration(const LMImage& image)
{
    if (const auto* note = dynamic_cast<const LMNote*>(&image))
        return note->noteDuration();
    if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        return rest->noteDuration();
    return 0.0f;
}

// The flag picks which half of the ratio is returned. Images that are neither note nor rest give 1
// for both.
int32_t editorNotationsTuplet(const LMImage& image, bool inTimeOf)
{
    if (const auto* note = dynamic_cast<const LMNote*>(&image))
        return inTimeOf ? note->inTimeOf() : note->tuplet();
    if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        return inTimeOf ? rest->inTimeOf() : rest->tuplet();
    return 1;
}

// Returns 0 for whatever is not a note. The creators below read that 0 as a rest, not as a pitch.
int32_t editorNotationsKeyNote(const LMImage& image)
{
    const LMNote* note = editorNotationsNote(image);
    return note != nullptr ? note->keyNote() : 0;
}

// The fields every object of the other notations takes from its source.
void editorNotationsPlace(LMTab& made, int32_t code, const LMImage& source, ScoreView& score)
{
    made.setRoutineCode(code);
    made.setPointSize(LMAncient::sizeFactor * score.currentImageSize());
    made.setQVScore(&score);
    made.setImageID(score.nextID());
    made.setStaffAssoc(source.staffAssoc());
    made.setVoiceNum(source.voiceNum());
    made.setMeasureNum(source.measureNum());
    made.setBeatPos(source.beatPos());
    made.setSteps(4);
    const float duration = editorNotationsDuration(source);
    // A length of 2, 3 or 4 becomes 1 here, and the numbered conversion adds extenders for the
    // remaining beats. Up to 1.5 the length is kept.
    made.setQVDuration(duration > editorNotationsLongestKept ? 1.0f : duration);
    made.setx1(Chooser::getXPosFromBeatPosInMeasure(source.beatPos(), source.measureNum(), score));
}

// If the store has no measure for this voice and number, the object is not filed anywhere.
void editorNotationsFile(const std::shared_ptr<LMImage>& made, ScoreView& score)
{
    if (Measure* home = score.measureMaster().measureAt(made->voiceNum(), made->measureNum()))
        home->addImageAt(made, made->beatPos());
}

// The frame of every conversion: the new objects in a "Paste" record, then the
// converted sources deleted.
void editorNotationsFinish(Editor& editor, Editor::NotationConversion& result, const Editor::ImageList& sources,
    bool cyphers, ScoreView& score, bool recordOpen = false)
{
    Undoer& undoer = score.undoer();
    // The entry engine's creators register what they make (tied pieces too)
    // in the record opened before them.
    if (recordOpen) {
        // Here the record already holds the new objects, so adding them again is skipped and only
        // the sources are deleted.
        editor.doDeleteWithList(sources, score);
        return;
    }
    undoer.setUndoType(UndoKind::paste);
    if (!result.made.empty()) {
        if (cyphers) {
            // The order matters. Extenders still carry their source's pitch at this point, and the
            // chord check compares pitches; the reset then overwrites that pitch with -1.
            Editor::checkForCypherChords(result.made);
            Editor::resetExtensions(result.made);
        }
        // Recorded after the adjustments above, so the record receives the objects in their final
        // state.
        for (const auto& image : result.made)
            undoer.addNextImage(image);
    }
    // The deletion follows the paste and opens its own record, so the two must not be swapped or
    // merged.
    editor.doDeleteWithList(sources, score);
    if (result.leftOut > 0)
        result.message = std::to_string(result.leftOut) + (result.leftOut == 1 ? " note was" : " notes were")
            + " left as they were: the early notation has no note for their keys (58 to 81).";
}

}  // namespace

// Returns null for two different reasons: a key outside 58 to 81, or a note that continues a tie.
// The caller tells them apart by looking at `tiedFrom`. Key 57 or 82 is refused, while 0, a rest,
// passes. A successful result has already been filed in its measure.
std::shared_ptr<LMAncient> Editor::createNewAncientUsing(const LMImage& source, ScoreView& score)
{
    const int32_t key = editorNotationsKeyNote(source);
    if (key > editorNotationsHighestAncient || (key < editorNotationsLowestAncient && key != 0))
        return nullptr;
    if (const LMNote* note = editorNotationsNote(source); note != nullptr && note->tiedFrom() != nullptr)
        return nullptr;
    auto made = std::make_shared<LMAncient>();
    editorNotationsPlace(*made, editorNotationsAncientCode, source, score);
    made->setTupletValue(editorNotationsTuplet(source, false));
    made->setInTimeOf(editorNotationsTuplet(source, true));
    made->createAncientFrom(source);
    made->adjustToStaff();
    editorNotationsFile(made, score);
    return made;
}

// Turns a key number into scale degree, octave and accidental relative to the major scale of
// `key`, which counts sharps as positive and flats as negative. It only builds the descriptor and
// leaves the score alone.
std::shared_ptr<CypherStruct> Editor::createCypherFromInKey(const LMImage& source, int32_t key)
{
    auto descriptor = std::make_shared<CypherStruct>();
    descriptor->setKey(key);
    const float duration = editorNotationsDuration(source);
    descriptor->setNoteType(editorNotationsTypeOf(duration > editorNotationsLongestKept ? 1.0f : duration));
    const int32_t keyNote = editorNotationsKeyNote(source);
    // A rest has no place in the scale, so it leaves before the arithmetic, without octave or
    // accidental being set.
    if (keyNote == 0) {
        descriptor->setScaleDegree(CypherStruct::restDegree);
        descriptor->setPitch(0);
        return descriptor;
    }
    // The tonic of the key's major scale at or below middle C's octave.
    const int32_t tonic = ((7 * key) % 12 + 12) % 12;
    // For key 1 the tonic is 7, so key note 60 lies 60 - 67 = -7 from it. Rounding down gives
    // octave -1 and a remainder of 5, which is degree 4. Plain integer division would round
    // towards zero and leave a negative remainder that matches no degree.
    const int32_t fromTonic = keyNote - (editorNotationsMiddleC + tonic);
    const int32_t octave = static_cast<int32_t>(std::floor(static_cast<double>(fromTonic) / 12.0));
    const int32_t within = fromTonic - 12 * octave;
    int32_t degree = 1;
    int32_t accidental = CypherStruct::noAccidental;
    // Searches from the top for the highest degree not above the remainder. A remainder of 6 stops
    // at 5, giving degree 4 with a sharp. The remainder is 0 to 11 and the scale starts at 0, so a
    // degree is always found.
    for (int32_t d = 6; d >= 0; --d) {
        if (editorNotationsScale[d] <= within) {
            degree = d + 1;
            if (editorNotationsScale[d] != within)
                accidental = 1;
            break;
        }
    }
    // A flat written on the note is read on the degree above.
    if (const LMNote* note = editorNotationsNote(source);
        note != nullptr && note->accidental() == -1 && accidental == 1 && degree < 7) {
        // The same remainder of 6 on a note written with a flat becomes degree 5 with a flat
        // instead of degree 4 with a sharp.
        degree += 1;
        accidental = -1;
    }
    descriptor->setScaleDegree(degree);
    descriptor->setOctave(octave);
    descriptor->setCypherAccidental(accidental);
    descriptor->setPitch(keyNote);
    return descriptor;
}

std::shared_ptr<LMCypher> Editor::createNewCypherUsingInKey(const LMImage& source, int32_t key, ScoreView& score)
{
    auto made = std::make_shared<LMCypher>();
    editorNotationsPlace(*made, editorNotationsCypherCode, source, score);
    made->setTupletValue(editorNotationsTuplet(source, false));
    made->setInTimeOf(editorNotationsTuplet(source, true));
    made->setPitch(editorNotationsKeyNote(source));
    made->setCypher(*createCypherFromInKey(source, key));
    made->adjustToStaff();
    editorNotationsFile(made, score);
    return made;
}

// Makes the sign that stands for one further beat of a long note, `offset` beats after its start.
// The common placement fills in the source's own beat, horizontal position and length, so these
// three are set again afterwards.
std::shared_ptr<LMCypher> Editor::createExtender(const LMImage& source, float offset, int32_t key, ScoreView& score)
{
    auto made = std::make_shared<LMCypher>();
    editorNotationsPlace(*made, editorNotationsCypherCode, source, score);
    made->setBeatPos(source.beatPos() + offset);
    made->setx1(Chooser::getXPosFromBeatPosInMeasure(made->beatPos(), source.measureNum(), score));
    made->setQVDuration(1.0f);
    made->setPitch(editorNotationsKeyNote(source));
    CypherStruct descriptor;
    descriptor.setNoteType(editorNotationsExtenderType);
    descriptor.setScaleDegree(CypherStruct::extenderDegree);
    // This -1 is the mark by which `resetExtensions` recognises an extender. The object itself
    // keeps the source's pitch until then.
    descriptor.setPitch(-1);
    descriptor.setKey(key);
    made->setCypher(descriptor);
    made->adjustToStaff();
    editorNotationsFile(made, score);
    return made;
}

// Moves apart numbered notes that fall on the same spot. Each pair is compared by measure, staff
// and exact beat position; the voice is not looked at, so notes of two voices on one staff count
// as a chord too. Images without a staff share the number -1 and are treated as being on the same
// one.
void Editor::checkForCypherChords(const ImageList& list)
{
    if (list.size() < 2)
        return;
    const auto gStaff = [](const LMImage& image) { return image.staffAssoc() != nullptr ? image.staffAssoc()->gStaffNum() : -1; };
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            auto* first = dynamic_cast<LMTab*>(list[i].get());
            auto* second = dynamic_cast<LMTab*>(list[j].get());
            if (first == nullptr || second == nullptr || first->measureNum() != second->measureNum()
                || gStaff(*first) != gStaff(*second) || first->beatPos() != second->beatPos())
                continue;
            if (first->pitch() <= second->pitch())
                first->setSteps(first->steps() + editorNotationsChordShift);
            else
                second->setSteps(second->steps() - editorNotationsChordShift);
            first->adjustToStaff();
            second->adjustToStaff();
        }
    }
}

void Editor::resetExtensions(const ImageList& list)
{
    for (const auto& image : list) {
        auto* note = image && image->routineCode() == editorNotationsCypherCode ? dynamic_cast<LMCypher*>(image.get())
                                                                                : nullptr;
        // Only extenders have a descriptor pitch of -1; ordinary figures hold their key number and
        // rests hold 0.
        if (note == nullptr || note->cypher() == nullptr || note->cypher()->pitch() != -1)
            continue;
        note->setPitch(-1);
        note->cypher()->setScaleDegree(CypherStruct::extenderDegree);
    }
}

// Tuplets, time signatures and moveable clefs in the list are not deleted, though their measures
// are still redrawn. The images are recorded while they are in place and extracted afterwards, and
// the edit list is cleared so that it does not go on holding removed images.
void Editor::doDeleteWithList(const ImageList& list, ScoreView& score)
{
    setEraseRectInScore(list, score);
    ImageList removed;
    for (const auto& image : list) {
        if (!image || isATuplet(image->routineCode()) || image->routineCode() == RoutineCode::TimeSig
            || isAMoveableClef(image->routineCode()))
            continue;
        removed.push_back(image);
    }
    score.undoer().recordRemovedImages(UndoKind::deleteImages, removed);
    // Notes leave their chords as a delete takes them, so that undo rebuilds them.
    ImageTransfer::extractImages(score, removed);
    score.clearEditListAndUpdate();
    setRedrawMeasuresInScore(list, score);
}

// Each note or rest meets one of three ends: it is converted and deleted, it is deleted without a
// replacement because it continues a tie, or it stays in the score and is counted in `leftOut`,
// from which the message is made.
Editor::NotationConversion Editor::convertToAncient(const ImageList& list, ScoreView& score)
{
    NotationConversion result;
    ImageList sources;
    for (const auto& image : list) {
        if (!image || !isANoteOrRest(image->routineCode()))
            continue;
        auto made = createNewAncientUsing(*image, score);
        if (made) {
            result.made.push_back(made);
            sources.push_back(image);
            continue;
        }
        const LMNote* note = editorNotationsNote(*image);
        // A note that continues a tie lives on in the tie sign of the first.
        if (note != nullptr && note->tiedFrom() != nullptr)
            sources.push_back(image);
        else
            ++result.leftOut;
    }
    editorNotationsFinish(*this, result, sources, false, score);
    return result;
}

// Each note or rest gives one figure, followed by its extenders. Ties are rebuilt between the new
// figures in list order, so the notes of a tie must follow one another in the list; rests between
// them do not break the chain.
Editor::NotationConversion Editor::convertToCypherInKey(const ImageList& list, int32_t key, ScoreView& score)
{
    NotationConversion result;
    ImageList sources;
    // The open tie of this conversion only: a later conversion starts afresh.
    LMCypher* previousTie = nullptr;
    for (const auto& image : list) {
        if (!image || !isANoteOrRest(image->routineCode()))
            continue;
        sources.push_back(image);
        auto made = createNewCypherUsingInKey(*image, key, score);
        if (const LMNote* note = editorNotationsNote(*image)) {
            // A tie is made only when the note before left one open. If the list starts in the
            // middle of a tie, its first note gets no tie backwards.
            if (note->tiedFrom() != nullptr && previousTie != nullptr) {
                made->setTiedFrom(previousTie);
                made->setEndsTie(true);
                previousTie->setStartsTie(true);
                previousTie->setTiedTo(made.get());
            }
            // A note in the middle of a chain both closes the previous tie and opens the next. The
            // plain pointer stays valid because `result.made` owns the figure from the line below
            // on.
            previousTie = note->startsTie() && note->tiedTo() != nullptr ? made.get() : nullptr;
        }
        result.made.push_back(made);
        const float duration = editorNotationsDuration(*image);
        // One extender is made for each full beat after the first: length 4 gives three, 3 gives
        // two, 2 gives one and 1.5 none.
        for (const float offset : {1.0f, 2.0f, 3.0f})
            if (duration >= offset + 1.0f)
                result.made.push_back(createExtender(*image, offset, key, score));
    }
    editorNotationsFinish(*this, result, sources, true, score);
    return result;
}

Editor::NotationConversion Editor::convertToWestern(const ImageList& list, Chooser& chooser, ScoreView& score)
{
    NotationConversion result;
    ImageList sources;
    // The record must be open before the loop, since Chooser registers the notes in it as it makes
    // them. The last argument of the finish says so.
    score.undoer().setUndoType(UndoKind::paste);
    for (const auto& image : list) {
        if (!image || image->routineCode() != editorNotationsCypherCode)
            continue;
        sources.push_back(image);
        if (const auto* note = dynamic_cast<const LMCypher*>(image.get()))
            if (auto made = chooser.createNewNoteUsing(*note, score))
                result.made.push_back(made);
    }
    editorNotationsFinish(*this, result, sources, false, score, true);
    return result;
}

Editor::NotationConversion Editor::convertToWesternFromAncient(
    const ImageList& list, Chooser& chooser, ScoreView& score)
{
    NotationConversion result;
    ImageList sources;
    // Opened before the first note is made, as in the conversion from numbered notes.
    score.undoer().setUndoType(UndoKind::paste);
    for (const auto& image : list) {
        if (!image || image->routineCode() != editorNotationsAncientCode)
            continue;
        sources.push_back(image);
        if (auto made = chooser.createNewNoteFromAncientUsing(*image, score))
            result.made.push_back(made);
    }
    editorNotationsFinish(*this, result, sources, false, score, true);
    return result;
}

// The western notes of the first step are the sources of the second, which deletes them again, so
// they do not remain in the score. Key 0 puts degree 1 on C. The result returned is that of the
// second step alone.
Editor::NotationConversion Editor::convertToCyperFromAncient(
    const ImageList& list, Chooser& chooser, ScoreView& score)
{
    const NotationConversion western = convertToWesternFromAncient(list, chooser, score);
    return convertToCypherInKey(western.made, 0, score);
}

// Puts the numbered note before the first entry at the front of the list, so that the tie starts
// from it. The search asks for the same steps, first in the entry's own measure and then in the
// one before, but no further back. If none is found, the list stays as it is.
void Editor::addPreviousCypher(ImageList& list, ScoreView& score)
{
    if (list.empty() || !list.front())
        return;
    const LMImage& last = *list.front();
    const Measure* home = score.measureMaster().measureAt(last.voiceNum(), last.measureNum());
    std::shared_ptr<LMImage> before = home != nullptr ? home->cypherBefore(last.beatPos(), last.steps()) : nullptr;
    if (!before && last.measureNum() > 0)
        if (const Measure* previous = score.measureMaster().measureAt(last.voiceNum(), last.measureNum() - 1))
            before = previous->lastCypherInMeasureWithSteps(last.steps());
    if (before)
        list.insert(list.begin(), before);
}

// Ties each numbered note to the first later one in the list that fits, passing over those that do
// not. With steps 4, 10, 4, 10 in one voice, the first ties to the third and the second to the
// fourth. With `forceTie` the next numbered note is taken whatever its steps, voice or measure.
void Editor::doCypherTies(const ImageList& list, bool forceTie, bool dashed)
{
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        auto* from = list[i] && list[i]->routineCode() == editorNotationsCypherCode
            ? dynamic_cast<LMCypher*>(list[i].get())
            : nullptr;
        if (from == nullptr)
            continue;
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            auto* to = list[j] && list[j]->routineCode() == editorNotationsCypherCode
                ? dynamic_cast<LMCypher*>(list[j].get())
                : nullptr;
            if (to == nullptr)
                continue;
            // The distance in measures may be at most four: from measure 2 a tie can reach measure
            // 6 but not 7.
            if (!forceTie
                && (to->steps() != from->steps() || to->voiceNum() != from->voiceNum()
                    || std::abs(to->measureNum() - from->measureNum()) > editorNotationsTieReach))
                continue;
            from->setTiedTo(to);
            to->setTiedFrom(from);
            from->setStartsTie(true);
            to->setEndsTie(true);
            from->setDottedTie(dashed);
            break;
        }
    }
}

// A single note is tied to the one before it, which is added to the caller's own list, since that
// is passed by reference. If there is still only one entry, the command ends before any undo
// record is opened.
void Editor::tieCypherNotes(ImageList& list, bool forceTie, bool dashed, ScoreView& score)
{
    if (list.empty())
        return;
    if (list.size() == 1)
        addPreviousCypher(list, score);
    if (list.size() < 2)
        return;
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::notesTied);
    undoer.emptyCopyList();
    // Saved after the earlier note has been added, so undo and redraw cover both ends of the tie.
    undoer.saveList(list);
    doCypherTies(list, forceTie, dashed);
    setRedrawMeasuresInScore(list, score);
}

}  // namespace tessarel
