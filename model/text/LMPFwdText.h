#pragma once

#include <memory>
#include <string_view>

#include "model/text/LMFwdText.h"

namespace tessarel {

// The second plain action text (routine code 473): free text whose lines are
// not read; it lasts four quarters from its creation and draws no bar.
class LMPFwdText : public LMFwdText {
public:
    static constexpr float createdDuration = 4.0f;

    LMPFwdText();

    bool drawsBar() const override { return false; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMPFwdText"; }
    static void registerClass(ClassRegistry& registry);
};

}  // namespace tessarel
