#include "views/QtKeyMapping.h"

#include "views/QtModifiers.h"

#include <QKeyEvent>
#include <QString>

#include "model/core/Utilities.h"

namespace tessarel {

int32_t QtKeyMapping::keypadCode(int key)
{
    switch (key) {
    case Qt::Key_Period:
    case Qt::Key_Comma:
    case Qt::Key_Delete: return 65;
    case Qt::Key_Asterisk: return 67;
    case Qt::Key_Plus: return 69;
    case Qt::Key_Slash: return 75;
    case Qt::Key_Enter: return 76;
    case Qt::Key_Minus: return 78;
    case Qt::Key_Equal: return 81;
    case Qt::Key_0:
    case Qt::Key_Insert: return 82;
    case Qt::Key_1:
    case Qt::Key_End: return 83;
    case Qt::Key_2:
    case Qt::Key_Down: return 84;
    case Qt::Key_3:
    case Qt::Key_PageDown: return 85;
    case Qt::Key_4:
    case Qt::Key_Left: return 86;
    // Keypad 5 without NumLock is X11's Begin, which Qt calls Clear.
    case Qt::Key_5:
    case Qt::Key_Clear: return 87;
    case Qt::Key_6:
    case Qt::Key_Right: return 88;
    case Qt::Key_7:
    case Qt::Key_Home: return 89;
    // The standard layout has no 90 on the keypad.
    case Qt::Key_8:
    case Qt::Key_Up: return 91;
    case Qt::Key_9:
    case Qt::Key_PageUp: return 92;
    default: return -1;
    }
}

int32_t QtKeyMapping::keypadCodeFromKeySym(quint32 keySym)
{
    switch (keySym) {
    case 0xffae: // KP_Decimal
    case 0xffac: // KP_Separator
    case 0xff9f: // KP_Delete
        return 65;
    case 0xffaa: return 67; // KP_Multiply
    case 0xffab: return 69; // KP_Add
    case 0xffaf: return 75; // KP_Divide
    case 0xff8d: return 76; // KP_Enter
    case 0xffad: return 78; // KP_Subtract
    case 0xffbd: return 81; // KP_Equal
    case 0xffb0: case 0xff9e: return 82; // KP_0, KP_Insert
    case 0xffb1: case 0xff9c: return 83; // KP_1, KP_End
    case 0xffb2: case 0xff99: return 84; // KP_2, KP_Down
    case 0xffb3: case 0xff9b: return 85; // KP_3, KP_Next
    case 0xffb4: case 0xff96: return 86; // KP_4, KP_Left
    case 0xffb5: case 0xff9d: return 87; // KP_5, KP_Begin
    case 0xffb6: case 0xff98: return 88; // KP_6, KP_Right
    case 0xffb7: case 0xff95: return 89; // KP_7, KP_Home
    case 0xffb8: case 0xff97: return 91; // KP_8, KP_Up
    case 0xffb9: case 0xff9a: return 92; // KP_9, KP_Prior
    default: return -1;
    }
}

int32_t QtKeyMapping::keypadCodeFromX11KeyCode(quint32 keyCode)
{
    switch (keyCode) {
    case 91: case 129: return 65; // KPDOT, KPCOMMA
    case 63: return 67;           // KPASTERISK
    case 86: return 69;           // KPPLUS
    case 106: return 75;          // KPSLASH
    case 104: return 76;          // KPENTER
    case 82: return 78;           // KPMINUS
    case 125: return 81;          // KPEQUAL
    case 90: return 82;           // KP0
    case 87: return 83;           // KP1
    case 88: return 84;           // KP2
    case 89: return 85;           // KP3
    case 83: return 86;           // KP4
    case 84: return 87;           // KP5
    case 85: return 88;           // KP6
    case 79: return 89;           // KP7
    case 80: return 91;           // KP8
    case 81: return 92;           // KP9
    default: return -1;
    }
}

int32_t QtKeyMapping::keypadCodeOf(
    int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode, quint32 nativeVirtualKey)
{
    // A keypad key symbol names its key whatever NumLock and Shift made of it.
    if (const int32_t code = keypadCodeFromKeySym(nativeVirtualKey); code >= 0)
        return code;
    if (!(modifiers & Qt::KeypadModifier))
        return -1;
    // A key symbol off the keypad on a keypad key: the layout moved something
    // there, and the key's place still counts.
    if (const int32_t code = keypadCodeFromX11KeyCode(nativeScanCode); code >= 0)
        return code;
    return keypadCode(key);
}

char32_t QtKeyMapping::keypadCharacter(int32_t code)
{
    switch (code) {
    case 65: return U'.';
    case 67: return U'*';
    case 69: return U'+';
    case 75: return U'/';
    case 76: return KeyEvent::enterCharacter;
    case 78: return U'-';
    case 81: return U'=';
    case 82: return U'0';
    case 91: return U'8';
    case 92: return U'9';
    default: return code >= 83 && code <= 89 ? static_cast<char32_t>(U'1' + (code - 83)) : 0;
    }
}

bool QtKeyMapping::isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock: return true;
    default: return false;
    }
}

namespace {

char32_t qtKeyMappingFunctionCharacter(int key)
{
    switch (key) {
    case Qt::Key_Up: return upArrowFunctionKey;
    case Qt::Key_Down: return downArrowFunctionKey;
    case Qt::Key_Left: return leftArrowFunctionKey;
    case Qt::Key_Right: return rightArrowFunctionKey;
    case Qt::Key_Home: return KeyEvent::homeFunctionKey;
    case Qt::Key_End: return KeyEvent::endFunctionKey;
    case Qt::Key_PageUp: return KeyEvent::pageUpFunctionKey;
    case Qt::Key_PageDown: return KeyEvent::pageDownFunctionKey;
    case Qt::Key_Backspace: return KeyEvent::backspaceCharacter;
    case Qt::Key_Delete: return KeyEvent::deleteCharacter;
    case Qt::Key_Escape: return KeyEvent::escapeCharacter;
    case Qt::Key_Return: return KeyEvent::returnCharacter;
    case Qt::Key_Enter: return KeyEvent::enterCharacter;
    case Qt::Key_Tab: return KeyEvent::tabCharacter;
    default: return 0;
    }
}

bool qtKeyMappingIsDeadKey(int key) { return key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay; }

}  // namespace

KeyEvent QtKeyMapping::fromQt(
    int key, Qt::KeyboardModifiers modifiers, const QString& text, quint32 nativeScanCode, quint32 nativeVirtualKey)
{
    KeyEvent event;
    event.modifierFlags = QtModifiers::flagsOf(modifiers);
    event.keyCode = keypadCodeOf(key, modifiers, nativeScanCode, nativeVirtualKey);
    if (event.keyCode >= 0) {
        // The key's own digit or sign, not the arrow or page key NumLock or
        // Shift turned it into.
        event.character = keypadCharacter(event.keyCode);
        event.charactersIgnoringModifiers = event.character;
        return event;
    }

    const QList<uint> points = text.toUcs4();
    const char32_t typed = points.isEmpty() ? 0 : static_cast<char32_t>(points.front());
    if (const char32_t function = qtKeyMappingFunctionCharacter(key))
        event.character = function;
    else if (qtKeyMappingIsDeadKey(key))
        event.character = 0;
    else
        event.character = typed;

    // Without modifiers a letter key is its small letter and a digit its digit,
    // whatever Option made of it.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        event.charactersIgnoringModifiers = static_cast<char32_t>(U'a' + (key - Qt::Key_A));
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        event.charactersIgnoringModifiers = static_cast<char32_t>(U'0' + (key - Qt::Key_0));
    else if (qtKeyMappingIsDeadKey(key))
        event.charactersIgnoringModifiers = static_cast<char32_t>(key - Qt::Key_Dead_Grave + 0x300);
    else
        event.charactersIgnoringModifiers = event.character;
    return event;
}

KeyEvent QtKeyMapping::fromQt(const QKeyEvent& event)
{
    return fromQt(event.key(), event.modifiers(), event.text(), event.nativeScanCode(), event.nativeVirtualKey());
}

}  // namespace tessarel
