#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/core/ModelFwd.h"

namespace tessarel {

class Editor;
class PointData;
class Score;
class ScoreView;

// Putting the further points of lines, slurs and point lists back after their
// first point moved (a paste, a re-barring): each point stands at its stored
// duration in quarters from the first point, found again across whatever
// measures now lie between. Also the clean-ups of objects put back into a
// changed measure.
class EditorAnchors {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;

    explicit EditorAnchors(Editor& editor)
        : m_editor(editor)
    {
    }

    // The measure in which a duration counted from the start of a measure
    // ends; the duration becomes the part inside it. On a barline: the next
    // measure at 0. From -0.124 up to 0 the measure keeps a small negative
    // duration; further back, earlier measures (never before measure 0).
    // Measures past the end are appended (bounded, as the editor grows scores);
    // -1 when the score cannot grow that far.
    int32_t findInsertMeasureInScore(int32_t measure, float& duration, Score& score);
    // The second point of a graphic (and every point of a point-list graphic)
    // from its beat distances.
    void recalcGraphicInScore(LMImage& graphic, Score& score);
    // The third to fifth points of a slur, or the extra points of a five-point slur.
    void recalcSlurInScore(LMImage& slur, Score& score);
    // Both, for every slur and graphic of a list, each in its own score.
    void calcFromDeltaBeats(const ImageList& list);
    // Every note of the measure (a chord with its notes) that sounds past its
    // barline is split there, the rest tied on into the next measure.
    void checkTiesInMeasure(int32_t measure, ScoreView& score);
    // Movable clefs past the last beat of their measure move onto it.
    static void checkClefPositions(const ImageList& list, Score& score);
    static void freeImageList(ImageList& list) { list.clear(); }
    // Each list point of a freehand shape or pedal line that stands for a point
    // of its own (not the two ends); nothing for other objects.
    static void forEachListPoint(LMImage& image, const std::function<void(PointData&)>& each);
    // Nothing: objects put back are adjusted where they are placed.
    static void adjustImagesFrom(int32_t measure) { (void)measure; }

private:
    // The point a duration from the first point reaches: its measure and its
    // beat position there; false when no measure holds it.
    bool pointAt(const LMImage& image, float distance, Score& score, int32_t& measure, float& beat);

    Editor& m_editor;
};

} // namespace tessarel
