#pragma once

namespace tessarel {

// A kind whose objects may be global (shown on every part extracted from the
// score) besides texts: imported pictures. Texts keep their own switch; the
// global-text command and its undo flip both.
class GlobalSwitch {
public:
    virtual ~GlobalSwitch() = default;
    virtual bool isGlobal() const = 0;
    virtual void toggleGlobal() = 0;
};

}  // namespace tessarel
