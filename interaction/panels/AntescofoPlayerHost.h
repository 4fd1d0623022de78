#pragma once

#include <cstdint>
#include <string>

namespace tessarel {

// What the follower player panel asks of the application: the main score,
// the beat its current measure starts at, the message channel to the
// follower, and the writing and choosing of the follower score file.
class AntescofoPlayerHost {
public:
    virtual ~AntescofoPlayerHost() = default;
    virtual bool hasMainScore() const = 0;
    // Quarter notes from the main score's start to the start of its current
    // measure.
    virtual float beatsToCurrentMeasure() const = 0;
    // One text on output channel 1, the channels connected first when needed.
    virtual void sendImmediateMessage(const std::string& text) = 0;
    // The follower score of the main score written to the path.
    virtual void remoteAntescofoSave(const std::string& path) = 0;
    // The save panel: a path chosen and the follower score written there, or
    // only chosen and remembered.
    virtual void saveAntescofoFirst() = 0;
    virtual void linkAntescofo() = 0;
    // The path chosen last.
    virtual std::string getScoreFilePath() const = 0;
    // Channel 1's address and port in the main score.
    virtual std::string firstNetworkAddress() const = 0;
    virtual int32_t firstNetworkPort() const = 0;
};

}  // namespace tessarel
