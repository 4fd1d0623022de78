/*
 * Declares a barline held as one x and two heights, each height also known as a number of staff
 * steps. The first end's steps come from the base class and the second's are kept here. Editing,
 * staff layout, drawing, export and archiving all work from these values.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/lumora/LMLumoraImage.h"

namespace tessarel {

class Drawer;
class Canvas;
class LumoraRecordWriter;

// A barline of a Lumora file drawn between two heights at one x: single,
// double (thin and thick), start and end repeat. Whichever end is dragged, the
// barline stays vertical.
class LMLumoraBarline : public LMLumoraImage {
public:
    static constexpr int32_t barlineCode = 520;
    static constexpr int32_t doubleBarlineCode = 521;
    static constexpr int32_t repeatStartCode = 572;
    static constexpr int32_t repeatEndCode = 573;

    LMLumoraBarline();

    int32_t steps2() const { return m_steps2; }
    void setSteps2(int32_t steps) { m_steps2 = steps; }
    // Refreshes the stored count from the present y2; setting y2 does not do so by itself.
    void countSteps2();

    void setx1(float x) override;
    void adjustToNewPoint(const Point& point) override;
    // Not virtual, unlike adjustToNewPoint, so the caller must hold an LMLumoraBarline to drag the
    // second end.
    void adjustToNewPoint2(const Point& point);
    void calcOffsets() override;
    void adjustToStaff() override;
    Rect getControlRect2() const override;
    Rect getEraseRect() const override;

    // ---- Drawing (drawing/score/LMLumoraBarlineDrawing.cpp) ----
    void drawImage(const DrawContext& context) override;
    void drawBarline(Drawer& drawer, Canvas& canvas) const;
    void drawDouble(Drawer& drawer, Canvas& canvas) const;
    void drawRepStart(Drawer& drawer, Canvas& canvas) const;
    void drawRepEnd(Drawer& drawer, Canvas& canvas) const;
    void drawRepeatDotsAt(Drawer& drawer, Canvas& canvas, float x) const;

    // ---- Export (interchange/score/LMLumoraSignsExport.cpp) ----
    void writeLMImage(LumoraRecordWriter& out) const;

    std::string_view archiveClassName() const override { return "LMLumoraBarline"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMLumoraBarline>& archiveFields();

private:
    // Measured from the staff's y1, so 0 places the second end exactly at that height.
    int32_t m_steps2 = 0;
};

}  // namespace tessarel
