#include "model/signs/LMFermata.h"

#include "platform/archive/ClassRegistry.h"

namespace tessarel {

std::shared_ptr<LMFermata> LMFermata::create(int32_t routineCode)
{
    auto sign = std::make_shared<LMFermata>();
    sign->setRoutineCode(routineCode);
    return sign;
}

void LMFermata::setNoteAssoc(LMNote* note)
{
    for (LMFermata* sign = this; sign != nullptr; sign = sign->m_nextSymbol.get())
        sign->m_noteAssoc = note;
}

void LMFermata::addNextSymbol(std::shared_ptr<LMFermata> sign, LMNote* note)
{
    LMFermata* last = this;
    while (last->m_nextSymbol != nullptr)
        last = last->m_nextSymbol.get();
    sign->setNoteAssoc(note);
    last->m_nextSymbol = std::move(sign);
}

std::shared_ptr<LMImage> LMFermata::copyWithZone() const
{
    auto copy = std::make_shared<LMFermata>();
    copyDataTo(*copy);
    copy->m_noteAssoc = m_noteAssoc;
    copy->m_nextSymbol = m_nextSymbol;
    copy->m_trillInterval = m_trillInterval;
    return copy;
}

void LMFermata::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMFermata>("LMFermata", 0, "LMImage");
}

}  // namespace tessarel
