#pragma once

#include <cstdint>

#include "model/core/ModelFwd.h"

namespace tessarel {

// The insertion cursor of a score as undo sees it: where it stands when a record
// is filled, and the two moves undo and redo of a creation make. The page view
// that owns the cursor implements it; a score without one records zeros and
// leaves the cursor alone.
class UndoCursor {
public:
    struct Position {
        int32_t cMeasure = 0;
        int32_t cPage = 0;
        // The staff within its system, and its global number.
        int32_t staffNumber = 0;
        int32_t gStaffNumber = 0;
        float beatCounter = 0.0f;
    };

    virtual ~UndoCursor();

    virtual Position cursorPosition() const = 0;
    virtual void undrawCursor() {}
    // Turns to the page of the measure when needed and puts the cursor on that
    // staff of the measure's system at the beat.
    virtual void undoCursor(int32_t measure, int32_t staff, float beat) = 0;
    // Moves the cursor past the object (by its duration when automatic advance
    // is on).
    virtual void incrementCursorPast(const LMImage& image) = 0;
    // Puts the cursor again where the score says it stands, its staff found
    // anew: the score's whole document was traded, the staff it stood on left.
    virtual void placeAgain() {}

protected:
    UndoCursor() = default;
    UndoCursor(const UndoCursor&) = default;
    UndoCursor& operator=(const UndoCursor&) = default;
};

}  // namespace tessarel
