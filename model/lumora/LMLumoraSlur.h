#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/lumora/LMLumoraGraphics.h"

namespace tessarel {

// A slur or tie of a Lumora file: a bow through three points, the middle one
// giving its height and lean. All three follow the measure spines; re-placing
// on the staff moves the whole bow by its first point, keeping its shape.
class LMLumoraSlur : public LMLumoraGraphics {
public:
    static constexpr int32_t slurCode = 628;
    // The class version whose archives carry the tie flag (a group of its own
    // after the third point); older streams hold no flag and read as slurs.
    static constexpr int32_t firstVersionWithTieFlag = 1;

    LMLumoraSlur();

    float x3() const override { return m_x3; }
    float y3() const override { return m_y3; }
    void setx3(float x) { m_x3 = x; }
    void sety3(float y) { m_y3 = y; }
    int32_t measureNum3() const { return m_measureNum3; }
    void setMeasureNum3(int32_t measure) { m_measureNum3 = measure; }
    float beatPos3() const { return m_beatPos3; }
    void setBeatPos3(float beat) { m_beatPos3 = beat; }
    int32_t steps3() const { return m_steps3; }
    void setSteps3(int32_t steps) { m_steps3 = steps; }
    void setDeltaBeat3(float beats) { m_deltaBeat3 = beats; }
    float getDeltaBeat3() const { return m_deltaBeat3; }
    float endBeatPos() const override { return beatPos2(); }
    // Read from a tie record: written back as one. Copies and both archive
    // forms keep it.
    bool isTie() const { return m_isTie; }
    void setIsTie(bool tie) { m_isTie = tie; }

    // Plain stores: none of the graphics' point rules.
    void setx1(float x) override;
    void setx2(float x) override;
    void sety1(float y) override;
    void sety2(float y) override;

    void countSteps3();
    void setY3FromSteps(int32_t steps);
    void calcOffsets3();
    void setX3FromBeatPos();
    // Moves the bow so that its first point lands on the point.
    void shiftToNewPoint(const Point& point);
    void adjustToNewPoint2(const Point& point) override;
    void adjustToNewPoint3(const Point& point);
    // The middle point halfway between the ends, at its height from the first.
    void autoSecondCP();

    void adjustToStaff() override;
    void adjustToSpine() override;
    void calcOffsets() override;
    void transposeSteps(int32_t count) override;
    Rect getControlRect3() const override;
    Rect getEraseRect() const override;

    // ---- Drawing (drawing/score/LMLumoraSlurDrawing.cpp) ----
    void drawImage(const DrawContext& context) override;

    // ---- Export (interchange/score/LMLumoraSlurExport.cpp) ----
    void writeLMImage(LumoraRecordWriter& out) const override;

    std::string_view archiveClassName() const override { return "LMLumoraSlur"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMLumoraSlur>& archiveFields();

private:
    float m_x3 = 0.0f;
    float m_y3 = 0.0f;
    float m_beatPos3 = 0.0f;
    float m_deltaBeat3 = 0.0f;
    int32_t m_measureNum3 = 0;
    int32_t m_steps3 = 0;
    bool m_isTie = false;
};

}  // namespace tessarel
