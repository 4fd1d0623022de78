#include "interaction/keys/KeyboardEntry.h"

#include <tuple>

#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

KeyboardEntry::KeyboardEntry(ScoreView& score)
    : m_navigation(score)
    , m_stepEntry(score, m_chooser, m_navigation, m_controls)
    , m_keyHandler(score, m_chooser, m_navigation, m_stepEntry)
    , m_cursor(score, m_navigation, m_stepEntry, m_controls)
    , m_deviceEntry(score, m_chooser, m_navigation, m_stepEntry)
{
    m_cursor.setCursor();
    score.undoer().setCursor(this);
}

KeyboardEntry::~KeyboardEntry()
{
    Undoer& undoer = m_navigation.score().undoer();
    if (undoer.cursor() == static_cast<UndoCursor*>(this))
        undoer.setCursor(nullptr);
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
    // Every change a key makes records undo, and its record is the newest.
    const auto newestRecord = [&score]() -> const UndoRecord* {
        const Undoer& undoer = score.undoer();
        return undoer.recordCount() > 0 ? &undoer.recordAt(0) : nullptr;
    };
    const UndoRecord* newestBefore = newestRecord();
    const KeyHandler::Rule rule = m_keyHandler.keyDown(event);
    if (newestRecord() != newestBefore)
        score.setDirty(true);
    // Only a cursor that moved is brought into view: a key that scrolled the
    // page keeps the view it chose.
    if (where() != before)
        m_cursor.setCursor();
    else
        m_cursor.setCursorNoScroll();
    return rule;
}

UndoCursor::Position KeyboardEntry::cursorPosition() const
{
    const ScoreView& score = m_navigation.score();
    Position at;
    at.cMeasure = score.cMeasure();
    at.cPage = score.cPage();
    at.staffNumber = score.staffNumber();
    at.gStaffNumber = score.gStaffNumber();
    at.beatCounter = score.fields().beatCounter;
    return at;
}

void KeyboardEntry::undoCursor(int32_t measure, int32_t staff, float beat)
{
    ScoreView& score = m_navigation.score();
    m_navigation.forcePageFromMeasure(measure);
    const System* system = score.findSystemFromMeasure(measure);
    if (system != nullptr && staff >= 0 && staff < system->staffCount()) {
        m_cursor.repositionCursorOnStaffAtMeasureAtBeat(*system->staffList()[static_cast<std::size_t>(staff)], measure, beat);
        return;
    }
    // A staff the system does not show: the cursor keeps its staff.
    m_navigation.setPosition(measure, beat);
    m_cursor.setCursor();
}

void KeyboardEntry::placeAgain() { m_cursor.setCursorNoScroll(); }

void KeyboardEntry::incrementCursorPast(const LMImage& image)
{
    m_stepEntry.incrementCursorPast(image);
    m_cursor.setCursor();
}

}  // namespace tessarel
