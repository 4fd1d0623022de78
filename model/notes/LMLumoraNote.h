#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/lumora/LumoraImage.h"
#include "model/notes/LMNote.h"

namespace tessarel {

// A note read from a Lumora file, kept in its legacy record type (a routine
// code the Lumora note set holds, 538 for the plain note). It is drawn and
// edited as a note; the Lumora tools set its accidental and ledger lines and
// attach it to another of the page's legacy staves without moving it.
//
// It keeps the accidental and column its record gave (moves recount steps
// only), its stem end is its own point (moving the head leaves it, unless a
// Lumora beam line passes close by, which it then lands on), and its steps
// count from its Lumora staff's top line.
class LMLumoraNote : public LMNote {
public:
    static constexpr int32_t plainNoteCode = 538;
    static constexpr int32_t stemCode = 601;
    // Stems with one to four flags.
    static constexpr int32_t oneFlagCode = 607;
    static constexpr int32_t twoFlagCode = 590;
    static constexpr int32_t threeFlagCode = 609;
    static constexpr int32_t fourFlagCode = 598;

    // A note of a Lumora note code; another code gives the plain note's.
    static std::shared_ptr<LMLumoraNote> create(int32_t routineCode = plainNoteCode);
    LMLumoraNote();

    const LumoraImage& lmData() const { return m_lmData; }
    void setLMData(const LumoraImage& record) { m_lmData = record; }
    // From a record's accidental byte (10 x column + accidental, signed).
    void setLMAcc(int32_t code);
    // Flags of the Lumora note value: 1 for eighths ... 4 for sixty-fourths.
    int32_t lMOrigNoteType() const;
    // The native note value a Lumora code draws as; 0 for stems and unknown codes.
    static int32_t nativeCodeOf(int32_t lumoraCode);
    // Flags of a flagged stem code; 0 for any other code.
    static int32_t flagCountOf(int32_t lumoraCode);

    void countSteps() override;
    // The head moves; the stem end stays unless a beam line catches it.
    void adjustToNewPoint(const Point& point) override;
    void morvinAdjustToNewPoint(const Point& point) override { adjustToNewPoint(point); }
    void calcOffsets() override;
    void restrainMove(Point& point) override { (void)point; }
    // The first Lumora beam or multi-beam of the note's measure whose line
    // passes within 0.667 of its point size of the stem end takes it.
    void checkLMBeam();

    // The record the note was read from at the note's points now, with its
    // accidental byte, dot, flag word and the number of its Lumora staff
    // (interchange/score/LMLumoraEventsExport.cpp).
    void writeLMImage(LumoraRecordWriter& out) const override;

    // ---- Drawing (drawing/score/LMLumoraNoteDrawing.cpp) ----
    void drawImage(const DrawContext& context) override;

    std::string_view archiveClassName() const override { return "LMLumoraNote"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    static void registerClass(ClassRegistry& registry);

private:
    void drawFlaggedStem(const DrawContext& context);

    LumoraImage m_lmData;
};

}  // namespace tessarel
