#pragma once

#include <cstdint>

namespace tessarel {

// One key press as the score's key rules see it, whatever toolkit delivered
// it: the first character (0 when the key produced none, as a dead key does),
// the first character without modifiers, the hardware key code of the
// standard layout (the numeric keypad's digits are 82-89, 91 and 92), and the
// modifier flags.
struct KeyEvent {
    static constexpr uint32_t shiftKeyMask = 0x20000;
    static constexpr uint32_t controlKeyMask = 0x40000;
    static constexpr uint32_t optionKeyMask = 0x80000;
    static constexpr uint32_t commandKeyMask = 0x100000;

    static constexpr char32_t backspaceCharacter = 8;
    static constexpr char32_t tabCharacter = 9;
    static constexpr char32_t returnCharacter = 13;
    static constexpr char32_t enterCharacter = 3;
    static constexpr char32_t escapeCharacter = 27;
    static constexpr char32_t spaceCharacter = 32;
    static constexpr char32_t deleteCharacter = 127;
    static constexpr char32_t homeFunctionKey = 0xF729;
    static constexpr char32_t beginFunctionKey = 0xF72A;
    static constexpr char32_t endFunctionKey = 0xF72B;
    static constexpr char32_t pageUpFunctionKey = 0xF72C;
    static constexpr char32_t pageDownFunctionKey = 0xF72D;

    char32_t character = 0;
    char32_t charactersIgnoringModifiers = 0;
    int32_t keyCode = -1;
    uint32_t modifierFlags = 0;

    bool shift() const { return (modifierFlags & shiftKeyMask) != 0; }
    bool control() const { return (modifierFlags & controlKeyMask) != 0; }
    bool option() const { return (modifierFlags & optionKeyMask) != 0; }
    bool command() const { return (modifierFlags & commandKeyMask) != 0; }
};

}  // namespace tessarel
