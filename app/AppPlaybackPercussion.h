/*
 * Declares the adapter that gives the percussion panel its values and map commands by way of the
 * controller.
 */
#pragma once

#include "views/panels/PlaybackPercussion.h"

namespace tessarel {

class Controller;

// The MIDI set-up panel's percussion map, kept by the controller.
class AppPlaybackPercussion : public PlaybackPercussion {
public:
    explicit AppPlaybackPercussion(Controller& controller)
        : m_controller(controller)
    {
    }

    std::optional<PercussionPanelValues> percussionValues() const override;
    // This and setPercussion share a signature but call different controller methods, so one
    // cannot stand in for the other.
    bool setPercussionValues(const PercussionPanelValues& values) override;
    bool setPercussion(const PercussionPanelValues& values) override;
    bool clearPercussionMap() override;
    bool savePercussion(const PercussionPanelValues& values) override;
    bool loadPercussion() override;

private:
    Controller& m_controller;
};

}  // namespace tessarel
