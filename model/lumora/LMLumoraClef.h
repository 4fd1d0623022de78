/*
 * Models a clef as a single anchored point whose routine code tells its kind and size. A move ends
 * in calcOffsets, which stores staff, steps and xOffset; adjustToSpine and adjustToStaff read them
 * back, so they must be right before a re-layout.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/lumora/LMLumoraImage.h"

namespace tessarel {

class Drawer;
class Canvas;
class LumoraRecordWriter;

// A clef of a Lumora file, full size or small. It keeps its beat and remembers
// in xOffset how far right of that beat it was moved, so re-spacing keeps the
// distance.
class LMLumoraClef : public LMLumoraImage {
public:
    static constexpr int32_t altoCode = 518;
    static constexpr int32_t bassCode = 519;
    static constexpr int32_t trebleCode = 577;
    static constexpr int32_t tenorCode = 578;
    // isSmall compares with this code alone, so the small codes must stay the highest: 578 gives
    // false, 635 to 638 give true. A full-size code added above 635 would count as small.
    static constexpr int32_t smallTrebleCode = 635;
    static constexpr int32_t smallAltoCode = 636;
    static constexpr int32_t smallTenorCode = 637;
    static constexpr int32_t smallBassCode = 638;

    // getEraseRect works from the point size, so a clef given no other size covers a square of 48
    // by 48.
    LMLumoraClef() { setPointSize(24.0f); }

    bool isSmall() const { return routineCode() >= smallTrebleCode; }

    void setx1(float x) override;
    void sety1(float y) override;
    void adjustToNewPoint(const Point& point) override;
    void calcOffsets() override;
    void adjustToSpine() override;
    void adjustToStaff() override;
    Rect getEraseRect() const override;

    // ---- Drawing (drawing/score/LMLumoraClefDrawing.cpp) ----
    void drawImage(const DrawContext& context) override;
    void drawBass(Drawer& drawer, Canvas& canvas) const;
    void drawAlto(Drawer& drawer, Canvas& canvas) const;
    void drawTreble(Drawer& drawer, Canvas& canvas) const;
    void drawTenor(Drawer& drawer, Canvas& canvas) const;
    void drawBassSm(Drawer& drawer, Canvas& canvas) const;
    void drawAltoSm(Drawer& drawer, Canvas& canvas) const;
    void drawTrebleSm(Drawer& drawer, Canvas& canvas) const;
    void drawTenorSm(Drawer& drawer, Canvas& canvas) const;

    // ---- Export (interchange/score/LMLumoraSignsExport.cpp) ----
    void writeLMImage(LumoraRecordWriter& out) const;

    // registerClass passes the same string, so the two must change together.
    std::string_view archiveClassName() const override { return "LMLumoraClef"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    static void registerClass(ClassRegistry& registry);

private:
    void drawClefSymbol(Drawer& drawer, Canvas& canvas, int symbol, float drop, float scale) const;
};

}  // namespace tessarel
