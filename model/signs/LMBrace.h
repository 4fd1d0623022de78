#pragma once

#include <cstdint>
#include <memory>

#include "model/staves/LMStaffSpan.h"

namespace tessarel {

template <class Owner>
class FieldTable;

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
    void offsetLeft() { ++m_offset; }
    // False when both indexes lie above the brace's start, else whether the brace
    // reaches the start.
    bool overlaps(int32_t start, int32_t end) const;

    LMSystemBrace* systemBrace() const { return m_systemBrace; }
    void setSystemBrace(LMSystemBrace* owner) { m_systemBrace = owner; }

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
