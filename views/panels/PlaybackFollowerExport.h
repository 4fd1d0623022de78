#pragma once

namespace tessarel {

// The follower score's export options the follower player panel edits:
// whether the break-point functions go out as actions, and at which beat
// resolution.
class PlaybackFollowerExport {
public:
    virtual ~PlaybackFollowerExport() = default;

    virtual bool asShouldIncludeBPF() const = 0;
    virtual void setAsShouldIncludeBPF(bool include) = 0;
    virtual float asBPFBeatResolution() const = 0;
    virtual void setAsBPFBeatResolution(float beats) = 0;
};

}  // namespace tessarel
