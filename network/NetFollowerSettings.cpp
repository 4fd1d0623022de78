#include "network/NetFollowerSettings.h"

#include "network/NetConnector.h"

namespace tessarel {

int32_t NetFollowerSettings::method() const
{
    return m_connector.method();
}

int32_t NetFollowerSettings::latency() const
{
    return m_connector.latency();
}

int32_t NetFollowerSettings::eventJumps() const
{
    return m_connector.eventJumps();
}

int32_t NetFollowerSettings::eventErrors() const
{
    return m_connector.eventErrors();
}

void NetFollowerSettings::setFollowValue(int32_t method)
{
    m_connector.setMethod(method);
}

void NetFollowerSettings::setLatencyValue(int32_t latency)
{
    m_connector.setLatency(latency);
}

void NetFollowerSettings::setEventJumps(int32_t jumps)
{
    m_connector.setEventJumps(jumps);
}

void NetFollowerSettings::setEventErrors(int32_t errors)
{
    m_connector.setEventErrors(errors);
}

} // namespace tessarel
