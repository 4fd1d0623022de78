#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "editing/undo/UndoRecord.h"
#include "model/core/ModelFwd.h"

namespace tessarel {

class AccidentalRecheck;
class ProgramServices;
class KeptBeam;
class KeptNoteValues;
class LMTuplet;
class Score;
class UndoCursor;

// The undo list of one score: its records newest first, at most 64, and the
// position that separates the records that can be undone from those that were
// undone and can be redone. A command opens a record of its kind (setUndoType)
// before it changes anything, fills it through the recording operations, and
// changes the score; undo runs the record at the position and steps back, redo
// steps forward and runs that record. Running a record calls its kind's
// procedure, which restores the saved state and gives the record the kind of the
// opposite step, so one dispatcher serves undo and redo.
//
// Every score owns its own list, created with the score and never archived: the
// lists of two open scores never mix. The list owns its records; the score, the
// controller, the cursor and the display are not owned.
class Undoer {
public:
    using ImageList = UndoRecord::ImageList;
    // A kind's procedure: restores from the record's objects and saved copies and
    // answers whether it ran (the procedures of added, removed, moved and resized
    // objects do nothing at all for an empty object list, not even relabel).
    using Procedure = bool (Undoer::*)(const ImageList& images, const ImageList& copies);

    static constexpr std::size_t maxRecords = 64;

    explicit Undoer(Score* score = nullptr, ProgramServices* controller = nullptr);
    ~Undoer();
    Undoer(const Undoer&) = delete;
    Undoer& operator=(const Undoer&) = delete;

    // ---- The list (Undoer.cpp) -------------------------------------------------------------
    ProgramServices* controller() const { return m_controller; }
    void setController(ProgramServices* controller) { m_controller = controller; }
    // The score whose list this is; setting the same score again changes nothing.
    void setQVScore(Score* score) { m_score = score; }
    Score* lastScore() const { return m_score; }
    // The page view's insertion cursor, when the score has one.
    void setCursor(UndoCursor* cursor) { m_cursor = cursor; }
    UndoCursor* cursor() const { return m_cursor; }

    // Opens a new record of the kind as the current record: the undone records
    // are dropped, and the oldest record goes when the list would exceed 64.
    void setUndoType(int32_t kind);
    // The record at the position (the one just opened, or the one running);
    // nullptr when every record has been undone or the list is empty.
    UndoRecord* undoObject() const;
    void setMeasureNum(int32_t measure);
    // Each undoes or redoes one step: a record, or every record of a
    // command joined into one (joinRecordsSince).
    void undoLast();
    void redoLast();
    // The newest record that is not undone; nullptr when there is none.
    const UndoRecord* newestRecord() const;
    // Every record written since `newestBefore` (what newestRecord answered
    // before the command) becomes one step. Answers how many records the
    // step holds; a record list that no longer holds `newestBefore` joins
    // nothing.
    int32_t joinRecordsSince(const UndoRecord* newestBefore);
    // The same, the step named by what the user chose (a menu item's title):
    // every record it joins takes the title. A list dropped since
    // (`droppedBefore`, timesDropped before the command) names everything it
    // holds now, all of it written by the command.
    int32_t nameStepSince(const UndoRecord* newestBefore, int32_t droppedBefore, std::string_view title);
    // The layout of the systems a command acted in, taken before it ran,
    // kept on the newest of the `written` records of its step: each run of
    // the step gives its systems the layout of the side it goes back to.
    void keepStepLayout(int32_t written, KeptStepLayout before);
    // The titles of the Undo and Redo items: "Undo" or "Redo" and the name of
    // the step each would take ("Undo Slur Notes"), the bare word when there
    // is none.
    std::string undoItemTitle() const;
    std::string redoItemTitle() const;
    bool canUndo() const { return !m_undoList.empty() && m_currentUndoPos < recordCount(); }
    bool canRedo() const { return !m_undoList.empty() && m_currentUndoPos > 0; }
    // A change to the score's structure, done: one step holding the
    // document as it was before it (`before`, a score holding the very
    // objects the change found), named `title`; each run trades the whole
    // document with the score (UndoerScoreTrade.cpp). The change ran on a
    // copy: the records it wrote itself name the copy's objects and go
    // (those since `newestBefore`, what newestRecord answered before it).
    void recordWholeScore(std::shared_ptr<Score> before, const UndoRecord* newestBefore,
        int32_t droppedBefore, std::string_view title);
    // Once the score's document was traded: the cursor stands on a staff of
    // the document that left, and finds its staff again where it stood.
    void placeCursorAgain();
    // Every record goes, done and undone: a change that moved measures without
    // a record of its own leaves the older records naming the wrong measures.
    // While a change kept as the whole score runs (`keepRecordsWhole`), the
    // records stay: they name the document it found, which its step holds
    // untouched and its undo gives back.
    void dropRecords();
    // A change kept as the whole score begins (true) or ends (false).
    void keepRecordsWhole(bool keep) { m_wholeSteps += keep ? 1 : -1; }
    // How often the list was dropped so: a record made after a drop may stand
    // where a dropped one stood in memory, so a record's address alone does
    // not tell whether the list still holds it.
    int32_t timesDropped() const { return m_timesDropped; }
    // The newest record, when it only added `image` and it is still standing,
    // is undone and forgotten: the object leaves exactly as undo takes it, and
    // no record refers to it afterwards, so neither undo nor redo brings it
    // back (a text box its tool made and nobody typed into). Records undone
    // before it go as a new change drops them. Answers whether it ran.
    bool takeBackAddition(const LMImage& image);
    // A command that may grow the score's end before it opens its first record
    // (a paste over or insert measuring where its music ends) holds the end as
    // it finds it: the next record opened takes that end as its own, so its
    // undo takes the growth back once what stands there has gone. The first
    // hold of a command counts; the end is let go when the hold goes.
    class ScoreEndHold {
    public:
        explicit ScoreEndHold(Undoer& undoer);
        ~ScoreEndHold();
        ScoreEndHold(const ScoreEndHold&) = delete;
        ScoreEndHold& operator=(const ScoreEndHold&) = delete;

    private:
        Undoer& m_undoer;
        bool m_holds = false;
    };
    // Neither drops anything: the commands that call them when they end (insertion,
    // paste over) leave their records undoable.
    void clearUndo() {}
    void freeDeadObjects() {}

    int32_t currentUndoPos() const { return m_currentUndoPos; }
    int32_t recordCount() const { return static_cast<int32_t>(m_undoList.size()); }
    // Index 0 is the newest record.
    const UndoRecord& recordAt(int32_t index) const { return *m_undoList[static_cast<std::size_t>(index)]; }

    // ---- What the window shows (Undoer.cpp) ----------------------------------------------------
    // The undo display names the last recorded or restored change; the undo and
    // redo controls (toolbar buttons, menu items, control panel) follow the list.
    void setUndoText(int32_t kind);
    const std::string& undoDisplayText() const { return m_undoDisplayText; }
    bool undoControlsEnabled() const { return m_undoControlsEnabled; }
    bool redoControlsEnabled() const { return m_redoControlsEnabled; }
    // Called after every change of the text or the controls.
    void setDisplayObserver(std::function<void(const Undoer&)> observer) { m_observer = std::move(observer); }

    // ---- Dispatch (UndoerProcedures.cpp) ----------------------------------------------------------
    // Runs the record at the position; false only when the list has no score.
    bool chooseUndo();
    // The procedure of a kind, nullptr for a kind without one (yet).
    static Procedure procedureFor(int32_t kind);
    // The procedures of toggles, exchanges, marks, layout drags and rhythms
    // (UndoerFamilies.cpp); nullptr for a kind none of them serves.
    static Procedure familyProcedureFor(int32_t kind);

    // ---- Recording (UndoerRecording.cpp) ----------------------------------------------------------
    // Each works on the current record and does nothing when there is none.
    void saveCopy(const std::shared_ptr<LMImage>& image);
    void saveCopyNoStaffAssoc(const std::shared_ptr<LMImage>& image);
    void addExtraImages(std::span<const std::shared_ptr<LMImage>> images);
    void saveList(std::span<const std::shared_ptr<LMImage>> images);
    // For halving and doubling over many notes: the object listed once with, as
    // its copy, a bare image holding only its value code, and its length kept
    // as a value (its bits, index for index), which is all the rhythm
    // procedures trade back (a whole copy of each note would cost a select-all
    // of a large score most of its time).
    void saveValueCode(const std::shared_ptr<LMImage>& image);
    // For a velocity change over many notes: each note listed with its
    // velocity kept as a value instead of a copy of the whole note, so that a
    // select-all of a large score records in one pass; the velocity procedure
    // trades the kept values with the notes'.
    void saveVelocities(std::span<const std::shared_ptr<LMImage>> notes);
    // The same for an accidental change: the note listed once, with its
    // accidental and the column it stands in kept as two values.
    void saveAccidental(const std::shared_ptr<LMImage>& note);
    // Once the changed notes are listed: the columns and shown signs of every
    // note and chord member in their measures, the changed ones among them
    // (UndoRecord::KeptColumn).
    void keepColumnsAround(std::span<const std::shared_ptr<LMImage>> notes);
    // The same but for the measures whose columns the record keeps already
    // (keepColumnsOf).
    void keepColumnsAround(
        std::span<const std::shared_ptr<LMImage>> notes, std::span<const Measure* const> keptAlready);
    // The columns and shown signs of the members of the chord a listed note
    // stands in (or that a listed chord is), once for a run of its members: a
    // transposition or respelling shows or hides their signs, and a hidden one
    // keeps the column it last stood in, which its undo gives back
    // (tradeKeptColumns).
    void keepChordColumns(const std::shared_ptr<LMImage>& image);
    // The chord a listed note stands in (or the listed chord) with its state
    // as it stands, for a step that moves its members' pitches: placing the
    // chord again sets a head nudged off its place back onto it, and heads
    // that come to stand level keep whichever order the step found; each run
    // trades the state of its side (KeptChordState).
    void keepChordStateOf(const std::shared_ptr<LMImage>& image);
    // The stem ends of the beam between two staves the note (or its chord)
    // stands under, once a record (UndoRecord::KeptBeamStems).
    void keepBeamStemsOf(const std::shared_ptr<LMImage>& image);
    // The same for a walk that tells the members of a group one after
    // another while no member changes staff: `passedBeam` is the last group
    // found on one staff, which its next members do not ask again.
    void keepBeamStemsOf(const std::shared_ptr<LMImage>& image, const LMBeam*& passedBeam);
    // The columns and shown signs the kept notes stand with now, in order.
    static std::vector<std::pair<int32_t, bool>> columnsNow(const std::vector<UndoRecord::KeptColumn>& columns);
    // Gives every kept column and shown sign back to its note and keeps the
    // ones `found` (columnsNow before the record's step), for its next run.
    static void giveKeptColumns(
        std::vector<UndoRecord::KeptColumn>& columns, const std::vector<std::pair<int32_t, bool>>& found);
    // The columns and shown signs of one measure's notes and chord members, for
    // a command that changes a measure at a time: kept before the measure's first
    // change, each measure once.
    void keepColumnsOf(const Measure& measure);
    // The same for an articulation change: the note (or chord) carrying the
    // articulation listed once, with the articulation it carries (the very
    // object), its played velocity and playback length.
    void saveArticulation(const std::shared_ptr<LMImage>& carrier);
    // The same for a mark that travels between the object and the record (a
    // fermata added to or taken from its holder): the object listed once, with
    // the mark the record holds while the change stands (none for an addition,
    // the holder's sign for a removal).
    void saveMark(const std::shared_ptr<LMImage>& holder, std::shared_ptr<LMImage> mark);
    // The same for a size change: the object listed once, its point size kept.
    void saveSize(const std::shared_ptr<LMImage>& image);
    // The same for a change that reshapes stems alone (an unbeam): the note or
    // rest listed once, with its stem kept (UndoRecord::KeptStem).
    void saveStem(const std::shared_ptr<LMImage>& image);
    // The same for a change that beams (beams added): each note, chord or rest
    // listed once, with its stem and its beam links kept
    // (UndoRecord::KeptBeamLinks).
    void saveBeamLinks(std::span<const std::shared_ptr<LMImage>> images);
    // The same for a merge: each object listed once, a note's or rest's length
    // and a note's ties kept (UndoRecord::KeptLength).
    void saveLengths(std::span<const std::shared_ptr<LMImage>> images);
    // The same for a tie: each object listed once, a note's tie links kept
    // (UndoRecord::KeptTie). A list holding a tablature character or a cypher,
    // whose ties are not links alone, is copied whole instead.
    void saveTies(std::span<const std::shared_ptr<LMImage>> images);
    // One more object a tie changes (a partner it leaves): kept as the record
    // keeps its others, by its ties or by a copy.
    void saveTieOf(const std::shared_ptr<LMImage>& image);
    // Whether the undo and redo of a tie take a record of tie links a measure
    // at a time where they can (on unless turned off); off, they walk the
    // whole record once a step, as the results are checked against.
    void setTiesTradedByMeasure(bool on) { m_tiesByMeasure = on; }
    void addNextBeam(const std::shared_ptr<LMBeam>& beam);
    void buildCopy(const std::shared_ptr<LMImage>& image);
    void copyImage(const std::shared_ptr<LMImage>& image);
    // The handles an object had chosen before the click that opened the record
    // changed them (UndoRecord::KeptPointMark).
    void keepPointMark(const std::shared_ptr<LMImage>& image, uint64_t mask);
    // The handles a clearing of the selection took from an object: the record
    // being filled keeps them; with none (after an undo or redo) the next
    // record opened does, as the command clearing first opens it after.
    void keepClearedMark(const std::shared_ptr<LMImage>& image, uint64_t mask);
    // The area an object had before a clearing of the selection measured it
    // again (the area is saved with the score): the record being filled
    // keeps it, given back before its undo's procedure, as the clearing came
    // after its change; with none, the next record opened does, given back
    // after its undo's procedure, as the clearing came before its change.
    // Either way each redo gives back the area the undo found.
    void keepClearedArea(const std::shared_ptr<LMImage>& image, const Rect& before);
    // A selection the user makes on its own (Select Page) ends the record the
    // last command filled, so the handles it clears and chooses are kept for
    // a step of their own; recordChosenHandles then makes that step, named
    // `title`, whose undo gives the handles back, when it kept any. Answers
    // whether it did.
    void endFilling() { m_fillingRecord = nullptr; }
    bool recordChosenHandles(std::string_view title);
    void copyEditList(std::span<const std::shared_ptr<LMImage>> images);
    void saveImageAndPrevious(const std::shared_ptr<LMImage>& image, const std::shared_ptr<LMImage>& previous);
    void saveFont(const std::shared_ptr<LMImage>& lyric);
    void saveChord(const std::shared_ptr<LMImage>& chord);
    // Whether the record lists the object now (not before, nor a move's copy).
    bool addNextImage(const std::shared_ptr<LMImage>& image);
    void saveSingleImage(const std::shared_ptr<LMImage>& image) { addNextImage(image); }
    // place: where the object stood in its measure's list before it left
    // (-1: not known), for undo to put it back there.
    void addRemovedImage(const std::shared_ptr<LMImage>& image, int32_t place = -1);
    // The rests on the beat a note is about to enter on in the measure (which
    // takes their place), each with the place it will have been taken from:
    // as if those before it had left first, the order in which undo puts them
    // back, last first; so had the objects the record holds already (the first
    // of a tied pair, before a rest on the next beat), which undo takes out
    // before it puts back any rest.
    struct RestOnBeat {
        std::shared_ptr<LMImage> rest;
        int32_t place = -1;
    };
    std::vector<RestOnBeat> restsOnBeatOf(const Measure& measure, const LMImage& note);
    // Those the note's entry took out go into the record, which brings them
    // back on undo and takes them out again on redo.
    void addRestsTaken(const Measure& measure, const std::vector<RestOnBeat>& rests);
    void addStructure(const std::shared_ptr<Archivable>& object);
    void emptyCopyList();
    void emptyRemovedList();
    void emptyStructureList();
    // The beam groups a rhythm change dissolved, kept for the record's next run,
    // which links them again; replaces what was kept before.
    void keepBeams(std::vector<std::shared_ptr<KeptBeam>> beams);
    // The cursor as the score's cursor stands (zeros without a cursor).
    void saveScorePositions();
    // The current record's new note made a chord of the note standing at its
    // beat; before is a copy of that note as it stood alone. Kept only when the
    // current record holds the new note (its undo takes the chord apart).
    // tiedIn holds the areas of the notes tied into the founder, taken before
    // the chord formed (areasTiedInto).
    void recordChordFormed(const std::shared_ptr<LMNote>& added, const std::shared_ptr<LMChord>& chord,
        const std::shared_ptr<LMNote>& founder, std::shared_ptr<LMImage> before,
        std::vector<UndoRecord::KeptArea> tiedIn = {});
    // The values of a chord and its members, as they stand now; and given
    // back to the chord and those of its members it still holds.
    static UndoRecord::ChordState chordStateOf(const LMChord& chord);
    static void giveChordState(LMChord& chord, const UndoRecord::ChordState& state);
    // The current record's new note joined a chord of the score; before is
    // the chord's state from before it came. Kept only when the current record
    // holds the new note, and only for the first of its notes to join.
    void recordChordJoined(const std::shared_ptr<LMNote>& added, const std::shared_ptr<LMChord>& chord,
        UndoRecord::ChordState before, std::vector<UndoRecord::KeptArea> tiedIn = {});
    // The areas of the notes tied from outside into a note or a chord's
    // members, with the areas of their own chords, as they stand: a note
    // joining shifts heads aside, and the ties that end there shorten
    // (UndoRecord::KeptArea).
    static std::vector<UndoRecord::KeptArea> areasTiedInto(const LMNote& standing);
    // The same for the notes a tie runs to from the note or a chord's
    // members: a head shifted aside past the note its tie ends at measures
    // that note as if the tie came in from the system before. Given back
    // before and after either run's procedure.
    static std::vector<UndoRecord::KeptArea> areasTiedOutOf(const LMNote& standing);
    // The areas of the members of the beam group a note (or its chord) stands
    // in, as they stand, late (UndoRecord::KeptArea): the group's members may
    // hold areas of different measurings, which the undo's measuring of the
    // whole group would make one.
    static std::vector<UndoRecord::KeptArea> areasGroupedWith(const LMNote& standing);
    // Before a move's first undo: the areas of its objects, of the chords they
    // stand in and of the members of their beam groups, as the change left
    // them, for each redo to give back (neither early nor late: an undo gives
    // back its copies and measures). A redo measures those groups afresh,
    // which need not give what the change left (a selection measures a
    // beamed note on its own).
    static void keepAreasMoveLeft(UndoRecord& record);
    // The measure's spine beats, into the record being filled, once per
    // measure; nothing while undo or redo runs or after them until the next
    // record opens.
    void keepSpineBeats(int32_t measure);
    // The same for the measures first to last and the systems that show
    // them, with one walk over the score for them all: a step that will enter
    // notes into every system of a long score (a recorded take) keeps them
    // first, instead of walking the score again at each system it reaches.
    void keepSpineBeatsThrough(int32_t first, int32_t last);
    // Walks over every measure of the score that keeping spines has made
    // since the undoer was made (each finds the lines ending in the systems
    // kept): the work a step's undo recording adds grows with it.
    std::size_t spineKeepingWalks() const { return m_spineKeepingWalks; }
    // The spines of the measures the objects stand in, before they leave the
    // score: putting them back places each on its beat and end anew, which
    // may add beat points the measure had not (a chord a shorter note joined
    // ends before the point its first length made), and the kept spacing
    // replaces them.
    void keepSpinesOf(const ImageList& images);
    // The tuplet links of the members an entry is about to group, into the record
    // being filled, once per member.
    void keepTupletLinks(std::span<LMImage* const> members);
    // The order of the measure's list in the voice, into the record being
    // filled, once per voice and measure; each run of the record trades it
    // with the order the list has then.
    void keepMeasureOrder(int32_t voice, int32_t measure);
    // The states of the notes, chords and rests an entry is about to beam (not
    // those the record holds), into the record being filled, once each; also
    // of a beam group a removal is about to change.
    void keepBeamStates(std::span<LMImage* const> members);
    // The objects of the record being filled measure their areas again, as
    // the command leaves them: beams, ties and tuplets formed after they were
    // placed change what they cover, and a redo measures them whole. So do
    // the earlier notes the entry beamed.
    void remeasureFilledImages() const;
    // Every member of the beam groups the objects belong to (a chord's note
    // through its chord) measures its area again: a beamed note's area covers
    // its whole group, which moving one member changes.
    static void remeasureBeamGroupsOf(const ImageList& images);
    // The beam groups the objects belong to, each once: taken before objects
    // leave the score, measured again once they are out (what stays of a
    // group covers less).
    static std::vector<std::shared_ptr<LMBeam>> beamGroupsOf(const ImageList& images);
    static void remeasureBeamGroups(const std::vector<std::shared_ptr<LMBeam>>& beams);
    // The brackets over an entry record's notes and the chords they formed or
    // joined take the ends the next drawing gives them, once a run is done.
    // Answers the brackets placed.
    static std::vector<LMTuplet*> placeBracketsOf(UndoRecord& record);
    // Once objects are out of the score, the groups they were beamed in keep
    // only the members still in it (a single one left stands unbeamed). The
    // record being filled keeps each group and the members left as they stood
    // before, which each undo and redo trades (tradeKeptBeamStates), so no
    // group in the score names an object out of it: the file would name a
    // note it lacks, and the object's end, when its record goes, would change
    // the group unrecorded.
    void releaseTakenBeamMembers(const std::vector<std::shared_ptr<LMBeam>>& beams);

    // The layout buttons of layout mode, before their drag.
    void moveBeatButton(int32_t measure, int32_t beatMarker, float location);
    void moveStaffButton(int32_t measure, int32_t staffIndex, float location);
    void moveLyricButton(int32_t measure, int32_t staffIndex, float location);
    void moveSystemVButton(int32_t measure, float location);
    void moveSystemHButton(int32_t measure, float location);
    void moveSysLabelButton(int32_t measure, float location);
    void movePageTButton(int32_t page, float location);
    void movePageBButton(int32_t page, float location);
    void movePageRButton(int32_t page, float location);
    void movePageLButton(int32_t page, float location);

    // Creation at the cursor: opens an "Image Added" record holding the cursor
    // and exactly the objects created, nothing the entry made before.
    UndoRecord& recordAddedImages(std::span<const std::shared_ptr<LMImage>> created);
    // For commands that take objects out of the score and hand them over (cut,
    // delete, the structure commands): opens a record of the kind (5 "Cut" or
    // 9 "Delete") holding the removed objects, which live on in it.
    UndoRecord& recordRemovedImages(int32_t kind, std::span<const std::shared_ptr<LMImage>> removed);

    // ---- Restoring (UndoerRestoring.cpp) ----------------------------------------------------------
    // The live objects take the positions of their saved copies and the copies
    // the live positions, pair by pair.
    void repositionImagesWith(const ImageList& images, const ImageList& copies);
    void copyDataFromToWithChord(const LMImage& source, LMImage& target, bool withChord);
    void replaceBeamInWith(LMImage& live, LMImage& copy);
    void replaceBeamLinksWith(LMImage& live, UndoRecord::KeptBeamLinks& kept);
    void replaceTupletInWith(LMImage& live, LMImage& copy);
    // With othersLater, the notes of both measures other than the two are left
    // for the caller to decide (their measures once each after a whole
    // record's trades): both traded notes are listed there.
    void replaceTieInWith(LMImage& live, LMImage& copy, std::vector<LMNote*>* othersLater = nullptr);
    void doImageSizeWith(const ImageList& images, const ImageList& copies);
    // What putting the current record's objects back puts back: each chord once
    // in place of its notes, with every note back in its chord and the chord
    // carrying the beam its notes were in. The record keeps its own list, so
    // that taking the objects out again takes out the notes, not their chords.
    ImageList rebuildChordsAndBeams();
    // The same for any list of objects taken out.
    static ImageList rebuildChordsOf(const ImageList& images);
    // Objects put back by a cut's undo follow their staff and spine; text
    // boxes keep the place they were taken from.
    void adjustNewImages(const ImageList& images);
    void checkFree(const LMImage& image);
    // Sets the current record's kind without showing its text.
    void setRedoType(int32_t kind);
    static void freeList(ImageList& images) { images.clear(); }

    // ---- Procedures of added, removed, moved and resized objects (UndoerProcedures.cpp) ------------
    bool undoImageProc(const ImageList& images, const ImageList& copies);
    bool redoImageProc(const ImageList& images, const ImageList& copies);
    bool undoPasteProc(const ImageList& images, const ImageList& copies);
    bool redoPasteProc(const ImageList& images, const ImageList& copies);
    bool undoCutProc(const ImageList& images, const ImageList& copies);
    bool redoCutProc(const ImageList& images, const ImageList& copies);
    bool undoMoveProc(const ImageList& images, const ImageList& copies);
    bool redoMoveProc(const ImageList& images, const ImageList& copies);
    bool undoChangeSizeProc(const ImageList& images, const ImageList& copies);
    bool removeGClefProc(const ImageList& images, const ImageList& copies);
    bool reinstateGClefProc(const ImageList& images, const ImageList& copies);
    // Pedal lines and their saved copies exchange markers and type; undo and redo alike.
    bool exchangePedalProc(const ImageList& images, const ImageList& copies);

    // ---- Procedures of playback values, accidentals, stems, ties, beam slopes and
    // transposition (UndoerValues.cpp) -----------------------------------------------------------
    // The exchanges swap one value between each live object and its copy, so one
    // procedure serves undo and redo; the repeats run the command again (a flip
    // twice restores), transposition and respelling by the opposite interval.
    bool undoRelDurProc(const ImageList& images, const ImageList& copies);
    bool undoVelocityProc(const ImageList& images, const ImageList& copies);
    bool undoMuteNotesProc(const ImageList& images, const ImageList& copies);
    bool undoAccidentalProc(const ImageList& images, const ImageList& copies);
    bool straightenBeamProc(const ImageList& images, const ImageList& copies);
    bool unstraightenBeamProc(const ImageList& images, const ImageList& copies);
    bool undoFlipStemsProc(const ImageList& images, const ImageList& copies);
    bool undoFlipTiesProc(const ImageList& images, const ImageList& copies);
    bool undoTransposeProc(const ImageList& images, const ImageList& copies);
    bool undoEnharmonicProc(const ImageList& images, const ImageList& copies);

    // ---- Procedures of display toggles, fixed settings and recomputed states (UndoerToggles.cpp) --
    // A switched flag is switched again; the record keeps its kind.
    bool undoToggleProc(const ImageList& images, const ImageList& copies);
    bool undoToggleNoteProc(const ImageList& images, const ImageList& copies);
    bool flipTupletProc(const ImageList& images, const ImageList& copies);
    bool hideTupletProc(const ImageList& images, const ImageList& copies);
    bool hideBracketProc(const ImageList& images, const ImageList& copies);
    bool toggleFictaProc(const ImageList& images, const ImageList& copies);
    bool toggleDurationBarProc(const ImageList& images, const ImageList& copies);
    bool hideLedgersProc(const ImageList& images, const ImageList& copies);
    bool hideStemsProc(const ImageList& images, const ImageList& copies);
    bool hideAccBracketProc(const ImageList& images, const ImageList& copies);
    bool hideNoteBracketProc(const ImageList& images, const ImageList& copies);
    bool undoNienteProc(const ImageList& images, const ImageList& copies);
    bool undoHideRestsProc(const ImageList& images, const ImageList& copies);
    bool undoFlipSlurProc(const ImageList& images, const ImageList& copies);
    bool undoClearSlurProc(const ImageList& images, const ImageList& copies);
    bool redoClearSlurProc(const ImageList& images, const ImageList& copies);
    bool undoDottedTiesProc(const ImageList& images, const ImageList& copies);
    bool redoDottedTiesProc(const ImageList& images, const ImageList& copies);
    bool undoSolidTiesProc(const ImageList& images, const ImageList& copies);
    bool redoSolidTiesProc(const ImageList& images, const ImageList& copies);
    bool addSlashProc(const ImageList& images, const ImageList& copies);
    bool removeSlashProc(const ImageList& images, const ImageList& copies);
    bool addDotProc(const ImageList& images, const ImageList& copies);
    bool removeDotProc(const ImageList& images, const ImageList& copies);
    bool undoGlobalTextProc(const ImageList& images, const ImageList& copies);
    bool undoFrameTextProc(const ImageList& images, const ImageList& copies);
    bool undoOvalTextProc(const ImageList& images, const ImageList& copies);
    bool undoAnnotationTextProc(const ImageList& images, const ImageList& copies);
    bool toggleGraphicsProc(const ImageList& images, const ImageList& copies);
    bool undoArtHarmProc(const ImageList& images, const ImageList& copies);
    bool redoArtHarmProc(const ImageList& images, const ImageList& copies);
    bool undoForceAccProc(const ImageList& images, const ImageList& copies);
    bool undoUnForceAccProc(const ImageList& images, const ImageList& copies);
    bool undoTransposePlaybackProc(const ImageList& images, const ImageList& copies);
    // The measure of the record shows its time signature again or no more; the
    // score's layout follows as after the controller's commands.
    bool undoShowTimeProc(const ImageList& images, const ImageList& copies);
    // A measure deleted whole comes back with what it held, and goes again.
    bool undoDeleteMeasureProc(const ImageList& images, const ImageList& copies);
    bool redoDeleteMeasureProc(const ImageList& images, const ImageList& copies);
    // A clef change's staff goes back to the state before it, or on to the
    // state after it, in turn.
    bool swapClefChangeProc(const ImageList& images, const ImageList& copies);
    bool undoHideTimeProc(const ImageList& images, const ImageList& copies);

    // ---- Layout-button drags and tuning (UndoerLayout.cpp) ---------------------------------------
    // The button goes back to the record's place and the record keeps the place it
    // left; kind and display stay.
    bool undoChangeBeatProc(const ImageList& images, const ImageList& copies);
    bool undoChangeStaffPosProc(const ImageList& images, const ImageList& copies);
    bool undoChangeSysHPosProc(const ImageList& images, const ImageList& copies);
    bool undoChangeSysVPosProc(const ImageList& images, const ImageList& copies);
    bool undoChangeLyricPosProc(const ImageList& images, const ImageList& copies);
    bool undoChangeSysLabelPosProc(const ImageList& images, const ImageList& copies);
    bool undoChangePageTPosProc(const ImageList& images, const ImageList& copies);
    bool undoChangePageBPosProc(const ImageList& images, const ImageList& copies);
    bool undoChangePageRPosProc(const ImageList& images, const ImageList& copies);
    bool undoChangePageLPosProc(const ImageList& images, const ImageList& copies);
    bool undoTuningProc(const ImageList& images, const ImageList& copies);

    // ---- Exchanges of saved attributes (UndoerExchanges.cpp) ---------------------------------------
    // Each live object and its copy trade the attributes the change touched, so
    // one body serves undo and redo.
    bool undoStraightenCrescProc(const ImageList& images, const ImageList& copies);
    bool redoStraightenCrescProc(const ImageList& images, const ImageList& copies);
    bool undoPedalTypeProc(const ImageList& images, const ImageList& copies);
    bool redoPedalTypeProc(const ImageList& images, const ImageList& copies);
    bool undoAddPedalProc(const ImageList& images, const ImageList& copies);
    bool redoAddPedalProc(const ImageList& images, const ImageList& copies);
    bool undoPedalMarkersProc(const ImageList& images, const ImageList& copies);
    bool redoPedalMarkersProc(const ImageList& images, const ImageList& copies);
    bool undoExtendBeamProc(const ImageList& images, const ImageList& copies);
    // Notes' partial-beam flags traded with the kept values.
    bool tradeBeamFlagsProc(const ImageList& images, const ImageList& copies);
    // Notes' tremolo-beam offsets traded with the kept values.
    bool tradeTremoloBeamOffsetsProc(const ImageList& images, const ImageList& copies);
    bool redoExtendBeamProc(const ImageList& images, const ImageList& copies);
    bool undoClearExtendBeamProc(const ImageList& images, const ImageList& copies);
    bool redoClearExtendBeamProc(const ImageList& images, const ImageList& copies);
    bool undoTrillAccProc(const ImageList& images, const ImageList& copies);
    bool redoTrillAccProc(const ImageList& images, const ImageList& copies);
    bool undoFeatherProc(const ImageList& images, const ImageList& copies);
    // A beam group's runs and the copy's runs change places (beam shape edits).
    bool tradeBeamRunsProc(const ImageList& images, const ImageList& copies);
    bool redoFeatherProc(const ImageList& images, const ImageList& copies);
    bool undoClearFeatherProc(const ImageList& images, const ImageList& copies);
    bool redoClearFeatherProc(const ImageList& images, const ImageList& copies);
    bool undoChangeGraphicsProc(const ImageList& images, const ImageList& copies);
    bool undoChangeLinesProc(const ImageList& images, const ImageList& copies);
    bool undoLineWidthProc(const ImageList& images, const ImageList& copies);
    bool undoLyricFontProc(const ImageList& images, const ImageList& copies);
    bool undoLinkLyricProc(const ImageList& images, const ImageList& copies);
    bool redoLinkLyricProc(const ImageList& images, const ImageList& copies);
    bool undoUnLinkLyricProc(const ImageList& images, const ImageList& copies);
    bool redoUnLinkLyricProc(const ImageList& images, const ImageList& copies);
    bool undoExtendLyricProc(const ImageList& images, const ImageList& copies);
    bool redoExtendLyricProc(const ImageList& images, const ImageList& copies);
    bool undoUnExtendLyricProc(const ImageList& images, const ImageList& copies);
    bool redoUnExtendLyricProc(const ImageList& images, const ImageList& copies);
    bool undoChangeFermataProc(const ImageList& images, const ImageList& copies);
    bool undoChangeArticProc(const ImageList& images, const ImageList& copies);
    bool shiftGlissStartProc(const ImageList& images, const ImageList& copies);
    bool shiftGlissEndProc(const ImageList& images, const ImageList& copies);
    bool undoChangeGlissProc(const ImageList& images, const ImageList& copies);
    bool undoGlissNotesProc(const ImageList& images, const ImageList& copies);
    bool redoGlissNotesProc(const ImageList& images, const ImageList& copies);
    bool undoRemoveGlissProc(const ImageList& images, const ImageList& copies);
    bool redoRemoveGlissProc(const ImageList& images, const ImageList& copies);
    bool undoCancelTransposeProc(const ImageList& images, const ImageList& copies);
    bool redoCancelTransposeProc(const ImageList& images, const ImageList& copies);
    bool showAccidentalProc(const ImageList& images, const ImageList& copies);
    bool shiftAccidentalProc(const ImageList& images, const ImageList& copies);
    bool shiftDotProc(const ImageList& images, const ImageList& copies);
    bool addTremoloProc(const ImageList& images, const ImageList& copies);
    bool removeTremoloProc(const ImageList& images, const ImageList& copies);
    bool adjustTremoloProc(const ImageList& images, const ImageList& copies);
    bool forceTremoloProc(const ImageList& images, const ImageList& copies);
    bool changeNoteheadProc(const ImageList& images, const ImageList& copies);
    // ---- Looks traded with the saved copies (UndoerAttributes.cpp) ----
    // Each object and its copy trade the field, so one run undoes and the next redoes.
    bool tradeColourProc(const ImageList& images, const ImageList& copies);
    bool tradeTextSizeProc(const ImageList& images, const ImageList& copies);
    bool tradeDrawingOrderProc(const ImageList& images, const ImageList& copies);
    bool tradeTieOffsetsProc(const ImageList& images, const ImageList& copies);
    // The outside sample player's note id traded with the copy; both play
    // flags of each break-point function turned over; the record's measure's
    // number shown or hidden the other way.
    bool tradeConTimbreIDProc(const ImageList& images, const ImageList& copies);
    bool tradeSoundVolumeProc(const ImageList& images, const ImageList& copies);
    bool tradeNoteHeadSlotsProc(const ImageList& images, const ImageList& copies);
    bool togglePlayBPFProc(const ImageList& images, const ImageList& copies);
    bool toggleMeasureNumberProc(const ImageList& images, const ImageList& copies);
    bool tradeGroupDataProc(const ImageList& images, const ImageList& copies);
    // Layout switches at the record's measure or page turned over again, and a
    // barline style traded with the kept one (UndoerLayoutToggles.cpp).
    bool toggleBarlineProc(const ImageList& images, const ImageList& copies);
    bool tradeBarlineStyleProc(const ImageList& images, const ImageList& copies);
    bool toggleBeginRepeatProc(const ImageList& images, const ImageList& copies);
    bool toggleSystemDividersProc(const ImageList& images, const ImageList& copies);
    bool togglePageNumberProc(const ImageList& images, const ImageList& copies);
    bool toggleMeasureNumberFormatProc(const ImageList& images, const ImageList& copies);
    // A custom key signature or staff: the score's and the record's traded (UndoerCustomShapes.cpp).
    bool tradeCustomKeySigProc(const ImageList& images, const ImageList& copies);
    bool tradeCustomStaffProc(const ImageList& images, const ImageList& copies);
    // The score and the record trade their whole sides (UndoerScoreTrade.cpp).
    bool tradeScoreProc(const ImageList& images, const ImageList& copies);
    // Beat arrays of measures traded with the record's kept ones.
    bool tradeBeatGroupsProc(const ImageList& images, const ImageList& copies);
    bool undoChangeStaffProc(const ImageList& images, const ImageList& copies);
    bool undoSwitchVoiceProc(const ImageList& images, const ImageList& copies);
    // The tremolo-beam links of each note and its copy traded (beam, partners, flags).
    bool tradeTremoloBeamsProc(const ImageList& images, const ImageList& copies);
    // The whole glissando state of a note and its copy, traded.
    void replaceGlissInWith(LMImage& live, LMImage& copy);

    // ---- Marks moved between live notes and their copies (UndoerMarks.cpp) -------------------------
    bool undoAddFermataProc(const ImageList& images, const ImageList& copies);
    bool redoAddFermataProc(const ImageList& images, const ImageList& copies);
    bool undoRemoveFermataProc(const ImageList& images, const ImageList& copies);
    bool redoRemoveFermataProc(const ImageList& images, const ImageList& copies);
    bool undoAddArticProc(const ImageList& images, const ImageList& copies);
    bool redoAddArticProc(const ImageList& images, const ImageList& copies);
    bool undoRemoveArticProc(const ImageList& images, const ImageList& copies);
    bool redoRemoveArticProc(const ImageList& images, const ImageList& copies);
    bool removeTupletProc(const ImageList& images, const ImageList& copies);
    bool addTupletProc(const ImageList& images, const ImageList& copies);
    bool undoConvertToExtendedProc(const ImageList& images, const ImageList& copies);
    bool undoConvertToRegularProc(const ImageList& images, const ImageList& copies);

    // ---- Rhythm changes and replaced objects (UndoerRhythms.cpp) -----------------------------------
    bool changeRhythmProc(const ImageList& images, const ImageList& copies);
    // Halving: codes exchanged, the listed objects unbeamed and beamed by beats
    // again; each group that had a beam before the last run takes it back.
    bool undoHalfRhythmProc(const ImageList& images, const ImageList& copies);
    bool redoHalfRhythmProc(const ImageList& images, const ImageList& copies);
    bool undoDoubleRhythmProc(const ImageList& images, const ImageList& copies);
    bool redoDoubleRhythmProc(const ImageList& images, const ImageList& copies);
    bool undoChangeToGraphicProc(const ImageList& images, const ImageList& copies);
    bool undoChangeToRegularProc(const ImageList& images, const ImageList& copies);
    bool convertImagesProc(const ImageList& images, const ImageList& copies);
    bool buildMRestsProc(const ImageList& images, const ImageList& copies);
    bool unbuildMRestsProc(const ImageList& images, const ImageList& copies);
    // Each object of the record exchanged with the copy it replaced (the very
    // objects, with their places in measure, beam and tuplets), the lists
    // following, so the next run exchanges them back.
    bool exchangeImagesProc(const ImageList& images, const ImageList& copies);
    bool undoBuildChordProc(const ImageList& images, const ImageList& copies);
    bool redoBuildChordProc(const ImageList& images, const ImageList& copies);
    bool undoCutShiftProc(const ImageList& images, const ImageList& copies);
    bool redoCutShiftProc(const ImageList& images, const ImageList& copies);

    // ---- Procedures of beams, tuplets, ties, merges and swallowed ties (UndoerGroups.cpp) -----------
    bool undoBeamProc(const ImageList& images, const ImageList& copies);
    bool redoBeamProc(const ImageList& images, const ImageList& copies);
    bool undoUnbeamProc(const ImageList& images, const ImageList& copies);
    bool redoUnbeamProc(const ImageList& images, const ImageList& copies);
    bool undoFormTupletProc(const ImageList& images, const ImageList& copies);
    bool redoFormTupletProc(const ImageList& images, const ImageList& copies);
    bool undoTieNotesProc(const ImageList& images, const ImageList& copies);
    bool redoTieNotesProc(const ImageList& images, const ImageList& copies);
    bool undoRemoveTieProc(const ImageList& images, const ImageList& copies);
    bool redoRemoveTieProc(const ImageList& images, const ImageList& copies);
    bool undoMergeProc(const ImageList& images, const ImageList& copies);
    bool redoMergeProc(const ImageList& images, const ImageList& copies);
    bool swallowTiesProc(const ImageList& images, const ImageList& copies);
    bool unSwallowTiesProc(const ImageList& images, const ImageList& copies);

private:
    // An artificial harmonic's run from the members' kept values; false where
    // the record kept copies instead.
    bool tradeKeptHarmonics(const ImageList& images, const ImageList& copies);
    // The frame of the group procedures: old areas, the change, new areas. It
    // runs also for empty lists.
    void runGroupFrame(const ImageList& images, const std::function<void()>& change);
    // A tie's undo or redo a measure at a time; false, having done nothing,
    // where its record is not one of tie links under the standard rule.
    bool tradeTiesByMeasure(const ImageList& images);
    // The same, showing each object (with its place in the list) to firstSight
    // in the walk that marks its old area, before the change.
    void runGroupFrame(const ImageList& images, const std::function<void()>& change,
        const std::function<void(std::size_t, const LMImage&)>& firstSight);
    // The frame around a regrouping after which every note and rest trades its
    // stem with its copy's (and with the stems the record kept): each object's
    // stem is read in the walk that marks its old area.
    void runStemmedGroupFrame(const ImageList& images, const ImageList& copies, const std::function<void()>& regroup);
    // Live objects take the saved lengths, codes, dots (and ties) of their
    // copies and go back into their measures where they left.
    void restoreLengthsWith(const ImageList& images, const ImageList& copies);
    // The frame of the repeat procedures: cursor down, old bounds, the
    // operation, new bounds.
    bool runRepeatInFrame(const ImageList& images, const std::function<void()>& operation);
    // The same frame for a transposition or respelling of the record's notes,
    // a measure at a time where the record lists a measure whole.
    // `step` as Editor::transposeByMeasure takes it (Editor::NoteStep).
    bool runTransposeInFrame(const ImageList& images, int32_t interval, bool signsAndStems,
        const std::function<void(LMNote&, AccidentalRecheck*)>& step = {});
    // A transposition's (or with `respell` a respelling's) undo or redo, by
    // the interval, the record's kept spellings given (UndoRecord::KeptSpelling).
    bool runSpellingStep(const ImageList& images, UndoRecord& record, int32_t interval, bool respell);
    void setControls(bool undoEnabled, bool redoEnabled);
    // The step's kept layout given back and the side it leaves kept.
    void tradeStepLayout(UndoRecord& step, KeptStepLayout left);
    void notifyDisplay();
    // A copy of the object holding its staff association, for the copy list.
    static std::shared_ptr<LMImage> copyWithStaff(const LMImage& image);
    // Object and copy into the current record when the object is new to it.
    void saveCopyOnce(UndoRecord& record, const std::shared_ptr<LMImage>& image, bool withStaff);
    static void keepColumnsOf(UndoRecord& record, const Measure& measure);
    // The areas the objects cover, marked for the next drawing pass.
    // With `measures`, also gathers the measures the objects stand in.
    void setEraseRectInScore(const ImageList& images, std::set<int32_t>* measures = nullptr) const;
    // The areas the objects hold, marked as they stand, not measured again:
    // a rest an entry replaced goes out and comes back with the area it stood
    // with, where a measure would take the brackets and spacing as the step's
    // procedure finds them, before the step gives their places back.
    void setKeptRectInScore(const ImageList& images) const;
    // The objects a creation took out of their measures (a rest its note
    // replaced) put back at their places in the lists, as they stood.
    void reinstateRemovedImages(const UndoRecord& record);
    // The measures' areas recomputed from what they hold and marked for redrawing.
    void setRedrawMeasuresInScore(const std::set<int32_t>& measures) const;
    // Every procedure of added, removed, moved and resized objects shares its
    // frame: cursor down, old bounds, the restore, new bounds.
    bool runInFrame(const ImageList& images, const std::function<void()>& restore);
    // The frame of the exchange, toggle, mark and rhythm procedures: old bounds,
    // the change, then (when asked) the measures of the listed objects redrawn.
    // Unlike runInFrame it runs for an empty list too.
    bool runEditFrame(const ImageList& images, const std::function<void()>& change, bool redraw = true);
    void redrawImages(const ImageList& images) const;
    // The halving's and doubling's undo and redo in that frame, measures side
    // by side, when the running record kept a code for every listed object and
    // the groups it dissolved and no trade reaches another measure; false,
    // having changed nothing, otherwise.
    bool halveOrDoubleSideBySide(const ImageList& images);
    // The exchange of the record's own lists in that frame, measures side by
    // side, when every pair stands in one measure and nothing either links
    // reaches another; false, having changed nothing, otherwise.
    bool exchangeSideBySide(const ImageList& images, const ImageList& copies);
    // When the running record kept `values` in place of copies: each listed
    // note trades them inside the edit frame, and the answer is true.
    bool tradeKeptNoteValues(const KeptNoteValues& values, const ImageList& images, const ImageList& copies);
    // The chords the current record formed: their states kept before its
    // objects leave, and taken apart after; formed again before the objects
    // return.
    void keepFormedChordStates();
    void dissolveFormedChords();
    void reformFormedChords();
    void settleFormedChords();
    // The chords the current record's notes joined: their states with the
    // notes kept before the notes leave, their states without them given back
    // after; and the states with them given back once the notes return.
    void keepJoinedChordStates();
    // A move's record keeps the state of a chord one of its notes stands in, once.
    static void keepMovedChordState(UndoRecord& record, LMChord& chord);
    void restoreJoinedChords(bool withNotes);
    // Once an undo has redrawn what it took out, each joined chord's area and
    // its members' as they stood before the notes joined: a note taken out
    // still names its chord, to go back into it, and measuring the note for
    // the redraw measures the chord, whose area may have been measured in
    // another layout (a tie from it ran to a head shifted aside since).
    // Once a redo has redrawn the notes it put back, the areas as they stood
    // with them: a note that draws the bracket of its chord's tuplet measures
    // for the redraw on its own, against the bracket, not with its chord.
    void giveJoinedChordAreas(bool withNotes);
    // The move record's kept chord states and the chords' own change places,
    // around the restore of the moved objects.
    // With placementOnly, the members keep the pitches and signs the restore
    // decided (a transposition's, whose own records give those back): the
    // states give back only where the chord and its members stand, their
    // order, stems and shifts.
    void tradeKeptChordStates(const std::function<void()>& restore, bool placementOnly = false);
    // Runs the step, then gives the kept beams the stem ends kept and keeps
    // the ones they had before it, for the next run.
    void tradeKeptBeamStems(const std::function<void()>& step);
    // The shapes of the slurs the score's selection stands under, kept in a
    // record as it opens; and each run's trade of them (UndoerSlurShapes.cpp):
    // the shapes found before the procedure ran go into the record.
    void keepSlurShapesOfSelection(UndoRecord& record) const;
    static std::vector<std::shared_ptr<LMImage>> presentSlurShapes(UndoRecord& record);
    static void tradeSlurShapes(UndoRecord& record, std::vector<std::shared_ptr<LMImage>> found);
    // The kept spine beats of the record and the spines' own change places.
    // present: each kept measure's spacing as the step found it (taken before
    // its procedure ran), which the record keeps for the next run.
    std::vector<std::optional<MSpine::Spacing>> presentKeptSpines(UndoRecord& record) const;
    // The places of the notes and rests (chord members too) of a measure's voices.
    std::vector<UndoRecord::KeptPlace> placesInMeasure(int32_t measure) const;
    // keepSpineBeats for each of the measures, in their order, with one walk
    // over the score for the lines that end in their systems.
    void keepSpinesOfMeasures(const std::set<int32_t>& measures);
    static UndoRecord::Place placeOf(const LMImage& image);
    // A line, hairpin or shape whose two ends are its whole place, both taken
    // from the spacing at their beats.
    static bool isTwoEndedGraphic(const LMImage& image);
    static void givePlace(LMImage& image, const UndoRecord::Place& place);
    void tradeKeptSpines(UndoRecord& record, std::vector<std::optional<MSpine::Spacing>> present);
    // The kept orders' lists as they stand before a run, and after it: each list
    // takes its kept order and the record keeps the one it had before the run.
    std::vector<ImageList> measureOrdersOf(const UndoRecord& record) const;
    void tradeKeptOrders(UndoRecord& record, std::vector<ImageList> before);
    static void tradeKeptPointMarks(UndoRecord& record);
    // The kept areas' objects' own areas as they stand; each object given
    // its kept area; and the areas found kept in their place
    // (UndoRecord::KeptArea).
    static std::vector<Rect> presentKeptAreas(UndoRecord& record);
    static void giveKeptAreas(UndoRecord& record, bool afterRun);
    static void keepAreasFound(UndoRecord& record, std::vector<Rect> found);
    // Into the record, those of the areas it does not keep yet.
    static void keepAreas(UndoRecord& record, std::vector<UndoRecord::KeptArea> areas);
    // The kept tuplet links of the record and the members' own change places.
    void tradeKeptTupletLinks(UndoRecord& record);
    // The kept states of the members an entry beamed, or of the groups a
    // removal left and their members, and the objects' own change places,
    // given the objects' states as they stood before the run.
    struct KeptBeamPresent {
        std::shared_ptr<LMImage> state;
        UndoRecord::ChordState chordState;
    };
    std::vector<KeptBeamPresent> presentBeamStates(UndoRecord& record) const;
    void tradeKeptBeamStates(UndoRecord& record, std::vector<KeptBeamPresent> present);
    // The tuplet links, then the beam states, each traded whole.
    void tradeKeptGroupings(UndoRecord& record);
    // When a record opens: where the score ends. After an undo: the pages and
    // measures the record's change added past the
    // score's end go into the record, while they hold nothing. Before a redo:
    // they come back (UndoerGrowth.cpp).
    void markScoreEnd(UndoRecord& record) const;
    // The places every page's view holds before a step's procedure turns the
    // cursor away from its page: the record keeps those for the other side,
    // and pages past the record's end leave with theirs.
    std::vector<UndoRecord::GrownEnd::Place> pagePlaces() const;
    void takeGrownEnd(UndoRecord& record, const std::vector<UndoRecord::GrownEnd::Place>& found);
    void giveBackGrownEnd(UndoRecord& record);
    // The record's objects at index i of both lists, or nothing past the copies.
    static LMImage* copyAt(const ImageList& copies, std::size_t index);

    // Drops the oldest record, keeping what its groups still list (m_retired).
    void dropOldestRecord();

    // The end a command held before its first record opened (ScoreEndHold).
    std::optional<UndoRecord::GrownEnd> m_heldEnd;
    int32_t m_currentUndoPos = 0;
    // Notes and rests out of the score that the oldest record held when it
    // left the list, while a beam or tuplet of theirs still lists them: their
    // end would take them out of the group, a change to the score no record
    // could undo.
    std::vector<std::shared_ptr<LMImage>> m_retired;
    std::deque<std::unique_ptr<UndoRecord>> m_undoList;
    int32_t m_timesDropped = 0;
    // How many changes kept as the whole score are running.
    int32_t m_wholeSteps = 0;
    // The record the running command fills, until an undo or redo.
    UndoRecord* m_fillingRecord = nullptr;
    std::size_t m_spineKeepingWalks = 0;
    // Handles a clearing of the selection took while no record was being
    // filled, for the next record opened; an undo or redo lets them go.
    std::vector<UndoRecord::KeptPointMark> m_clearedMarks;
    // The areas such a clearing measured again, for the next record opened.
    std::vector<UndoRecord::KeptArea> m_clearedAreas;
    Score* m_score = nullptr;
    bool m_tiesByMeasure = true;
    ProgramServices* m_controller = nullptr;
    UndoCursor* m_cursor = nullptr;
    std::string m_undoDisplayText {"No Undo"};
    bool m_undoControlsEnabled = false;
    bool m_redoControlsEnabled = false;
    std::function<void(const Undoer&)> m_observer;
};

}  // namespace tessarel
