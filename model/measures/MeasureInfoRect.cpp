// A measure info's rectangle from the layout and from what its measures hold.
#include "model/measures/MeasureInfo.h"

#include "model/core/ImagePrefetch.h"
#include "model/core/Score.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

void MeasureInfo::setMeasureRect()
{
    const MSpine* spine = m_score != nullptr ? m_score->spineFromMeasure(m_measureNum) : nullptr;
    const LMStaff* staff = spine != nullptr ? spine->systemStaff() : nullptr;
    // A measure the score grew by that no system shows yet has no area of its
    // own: what it holds alone widens it, so taking an object out of it takes
    // that object's area along, as undo needs.
    if (staff == nullptr) {
        if (m_score != nullptr)
            m_measureRect = {};
        return;
    }
    float x = spine->xStart() + 2.0f + staff->x1();
    float width = spine->mWidth() + 2.0f;
    // A key signature shown at the start belongs to the measure's area.
    const LMImage* before = m_displayKeySig ? m_score->barlineBeforeMeasure(m_measureNum) : nullptr;
    if (before != nullptr && spine->barline()) {
        x = before->x1() + 2.0f;
        width = spine->barline()->x1() - x;
    }
    float y = staff->y1();
    if (const System* system = spine->system()) {
        const auto& buttons =
            m_score->preferences().lyricButtonsOn() ? system->lyricButtons() : system->staffButtons();
        if (!buttons.empty() && buttons.back())
            y = buttons.back()->yPos();
        else if (const LMStaff* bottom = system->bottomStaff())
            y = bottom->y1();
    }
    y -= 4.5f;
    const float height = staff->y1() + staff->pointSize() + 23.0f + 10.0f - y;
    m_measureRect = {x, y, width, height};
}

void MeasureInfo::recalcMeasureRect()
{
    setMeasureRect();
    if (m_score == nullptr)
        return;
    const MeasureMaster& store = m_score->measureMaster();
    const int32_t voices = store.voiceCount();
    const auto shown = [this, &store](int32_t voice) -> const Measure* {
        const Measure* measure = store.measureAt(voice, m_measureNum);
        return measure != nullptr && !measure->hidden() ? measure : nullptr;
    };
    // The next voice's objects are asked for while this voice's are measured:
    // a select-all's undo measures every object of the score again, each far
    // from the one before.
    const Measure* measure = voices > 0 ? shown(0) : nullptr;
    for (int32_t voice = 0; voice < voices; ++voice) {
        const Measure* next = voice + 1 < voices ? shown(voice + 1) : nullptr;
        if (next != nullptr) {
            for (const auto& image : next->noteList())
                prefetchImage(image.get());
        }
        if (measure != nullptr) {
            for (const auto& image : measure->noteList())
                adjustMeasureRect(image.get());
        }
        measure = next;
    }
}

void MeasureInfo::updateMeasureRect()
{
    const MSpine* spine = m_score != nullptr ? m_score->spineFromMeasure(m_measureNum) : nullptr;
    // The last button stands at the barline; the one before it at the last beat.
    if (spine == nullptr || spine->buttons().size() < 2)
        return;
    const LayoutButton* lastBeat = spine->buttons()[spine->buttons().size() - 2].get();
    if (lastBeat != nullptr && lastBeat->xPos() > m_measureRect.maxX())
        m_measureRect.width = lastBeat->xPos() - m_measureRect.x + 2.0;
}

Rect MeasureInfo::scrollRect() const
{
    const MSpine* spine = m_score != nullptr ? m_score->spineFromMeasure(m_measureNum) : nullptr;
    const LMStaff* staff = spine != nullptr ? spine->systemStaff() : nullptr;
    const System* system = spine != nullptr ? spine->system() : nullptr;
    const LMStaff* top = system != nullptr ? system->topStaff() : nullptr;
    const LMStaff* bottom = system != nullptr ? system->bottomStaff() : nullptr;
    if (staff == nullptr || top == nullptr || bottom == nullptr)
        return {};
    return {spine->xStart() + 2.0f + staff->x1(), bottom->y1() - 72.0f, spine->mWidth() + 2.0f,
        top->y1() + top->pointSize() - bottom->y1() + 144.0f};
}

void MeasureInfo::eraseMeasureRect() const
{
    if (m_score != nullptr)
        m_score->setNeedsDisplayInRect(m_measureRect);
}

}  // namespace tessarel
