#pragma once

// Where window tests press on a page: the page point at a beat of a measure,
// and the page view's pixel that shows a page point. For test folders that
// link the Qt back ends.
#include <QPointF>

#include <cstdint>

#include "document/score/ScoreView.h"
#include "interaction/display/PageDisplay.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"

namespace tessarel::test {

// Steps above the bottom line of the measure's system's first staff
// (negative: below it); nothing when the measure stands on no system.
inline Point pagePointAt(const ScoreView& score, int32_t measure, float beat, float steps)
{
    const System* system = score.findSystemFromMeasure(measure);
    const MSpine* spine = score.spineFromMeasure(measure);
    if (system == nullptr || spine == nullptr || system->staffList().empty())
        return {};
    const LMStaff& staff = *system->staffList().front();
    return {spine->getBeatPos(beat) + staff.x1(), staff.y1() + staff.staffSpace() * steps};
}

inline QPointF pagePixelOf(ScoreWindow& window, Point at)
{
    PageDisplay& display = *window.display();
    const Rect pixels = display.viewRectFromPage(display.cPage(), {at.x, at.y, 0.0, 0.0});
    return {pixels.x + PageView::margin, pixels.y + PageView::margin};
}

}  // namespace tessarel::test
