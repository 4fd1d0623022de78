#pragma once

#include <cstdint>
#include <memory>

#include "model/staves/LMStaffSpan.h"

namespace tessarel {

template <class Owner>
class FieldTable;
struct DrawContext;
class LumoraRecordWriter;

// One brace at a system's left edge through the staves startStaff to endStaff.
// Its kind is its routine code: 6 bracket, 7 plain line, 8 thin bracket, 9 piano
// brace, 340 none. Each offset step draws it 0.3 x point size further left.
class LMBrace : public LMStaffSpan {
public:
    static constexpr int32_t bracketCode = RoutineCode::Bracket;
    static constexpr int32_t lineCode = RoutineCode::BraceLine;
    static constexpr int32_t thinBracketCode = RoutineCode::ThinBracket;
    static constexpr int32_t pianoBraceCode = RoutineCode::PianoBrace;
    static constexpr int32_t noBraceCode = RoutineCode::NoBrace;

    LMBrace() { setRoutineCode(bracketCode); }

    int32_t offset() const { return m_offset; }
    void setBraceOffset(int32_t offset) { m_offset = offset; }
    void offsetLeft() { ++m_offset; }
    // False when both indexes lie above the brace's start, else whether the brace
    // reaches the start.
    bool overlaps(int32_t start, int32_t end) const;

    LMSystemBrace* systemBrace() const { return m_systemBrace; }
    void setSystemBrace(LMSystemBrace* owner) { m_systemBrace = owner; }

    // x1 = the brace set's x1 moved left by the offset steps; y1 and y2 the brace
    // top of the start staff and the brace bottom of the end staff. Kept so that
    // erase rectangles and exports find the brace where it was drawn. Its staff
    // becomes the system's staff at startStaff.
    void placeOnSystem();
    // Where placeOnSystem puts the brace, leaving it as it is; without an owner
    // the stored values.
    struct Placement {
        float x = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
        LMStaff* upper = nullptr;
    };
    Placement placement() const;
    // Half a point size either side of x1, a quarter beyond both ends.
    Rect getEraseRect() const override;
    // (drawing/score/LMBraceDrawing.cpp)
    void drawImage(const DrawContext& context) override;
    void drawBrace(const DrawContext& context) const;
    void drawThinBrace(const DrawContext& context) const;
    // (interchange/score/LMBraceExport.cpp) Brackets write a straight-brace
    // record, the piano brace a curly one, placed now: a system never drawn
    // exports where it stands. Lines and the empty kind write nothing.
    void writeLMImage(LumoraRecordWriter& out) const;

    std::string_view archiveClassName() const override { return "LMBrace"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms and copying.
    static const FieldTable<LMBrace>& archiveFields();
    static void registerClass(ClassRegistry& registry);

private:
    int32_t m_offset = 0;
    LMSystemBrace* m_systemBrace = nullptr;
};

}  // namespace tessarel
