#pragma once

#include <memory>
#include <string_view>

#include "model/notes/LMRest.h"

namespace tessarel {

// The small rest (codes 310-317): a rest drawn at its own smaller point size and
// placed freely in x like the other grace objects, its beat position following
// from its x. It has no fields of its own; archive and copy are the rest's.
class LMGraceRest : public LMRest {
public:
    static constexpr int32_t firstCode = RoutineCode::FirstGraceRest;
    static constexpr int32_t lastCode = RoutineCode::LastGraceRest;

    static std::shared_ptr<LMGraceRest> create(int32_t routineCode);

    // The small-rest table in quarters: the regular rest's value for 310-316, and
    // 0 for the hundred-twenty-eighth; 0 outside 310-317.
    static float durGraceRestTable(int32_t routineCode);

    void setRhythm(int32_t rhythm) override;
    void recalcDuration() override;
    float calcDur() const override;
    void halveDuration() override;
    void doubleDuration() override;
    float noteWidth() const override;
    bool onLine() const override { return steps() % 2 == 0; }
    float endBeatPos() const override { return beatPos() + noteDuration(); }

    Rect getImageRect() const override;
    Rect getEraseRect() const override { return getImageRect(); }
    Rect getExtendedEraseRect() override;
    void setx1(float x) override;
    void sety1(float y) override { LMImage::sety1(y); }
    void adjustToSpine() override;
    void adjustToNewPoint(const Point& point) override;
    void adjustToNewPoint2(const Point& point) override;
    void calcOffsets() override;
    void saveXPos() override {}
    void restrainMove(Point& point) override { (void)point; }

    // drawing/score/LMGraceRestDrawing.cpp
    void drawImage(const DrawContext& context) override;
    // interchange/score/LMGraceRestExport.cpp: small rests are left out of GMN.
    void buildGuido(std::string& text) const override;

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMGraceRest"; }
    static void registerClass(ClassRegistry& registry);
};

}  // namespace tessarel
