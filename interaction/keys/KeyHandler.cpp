/*
 * Routes each key typed on a score to a single action. The tool, quick-key setting and panel
 * visibility are read afresh, a function without side effects picks the rule from them, and a
 * switch carries it out through the entry, the cursor, the panels or a service. The order of the
 * tests therefore decides which rule wins when several fit. Keys for the typed command pass
 * through one wrapper that also keeps the panels informed.
 */
#include "interaction/keys/KeyHandler.h"

#include <string>

#include "interaction/cursor/Navigation.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "interaction/keys/EntryPanelKeys.h"
#include "interaction/keys/StepEntry.h"
#include "model/core/Utilities.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

bool keyHandlerIsDelete(char32_t ch) { return ch == KeyEvent::deleteCharacter || ch == KeyEvent::backspaceCharacter; }

bool keyHandlerIsDigit(char32_t ch) { return ch >= U'0' && ch <= U'9'; }

// What a visible special-notation panel takes: arrows, digits, Return and Enter.
bool keyHandlerPanelKey(char32_t ch)
{
    return isAnArrowKey(ch) || keyHandlerIsDigit(ch) || ch == KeyEvent::returnCharacter ||
           ch == KeyEvent::enterCharacter;
}

// The bound comes before the narrowing cast: U+0130 would otherwise be cut to 0x30 and pass for
// the digit 0.
bool keyHandlerIsNumber(char32_t ch) { return ch < 128 && isANumber(static_cast<unsigned char>(ch)); }

}  // namespace

bool KeyHandler::checkForNumber(const KeyEvent& event) { return keyHandlerIsNumber(event.charactersIgnoringModifiers); }

KeyHandler::Rule KeyHandler::classify(const KeyEvent& event, const State& state)
{
    const char32_t ch = event.character;
    const int32_t mode = state.toolMode;
    const bool selecting = mode == selectMode || mode == selectRangeMode;
    if (keyHandlerIsDelete(ch) && selecting)
        return Rule::deleteSelection;
    // Without Control, a delete key in insert mode is not taken here and can go on down to
    // processKey.
    if (keyHandlerIsDelete(ch) && mode == insertMode && event.control())
        return Rule::controlDelete;
    if (ch == KeyEvent::escapeCharacter)
        return Rule::switchMode;
    // Tested before the arrow rules, so a visible panel takes arrows even with Option or Control
    // held. When both panels show, this one wins.
    if (state.cypherPanelVisible && keyHandlerPanelKey(ch))
        return Rule::cypherPanel;
    if (state.ancientPanelVisible && keyHandlerPanelKey(ch))
        return Rule::ancientPanel;
    if (isAnArrowKey(ch)) {
        // Option is tested first, so an arrow with both Option and Control moves the cursor.
        if (event.option())
            return Rule::moveCursor;
        if (event.control())
            return Rule::selectNext;
        return Rule::arrowMove;
    }
    // Tested on the key code, so a keypad key counts whatever character it made.
    if (state.quickKeysOn && event.keyCode >= 0 && event.keyCode < 128 &&
        isAQuickKey(static_cast<char32_t>(event.keyCode)) && !event.option())
        return Rule::quickKey;
    // Option changes the character a digit key produces, so the one without modifiers is tested.
    // Quick keys leave Option alone for the same keys to get this far.
    if (selecting && event.option() && checkForNumber(event))
        return Rule::networkMessage;
    // The five codes from Home to Page Down are consecutive, so one range covers them.
    if (ch >= KeyEvent::homeFunctionKey && ch <= KeyEvent::pageDownFunctionKey)
        return Rule::homeKey;
    if (mode == insertMode || mode == 4 || mode == 5 || mode == 6 || mode == 9 || mode >= 21)
        return Rule::processKey;
    // In modes 13 and 15 a number is processed without leaving the mode; other keys, space apart,
    // end in the last rule, which switches to insert mode.
    if ((mode == 15 || mode == 13) && keyHandlerIsNumber(ch))
        return Rule::processKeyInMode;
    if (ch == KeyEvent::spaceCharacter)
        return Rule::processSpace;
    return Rule::insertThenProcessKey;
}

void KeyHandler::changeMode(int32_t mode)
{
    m_score->setWhatFlag(mode);
    // Written here too, so the cached mode agrees with the score before the next key rereads it.
    m_state.toolMode = mode;
}

void KeyHandler::switchMode()
{
    // Escape toggles only out of insert mode; from any other mode, such as 9, it leads to insert
    // mode and sets the clear flag.
    if (m_state.toolMode == insertMode) {
        changeMode(selectMode);
        return;
    }
    changeMode(insertMode);
    m_chooser->setClearCommand(true);
}

void KeyHandler::processKey(const KeyEvent& event)
{
    // A copy, so that the entry's edits cannot alter the text compared below.
    const std::string before = m_chooser->commandField();
    m_entry->processKey(event);
    if (m_panels == nullptr)
        return;
    // Return ends the command even when it leaves the text as it was.
    const std::string& after = m_chooser->commandField();
    if (after != before || event.character == KeyEvent::returnCharacter)
        m_panels->passMessage(after);
}

KeyHandler::Rule KeyHandler::keyDown(const KeyEvent& event)
{
    // Reread for every key, so a tool mode or quick-key value set through state() lasts only until
    // the next key.
    m_state.toolMode = m_score->whatFlag();
    m_state.quickKeysOn = m_score->preferences().useQuickKeys();
    if (m_panels != nullptr) {
        m_state.cypherPanelVisible = m_panels->cypherPanelVisible();
        m_state.ancientPanelVisible = m_panels->ancientPanelVisible();
    }
    const Rule rule = classify(event, m_state);
    // Calling an empty std::function throws, so an unset service is skipped here.
    const auto call = [](const auto& service, auto... arguments) {
        if (service)
            service(arguments...);
    };
    switch (rule) {
    case Rule::deleteSelection:
    case Rule::controlDelete: call(m_services.doDelete); break;
    case Rule::switchMode: switchMode(); break;
    // The panel keys are arrows, digits, Return and Enter: all fit 16 bits.
    case Rule::cypherPanel:
        if (m_panels != nullptr)
            m_panels->cypherKeyStroke(static_cast<char16_t>(event.character));
        break;
    case Rule::ancientPanel:
        if (m_panels != nullptr)
            m_panels->ancientKeyStroke(static_cast<char16_t>(event.character));
        break;
    case Rule::moveCursor: m_navigation->vaAdjust(whichArrowKey(event.character)); break;
    case Rule::selectNext: call(m_services.selectNextImage); break;
    case Rule::arrowMove: call(m_services.arrowMove, whichArrowKey(event.character)); break;
    case Rule::quickKey: m_entry->enterQuickKey(event.keyCode, event.shift()); break;
    case Rule::networkMessage: call(m_services.sendNoteIds, event.charactersIgnoringModifiers); break;
    case Rule::homeKey: call(m_services.processHomeKey, event.character, event.shift()); break;
    case Rule::processKey:
    case Rule::processKeyInMode:
    case Rule::processSpace: processKey(event); break;
    case Rule::insertThenProcessKey:
        // Both steps come before processKey, so the key arrives in insert mode with the clear flag
        // already set.
        changeMode(insertMode);
        m_chooser->setClearCommand(true);
        processKey(event);
        break;
    }
    // Answered even when the rule's service is empty and nothing ran.
    return rule;
}

}  // namespace tessarel
