#include "model/notes/CypherStruct.h"

namespace tessarel {

void CypherStruct::passOrnStruct(const OrnStruct& figure, int32_t slot)
{
    switch (slot) {
    case 0:
        m_orn3 = figure;
        break;
    case 1:
        m_orn2 = figure;
        break;
    case 2:
        m_orn1 = figure;
        break;
    case 4:
        m_gift = figure;
        break;
    default:
        break;
    }
}

const CypherSymbol* CypherStruct::symbolAt(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_symbols.size())
        return nullptr;
    return &m_symbols[static_cast<std::size_t>(index)];
}

}  // namespace tessarel
