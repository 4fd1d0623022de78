#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "playback/PerformanceDevices.h"

namespace tessarel {

// A score's sixteen network output channels as they are read when connecting:
// an address ("0.0.0.0" = the channel is off) and a port each, channel n in
// element n - 1.
struct NetChannelSettings {
    static constexpr int32_t channelCount = 16;
    std::array<std::string, channelCount> addresses;
    std::array<int32_t, channelCount> ports {};

    NetChannelSettings() { addresses.fill("0.0.0.0"); }
};

// The network endpoint's output channels as the players and the paced senders
// use them: connected from a score's settings, sent on, closed.
class NetworkChannels : public NetworkOutput {
public:
    virtual void makeConnections(const NetChannelSettings& settings) = 0;
    virtual void closeAllSockets() = 0;
    virtual bool outputConnected() const = 0;
};

}  // namespace tessarel
