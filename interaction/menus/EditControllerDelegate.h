#pragma once

#include <cstdint>

namespace tessarel {

// Who runs the buttons of a pop-up edit panel: the score the panel belongs
// to, handed the pressed button's tag.
class EditControllerDelegate {
public:
    virtual ~EditControllerDelegate() = default;
    virtual void doEditOperation(int32_t tag) = 0;

protected:
    EditControllerDelegate() = default;
    EditControllerDelegate(const EditControllerDelegate&) = default;
    EditControllerDelegate& operator=(const EditControllerDelegate&) = default;
};

}  // namespace tessarel
