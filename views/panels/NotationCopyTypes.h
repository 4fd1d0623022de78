#pragma once

#include <cstdint>

namespace tessarel {

// The forms Copy All puts on the clipboard, by clipboard tag, as every window
// shares them. The application answers it.
class NotationCopyTypes {
public:
    virtual ~NotationCopyTypes() = default;

    virtual bool copyTypeAt(int32_t tag) const = 0;
    virtual void setCopyType(int32_t tag, bool on) = 0;
};

}  // namespace tessarel
