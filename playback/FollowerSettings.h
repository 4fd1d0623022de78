#pragma once

#include <cstdint>

namespace tessarel {

// The score follower's settings as the network connection keeps them: the
// follow method (0-3), the latency in thousandths of a beat and the event
// jumps and errors the outside follower's reports may make. Playback reads and
// sets them through this, the connection sitting above it.
class FollowerSettings {
public:
    virtual ~FollowerSettings() = default;
    virtual int32_t method() const = 0;
    virtual int32_t latency() const = 0;
    virtual int32_t eventJumps() const = 0;
    virtual int32_t eventErrors() const = 0;
    virtual void setFollowValue(int32_t method) = 0;
    virtual void setLatencyValue(int32_t latency) = 0;
    virtual void setEventJumps(int32_t jumps) = 0;
    virtual void setEventErrors(int32_t errors) = 0;
};

} // namespace tessarel
