#pragma once

#include <memory>
#include <string_view>

#include "model/core/LMImage.h"

namespace tessarel {

// A score object that draws, answers and plays nothing (routine code 0).
class LMNull : public LMImage {
public:
    static std::shared_ptr<LMNull> create();
    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMNull"; }
    static void registerClass(ClassRegistry& registry);
};

}  // namespace tessarel
