#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "model/lines/LMSlur.h"

namespace tessarel {

// A free slur through five points: P1 to P3 bent through P2, then P3 to E2
// bent through E1. E1 and E2 are anchored like the other points (measure,
// beat, step on the slur's staff) so the whole shape follows re-layout.
class LMSlur5 : public LMSlur {
public:
    static constexpr int32_t slur5Code = RoutineCode::FivePointSlur;
    // Mask bits of the extra points.
    static constexpr uint64_t bitE1 = 8;
    static constexpr uint64_t bitE2 = 16;

    LMSlur5();

    float eX1() const { return m_eX1; }
    float eY1() const { return m_eY1; }
    float eX2() const { return m_eX2; }
    float eY2() const { return m_eY2; }
    void setEx1(float x) { m_eX1 = x; }
    void setEy1(float y) { m_eY1 = y; }
    void setEx2(float x) { m_eX2 = x; }
    void setEy2(float y) { m_eY2 = y; }
    float beatPosE1() const { return m_beatPosE1; }
    float beatPosE2() const { return m_beatPosE2; }
    void setBeatPosE1(float beat) { m_beatPosE1 = beat; }
    void setBeatPosE2(float beat) { m_beatPosE2 = beat; }
    float getDeltaBeatE1() const { return m_deltaBeatE1; }
    float getDeltaBeatE2() const { return m_deltaBeatE2; }
    void setDeltaBeatE1(float beats) { m_deltaBeatE1 = beats; }
    void setDeltaBeatE2(float beats) { m_deltaBeatE2 = beats; }
    int32_t measureNumE1() const { return m_measureNumE1; }
    int32_t measureNumE2() const { return m_measureNumE2; }
    void setMeasureNumE1(int32_t measure) { m_measureNumE1 = measure; }
    void setMeasureNumE2(int32_t measure) { m_measureNumE2 = measure; }
    int32_t stepsE1() const { return m_stepsE1; }
    int32_t stepsE2() const { return m_stepsE2; }
    void setStepsE1(int32_t steps) { m_stepsE1 = steps; }
    void setStepsE2(int32_t steps) { m_stepsE2 = steps; }
    // The slur ends at E2.
    float endBeatPos() const override { return m_beatPosE2; }

    // ---- Moves and anchoring ------------------------------------------------------------------
    void adjustToNewPointE1(const Point& point);
    void adjustToNewPointE2(const Point& point);
    void shiftToNewPoint(const Point& point);
    void countStepsE1() { m_stepsE1 = stepsOf(m_eY1); }
    void countStepsE2() { m_stepsE2 = stepsOf(m_eY2); }
    void setEX1FromBeatPos();
    void setEX2FromBeatPos();
    void setEY1FromSteps(int32_t steps) { m_eY1 = yOfSteps(steps); }
    void setEY2FromSteps(int32_t steps) { m_eY2 = yOfSteps(steps); }
    void adjustToSpine() override;
    void adjustToStaff() override;
    void transposeSteps(int32_t count) override;
    void autoFourthCP();
    // Keep E1 and E2 on the first point's system; pulling E2 back re-centres E1.
    void checkFourthPoint();
    void checkFifthPoint();
    // The anchors of E1 and E2 from their page positions.
    void calcOffsetsE1();
    void calcOffsetsE2();
    void calcOffsets() override;
    void calcValuesInMove() override { calcOffsets(); }

    // ---- Hit tests and bounds ---------------------------------------------------------------
    Rect getControlRectE1() const override;
    Rect getControlRectE2() const override;
    Rect getEraseRect() const override;
    LMImage* checkCPAgainstPt(const Point& point) override;
    LMImage* checkCPAgainstNextRect(const Rect& rect) override;
    LMImage* checkCPAgainstRects(std::span<const Rect> rects) override;
    // The page whose points the hit tests answer for.
    void setSlur5HitPage(int32_t page) { setHitPage(page); }

    // ---- Drawing (drawing/score/LMSlur5Drawing.cpp) ----------------------------------------
    void drawImage(const DrawContext& context) override;
    // While placing: circles on the points placed so far and straight lines between them.
    void drawConstruction(const DrawContext& context) const;
    // Erases a small square on each of the five points.
    void clearCP(Drawer& drawer, Canvas& canvas) const override;

    // ---- Exports (interchange/score/LMSlur5Export.cpp) --------------------------------------
    // No Lumora record: the format has no two-arc slur.
    void writeLMImage(LumoraRecordWriter& out) const;

    // ---- Copy and archive ---------------------------------------------------------------------
    // E1 and E2 with their anchors, as undo restores them from a saved copy.
    void copyExtraPointsFrom(const LMSlur5& source);
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMSlur5"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMSlur5>& archiveFields();

private:
    // The five hit squares in mask order, and whether each point is on the page.
    void pointSquares(Rect (&squares)[5]) const;
    bool slur5PointOnPage(int32_t index) const;

    float m_eX1 = 0.0f;
    float m_eY1 = 0.0f;
    float m_eX2 = 0.0f;
    float m_eY2 = 0.0f;
    float m_beatPosE1 = 0.0f;
    float m_beatPosE2 = 0.0f;
    float m_deltaBeatE1 = 0.0f;
    float m_deltaBeatE2 = 0.0f;
    int32_t m_measureNumE1 = 0;
    int32_t m_measureNumE2 = 0;
    int32_t m_stepsE1 = 0;
    int32_t m_stepsE2 = 0;
};

}  // namespace tessarel
