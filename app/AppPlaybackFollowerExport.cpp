/*
 * Passes the export options to and from the controller, with no copy here, so a read reflects the
 * controller's current value. The beat resolution is not range checked.
 */
#include "app/AppPlaybackFollowerExport.h"

#include "app/Controller.h"

namespace tessarel {

bool AppPlaybackFollowerExport::asShouldIncludeBPF() const
{
    return m_controller.asShouldIncludeBPF();
}

void AppPlaybackFollowerExport::setAsShouldIncludeBPF(bool include)
{
    m_controller.setAsShouldIncludeBPF(include);
}

float AppPlaybackFollowerExport::asBPFBeatResolution() const
{
    return m_controller.asBPFBeatResolution();
}

void AppPlaybackFollowerExport::setAsBPFBeatResolution(float beats)
{
    m_controller.setAsBPFBeatResolution(beats);
}

}  // namespace tessarel
