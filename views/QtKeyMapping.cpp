#include "views/QtKeyMapping.h"

#include <QKeyEvent>
#include <QString>

#include "model/core/Utilities.h"

namespace tessarel {

int32_t QtKeyMapping::keypadCode(int key)
{
    switch (key) {
    case Qt::Key_Period: return 65;
    case Qt::Key_Asterisk: return 67;
    case Qt::Key_Plus: return 69;
    case Qt::Key_Clear: return 71;
    case Qt::Key_Slash: return 75;
    case Qt::Key_Enter: return 76;
    case Qt::Key_Minus: return 78;
    case Qt::Key_Equal: return 81;
    case Qt::Key_0: return 82;
    case Qt::Key_1: return 83;
    case Qt::Key_2: return 84;
    case Qt::Key_3: return 85;
    case Qt::Key_4: return 86;
    case Qt::Key_5: return 87;
    case Qt::Key_6: return 88;
    case Qt::Key_7: return 89;
    // The standard layout has no 90 on the keypad.
    case Qt::Key_8: return 91;
    case Qt::Key_9: return 92;
    default: return -1;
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

KeyEvent QtKeyMapping::fromQt(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    KeyEvent event;
    if (modifiers & Qt::ShiftModifier)
        event.modifierFlags |= KeyEvent::shiftKeyMask;
    if (modifiers & Qt::ControlModifier)
        event.modifierFlags |= KeyEvent::controlKeyMask;
    if (modifiers & Qt::AltModifier)
        event.modifierFlags |= KeyEvent::optionKeyMask;
    if (modifiers & Qt::MetaModifier)
        event.modifierFlags |= KeyEvent::commandKeyMask;
    if (modifiers & Qt::KeypadModifier)
        event.keyCode = keypadCode(key);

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
    return fromQt(event.key(), event.modifiers(), event.text());
}

}  // namespace tessarel
