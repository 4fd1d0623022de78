#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/core/LMImage.h"

namespace tessarel {

class LumoraRecordWriter;
class MusicXMLWriterState;

// One dynamic mark (pp, mf, sfz, fp, ffpp ...) under or over a staff at a beat of a
// measure. Its routine code is the mark (39 sffp, 40-63 ffff to fffppp); it keeps
// no fields beyond the base: x1 = x2 and y1 = y2 are the anchor, pointSize the
// staff size every offset is a fraction of. It carries no loudness of its own:
// playback reads the mark before each note.
class LMDynamics : public LMImage {
public:
    static constexpr int32_t firstCode = RoutineCode::FirstDynamic;
    static constexpr int32_t lastCode = RoutineCode::LastDynamic;

    LMDynamics() = default;
    explicit LMDynamics(int32_t code) { setRoutineCode(code); }

    // The value a Max qlist receives for the mark: one table over codes 40-63,
    // shared with the Lumora dynamics object. sffp (39) lies before the table
    // and sends the value of sfp, its nearest neighbour in loudness.
    static int32_t qListValue(int32_t code);
    // The lower-case letters of the mark; empty outside 39-63.
    static std::string markText(int32_t code);

    // ---- Placement -----------------------------------------------------------------
    // (x1 - ps, y1 - ps/2, 2 ps, ps).
    Rect getEraseRect() const override;
    void adjustToNewPoint(const Point& point) override;
    void setx1(float x) override;
    void sety1(float y) override;
    void calcValuesInMove() override { calcOffsets(); }
    // The beat position from x1 in the mark's measure, the steps from y1 and the
    // cached bounds. Re-filing under another measure and choosing the staff above
    // belong to the score document, which does both after a drag.
    void calcOffsets() override;
    // Keeps the mark's step when its staff moves.
    void adjustToStaff() override;

    // ---- Drawing (drawing/score/LMDynamicsDrawing.cpp) ------------------------------
    void drawImage(const DrawContext& context) override;
    void drawSFFP(Drawer& drawer, Canvas& canvas) const;
    void drawFFFF(Drawer& drawer, Canvas& canvas) const;
    void drawFFF(Drawer& drawer, Canvas& canvas) const;
    void drawFF(Drawer& drawer, Canvas& canvas) const;
    void drawF(Drawer& drawer, Canvas& canvas) const;
    void drawMF(Drawer& drawer, Canvas& canvas) const;
    void drawMP(Drawer& drawer, Canvas& canvas) const;
    void drawP(Drawer& drawer, Canvas& canvas) const;
    void drawPP(Drawer& drawer, Canvas& canvas) const;
    void drawPPP(Drawer& drawer, Canvas& canvas) const;
    void drawPPPP(Drawer& drawer, Canvas& canvas) const;
    void drawFP(Drawer& drawer, Canvas& canvas) const;
    void drawSFZ(Drawer& drawer, Canvas& canvas) const;
    void drawSF(Drawer& drawer, Canvas& canvas) const;
    void drawSFFZ(Drawer& drawer, Canvas& canvas) const;
    void drawFZ(Drawer& drawer, Canvas& canvas) const;
    void drawSFP(Drawer& drawer, Canvas& canvas) const;
    void drawFPP(Drawer& drawer, Canvas& canvas) const;
    void drawFPPP(Drawer& drawer, Canvas& canvas) const;
    void drawFFP(Drawer& drawer, Canvas& canvas) const;
    void drawFFPP(Drawer& drawer, Canvas& canvas) const;
    void drawFFPPP(Drawer& drawer, Canvas& canvas) const;
    void drawFFFP(Drawer& drawer, Canvas& canvas) const;
    void drawFFFPP(Drawer& drawer, Canvas& canvas) const;
    void drawFFFPPP(Drawer& drawer, Canvas& canvas) const;

    // ---- Exports (interchange/score/LMDynamicsExport.cpp) ---------------------------
    bool buildQList(std::string& text) const override;
    // "\intens<"X", dy="Nhs">" for the marks GMN names; nothing for the others.
    void buildGuido(std::string& text) const override;
    // One direction, and a second for the two-part marks; position is the beat
    // position the writer has reached in the measure, firstStaff the number of the
    // part's first staff. The counter is not read.
    void writeXMLTo(int32_t counter, int32_t firstStaff, float position, MusicXMLWriterState& state) const;
    void writeXMLValueTo(MusicXMLWriterState& state) const;
    void writeSecondXMLValueTo(MusicXMLWriterState& state) const;
    bool hasSecondDynamic() const;
    // Divisions the second part of a two-part mark stands after the first.
    int32_t addOffset() const;
    void writeLMImage(LumoraRecordWriter& out) const;

    std::string_view archiveClassName() const override { return "LMDynamics"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    static void registerClass(ClassRegistry& registry);

private:
    void drawMark(Drawer& drawer, Canvas& canvas, int32_t code) const;
};

}  // namespace tessarel
