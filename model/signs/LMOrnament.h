#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/core/LMImage.h"

namespace tessarel {

class LumoraRecordWriter;

// A free-placed sign of the ornament family (segno, coda, breath comma, fermatas,
// turn and mordents, bowings, pedal marks, trill sign, laissez-vibrer ties,
// tremolo strokes, hook, neume rests) standing at its own point on a staff.
//
// Its height is its staff step plus a remainder of its own; the remainder is kept
// apart from xOffset, which the spine adds sideways, and counted once: y1 holds it.
class LMOrnament : public LMImage {
public:
    static std::shared_ptr<LMOrnament> create(int32_t routineCode);

    int32_t numTrem() const { return m_numTrem; }
    void setNumTrem(int32_t strokes) { m_numTrem = strokes; }
    // y1 beyond the height of its whole staff step.
    float stepRemainder() const { return m_stepRemainder; }
    void setStepRemainder(float remainder) { m_stepRemainder = remainder; }

    void setx1(float x) override;
    void sety1(float y) override;
    Rect getEraseRect() const override;
    void adjustToNewPoint(const Point& point) override;
    void calcValuesInMove() override { calcOffsets(); }
    // Recounts the staff step of y1 and keeps what lies beyond it.
    void calcOffsets() override;
    void adjustToStaff() override;
    void drawImage(const DrawContext& context) override;

    void buildGuido(std::string& text) const override;
    bool buildQList(std::string& text) const override;
    // interchange/score/LMOrnamentExport.cpp: one record by code (a dots record
    // of count 1 for the staccato dot), none for codes without one.
    void writeLMImage(LumoraRecordWriter& out) const;

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMOrnament"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMOrnament>& archiveFields();
    // Files older than this carry no stroke count.
    static constexpr int32_t numTremVersion = 100;

private:
    int32_t m_numTrem = 0;
    float m_stepRemainder = 0.0f;
};

}  // namespace tessarel
