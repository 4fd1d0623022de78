/*
 * Forwards each beam command to a BeamActions object built on the controller for that one call.
 * The object is a temporary, gone at the end of the statement, so whatever must last from one
 * command to the next cannot be kept in it.
 */
#include "app/AppBeamCommands.h"

#include "app/BeamActions.h"
#include "app/Controller.h"

namespace tessarel {

void AppBeamCommands::extendBeam(int32_t tag)
{
    BeamActions(m_controller).extendBeam(tag);
}

void AppBeamCommands::clearExtendBeam()
{
    BeamActions(m_controller).clearExtendBeam();
}

void AppBeamCommands::setBeamFlag(int32_t tag)
{
    BeamActions(m_controller).setBeamFlag(tag);
}

void AppBeamCommands::clearBeamFlag()
{
    BeamActions(m_controller).clearBeamFlag();
}

void AppBeamCommands::createTremoloBeam(int32_t tremoloMatrixTag)
{
    BeamActions(m_controller).createTremoloBeam(tremoloMatrixTag);
}

void AppBeamCommands::clearTremoloBeam()
{
    BeamActions(m_controller).clearTremoloBeam();
}

void AppBeamCommands::showDurationBar()
{
    BeamActions(m_controller).showDurationBar();
}

}  // namespace tessarel
