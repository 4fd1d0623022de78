#pragma once

#include "playback/NetArgument.h"

#include <string>

namespace tessarel {

// Where decoded remote commands go. The network listeners sit above the
// player, so they reach its command executor through this.
class NetCommandSink {
public:
    virtual ~NetCommandSink() = default;
    // `name` is the command as it arrived, with or without a leading "/".
    virtual void processMessage(const std::string& name, const NetArguments& arguments) = 0;
};

} // namespace tessarel
