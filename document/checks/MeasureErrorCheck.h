#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/core/ModelFwd.h"

namespace tessarel {

class ScoreView;

// The rhythm check of every staff and measure of a score: overlaps, gaps where
// a rest is missing, measures that run past their barline or stop short, and
// (on request) empty measures. It reads the score and changes nothing.
class MeasureErrorCheck {
public:
    // Fault lines are red, empty-measure lines blue, everything else plain.
    enum class Colour { Plain, Red, Blue };
    struct Line {
        std::string text;
        Colour colour = Colour::Plain;
    };
    struct Report {
        std::vector<Line> lines;
        // The lines joined as the report view shows them.
        std::string text() const;
    };
    // Called with each position checked ("Checking Staff 1 Measure 2") and at the end.
    using Status = std::function<void(const std::string&)>;
    // Called after every appended line, so the report can show its progress.
    using Progress = std::function<void(const Report&)>;

    static Report checkForErrors(
        const ScoreView& score, bool includeEmptyMeasures, const Status& status = {}, const Progress& progress = {});
    // One measure of one staff: the notes, chords and rests of its voices.
    static void sortAndCheck(std::vector<LMImage*>& list, Report& report, const ScoreView& score, int32_t staff,
        int32_t measure, bool includeEmptyMeasures, const Progress& progress = {});
};

}  // namespace tessarel
