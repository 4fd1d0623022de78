#pragma once

#include <cstdint>
#include <functional>

#include "editing/undo/UndoRecord.h"

namespace tessarel {

class ScoreView;

// The clef of one staff changed at the insertion cursor (its measure, beat
// and global staff): a new clef in force up to the next clef change or to the
// end of the score, or a sign alone (insertClef); a new clef for a duration,
// the old one restored after it (changeClef); the clef change at the cursor
// taken away (removeClef). A change lives in the clef sign in the staff's
// first voice and the clef point of the measure, which move together; every
// note of the range keeps its pitch and moves on the staff.
//
// Each action is one undo step ("Change Clef") holding the staff's clef
// points, signs and system clefs and the notes re-placed, before and after.
// A clef index that selects no clef (8, 29-31, anything outside the table)
// changes nothing.
class ClefCommands {
public:
    // Whether to go on where the chosen clef is already the one in force.
    using Confirm = std::function<bool()>;
    static constexpr const char* redundantMessage = "Alert";
    static constexpr const char* redundantText =
        "Insert this clef even though it may be redundant - this clef is already the current clef at this "
        "position in the score";

    explicit ClefCommands(ScoreView& score) : m_score(score) { }

    // The staff clef code of a clef index of the pane; 0 for none.
    static int32_t clefCodeOf(int32_t index);

    // adjust 0 up to the next change, 1 to the end of the score, 2 the sign
    // only. Answers whether the score changed.
    bool insertClef(int32_t index, int32_t adjust, const Confirm& confirm);
    // For `quarters` quarter notes from the cursor.
    bool changeClef(int32_t index, float quarters, const Confirm& confirm);
    bool removeClef();

    // ---- Shared with undo ------------------------------------------------------------------
    static UndoRecord::ClefState captureClefState(const ScoreView& score, int32_t gStaff);
    // The notes of the selection as they stand, into a state.
    static void captureNotes(const ScoreView& score, UndoRecord::ClefState& state);
    static void applyClefState(ScoreView& score, int32_t gStaff, const UndoRecord::ClefState& state);

private:
    struct Position {
        int32_t measure = 0;
        float beat = 0.0f;
    };
    // A change at beat 0 of a measure after the first belongs to the end of
    // the measure before.
    Position normalise(Position at) const;
    bool isScoreStart(Position at) const { return at.measure == 0 && at.beat == 0.0f; }
    // The sign of a clef code at a position and its clef point.
    void addSignAndPoint(int32_t clefCode, Position at, int32_t gStaff);
    void removeSign(int32_t clefCode, Position at, int32_t gStaff);
    // Opens the record with the staff as it stands.
    UndoRecord::ClefChange* openRecord(int32_t gStaff);
    void closeRecord(UndoRecord::ClefChange* change, int32_t gStaff);

    ScoreView& m_score;
};

}  // namespace tessarel
