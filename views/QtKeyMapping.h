#pragma once

#include <Qt>

#include "interaction/keys/KeyEvent.h"

class QKeyEvent;
class QString;

namespace tessarel {

// Qt's key events in the form the score's key rules read: the function keys
// as the platform's function-key characters, the numeric keypad as the
// standard layout's hardware key codes (so the quick keys do not depend on
// the keyboard's language), Alt as Option and Meta as Command, and a dead key
// as a key without characters.
class QtKeyMapping {
public:
    static KeyEvent fromQt(const QKeyEvent& event);
    static KeyEvent fromQt(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    // The keypad key's hardware code; -1 for a key off the keypad.
    static int32_t keypadCode(int key);
};

}  // namespace tessarel
