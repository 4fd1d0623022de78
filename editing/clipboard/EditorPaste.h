#pragma once

#include <cstdint>
#include <functional>
#include <memory_resource>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <unordered_map>

#include "editing/clipboard/EditorAnchors.h"
#include "editing/clipboard/PasteboardArchive.h"
#include "model/core/ModelFwd.h"

namespace tessarel {

class Chooser;
class Editor;
class LMChord;
class LMDimText;
class Pasteboard;
class ScoreView;

// The spatial paste's settings: the point size and staff steps of the
// free-standing time signatures it makes, and the x offsets (points) of
// free-standing time signatures and barlines. The defaults are the ones used
// when no settings panel is given.
struct SpatialTimeView {
    float fontSize = 24.0f;
    int32_t stepsAbove = 17;
    float tsXOffset = -12.0f;
    float barlineXOffset = -12.0f;
};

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
        // Objects left out: their place lay past what the score may grow to,
        // or outside the grid a spatial paste maps onto.
        std::size_t leftOut = 0;
        // Sound-file boxes placed whose file was missing: marked lost, their
        // files for the window to ask for (a paste never asks; tools never do).
        std::size_t soundFilesToLocate = 0;
    };

    // Where a note of a pasted list stands: notes that share it share a chord.
    // Beat positions are compared exactly.
    struct Place {
        int32_t measure = 0;
        uint32_t beatBits = 0;
        int32_t voice = 0;
        bool operator==(const Place&) const = default;
    };
    struct PlaceHash {
        std::size_t operator()(const Place& place) const;
    };
    // The output index of the note or chord standing at each place.
    // One entry an object of a large import: the entries come from one arena
    // for the table's life instead of one allocation each.
    using PlaceTable = std::pmr::unordered_map<Place, std::size_t, PlaceHash>;
    static Place placeOf(const LMImage& image);
    // How many sound-file boxes of the list are in a score with their file
    // still to be asked for.
    static std::size_t countSoundFilesToLocate(const ImageList& list);

    EditorPaste(Editor& editor, Chooser& chooser, Pasteboard& pasteboard)
        : m_editor(editor)
        , m_chooser(chooser)
        , m_pasteboard(pasteboard)
        , m_anchors(editor)
    {
    }

    // ---- Relinking among a decoded list --------------------------------------------------
    // A tie runs only to a later object of the list.
    static void recreateTies(const ImageList& list);
    // A beam of which fewer than two members were copied leaves its first note unbeamed.
    static void recreateBeams(const ImageList& list);
    // A tuplet that finds fewer than two of its notes is logged and left as read.
    static void recreateTuplets(const ImageList& list);
    // Glissandi and tremolo beams as ties are: to a later object only.
    static void recreateGliss(const ImageList& list);
    static void recreateTremoloBeam(const ImageList& list);
    // As above, each group matching only objects of its own first note's score
    // (lists that mix parts of several scores); tuplets silently.
    static void recreateBeamsSameScore(const ImageList& list);
    static void recreateTupletsSameScore(const ImageList& list);
    // Smart slurs relinked by the ids their notes were copied with, among the
    // list only; or among the notes the paste entered.
    static void reconnectSlurs(const ImageList& list);
    static void reconnectSlursInWith(const ImageList& list, const ImageList& entered);
    // Every tuplet of the list makes room for the tuplets nested in it.
    static void adjustNestedTuplets(const ImageList& list);
    // Syllables pasted or put back find the syllable their hyphen runs to and
    // the note their extender holds to at the distances saved when they were
    // copied; a syllable without a saved distance keeps the partner it has.
    static void checkLyrics(const ImageList& list, ScoreView& score);
    // Every tied chain becomes its first note, lasting the whole chain.
    static ImageList swallowTies(const ImageList& list);
    // A copy takes its place in another score at a measure, an offset in
    // quarters and a staff of that measure's system: its score, fresh ids
    // (a chord's notes too, which keep the distances of their staves) and
    // the voice of the same number on that staff. Null, and the copy
    // untouched, when the system has no such staff.
    static LMStaff* placeCopyOnStaff(LMImage& image, int32_t measure, int32_t staff, float offset,
        const System& system, const MeasureInfo& info, ScoreView& score);

    // ---- Chords --------------------------------------------------------------------------
    // The list with notes of one measure, beat and voice joined into chords.
    static void buildChords(const ImageList& input, ImageList& output);
    // Merges the note into the note or chord of its place in the output, which
    // a new chord may replace; false when the place is free (or it is no note).
    static bool checkForExistingChord(const std::shared_ptr<LMNote>& note, ImageList& output, const PlaceTable& places);
    static void addToExistingChord(const std::shared_ptr<LMNote>& note, LMChord& chord);
    static std::shared_ptr<LMChord> buildChordFrom(
        const std::shared_ptr<LMNote>& existing, const std::shared_ptr<LMNote>& added);

    // ---- Placing -------------------------------------------------------------------------
    // At the cursor: measure, beat and staff of the score's insertion cursor.
    Outcome pasteImages(const ImageList& list, ScoreView& score);
    Outcome pasteImagesStartingAt(
        const ImageList& list, int32_t measure, int32_t staff, float offset, ScoreView& score);
    // Re-entered through the entry engine; false when it found no place.
    bool insertImageAtOn(
        const std::shared_ptr<LMImage>& image, int32_t measure, int32_t staff, float offset, ScoreView& score);
    Outcome exactPasteImages(const ImageList& list, ScoreView& score);
    // Decoded objects linked again as they were copied (ties, glissandi, tremolo
    // beams, chords, beams, tuplets), time signatures left out: what both exact
    // pastes place.
    ImageList relinkForExactPaste(const ImageList& images);
    // Inserted itself and registered in the score's open record.
    bool directInsertImageAtOnInScore(
        const std::shared_ptr<LMImage>& image, int32_t measure, int32_t staff, float offset, ScoreView& score);
    // The same, registering nothing.
    bool directInsertAtOnInScore(
        const std::shared_ptr<LMImage>& image, int32_t measure, int32_t staff, float offset, ScoreView& score);
    // Each object at its own stored measure and beat, on one staff index.
    void exactPasteImagesInScoreOnGNum(const ImageList& list, ScoreView& score, int32_t staff);
    // A placed note or chord takes the clef of its new staff (keeping its
    // pitch), the key's accidental and its groups' score.
    void recalcNoteOnInScore(LMNote& note, ScoreView& score);
    // The same for a copy about to be entered anew: its flags and stem start
    // afresh and a beam it ends lays out its stems again.
    void recalcNoteSafeOnInScore(LMNote& note, ScoreView& score);
    static void recalcRestInScore(LMImage& rest, ScoreView& score);
    // A chord placed on its staves lists its notes highest first again: they
    // move by their staves' distances, and a staff a lower note came from may
    // be missing, so the copy's order may no longer hold. Its outer notes,
    // its stem and the paste's redo read that order.
    static void orderPlacedChord(LMImage& image);
    // The staff steps that keep a pitch under another clef.
    static int32_t calcSteps(int32_t oldClef, int32_t steps, int32_t newClef);
    // A rest on the barline lasting its whole measure becomes the whole rest.
    static void checkFullMeasureRestInScore(LMImage& rest, const ScoreView& score);

    // ---- Commands ------------------------------------------------------------------------
    Outcome doPaste(ScoreView& score);
    // The paste, then its objects become the selection.
    Outcome doPasteAndSelect(ScoreView& score);
    Outcome doPasteExact(ScoreView& score);
    Outcome doQVPasteAt(int32_t measure, int32_t staff, float offset, ScoreView& score);

    // Reads plain text from another program as music notation text into the
    // score at its cursor, as one "Paste" step, changing nothing when it fails.
    // The program sets it (the interchange readers sit above editing); without
    // one, plain text is logged and not pasted.
    using PlainTextReader = std::function<Outcome(std::string_view text, ScoreView& score)>;
    void setPlainTextReader(PlainTextReader reader) { m_plainTextReader = std::move(reader); }

    // Text from another program is read from at most this many bytes.
    static constexpr std::size_t maxForeignTextBytes = std::size_t {8} << 20;

    // The text block rich text from another program makes, or nothing with
    // the reason: more than maxForeignTextBytes is refused unread.
    static std::shared_ptr<LMDimText> textFromRichText(std::span<const uint8_t> rtf, std::string& error);

    // ---- Fill across and down (EditorPasteFill.cpp) -------------------------------------
    // The pasteboard's music pasted count times in one "Paste" step: across,
    // one copy after another in time from the cursor, each one span of the
    // music's notes and rests after the last (music without notes or rests is
    // not pasted); down, at the cursor's time on successive staves of its
    // system, each copy as many staves lower as the music spans. Only our own
    // form counts, and only when the board lists it first: otherwise nothing
    // is pasted or recorded. Copies that would reach past what the score may
    // grow to, or below the system's last staff, are left out and counted.
    Outcome editorFillAcross(int32_t count, ScoreView& score);
    Outcome editorFillDown(int32_t count, ScoreView& score);

    // ---- Exact paste at a position (EditorPasteExact.cpp) ------------------------------
    // The pasteboard's music placed exactly at a measure, beat and staff index,
    // in one "Paste" step; nothing is recorded when the board has none of our form.
    Outcome doPasteExactAt(int32_t measure, float beat, int32_t staff, ScoreView& score);
    // Each object at the position plus its paste offset (normalised across
    // measures, growing the score within its limit), on its saved staff moved
    // by the staff index less the saved staff of the earliest note or rest;
    // registered in the open record. Places past the growth limit are left out.
    Outcome exactPasteImagesAt(const ImageList& list, int32_t measure, float beat, int32_t staff, ScoreView& score);
    // The same from the score's cursor, each object on its saved staff moved by
    // the cursor's staff index.
    Outcome exactPasteImagesInScore(const ImageList& list, ScoreView& score);
    // The same from the very start of the score, each on its saved staff; the
    // caller opens the record.
    Outcome exactPasteImagesFromBeginningInScore(const ImageList& list, ScoreView& score);
    // An object that keeps its identity (score, image ids) re-anchored at a
    // measure, an offset in quarters from its start and a staff index of the
    // measure's system, and put into its voice's measure, links it was lifted
    // with restored. Nothing is registered; false when the place does not exist.
    static bool directInsertImageShiftAtOnInScore(const std::shared_ptr<LMImage>& image, int32_t measure,
        float offset, int32_t staff, ScoreView& score, Editor& editor);
    // The earliest and latest note of a list by measure and beat (of equal
    // places the first listed); nullptr without notes.
    static LMNote* findTrueFirstNote(const ImageList& list);
    static LMNote* findTrueLastNote(const ImageList& list);

    // ---- Stems of pasted and imported notes (EditorPasteExact.cpp) ---------------------
    // Automatic direction and default length, through the chord for its notes.
    static void resetStems(const ImageList& list);
    // Stem ends where the imported data put them (lastSteps staff steps above
    // the bottom line, direction kept); notes without one as resetStems does,
    // a chord once, through its main note.
    static void resetStemsFromData(const ImageList& list);

    // ---- Spatial paste (EditorPasteSpatial.cpp) ----------------------------------------
    // The pasteboard's music re-timed onto the rhythm of the cursor's staff:
    // unit k of the music (a quarter, or a quarter of one for each target note
    // of velocity 80) lands on the k-th note or rest from the cursor's measure
    // on, stretched linearly between them. Notes and rests become graphic ones,
    // time signatures free-standing ones. The time covered is cleared first
    // ("Delete"), then the music pasted ("Paste"); what falls outside the grid
    // is left out and counted.
    Outcome spatialPaste(ScoreView& score, const SpatialTimeView& spatialTimeView = {});
    // Target times (quarters from the cursor, three decimals) into targets, and
    // the music's unit at each into units, which ends with the total.
    void buildBeatPosArray(const ScoreView& score, int32_t measure, float beat, int32_t gStaff,
        std::vector<float>& targets, std::vector<float>& units);
    // The grid interval holding a position: -1 below the first entry;
    // notFound for an empty grid or a position not below the last entry.
    static constexpr int64_t notFound = INT64_MAX;
    static int64_t findIndexOfBeatIn(float position, const std::vector<float>& units);
    // Maps, clears the covered time and pastes; answers what was placed and left out.
    Outcome mapPasteListIntoAnd(ImageList& list, int32_t gStaff, ScoreView& score, const std::vector<float>& targets,
        const std::vector<float>& units, const SpatialTimeView& spatialTimeView);
    // Free-standing time signatures and barlines moved by the settings' offsets.
    static void adjustTimeSigPositions(const ImageList& list, const SpatialTimeView& spatialTimeView, ScoreView& score);

    // Our own form from the pasteboard, decoded for the paste running; an
    // error when the board has none or it cannot be read.
    PasteboardArchive::Decoded readPasteboard(int32_t activity) const;
    // Decoded, ties, glissandi and tremolo beams relinked, tied chains merged:
    // the list the re-entering pastes place.
    static ImageList prepareForPaste(ImageList decoded);
    // What the paste just made: the objects of the score's open record.
    static ImageList pastedObjects(const ScoreView& score);
    // The steps both recomputations share, the paste's own where reentered:
    // a placed note (a chord's members) counted on the clef of the staff it
    // now stands on, its pitch kept.
    static void recalcPlacedNote(LMNote& note, ScoreView& score, bool reentered);

private:
    // Each object at an origin plus its paste offset, on its saved staff plus a shift.
    Outcome placeExactly(const ImageList& list, int32_t measure, float origin, int32_t staffShift, ScoreView& score);
    // The exact paste's beams lay out their stems once all members stand.
    static void layOutPastedBeams(const ImageList& list);
    Outcome placeList(
        const ImageList& list, int32_t measure, int32_t staff, float offset, bool exact, ScoreView& score);
    // Our own form placed at a position, whatever the board lists first.
    Outcome pasteOwnAt(int32_t measure, int32_t staff, float offset, ScoreView& score);
    // What the pasteboard offers when it does not start with our own form.
    Outcome pasteForeign(const std::vector<std::string>& types, ScoreView& score);
    bool insertItself(const std::shared_ptr<LMImage>& image, int32_t measure, int32_t staff, float offset,
        ScoreView& score, bool registered);

    Editor& m_editor;
    Chooser& m_chooser;
    Pasteboard& m_pasteboard;
    EditorAnchors m_anchors;
    PlainTextReader m_plainTextReader;
};

} // namespace tessarel
