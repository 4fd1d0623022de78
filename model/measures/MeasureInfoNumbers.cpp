// Measure-number labels: which measures get one.
#include "model/measures/MeasureInfo.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "model/core/Score.h"
#include "model/measures/MeasureNumber.h"
#include "model/pages/System.h"

namespace tessarel {

// Decides whether a measure gets a number label and builds it from the score's settings. Type 1
// labels a system's first measure, and other nonzero types go by multiples of the shown number.
// When no label is due, buildMeasureNumber returns and leaves m_measureNumber as it was; otherwise
// setMeasureNumberWith replaces it.
void MeasureInfo::buildMeasureNumber(const System& system)
{
    if (m_score == nullptr) {
        return;
    }
    const Score::MeasureNumberSettings& settings = m_score->measureNumberSettings();
    if (m_excluded || (!settings.above && !settings.below) || settings.type == 0) {
        return;
    }
    if (settings.type == 1) {
        if ((!settings.showFirstMeasure && m_countMeasureNum == 0) || system.firstMeasure() != m_measureNum) {
            return;
        }
    } else {
        // A damaged file can carry 0: every measure is then a multiple.
        const int32_t every = settings.every > 0 ? settings.every : 1;
        // Tests the number that will be shown, not the bare count: with a start of 1 and every 5,
        // count 4 is labelled 5. The 64-bit sum cannot overflow.
        if ((static_cast<int64_t>(m_countMeasureNum) + settings.startMeasureNumber) % every != 0) {
            return;
        }
    }
    setMeasureNumberWith(settings.style, settings.position, settings.distance, settings.code, settings.above1,
        settings.above2, settings.hOffset, settings.format);
}

void MeasureInfo::setMeasureNumberWith(int32_t style, int32_t position, int32_t distance, int32_t where,
    int32_t above1, int32_t above2, int32_t hOffset, int32_t format)
{
    auto label = std::make_shared<MeasureNumber>();
    label->setImageFrameStyle(style);
    label->setPosition(position);
    label->setDistance(distance);
    label->setHOffset(hOffset);
    label->setWhere(where, above1, above2);
    label->setMInfo(this);
    label->setQVScore(m_score);
    // buildMeasureNumber has already ruled out a missing score; a direct call without one shows
    // the bare count.
    const int32_t start = m_score != nullptr ? m_score->measureNumberSettings().startMeasureNumber : 0;
    // The count is read from files as it stands: the sum must not wrap.
    label->setNumber(static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(m_countMeasureNum) + start,
        std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
    label->setMNumberTypeTo(format);
    // Stored last, so the member never holds a half-filled label.
    m_measureNumber = std::move(label);
}

}  // namespace tessarel
