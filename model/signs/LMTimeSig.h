#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "model/signs/LMSignature.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class Canvas;
class Drawer;
struct DrawContext;
class LumoraRecordWriter;
class XmlWriter;

// The time signature one staff shows at the start of a measure. It is also an
// object of its measure, in the staff's first voice at beat 0; the measure's
// SystemTimeSig holds one per visible staff.
class LMTimeSig : public LMSignature {
public:
    static constexpr int32_t timeSigCode = RoutineCode::TimeSig;

    LMTimeSig() { setRoutineCode(timeSigCode); }

    // Displayed meter codes: -34 common, -33 cut time, else base-40 terms.
    int32_t num() const { return m_num; }
    void setNum(int32_t code) { m_num = code; }
    int32_t timeSigType() const { return m_type; }
    void setTSType(int32_t code) { m_type = code; }
    static constexpr int32_t commonTimeCode = -34;
    static constexpr int32_t cutTimeCode = -33;
    // A packed meter code: up to six terms as base-40 digits, first term
    // lowest; the sixth takes whatever is left.
    struct MeterCode {
        static constexpr int32_t placeValue = 40;
        static constexpr int terms = 6;
        static int32_t term(int32_t code, int index);
    };

    // The distance after the barline: a little room after it, then whatever the
    // system keeps before the measure's music (the start clef, the key), then a
    // little more for two-digit figures, which stand wider around x1.
    void setOffset(const System* system);
    // A drag keeps the distance from the barline it now has (none without one).
    void adjustToNewPoint(const Point& point) override;
    // The room it takes, by the number of terms of its numerator.
    float timeSigWidth() const;
    // Around the first term's figures at x1, a size high over the middle line.
    Rect getEraseRect() const override;
    // In the music font at its own size, each term's figures centred on their x
    // from x1, plus signs between terms (drawing/score/LMTimeSigDrawing.cpp).
    void drawImage(const DrawContext& context) override;
    void drawTSAt(Drawer& drawer, Canvas& canvas, int32_t numerator, int32_t denominator, float x) const;

    // Exports (interchange/score/LMTimeSigExport.cpp). GMN: \meter<"3/4">, "C" for
    // common and "C/" for cut time, additive terms as "3+2/8".
    void buildGuido(std::string& text) const override;
    // The meter as GMN writes it.
    std::string guidoMeter() const;
    // The codes of a GMN meter: "C", "C/", "3+2/8" and "3/8+2/4" as written
    // now, and the packed codes ("83/328") older files wrote.
    static std::pair<int32_t, int32_t> meterFromGuido(std::string_view meter);
    // The MusicXML time element: the common and cut symbols, additive beats
    // as "3+2".
    void writeTimeSigTo(XmlWriter& xml) const;
    // A common-time, cut-time or time-signature record at x1 and the middle line.
    void writeLMImage(LumoraRecordWriter& out) const;
    // One qlist line for voice 0: "timesig" with both codes.
    bool buildQList(std::string& text) const override;

    std::string_view archiveClassName() const override { return "LMTimeSig"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms and copying.
    static const FieldTable<LMTimeSig>& archiveFields();
    static void registerClass(ClassRegistry& registry);

private:
    int32_t m_num = 4;
    int32_t m_type = 4;
};

}  // namespace tessarel
