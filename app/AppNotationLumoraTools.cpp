/*
 * Passes the Lumora staff commands to the controller's notation actions, fetched again on each
 * call. The two commands with a tag hand it on unchecked, and the rest take no argument, so
 * whatever they act on has to be found by the actions themselves.
 */
#include "app/AppNotationLumoraTools.h"

#include "app/Controller.h"
#include "app/NotationActions.h"

namespace tessarel {

void AppNotationLumoraTools::doLMAccidental(int32_t tag)
{
    m_controller.notationActions().doLMAccidental(tag);
}

void AppNotationLumoraTools::doLMAccPos(int32_t tag)
{
    m_controller.notationActions().doLMAccPos(tag);
}

void AppNotationLumoraTools::addLMLedgers()
{
    m_controller.notationActions().addLMLedgers();
}

void AppNotationLumoraTools::removeLMLedgers()
{
    m_controller.notationActions().removeLMLedgers();
}

void AppNotationLumoraTools::nextLMStaff()
{
    m_controller.notationActions().nextLMStaff();
}

void AppNotationLumoraTools::previousLMStaff()
{
    m_controller.notationActions().previousLMStaff();
}

void AppNotationLumoraTools::findClosestLMStaff()
{
    m_controller.notationActions().findClosestLMStaff();
}

}  // namespace tessarel
