/*
 * Connects the transposition panel to the transposer held by the notation actions. The setters
 * work on that side, and the panel then reads through transposer(), which is a reference and not a
 * snapshot taken here.
 */
#include "app/AppNotationTransposition.h"

#include "app/Controller.h"
#include "app/NotationActions.h"

namespace tessarel {

const Transposer& AppNotationTransposition::transposer() const
{
    return m_controller.notationActions().transposer();
}

void AppNotationTransposition::calcIntervalString(int32_t index)
{
    m_controller.notationActions().calcIntervalString(index);
}

void AppNotationTransposition::intervalFromKey(int32_t key, int32_t tag)
{
    m_controller.notationActions().intervalFromKey(key, tag);
}

void AppNotationTransposition::setTransposeDir(int32_t direction)
{
    m_controller.notationActions().setTransposeDir(direction);
}

void AppNotationTransposition::doTranspose()
{
    m_controller.notationActions().doTranspose();
}

}  // namespace tessarel
