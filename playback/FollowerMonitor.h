#pragma once

#include <cstdint>
#include <string>

#include "playback/NetArgument.h"

namespace tessarel {

// The follower monitor as remote commands reach it: the outside follower's
// notes, missed notes, actions, labels and key, each shown as it arrives.
// Keys above 200 are MIDI cents.
class FollowerMonitor {
public:
    virtual ~FollowerMonitor() = default;
    virtual void startMonitor() = 0;
    // Ends the animation two seconds later and closes its sounding notes.
    virtual void endBang() = 0;
    virtual void addNoteToList(int32_t key, int32_t velocity) = 0;
    virtual void addNoteOff(int32_t key, int32_t velocity) = 0;
    virtual void addNoteToListWithTime(int32_t key, int32_t velocity, float time) = 0;
    virtual void addNoteOffWithTime(int32_t key, int32_t velocity, float time) = 0;
    virtual void addMissedNoteToList(const NetArguments& arguments) = 0;
    virtual void addMissedNoteToListWithTime(const NetArguments& arguments) = 0;
    // Five arguments, and the four-argument direct form.
    virtual void addActionToList(const NetArguments& arguments) = 0;
    virtual void addActionDirectToList(const NetArguments& arguments) = 0;
    virtual void addLabelToList(const std::string& label) = 0;
    virtual void addLabelToListWithTime(const std::string& label, float time) = 0;
    virtual void addGFWDToListWithTime(const std::string& text, float time) = 0;
    // -7 to 7; other values are ignored.
    virtual void setKeyTo(int32_t key) = 0;
};

} // namespace tessarel
