#pragma once

#include <memory>

#include "model/lines/LMSlur.h"

namespace tessarel {

// A free curved line, stroked at the graphic's own width and line colour instead
// of filled like a slur, with an optional arrow head at point 3. It keeps the
// slur's five points, anchoring, editing and outline.
class LMCurve : public LMSlur {
public:
    static constexpr int32_t curveCode = RoutineCode::CurvedLine;
    // Files from this version on carry the arrow flag.
    static constexpr int32_t hasArrowSince = 259;

    LMCurve();

    bool hasArrow() const { return m_hasArrow; }
    void setHasArrow(bool arrow) { m_hasArrow = arrow; }

    // drawing/score/LMCurveDrawing.cpp
    void drawImage(const DrawContext& context) override;

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMCurve"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMCurve>& archiveFields();

private:
    bool m_hasArrow = false;
};

}  // namespace tessarel
