#pragma once

#include "playback/FollowerSettings.h"

namespace tessarel {

class NetConnector;

// The score follower's settings as the network connection holds them, handed
// to playback (which sits below the connection) through its interface.
class NetFollowerSettings final : public FollowerSettings {
public:
    explicit NetFollowerSettings(NetConnector& connector)
        : m_connector(connector)
    {
    }
    int32_t method() const override;
    int32_t latency() const override;
    int32_t eventJumps() const override;
    int32_t eventErrors() const override;
    void setFollowValue(int32_t method) override;
    void setLatencyValue(int32_t latency) override;
    void setEventJumps(int32_t jumps) override;
    void setEventErrors(int32_t errors) override;

private:
    NetConnector& m_connector;
};

} // namespace tessarel
