#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/core/LMImage.h"

namespace tessarel {

class LumoraRecordWriter;

class Canvas;
class Drawer;
struct DrawContext;

// A clef drawn at the left edge of a staff; its routine code is the clef code
// (10 treble, 11 bass, 12 alto, 13 tenor, 14-17 and 320-339 the others). A
// system holds one at the start of each visible staff; it is filed in no voice
// and archives nothing of its own. x1 stands a twelfth of the size right of the
// staff's left edge and y1 on the staff's bottom line.
class LMClef : public LMImage {
public:
    explicit LMClef(int32_t clefCode = RoutineCode::TrebleClef) { setRoutineCode(clefCode); }

    // The name the object-information panel shows ("Nothing" for 330-339).
    static std::string_view typeName(int32_t clefCode);
    // The GMN clef name ("g2" for codes without one of their own).
    static std::string_view guidoName(int32_t clefCode);
    // The clef code of a GMN clef name, read by the line it names: "f3" the F
    // clef on the third line (326), "f5" on the fifth (327), as GMN itself reads
    // them. 10 for unknown names.
    static int32_t getClefFrom(std::string_view name);

    // The clef in the music font at its size, by code
    // (drawing/score/LMClefDrawing.cpp). No control points for a staff clef.
    void drawImage(const DrawContext& context) override;
    // The form of a staff clef code at x1, y1 (a clef change passes its code less 100).
    void drawClefForm(Drawer& drawer, Canvas& canvas, int32_t clefCode);
    virtual void drawTreble(Drawer& drawer, Canvas& canvas);
    virtual void drawBass(Drawer& drawer, Canvas& canvas);
    virtual void drawAlto(Drawer& drawer, Canvas& canvas);
    virtual void drawTenor(Drawer& drawer, Canvas& canvas);
    virtual void drawSoprano(Drawer& drawer, Canvas& canvas);
    virtual void drawTenTreble(Drawer& drawer, Canvas& canvas);
    virtual void drawBassOct(Drawer& drawer, Canvas& canvas);
    virtual void drawPerc(Drawer& drawer, Canvas& canvas);
    virtual void drawDoubleTreble(Drawer& drawer, Canvas& canvas);
    virtual void drawDoubleBass(Drawer& drawer, Canvas& canvas);
    virtual void drawFrench(Drawer& drawer, Canvas& canvas);
    virtual void drawCBaritone(Drawer& drawer, Canvas& canvas);
    virtual void drawCAlto(Drawer& drawer, Canvas& canvas);
    virtual void drawCSoprano(Drawer& drawer, Canvas& canvas);
    virtual void drawBaritone(Drawer& drawer, Canvas& canvas);
    virtual void drawBasso(Drawer& drawer, Canvas& canvas);
    virtual void drawPerc2(Drawer& drawer, Canvas& canvas);
    virtual void drawBassOctUp(Drawer& drawer, Canvas& canvas);
    // The treble clef with "15" below and the bass clef with "15" above.
    virtual void drawDoubleTrebleDown(Drawer& drawer, Canvas& canvas);
    virtual void drawDoubleBassUp(Drawer& drawer, Canvas& canvas);
    virtual void drawMedCClef1(Drawer& drawer, Canvas& canvas);
    virtual void drawMedCClef2(Drawer& drawer, Canvas& canvas);
    virtual void drawMedFClef1(Drawer& drawer, Canvas& canvas);
    virtual void drawMedFClef2(Drawer& drawer, Canvas& canvas);
    virtual void drawStavrik(Drawer& drawer, Canvas& canvas);
    virtual void drawString(Drawer& drawer, Canvas& canvas);
    virtual void drawTab(Drawer& drawer, Canvas& canvas);
    virtual void drawSmallTreble(Drawer& drawer, Canvas& canvas);
    virtual void drawSmallBass(Drawer& drawer, Canvas& canvas);
    virtual void drawSmallAlto(Drawer& drawer, Canvas& canvas);

    // Both ends move together and the cached bounds follow.
    void setx1(float x) override;
    void sety1(float y) override;
    // A system's start clefs are placed with all four at once; without fresh
    // bounds they would be culled from every redraw that misses the page origin.
    void setCoords(float x1, float y1, float x2, float y2) override;
    // 2 x p wide and 3 x p high from p left of and p below the origin, whatever
    // the code.
    Rect getEraseRect() const override;

    // \clef<"name"> on a line of its own (interchange/score/LMClefExport.cpp).
    void buildGuido(std::string& text) const override;
    // One clef record for the treble, alto, tenor and bass clefs (14 and 15 as
    // treble); Lumora has no record for the other clefs.
    virtual void writeLMImage(LumoraRecordWriter& out) const;

    std::string_view archiveClassName() const override { return "LMClef"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    static void registerClass(ClassRegistry& registry);

protected:
    // The staff's point size ("ps"), or the clef's own without a staff.
    float staffSize() const;
    // The staff's kind (its routine code); the five-line staff without one.
    int32_t staffKind() const;
    // One clef glyph (symbol 0 treble, 1 C, 2 bass) at (x, y), its offsets for `offsetSize`.
    void placeClef(Drawer& drawer, Canvas& canvas, int symbol, float x, float y, float offsetSize) const;
    // An octave mark in Times-Italic.
    void placeOctave(Drawer& drawer, Canvas& canvas, std::string_view mark, float x, float y, float size) const;
    // Where an octave mark of that size under a bass clef has its baseline: y,
    // or lower, so that its figures hang clear of the staff's bottom line.
    float underBottomLine(float y, float size) const;
};

}  // namespace tessarel
