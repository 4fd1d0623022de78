#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"

namespace tessarel {

// The small window a group or loop text opens at its library button to edit
// its entry's code: borderless, with an arrow to the point it is attached to
// and the text's characters as its title. The text owns it while it is open;
// the window system above the model makes it.
class AttachedEditor {
public:
    // The window stands to the right of its point.
    static constexpr int32_t rightSide = 2;
    // How far from the point the arrow's tip stays.
    static constexpr float distance = 10.0f;

    virtual ~AttachedEditor() = default;
    // The code as the user left it.
    virtual std::string code() const = 0;
    // Attached again to a point of a page (page points, y upwards).
    virtual void attachToPoint(int32_t page, Point point, int32_t side) = 0;
    // Takes the keys, the insertion point after the last character.
    virtual void prepareEdit() = 0;
    // Taken off the screen; the text drops it afterwards.
    virtual void close() = 0;
};

// What a text asks for when its window opens.
struct AttachedEditorRequest {
    int32_t page = -1;
    Point point;
    int32_t side = AttachedEditor::rightSide;
    std::string title;
    std::string code;
    // The height of the code's view: its lines, 5 to 24 of them.
    float viewHeight = 0.0f;
};
using AttachedEditorOpener = std::function<std::unique_ptr<AttachedEditor>(const AttachedEditorRequest&)>;

}  // namespace tessarel
