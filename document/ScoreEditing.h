#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class LMImage;
class ProgramServices;
class Score;
class ScoreView;
class Undoer;

// The editor's part of a score document. The editor stands a floor above the
// document, so the document holds what the editor keeps per score (the undo list)
// and asks the editor's time arithmetic and duration codes through this interface.
// editing/ implements it: its ScoreEditingParts.cpp defines `make`.
class ScoreEditing {
public:
    virtual ~ScoreEditing() = default;

    // The editor's parts for `score`, made with the score.
    static std::unique_ptr<ScoreEditing> make(ScoreView& score, ProgramServices* services);

    // The score's own undo list, never archived.
    virtual Undoer& undoer() = 0;
    virtual void setServices(ProgramServices* services) = 0;
    // Keeps the measure's spacing points as they were before the open undo record's
    // first change to them, so undo and redo give them back.
    virtual void keepSpineBeats(int32_t measure) = 0;
    // The handles an object had chosen before a clearing of the selection took
    // them: they are saved with the score, so the command doing it gives them
    // back on undo.
    virtual void keepClearedMark(const std::shared_ptr<LMImage>& image, uint64_t mask) = 0;
    // The area an object had before such a clearing measured it again,
    // which the file keeps too: the command doing it gives it back on undo.
    virtual void keepClearedArea(const std::shared_ptr<LMImage>& image, const Rect& before) = 0;

    // The x a duration from (measure, beat) reaches; `measure` ends as the measure reached.
    virtual float calcXPositionStartingAt(int32_t& measure, float beat, float duration, const Score& score) = 0;
    // The quarters between two score positions.
    virtual float calcDurFromTo(int32_t m1, float b1, int32_t m2, float b2, const Score& score) = 0;

    // The routine code of the note and of the rest of a length in quarters; 0 for none.
    virtual int32_t noteTypeFromDuration(float quarters) const = 0;
    virtual int32_t restTypeFromDuration(float quarters) const = 0;
};

}  // namespace tessarel
