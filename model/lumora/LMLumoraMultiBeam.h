#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/lumora/LMLumoraImage.h"
#include "model/lumora/LumoraSecondPoint.h"

namespace tessarel {

class LMLumoraSubBeam;
class LumoraRecordWriter;

// A Lumora beam group with secondary beams: numBeams beams along the master
// line from point 1 to point 2, and sub-beams that draw further beams over
// parts of it. Sub-beams 1 to 11 give extra control points (their left ends),
// selected as 8 x 2^(k - 1); dragging one moves the left end of sub-beam k and
// the right end of sub-beam k - 1 together.
class LMLumoraMultiBeam : public LMLumoraImage {
public:
    static constexpr int32_t multiBeamCode = 632;
    static constexpr int32_t maxExtraPoint = 11;
    static constexpr uint64_t firstExtraMask = 8;

    using SubBeamList = std::vector<std::shared_ptr<LMLumoraSubBeam>>;

    LMLumoraMultiBeam();
    ~LMLumoraMultiBeam() override;

    int32_t numBeams() const { return m_numBeams; }
    void setNumBeams(int32_t count) { m_numBeams = count; }
    int32_t direction() const { return m_direction; }
    void setBeamDirection(int32_t direction) { m_direction = direction; }
    const SubBeamList& subBeams() const { return m_subBeams; }
    void setSubBeams(SubBeamList list);
    // Appends it, widens the master to cover it and makes itself its master.
    void addSubBeam(const std::shared_ptr<LMLumoraSubBeam>& subBeam);

    const LumoraSecondPoint& second() const { return m_second; }
    int32_t measureNum2() const { return m_second.measureNum2; }
    void setMeasureNum2(int32_t measure) { m_second.measureNum2 = measure; }
    float beatPos2() const { return m_second.beatPos2; }
    void setBeatPos2(float beat) { m_second.beatPos2 = beat; }
    int32_t steps2() const { return m_second.steps2; }
    void setSteps2(int32_t steps) { m_second.steps2 = steps; }
    float endBeatPos() const override { return m_second.beatPos2; }
    float savedWidth() const { return m_second.savedWidth; }
    void setSavedWidth(float width) { m_second.savedWidth = width; }
    float getDeltaBeat2() const { return m_second.deltaBeat2; }
    // Records the span and every sub-beam's offsets from point 1.
    void setDeltaBeat2(float beats);
    void countSteps2();
    void setY2FromSteps(int32_t steps);
    void calcOffsets2();
    void setBeatPosFromX2();
    void setX2FromBeatPos();
    void setX1FromSpine();
    // The master and its sub-beams after a re-layout.
    void recalcSubBeams();

    // The master line's y at x.
    float calcMasterIntersection(float x) const;
    float calcIntersectionR(float xa, float xb, float ya, float yb) const;
    float calcIntersectionL(float xa, float xb, float ya, float yb) const;

    bool gotOtherCP() const { return true; }
    LMImage* checkCPAgainstRect(const Rect& rect) override;
    // The selected extra point's place; point 1's when it has no sub-beam.
    float extraX() const override;
    float extraY() const override;
    void adjustToNewPoint(const Point& point) override;
    void adjustToNewPoint2(const Point& point);
    // Moves the selected extra point k to x (sub-beam k's left end, sub-beam
    // k - 1's right end); another selection changes nothing.
    void adjustToNewPointExtraX(float x);
    void checkBeamClip();
    void calcOffsets() override;
    void adjustToStaff() override;
    void adjustToSpine() override;
    Rect getEraseRect() const override;
    void linkObjects(Score* score) override;

    // The master-beam record at the ends now, then each sub-beam's record in
    // order, as the file held them (interchange/score/LMLumoraEventsExport.cpp).
    void writeLMImage(LumoraRecordWriter& out) const;

    // ---- Drawing (drawing/score/LMLumoraMultiBeamDrawing.cpp) ----
    void drawImage(const DrawContext& context) override;

    std::string_view archiveClassName() const override { return "LMLumoraMultiBeam"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    // A copy gets copies of the sub-beams, each with the copy as master, so
    // that neither loses its sub-beams when the other goes.
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMLumoraMultiBeam>& archiveFields();

private:
    // The extra point selected (1-11), or 0.
    int32_t selectedExtraPoint() const;

    LumoraSecondPoint m_second;
    int32_t m_numBeams = 1;
    int32_t m_direction = 0;
    SubBeamList m_subBeams;
};

}  // namespace tessarel
