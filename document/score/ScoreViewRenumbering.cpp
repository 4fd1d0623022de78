// Measure indexes kept beside an object's own measure: the last point of pedal
// lines and the barline that closes each spine, shifted when measures or pages
// come and go; and the staff kinds a new page starts with.
#include "document/score/ScoreView.h"

#include <algorithm>

#include "document/score/ImageTransfer.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

template <class Shift>
void scoreViewRenumberingPedals(const MeasureMaster& store, Shift shift)
{
    // A pedal filed before the first moved measure may still reach past it, so
    // every measure is visited.
    for (const auto& voice : store.voiceList())
        for (const auto& measure : voice) {
            if (!measure)
                continue;
            for (const auto& image : measure->noteList())
                if (image->routineCode() == LMGraphics::pedalLineCode)
                    if (auto* pedal = dynamic_cast<LMGraphics*>(image.get())) {
                        pedal->setMeasureNum2(shift(pedal->measureNum2()));
                        // Each change marker is anchored to a measure of its own.
                        if (auto* line = dynamic_cast<LMExtendedPedal*>(pedal))
                            for (const auto& marker : line->pointList())
                                marker->setMeasureNum(shift(marker->measureNum()));
                    }
        }
}

}  // namespace

void ScoreView::incrementPedalsAfterBy(int32_t measure, int32_t count)
{
    if (measure < 0 || measure >= m_measureMaster->measureCount() || count <= 0)
        return;
    // Every point from the first new measure on moves with its music, the last
    // one too: it must not end early by the inserted count.
    scoreViewRenumberingPedals(*m_measureMaster, [&](int32_t point) { return point >= measure ? point + count : point; });
}

void ScoreView::decrementPedalsAfterBy(int32_t measure, int32_t count)
{
    if (measure < 0 || measure >= m_measureMaster->measureCount() || count <= 0)
        return;
    // Points in the deleted measures gather at the first measure after them.
    scoreViewRenumberingPedals(
        *m_measureMaster, [&](int32_t point) { return point >= measure ? std::max(point - count, measure) : point; });
}

void ScoreView::adjustBarlinesStartingBy(int32_t measure, int32_t count)
{
    const int32_t total = m_measureMaster->measureCount();
    for (int32_t m = std::max(measure, 0); m < total; ++m) {
        const MSpine* spine = spineFromMeasure(m);
        if (spine != nullptr && spine->barline())
            spine->barline()->setMeasureNum(spine->barline()->measureNum() - count);
    }
}

void ScoreView::shiftImageToDifferentVoice(const std::shared_ptr<LMImage>& image, int32_t oldVoice,
    int32_t oldMeasure, int32_t newVoice, int32_t newMeasure)
{
    ImageTransfer::shiftImageToDifferentVoice(*this, image, oldVoice, oldMeasure, newVoice, newMeasure);
}

void ScoreView::checkStaffTypesOnNewPage()
{
    if (m_pageList.size() < 2)
        return;
    const Page& before = *m_pageList[m_pageList.size() - 2];
    const Page& last = *m_pageList.back();
    if (before.systemList().empty())
        return;
    for (const auto& staff : before.systemList().back()->staffList())
        forceStaffTypeOnPage(staff->lastStaffType(), staff->gStaffNum(), last);
}

void ScoreView::forceStaffTypeOnPage(int32_t kind, int32_t gStaffNum, const Page& page)
{
    for (const auto& system : page.systemList()) {
        const int32_t index = system->findStaffWithGNum(gStaffNum);
        if (index != -1)
            if (LMStaff* staff = system->staffAt(index))
                staff->setRoutineCode(kind);
    }
}

}  // namespace tessarel
