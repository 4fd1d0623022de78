#include "document/KeyboardEntry.h"

namespace tessarel {

KeyboardEntry::KeyboardEntry(ScoreView& score)
    : m_navigation(score)
    , m_stepEntry(score, m_chooser, m_navigation, m_controls)
    , m_keyHandler(score, m_chooser, m_navigation, m_stepEntry)
    , m_cursor(score, m_navigation, m_stepEntry, m_controls)
{
    m_cursor.setCursor();
}

KeyHandler::Rule KeyboardEntry::keyDown(const KeyEvent& event)
{
    // A tuplet typed into the command (e3) is only read when no button is on.
    m_controls.applyTupletTo(m_chooser);
    const KeyHandler::Rule rule = m_keyHandler.keyDown(event);
    m_cursor.setCursor();
    return rule;
}

}  // namespace tessarel
