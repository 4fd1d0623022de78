#pragma once

#include <string>
#include <vector>

namespace tessarel {

// The names of the typed value groups of one class's own part of a record, in
// archive order: one entry per group, one name per value (an object group has
// one name). Tools that show an archive use them to name what they print.
struct FieldLayoutGroup {
    // Empty for a group whose types depend on the data.
    std::string types;
    std::vector<std::string> names;
    // Gated or conditional groups may be absent from a record.
    bool optional = false;
};
using FieldLayout = std::vector<FieldLayoutGroup>;

} // namespace tessarel
