#include "model/signs/LMArticulation.h"

#include <array>

#include "platform/archive/ClassRegistry.h"

namespace tessarel {

std::shared_ptr<LMArticulation> LMArticulation::create(int32_t routineCode)
{
    auto sign = std::make_shared<LMArticulation>();
    sign->setRoutineCode(routineCode);
    return sign;
}

std::shared_ptr<LMImage> LMArticulation::copyWithZone() const
{
    auto copy = std::make_shared<LMArticulation>();
    copyDataTo(*copy);
    copy->m_noteAssoc = m_noteAssoc;
    return copy;
}

void LMArticulation::buildGuido(std::string& text) const
{
    static constexpr std::array<std::string_view, 10> tags {"\\accent(", "\\stacc(", "\\ten(", "\\marcato(",
        "\\staccmo(", "\\tenStacc(", "\\accentStacc(", "\\accentTen(", "\\hornClose(", "\\hornOpen("};
    const int32_t index = routineCode() - 120;
    if (index >= 0 && index < static_cast<int32_t>(tags.size()))
        text += tags[static_cast<std::size_t>(index)];
}

void LMArticulation::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMArticulation>("LMArticulation", 0, "LMImage");
}

}  // namespace tessarel
