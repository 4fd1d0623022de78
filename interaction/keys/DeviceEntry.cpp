/*
 * Turns key numbers and recorded note data into notes of the score. Keyboard entry parses the
 * command and its duration, clears the selection, then builds, records, inserts and ties each
 * key's note; at the end the last entered key's tied notes are selected and the cursor moves past
 * them. Recorded notes take a shorter path that leaves selection and cursor alone. Both keyboard
 * paths set the chooser's clear flag even when no note was made.
 */
#include "interaction/keys/DeviceEntry.h"

#include <algorithm>

#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "interaction/cursor/Navigation.h"
#include "interaction/keys/Clavier.h"
#include "interaction/keys/StepEntry.h"
#include "model/core/Score.h"
#include "model/notes/LMNote.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// The note at the end of the tie chain a note starts; the bound keeps a
// damaged chain finite.
const std::shared_ptr<LMNote>& deviceEntryChainEnd(const std::shared_ptr<LMNote>& note)
{
    // Walks by pointer to the stored shared_ptr, so no reference counts change. The answer refers
    // either to the caller's own pointer or to one held inside the chain, and is valid only as
    // long as that is.
    const std::shared_ptr<LMNote>* last = &note;
    for (int32_t links = 0; *last && (*last)->tiedTo() && links < 1024; ++links)
        last = &(*last)->tiedTo();
    return *last;
}

}  // namespace

Chooser::NoteData DeviceEntry::cursorData() const
{
    const ScoreView& score = *m_score;
    Chooser::NoteData data;
    data.gStaffNum = score.gStaffNumber();
    data.beatPos = score.fields().beatCounter;
    data.measureNum = score.cMeasure();
    // Reduced to the voice within its staff; the staff itself goes in gStaffNum.
    data.voice = score.cVoice() % Score::voicesPerStaff;
    data.velocity = score.preferences().currentVel();
    return data;
}

void DeviceEntry::respellChain(const std::shared_ptr<LMNote>& first, int32_t key) const
{
    if (m_clavier == nullptr || !m_clavier->forceAccOn() || !Clavier::isBlackNote(key))
        return;
    LMNote* note = first.get();
    // A null start is allowed and does nothing, which is what enterKey passes when the note has no
    // tie. Each note is redrawn whether or not its spelling changed.
    for (int32_t links = 0; note != nullptr && links < 1024; ++links) {
        m_clavier->checkClavierAccidental(*note);
        m_score->setNeedsDisplayInRect(note->getExtendedEraseRect());
        note = note->tiedTo().get();
    }
}

std::shared_ptr<LMNote> DeviceEntry::enterKey(int32_t key, Chooser::NoteData& data, std::shared_ptr<LMNote>& first)
{
    ScoreView& score = *m_score;
    score.entryContext().setAccidental(EntryContext::keyAccidental);
    // The key goes into a copy, so every key of a chord starts from the same unchanged cursor
    // data.
    Chooser::NoteData keyData = data;
    keyData.keyNote = key;
    first = m_chooser->buildNoteFromDataInScore(keyData, score);
    // Leaves before the selection or the undo record is touched, so a key that builds no note
    // leaves no record behind.
    if (!first)
        return nullptr;
    first->setIsSelected(true);
    score.appendToEditList(first);
    // Respelled before the note goes to the undo record and into the score. Its tied notes do not
    // exist yet; respellChain handles them below.
    if (m_clavier != nullptr && m_clavier->forceAccOn() && Clavier::isBlackNote(key))
        m_clavier->checkClavierAccidental(*first);
    // Set up anew for each key, which lets chord notes be undone one by one. The positions are
    // saved before insertNewNote changes the score.
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::imageAdded);
    undoer.setQVScore(&score);
    undoer.saveScorePositions();
    undoer.saveSingleImage(first);
    Chooser::insertNewNote(first, score);
    const std::shared_ptr<LMNote> tied = m_chooser->buildTiesFromInScore(first, score);
    // Every key's tied notes are written as their first note, not only the
    // last key's: a held black key reads as one spelling across the tie.
    respellChain(first->tiedTo(), key);
    undoer.remeasureFilledImages();
    return tied ? tied : first;
}

void DeviceEntry::finishEntry(const std::shared_ptr<LMNote>& first)
{
    ScoreView& score = *m_score;
    Rect area = first->getExtendedEraseRect();
    // Starts at the second note of the chain, since enterKey already selected the first.
    LMNote* tied = first->tiedTo().get();
    for (int32_t links = 0; tied != nullptr && links < 1024; ++links, tied = tied->tiedTo().get()) {
        auto held = std::static_pointer_cast<LMNote>(tied->shared_from_this());
        held->setIsSelected(true);
        score.appendToEditList(held);
        area = area.united(held->getExtendedEraseRect());
    }
    score.setNeedsDisplayInRect(area);
    // Measured from the end of the chain: for a command like "hq" the cursor passes the tied
    // quarter, not just the half.
    m_steps->incrementCursorPast(*deviceEntryChainEnd(first));
}

std::shared_ptr<LMNote> DeviceEntry::midiNotes(std::span<const int32_t> keys)
{
    ScoreView& score = *m_score;
    m_chooser->parseCommand();
    // Of 40 keys given, the first 32 are entered and the rest dropped.
    const std::size_t count = std::min(keys.size(), maxChordKeys);
    m_noteCount = static_cast<int32_t>(count);
    m_navigation->setPreviousPos(score.cMeasure(), score.fields().beatCounter);
    std::copy_n(keys.begin(), count, m_midiNoteArray.begin());
    score.entryContext().setCursor(score.cMeasure(), score.fields().beatCounter);
    const auto& values = m_chooser->parseDuration(score.entryContext());
    std::shared_ptr<LMNote> last;
    std::shared_ptr<LMNote> lastFirst;
    // Without a duration the old selection stays as well, since it is cleared only inside this
    // branch.
    if (values[0].duration > 0.0f) {
        Chooser::NoteData data = cursorData();
        score.clearEditListAndUpdate();
        for (std::size_t index = 0; index < count; ++index) {
            std::shared_ptr<LMNote> first;
            // A key that makes no note leaves both pointers at the last one that did, so the
            // cursor still moves past a real note.
            if (auto made = enterKey(m_midiNoteArray[index], data, first)) {
                last = made;
                lastFirst = first;
            }
        }
    }
    if (lastFirst)
        finishEntry(lastFirst);
    // Only the count is reset; the array keeps the old keys, so it must be read together with
    // noteCount.
    m_noteCount = 0;
    m_chooser->setClearCommand(true);
    return last;
}

std::shared_ptr<LMNote> DeviceEntry::noteFromClavier(int32_t key)
{
    ScoreView& score = *m_score;
    m_chooser->parseCommand();
    const int32_t measure = score.cMeasure();
    const float beat = score.fields().beatCounter;
    score.entryContext().setCursor(measure, beat);
    const auto& values = m_chooser->parseDuration(score.entryContext());
    std::shared_ptr<LMNote> last;
    if (values[0].duration > 0.0f) {
        Chooser::NoteData data = cursorData();
        score.clearEditListAndUpdate();
        std::shared_ptr<LMNote> first;
        last = enterKey(key, data, first);
        if (first) {
            // Uses the place read before entry, since finishEntry moves the cursor. Unlike
            // midiNotes, the previous position is set only when a note was made.
            m_navigation->setPreviousPos(measure, beat);
            finishEntry(first);
        }
    }
    m_chooser->setClearCommand(true);
    return last;
}

std::shared_ptr<LMNote> DeviceEntry::noteFromRecorder(Chooser::NoteData& data)
{
    ScoreView& score = *m_score;
    score.entryContext().setAccidental(EntryContext::keyAccidental);
    auto note = m_chooser->createNoteFromDataInScore(data, score);
    if (!note)
        return nullptr;
    // Adds to the record already open instead of setting a new undo type, so the recorded notes
    // share it.
    score.undoer().addNextImage(note);
    Chooser::insertNewNote(note, score);
    m_chooser->createTiedNotesInScore(note, score);
    return note;
}

}  // namespace tessarel
