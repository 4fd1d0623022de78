// Undo of a beam grouping given to measures: each measure's beat array and
// the one the record keeps change places, so each run is the opposite of the
// last.
#include "editing/undo/Undoer.h"

#include "document/score/ScoreView.h"
#include "editing/structure/BeatGroupChange.h"
#include "editing/undo/UndoRecord.h"
#include "model/measures/MeasureInfo.h"

namespace tessarel {

bool Undoer::tradeBeatGroupsProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    UndoRecord* record = undoObject();
    auto* view = dynamic_cast<ScoreView*>(m_score);
    if (record == nullptr || view == nullptr)
        return true;
    std::vector<std::shared_ptr<MeasureInfo>> pairs;
    for (const auto& object : record->structureList())
        pairs.push_back(std::dynamic_pointer_cast<MeasureInfo>(object));
    BeatGroupChange::trade(*view, pairs);
    return true;
}

}  // namespace tessarel
