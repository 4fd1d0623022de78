#pragma once

#include <span>

#include "model/core/ModelFwd.h"

namespace tessarel {

// What undo does differently for a family of score objects when it copies
// position data from a saved copy onto a live object and back. Each row names the
// objects it applies to; a family that joins the score (lines, slurs, texts,
// freehand shapes) joins undo by adding its row here.
class UndoObjectKinds {
public:
    struct Row {
        bool (*applies)(const LMImage& source);
        // The points: the first applying row that has this replaces the generic
        // copy of points 1 to 3.
        void (*copyPoints)(const LMImage& source, LMImage& target);
        // The staff association: the first applying row that has this replaces
        // setStaffAssoc (split lines set their start and end separately).
        void (*copyStaffAssoc)(const LMImage& source, LMImage& target);
        // The family's own position data, after the common values; every
        // applying row runs, in table order.
        void (*copyExtra)(const LMImage& source, LMImage& target);
        // Runs on the live object once its position is restored (texts move
        // their text box there).
        void (*afterRestore)(LMImage& live);
    };

    static std::span<const Row> rows();

    // Position data of the source onto the target, in the order the restore
    // needs: points, voice, measure, x offset (the target's chord's too when
    // withChord), beat, staff association, steps, then each family's own values.
    static void copyPositionData(const LMImage& source, LMImage& target, bool withChord);
    // The target takes the source's staff association the family's way.
    static void copyStaffAssociation(const LMImage& source, LMImage& target);
    // Whether a restored object is placed again from its measure, beat and steps,
    // and its anchors worked out again from that place. A text is not: its frame
    // and its anchors are restored as they were, and need not map onto each other
    // exactly.
    static bool placedByAnchors(const LMImage& image);
    // The hooks of every row that applies to the restored live object.
    static void afterRestore(LMImage& live);
};

}  // namespace tessarel
