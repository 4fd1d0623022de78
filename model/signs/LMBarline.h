#pragma once

#include <cstdint>
#include <memory>

#include "model/staves/LMStaffSpan.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

template <class Owner>
class FieldTable;

// One span of a system barline: a barline of one kind (its routine code: 19
// single, 22 dotted, 24 final double, 25 thin double, 26 repeat start, 27 repeat
// end, 28 invisible, 29 repeat both, 31 tick, 32 thin triple) through the staves
// startStaff to endStaff of its system.
class LMBarline : public LMStaffSpan {
public:
    static constexpr int32_t singleCode = RoutineCode::SingleBarline;

    LMBarline() { setRoutineCode(singleCode); }

    LMSystemBarline* systemBarline() const { return m_systemBarline; }
    void setSystemBarline(LMSystemBarline* owner) { m_systemBarline = owner; }
    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool hidden) { m_isHidden = hidden; }
    int32_t prevType() const { return m_prevType; }
    void setPrevType(int32_t kind) { m_prevType = kind; }

    std::string_view archiveClassName() const override { return "LMBarline"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    // The decoded span has no system barline until its owner links it.
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms and copying.
    static const FieldTable<LMBarline>& archiveFields();
    static void registerClass(ClassRegistry& registry);

private:
    LMSystemBarline* m_systemBarline = nullptr;
    bool m_isHidden = false;
    int32_t m_prevType = singleCode;
};

}  // namespace tessarel
