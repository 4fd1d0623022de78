// Exact paste at a given position, from a score's cursor or from its start,
// the insertion that keeps an object's identity, and the stems of pasted and
// imported notes.
#include "editing/clipboard/EditorPaste.h"

#include <unordered_set>

#include "document/entry/EntryContext.h"
#include "document/score/ImageTransfer.h"
#include "document/score/ScoreView.h"
#include "editing/clipboard/EditorClipboard.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/ArchiveContext.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMImportBPF.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/NoteCast.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"
#include "platform/Pasteboard.h"
#include "platform/RoutineCodes.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// The pointer stays owned by the system. An index below zero or past the last staff gives null,
// which callers must test: a shifted staff number can fall outside the system.
LMStaff* editorPasteExactStaffAt(const System& system, int32_t index)
{
    const auto& staves = system.staffList();
    if (index < 0 || index >= static_cast<int32_t>(staves.size()))
        return nullptr;
    return staves[static_cast<std::size_t>(index)].get();
}

// Later measures weigh more than any beat inside one: the key orders a list by place.
float editorPasteExactPlaceKey(const LMImage& image)
{
    // Measure 3, beat 2.5 gives 98.5 and measure 4, beat 0 gives 128, so the order holds while
    // beats within a measure stay below 32.
    return static_cast<float>(image.measureNum()) * 32.0f + image.beatPos();
}

// A note inside a chord has no stem of its own to reset, so the work passes to its chord. A chord
// handed in directly is treated as the note itself.
void editorPasteExactDefaultStem(LMNote& note)
{
    if (auto* chord = dynamic_cast<LMChord*>(note.chord()); chord != nullptr && !isAChord(note.routineCode())) {
        chord->chooseStemDirection();
        chord->setDefaultStem();
        return;
    }
    note.chooseStemDirection();
    note.setDefaultStem();
}

} // namespace

// Runs after the objects are placed, since the beams are fitted to notes that must already have
// their staves and positions.
void EditorPaste::layOutPastedBeams(const ImageList& list)
{
    // Every note of a beam leads to the same beam, so the set lets a beam of four notes be laid
    // out once, not four times.
    std::unordered_set<LMBeam*> beams;
    for (const auto& image : list) {
        const BeamMember member(image.get());
        if (member.isUsable() && member.beam() && beams.insert(member.beam().get()).second) {
            const std::vector<LMImage*> notes = member.beam()->noteList();
            // The group keeps the runs it was copied with; its stems reach it again.
            // One pasted between two staves stands between them again.
            if (member.beam()->standsBetweenStaves()) {
                member.beam()->placeBetweenStaves();
            } else if (notes.size() > 1) {
                // A beam left with a single note is not laid out. For the others the beam is set
                // first and the stems are then clipped to it.
                member.beam()->smartBeam(notes);
                member.beam()->clipAllStems();
            }
        }
    }
}

// Shared end of the exact pastes: each object goes to its own paste offset counted from origin, on
// its saved staff moved by staffShift. The outcome keeps apart the objects placed, those the
// insertion refused (skipped) and those past the end (leftOut).
EditorPaste::Outcome EditorPaste::placeExactly(
    const ImageList& list, int32_t measure, float origin, int32_t staffShift, ScoreView& score)
{
    Outcome outcome;
    outcome.pasted = true;
    // Smart slurs are linked by the ids the notes were copied with, before
    // placing gives the notes ids of this score.
    reconnectSlurs(list);
    for (const auto& image : list) {
        if (!image)
            continue;
        // A fresh copy for each object, because the position lookup takes the measure by reference
        // and moves it on. Reusing the moved value would count the next offset from the wrong
        // measure.
        int32_t at = measure;
        // Both parts are durations counted from the start of the given measure: an offset of 3
        // with an origin of 2 gives 5, which may lie in a later measure.
        const float offset = image->pasteOffset() + origin;
        // Only grace notes with a point size below 24 take the grace lookup; larger ones are
        // positioned like any other object.
        const float x = isAGraceNote(image->routineCode()) && image->pointSize() < 24.0f
            ? m_editor.calcNewPosGraceWith(at, offset, score)
            : m_editor.calcNewPosWith(at, offset, score);
        if (at < 0) {
            // Past what the score may grow to: left out rather than put elsewhere.
            ++outcome.leftOut;
            continue;
        }
        // A staff shift of 3 takes an object saved on staff 1 to staff 4 and one saved on staff 2
        // to staff 5, so the music keeps its spread over the staves.
        const bool placed = directInsertImageAtOnInScore(image, at, image->saveStaffNum() + staffShift, x, score);
        ++(placed ? outcome.placed : outcome.skipped);
    }
    checkLyrics(list, score);
    // A slur may come before its notes in the list, so its coordinates wait until everything is
    // placed. One with fewer than two notes has nothing to span and is passed over.
    for (const auto& image : list)
        if (auto* slur = kindCast<LMSmartSlur>(image.get()); slur != nullptr && slur->noteList().size() > 1)
            slur->calcCoords();
    if (outcome.leftOut > 0)
        systemLog(std::to_string(outcome.leftOut)
            + " pasted objects lay past the end the score may grow to and were left out\n");
    outcome.soundFilesToLocate = countSoundFilesToLocate(list);
    return outcome;
}

// The given staff is where the first note lands, and the other objects keep their distance from
// it. The position must be a measure the score already has; otherwise the whole list is counted as
// left out.
EditorPaste::Outcome EditorPaste::exactPasteImagesAt(
    const ImageList& list, int32_t measure, float beat, int32_t staff, ScoreView& score)
{
    const MeasureInfo* info = score.measureInfo(measure);
    if (info == nullptr)
        return { .pasted = false, .error = "The position lies outside the score.", .leftOut = list.size() };
    std::vector<LMImage*> raw;
    raw.reserve(list.size());
    for (const auto& image : list)
        raw.push_back(image.get());
    const LMImage* first = Editor::findFirstNote(raw);
    // Without a first note there is no saved staff to measure the shift from, so nothing is
    // placed, though the outcome still reads as pasted.
    if (first == nullptr) {
        Outcome nothing;
        nothing.pasted = true;
        return nothing;
    }
    // With the first note saved on staff 1 and a target staff of 4 the shift is 3. The beat is
    // turned into a duration, the measure that paste offsets use.
    return placeExactly(list, measure, info->realBeat(beat), staff - first->saveStaffNum(), score);
}

EditorPaste::Outcome EditorPaste::exactPasteImagesInScore(const ImageList& list, ScoreView& score)
{
    const int32_t measure = score.entryContext().cMeasure();
    const MeasureInfo* info = score.measureInfo(measure);
    if (info == nullptr)
        return { .pasted = false, .error = "The cursor lies outside the score.", .leftOut = list.size() };
    // Here the cursor's staff is itself the shift: an object saved on staff 0 lands on the
    // cursor's staff, one saved on staff 1 on the staff after it. The first note plays no part.
    return placeExactly(list, measure, info->realBeat(score.entryContext().beatCounter()), score.staffNumber(), score);
}

EditorPaste::Outcome EditorPaste::exactPasteImagesFromBeginningInScore(const ImageList& list, ScoreView& score)
{
    // With no shift and no origin, saved staff numbers and paste offsets are taken as they are,
    // counted from the first measure.
    return placeExactly(list, 0, 0.0f, 0, score);
}

EditorPaste::Outcome EditorPaste::doPasteExactAt(int32_t measure, float beat, int32_t staff, ScoreView& score)
{
    const std::vector<std::string> types = m_pasteboard.types();
    // The music may stand anywhere among the pasteboard's types; the fill commands are stricter
    // and want it listed first.
    if (std::find(types.begin(), types.end(), Pasteboard::TessarelPboardType) == types.end())
        return { .error = "The pasteboard holds no music of this program." };
    PasteboardArchive::Decoded decoded = readPasteboard(ExactPaste);
    if (!decoded.ok())
        return { .error = decoded.error };
    // Set only once the music has been read, so a pasteboard that fails to decode returns before
    // the undo type changes, and set before the first insertion.
    score.undoer().setUndoType(UndoKind::paste);
    // From here on the relinked list is the one to use, both for placing and for the beams, not
    // the decoded one.
    const ImageList chorded = relinkForExactPaste(decoded.images);
    Outcome outcome = exactPasteImagesAt(chorded, measure, beat, staff, score);
    Editor::setRedrawMeasuresInScore(pastedObjects(score), score);
    layOutPastedBeams(chorded);
    score.setDirty(true);
    return outcome;
}

// Puts one object at a duration offset inside a measure. All checks come before the first change
// to the object, so a false result leaves it as it was; a null object also ends that way.
bool EditorPaste::directInsertImageShiftAtOnInScore(const std::shared_ptr<LMImage>& image, int32_t measure,
    float offset, int32_t staff, ScoreView& score, Editor& editor)
{
    // This lookup may extend the score, so it has to come before the measure info is fetched;
    // asked earlier, the score might not have the measure yet.
    const System* system = image ? score.findSystemFromMeasureGrowing(measure) : nullptr;
    const MeasureInfo* info = score.measureInfo(measure);
    if (system == nullptr || info == nullptr)
        return false;
    LMStaff* target = editorPasteExactStaffAt(*system, staff);
    if (target == nullptr)
        return false;
    const int32_t code = image->routineCode();
    image->setMeasureNum(measure);
    // The offset is a duration while the object stores beats, so it is converted by the rule of
    // the measure it lands in.
    image->setBeatPos(info->beatsFromDuration(offset));
    image->setStaffAssoc(target);
    if (auto* chord = isAChord(code) ? dynamic_cast<LMChord*>(image.get()) : nullptr) {
        // A chord across staves keeps the distances of its notes' staves.
        for (const auto& member : chord->noteList()) {
            member->setMeasureNum(measure);
            member->setBeatPos(image->beatPos());
            if (member->saveStaffNum() == chord->saveStaffNum())
                continue;
            // A chord saved on staff 2 with a note on staff 3, placed on staff 5, puts that note
            // on staff 6. If that lies outside the system, the note's staff is left unchanged.
            if (LMStaff* other
                = editorPasteExactStaffAt(*system, member->saveStaffNum() + staff - chord->saveStaffNum()))
                member->setStaffAssocOnly(other);
        }
    }
    // Keeps the voice's place within its staff and moves it to the target's block. With four
    // voices to a staff, voice 6 going to global staff 3 becomes 6 % 4 + 3 * 4 = 14.
    image->setVoiceNum(image->voiceNum() % Score::voicesPerStaff + target->gStaffNum() * Score::voicesPerStaff);
    // These recalculations follow the assignments of measure, beat, staff and voice above, so that
    // they work from the new place and not the copied one.
    if (auto* note = dynamic_cast<LMNote*>(image.get()); note != nullptr && (isAnyNote(code) || isALumoraNote(code)))
        recalcPlacedNote(*note, score, false);
    else if (isAnyRest(code))
        recalcRestInScore(*image, score);
    EditorAnchors anchors(editor);
    if (isAGraphic(code))
        anchors.recalcGraphicInScore(*image, score);
    if (isASlur(code))
        anchors.recalcSlurInScore(*image, score);
    image->adjustToStaff();
    orderPlacedChord(*image);
    image->adjustToSpine();
    if (auto* text = dynamic_cast<LMText*>(image.get()))
        text->adjustNewText();
    if (auto* function = dynamic_cast<LMImportBPF*>(image.get())) {
        // The function takes a new id from this score before it is adjusted, so it does not go on
        // under the id it arrived with.
        function->setbpfID(score.nextID());
        function->adjustNewBPF();
    }
    // The object may have been lifted out reversibly: putting it back restores
    // the partner flags, chord and beam places the lifting set aside.
    ImageTransfer::reinstateImages(score, { image });
    return true;
}

// Goes by measure and beat, not by list order, so the list need not be sorted. Of notes at the
// same place the one listed first wins; null is returned when no note qualifies.
LMNote* EditorPaste::findTrueFirstNote(const ImageList& list)
{
    LMNote* found = nullptr;
    float best = 10000.0f;
    for (const auto& image : list) {
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note == nullptr || !isAnyNote(image->routineCode()))
            continue;
        if (const float key = editorPasteExactPlaceKey(*image); key < best) {
            best = key;
            found = note;
        }
    }
    return found;
}

LMNote* EditorPaste::findTrueLastNote(const ImageList& list)
{
    LMNote* found = nullptr;
    // Keys start at 0 for the first beat of measure 0, so the start value must lie below that for
    // a lone note there to be found. On a tie the note listed earlier is kept.
    float best = -1.0f;
    for (const auto& image : list) {
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note == nullptr || !isAnyNote(image->routineCode()))
            continue;
        if (const float key = editorPasteExactPlaceKey(*image); key > best) {
            best = key;
            found = note;
        }
    }
    return found;
}

// ---- Stems ------------------------------------------------------------------------------------

void EditorPaste::resetStems(const ImageList& list)
{
    // Null objects and those that are not notes are passed over. A chord reached through several
    // listed notes is reset for each of them, with the chord's own stem as the target every time.
    for (const auto& image : list)
        if (auto* note = image ? noteCast(*image) : nullptr; note != nullptr && isAnyNote(image->routineCode()))
            editorPasteExactDefaultStem(*note);
}

// Restores stems from the step counts the notes carry, and falls back to the default stem where a
// note carries none.
void EditorPaste::resetStemsFromData(const ImageList& list)
{
    for (const auto& image : list) {
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note == nullptr || !isAnyNote(image->routineCode()))
            continue;
        // A chord keeps no stem position of its own: the one its main note
        // brought is the chord's, whether the list holds the chord or its notes.
        LMChord* chord = nullptr;
        // The carrier is the note whose stored steps are read: the main note when the list holds
        // the chord itself, otherwise the listed note. A chord without a main note has nothing to
        // read and is skipped.
        const LMNote* carrier = note;
        if (isAChord(image->routineCode())) {
            chord = static_cast<LMChord*>(note);
            if (chord->mainNote() == nullptr)
                continue;
            carrier = chord->mainNote().get();
        } else {
            chord = dynamic_cast<LMChord*>(note->chord());
        }
        // A value of -1 means no stem position was stored, so it must not reach the arithmetic
        // below as a step count.
        if (carrier->lastSteps() == -1) {
            // A chord's stem is its main note's: it is reset once.
            if (chord == nullptr || chord->mainNote().get() == carrier)
                editorPasteExactDefaultStem(chord != nullptr ? *chord : *note);
            continue;
        }
        // Without a staff there is no line to measure from, so the stem keeps the end it has.
        const LMStaff* staff = note->staffAssoc();
        if (staff == nullptr)
            continue;
        // The page's y grows upward: a positive count of steps is above the line.
        const float y = staff->bottomLine() + static_cast<float>(carrier->lastSteps()) * staff->staffSpace();
        if (chord != nullptr)
            chord->sety2(y);
        else
            note->sety2(y);
    }
}

} // namespace tessarel
