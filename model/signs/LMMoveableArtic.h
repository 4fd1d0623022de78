#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/core/LMImage.h"

namespace tessarel {

class LumoraRecordWriter;

// An articulation sign standing at its own point on a staff, attached to no note
// (codes 240-254: the articulations with both forms of the one-sided signs and
// both stacking orders of the pairs, no laissez-vibrer forms). It does not change
// playback.
//
// Its height is its staff step plus a remainder of its own; the remainder is kept
// apart from xOffset, which the spine adds sideways, and counted once: y1 holds it.
class LMMoveableArtic : public LMImage {
public:
    static constexpr int32_t firstCode = RoutineCode::FirstMoveArtic;
    static constexpr int32_t lastCode = RoutineCode::LastMoveArtic;

    static std::shared_ptr<LMMoveableArtic> create(int32_t routineCode);

    // y1 beyond the height of its whole staff step.
    float stepRemainder() const { return m_stepRemainder; }
    void setStepRemainder(float remainder) { m_stepRemainder = remainder; }

    void setx1(float x) override;
    void sety1(float y) override;
    // (x1 - ps/2, y1 - 0.4 ps, ps, 0.8 ps).
    Rect getEraseRect() const override;
    void adjustToNewPoint(const Point& point) override;
    void calcValuesInMove() override { calcOffsets(); }
    // Recounts the staff step of y1 and keeps what lies beyond it.
    void calcOffsets() override;
    void adjustToStaff() override;

    // drawing/score/LMMoveableArticDrawing.cpp
    void drawImage(const DrawContext& context) override;

    // "#X", "insert", "artic", code - 240, ";", ";".
    bool buildQList(std::string& text) const override;
    // interchange/score/LMMoveableArticExport.cpp
    void writeLMImage(LumoraRecordWriter& out) const;

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMMoveableArtic"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);

private:
    void drawGlyph(const DrawContext& context, int symbol, float dx, float dy, float size) const;
    void drawPair(const DrawContext& context);

    float m_stepRemainder = 0.0f;
};

}  // namespace tessarel
