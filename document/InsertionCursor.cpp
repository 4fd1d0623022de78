#include "document/InsertionCursor.h"

#include "document/Navigation.h"
#include "document/ScoreView.h"
#include "document/ScoreWindowControls.h"
#include "editing/Chooser.h"
#include "editing/StepEntry.h"
#include "editing/Undoer.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

void InsertionCursor::setCursor()
{
    if (!m_controls->alignmentOn())
        return;
    ScoreView& score = *m_score;
    const int32_t measure = score.cMeasure();
    const LMStaff* staff = Chooser::findGStaffOfMeasure(measure, score.gStaffNumber(), score);
    if (staff == nullptr)
        return;
    auto& fields = score.fields();
    fields.cVoice = score.gStaffNumber() * Score::voicesPerStaff + fields.stemDir;
    const float x = Chooser::getXPosFromBeatPosInMeasure(fields.beatCounter, measure, score);
    const Rect before = m_bar.bounds();
    m_bar.vANewStaff(staff->pointSize());
    m_bar.vANewPos(x, staff->bottom());
    fields.scoreCursorPos = x;
    score.setNeedsDisplayInRect(m_placed ? before.united(m_bar.bounds()) : m_bar.bounds());
    m_placed = true;
}

void InsertionCursor::positionCursorOnStaffAtMeasureAtBeat(const LMStaff& staff, int32_t measure, float beat)
{
    m_score->setGStaffNumber(staff.gStaffNum());
    m_navigation->setScoreMeasure(measure + 1);
    m_navigation->setBeatCounter(beat);
    setCursor();
}

void InsertionCursor::positionCursor(Point point)
{
    const auto y = static_cast<float>(point.y);
    const System* system = m_score->systemFrom(y);
    if (system == nullptr)
        return;
    const LMStaff* staff = m_score->closestStaffInSystem(*system, y);
    if (staff == nullptr)
        return;
    const int32_t measure = ScoreView::findMeasureFromOnSystem(static_cast<float>(point.x), *system);
    const float beat = m_score->getBeatPosFromXInMeasure(static_cast<float>(point.x), measure);
    positionCursorOnStaffAtMeasureAtBeat(
        *staff, measure, Navigation::beatFromClick(beat, m_navigation->getBeatMax(measure)));
}

void InsertionCursor::scoreInsertRest() { m_entry->autoRest(); }

bool InsertionCursor::checkVABox(Point point)
{
    if (!m_controls->alignmentOn() || !m_placed)
        return false;
    switch (m_bar.boxAt(point)) {
    case VABar::Box::none: return false;
    case VABar::Box::up: m_navigation->shiftVAUp(); break;
    case VABar::Box::down: m_navigation->shiftVADown(); break;
    case VABar::Box::back: m_navigation->scoreStepBack(); break;
    case VABar::Box::rest: scoreInsertRest(); break;
    case VABar::Box::undo: m_score->undoer().undoLast(); break;
    // The accidental buttons wait for the editor's accidental rotation; the
    // grab box is dragged by the page view.
    case VABar::Box::sharp:
    case VABar::Box::flat:
    case VABar::Box::grab: break;
    }
    setCursor();
    return true;
}

}  // namespace tessarel
