#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/lumora/LMLumoraImage.h"
#include "model/lumora/LumoraSecondPoint.h"

namespace tessarel {

class LumoraRecordWriter;
class Measure;

// A single beam record of a Lumora file: a stack of straight beams between two
// stem ends, with short beams at one or both ends. A free graphic: it owns no
// notes, but dragging an end clips the stems of the Lumora notes under it.
class LMLumoraBeam : public LMLumoraImage {
public:
    static constexpr int32_t beamCode = 586;

    LMLumoraBeam();

    int32_t numBeams() const { return m_numBeams; }
    void setNumBeams(int32_t count) { m_numBeams = count; }
    int32_t direction() const { return m_direction; }
    void setBeamDirection(int32_t direction) { m_direction = direction; }
    // 0 none, 1 a short beam at the right end, 2 at the left, 3 at both.
    int32_t shortBeamFlag() const { return m_shortBeamFlag; }
    void setShortBeamFlag(int32_t flag) { m_shortBeamFlag = flag; }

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
    float savedWidth() const { return m_second.savedWidth; }
    void setSavedWidth(float width) { m_second.savedWidth = width; }
    void countSteps2();
    void setY2FromSteps(int32_t steps);
    void calcOffsets2();
    void setBeatPosFromX2();
    void setX2FromBeatPos();
    void setX1FromSpine();

    // The line's y a quarter point size inside its right (left) end.
    float calcIntersectionR(float xl, float xr, float yl, float yr) const;
    float calcIntersectionL(float xl, float xr, float yl, float yr) const;

    void adjustToNewPoint(const Point& point) override;
    void adjustToNewPoint2(const Point& point);
    // The stems of the Lumora notes of the beam's measure that end near its
    // line land on it.
    void checkBeamClip();
    void calcOffsets() override;
    void adjustToStaff() override;
    void adjustToSpine() override;
    Rect getEraseRect() const override;

    // The record the beam was read as, at its ends now: its type (a single
    // beam when it was made otherwise), beam count, short beams and direction
    // word (interchange/score/LMLumoraEventsExport.cpp).
    void writeLMImage(LumoraRecordWriter& out) const;

    // ---- Drawing (drawing/score/LMLumoraBeamDrawing.cpp) ----
    void drawImage(const DrawContext& context) override;

    std::string_view archiveClassName() const override { return "LMLumoraBeam"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMLumoraBeam>& archiveFields();

    // Every Lumora note of the measure whose x lies strictly inside the line
    // from (x1 - 0.24 ps, y1) to (x2 + 0.24 ps, y2) and whose stem ends less
    // than 0.667 ps from it gets its stem end on the line.
    static void clipLumoraNotes(Measure& measure, float x1, float y1, float x2, float y2, float pointSize);

private:
    LumoraSecondPoint m_second;
    int32_t m_numBeams = 1;
    int32_t m_direction = 0;
    int32_t m_shortBeamFlag = 0;
};

}  // namespace tessarel
