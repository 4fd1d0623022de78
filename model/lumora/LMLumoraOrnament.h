/*
 * Declares a sign whose look and erase area are chosen by its routine code. A lute letter and a
 * count are the data it adds to its base class, and both are archived and copied through the field
 * table. Moving goes through the overridden setters, which keep the two points together, and
 * calcOffsets has to run after a move for adjustToStaff to bring the sign back to the same height.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "model/lumora/LMLumoraImage.h"

namespace tessarel {

// These types appear below only as references, so forward declarations are enough.
class Drawer;
class Canvas;
class LumoraRecordWriter;

// Every sign of a Lumora file without a class of its own: accents, tenuto
// marks, tremolo strokes, fermatas, ornaments, bowings, pedal marks, repeat and
// segno signs, a grace note in brackets, a chord grid, a laissez-vibrer arc,
// ledger lines, augmentation dots, a lute letter and spikes. It keeps the
// height it was moved to against its staff's step grid in xOffset.
class LMLumoraOrnament : public LMLumoraImage {
public:
    // These values are matched against routineCode(). A code without a case of its own in
    // getEraseRect gets a square of one point size centred on the sign.
    static constexpr int32_t segnoCode = 501;
    static constexpr int32_t repeatSignCode = 502;
    static constexpr int32_t commaCode = 504;
    static constexpr int32_t pedalOffCode = 505;
    static constexpr int32_t tremolo1Code = 506;
    static constexpr int32_t tremolo2Code = 507;
    static constexpr int32_t tremolo3Code = 508;
    static constexpr int32_t accentCode = 511;
    static constexpr int32_t accent2Code = 512;
    static constexpr int32_t hatAboveCode = 513;
    static constexpr int32_t hatBelowCode = 514;
    static constexpr int32_t tenutoCode = 515;
    static constexpr int32_t dotTenutoCode = 516;
    static constexpr int32_t tenutoDotCode = 517;
    static constexpr int32_t codaCode = 524;
    static constexpr int32_t downBowCode = 526;
    static constexpr int32_t fermataAboveCode = 535;
    static constexpr int32_t fermataBelowCode = 536;
    static constexpr int32_t graceBracketCode = 545;
    static constexpr int32_t guitarChartCode = 546;
    // Needs its own erase rect, 1.6 point sizes wide: half a size to the left of the point and 1.1
    // to the right.
    static constexpr int32_t laissezVibrerCode = 547;
    // The erase area grows from the point towards larger y, by 0.26 of the point size for each
    // unit of numDots.
    static constexpr int32_t ledgersUpCode = 548;
    static constexpr int32_t mordentCode = 551;
    static constexpr int32_t harmonicCode = 553;
    static constexpr int32_t pedalCode = 558;
    static constexpr int32_t upBowCode = 570;
    static constexpr int32_t turnCode = 579;
    static constexpr int32_t dotsCode = 580;
    // As ledgersUpCode, but the area grows towards smaller y.
    static constexpr int32_t ledgersDownCode = 581;
    static constexpr int32_t luteCode = 582;
    static constexpr int32_t spikeAboveCode = 653;
    static constexpr int32_t spikeBelowCode = 654;

    LMLumoraOrnament();

    // Gives the first byte; 0 means that no letter has been set.
    uint8_t luteChar() const { return m_luteChar[0]; }
    // Writes both bytes, so the zero after the letter is always restored.
    void setChar(uint8_t character) { m_luteChar = {character, 0}; }
    // Besides its use as a count, this scales the erase area of the two ledger codes.
    int32_t numDots() const { return m_numDots; }
    // The count is stored as given, with no range check. At 0 the ledger areas shrink to a strip 2
    // units high.
    void setNumDots(int32_t count) { m_numDots = count; }

    // Sets x2 as well, so a caller need not move the second point; sety1 does the same for y2.
    void setx1(float x) override;
    void sety1(float y) override;
    void adjustToNewPoint(const Point& point) override;
    // Does nothing further when the sign cannot be filed on a staff, so the earlier remainder in
    // xOffset stays.
    void calcOffsets() override;
    // Uses the steps and the remainder from calcOffsets, and leaves the height alone when there is
    // no staff.
    void adjustToStaff() override;
    Rect getEraseRect() const override;

    // ---- Drawing (drawing/score/LMLumoraOrnamentDrawing.cpp) ----
    void drawImage(const DrawContext& context) override;
    // The drawing methods from here on are const: they put a sign on the canvas without changing
    // its data.
    void drawSigna(Drawer& drawer, Canvas& canvas) const;
    void drawRepeatSign(Drawer& drawer, Canvas& canvas) const;
    void drawComma(Drawer& drawer, Canvas& canvas) const;
    void drawPedOff(Drawer& drawer, Canvas& canvas) const;
    // The number of strokes comes from the caller and is not read from numDots.
    void drawTremolo(Drawer& drawer, Canvas& canvas, int strokes) const;
    void drawAccent(Drawer& drawer, Canvas& canvas) const;
    void drawHat(Drawer& drawer, Canvas& canvas) const;
    void drawHatR(Drawer& drawer, Canvas& canvas) const;
    void drawTenuto(Drawer& drawer, Canvas& canvas) const;
    void drawDotTenuto(Drawer& drawer, Canvas& canvas) const;
    void drawTenutoDot(Drawer& drawer, Canvas& canvas) const;
    void drawCoda(Drawer& drawer, Canvas& canvas) const;
    void drawDownbow(Drawer& drawer, Canvas& canvas) const;
    void drawFermata1(Drawer& drawer, Canvas& canvas) const;
    void drawFermata2(Drawer& drawer, Canvas& canvas) const;
    void drawGraceBracket(Drawer& drawer, Canvas& canvas) const;
    void drawGuitarChart(Drawer& drawer, Canvas& canvas) const;
    void drawLVUp(Drawer& drawer, Canvas& canvas) const;
    void drawLedgerU(Drawer& drawer, Canvas& canvas) const;
    void drawLedgerD(Drawer& drawer, Canvas& canvas) const;
    void drawMordent(Drawer& drawer, Canvas& canvas) const;
    void drawHnOpen(Drawer& drawer, Canvas& canvas) const;
    void drawPed(Drawer& drawer, Canvas& canvas) const;
    void drawUpbow(Drawer& drawer, Canvas& canvas) const;
    void drawTurn(Drawer& drawer, Canvas& canvas) const;
    void drawDots(Drawer& drawer, Canvas& canvas) const;
    void drawLute(Drawer& drawer, Canvas& canvas) const;
    void drawSpike(Drawer& drawer, Canvas& canvas) const;
    void drawSpikeR(Drawer& drawer, Canvas& canvas) const;

    // ---- Export (interchange/score/LMLumoraSignsExport.cpp) ----
    void writeLMImage(LumoraRecordWriter& out) const;

    // Has to match the name given to the registry in registerClass, or a saved sign could not be
    // matched to its class.
    std::string_view archiveClassName() const override { return "LMLumoraOrnament"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    // A target that is not an ornament receives only the base class data.
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMLumoraOrnament>& archiveFields();

private:
    // One symbol at x1 + a x ps, y1 + b x ps.
    void placeSign(Drawer& drawer, Canvas& canvas, int symbol, float a, float b) const;

    // The letter and its closing zero, archived together as fixed text.
    std::array<uint8_t, 2> m_luteChar {0, 0};
    int32_t m_numDots = 0;
};

}  // namespace tessarel
