/*
 * Declares the adapter between the follower panel and the controller's export options.
 */
#pragma once

#include "views/panels/PlaybackFollowerExport.h"

namespace tessarel {

class Controller;

// The follower score's export options, kept by the controller.
class AppPlaybackFollowerExport : public PlaybackFollowerExport {
public:
    explicit AppPlaybackFollowerExport(Controller& controller)
        : m_controller(controller)
    {
    }

    bool asShouldIncludeBPF() const override;
    void setAsShouldIncludeBPF(bool include) override;
    float asBPFBeatResolution() const override;
    void setAsBPFBeatResolution(float beats) override;

private:
    // Not owned; it must outlive this object, which has no stored options to fall back on.
    Controller& m_controller;
};

}  // namespace tessarel
