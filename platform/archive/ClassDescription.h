#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tessarel {

// One link of an archived class chain: a class name with the version written for
// it and its superclass (null at the root class).
struct ClassDescription {
    std::string name;
    std::int32_t version = 0;
    std::shared_ptr<const ClassDescription> superclass;
};

using ClassDescriptionPtr = std::shared_ptr<const ClassDescription>;

} // namespace tessarel
