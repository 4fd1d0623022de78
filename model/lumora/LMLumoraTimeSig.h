#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/lumora/LMLumoraImage.h"

namespace tessarel {

class Drawer;
class Canvas;
class LumoraRecordWriter;

// A time signature of a Lumora file: a single number, a numerator over a
// denominator (each up to three parts added, packed p1 + 40 p2 + 1600 p3), or
// the common-time (34) or cut-time (33) sign. y1 lies between the numbers.
class LMLumoraTimeSig : public LMLumoraImage {
public:
    static constexpr int32_t timeSigCode = 510;
    static constexpr int32_t cutTime = 33;
    static constexpr int32_t commonTime = 34;
    static constexpr int32_t partBase = 40;
    static constexpr int32_t thirdPartBase = 1600;

    LMLumoraTimeSig();

    int32_t num() const { return m_num; }
    void setNum(int32_t code) { m_num = code; }
    int32_t timeSigType() const { return m_type; }
    void setTSType(int32_t code) { m_type = code; }
    // How wide the sign is drawn, in points.
    float width() const;

    void setx1(float x) override;
    void sety1(float y) override;
    void adjustToNewPoint(const Point& point) override;
    void calcOffsets() override;
    void adjustToSpine() override;
    void adjustToStaff() override;
    void linkObjects(Score* score) override { setQVScore(score); }
    Rect getEraseRect() const override;

    // ---- Drawing (drawing/score/LMLumoraTimeSigDrawing.cpp) ----
    void drawImage(const DrawContext& context) override;
    void drawTSAt(Drawer& drawer, Canvas& canvas, int32_t numerator, int32_t denominator, float x) const;
    void drawPlusAt(Drawer& drawer, Canvas& canvas, float x) const;

    // ---- Export (interchange/score/LMLumoraSignsExport.cpp) ----
    void writeLMImage(LumoraRecordWriter& out) const;

    std::string_view archiveClassName() const override { return "LMLumoraTimeSig"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMLumoraTimeSig>& archiveFields();

private:
    int32_t m_num = 0;
    int32_t m_type = 0;
};

}  // namespace tessarel
