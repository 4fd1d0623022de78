#pragma once

#include <cstdint>
#include <optional>

#include "interaction/panels/ShellPanels.h"

namespace tessarel {

// A value of the open-panels mask kept across runs, with the panel it stands
// for at quit and the one it reopens (Controller::OpenWindowValue).
struct OpenWindowValue {
    int32_t value;
    std::optional<ShellPanel> writtenFor;
    std::optional<ShellPanel> reopens;
};

}  // namespace tessarel
