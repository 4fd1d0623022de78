#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "model/text/LMFwdText.h"

namespace tessarel {

// The stop of a loop (routine code 476): the loop's name, perhaps led by a
// delay. It lasts nothing and draws no bar; placing it makes the loop it names
// run up to it.
class LMKillFwdText : public LMFwdText {
public:
    LMKillFwdText();

    // The name on the first line, without a leading delay number and the one
    // character after it.
    static std::string stripGFWDName(std::string_view text);

    bool drawsBar() const override { return false; }
    void calcFWDDuration() override;
    // A stop text's bar is its loop's: the score recomputes that loop.
    void calculateDuration() override;

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMKillFwdText"; }
    static void registerClass(ClassRegistry& registry);
};

}  // namespace tessarel
