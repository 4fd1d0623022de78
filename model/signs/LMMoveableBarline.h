#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/core/LMImage.h"

namespace tessarel {

template <class Owner>
class FieldTable;
struct DrawContext;
class LumoraRecordWriter;

// A barline placed freely at a beat of one staff, with its upper end (y1) and
// lower end (y2) as handles. Kinds: 300 single, 301 dotted, 302 none, 303 final,
// 304 thin double, 305 repeat start, 306 repeat end, 307 repeat both, 308 no
// barline, 318 thin triple.
class LMMoveableBarline : public LMImage {
public:
    static constexpr int32_t singleCode = 300;
    static constexpr int32_t dottedCode = 301;
    static constexpr int32_t noneCode = 302;
    static constexpr int32_t finalCode = 303;
    static constexpr int32_t thinDoubleCode = 304;
    static constexpr int32_t repeatStartCode = 305;
    static constexpr int32_t repeatEndCode = 306;
    static constexpr int32_t repeatBothCode = 307;
    static constexpr int32_t noBarlineCode = 308;
    static constexpr int32_t thinTripleCode = 318;

    LMMoveableBarline()
    {
        setRoutineCode(singleCode);
        setNumCP(2);
    }

    // The lower end's height above the staff's bottom line, in staff steps.
    int32_t steps2() const { return m_steps2; }
    void setSteps2(int32_t steps) { m_steps2 = steps; }
    void countSteps2();

    // Dragging either end moves the whole barline sideways, that end only up or down.
    void setx1(float x) override;
    void adjustToNewPoint(const Point& point) override;
    void adjustToNewPoint2(const Point& point);
    void adjustToStaff() override;
    // Covers the whole barline whichever end is higher.
    Rect getEraseRect() const override;

    // (drawing/score/LMMoveableBarlineDrawing.cpp)
    void drawImage(const DrawContext& context) override;
    // The dots on the barline's own staff only, whatever its length.
    void drawRepeatDotsAt(const DrawContext& context, float x) const;
    // (interchange/score/LMMoveableBarlineExport.cpp)
    void writeLMImage(LumoraRecordWriter& out) const;

    std::string_view archiveClassName() const override { return "LMMoveableBarline"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static const FieldTable<LMMoveableBarline>& archiveFields();
    static void registerClass(ClassRegistry& registry);

private:
    int32_t m_steps2 = 0;
};

}  // namespace tessarel
