#pragma once

#include <Qt>
#include <cstdint>

namespace tessarel {

// The one reading of Qt's modifier keys everywhere the program takes input
// (the application's pre-filter, typed keys, the mouse tools and the menus'
// shortcuts): Ctrl is Command, Alt is Option, Meta is Control, Shift is
// Shift. The flags are the event masks the score's rules read (Command
// 0x100000, Option 0x80000, Control 0x40000, Shift 0x20000).
class QtModifiers {
public:
    static constexpr uint32_t shift = 0x20000;
    static constexpr uint32_t control = 0x40000;
    static constexpr uint32_t option = 0x80000;
    static constexpr uint32_t command = 0x100000;

    static uint32_t flagsOf(Qt::KeyboardModifiers modifiers);
    // The menu shortcut modifier of a Command key.
    static constexpr Qt::KeyboardModifier commandKey = Qt::ControlModifier;
};

}  // namespace tessarel
