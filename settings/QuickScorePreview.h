#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "settings/SetupSources.h"

namespace tessarel {

class InstrumentController;

// What the new-score assistant asks of its page preview, which lives in the
// drawing layer: the preview derives the page layout (staves, groups, measures
// and systems per page, distances) from the ensemble and the assistant's page.
class QuickScorePreview {
public:
    virtual ~QuickScorePreview() = default;

    // The ensemble changed (top staff first; at most 80 staves).
    virtual void updateDisplayWith(const std::vector<std::shared_ptr<InstrumentController>>& ensemble) = 0;
    // The page size changed: the paper is scaled anew and the page fitted.
    virtual bool setDimensions() = 0;
    // The orientation changed: the same with the scale kept.
    virtual bool changeDimensions() = 0;
    // The unit changed.
    virtual void setMeasureUnit() = 0;
    // A margin or the staff distance changed.
    virtual void fitOnPage() = 0;
    // Whether the last fitting found room inside the margins.
    virtual bool leavesRoom() const = 0;
    virtual void setKeySig(int32_t key) = 0;
    // 33 and 34 stand for cut and common time.
    virtual void setNumerator(int32_t numerator) = 0;
    virtual void setDenominator(int32_t denominator) = 0;
    // Asks for a redraw.
    virtual void drawMiniPage() = 0;
    // The assistant's choices with the page layout the preview derived, as the
    // set-up takes them over when a score is built.
    virtual SetupQuickScore quickScoreSetup() const = 0;
};

}  // namespace tessarel
