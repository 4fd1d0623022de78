#include "model/pages/Page.h"

#include "model/core/Score.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/signs/LMMoveableTimeSig.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// The signatures stand this far right of the end barline's old place, and the
// barline moves twice that to the left.
constexpr float signatureOffset = 7.0f;

bool holdsTimeSigFor(const Measure& measure, const LMStaff* staff)
{
    for (const auto& image : measure.noteList()) {
        if (image->routineCode() == LMMoveableTimeSig::moveableTimeSigCode && image->staffAssoc() == staff) {
            return true;
        }
    }
    return false;
}

}  // namespace

void Page::addTimeSignatures()
{
    if (m_score == nullptr) {
        return;
    }
    for (std::size_t i = 1; i < m_systemList.size(); ++i) {
        const System& system = *m_systemList[i];
        const MeasureInfo* info = m_score->measureInfo(system.firstMeasure());
        if (info == nullptr || !info->displayTimeSig()) {
            continue;
        }
        System& previous = *m_systemList[i - 1];
        if (previous.systemSpine().empty() || previous.systemSpine().back()->barlineButton() == nullptr) {
            continue;
        }
        MSpine& last = *previous.systemSpine().back();
        const float x = last.barlineButton()->xPos();
        // A second run finds its signatures in place and leaves the barline.
        if (addTSToWithAt(previous, *info, x)) {
            last.setBarlinePos(x - 2.0f * signatureOffset);
            last.adjustOneMeasure();
        }
    }
}

bool Page::addTSToWithAt(System& system, const MeasureInfo& info, float x)
{
    if (m_score == nullptr || system.systemSpine().empty()) {
        return false;
    }
    // A set from an earlier run stands in the last measure already.
    for (const auto& staff : system.staffList()) {
        const Measure* measure = m_score->firstVoiceMeasure(*staff, system.lastMeasure());
        if (measure != nullptr && holdsTimeSigFor(*measure, staff.get())) {
            return false;
        }
    }
    system.addTSWith(info, x);
    return true;
}

}  // namespace tessarel
