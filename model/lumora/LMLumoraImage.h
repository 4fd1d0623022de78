#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/core/LMImage.h"
#include "model/lumora/LumoraImage.h"

namespace tessarel {

// The base of the objects read from Lumora files (all but notes, sub-beams and
// texts). They keep the geometry of the file: they draw at their own point
// size, take a measure spine's x directly as page x, count their steps from
// the top line of their Lumora staff and keep the vertical remainder of their
// last move in xOffset.
class LMLumoraImage : public LMImage {
public:
    LMLumoraImage() = default;

    // The record the object came from; neither archived nor copied.
    const LumoraImage& lmData() const { return m_lmData; }
    void setLMData(const LumoraImage& record) { m_lmData = record; }
    // The object's fields are set from the record by the import, so there is
    // nothing to convert either way.
    void convertLMData() {}
    void reConvertLMData() {}

    // Steps of a height difference: a fraction above one half rounds up, a
    // negative quotient is truncated toward zero.
    static int32_t lumoraSteps(float difference, float step);
    // The width a two-point object keeps beside its second point travels only
    // on the pasteboard: written by cut, copy, delete and part extraction,
    // read by paste and exact paste.
    static bool writesSavedWidth(int32_t activity);
    static bool readsSavedWidth(int32_t activity);
    // The x of a beat on a measure's spine; 0 when no page holds the measure.
    float lumoraSpineX(int32_t measure, float beat) const;

    void countSteps() override;
    void adjustToNewPoint(const Point& point) override;
    void calcValuesInMove() override { calcOffsets(); }
    // Re-filed under the measure and staff it now lies in; the height left over
    // from whole steps is kept in xOffset.
    void calcOffsets() override;
    void adjustToSpine() override;
    Rect getControlRect1() const override;
    Rect getControlRect2() const override;
    void drawImage(const DrawContext& context) override;

    std::string_view archiveClassName() const override { return "LMLumoraImage"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    static void registerClass(ClassRegistry& registry);

protected:
    // Steps of a height against the object's staff, as countSteps counts them.
    int32_t stepsOf(float y) const;
    // Re-filed under the measure its point lies in, at that point's beat, on
    // the staff nearest its height, with its steps counted there; false (and
    // nothing done) without a score.
    bool refileOnClosestStaff();

private:
    LumoraImage m_lmData;
};

}  // namespace tessarel
