#include "interaction/keys/KeyboardEntry.h"

#include <tuple>

#include "document/ScoreView.h"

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
    ScoreView& score = m_navigation.score();
    const auto where = [&score] {
        return std::tuple {score.cPage(), score.cMeasure(), score.fields().beatCounter, score.gStaffNumber()};
    };
    const auto before = where();
    const KeyHandler::Rule rule = m_keyHandler.keyDown(event);
    // Only a cursor that moved is brought into view: a key that scrolled the
    // page keeps the view it chose.
    if (where() != before)
        m_cursor.setCursor();
    else
        m_cursor.setCursorNoScroll();
    return rule;
}

}  // namespace tessarel
