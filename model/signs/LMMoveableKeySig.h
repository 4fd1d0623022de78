#pragma once

#include <cstdint>
#include <memory>

#include "model/signs/LMKeySig.h"

namespace tessarel {

template <class Owner>
class FieldTable;

// A key signature placed freely in a measure, such as a cautionary key change
// turned into an object at the end of a system; it cancels the previous key.
class LMMoveableKeySig : public LMKeySig {
public:
    static constexpr int32_t moveableKeySigCode = RoutineCode::MoveableKeySig;

    LMMoveableKeySig() { setRoutineCode(moveableKeySigCode); }

    int32_t previousKey() const { return m_previousKey; }
    void setPreviousKey(int32_t key) { m_previousKey = key; }

    std::string_view archiveClassName() const override { return "LMMoveableKeySig"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMMoveableKeySig>& archiveFields();

private:
    int32_t m_previousKey = 0;
};

}  // namespace tessarel
