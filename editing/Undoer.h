#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "editing/UndoRecord.h"
#include "model/core/ModelFwd.h"

namespace tessarel {

class Controller;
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

    explicit Undoer(Score* score = nullptr, Controller* controller = nullptr);
    ~Undoer();
    Undoer(const Undoer&) = delete;
    Undoer& operator=(const Undoer&) = delete;

    // ---- The list (Undoer.cpp) -------------------------------------------------------------
    Controller* controller() const { return m_controller; }
    void setController(Controller* controller) { m_controller = controller; }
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
    void undoLast();
    void redoLast();
    bool canUndo() const { return !m_undoList.empty() && m_currentUndoPos < recordCount(); }
    bool canRedo() const { return !m_undoList.empty() && m_currentUndoPos > 0; }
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

    // ---- Recording (UndoerRecording.cpp) ----------------------------------------------------------
    // Each works on the current record and does nothing when there is none.
    void saveCopy(const std::shared_ptr<LMImage>& image);
    void saveCopyNoStaffAssoc(const std::shared_ptr<LMImage>& image);
    void addExtraImages(std::span<const std::shared_ptr<LMImage>> images);
    void saveList(std::span<const std::shared_ptr<LMImage>> images);
    void addNextBeam(const std::shared_ptr<LMBeam>& beam);
    void buildCopy(const std::shared_ptr<LMImage>& image);
    void copyImage(const std::shared_ptr<LMImage>& image);
    void copyEditList(std::span<const std::shared_ptr<LMImage>> images);
    void saveImageAndPrevious(const std::shared_ptr<LMImage>& image, const std::shared_ptr<LMImage>& previous);
    void saveFont(const std::shared_ptr<LMImage>& lyric);
    void saveChord(const std::shared_ptr<LMImage>& chord);
    void addNextImage(const std::shared_ptr<LMImage>& image);
    void saveSingleImage(const std::shared_ptr<LMImage>& image) { addNextImage(image); }
    void addRemovedImage(const std::shared_ptr<LMImage>& image);
    void addStructure(const std::shared_ptr<Archivable>& object);
    void emptyCopyList();
    void emptyRemovedList();
    void emptyStructureList();
    // The cursor as the score's cursor stands (zeros without a cursor).
    void saveScorePositions();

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
    void replaceTupletInWith(LMImage& live, LMImage& copy);
    void replaceTieInWith(LMImage& live, LMImage& copy);
    void doImageSizeWith(const ImageList& images, const ImageList& copies);
    // What putting the current record's objects back puts back: each chord once
    // in place of its notes, with every note back in its chord and the chord
    // carrying the beam its notes were in. The record keeps its own list, so
    // that taking the objects out again takes out the notes, not their chords.
    ImageList rebuildChordsAndBeams();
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
    // The frame of the group procedures: old areas, the change, new areas. It
    // runs also for empty lists.
    void runGroupFrame(const ImageList& images, const std::function<void()>& change);
    // Live objects take the saved lengths, codes, dots (and ties) of their
    // copies and go back into their measures where they left.
    void restoreLengthsWith(const ImageList& images, const ImageList& copies);
    void setControls(bool undoEnabled, bool redoEnabled);
    void notifyDisplay();
    // A copy of the object holding its staff association, for the copy list.
    static std::shared_ptr<LMImage> copyWithStaff(const LMImage& image);
    // Object and copy into the current record when the object is new to it.
    void saveCopyOnce(UndoRecord& record, const std::shared_ptr<LMImage>& image, bool withStaff);
    // The areas the objects cover, marked for the next drawing pass.
    void setEraseRectInScore(const ImageList& images) const;
    // The measures' areas recomputed from what they hold and marked for redrawing.
    void setRedrawMeasuresInScore(const std::set<int32_t>& measures) const;
    // Every procedure of added, removed, moved and resized objects shares its
    // frame: cursor down, old bounds, the restore, new bounds.
    bool runInFrame(const ImageList& images, const std::function<void()>& restore);

    int32_t m_currentUndoPos = 0;
    std::deque<std::unique_ptr<UndoRecord>> m_undoList;
    Score* m_score = nullptr;
    Controller* m_controller = nullptr;
    UndoCursor* m_cursor = nullptr;
    std::string m_undoDisplayText {"No Undo"};
    bool m_undoControlsEnabled = false;
    bool m_redoControlsEnabled = false;
    std::function<void(const Undoer&)> m_observer;
};

}  // namespace tessarel
