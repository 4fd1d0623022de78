#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/lumora/LMLumoraSlur.h"

namespace tessarel {

// A curve of a Lumora file: a stroked bow through three points at its own line
// width, dashed when its style word says so; always black.
class LMLumoraCurve : public LMLumoraSlur {
public:
    static constexpr int32_t curveCode = 649;

    LMLumoraCurve();

    // ---- Drawing (drawing/score/LMLumoraSlurDrawing.cpp) ----
    void drawImage(const DrawContext& context) override;

    // ---- Export (interchange/score/LMLumoraSlurExport.cpp) ----
    void writeLMImage(LumoraRecordWriter& out) const override;

    std::string_view archiveClassName() const override { return "LMLumoraCurve"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    static void registerClass(ClassRegistry& registry);
};

}  // namespace tessarel
