#pragma once

#include <optional>

#include "document/files/PercussionMapFile.h"

namespace tessarel {

// The main score's percussion map as the MIDI set-up panel edits it: shown,
// edited, put in use or cleared, saved to and loaded from "qpm" files. Each
// answers false when nothing changed (no main score, a cancelled panel, a
// failed file, told with its reason).
class PlaybackPercussion {
public:
    virtual ~PlaybackPercussion() = default;

    // The main score's map as the panel shows it; none without a main score.
    virtual std::optional<PercussionPanelValues> percussionValues() const = 0;
    virtual bool setPercussionValues(const PercussionPanelValues& values) = 0;
    virtual bool setPercussion(const PercussionPanelValues& values) = 0;
    virtual bool clearPercussionMap() = 0;
    virtual bool savePercussion(const PercussionPanelValues& values) = 0;
    virtual bool loadPercussion() = 0;
};

}  // namespace tessarel
