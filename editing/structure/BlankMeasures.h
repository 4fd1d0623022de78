#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editing/undo/UndoRecord.h"
#include "layout/LayoutContext.h"

namespace tessarel {

class Formatter;
class Page;
class ScoreView;
class System;

// Empty measures, systems and pages put into a score at its insertion cursor,
// the cursor's measure deleted, and the spines of systems rebuilt. Every later
// system and page counts its measures on from the inserted ones, the measure
// numbers and pedal lines follow, and the cursor is placed again.
//
// Undo: a measure deleted is one undo step holding the measure with all it
// held, so undo gives it back with its music, and its system as it stood
// (KeptSystemLayout): fitted to its width again with the measure back, the
// system would space its measures otherwise. The insertions make no step of
// their own; as they move every later measure, the undo records made before
// them would name the wrong measures, so those records are dropped (the undo
// list starts afresh) rather than ever putting an object into a measure it was
// not in.
class BlankMeasures {
public:
    BlankMeasures(Formatter& formatter, ScoreView& score);

    // ---- Insertions -----------------------------------------------------------------------
    // One empty measure after the cursor's measure. False when no system holds it.
    bool insertBlankMeasure();
    // A system of the set-up's measures per system after (before) the cursor's
    // system. False when no system holds the cursor's measure.
    bool insertBlankSystemAfter();
    bool insertBlankSystemBefore();
    // A page of `systems` systems of `measures` measures each after (where
    // non-zero) or before (where 0) the current page; the pages before and
    // after it keep their numbers of systems, and one page of the last page's
    // systems is appended. Counts below 1 are refused: nothing changes and the
    // answer says why.
    std::optional<std::string> insertBlankPageWith(int32_t systems, int32_t measures, int32_t where);
    // The blank-page panel's total for its two counts.
    static int32_t blankTotal(int32_t systems, int32_t measures) { return systems * measures; }

    // ---- The system counts of a blank-page insertion ------------------------------------------
    void buildPageArray();
    const std::optional<std::vector<int32_t>>& pageArray() const { return m_pageArray; }
    // The pages from `page` on get back the recorded counts, the blank page of
    // `systems` systems after (before) the page that was current.
    void reinstatePagesFromArray(int32_t page, int32_t systems);
    void reinstateBeforePagesFromArray(int32_t page, int32_t systems);

    // ---- Deleting the cursor's measure -----------------------------------------------------------
    enum class Deletion {
        Deleted,
        // The measure is the only one of its system: refused, nothing changes.
        OnlyMeasureOfSystem,
        NoMeasure,
    };
    // The cursor's measure goes with everything it holds, as one undo step.
    Deletion deleteThisMeasure();
    // The alert's texts for a refused deletion.
    static constexpr const char* deleteErrorMessage = "Delete Measure Error";
    static constexpr const char* deleteErrorText =
        "You can't delete this measure because it is the last measure in the system.  Shift some more measures "
        "onto this system before deleting this measure";

    // ---- Repairs -------------------------------------------------------------------------------
    // Every system (the cursor's system) rebuilds its spine: as a whole
    // (whole = true) or measure by measure.
    void rebuildSpine(bool whole);
    void rebuildSpineOnSystem(bool whole);

    // ---- Shared with undo --------------------------------------------------------------------------
    // The measure out of the score (store and its system's spine) and back, the
    // later systems and pages counting on; what undo and redo of a deletion run.
    // Both answer whether anything changed.
    using Taken = UndoRecord::TakenMeasure;
    static bool takeOutMeasure(ScoreView& score, int32_t measure, Taken& taken);
    static bool putBackMeasure(ScoreView& score, Taken& taken);

private:
    void reinstatePagesAround(int32_t page, int32_t systems, bool newPageFirst);
    // Systems after `from` (to the score's last) start `count` measures later;
    // pages from `page` on find their measures again.
    void shiftSystemsAfter(const System* from, int32_t count, int32_t page);
    // Measure numbers from `first`, pedals moved; the finishing steps. The
    // brackets measured again are those of the system formatted (a blank
    // measure's), or of every system (a blank system or page's).
    void afterInsertion(int32_t first, int32_t count, const System* formatted = nullptr);
    void finish();
    // Every member of a tuplet in the system (all of them without one)
    // measured again under its bracket as placed now.
    void measureBracketedMembers(const System* formatted);
    // The records made before a change that moved measures would name the
    // wrong ones.
    void dropUndoRecords();
    std::vector<System*> systemsOf(const Page& page) const;

    Formatter& m_formatter;
    ScoreView& m_score;
    LayoutContext m_context;
    std::optional<std::vector<int32_t>> m_pageArray;
};

}  // namespace tessarel
