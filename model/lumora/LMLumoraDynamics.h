#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/lumora/LMLumoraImage.h"

namespace tessarel {

class Drawer;
class Canvas;
class LumoraRecordWriter;

// A dynamic mark of a Lumora file (f, ff, ... pppp, fp, sf, sfz): letters of
// the music font's text companion in the Opus and Inkpen2 fonts, glyphs of the
// music font otherwise. It snaps to the step grid of its staff on re-layout.
class LMLumoraDynamics : public LMLumoraImage {
public:
    static constexpr int32_t fCode = 528;
    static constexpr int32_t ffCode = 529;
    static constexpr int32_t fffCode = 530;
    static constexpr int32_t ffffCode = 531;
    static constexpr int32_t fpCode = 532;
    static constexpr int32_t mpCode = 549;
    static constexpr int32_t mfCode = 550;
    static constexpr int32_t pCode = 554;
    static constexpr int32_t ppCode = 555;
    static constexpr int32_t pppCode = 556;
    static constexpr int32_t ppppCode = 557;
    static constexpr int32_t sfCode = 568;
    static constexpr int32_t sfzCode = 569;

    LMLumoraDynamics() { setPointSize(24.0f); }

    void setx1(float x) override;
    void sety1(float y) override;
    void adjustToNewPoint(const Point& point) override;
    void calcOffsets() override;
    void adjustToStaff() override;
    Rect getEraseRect() const override;

    // ---- Drawing (drawing/score/LMLumoraDynamicsDrawing.cpp) ----
    void drawImage(const DrawContext& context) override;
    void drawF(Drawer& drawer, Canvas& canvas) const;
    void drawFF(Drawer& drawer, Canvas& canvas) const;
    void drawFFF(Drawer& drawer, Canvas& canvas) const;
    void drawFFFF(Drawer& drawer, Canvas& canvas) const;
    void drawFP(Drawer& drawer, Canvas& canvas) const;
    void drawMP(Drawer& drawer, Canvas& canvas) const;
    void drawMF(Drawer& drawer, Canvas& canvas) const;
    void drawP(Drawer& drawer, Canvas& canvas) const;
    void drawPP(Drawer& drawer, Canvas& canvas) const;
    void drawPPP(Drawer& drawer, Canvas& canvas) const;
    void drawPPPP(Drawer& drawer, Canvas& canvas) const;
    void drawSF(Drawer& drawer, Canvas& canvas) const;
    void drawSFZ(Drawer& drawer, Canvas& canvas) const;

    // ---- Export (interchange/score/LMLumoraSignsExport.cpp) ----
    void writeLMImage(LumoraRecordWriter& out) const;

    std::string_view archiveClassName() const override { return "LMLumoraDynamics"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    static void registerClass(ClassRegistry& registry);

private:
    // The letters in the text fonts (7 and 8), else the symbols given, each at
    // x1 plus its fraction of the point size.
    void drawDynamic(Drawer& drawer, Canvas& canvas, std::string_view letters, int firstSymbol, float firstAt,
        int secondSymbol = -1, float secondAt = 0.0f) const;
};

}  // namespace tessarel
