#include "views/QtModifiers.h"

#include "interaction/keys/KeyEvent.h"
#include "interaction/tools/ControlPointDrag.h"

namespace tessarel {

// Keys and mouse tools read the same masks.
static_assert(QtModifiers::command == KeyEvent::commandKeyMask && QtModifiers::command == MouseModifiers::command);
static_assert(QtModifiers::option == KeyEvent::optionKeyMask && QtModifiers::option == MouseModifiers::option);
static_assert(QtModifiers::control == KeyEvent::controlKeyMask && QtModifiers::control == MouseModifiers::control);
static_assert(QtModifiers::shift == KeyEvent::shiftKeyMask && QtModifiers::shift == MouseModifiers::shift);

uint32_t QtModifiers::flagsOf(Qt::KeyboardModifiers modifiers)
{
    uint32_t flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= shift;
    if (modifiers & Qt::ControlModifier)
        flags |= command;
    if (modifiers & Qt::AltModifier)
        flags |= option;
    if (modifiers & Qt::MetaModifier)
        flags |= control;
    return flags;
}

}  // namespace tessarel
