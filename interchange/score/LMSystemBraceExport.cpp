// The Lumora records of a system's left barline and braces.
#include "model/pages/LMSystemBrace.h"

#include "interchange/LumoraRecordWriter.h"
#include "model/pages/System.h"
#include "model/signs/LMBrace.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

void LMSystemBrace::writeLMImage(LumoraRecordWriter& out) const
{
    // Both end staves are needed for the barline's height. If the system or either staff is null,
    // nothing is written, the braces included.
    const LMStaff* first = m_system != nullptr ? m_system->topStaff() : nullptr;
    const LMStaff* last = m_system != nullptr ? m_system->bottomStaff() : nullptr;
    if (first == nullptr || last == nullptr) {
        return;
    }
    LumoraVerticalRecord barline;
    barline.type = lumoraBarlineType;
    // Positions lose their fraction toward zero before the conversion to Lumora units, and the
    // grid snap comes last.
    barline.x = lMGrid(out.xCoord(static_cast<int32_t>(x1())));
    barline.top = lMGrid(out.yCoord(static_cast<int32_t>(first->top())));
    barline.bottom = lMGrid(out.yCoord(static_cast<int32_t>(last->bottom())));
    out.writeVertical(barline);
    // The braces follow the barline record, in list order.
    for (const auto& brace : m_braceList) {
        brace->writeLMImage(out);
    }
}

}  // namespace tessarel
