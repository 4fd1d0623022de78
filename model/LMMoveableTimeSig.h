#pragma once

#include <cstdint>
#include <memory>

#include "model/LMImage.h"

namespace tessarel {

class ClassRegistry;

// A time signature placed freely in a voice (routine code 105), such as the
// cautionary signature at the end of a system before a meter change.
class LMMoveableTimeSig : public LMImage {
public:
    static constexpr int32_t routine = 105;

    LMMoveableTimeSig() { setRoutineCode(routine); }

    // The numerator and denominator codes of the measure info's meter.
    int32_t num() const { return m_num; }
    void setNum(int32_t code) { m_num = code; }
    int32_t tSType() const { return m_tSType; }
    void setTSType(int32_t code) { m_tSType = code; }

    std::string_view archiveClassName() const override { return "LMMoveableTimeSig"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);

private:
    int32_t m_num = 4;
    int32_t m_tSType = 4;
};

}  // namespace tessarel
