#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "model/text/LMGFwdText.h"

namespace tessarel {

// A loop action text (routine code 475): "name*period", the period in
// quarters. Locked, it runs to the stop text that names its loop, or to the end
// of the score when there is none.
class LMLFwdText : public LMGFwdText {
public:
    LMLFwdText();

    // The loop name (the text before the first "*", the whole first line
    // without one) and the period read after the "*" (0 without one).
    struct LoopName {
        std::string name;
        float period = 0.0f;
    };
    static LoopName stripLFWDName(std::string_view text);

    void calcFWDDuration() override;

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMLFwdText"; }
    static void registerClass(ClassRegistry& registry);

private:
    std::string_view buttonImage() const override { return "lfwdButton"; }
};

}  // namespace tessarel
