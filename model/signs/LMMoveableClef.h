#pragma once

#include <cstdint>
#include <memory>

#include "model/signs/LMClef.h"

namespace tessarel {

class Score;

// A clef change inside a staff: a three-quarter-size clef standing left of the
// x of its beat, filed in the first voice of its staff. Its routine code is the
// staff clef's plus 100 (110-117, 420-439); the measure's clef data records the
// change itself. No fields of its own.
class LMMoveableClef : public LMClef {
public:
    explicit LMMoveableClef(int32_t code = RoutineCode::FirstMoveableClef) : LMClef(code) {}

    // A clef change of the code at a beat of a measure on a global staff, filed
    // in the staff's first voice; at beat 0 of any measure after the first it
    // goes to the end of the measure before. Null when the staff is not shown
    // in that measure.
    static std::shared_ptr<LMMoveableClef> addClef(
        Score& score, int32_t code, int32_t measure, int32_t gStaffNum, float pointSize, float beat);

    // The staff clef of a clef-change routine code.
    static int32_t realClef(int32_t code) { return code - RoutineCode::MoveableClefOffset; }

    // Three quarters of its size, by the code less 100, then its control points
    // (drawing/score/LMMoveableClefDrawing.cpp).
    void drawImage(const DrawContext& context) override;
    void drawTreble(Drawer& drawer, Canvas& canvas) override;
    void drawBass(Drawer& drawer, Canvas& canvas) override;
    void drawAlto(Drawer& drawer, Canvas& canvas) override;
    void drawTenor(Drawer& drawer, Canvas& canvas) override;
    void drawSoprano(Drawer& drawer, Canvas& canvas) override;
    void drawTenTreble(Drawer& drawer, Canvas& canvas) override;
    void drawBassOct(Drawer& drawer, Canvas& canvas) override;
    void drawPerc(Drawer& drawer, Canvas& canvas) override;
    void drawDoubleTreble(Drawer& drawer, Canvas& canvas) override;
    void drawDoubleBass(Drawer& drawer, Canvas& canvas) override;
    void drawFrench(Drawer& drawer, Canvas& canvas) override;
    void drawCBaritone(Drawer& drawer, Canvas& canvas) override;
    void drawCAlto(Drawer& drawer, Canvas& canvas) override;
    void drawCSoprano(Drawer& drawer, Canvas& canvas) override;
    void drawBaritone(Drawer& drawer, Canvas& canvas) override;
    void drawBasso(Drawer& drawer, Canvas& canvas) override;
    void drawPerc2(Drawer& drawer, Canvas& canvas) override;
    void drawBassOctUp(Drawer& drawer, Canvas& canvas) override;
    void drawDoubleTrebleDown(Drawer& drawer, Canvas& canvas) override;
    void drawDoubleBassUp(Drawer& drawer, Canvas& canvas) override;
    void drawMedCClef1(Drawer& drawer, Canvas& canvas) override;
    void drawMedCClef2(Drawer& drawer, Canvas& canvas) override;
    void drawMedFClef1(Drawer& drawer, Canvas& canvas) override;
    void drawMedFClef2(Drawer& drawer, Canvas& canvas) override;
    void drawStavrik(Drawer& drawer, Canvas& canvas) override;
    void drawString(Drawer& drawer, Canvas& canvas) override;
    void drawTab(Drawer& drawer, Canvas& canvas) override;
    void drawSmallTreble(Drawer& drawer, Canvas& canvas) override;
    void drawSmallBass(Drawer& drawer, Canvas& canvas) override;
    void drawSmallAlto(Drawer& drawer, Canvas& canvas) override;

    // The handle: a square of 2/5 of the size centred where the clef is drawn.
    Rect getControlRect1() const override;
    // 2 x p square from p left of and p below x1, y1, widened left by the lead
    // over the music.
    Rect getEraseRect() const override;
    // A small-clef record where the clef is drawn, for the clefs whose line a
    // small treble, alto, tenor or bass clef can stand on (the record moved up or
    // down to that line); no record for the others.
    void writeLMImage(LumoraRecordWriter& out) const override;
    void adjustToNewPoint(const Point& point) override;
    // Both ends, without refreshing the cached bounds.
    void setx1(float x) override;
    void sety1(float y) override;
    void calcValuesInMove() override { calcOffsets(); }
    // A move keeps the beat: the offset from the beat's x and the steps change.
    void calcOffsets() override;
    void adjustToStaff() override;

    std::string_view archiveClassName() const override { return "LMMoveableClef"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    static void registerClass(ClassRegistry& registry);

    // The white a clef change keeps from the music on either side of it, a
    // share of its staff's size (three quarters of a space).
    static constexpr float clearShare = 0.1875f;
    // Where the drawn clef begins and ends, the glyph taken about 0.7 x p wide
    // at three quarters of its size.
    float inkLeft() const { return clefX(); }
    float inkRight() const;
    // How far left of where the beat puts it the clef is drawn, so that it keeps
    // clearShare of the staff before the leftmost ink (accidentals and ledger
    // lines included) of the notes and rests at its beat on its staff.
    float leadOverMusic() const;

private:
    // Where the glyphs stand: 0.75 x p left of x1, less the lead over the music.
    float clefX() const;
    // x1 less the lead over the music: where the forms drawn from x1 stand.
    float drawnX() const;
    void placeAround(Drawer& drawer, Canvas& canvas, int symbol, float y);
};

}  // namespace tessarel
