/*
 * Finds the implicit measures by position in the first part, then excludes the same positions in
 * the score and renumbers it. The indexes hold only while the score's measures stand one for one
 * with the file's.
 */
#include "interchange/musicxml/MusicXMLUncountedMeasures.h"

#include "document/score/ScoreView.h"
#include "interchange/musicxml/MxmlNode.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"

namespace tessarel {

std::vector<int32_t> MusicXMLUncountedMeasures::read(const MxmlNode& score)
{
    std::vector<int32_t> measures;
    // The converter takes its measures from the first part; the others repeat them.
    const MxmlNode part = score.child("part");
    if (!part)
        return measures;
    int32_t index = 0;
    for (MxmlNode measure = part.firstElement(); measure; measure = measure.nextElement()) {
        if (!measure.isNamed("measure"))
            continue;
        if (measure.attribute("implicit") == "yes")
            measures.push_back(index);
        // Implicit measures count here too, so the index is a position: the first and fourth being
        // implicit gives 0 and 3.
        ++index;
    }
    return measures;
}

void MusicXMLUncountedMeasures::apply(std::span<const int32_t> measures, ScoreView& score)
{
    bool changed = false;
    for (const int32_t measure : measures) {
        MeasureInfo* info = score.measureInfo(measure);
        if (info == nullptr || info->excluded())
            continue;
        info->setExcluded(true);
        changed = true;
    }
    // Without a newly excluded measure the existing numbers are left as they are.
    if (!changed)
        return;
    const int32_t last = score.measureMaster().measureCount() - 1;
    score.measureMaster().recountMeasureNumbersFrom(0, last);
    score.rebuildMeasureNumbersFromTo(0, last);
}

} // namespace tessarel
