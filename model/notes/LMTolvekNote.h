#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/notes/LMNote.h"
#include "platform/graphics/SymbolCode.h"

namespace tessarel {

struct DrawContext;

class Canvas;
class Drawer;

// The Tolvek note (routine codes 364-372): a note drawn with a glyph set of its
// own from the program's symbol font, its stem through the head centre, and a
// value longer than the double whole, the long (372). Pitch, accidentals, stems,
// ties, tuplets, playback and archive are the note's.
class LMTolvekNote : public LMNote {
public:
    static constexpr int32_t doubleWholeCode = RoutineCode::TolvekDoubleWholeNote;
    static constexpr int32_t thirtySecondCode = RoutineCode::TolvekThirtySecondNote;
    static constexpr int32_t sixtyFourthCode = RoutineCode::TolvekSixtyFourthNote;
    static constexpr int32_t longCode = RoutineCode::TolvekLongNote;

    // Glyphs of the Tolvek set (symbol codes of the program's own font).
    static constexpr int wholeHeadGlyph = SymbolCode::TolvekWhole;
    static constexpr int halfHeadGlyph = SymbolCode::TolvekHalfHead;
    static constexpr int blackHeadGlyph = SymbolCode::TolvekQuarterHead;
    static constexpr int eighthFlagDownGlyph = SymbolCode::TolvekEighthFlagDown;
    static constexpr int eighthFlagUpGlyph = SymbolCode::TolvekEighthFlagUp;
    static constexpr int sixteenthFlagDownGlyph = SymbolCode::TolvekSixteenthFlagDown;
    static constexpr int sixteenthFlagUpGlyph = SymbolCode::TolvekSixteenthFlagUp;
    static constexpr int longHeadGlyph = SymbolCode::TolvekLong;
    static constexpr int dotGlyph = SymbolCode::TolvekDot;
    static constexpr int sharpGlyph = SymbolCode::TolvekSharp;
    static constexpr int naturalGlyph = SymbolCode::TolvekNatural;
    static constexpr int flatGlyph = SymbolCode::TolvekFlat;
    static constexpr int doubleFlatGlyph = SymbolCode::TolvekDoubleFlat;
    static constexpr int doubleSharpGlyph = SymbolCode::DoubleSharp;

    static std::shared_ptr<LMTolvekNote> create(int32_t routineCode);

    // The undotted duration of a Tolvek value (double whole and long 8, whole 4
    // ... sixty-fourth 0.0625); 0 outside the family.
    static float tolvekDuration(int32_t value);

    // ---- Durations, stems and tremolo ----
    void recalcDuration() override;
    // r = -1 double whole, 0 whole ... 6 sixty-fourth.
    void setRhythm(int32_t rhythm) override;
    // One value shorter; the long halves to the double whole, the sixty-fourth stays.
    void halveDuration() override;
    // One value longer; the double whole doubles to the long, the long stays.
    void doubleDuration() override;
    float calcDefaultStem() const override;
    int32_t minimumSteps() const override;
    void calcTremoloFrom(int32_t strokes);
    // The note's rectangle, reaching as far left as the accidental of an
    // unshifted (double) whole note, which stands further left than a note's.
    Rect getEraseRect() const override;
    // The stem stands at the head centre.
    float stemPos(int32_t musicFont) const override { (void)musicFont; return x1(); }

    // ---- Drawing (drawing/score/LMTolvekNoteDrawing.cpp) ----
    // The note's drawing pass (culling, duration bar) runs this procedure; ledger
    // lines, ties, tremolo strokes and glissandi are the note's own helpers.
    void drawValueProcedure(const DrawContext& context) override;
    void drawDots(const DrawContext& context) override;
    void drawNormalAcc(const DrawContext& context) override;
    void drawFictaAcc(const DrawContext& context) override;
    // A chord's member pass draws no Tolvek note; only a main note draws.
    void drawInChord(const DrawContext& context) override;

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMTolvekNote"; }
    static void registerClass(ClassRegistry& registry);

protected:
    // Places in the family, from its first code (valueIndex).
    enum Value : int32_t {
        doubleWholeValue = 0,
        wholeValue = 1,
        halfValue = 2,
        quarterValue = 3,
        eighthValue = 4,
        sixteenthValue = 5,
        thirtySecondValue = 6,
        sixtyFourthValue = 7,
        longValue = 8,
    };

    // The first code of the family (364, or 384 for the grace form).
    virtual int32_t firstCode() const { return doubleWholeCode; }
    // The code's place in the family: 0 double whole ... 7 sixty-fourth, 8 long;
    // -1 outside it.
    int32_t valueIndex() const;
    void passDurationToChord();
};

// The grace form (routine codes 384-392): placed and sized as a grace note.
class LMGraceTolvekNote : public LMTolvekNote {
public:
    static constexpr int32_t graceDoubleWholeCode = RoutineCode::TolvekGraceDoubleWholeNote;
    static constexpr int32_t graceLongCode = RoutineCode::TolvekGraceLongNote;
    // Beamed grace-note record of a Lumora file.
    static constexpr int16_t lumoraBeamedGraceType = 141;

    static std::shared_ptr<LMGraceTolvekNote> create(int32_t routineCode);

    // The Tolvek pass without the duration bar.
    void drawImage(const DrawContext& context) override;
    float calcDefaultStem() const override;
    int32_t minimumSteps() const override;
    // x from the spine of its beat, without the x offset.
    void adjustToSpine() override;
    void placeOnSpine() override { adjustToSpine(); }
    bool placesOnSpineAlone() const override { return false; }
    // After a drag: the beat under the head and the place in the measure, the
    // steps; a head that changed steps follows the key signature again.
    using LMNote::calcValuesInMove;
    void calcValuesInMove() override;
    void calcOffsets() override;
    // The drag is not held near its start.
    void restrainMove(Point& point) override { (void)point; }
    // 1-4 for the eighth to sixty-fourth, else 0.
    int32_t lMOrigNoteType() const override;
    void writeLMImage(LumoraRecordWriter& out) const;
    // The note as a stemless chord member: its stem end is its head.
    void writeLMInChord(LumoraRecordWriter& out) const;
    // Grace notes have no GMN form.
    void buildGuido(std::string& text) const override { (void)text; }
    void buildGuido(std::string& text, GuidoWriterState& state) const override
    {
        (void)text;
        (void)state;
    }

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMGraceTolvekNote"; }
    static void registerClass(ClassRegistry& registry);

protected:
    int32_t firstCode() const override { return graceDoubleWholeCode; }

private:
    void writeLumora(LumoraRecordWriter& out, bool asChordMember) const;
};

}  // namespace tessarel
