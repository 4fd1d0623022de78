#pragma once

#include <Qt>

#include "interaction/keys/KeyEvent.h"

class QKeyEvent;
class QString;

namespace tessarel {

// Qt's key events in the form the score's key rules read: the function keys
// as the platform's function-key characters, the numeric keypad as the
// standard layout's hardware key codes (so the quick keys do not depend on
// the keyboard's language), the modifiers as QtModifiers reads them (Ctrl
// Command, Alt Option, Meta Control), and a dead key
// as a key without characters.
//
// X11 translates a keypad key by NumLock and Shift: with NumLock off, or with
// Shift held while it is on, keypad 1 arrives as End, 8 as Up, 3 as Page Down.
// The keypad is therefore read by what the platform says of the key itself
// (its key symbol, else its key code), and a keypad key always carries its
// digit or sign, whatever Qt made of it.
class QtKeyMapping {
public:
    static KeyEvent fromQt(const QKeyEvent& event);
    // nativeScanCode and nativeVirtualKey are the X11 key code and key symbol
    // (0 when the platform gave none, as for a synthesized event).
    static KeyEvent fromQt(int key, Qt::KeyboardModifiers modifiers, const QString& text,
        quint32 nativeScanCode = 0, quint32 nativeVirtualKey = 0);
    // The keypad key's hardware code from Qt's key of a key with the keypad
    // modifier, with NumLock on or off; -1 for a key off the keypad.
    static int32_t keypadCode(int key);
    // The same from an X11 keypad key symbol (XK_KP_1 and XK_KP_End alike)
    // and from an X11 key code (the evdev codes plus 8); -1 for any other.
    static int32_t keypadCodeFromKeySym(quint32 keySym);
    static int32_t keypadCodeFromX11KeyCode(quint32 keyCode);
    // The hardware code of a keypad key from everything the event tells; -1
    // for a key off the keypad.
    static int32_t keypadCodeOf(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode, quint32 nativeVirtualKey);
    // What a keypad key types: its digit or sign (Enter the enter character).
    static char32_t keypadCharacter(int32_t code);
    // Shift, Control, Alt, Meta and the lock keys pressed by themselves: they
    // only change the keys pressed with them and type nothing.
    static bool isModifierKey(int key);
};

}  // namespace tessarel
