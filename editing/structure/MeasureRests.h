#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/core/ModelFwd.h"

namespace tessarel {

class Editor;
class Formatter;
class LMGraphics;
class ScoreView;
class System;

// Multi-measure rests on one score: runs of measures of a staff squeezed,
// their inner barlines hidden, their rests taken out and one numbered sign
// drawn across them (a single measure gets a whole rest instead), and the way
// back.
//
// A run never spans a system break, a key change or a shown time signature.
// Building is one "Build Measure Rests" undo step (the rests and old signs it
// took out, the barlines it hid, the signs and whole rests it made).
// Expanding changes the measures those steps name, so an expansion that
// changes anything drops the score's older undo steps rather than leave one
// that would put signs back over measures no longer squeezed.
class MeasureRests {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;

    // The range tool's choice: global staves and measures, first and last.
    struct Range {
        int32_t firstStaff = 0;
        int32_t lastStaff = 0;
        int32_t firstMeasure = 0;
        int32_t lastMeasure = 0;
    };

    MeasureRests(Editor& editor, Formatter& formatter, ScoreView& score);

    // ---- Building --------------------------------------------------------------------------
    // The range compressed on every staff of it shown on its first measure's
    // system, that system formatted; one undo step. The score leaves range
    // editing (edit mode 0) whether or not a range was complete (edit mode 4).
    void editBuildMRests(const Range& range);
    // The runs of measures a..b on global staff g; nothing unless b > a.
    void compressMRestIn(int32_t first, int32_t last, int32_t gStaffNum);
    // One run: its spines squeezed and marked, then, when the staff is shown
    // on the system, its inner barlines hidden and its sign made.
    void buildMRest(int32_t first, int32_t last, const System& system, int32_t gStaffNum);
    // A whole-measure rest in the staff's first voice.
    void buildWholeRest(int32_t measure, int32_t gStaffNum);
    // Every run of two or more measures whose voices on global staff g hold
    // no note, numbered note or text (rests do not count) compressed, an
    // empty run at the end too. The number of runs.
    int32_t compressEmptyRunsOn(int32_t gStaffNum);
    // Whether a measure of the staff holds music for the rule above.
    bool measureHasContent(int32_t measure, int32_t gStaffNum) const;

    // ---- Expanding -------------------------------------------------------------------------
    // The selected signs' runs expanded and the signs removed; with no
    // selection, the run starting at the cursor's measure. True when anything changed.
    bool editExpandMeasureRests(const ImageList& selection);
    // The run of a sign back to full measures (the sign itself stays).
    bool expandMRestUsing(const LMGraphics& sign);
    // The run starting at a measure back to full measures, its signs removed.
    bool expandMRestStarting(int32_t measure);
    // The signs of a measure, every voice; the number removed.
    int32_t removeMRestsInMeasureNum(int32_t measure);

    // The first beat of a squeezed measure, in points from its start.
    static constexpr float squeezedFirstBeat = 4.0f;
    // The sign's end at building, in beats before the last measure's end.
    static constexpr float signEndBeforeBarline = 0.75f;

private:
    void closeRun(int32_t first, int32_t last, const System* system, int32_t gStaffNum);
    void removeRests(int32_t measure, int32_t gStaffNum);
    void unsqueeze(int32_t measure);
    void formatSystemOf(int32_t measure);

    Editor& m_editor;
    Formatter& m_formatter;
    ScoreView& m_score;
    // Signs made by this build, placed again once their system is formatted.
    std::vector<std::shared_ptr<LMGraphics>> m_built;
};

}  // namespace tessarel
