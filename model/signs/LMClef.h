#pragma once

#include <cstdint>
#include <memory>

#include "model/core/LMImage.h"

namespace tessarel {

struct DrawContext;

// A clef drawn on a staff; its routine code is the clef code (10 treble, 11
// bass, 12 alto, 13 tenor, 14-17 and 320-339 the others, 0 none). A system
// holds one at the start of each visible staff.
class LMClef : public LMImage {
public:
    explicit LMClef(int32_t clefCode = RoutineCode::TrebleClef) { setRoutineCode(clefCode); }

    // A clef stands on its staff (or at y1, its staff's bottom line, without one)
    // from x1; treble, bass and the C clefs are drawn, other codes draw nothing
    // (drawing/score/LMClefDrawing.cpp).
    void drawImage(const DrawContext& context) override;
    Rect getEraseRect() const override;

    std::string_view archiveClassName() const override { return "LMClef"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    static void registerClass(ClassRegistry& registry);
};

}  // namespace tessarel
