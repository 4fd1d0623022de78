// A measure's number label and its score time draw in the page's pass over its
// measures.
#include "model/measures/MeasureInfo.h"

#include <array>
#include <cstdio>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/core/Score.h"
#include "model/measures/MeasureNumber.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"

namespace tessarel {

void MeasureInfo::drawMeasureNumber(const DrawContext& context) const
{
    // The number is optional; a measure without one draws nothing here.
    if (m_measureNumber) {
        m_measureNumber->drawImage(context);
    }
}

void MeasureInfo::drawScoreDuration(const DrawContext& context) const
{
    // A working aid of the screen: never printed or exported.
    if (Drawer::isPrinting(context.canvas) || !(m_measureEndDur > 0.0f) || m_score == nullptr) {
        return;
    }
    const MSpine* spine = m_score->spineFromMeasure(m_measureNum);
    if (spine == nullptr) {
        return;
    }
    const float x = spine->endMeasure() - 16.0f;
    // The label sits 10 units above the spine's last button; without a button the height counts
    // from 0, giving y = 10.
    const float y = (!spine->buttons().empty() && spine->buttons().back() ? spine->buttons().back()->yPos() : 0.0f)
        + 10.0f;
    // The cast drops the fraction: 83.5 seconds gives 1 minute and 23.5 left over, shown as 1'
    // 23.50".
    const auto minutes = static_cast<int32_t>(m_measureEndDur / 60.0f);
    const double seconds = static_cast<double>(m_measureEndDur) - 60.0 * minutes;
    std::array<char, 12> text {};
    if (minutes > 0) {
        // Seconds below ten get a written zero, so 65.25 reads 1' 05.25". The buffer holds 11
        // characters and the terminator, enough for 999' 59.99"; snprintf cuts longer text instead
        // of overrunning.
        std::snprintf(text.data(), text.size(), seconds < 10.0 ? "%d' 0%1.2f\"" : "%d' %2.2f\"", minutes, seconds);
    } else {
        std::snprintf(text.data(), text.size(), seconds < 10.0 ? "0%1.2f\"" : "%2.2f\"", seconds);
    }
    context.drawer.placeColouredCharAt(
        context.canvas, text.data(), x, y, context.drawer.makeFont("Helvetica", 10.0f), context.drawer.tolvekColor());
}

}  // namespace tessarel
