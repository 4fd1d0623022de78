// The voices of one staff in one measure, as the staff operations of a system
// show, hide and clear them.
#include "document/score/ScoreView.h"

#include <string>
#include <vector>

#include "model/core/LMImage.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/staves/LMStaff.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// Voices are numbered across the whole store, voicesPerStaff in a row for each staff, so staff n
// owns voices n * voicesPerStaff up to, but not including, (n + 1) * voicesPerStaff. Voices
// without a measure at this index are skipped, so the action can rely on a real one.
template <class Action>
void forVoicesOf(const MeasureMaster& store, const LMStaff& staff, int32_t measure, Action action)
{
    const int32_t first = staff.gStaffNum() * ScoreView::voicesPerStaff;
    for (int32_t voice = first; voice < first + ScoreView::voicesPerStaff; ++voice) {
        if (Measure* voiceMeasure = store.measureAt(voice, measure)) {
            action(*voiceMeasure);
        }
    }
}

}  // namespace

Measure* ScoreView::firstVoiceMeasure(const LMStaff& staff, int32_t measure) const
{
    return m_measureMaster->measureAt(staff.gStaffNum() * voicesPerStaff, measure);
}

void ScoreView::showVoicesOnStaff(const LMStaff& staff, int32_t measure)
{
    forVoicesOf(*m_measureMaster, staff, measure, [](Measure& voiceMeasure) { voiceMeasure.setHidden(false); });
}

void ScoreView::hideVoicesOnStaff(const LMStaff& staff, int32_t measure)
{
    forVoicesOf(*m_measureMaster, staff, measure, [](Measure& voiceMeasure) { voiceMeasure.setHidden(true); });
}

void ScoreView::removeImagesOnStaff(const LMStaff& staff, int32_t measure)
{
    forVoicesOf(*m_measureMaster, staff, measure, [](Measure& voiceMeasure) {
        // The loop walks a copy because removal changes the note list; the shared pointers also
        // keep each image alive until its own removal has returned.
        const std::vector<std::shared_ptr<LMImage>> images(
            voiceMeasure.noteList().begin(), voiceMeasure.noteList().end());
        for (const auto& image : images) {
            voiceMeasure.removeImageAndFree(*image);
        }
    });
}

void ScoreView::addVoicesForStaff(int32_t gStaffNum)
{
    // Staff numbers count from 0, so maxStaves itself is already one too many.
    if (gStaffNum >= maxStaves) {
        systemLog("score: no voices for staff " + std::to_string(gStaffNum) + "; a score holds at most " +
                  std::to_string(maxStaves) + " staves");
        return;
    }
    // Staff 2 needs 3 * voicesPerStaff voices; if only staff 0 has its voices, the two missing
    // sets are added, filling staff 1 as well.
    const int32_t needed = (gStaffNum + 1) * voicesPerStaff;
    const int32_t missing = needed - m_measureMaster->voiceCount();
    // A negative staff number is ignored without a log line, and a store that already has enough
    // voices is left unchanged.
    if (gStaffNum >= 0 && missing > 0) {
        m_measureMaster->addVoices(missing);
    }
}

}  // namespace tessarel
