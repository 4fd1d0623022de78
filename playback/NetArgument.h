#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tessarel {

// One argument of a command that arrived from another program: OSC carries
// typed ints, floats and strings; the text form is split into the same three
// kinds by the command's own argument rule.
using NetArgument = std::variant<int32_t, float, std::string>;
using NetArguments = std::vector<NetArgument>;

} // namespace tessarel
