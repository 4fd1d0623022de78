/*
 * Replaces all four values of a brace record in one call, storing them unchecked.
 */
#include "layout/BraceStruct.h"

namespace tessarel {

void BraceStruct::setData(int32_t braceType, int32_t startStaff, int32_t endStaff, bool hasBarline)
{
    m_braceType = braceType;
    m_startStaff = startStaff;
    m_endStaff = endStaff;
    m_hasBarline = hasBarline;
}

}  // namespace tessarel
