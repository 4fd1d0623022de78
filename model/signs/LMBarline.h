#pragma once

#include <cstdint>
#include <memory>

#include "model/staves/LMStaffSpan.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

template <class Owner>
class FieldTable;
struct DrawContext;
class LumoraRecordWriter;

// One span of a system barline: a barline of one kind (its routine code: 19
// single, 22 dotted, 24 final double, 25 thin double, 26 repeat start, 27 repeat
// end, 28 invisible, 29 repeat both, 31 tick, 32 thin triple) through the staves
// startStaff to endStaff of its system.
class LMBarline : public LMStaffSpan {
public:
    static constexpr int32_t singleCode = RoutineCode::SingleBarline;
    static constexpr int32_t dottedCode = RoutineCode::DottedBarline;
    static constexpr int32_t finalCode = RoutineCode::FinalDoubleBarline;
    static constexpr int32_t thinDoubleCode = RoutineCode::ThinDoubleBarline;
    static constexpr int32_t repeatStartCode = RoutineCode::RepeatStartBarline;
    static constexpr int32_t repeatEndCode = RoutineCode::RepeatEndBarline;
    static constexpr int32_t noBarlineCode = RoutineCode::InvisibleBarline;
    static constexpr int32_t repeatBothCode = RoutineCode::RepeatBothBarline;
    static constexpr int32_t tickCode = RoutineCode::TickBarline;
    static constexpr int32_t thinTripleCode = RoutineCode::ThinTripleBarline;
    static constexpr int32_t firstVersionWithHiddenFlag = 89;

    LMBarline() { setRoutineCode(singleCode); }

    LMSystemBarline* systemBarline() const { return m_systemBarline; }
    void setSystemBarline(LMSystemBarline* owner) { m_systemBarline = owner; }
    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool hidden) { m_isHidden = hidden; }
    int32_t prevType() const { return m_prevType; }
    void setPrevType(int32_t kind) { m_prevType = kind; }
    void toggleIsHidden() { m_isHidden = !m_isHidden; }
    // Joining measures keeps the kind the span had before it became invisible.
    void savePrevBarline() { m_prevType = routineCode(); }
    // An exchange, so one undo step serves both directions.
    void setFromPrevType();

    // The system's staves at startStaff and endStaff; null outside the system.
    LMStaff* upperStaff() const;
    LMStaff* lowerStaff() const;
    // The top line of the upper staff and the bottom line of the lower staff at
    // the owner's measure (y grows upwards: top > bottom); both 0 without a system.
    float spanTop() const;
    float spanBottom() const;
    // A quarter of the point size around x1 and the span's ends, taken from the
    // staves: only the dotted kinds leave y1 and y2 behind.
    Rect getEraseRect() const override;

    // (drawing/score/LMBarlineDrawing.cpp) The owner's style picks the form:
    // normal, lines only in the gaps between staves, or a tick.
    void drawImage(const DrawContext& context) override;
    // In front of the first beat of the owner's measure, in every style.
    void drawBeginRepeat(const DrawContext& context) const;
    // The span's kind as a small mark across the conductor line above the system.
    void addConductor(const DrawContext& context) const;
    // On each staff of the span, stopping at the system's last staff.
    void drawRepeatDotsAt(const DrawContext& context, float x) const;
    // Normal forms from top to bottom at x.
    void drawBarline(const DrawContext& context, float x, float top, float bottom) const;
    void drawDotted(const DrawContext& context, float x, float top, float bottom);
    void drawDouble(const DrawContext& context, float x, float top, float bottom) const;
    void drawThinDouble(const DrawContext& context, float x, float top, float bottom) const;
    void drawThinTriple(const DrawContext& context, float x, float top, float bottom) const;
    void drawRepStart(const DrawContext& context, float x, float top, float bottom) const;
    void drawRepEnd(const DrawContext& context, float x, float top, float bottom) const;
    void drawRepBoth(const DrawContext& context, float x, float top, float bottom) const;
    void drawTickBarline(const DrawContext& context, float x, float top) const;
    // Gap forms: the same lines between each pair of neighbouring staves, no dots.
    void drawMensur(const DrawContext& context);
    void drawBarlineM(const DrawContext& context) const;
    void drawDottedM(const DrawContext& context);
    void drawDoubleM(const DrawContext& context) const;
    void drawThinDoubleM(const DrawContext& context) const;
    void drawThinTripleM(const DrawContext& context) const;
    void drawRepStartM(const DrawContext& context) const;
    void drawRepEndM(const DrawContext& context) const;
    void drawRepBothM(const DrawContext& context) const;

    // (interchange/score/LMBarlineExport.cpp) Computed from the owner and the
    // staves now, so a system never drawn exports where it stands.
    void writeLMImage(LumoraRecordWriter& out) const;

    std::string_view archiveClassName() const override { return "LMBarline"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    // The decoded span has no system barline until its owner links it, and no
    // previous kind (it is not archived): it starts from a single barline. A
    // range the file gives out of order or below 0 is put right.
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms and copying.
    static const FieldTable<LMBarline>& archiveFields();
    static void registerClass(ClassRegistry& registry);

private:
    template <class Lines>
    void forEachGap(Lines&& lines) const;

    LMSystemBarline* m_systemBarline = nullptr;
    bool m_isHidden = false;
    int32_t m_prevType = singleCode;
};

}  // namespace tessarel
