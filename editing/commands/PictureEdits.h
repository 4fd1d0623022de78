#pragma once

#include <cstdint>

#include "model/graphics/LMImportSound.h"

namespace tessarel {

class ScoreView;

// The undo steps of picture and sound-file settings that are not moves:
// each opens a record and marks the score changed before the change is made.
class PictureEdits {
public:
    // A volume slider about to move: one step for the whole drag. False when
    // the object is not in the score.
    static bool recordVolumeChange(ScoreView& score, const LMImportSound& sound);
    // The score's custom notehead slots about to change (kind: one slot set
    // from the panel, or a notehead file read): the record keeps all of them.
    static void recordNoteHeadSlots(ScoreView& score, int32_t kind);
    // Asks for the file of every sound-file box read while its file was
    // missing (the window does so once it shows the score; tools never do).
    // Answers how many were located; a located box counts as a change.
    static int32_t locateMissingSoundFiles(ScoreView& score, const LMImportSound::FileLocator& locate);
};

}  // namespace tessarel
