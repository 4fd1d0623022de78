/*
 * Makes room for pasted music, or clears what it will cover, and then pastes it. An insertion
 * measures the length of the clipboard's music, takes out what follows the cursor, puts it back
 * later by that length through a private archive, and pastes into the gap. Pasting over deletes
 * the same length on as many staves as the music spans. Both go through the score's undo records,
 * so the record type is set before objects change, and beam groups are read before their members
 * leave the measures.
 */
#include "editing/clipboard/EditorInsert.h"

#include <algorithm>
#include <unordered_set>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/clipboard/EditorClipboard.h"
#include "document/entry/EntryContext.h"
#include "document/score/ImageTransfer.h"
#include "editing/clipboard/PasteboardArchive.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/ArchiveContext.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/staves/LMStaff.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

namespace {

// The staff an object is tied to wins over the one its voice implies; the voice is the fallback
// for an object with no staff yet.
int32_t editorInsertGStaffOf(const LMImage& image)
{
    return image.staffAssoc() != nullptr ? image.staffAssoc()->gStaffNum() : image.voiceNum() / Score::voicesPerStaff;
}

} // namespace

// An empty list returns before the voice bounds are written, so callers set them to 1000 and -1
// beforehand.
float EditorInsert::calcPasteOverDimension(
    const ImageList& list, int32_t& lowVoice, int32_t& highVoice, const ScoreView& score)
{
    if (list.empty())
        return 0.0f;
    return calcNoteSpan(list, lowVoice, highVoice, m_editor, score);
}

float EditorInsert::calcNoteSpan(
    const ImageList& list, int32_t& lowVoice, int32_t& highVoice, Editor& editor, const ScoreView& score)
{
    // The bounds start out of range, so the first note or rest replaces them. With none in the
    // list, low stays above high, which deleteImagesFromFor turns into an empty range of voices.
    lowVoice = 1000;
    highVoice = -1;
    int32_t startMeasure = 10000;
    float startBeat = 1000.0f;
    int32_t endMeasure = -1;
    float endBeat = 0.0f;
    for (const auto& image : list) {
        if (!image || !isANoteOrRest(image->routineCode()))
            continue;
        lowVoice = std::min(lowVoice, image->voiceNum());
        highVoice = std::max(highVoice, image->voiceNum());
        const int32_t m = image->measureNum();
        if (m < startMeasure || (m == startMeasure && image->beatPos() < startBeat)) {
            startMeasure = m;
            startBeat = image->beatPos();
        }
        // The latest end is sought apart from the latest start, because a long note that begins
        // early can outlast a short one that begins after it. Signs do not count, so a clef cannot
        // lengthen the span.
        if (m > endMeasure || (m == endMeasure && image->endBeatPos() > endBeat)) {
            endMeasure = m;
            endBeat = image->endBeatPos();
        }
    }
    return editor.calcDurFromToInScore(startMeasure, startBeat, endMeasure, endBeat, score);
}

EditorInsert::ImageList EditorInsert::collectAllImagesBeginning(int32_t measure, float beat, const ScoreView& score)
{
    ImageList collected;
    const MeasureMaster& store = score.measureMaster();
    // Chords are handed on as their notes, the form in which this list goes into the archive.
    const auto take = [&collected](const std::shared_ptr<LMImage>& image) {
        if (auto* chord = dynamic_cast<LMChord*>(image.get()); chord != nullptr && isAChord(image->routineCode()))
            collected.insert(collected.end(), chord->noteList().begin(), chord->noteList().end());
        else
            collected.push_back(image);
    };
    for (int32_t m = std::max(measure, 0); m < store.measureCount(); ++m) {
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
            const Measure* held = store.measureAt(voice, m);
            if (held == nullptr)
                continue;
            // The beat limits just the starting measure; later measures are taken whole. From
            // measure 4, beat 2, an object at beat 1 of measure 5 is included. A negative start
            // begins at measure 0 with no beat limit.
            for (const auto& image : held->noteList())
                if (image && (m > measure || image->beatPos() >= beat))
                    take(image);
        }
    }
    return collected;
}

void EditorInsert::removeImagesFromMeasures(const ImageList& list, ScoreView& score)
{
    ImageTransfer::extractImages(score, list);
}

void EditorInsert::shiftAllImagesBy(const ImageList& list, float duration, ScoreView& score)
{
    // Time signatures stay where they are; the music moves past them and is laid into the measures
    // found at its new place.
    const ImageList moved = EditorClipboard::removeTimeSig(list);
    if (moved.empty())
        return;
    // Measuring where the music goes may grow the score before the cut opens.
    const Undoer::ScoreEndHold heldEnd(score.undoer());
    std::vector<LMImage*> raw;
    raw.reserve(moved.size());
    for (const auto& image : moved)
        raw.push_back(image.get());
    const LMImage* reference = Editor::findFirstNote(raw);
    const MeasureInfo* info = reference != nullptr ? score.measureInfo(reference->measureNum()) : nullptr;
    if (info == nullptr)
        return;
    int32_t measure = reference->measureNum();
    const int32_t staff = editorInsertGStaffOf(*reference);
    // The call rewrites measure to the one the new place falls in. With the reference 1 quarter
    // into measure 5 and a shift of 4, the target is 5 quarters from that measure's start: in 4/4,
    // measure 6 at offset 1.
    const float offset = m_editor.calcNewPosWith(measure, info->realBeat(reference->beatPos()) + duration, score);
    // Before the start the normaliser answers the start itself; a refusal
    // means a place past what the score may grow to: the music stays put.
    if (measure < 0)
        return;
    // The music travels in an archive of the shift's own: whatever the user's
    // pasteboard holds, and whatever changes it meanwhile, stays untouched.
    Editor::setEraseRectInScore(moved, score);
    // Written while the objects still stand in the score, since the cut below takes them out and
    // the paste is made from this copy.
    const std::vector<std::uint8_t> privateCopy = m_clipboard.archiveList(moved, score);
    ImageList removed;
    removed.reserve(moved.size());
    // Measures hold chords, not their loose notes, so the cut works on whole chords. Tuplet
    // objects are left out of the cut list, though the archive was given them.
    for (const auto& image : EditorClipboard::wholeChords(moved))
        if (image->routineCode() != RoutineCode::Tuplet)
            removed.push_back(image);
    score.undoer().recordRemovedImages(UndoKind::cut, removed);
    // The record keeps the spacing of the notes' measures; a cut may also take
    // clefs and signatures, whose measures space anew without them.
    score.undoer().keepSpinesOf(removed);
    // The groups are noted while the beams still have all their members. After the removal they
    // release the taken ones and are measured again for those that remain.
    const auto beams = Undoer::beamGroupsOf(removed);
    ImageTransfer::extractImages(score, removed);
    score.undoer().releaseTakenBeamMembers(beams);
    Undoer::remeasureBeamGroups(beams);
    dropTakenFromSelection(moved, removed, score);

    PasteboardArchive::Decoded decoded = PasteboardArchive::decode(privateCopy, InsertPaste);
    // The cut is already recorded, so the type changes before the copies go back in and are
    // recorded as a paste.
    score.undoer().setUndoType(UndoKind::paste);
    if (!decoded.ok())
        return;
    const ImageList back = EditorPaste::prepareForPaste(std::move(decoded.images));
    m_paste.pasteImagesStartingAt(back, measure, staff, offset, score);
    Editor::setRedrawMeasuresInScore(EditorPaste::pastedObjects(score), score);
}

void EditorInsert::dropTakenFromSelection(const ImageList& moved, const ImageList& removed, ScoreView& score)
{
    // What the shift took out lives on in its cut record only (the score holds
    // the pasted copies): a selection still naming it would have the next
    // command change objects that are not in the score.
    std::unordered_set<const LMImage*> taken;
    // One list names loose notes and the other whole chords. Both are gathered, with chord members
    // added, so a selection is matched whichever way it names the music.
    for (const ImageList* list : {&moved, &removed}) {
        for (const auto& image : *list) {
            taken.insert(image.get());
            if (auto* chord = dynamic_cast<LMChord*>(image.get()); chord != nullptr && isAChord(image->routineCode()))
                for (const auto& member : chord->noteList())
                    taken.insert(member.get());
        }
    }
    ImageList kept;
    for (const auto& image : score.editList())
        if (image && !taken.contains(image.get()))
            kept.push_back(image);
    // An untouched selection is not set again; the sizes differ just when something was dropped.
    if (kept.size() != score.editList().size())
        score.setEditList(std::move(kept));
}

// Clears a range across all voices, both ends included. From measure 2, beat 3 to measure 4, beat
// 1 it takes measure 2 from beat 3 on, all of measure 3, and measure 4 up to beat 1. Ends given in
// reverse are swapped.
void EditorInsert::deleteFromToExcept(
    int32_t m1, float b1, int32_t m2, float b2, const ImageList& kept, ScoreView& score)
{
    if (m2 < m1 || (m2 == m1 && b2 < b1)) {
        std::swap(m1, m2);
        std::swap(b1, b2);
    }
    // Objects are spared by identity, as the measures hold them: naming one note of a chord does
    // not spare the chord.
    std::unordered_set<const LMImage*> spared;
    for (const auto& image : kept)
        spared.insert(image.get());
    const MeasureMaster& store = score.measureMaster();
    ImageList doomed;
    for (int32_t m = std::max(m1, 0); m <= m2 && m < store.measureCount(); ++m)
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
            if (const Measure* held = store.measureAt(voice, m))
                for (const auto& image : held->noteList())
                    if (image && !spared.contains(image.get()) && !(m == m1 && image->beatPos() < b1)
                        && !(m == m2 && image->beatPos() > b2))
                        doomed.push_back(image);
    doomed = EditorClipboard::removeTimeSig(doomed);
    Editor::setEraseRectInScore(doomed, score);
    // Spacing and beam groups are read before the loop, while the measures are still whole.
    score.undoer().keepSpinesOf(doomed);
    const auto beams = Undoer::beamGroupsOf(doomed);
    for (const auto& image : doomed) {
        score.undoer().addNextImage(image);
        if (Measure* held = store.measureAt(image->voiceNum(), image->measureNum()))
            held->removeImage(*image);
    }
    score.undoer().releaseTakenBeamMembers(beams);
    score.clearEditListAndUpdate();
}

// The same range limited to some voices. The two measure numbers are interleaved with the voices
// and share their type, so swapped arguments would compile. The objects join the current undo
// record, whose type the caller must have set.
void EditorInsert::deleteFromTo(
    int32_t firstVoice, int32_t m1, int32_t lastVoice, int32_t m2, float b1, float b2, ScoreView& score)
{
    if (m2 < m1 || (m2 == m1 && b2 < b1)) {
        std::swap(m1, m2);
        std::swap(b1, b2);
    }
    const MeasureMaster& store = score.measureMaster();
    ImageList doomed;
    for (int32_t m = std::max(m1, 0); m <= m2 && m < store.measureCount(); ++m) {
        for (int32_t voice = std::max(firstVoice, 0); voice <= lastVoice && voice < store.voiceCount(); ++voice) {
            const Measure* held = store.measureAt(voice, m);
            if (held == nullptr)
                continue;
            for (const auto& image : held->noteList()) {
                if (!image)
                    continue;
                const float beat = image->beatPos();
                if ((m == m1 && beat < b1) || (m == m2 && beat > b2))
                    continue;
                doomed.push_back(image);
            }
        }
    }
    // Time signatures survive the deletion, and the remainder is brought to whole chords before it
    // is recorded and removed.
    doomed = EditorClipboard::wholeChords(EditorClipboard::removeTimeSig(doomed));
    Editor::setEraseRectInScore(doomed, score);
    for (const auto& image : doomed)
        score.undoer().addNextImage(image);
    score.undoer().keepSpinesOf(doomed);
    const auto beams = Undoer::beamGroupsOf(doomed);
    ImageTransfer::extractImages(score, doomed);
    score.undoer().releaseTakenBeamMembers(beams);
    Undoer::remeasureBeamGroups(beams);
    score.clearEditListAndUpdate();
}

void EditorInsert::deleteImagesFromFor(int32_t lowVoice, int32_t highVoice, float duration, ScoreView& score)
{
    const int32_t voices = Score::voicesPerStaff;
    const int32_t gStaff = score.gStaffNumber();
    const int32_t measure = score.entryContext().cMeasure();
    const MeasureInfo* info = score.measureInfo(measure);
    if (info == nullptr)
        return;
    // The cursor's beat becomes an offset first, because the duration is added in that unit; the
    // last call turns both ends back into beats, which is what deleteFromTo compares.
    const float start = info->realBeat(score.entryContext().beatCounter());
    int32_t endMeasure = measure;
    float end = m_editor.calcNewPosWith(endMeasure, duration + start, score);
    if (endMeasure < 0) {
        endMeasure = 0;
        end = 0.0f;
    }
    const MeasureInfo* endInfo = score.measureInfo(endMeasure);
    if (endInfo == nullptr)
        return;
    const int32_t first = gStaff * voices;
    // Whole staves are cleared, counted from the cursor's staff. With 4 voices to a staff, voices
    // 5 to 9 span two staves, so a cursor on staff 3 clears voices 12 to 19. Bounds of 1000 and -1
    // give a last voice below the first, and nothing is deleted.
    const int32_t last = gStaff * voices + voices * (highVoice / voices - lowVoice / voices + 1) - 1;
    if (last < first)
        return;
    deleteFromTo(
        first, measure, last, endMeasure, info->beatsFromDuration(start), endInfo->beatsFromDuration(end), score);
}

EditorPaste::Outcome EditorInsert::doInsertion(ScoreView& score)
{
    PasteboardArchive::Decoded decoded = m_paste.readPasteboard(InsertPaste);
    // An unreadable pasteboard ends the command here, before the score or its undo records are
    // touched.
    if (!decoded.ok())
        return { .error = decoded.error };
    const ImageList list = EditorPaste::prepareForPaste(std::move(decoded.images));
    // Measuring what the paste covers may grow the score before its first
    // record opens: that record takes the growth back on undo.
    const Undoer::ScoreEndHold heldEnd(score.undoer());
    int32_t low = 1000;
    int32_t high = -1;
    const float span = calcPasteOverDimension(list, low, high, score);
    // The gap is opened before the paste, so the pasted music does not get caught up in the shift.
    // A span of 0 needs no gap.
    if (span != 0.0f) {
        const EntryContext& cursor = score.entryContext();
        shiftAllImagesBy(collectAllImagesBeginning(cursor.cMeasure(), cursor.beatCounter(), score), span, score);
    }
    score.undoer().setUndoType(UndoKind::paste);
    EditorPaste::Outcome outcome = m_paste.pasteImages(list, score);
    Editor::setRedrawMeasuresInScore(EditorPaste::pastedObjects(score), score);
    score.setDirty(true);
    return outcome;
}

EditorPaste::Outcome EditorInsert::doPasteOver(ScoreView& score)
{
    PasteboardArchive::Decoded decoded = m_paste.readPasteboard(InsertPaste);
    if (!decoded.ok())
        return { .error = decoded.error };
    const ImageList list = EditorPaste::prepareForPaste(std::move(decoded.images));
    // Measuring what the paste covers may grow the score before its first
    // record opens: that record takes the growth back on undo.
    const Undoer::ScoreEndHold heldEnd(score.undoer());
    int32_t low = 1000;
    int32_t high = -1;
    const float span = calcPasteOverDimension(list, low, high, score);
    // What is pasted over goes in a "Delete" record of its own, so that one
    // undo puts the paste's objects out and the next puts the old ones back.
    score.undoer().setUndoType(UndoKind::deleteImages);
    // The deletion includes its end, so the span is cut short by a hair: 4 quarters from offset 0
    // reach 3.999, and a note starting exactly at 4 is kept.
    deleteImagesFromFor(low, high, static_cast<float>(static_cast<double>(span) - 0.001), score);
    score.undoer().setUndoType(UndoKind::paste);
    EditorPaste::Outcome outcome = m_paste.pasteImages(list, score);
    Editor::setRedrawMeasuresInScore(EditorPaste::pastedObjects(score), score);
    score.setDirty(true);
    return outcome;
}

} // namespace tessarel
