#include "layout/PageStruct.h"

namespace tessarel {

void PageStruct::adjustTopMarginBy(float distance)
{
    if (m_topMarginSet)
        return;
    m_pageData.tMargin += distance;
    m_topMarginSet = true;
}

}  // namespace tessarel
