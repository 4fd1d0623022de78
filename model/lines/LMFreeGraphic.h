#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/lines/LMGraphics.h"
#include "model/lines/NamedListPoints.h"
#include "model/lines/PointData.h"

namespace tessarel {

// A line drawn point by point on the page: straight segments or a smoothed
// curve, open or closed, stroked and/or filled, with optional arrowheads.
// Points 1 and 2 are the inherited ones, points 3 onward the list; every point
// is anchored to a measure, beat and step so the drawing follows re-layout.
class LMFreeGraphic : public LMGraphics, public NamedListPoints<LMFreeGraphic> {
public:
    static constexpr int32_t freeGraphicCode = RoutineCode::FreeGraphic;
    // graphicsType flags.
    static constexpr int32_t curveFlag = 1;
    static constexpr int32_t startArrowFlag = 4;
    static constexpr int32_t endArrowFlag = 8;
    // Neighbouring segments closer in direction than this (radians) are one.
    static constexpr double cullAngle = 0.15;

    LMFreeGraphic();

    int32_t graphicsType() const { return m_graphicsType; }
    void setGraphicsType(int32_t type) { m_graphicsType = type; }
    bool isClosed() const { return m_isClosed; }
    void setIsClosed(bool closed) { m_isClosed = closed; }
    bool drawing() const { return m_drawing; }
    void setDrawing(bool drawing) { m_drawing = drawing; }
    const Point& drawingPoint() const { return m_drawingPoint; }
    void setDrawingPoint(const Point& point) { m_drawingPoint = point; }
    const PointDataList& pointList() const { return m_pointList; }
    PointDataList& pointList() { return m_pointList; }
    void toggleStartArrow() { m_graphicsType ^= startArrowFlag; }
    void toggleEndArrow() { m_graphicsType ^= endArrowFlag; }

    // Plain stores: the line kinds' end swapping and coupling do not apply.
    void setx1(float x) override { LMImage::setx1(x); }
    void sety1(float y) override { LMImage::sety1(y); }
    void setx2(float x) override { LMImage::setx2(x); }
    void sety2(float y) override { LMImage::sety2(y); }

    // Appends a point anchored in the system of point 1.
    void addNewPoint(const Point& point);
    // Installs copies of the records; numCP stays.
    void copyPointList(const PointDataList& list);
    // Drops the first entry into point 2, then every entry that only continues
    // the direction of the segment before it.
    void cullPointData();

    float x3() const override { return xExtra(3); }
    float y3() const override { return yExtra(3); }
    float x4() const override { return xExtra(4); }
    float y4() const override { return yExtra(4); }
    float x5() const override { return xExtra(5); }
    float y5() const override { return yExtra(5); }
    float getXPosAt(int32_t point) const override;
    float getYPosAt(int32_t point) const override;

    // Moves list point n (from 3) by the offset and re-anchors it in the system
    // of the measure it had; nothing for an absent point.
    void adjustToNewPointExtraBy(int32_t point, const Point& offset);
    void adjustToNewPointExtra(int32_t point, float dx, float dy) override { adjustToNewPointExtraBy(point, {dx, dy}); }
    // Point 1 moves alone; its anchor follows in calcValuesInMove.
    void adjustToNewPoint(const Point& point) override;
    // Point 2, anchored at once in the system of point 1.
    void adjustToNewPoint2(const Point& point);
    // List points 1 to 3 to a page point, anchored in the system they had.
    void adjustToNewPoint3(const Point& point) { adjustListPointTo(3, point); }
    void adjustToNewPoint4(const Point& point) { adjustListPointTo(4, point); }
    void adjustToNewPoint5(const Point& point) { adjustListPointTo(5, point); }
    // Both points searched in the system of point 1.
    void calcOffsets() override;
    void calcOffsets2();

    void adjustToSpine() override;
    void adjustToStaff() override;

    Rect getControlRect3() const override { return pointSquare(3); }
    Rect getControlRect4() const override { return pointSquare(4); }
    Rect getControlRect5() const override { return pointSquare(5); }
    // Over every point and, while drawing, the mouse.
    float getSmallestX() const;
    float getSmallestY() const;
    float getLargestX() const;
    float getLargestY() const;
    Rect getEraseRect() const override;

    // ---- Drawing (drawing/score/LMFreeGraphicDrawing.cpp) ----------------------------------
    void drawImage(const DrawContext& context) override;
    // The page positions of the list, in order.
    std::vector<Point> listPoints() const;

    // ---- Exports (interchange/score/LMFreeGraphicExport.cpp) --------------------------------
    bool buildQList(std::string& text) const override;
    void writeLMImage(LumoraRecordWriter& out) const;

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMFreeGraphic"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMFreeGraphic>& archiveFields();

private:
    Rect pointSquare(int32_t point) const;
    // The anchor of a list point from its page position, searched in the
    // system of the given measure.
    void anchorPoint(PointData& point, int32_t systemMeasure) const;
    void adjustListPointTo(int32_t point, const Point& to);

    int32_t m_graphicsType = 0;
    bool m_isClosed = false;
    PointDataList m_pointList;
    Point m_drawingPoint {0.0, 0.0};
    bool m_drawing = false;
};

}  // namespace tessarel
