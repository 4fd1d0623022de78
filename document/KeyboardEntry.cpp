#include "document/KeyboardEntry.h"

namespace tessarel {

KeyboardEntry::KeyboardEntry(ScoreView& score)
    : m_navigation(score)
    , m_stepEntry(score, m_chooser, m_navigation, m_controls)
    , m_keyHandler(score, m_chooser, m_navigation, m_stepEntry)
{
}

KeyHandler::Rule KeyboardEntry::keyDown(const KeyEvent& event)
{
    // A tuplet typed into the command (e3) is only read when no button is on.
    m_controls.applyTupletTo(m_chooser);
    return m_keyHandler.keyDown(event);
}

}  // namespace tessarel
