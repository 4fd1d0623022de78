#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/score/MeasureTimeline.h"
#include "platform/graphics/Geometry.h"
#include "editing/commands/Transposer.h"

namespace tessarel {

class Chooser;
class CypherStruct;
class LMAncient;
class LMCypher;
class Colour;
class LMBeam;
class LMFreeGraphic;
class LMText;
struct LabelFont;
class LMTremoloBeam;
class KeptNoteValues;
class LMImage;
class LMNote;
class LMRest;
class Undoer;
class LMSmartSlur;
class LMStaff;
class LMTuplet;
class Score;
class ScoreView;
class TupletData;

// The editing commands' service to the rest of the program; here the time
// arithmetic between score positions (measure, beat) that lines, pedals, trills,
// lyrics, tuplets, paste and entry ask for. One editor serves every score: each
// operation takes the score it works on, and the editor keeps the running
// measure totals of the score it was last asked about.
//
// Two units never mix: beat positions count the measure's meter unit from its
// barline, durations and offsets count quarter notes.
class Editor {
public:
    // Quarters from beat b1 of measure m1 to beat b2 of measure m2: within one
    // measure the beat difference in the measure's beat unit, across measures the
    // rest of the first, the measures between and the part of the last. Negative
    // when the second position comes first; 0 when either measure lies outside
    // the score.
    float calcDurFromToInScore(int32_t m1, float b1, int32_t m2, float b2, const Score& score);
    // Quarters from (measure, beat) to the event's position.
    float countDurFromToInScore(int32_t measure, float beat, const LMImage& event, const Score& score);
    // The same, with measures past the end of the score counted as copies of its
    // last measure (the tempo map reaches beyond the last measure). 0 when the
    // end measure is negative; the start measure must not be.
    float calcExDurFromToInScore(int32_t m1, float b1, int32_t m2, float b2, const Score& score);
    // The x (from the measure spine) reached by a duration from a beat of a
    // measure; the measure moves to the one reached. An end on a barline stays in
    // the earlier measure; past the end of the score the last measure repeats.
    // 0 for a start measure outside the score.
    float calcXPositionStartingAtWithInScore(int32_t& measure, float beat, float duration, const Score& score);

    // An offset in quarters from the start of a measure, normalised into the
    // measure it falls in; the measure moves with it. An offset down to -0.124
    // quarters stays as a small negative offset of the later measure; one before
    // the start of the score gives (0, 0). A negative measure stays as it is.
    // Measures past the end (reached, or given) are appended to the score, at most maxMeasuresGrown
    // at a time: further than that, the position is refused with a log line and
    // the measure becomes -1, which callers take as no position.
    float calcNewPosWith(int32_t& measure, float offset, Score& score);
    // The offset first rounded to whole quarters (iRound).
    float calcNewPosApproxWith(int32_t& measure, float offset, Score& score);
    // Grace notes belong to the barline they lead to: 0.95 quarters either side.
    float calcNewPosGraceWith(int32_t& measure, float offset, Score& score);
    static constexpr int32_t maxMeasuresGrown = 1000;
    // Appends measures, copies of the last one, until the measure exists; false
    // (with a log line) for a score without measures or beyond the growth limit.
    static bool appendMeasuresThrough(Score& score, int32_t measure);

    // The earliest note or rest of the list on the staff of the first one found,
    // or the list's first object when it holds none; nullptr for an empty list.
    static LMImage* findFirstNote(std::span<LMImage* const> list);
    // Whether the candidate lies strictly earlier than the object found, on the
    // same staff.
    static bool checkNotePositions(const LMImage& found, const LMImage& candidate);

    // A tuplet over the events (at least two; a chord's notes stand for their
    // chord) as an imported tuplet tag describes it; none for fewer events or a
    // ratio below 1. The nested form links the events at the inner level and lets
    // the outer tuplet make room.
    std::shared_ptr<LMTuplet> forceTupletDataOn(const TupletData& data, std::span<LMImage* const> events);
    std::shared_ptr<LMTuplet> forceNestedTupletDataOn(const TupletData& data, std::span<LMImage* const> events);

    // The barlines at the end of a measure become invisible (kind 28), each span
    // keeping the kind it had and registered with the score's open undo record;
    // reInstateBarlineAt gives every invisible span its kept kind back. Negative
    // measures and measures no page holds change nothing.
    static void makeNoBarlineAt(int32_t measure, ScoreView& score);
    static void reInstateBarlineAt(int32_t measure, Score& score);

    // ---- The command protocol (EditorProtocol.cpp) ------------------------------------------
    // Every command marks the areas its objects covered before it changes them
    // and the areas they cover after, so the drawing pass repaints both.
    using ImageList = std::vector<std::shared_ptr<LMImage>>;

    // Marks each object's cached bounds, as they were before the change.
    static void setEraseRectInScore(const ImageList& list, ScoreView& score);
    // The protocol of a command that changes each selected note `fits` accepts:
    // the record of `kind` opens before the selection is looked at (an empty
    // selection leaves an empty record), and every note changed is kept as a copy,
    // so undo gives each note what it had, whatever the command set.
    static void changeSelectedNotesKeepingCopies(ScoreView& score, int32_t kind,
        const std::function<bool(const LMNote&)>& fits, const std::function<void(LMNote&)>& change);
    // The same protocol for a command that changes only the fields `values`
    // lists: the record keeps those values of each changed note in place of a
    // copy, which a select-all of a large score can afford.
    static void changeSelectedNotesKeepingValues(ScoreView& score, int32_t kind, const KeptNoteValues& values,
        const std::function<bool(const LMNote&)>& fits, const std::function<void(LMNote&)>& change);
    // Recomputes each object's bounds, stores and marks them; marks the score
    // changed and for the OpenMusic link. A lone header text refreshes the whole
    // page instead.
    static void setRedrawMeasuresInScore(const ImageList& list, ScoreView& score);
    // The same for the objects of one list followed by another's, as one list.
    static void setRedrawMeasuresInScore(
        std::span<const std::shared_ptr<LMImage>> first, std::span<const std::shared_ptr<LMImage>> then,
        ScoreView& score);
    // Re-lays out the system that holds the beam's first member.
    static void redrawBeam(const LMBeam* beam, ScoreView& score);
    // One stem handle per chord and per beam is dragged: later notes whose
    // chord or beam already has a member in the list give up their stem point.
    static void cleanEditList(ImageList& editList);
    // No other member of the beam (or of a chord in it) is in the list.
    static bool isUnique(const LMNote& note, std::span<LMImage* const> beamMembers, const ImageList& list);
    // No other note of the chord is in the list.
    static bool newChord(const LMNote& note, std::span<const std::shared_ptr<LMNote>> chordNotes,
                         const ImageList& list);
    // Stable time order: by measure, then by beat within it.
    static void sortNotes(ImageList& list);
    static LMImage* firstNote(const ImageList& list);
    static LMImage* firstNoteOrLute(const ImageList& list);
    // Offsets recomputed from the object's points and its measure's rectangle
    // widened to hold it.
    static void adjustMovedImage(LMImage& image, ScoreView& score);
    static void adjustMovedImages(const ImageList& list, ScoreView& score);
    // ---- Commands on the selection: slurs, stems, ties, sizes, clefs, transposition,
    // enharmonics, rests, accidentals and voices (EditorSlurs.cpp, EditorStems.cpp,
    // EditorTranspose.cpp, EditorRests.cpp) ----------------------------------------------
    // Each works on the score's selection, opens its own undo record on the
    // score's list, and marks for redrawing what the objects covered before and
    // cover after.
    Transposer& transposer() { return m_transposer; }
    const Transposer& transposer() const { return m_transposer; }

    // Slur: one smart slur over the selection, or one over the objects of each
    // selection rectangle when there are several (and the tool is not the range
    // tool); every slur in one "Image Added" record.
    void smartSlur(ScoreView& score, std::span<const Rect> selectionRects = {});
    // One slur over the score's present selection.
    void doSingleSlur(ScoreView& score);
    // A smart slur over the notes of the list, placed, listed with the score and
    // registered in the open record; nullptr when the list holds no note.
    std::shared_ptr<LMSmartSlur> doSmartSlurWith(std::span<const std::shared_ptr<LMImage>> list, ScoreView& score);
    // The same, then turned to the side a GMN slur asked for (-1 none, 0 above, 1 below).
    std::shared_ptr<LMSmartSlur> doSmartSlurWithAndData(
        std::span<const std::shared_ptr<LMImage>> list, int32_t aboveOrBelow, ScoreView& score);
    // The three-point slur over numbered-notation notes; the list keeps only what
    // the slur spans.
    std::shared_ptr<LMImage> doSingleSlurWith(ImageList& list, ScoreView& score);
    // ---- Tablature slurs and ties (EditorTablature.cpp) ----------------------------------------
    // Placement 2 draws below the characters, any other value above.
    static constexpr int32_t tabPlacementBelow = 2;
    // One slur from the first to the last selected tablature character of the
    // first one's system, the characters before the last then sounding until
    // the next; in a "Notes Tied" record of its own that keeps copies of the
    // characters and the slur. Fewer than two characters open no record.
    void editFormTabSlur(int32_t placement, ScoreView& score);
    // Ties between the selected characters of the first one's system that
    // sound the last one's key, the chain's durations gathered on its first
    // character; recorded as the slur is.
    void editFormTabTie(int32_t placement, ScoreView& score);
    // The list keeps only the characters the slur or tie takes.
    void doTabSlurWith(ImageList& list, int32_t placement, ScoreView& score);
    void doTabTieWith(ImageList& list, int32_t placement, ScoreView& score);
    // Every character but the last sounds for its whole duration.
    static void setTabRelDurs(const ImageList& list);
    static void keepTabsOfSystem(ImageList& list, const ScoreView& score);
    static void keepTabsOfOnePitch(ImageList& list, const ScoreView& score);

    // ---- Western, early and numbered notation (EditorNotations.cpp) -----------------------------
    // What a conversion did: the objects made, and the notes it left as they
    // were because the notation has no glyph for their key.
    struct NotationConversion {
        ImageList made;
        int32_t leftOut = 0;
        // Empty unless notes were left out; then says how many.
        std::string message;
    };
    // Notes and rests become early-notation notes; notes outside keys 58-81
    // stay where they are and are counted, notes that continue a tie are
    // carried by the first note's tie sign. The new notes are one "Paste"
    // record, the converted sources deleted in a "Delete" record after it.
    NotationConversion convertToAncient(const ImageList& list, ScoreView& score);
    // Notes and rests become numbered notes in a key, with extenders for notes of
    // two beats and more, simultaneous numbers stacked and ties carried over
    // within this conversion only.
    NotationConversion convertToCypherInKey(const ImageList& list, int32_t key, ScoreView& score);
    // Numbered or early notes become western notes and rests (extenders give none).
    NotationConversion convertToWestern(const ImageList& list, Chooser& chooser, ScoreView& score);
    NotationConversion convertToWesternFromAncient(const ImageList& list, Chooser& chooser, ScoreView& score);
    // Early notes to numbered notes in key 0, through western notes.
    NotationConversion convertToCyperFromAncient(const ImageList& list, Chooser& chooser, ScoreView& score);
    // The early note of a western note or rest, filed in its measure; nullptr
    // for a key outside the notation, a note ending a tie or no note at all.
    std::shared_ptr<LMAncient> createNewAncientUsing(const LMImage& source, ScoreView& score);
    // The numbered descriptor of a western note or rest in a key.
    static std::shared_ptr<CypherStruct> createCypherFromInKey(const LMImage& source, int32_t key);
    // The numbered note of a western note or rest, filed in its measure.
    std::shared_ptr<LMCypher> createNewCypherUsingInKey(const LMImage& source, int32_t key, ScoreView& score);
    // The dash prolonging a numbered note by one beat, offset beats after it.
    std::shared_ptr<LMCypher> createExtender(const LMImage& source, float offset, int32_t key, ScoreView& score);
    // Of two numbers sounding together on one staff, the lower moves six steps.
    static void checkForCypherChords(const ImageList& list);
    static void resetExtensions(const ImageList& list);
    // Deletes the objects (not the tuplets, time signatures or clefs) in a
    // "Delete" record.
    void doDeleteWithList(const ImageList& list, ScoreView& score);
    // Ties the selected numbered notes (a single one to the number before it
    // on its line) in a "Notes Tied" record; forceTie ties each to the next
    // numbered note whatever its line, dashed draws the ties dashed.
    void tieCypherNotes(ImageList& list, bool forceTie, bool dashed, ScoreView& score);
    static void addPreviousCypher(ImageList& list, ScoreView& score);
    static void doCypherTies(const ImageList& list, bool forceTie, bool dashed);

    static Point findHighestPoint(std::span<const std::shared_ptr<LMImage>> list, float startY, float endY);
    static Point findLowestPoint(std::span<const std::shared_ptr<LMImage>> list, float startY, float endY);
    static bool allNotesUp(std::span<const std::shared_ptr<LMImage>> list);
    static void setRelDurs(std::span<const std::shared_ptr<LMImage>> list);

    // Size, stems, ties and clefs.
    void changeImageSize(float size, ScoreView& score);
    void flipSelectedStems(ScoreView& score);
    // The flip of one note, chord or rest; its own inverse, so undo runs it again.
    static void doStemFlipInScore(LMImage& image, Score& score);
    void flipSelectedTies(ScoreView& score);
    // A large list's stem flip with the measures it holds whole (MeasureRun,
    // none with a slur) flipped side by side (MeasureWorkers), the rest after
    // on this thread; the same flips, measure areas and redraw marks, in the
    // same order, as a walk of the list. `recording` (the command's) lists
    // each note and rest in the record, and only those flip; without it (the
    // undo) every object flips. Needs the list to be its own list of stems
    // (chordsAsListed, each measure once): else, or when small, it does
    // nothing and returns false. `before` runs once it is known to go, before
    // its first mark. The list's extended areas are marked last, as
    // setRedrawMeasuresInScore's walk marks them.
    static bool flipStemsByMeasure(std::span<const std::shared_ptr<LMImage>> list, Undoer* recording, Score& score,
        const std::function<void()>& before = {});
    // The same for a tie flip: notes flip, the command's recorded. The list
    // needs each object once and a measure gone whole (lone notes).
    static bool flipTiesByMeasure(std::span<const std::shared_ptr<LMImage>> list, Undoer* recording, Score& score,
        const std::function<void()>& before = {});
    // After a clef change under the selected notes: each keeps its pitch under
    // the clef now in force. No undo, no redraw (the clef command redraws).
    static void adjustNotesToNewClef(ScoreView& score);

    // Transposition by the transposer's interval and direction, and enharmonic
    // respelling one letter up (1) or down (-1).
    void editDoTranspose(ScoreView& score);
    // How a walk changes one note (a lone note or a chord's member), in place
    // of the plain move by the interval: the respelling's leaves the notes it
    // finds no letter for; the undo and redo put the notes the record kept on
    // the letters and signs it kept (UndoRecord::KeptSpelling).
    using NoteStep = std::function<void(LMNote&, AccidentalRecheck*)>;
    // The transposition of a list (the command's, undo's and the remote
    // command's): notes by the interval (or by `step`, when given), the signs
    // that go with them by its diatonic steps, then their chords and beams.
    // Needs none of the panel's state.
    static void performTranspose(
        std::span<const std::shared_ptr<LMImage>> list, int32_t interval, const NoteStep& step = {});
    // The chords of the listed notes back in their high-to-low order where a
    // member moved past another, each placed again.
    static void orderChordsOf(std::span<const std::shared_ptr<LMImage>> list);
    // One note, or a chord's notes, moved by a spelled interval.
    // With a recheck, the note's measure may decide its accidentals later
    // (AccidentalRecheck).
    static void transposeNoteOrChord(LMNote& note, int32_t interval, AccidentalRecheck* recheck = nullptr);
    // The same, each note changed by the step.
    static void transposeNoteOrChord(LMNote& note, AccidentalRecheck* recheck, const NoteStep& step);
    void editEnharmonic(int32_t direction, ScoreView& score);
    // A transposition (`signsAndStems`: the signs that go with the notes move
    // by its diatonic steps, and the notes' chords and beams are set after) or
    // a respelling (notes only) of a list, as the commands and their undo run
    // it. A measure the list holds whole (MeasureRun) takes every step at once
    // while its notes are in the cache: each object marked where it stood
    // (its bounds, then `mark`, which records it), changed, the measure
    // decided, its groups' stems set and its areas measured and marked, before
    // the next measure is read; measures gone whole one after another change
    // side by side (MeasureWorkers), the marks and `mark` kept in list order. The rest of the list takes the same steps list-wide
    // after, marked as it is met. Returns false when no measure went whole:
    // then the list's areas are left to the caller, as the list-wide way left them.
    // `step`, when given, changes each note instead of the plain move (a
    // transposition's signs still move by the interval's steps).
    // `mark` is told of each object before it moves, on the caller's thread,
    // and whether it moves only after the walk has told of every object
    // (`later`: the objects outside measures gone whole) rather than at once.
    // With `columns`, every note of the measures the list reaches keeps its
    // column and shown sign in that undoer's record (Undoer::keepColumnsOf),
    // each measure's before it changes: a measure gone whole as the walk
    // meets it, the rest once the walk has marked every object.
    using ListingMark = std::function<void(const std::shared_ptr<LMImage>&, bool later)>;
    static bool transposeByMeasure(std::span<const std::shared_ptr<LMImage>> list, int32_t interval,
        bool signsAndStems, Score& score, const ListingMark& mark, const NoteStep& step = {},
        Undoer* columns = nullptr);

    // The marked range of the page view: staves (global numbers) and measures,
    // both ends included.
    struct MarkedRange {
        int32_t startStaffNum = 0;
        int32_t endStaffNum = 0;
        int32_t startMNum = 0;
        int32_t endMNum = 0;
    };
    // Fills the empty time of the range with rests, in one "Paste" record; only
    // when the score's range is complete (edit mode 4).
    void editInsertRests(ScoreView& score, const MarkedRange& range);
    void editAddAccidental(int32_t accidental, ScoreView& score);
    // Each selected note's accidental one step up (+1) or down (-1), from the
    // one its key gives it when it shows none; held between double flat and
    // double sharp, and shown.
    void rotateAccidental(int32_t step, ScoreView& score);
    // The notes and rests of the list moved into a voice of their staff; out
    // receives what now stands for them there (chords in place of notes).
    static void transferImagesToVoice(std::span<const std::shared_ptr<LMImage>> list, ImageList& out, int32_t voice,
        Score& score);
    // Chords in place of their notes, once each; rests and moveable tuplets
    // stay; other kinds drop out. The GMN form keeps every other kind.
    static void recreateChords(std::span<const std::shared_ptr<LMImage>> list, ImageList& out);
    // Whether recreateChords would give the list back as it stands (into an
    // empty out): no chord's note, no other kind, no note or chord twice.
    static bool chordsAsListed(std::span<const std::shared_ptr<LMImage>> list);
    static void recreateChordsGuido(std::span<const std::shared_ptr<LMImage>> list, ImageList& out);

    // ---- Visibility toggles (EditorVisibility.cpp) ------------------------------------------
    // Each inverts one display flag of the fitting objects of the score's
    // selection and leaves one undo step, also when nothing fits: stems of notes
    // and rests (36), ledger lines (35) and accidental brackets (37) of notes,
    // the hidden flag of imported pictures (96). The ledger and bracket steps
    // register the whole selection, the others only what they switch.
    static void editShowStems(ScoreView& score);
    static void editShowLedgers(ScoreView& score);
    static void editShowAccBrackets(ScoreView& score);
    static void editToggleGraphics(ScoreView& score);

    // ---- Object settings (EditorObjectSettings.cpp) -------------------------------------------
    // Fill method, line and fill colour of a drawn graphic (a curve included), or
    // the text colour of a text; other objects stay as they are.
    static void setGraphics(LMImage& object, int32_t fillMethod, const Colour& lineColour, const Colour& fillColour,
        const Colour& textColour);
    // The object joins the staff: its steps are counted from where it stands on
    // the new staff (the second point of a graphic too), it is adjusted to the
    // staff, and a note takes its key number and stem again.
    static void changeToStaff(LMImage& object, LMStaff* staff, Score* score);
    // The object (a chord note: its chord) moves to the same measure of the voice;
    // a note or rest takes the stem side of its place in the staff.
    static void doSwitchToWithInScore(int32_t voice, int32_t placeInStaff, const std::shared_ptr<LMImage>& object,
        Score& score);
    // The old object leaves the list of its voice and measure; the new one joins
    // the list of its own voice and measure. Neither is otherwise changed.
    static void swapImagesInScore(const std::shared_ptr<LMImage>& oldObject, const std::shared_ptr<LMImage>& newObject,
        Score& score);

    // ---- Beams, tuplets, ties, merges, swallowed ties and splits ---------------------------
    // (EditorBeams.cpp, EditorTuplets.cpp, EditorTies.cpp) Each command works on
    // the score's selection, opens its own undo record before it changes
    // anything and marks for redrawing what it changed. The selection
    // rectangles are the page view's; a list of one means the selection itself.
    void editUnbeamNotes(ScoreView& score);
    void editBeamGroups(ScoreView& score, std::span<const Rect> selectionRects);
    void doSingleBeam(ScoreView& score);
    // Answers the objects beamed (empty when no beam was made).
    ImageList doSingleBeamWith(const ImageList& list, ScoreView& score);
    void beamNotes(ScoreView& score);
    // Neither records undo nor takes old beams away.
    void doVariableSingleBeamWith(const ImageList& list, Score& score);
    void doFixedSingleBeamWith(const ImageList& list, Score& score);
    static bool checkValidBeam(const ImageList& list, const Score& score);
    void editBeamOnBeat(ScoreView& score);
    void beamOnBeatUsingInScore(const ImageList& list, ScoreView& score);
    // Every object that loses its old beam is recorded, members outside the
    // group included, so undo gives each back the beam it had.
    void buildBeamWith(const ImageList& group, ScoreView& score);
    // Beams that lost their members and may be linked again: a group whose
    // objects are exactly a kept beam's former members takes that beam back
    // (same object, same id) instead of a new one.
    using BeamPool = std::vector<std::shared_ptr<LMBeam>>;
    // The same regrouping on any score: what loses a beam is recorded only
    // with a recorder; kept beams are taken from the pool when they fit.
    void beamOnBeatUsingInScore(const ImageList& list, Score& score, Undoer* recorder, BeamPool* kept);
    // The same, each beam made anew (not taken from `kept`) also told to
    // `made` in the order made: a walk whose ids are deferred (DeferredIDs)
    // gives those beams their ids after.
    void beamOnBeatUsingInScore(
        const ImageList& list, Score& score, Undoer* recorder, BeamPool* kept, BeamPool* made);
    void buildBeamWith(const ImageList& group, Score& score, Undoer* recorder, BeamPool* kept);

    // ---- For importers that rebuild a score (EditorImportGroups.cpp) ----------------------
    // Empties the score: every shown time signature and every object of every
    // voice goes, links let go; the measures stay. Records and redraws nothing.
    static void deleteAllImagesInScore(ScoreView& score);
    // One beam over the notes and rests of the list on the first one's system,
    // moved into its voice; old beams of the members are taken away. Copies go
    // in the open record of the score's own undo list. Fewer than two: nothing.
    static void doSingleBeamWithInScore(const ImageList& list, ScoreView& score);

    // ---- Rhythm commands (EditorDurations.cpp) ------------------------------------------------
    // The object's whole beam group dissolved (members and runs), then its
    // stem, or its chord's, found again.
    static void quickUnbeam(LMImage& object);
    // Whether changing the object's value, taking its beam away and beaming
    // its measure anew reach nothing outside its measure: no chord (a chord's
    // note changes its chord, and the chord may be listed too), and a beam, if
    // any, whose members all stand in the measure. A large list whose entries
    // all answer yes changes its measures side by side.
    static bool durationChangeStaysInMeasure(LMImage& image);
    // Each note and rest of the selection recorded (149, 151), unbeamed and
    // halved or doubled; then the selection is beamed anew by beats, a group
    // that stays as it was keeping its beam. The record keeps the dissolved
    // groups for undo.
    void doHalfRhythm(ScoreView& score);
    void doDoubleRhythm(ScoreView& score);

    void editFormTuplet(ScoreView& score);
    void editFormNestedTuplet(ScoreView& score) { (void)score; }
    void editShowRatio(ScoreView& score);
    void editShowNoteRatio(ScoreView& score);
    void editFlipTuplet(ScoreView& score);
    void editHideTuplets(ScoreView& score);
    void editHideBracket(ScoreView& score);

    // The window's tie-anything switch and its default tie shape (true: dotted),
    // which every tie made here takes; the tie commands take the shape from the
    // preferences when they start.
    bool forceTie() const { return m_forceTie; }
    void setForceTie(bool on) { m_forceTie = on; }
    bool getTieType() const { return m_tieType; }
    void setTieType(bool dotted) { m_tieType = dotted; }

    void editTieGroups(ScoreView& score, std::span<const Rect> selectionRects);
    void editTieNotes(ScoreView& score);
    // A tie that either note had to a third note is taken from that note too,
    // and the third note is recorded in the undoer's open record when one is given.
    void doTies(const ImageList& list, Undoer* undoer = nullptr);
    void doForceTies(const ImageList& list);
    static void addPreviousNote(ImageList& list, const Score& score);
    void editUntieNotes(ScoreView& score);
    void editSlurLastNote(ScoreView& score);
    static bool singleNoteSlur(const ImageList& list);
    void editMergeNotes(ScoreView& score);
    void doMerge(const ImageList& list, Score& score, Undoer* undoer = nullptr);
    void mergeTheseNotes(const ImageList& run, Score& score, Undoer* undoer);
    void mergeTheseRests(const ImageList& run, Score& score, Undoer* undoer);
    void editSwallowTies(ScoreView& score);
    // Consumes the list; answers it without the notes swallowed.
    ImageList swallowTies(ImageList& list, Score& score);
    void removeNextTie(LMNote& note, ImageList& list, ImageList& result, Score& score);
    void splitNoteBy(LMImage& image, float length, ScoreView& score);
    void doSplit(LMNote& note, float firstLength, float secondLength, ScoreView& score);
    // A new sounding length of a note or rest is the chooser's
    // (Chooser::alterNoteTo, Chooser::alterRestTo).

    // ---- Arrow moves and alignment (EditorArrows.cpp) -----------------------------------------
    // Every selected object one arrow step in the direction of the code (1 up,
    // 2 down, 3 left, 4 right; any other moves nothing): a staff space of its
    // own staff with the grid on, else 1 point. Notes move their head only,
    // smart slurs stay with their notes, everything else moves whole; one
    // "Image Moved" record. A selection led by a note hands the note's steps to
    // the chooser's next quick-key note, whatever the code.
    void arrowMove(int32_t code, bool gridOn, ScoreView& score, Chooser* chooser);
    // The object's selected points one arrow step; records nothing.
    static void adjustImageByArrow(LMImage& image, int32_t code, bool gridOn);
    // The offset of one arrow step (page y grows upwards).
    static Point arrowOffset(int32_t code, float step);
    // The selection lined up under (vertical) or beside (horizontal) the first
    // selected object, which stays; one "Image Moved" record when anything is selected.
    void editAlignVertical(ScoreView& score);
    void editAlignHorizontal(ScoreView& score);

    // ---- Velocity ramps and hairpin settings (EditorVelocities.cpp) ---------------------------
    // The selected notes' velocities along a ramp from start (earliest note) to
    // end (latest), in proportion to elapsed quarters; held within 1..127
    // (the direction kept); a ramp of no length leaves every note at start.
    // One "Change Velocity Values" record; the score is marked changed.
    void crescendoFromTo(int32_t start, int32_t end, ScoreView& score);
    static constexpr int32_t minRampVelocity = 1;
    static constexpr int32_t maxRampVelocity = 127;
    static int32_t rampVelocity(int32_t start, int32_t end, float elapsed, float length);
    // Every selected hairpin opens (choice x 0.5 + 1) staff spaces of its own
    // staff; each is copied into one "Image Moved" record.
    void doCrescThickness(int32_t choice, ScoreView& score);
    // Every selected hairpin joins the staff just above its first point.
    void editAssociateToStaff(ScoreView& score);

    // ---- Glissandi (EditorGlissandi.cpp) --------------------------------------------------------
    // Notes more than this many measures apart are never joined.
    static constexpr int32_t maxGlissMeasures = 19;
    // The selection joined pairwise (1->2, 3->4 ...) by glissandi of the type
    // and line kind; the end notes leave the selection list.
    void editorGlissNotes(int32_t type, int32_t lineKind, ScoreView& score);
    // The pairing itself: each note joins the next note of the list at another
    // time within reach, which then leaves the list.
    static void doGliss(ImageList& list, int32_t type, int32_t lineKind);
    // The glissandi starting at the selected notes taken away; an end note
    // selected alone keeps its glissando.
    void editorRemoveGliss(ScoreView& score);
    void editorChangeGliss(int32_t type, ScoreView& score);
    // The list's first and last notes joined (type 1); nothing recorded.
    static void createGlissFrom(const ImageList& list);
    // The glissando panel's shift buttons: every selected note's start offset
    // lowered, or its end offset raised, by the button's units; one record
    // ("Shift Gliss Start/End Position") holding a copy of each note.
    void shiftGlissStart(int32_t units, ScoreView& score);
    void shiftGlissEnd(int32_t units, ScoreView& score);

    // ---- Tremolo beams and fingered tremolos (EditorTremolos.cpp) --------------------------------
    // A tremolo beam of the strokes from the list's first to its last note (each
    // standing for its chord), in a "Change Tremolo Beams" record that also holds
    // the partners of beams it replaces; false when the ends are not notes.
    bool createTremoloBeams(const ImageList& list, int32_t strokes, ScoreView& score);
    // The beams starting at the list's notes taken off both their notes, recorded.
    void clearTremoloBeamsFrom(const ImageList& list, ScoreView& score);
    // A fingered tremolo of three strokes (or the number given) between the
    // list's first and last notes, both rewritten to twice the time between
    // them; nothing when that time gives no written value. Nothing recorded.
    std::shared_ptr<LMTremoloBeam> createFingeredTremFrom(const ImageList& list, ScoreView& score)
    {
        return createFingeredTremFromWithNum(list, 3, score);
    }
    std::shared_ptr<LMTremoloBeam> createFingeredTremFromWithNum(const ImageList& list, int32_t strokes, ScoreView& score);
    // Both ends' notes take the code of the value 2 x span (quarters); false,
    // changing nothing, when that gives no value.
    static bool adjustNotesWith(LMNote& first, LMNote& last, float span);
    static int32_t fingeredTremoloCode(const LMNote& first, float span);

    // ---- Range builders of line graphics (EditorRangeBuilders.cpp) -------------------------------
    // The range tool's marks: measures, global staves and page x of both ends.
    struct LineRange {
        int32_t startMNum = 0;
        int32_t startStaffNum = 0;
        float startX = 0.0f;
        int32_t endMNum = 0;
        int32_t endStaffNum = 0;
        float endX = 0.0f;
        // Taken from the selected notes rather than the range tool's marks:
        // the builders make their lines in any tool mode.
        bool fromSelection = false;
    };
    // The range from the first to the last selected note or rest (by measure
    // and beat) over the staves they stand on, from the left of the first to
    // the right of the last; none without one.
    static std::optional<LineRange> rangeOfSelection(const ScoreView& score);
    // The score's tool mode in which the builders make anything.
    static constexpr int32_t rangeToolMode = 3;
    // Each builder opens one "Image Added" record (also outside the range tool,
    // where it makes nothing), makes one object per staff of the range from
    // its start to its end in staff order, deselects the selection and
    // redraws it. Shift held makes hairpins start or end from nothing.
    void editBuildCresc(ScoreView& score, Chooser& chooser, const LineRange& range, bool shift);
    void editBuildDecresc(ScoreView& score, Chooser& chooser, const LineRange& range, bool shift);
    void editBuildOctava(ScoreView& score, Chooser& chooser, const LineRange& range);
    void editBuildOctavaBasso(ScoreView& score, Chooser& chooser, const LineRange& range);
    void editBuildTrill(ScoreView& score, Chooser& chooser, const LineRange& range);
    void editBuildLine(ScoreView& score, Chooser& chooser, const LineRange& range);
    // Line type and dash kind given; the selection stays selected and nothing
    // else is redrawn.
    void editBuildLineWithType(int32_t lineType, int32_t dashKind, ScoreView& score, Chooser& chooser,
        const LineRange& range);
    // Pedal lines below the notes: start line (10), start bracket (24),
    // middle-to-end (25), end bracket (15).
    void editBuildPedal(ScoreView& score, Chooser& chooser, const LineRange& range);
    void editBuildPedalStart(ScoreView& score, Chooser& chooser, const LineRange& range);
    void editBuildPedalMidEnd(ScoreView& score, Chooser& chooser, const LineRange& range);
    void editBuildPedalEnd(ScoreView& score, Chooser& chooser, const LineRange& range);
    // The selection's objects lose their selected points and flags; the list stays.
    static void deselectEditList(ScoreView& score);

    // ---- Graphic notes, pedals, hairpins, trills, harmonics and free graphics
    // (EditorGraphicNotes.cpp) ----------------------------------------------------------------------
    // The played duration of the selected grace notes: their written value (1),
    // 0.0625 (2), until the next note or rest of their staff, at most 10 (3),
    // until the next later selected object, 8 past 20 and 1 at 0 or less (4).
    // One "Change Rhythm" record.
    void setDurationOfGraphicNotes1(ScoreView& score);
    void setDurationOfGraphicNotes2(ScoreView& score);
    void setDurationOfGraphicNotes3(ScoreView& score);
    void setDurationOfGraphicNotes4(ScoreView& score);
    static constexpr float graphicNoteLongest = 10.0f;
    // The first object of the list other than the given one at a later
    // (measure, beat); nullptr when none.
    static std::shared_ptr<LMImage> findNextNoteOrRestAfterWith(const LMImage& image, const ImageList& list);
    // Each selected pedal line takes the type; drops its selected markers.
    void changePedalType(int32_t type, ScoreView& score);
    void removePedalMarkers(ScoreView& score);
    // Each selected hairpin straightened; its niente switch inverted.
    void straightenCresc(ScoreView& score);
    void toggleNienteCresc(ScoreView& score);
    // Each selected trill line takes the accidental.
    void forceTrillAccidental(int32_t accidental, ScoreView& score);
    // The chord of each selected note made, or no longer, an artificial harmonic.
    void createArtificalHarmonic(ScoreView& score);
    void removeArtificalHarmonic(ScoreView& score);
    // Each selected free graphic closed or opened, filled or emptied, its start
    // or end arrow switched; one "Change Characteristics of Graphics" record.
    void closeFreeGraphic(ScoreView& score);
    void toggleFreeGraphicFill(ScoreView& score);
    void toggleFreeGraphicStartArrow(ScoreView& score);
    void toggleFreeGraphicEndArrow(ScoreView& score);
    // Each selected free graphic copied into a "Change Characteristics of
    // Graphics" record and changed.
    void changeSelectedFree(ScoreView& score, void (*change)(LMFreeGraphic&));

    // ---- Articulations and line attributes (EditorArticulations.cpp) ----------------------------
    // Each opens its record before it looks at the selection, so an empty
    // selection still leaves a record of its kind. A chord carries one
    // articulation: a note of a chord hands its new one to the chord.
    void addArticulations(int32_t index, int32_t relativePos, int32_t stepsFrom, ScoreView& score, Chooser& chooser);
    // Also on notes without one: every target plays 0.875 of its value at velocity 64.
    void removeArticulations(ScoreView& score);
    void changeArticulations(int32_t relativePos, int32_t stepsFrom, ScoreView& score);
    // stepsFrom + difference, never below 0; a selected articulation moves too.
    void shiftArticulations(int32_t difference, ScoreView& score);
    void alterGraphics(int32_t fillMethod, const Colour& lineColour, const Colour& fillColour, const Colour& textColour,
        ScoreView& score);
    // Lines (139, 140) take kind and dash, other drawn shapes the dash only.
    void alterLines(int32_t lineKind, int32_t dashKind, ScoreView& score);
    void alterLineWidth(float widthInPoints, ScoreView& score);

    // ---- Lyric fonts, hyphens and extenders (EditorLyrics.cpp) ---------------------------------
    // The lyric's point size becomes twice the font's.
    void changeLyrics(const LabelFont& font, ScoreView& score);
    // Hyphens within the selection, or within each selection rectangle on its
    // own when there are several (no rectangle or one: the selection as it is).
    void linkLyrics(ScoreView& score, std::span<const Rect> selectionRects = {});
    // Each syllable (or figured bass) to the next syllable of its own verse in
    // the selection's order; runs inside the caller's record.
    void doSingleLink(ScoreView& score);
    void unlinkLyrics(ScoreView& score);
    // Each syllable's extender to the next note after it in the selection.
    void extendUnderscore(ScoreView& score);
    void removeUnderscoreFromLyrics(ScoreView& score);

    // ---- Accidental display and placement (EditorAccidentals.cpp) -------------------------------
    void editForceSharpFlat(ScoreView& score);
    void doForceAccidental(ScoreView& score);
    void doUnforceAccidental(ScoreView& score);
    void doShowAccidental(ScoreView& score);
    void doHideAccidental(ScoreView& score);
    // direction 1 a column away from the head (at most 10), -1 nearer (at least 0).
    void doShiftAccidental(int32_t direction, ScoreView& score);

    // ---- Grace slashes and tremolo strokes (EditorTremoloStrokes.cpp) ---------------------------
    void doAddSlash(ScoreView& score);
    void doRemoveSlash(ScoreView& score);
    // strokeTag 0 asks for one stroke; the note's own flags count towards them.
    void addTrem(int32_t strokeTag, ScoreView& score);
    void adjustTrem(int32_t offsetStep, ScoreView& score);
    // Exactly strokeTag + 1 strokes.
    void forceTrem(int32_t strokeTag, ScoreView& score);
    void removeTrem(ScoreView& score);
    static constexpr int32_t lowestTremOffset = -2;
    static constexpr int32_t highestTremOffset = 12;
    // The strokes drawn for `strokes` wanted ones, counting the note's flags.
    static void calcTremoloFrom(LMNote& note, int32_t strokes);
    // Moves the strokes along the stem, kept within the lowest and highest offset.
    static void adjustTremoloOffset(LMNote& note, int32_t step);

    // ---- Note attributes (EditorNoteAttributes.cpp) ---------------------------------------------
    void editShowNoteBrackets(ScoreView& score);
    void editToggleFicta(ScoreView& score);
    // Clefs placed as objects only: a staff's own clef is not an object of its measures.
    void editRemoveClef(ScoreView& score);
    void doAdjustStems(int32_t steps, ScoreView& score);
    // Playback only: nothing is redrawn, but the score is marked changed.
    void editTransposePlayback(ScoreView& score);
    void editCancelTranspose(ScoreView& score);
    void editMakeTiesDashed(ScoreView& score);
    void editMakeTiesSolid(ScoreView& score);

    // ---- Fermatas and note symbols (EditorFermatas.cpp) -----------------------------------------
    // The panel's text view and the size of its string in its own font, for the
    // kinds that carry a text.
    struct FermataText {
        LMText* view = nullptr;
        Size stringSize;
    };
    static constexpr float fermataTextWidth = 72.0f;
    static bool isFermataTextKind(int32_t kind);
    // One symbol per note, rest or chord (a chord's notes selected together give one).
    void editAddFermata(int32_t kind, int32_t relativePos, int32_t stepsFrom, int32_t horOffset,
        const FermataText& text, int32_t accidental, ScoreView& score, Chooser& chooser);
    void editRemoveFermata(ScoreView& score);
    void editChangeFermata(int32_t relativePos, int32_t stepsFrom, int32_t horOffset, ScoreView& score);

    // ---- Arpeggios, rests, tuning and chord reduction (EditorArpeggios.cpp) ---------------------
    // One arpeggio, each in its own "Image Added" record, before every selected
    // chord or lone note; the arpeggios are the selection afterwards.
    void editBuildArpeggio(ScoreView& score, Chooser& chooser);
    void editShowRests(ScoreView& score);
    void editSetTuning(int32_t cents, ScoreView& score);
    void editClearTuning(ScoreView& score) { editSetTuning(0, score); }
    // Kind 0 keeps each chord's highest note, 1 the second highest, 2 the lowest;
    // the others leave in one "Cut" record, the pasteboard untouched.
    void editCleanupPart(int32_t kind, ScoreView& score);

    // ---- Dots, written values and noteheads (EditorNoteValues.cpp) ------------------------------
    // Each opens its record before it looks at the selection and keeps a copy of
    // every object it acts on, so undo gives back exactly what each had (a note
    // already at four dots, or without one, is recorded unchanged).
    // One dot more (at most four) or one less on every note and rest.
    void editAddDot(ScoreView& score);
    void editRemoveDot(ScoreView& score);
    // Every note and rest takes the written value of the duration index
    // (0 whole ... 7 128th); a chord's note passes its duration to the chord.
    void changeRhythmTo(int32_t rhythm, ScoreView& score);
    // Every note takes the notehead kind.
    void changeNoteheadTo(int32_t headKind, ScoreView& score);
    // The dots of every dotted note one step left (1), right (2), up (3) or
    // down (4), placed by hand from then on; undotted notes are not recorded.
    void doShiftDot(int32_t direction, ScoreView& score);

    // ---- Graphic notes and rests (EditorGraphicConversions.cpp) ---------------------------------
    // Every selected note (64-73) and rest becomes its graphic form, every
    // selected grace note and grace rest its regular form, each a new object
    // swapped into the old one's place and recorded beside it ("Convert To
    // Graphic Notes" 136, "Convert To Regular Notes" 137); other objects stay.
    // The double-whole and four-beat rests have no graphic form and stay as
    // they are. Nothing stays selected.
    void editConvertToGraphic(ScoreView& score);
    void editConvertFromGraphic(ScoreView& score);
    // The object of a conversion takes the place of the one it replaces: in its
    // measure, and with its beam, tuplets, ties and articulation when it is one
    // put back (takesLinks). A note leaving a chord keeps the chord to return
    // to; a note put back returns into the chord it kept (the chord into its
    // measure when it had left with its last note). A new object joins no chord.
    static void exchangeConvertedInScore(const std::shared_ptr<LMImage>& leaving,
        const std::shared_ptr<LMImage>& coming, bool takesLinks, Score& score);

    // ---- Nested tuplets, tuplets on beats and straightening (EditorNestedTuplets.cpp) ------------
    // Counts are the notes' own: a note of an inner tuplet is counted the
    // product of both numbers (15 for 5 inside 3).
    // The selection (a chord's notes standing for the chord, once) becomes one
    // outer tuplet outerCount:outerInTimeOf over what is counted outerCount,
    // innerCount or their product, then one inner tuplet innerCount:innerInTimeOf
    // over each run of notes counted the product; a note counted 1 does not end
    // a run, any other count does. One "Form Tuplet" record holding a copy of
    // every object linked and of every member of a tuplet dissolved. Without a
    // note or rest selected nothing happens and nothing is recorded.
    void formNestedTupletUsing(int32_t outerCount, int32_t outerInTimeOf, int32_t innerCount, int32_t innerInTimeOf,
        ScoreView& score);
    // The outer (inner) tuplet over the list, at least two objects: an old tuplet
    // of that level a member draws comes apart for all its members first. Copies
    // of the list and of the dissolved tuplets' members go to the recorder's open
    // record when one is given.
    static std::shared_ptr<LMTuplet> makeBaseTupletInScore(const ImageList& list, Score& score, int32_t count,
        int32_t inTimeOf, Undoer* recorder);
    static std::shared_ptr<LMTuplet> makeNestedTupletInScore(const ImageList& list, Score& score, int32_t count,
        int32_t inTimeOf, Undoer* recorder);
    // Whether the object starts a beat other than beatIndex: its position in
    // quarters over beatLength (quarters) is whole and lies in another beat.
    static bool isCompleteTuplet(const LMImage& image, int32_t beatIndex, float beatLength, const Score& score);
    // The notes and rests of the list (chords for their notes) grouped into
    // tuplets beat by beat: a group closes at a new measure or voice, at a note
    // starting another beat and at a change of count; beats are counted in
    // quarters, so compound meters group by their dotted beat. Groups of two or
    // more become tuplets. Copies go to the recorder's open record when one is given.
    void formTupletsOnBeatUsing(const ImageList& list, Score& score, Undoer* recorder = nullptr);
    // The brackets of the selected notes' tuplets (both levels) straightened and
    // the selected free tuplet brackets made horizontal, in one "Image Moved"
    // record holding copies of the notes, tuplets and brackets changed. Nothing
    // stays selected.
    void editStraightenTuplets(ScoreView& score);

    // ---- Beam extensions, flags, tremolo beams, tuplet ratios and duration bars
    // (EditorBeamCommands.cpp) -------------------------------------------------------------------
    // The side of a beam extension or a partial-beam flag a sender's tag asks for.
    enum class BeamSide { Left, Right };
    // Tags 40001 and -1 extend on the left, any other on the right.
    static BeamSide beamExtensionSide(int32_t tag);
    // Each beam group started by a selected note, once however many of its
    // notes are selected: that side's extension one step longer ("Undo Beam
    // Extension", 161), or both extensions cleared ("Undo Clear Beam Extension", 163).
    void extendBeam(BeamSide side, ScoreView& score);
    void clearExtendBeam(ScoreView& score);
    // Each selected note's partial-beam flag one step left or right, or cleared:
    // one undo step ("Beam Flag", 202; "Clear Beam Flag", 203), none without a
    // selected note.
    void setBeamFlagWith(BeamSide side, ScoreView& score);
    void clearBeamFlag(ScoreView& score);
    // The flags by the tag (-1 left, any other right), then the beam extended on
    // the side the same tag asks for (40001: the flags right, the beam left).
    void extendBothFlags(int32_t tag, ScoreView& score);
    // The offsets of the selected tremolo beams' start (end) notes, each note
    // once: tags 1 and 2 move x, others y; tags 1 and 4 step -1, others +1.
    // A note of a chord holding the beam stands for the chord. One undo step
    // ("Move Tremolo Beam", 204), none without such a note.
    void offsetTremStartNote(int32_t tag, ScoreView& score);
    void offsetTremEndNote(int32_t tag, ScoreView& score);
    // Each tuplet of the level (1 outer, 2 inner) drawn by a selected note or
    // rest (a chord for its notes) takes count:inTimeOf; a count or in-time-of
    // below 1 (no tuplet chosen in the window) changes nothing at all. Nothing
    // recorded.
    void resetTuplet(int32_t level, int32_t count, int32_t inTimeOf, ScoreView& score);
    // Each selected note's duration bar switched on or off, its end computed
    // anew; one "Toggle Duration Bar" record (154) holding a copy of the
    // selection, also when it is empty.
    void showDurationBar(ScoreView& score);

    // ---- The selection filter (EditorSelectionFilter.cpp) ---------------------------------------
    // The filter panel's eight rows, in order: notes and rests; everything else;
    // dynamics and hairpins; imported graphics; notes of pitch class 1; of pitch
    // class 2; of key 1; of key 2.
    static constexpr std::size_t filterRowCount = 8;
    using FilterRows = std::array<bool, filterRowCount>;
    struct FilterPitches {
        int32_t pitchClass1 = 0;
        int32_t pitchClass2 = 0;
        int32_t key1 = 0;
        int32_t key2 = 0;
    };
    // Whether the row keeps the object (rows outside 0-7 keep nothing).
    static bool filterRowKeeps(std::size_t row, const LMImage& image, const FilterPitches& pitches);
    // The selection narrowed to what the rows that are on keep: row by row, each
    // in the old selection's order, every object once; nothing on empties it.
    // Selected flags follow the list; the page is redrawn; nothing is recorded.
    void editFilterImages(const FilterRows& rows, const FilterPitches& pitches, ScoreView& score);
    // Every listed object's selected flag set to the flag.
    static void makeSelected(const ImageList& list, bool selected);

    // ---- Voice and staff moves (EditorVoiceMoves.cpp) -------------------------------------------
    // Each records the whole selection ("Switch Voice" 73, "Change Staff" 74),
    // texts and lyrics too, before anything changes.
    // The stem side a voice's place in its staff forces: 1 (up) for the second
    // voice, -1 (down) for the third, 0 (free) otherwise.
    static int32_t calcForce(int32_t placeInStaff);
    // Every selected object but texts and lyrics goes to the voice of its own
    // staff at the place (0-2) and takes that voice's stem side.
    void switchVoice(int32_t placeInStaff, ScoreView& score);
    // The same into the cursor's voice, which may belong to another staff: the
    // objects then keep the staff they are drawn on.
    void doChangeVoice(ScoreView& score);
    // Every selected object of the cursor's system joins the cursor's staff,
    // keeping its height on the page (its steps and pitch follow); objects of
    // other systems are recorded but stay.
    void doChangeStaff(ScoreView& score);

    // ---- Chord building (EditorChords.cpp) -------------------------------------------------------
    // The selected notes (grace notes) become one chord (grace chord) at the
    // first one's measure, voice and beat, lasting as long as the shortest;
    // each note leaves the chord it was in. A regular chord takes notes of the
    // first note's system only, and leaves the others where they are; a grace
    // chord takes them from any system. One "Build Chord" record (75) holding
    // the chord and a copy of each note as it stood.
    void doBuildChord(ScoreView& score);
    void doBuildGraceChord(ScoreView& score);

    // ---- Notes and rests exchanged, rests removed (EditorNotesAndRests.cpp) ---------------------
    // The rest code of a note value (64-72 give 80-88, grace notes 165-172 give
    // grace rests 310-317) and back; 0 for a value without a counterpart (the
    // double-whole grace note 164, the four-beat rest 89).
    static int32_t calcRestType(int32_t noteCode);
    static int32_t calcNoteType(int32_t restCode);
    // A rest (grace rest) of the note's value, dots and tuplet at its place, on
    // its staff's middle line, with a new id; nullptr when the value has none.
    // A chord gives the rest of its value. Not put in the score.
    static std::shared_ptr<LMImage> createRestFromNote(LMNote& note, Score& score);
    // A note (grace note) of the rest's value on its staff's middle line, its
    // pitch from the clef and key there, its stem side from its voice's place,
    // the velocity and ficta given; nullptr when the value has none.
    static std::shared_ptr<LMNote> createNoteFromRest(LMRest& rest, Score& score, int32_t velocity, bool ficta);
    // The new object takes the old one's place in its measure, its beam and its
    // tuplets; the old one keeps nothing of them. The old one's tie partners
    // lose their ends of its ties (it keeps its own), and a note coming back
    // with ties hands its partners their ends again. Its own inverse, with the
    // arguments exchanged.
    // Whether replacing the object by another of its place (replaceImageInScore)
    // reaches nothing outside its measure: no chord, no tuplet, and ties and a
    // beam only to objects of the same measure.
    static bool replacementStaysInMeasure(LMImage& image);
    static void replaceImageInScore(
        const std::shared_ptr<LMImage>& oldObject, const std::shared_ptr<LMImage>& newObject, Score& score);
    // Every selected note (its chord, once) becomes a rest, every selected rest
    // a note; one "Paste" record (3) holding what was made and, as removed,
    // what it replaced, so undo and redo exchange the very objects.
    void editConvertNotes(ScoreView& score);
    void editConvertRests(ScoreView& score);
    // Every selected rest, grace rest and measure-rest sign leaves in one "Cut"
    // record (5); nothing stays selected.
    void editRemoveAllRests(ScoreView& score);

    // ---- Tuplets taken off notes (EditorTupletRemoval.cpp) ----------------------------------------
    // Every selected note loses both tuplet levels: the tuplets' brackets go for
    // all their notes, while the notes not selected keep their ratios. One
    // "Remove Tuplet" record (81) with a copy of each note.
    void editRemoveTuplet(ScoreView& score);

private:
    // The redraw after a change of the family above: the list and every object
    // the open record took besides (members of old beams, partners of old ties),
    // which may lie outside the selection.
    static void setRedrawMeasuresWithRecord(const ImageList& list, ScoreView& score);
    static std::shared_ptr<LMImage> firstNoteOrRest(const ImageList& list);
    void alignSelection(ScoreView& score, bool vertical);
    // The builders' protocol over the staves of the range; make answers the
    // object for one global staff (nullptr for none).
    using RangeMaker = std::function<std::shared_ptr<LMImage>(int32_t gStaff)>;
    void buildOverRange(ScoreView& score, const LineRange& range, const RangeMaker& make, bool deselect);
    enum class GraphicDuration { Written, Fixed, ToNextOnStaff, ToNextSelected };
    void setDurationOfGraphicNotes(GraphicDuration how, ScoreView& score);
    // The selection loop of the object commands: each selected object of the
    // code copied into a record of the kind and changed.
    void changeSelected(ScoreView& score, int32_t kind, int32_t code, bool emptyCopies, bool copy,
        const std::function<void(LMImage&)>& change);

    // The toggles of existing tuplets share one walk.
    enum class TupletToggle { ShowRatio, ShowNoteRatio, Flip, Hide, Bracket };
    void toggleTuplets(ScoreView& score, TupletToggle toggle);
    bool m_forceTie = false;
    bool m_tieType = false;
    enum class Tolerance { Notes, Grace };
    float normalise(int32_t& measure, float offset, Score& score, Tolerance tolerance);
    std::shared_ptr<LMTuplet> buildTupletFromData(
        const TupletData& data, std::span<LMImage* const> events, bool nested);

    MeasureTimeline m_timeline;
    Transposer m_transposer;
};

}  // namespace tessarel
