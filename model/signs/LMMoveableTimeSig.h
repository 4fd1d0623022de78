#pragma once

#include <cstdint>
#include <memory>

#include "model/signs/LMTimeSig.h"

namespace tessarel {

// A time signature placed freely in a measure, such as a cautionary meter
// change turned into an object at the end of a system.
class LMMoveableTimeSig : public LMTimeSig {
public:
    static constexpr int32_t moveableTimeSigCode = RoutineCode::MoveableTimeSig;

    LMMoveableTimeSig() { setRoutineCode(moveableTimeSigCode); }

    bool freeStanding() const override { return true; }

    std::string_view archiveClassName() const override { return "LMMoveableTimeSig"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    static void registerClass(ClassRegistry& registry);
};

}  // namespace tessarel
