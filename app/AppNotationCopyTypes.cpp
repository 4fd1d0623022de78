/*
 * Reads and sets copy types in the controller's notation actions, keeping no copy here; tags pass
 * through unchecked.
 */
#include "app/AppNotationCopyTypes.h"

#include "app/Controller.h"
#include "app/NotationActions.h"

namespace tessarel {

bool AppNotationCopyTypes::copyTypeAt(int32_t tag) const
{
    return m_controller.notationActions().copyTypeAt(tag);
}

void AppNotationCopyTypes::setCopyType(int32_t tag, bool on)
{
    m_controller.notationActions().setCopyType(tag, on);
}

}  // namespace tessarel
