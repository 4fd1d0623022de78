#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessarel {

// The action library as a group or loop text's editor window reaches it: the
// code of the entry a text names, and that entry taking the code typed.
class GFWDCodeLibrary {
public:
    virtual ~GFWDCodeLibrary() = default;
    // The code of the first row of the name, none when no row has it.
    virtual std::optional<std::string> findCodeWithName(std::string_view name) const = 0;
    // The first entry of the name takes the code; nothing when none.
    virtual void updateCodeWithNameWith(std::string_view name, std::string_view code) = 0;
};

}  // namespace tessarel
