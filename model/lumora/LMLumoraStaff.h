#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/lumora/LumoraImage.h"
#include "model/lumora/LumoraSecondPoint.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

// A set of staff lines read from a Lumora file: a score object of its page
// (drawn, dragged by its ends, archived) and the staff of the Lumora objects
// near it. Its y1 (always equal to y2) is its top line; point size ps is the
// height of the five-line frame. It hangs on the page's top ordinary staff
// (its staffAssoc) and on the spine of its page's measure. Its staff number is
// 100 + its place among its page's Lumora staves; it answers 0 as its global
// staff number, so everything on it shares the first voice.
class LMLumoraStaff : public LMStaff {
public:
    static constexpr int32_t fiveLineCode = 608;
    static constexpr int32_t sixLineCode = 264;
    static constexpr int32_t firstStaffNum = 100;
    // A page's table of staff heights has this many entries.
    static constexpr int32_t heightTableSize = 41;

    LMLumoraStaff();

    bool isLumoraStaff() const override { return true; }
    // The record the staff came from; neither archived nor copied.
    const LumoraImage& lmData() const { return m_lmData; }
    void setLMData(const LumoraImage& record) { m_lmData = record; }

    const LumoraSecondPoint& second() const { return m_second; }
    int32_t measureNum2() const { return m_second.measureNum2; }
    void setMeasureNum2(int32_t measure) { m_second.measureNum2 = measure; }
    float beatPos2() const { return m_second.beatPos2; }
    void setBeatPos2(float beat) { m_second.beatPos2 = beat; }
    int32_t steps2() const { return m_second.steps2; }
    void setSteps2(int32_t steps) { m_second.steps2 = steps; }
    float endBeatPos() const override { return m_second.beatPos2; }
    void setDeltaBeat2(float beats);
    float getDeltaBeat2() const { return m_second.deltaBeat2; }
    void setSavedWidth(float width) { m_second.savedWidth = width; }
    // 1-based entry of the page's height table that the top line matches; 0 for none.
    int32_t index() const { return m_index; }
    void setLMIndex(int32_t index) { m_index = index; }

    void sety1(float y) override;
    void sety2(float y) override;
    void countSteps() override;
    void countSteps2();
    void calcOffsets() override;
    void calcOffsets2();
    void setBeatPosFromX2();
    void setX2FromBeatPos();
    void setX1FromSpine();
    void calcValuesInMove() override { calcOffsets(); }
    void adjustToNewPoint(const Point& point) override;
    void adjustToNewPoint2(const Point& point);
    void afterMove() override;
    void adjustToStaff() override;
    void adjustToSpine() override;
    Rect getEraseRect() const override;
    Rect getExtendedEraseRect() override;
    Rect getControlRect1() const override;
    Rect getControlRect2() const override;
    void linkObjects(Score* score) override;

    // ---- Drawing (drawing/score/LMLumoraStaffDrawing.cpp) ----
    void drawImage(const DrawContext& context) override;

    std::string_view archiveClassName() const override { return "LMLumoraStaff"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMLumoraStaff>& archiveFields();

private:
    StaffKindGeometry linesOf(int32_t kind) const override;
    float lumoraSpineX(int32_t measure, float beat) const;
    int32_t ordinarySteps(float y) const;

    LumoraSecondPoint m_second;
    int32_t m_index = 0;
    LumoraImage m_lmData;
    // The staff number as the archive carries it.
    int32_t m_lumoraStaffNum = 0;
};

}  // namespace tessarel
