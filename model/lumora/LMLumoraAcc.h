#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/lumora/LMLumoraImage.h"

namespace tessarel {

class LumoraRecordWriter;

// A free-standing accidental of a Lumora file: full size, grace (14.4 points)
// or small (18 points), and the quarter-tone signs. One point; x2 and y2
// follow x1 and y1.
class LMLumoraAcc : public LMLumoraImage {
public:
    static constexpr int32_t doubleFlatCode = 525;
    static constexpr int32_t doubleSharpCode = 527;
    static constexpr int32_t flatCode = 533;
    static constexpr int32_t quarterFlatCode = 534;
    static constexpr int32_t graceFlatCode = 537;
    static constexpr int32_t graceDoubleFlatCode = 541;
    static constexpr int32_t graceDoubleSharpCode = 542;
    static constexpr int32_t graceNaturalCode = 543;
    static constexpr int32_t graceSharpCode = 544;
    static constexpr int32_t naturalCode = 552;
    static constexpr int32_t sharpCode = 565;
    static constexpr int32_t quarterSharpCode = 566;
    static constexpr int32_t threeQuarterSharpCode = 567;
    static constexpr int32_t smallDoubleFlatCode = 644;
    static constexpr int32_t smallFlatCode = 645;
    static constexpr int32_t smallNaturalCode = 646;
    static constexpr int32_t smallSharpCode = 647;
    static constexpr int32_t smallDoubleSharpCode = 648;

    // The point size the import gives a code: grace accidentals 14.4, small
    // ones 18, the others 24.
    static float pointSizeForCode(int32_t code);

    LMLumoraAcc() { setPointSize(24.0f); }

    void setx1(float x) override;
    void sety1(float y) override;
    void adjustToNewPoint(const Point& point) override;
    void adjustToStaff() override;
    void calcOffsets() override;
    Rect getEraseRect() const override;

    // ---- Drawing (drawing/score/LMLumoraAccDrawing.cpp) ----
    void drawImage(const DrawContext& context) override;

    // ---- Export (interchange/score/LMLumoraSignsExport.cpp) ----
    void writeLMImage(LumoraRecordWriter& out) const;

    std::string_view archiveClassName() const override { return "LMLumoraAcc"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    static void registerClass(ClassRegistry& registry);
};

}  // namespace tessarel
