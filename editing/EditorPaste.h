#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editing/PasteboardArchive.h"
#include "model/core/ModelFwd.h"

namespace tessarel {

class Chooser;
class Editor;
class LMChord;
class Pasteboard;
class ScoreView;

// The paste side of the clipboard: reading our own form back and placing it at
// the cursor, either re-entered through the entry engine (which rebuilds notes
// and rests with the beat rules of their new place, so a tied chain is split
// and tied again at the barlines it now meets) or, for exact paste, inserted as
// the copied objects themselves with their chords, beams and tuplets rebuilt.
//
// Links among the pasted objects are made again from the ids they were copied
// with, and only among them: an id is looked up in a table of the pasted list,
// never in the score, so a copy from another score links to nothing of this one.
class EditorPaste {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;

    // What a paste command did: the objects it registered, or why the
    // pasteboard's music could not be read.
    struct Outcome {
        bool pasted = false;
        std::string error;
        std::size_t placed = 0;
        std::size_t skipped = 0;
        // Objects whose place fell before the first measure, put at its start.
        std::size_t clamped = 0;
    };

    EditorPaste(Editor& editor, Chooser& chooser, Pasteboard& pasteboard)
        : m_editor(editor), m_chooser(chooser), m_pasteboard(pasteboard)
    {
    }

    // ---- Relinking among a decoded list --------------------------------------------------
    // A tie runs only to a later object of the list.
    static void recreateTies(const ImageList& list);
    // A beam of which fewer than two members were copied leaves its first note unbeamed.
    static void recreateBeams(const ImageList& list);
    // A tuplet that finds fewer than two of its notes is logged and left as read.
    static void recreateTuplets(const ImageList& list);
    // Every tied chain becomes its first note, lasting the whole chain.
    static ImageList swallowTies(const ImageList& list);

    // ---- Chords --------------------------------------------------------------------------
    // The list with notes of one measure, beat and voice joined into chords.
    static void buildChords(const ImageList& input, ImageList& output);
    static void addToExistingChord(const std::shared_ptr<LMNote>& note, LMChord& chord);
    static std::shared_ptr<LMChord> buildChordFrom(
        const std::shared_ptr<LMNote>& existing, const std::shared_ptr<LMNote>& added);

    // ---- Placing -------------------------------------------------------------------------
    // At the cursor: measure, beat and staff of the score's insertion cursor.
    Outcome pasteImages(const ImageList& list, ScoreView& score);
    Outcome pasteImagesStartingAt(const ImageList& list, int32_t measure, int32_t staff, float offset, ScoreView& score);
    // Re-entered through the entry engine; false when it found no place.
    bool insertImageAt(const std::shared_ptr<LMImage>& image, int32_t measure, int32_t staff, float offset,
        ScoreView& score);
    Outcome exactPasteImages(const ImageList& list, ScoreView& score);
    // Inserted itself and registered in the score's open record.
    bool directInsertImageAt(const std::shared_ptr<LMImage>& image, int32_t measure, int32_t staff, float offset,
        ScoreView& score);
    // The staff steps that keep a pitch under another clef.
    static int32_t calcSteps(int32_t oldClef, int32_t steps, int32_t newClef);
    // A rest on the barline lasting its whole measure becomes the whole rest.
    static void checkFullMeasureRest(LMImage& rest, const ScoreView& score);

    // ---- Commands ------------------------------------------------------------------------
    Outcome doPaste(ScoreView& score);
    // The paste, then its objects become the selection.
    Outcome doPasteAndSelect(ScoreView& score);
    Outcome doPasteExact(ScoreView& score);
    Outcome doQVPasteAt(int32_t measure, int32_t staff, float offset, ScoreView& score);

    // Our own form from the pasteboard, decoded for the paste running; an
    // error when the board has none or it cannot be read.
    PasteboardArchive::Decoded readPasteboard(int32_t activity) const;
    // Decoded, ties, glissandi and tremolo beams relinked, tied chains merged:
    // the list the re-entering pastes place.
    static ImageList prepareForPaste(ImageList decoded);
    // What the paste just made: the objects of the score's open record.
    static ImageList pastedObjects(const ScoreView& score);

private:
    Outcome placeList(const ImageList& list, int32_t measure, int32_t staff, float offset, bool exact,
        ScoreView& score);
    void recalcPlaced(LMImage& image, ScoreView& score);

    Editor& m_editor;
    Chooser& m_chooser;
    Pasteboard& m_pasteboard;
};

}  // namespace tessarel
