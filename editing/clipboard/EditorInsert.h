#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editing/clipboard/EditorPaste.h"
#include "model/core/ModelFwd.h"

namespace tessarel {

class EditorClipboard;
class ScoreView;

// Insert and paste over, and the shift that moves music later or earlier.
//
// Insert moves everything from the cursor on later by the span of the pasted
// music, then pastes it. Paste over deletes, in the staves the pasted music
// covers, what lies between the cursor and the end of its span, then pastes;
// the deletion is an undo step of its own. The shift cuts the music it moves
// and pastes it back through an archive of its own, held here: the user's
// pasteboard is read for the inserted music and never written.
class EditorInsert {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;

    EditorInsert(Editor& editor, EditorClipboard& clipboard, EditorPaste& paste)
        : m_editor(editor)
        , m_clipboard(clipboard)
        , m_paste(paste)
    {
    }

    // The span in quarters of the notes and rests of the list, measured in
    // the score; the lowest and highest voice found (left alone for an empty list).
    float calcPasteOverDimension(const ImageList& list, int32_t& lowVoice, int32_t& highVoice, const ScoreView& score);
    // The quarters from the earliest start to the latest end of the list's notes and
    // rests, and the lowest and highest voice they use (1000 and -1 without any).
    static float calcNoteSpan(
        const ImageList& list, int32_t& lowVoice, int32_t& highVoice, Editor& editor, const ScoreView& score);
    // Every object of every voice from a position on, chords as their notes.
    static ImageList collectAllImagesBeginning(int32_t measure, float beat, const ScoreView& score);
    // Moves live objects by a duration (negative: earlier, never before the
    // start): cut in a "Cut" record, put back in a "Paste" record.
    void shiftAllImagesBy(const ImageList& list, float duration, ScoreView& score);
    // Takes the objects of voices first..last between two positions out of the
    // score (time signatures and movable clefs stay), registered in the open record.
    static void deleteFromTo(
        int32_t firstVoice, int32_t m1, int32_t lastVoice, int32_t m2, float b1, float b2, ScoreView& score);
    // From the cursor over a duration, in the cursor's staff and as many below
    // it as the voices span.
    void deleteImagesFromFor(int32_t lowVoice, int32_t highVoice, float duration, ScoreView& score);
    // All voices between two positions except the objects of a list, each
    // unlinked from its groups as it goes.
    void deleteFromToExcept(int32_t m1, float b1, int32_t m2, float b2, const ImageList& kept, ScoreView& score);
    // Out of their measures, reversibly; nothing is registered.
    static void removeImagesFromMeasures(const ImageList& list, ScoreView& score);
    static void reverseRemoveImagesFromMeasures(const ImageList& list, ScoreView& score)
    {
        removeImagesFromMeasures(list, score);
    }

    EditorPaste::Outcome doInsertion(ScoreView& score);
    EditorPaste::Outcome doPasteOver(ScoreView& score);

    // ---- Shifting in time (EditorShift.cpp) --------------------------------------------
    // The shift panel's command: which 0 moves everything from the cursor on,
    // any other value the selection, by an amount in quarters (negative:
    // earlier, never before the start of the score). A shift is two undo steps,
    // "Cut" then "Paste"; with clear, what the moved music lands on goes first
    // in a "Delete" step of its own, so undo brings it back too. Clearing from
    // the cursor happens only for backward shifts. An amount of 0 changes and
    // records nothing. A shifted selection is the moved objects afterwards.
    void doShift(bool clear, int32_t which, float amount, ScoreView& score);
    // Deletes, in every voice, what lies where the selection will land (time
    // signatures and movable clefs stay), then shifts the selection.
    void clearShiftWithSelected(float amount, ScoreView& score);
    // Deletes, in every voice, what lies between the cursor moved back by the
    // (negative) amount and the cursor; the caller shifts.
    void clearShiftWithAll(float amount, ScoreView& score);

private:
    // The selection without the objects a shift took out (a chord's notes with it).
    static void dropTakenFromSelection(const ImageList& moved, const ImageList& removed, ScoreView& score);

    Editor& m_editor;
    EditorClipboard& m_clipboard;
    EditorPaste& m_paste;
};

} // namespace tessarel
