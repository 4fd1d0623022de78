/*
 * Moves a system's staves, sets its margins and the spacing between staves, then brings along all
 * that hangs on them. Heights grow upwards, so a lower staff has a smaller y. A vertical move
 * shifts the staves first, then runs recalcAfterVerticalMove(), and then renews rows, buttons,
 * images and rectangles, since each step reads positions set before it. Horizontal changes go
 * through setSysLeftMargin() and setSysRightMargin(). The two methods that set spacing by global
 * staff number renew neither images nor measure rectangles.
 */
#include "model/pages/System.h"

#include "model/core/Score.h"
#include "model/staves/LMStaff.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"

namespace tessarel {

// Brace, clefs, barlines and beat buttons follow staves that moved vertically.
void System::recalcAfterVerticalMove()
{
    recalcBrace();
    recalcClefs();
    recalcBarlines();
    recalcSpine();
}

// One shared shift keeps the distances between staves and the offset of each button from its
// staff. The button lists may be shorter than the staff list, hence the separate bounds checks.
void System::moveStavesBy(float dy)
{
    for (std::size_t i = 0; i < m_staffList.size(); ++i) {
        LMStaff& staff = *m_staffList[i];
        staff.sety1(staff.y1() + dy);
        if (i < m_staffButtons.size()) {
            m_staffButtons[i]->setYPos(m_staffButtons[i]->yPos() + dy);
        }
        if (i < m_lyricButtons.size()) {
            m_lyricButtons[i]->setYPos(m_lyricButtons[i]->yPos() + dy);
        }
    }
}

// Moves a single staff to where its button was put and leaves the other staves in place. A staff
// this system does not show is ignored.
void System::adjustStaff(LMStaff* staff, const LayoutButton* button)
{
    if (staff == nullptr || button == nullptr || !hasVisibleStaff(staff)) {
        return;
    }
    const float y = Score::adjustToPointSize(button->yPos(), staff->pointSize());
    calcSystemRect();
    staff->sety1(y);
    staff->sety2(y);
    for (std::size_t i = 0; i < m_staffList.size() && i < m_staffButtons.size(); ++i) {
        if (m_staffList[i].get() == staff) {
            // The button takes the adjusted height too, so that it does not stay where it was
            // dropped while the staff stands elsewhere.
            m_staffButtons[i]->setYPos(y);
        }
    }
    recalcAfterVerticalMove();
    setVerticalRows();
    // The staff just moved may be the top one, so the system's own button is placed again from the
    // top staff.
    if (const LMStaff* top = topStaff(); top != nullptr && m_systemButtonV) {
        m_systemButtonV->setYPos(top->top() + 5.5f);
    }
    resetSoloMuteYPos();
    recalcImages();
    adjustSystemRect();
    recalcMeasureRects();
}

void System::adjustSystemV()
{
    const LMStaff* top = topStaff();
    if (top == nullptr || !m_systemButtonV) {
        return;
    }
    const float y = Score::adjustToPointSize(m_systemButtonV->yPos(), top->pointSize());
    // The button's height stands for the top of the first staff. With that top at 700 and an
    // adjusted height of 680, dy is -20 and the whole system goes down by 20.
    const float dy = y - top->top();
    calcSystemRect();
    moveStavesBy(dy);
    recalcAfterVerticalMove();
    setVerticalRows();
    resetSoloMuteYPos();
    recalcImages();
    adjustSystemRect();
    recalcMeasureRects();
}

// Takes y as given, without adjusting it to the point size, and leaves images and measure
// rectangles to the caller; adjustSystemVTo() is the variant that renews them.
void System::moveSystemVTo(float y)
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return;
    }
    if (m_systemButtonV) {
        m_systemButtonV->setYPos(y);
    }
    const float dy = y - top->top();
    calcSystemRect();
    moveStavesBy(dy);
    recalcAfterVerticalMove();
    setVerticalRows();
    resetSoloMuteYPos();
}

void System::adjustSystemVTo(float y)
{
    moveSystemVTo(y);
    recalcImages();
    calcSystemRect();
    recalcMeasureRects();
}

void System::setSysLeftMargin(float x)
{
    if (topStaff() == nullptr) {
        return;
    }
    if (!m_systemButtonH) {
        createButtons();
    }
    // From here until the loop below, the button holds the new margin while the staves still have
    // their old x1, and adjustMeasures() runs in between.
    m_systemButtonH->setXPos(x);
    adjustMeasures();
    for (const auto& staff : m_staffList) {
        staff->setx1(x);
    }
    // Brace and clefs read x1 from the staves, so they can only follow once the loop has moved
    // every staff.
    recalcBrace();
    recalcClefs();
    adjustBeatsAndBarlines();
    recalcBarlines();
    recalcSpine();
    recalcStaffButtons();
    checkStaffBreaks();
    setLeftRows();
    adjustImages();
}

// Turns a relative shift into an absolute margin: x1 at 72 and dx of -10 give 62. The measure
// rectangles are renewed here because setSysLeftMargin() does not do it.
void System::shiftLeftMarginBy(float dx)
{
    if (const LMStaff* top = topStaff()) {
        setSysLeftMargin(top->x1() + dx);
        recalcMeasureRects();
    }
}

void System::adjustSystemH()
{
    const LMStaff* top = topStaff();
    if (top == nullptr || !m_systemButtonH) {
        return;
    }
    calcSystemRect();
    setSysLeftMargin(m_systemButtonH->xPos());
    if (m_formatButton) {
        m_formatButton->setXPos(top->x2() + 15.0f);
    }
    resetSoloMuteXPos();
    recalcMeasureRects();
}

// The staves reach all the way to x, but the measures are stretched only up to the cautionary
// signatures: with x at 540, m_tsWidth 12 and m_ksWidth 18, the music ends at 510. Spines,
// barlines and images are renewed after the stretch because it changes where the measures lie.
void System::setSysRightMargin(float x)
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return;
    }
    for (const auto& staff : m_staffList) {
        staff->setx2(x);
    }
    if (m_systemButtonH) {
        m_systemButtonH->setYPos(top->top() + 16.0f);
    }
    if (m_systemAddButton) {
        m_systemAddButton->setXPos(x + 13.0f);
    }
    if (m_systemSubButton) {
        m_systemSubButton->setXPos(x + 15.0f);
    }
    if (m_lockButton) {
        m_lockButton->setXPos(top->x1() - 32.0f);
    }
    if (m_formatButton) {
        m_formatButton->setXPos(x + 15.0f);
    }
    resetSoloMuteXPos();
    // The music ends where the cautionary signatures begin.
    stretchMeasuresTo(x - (m_tsWidth + m_ksWidth));
    recalcSpine();
    recalcBarlines();
    checkStaffBreaks();
    adjustImages();
}

// ---- Staff spacing ------------------------------------------------------------------------------

void System::setDistanceBelowTo(int32_t index, float space)
{
    const LMStaff* upper = staffAt(index);
    LMStaff* lower = staffAt(index + 1);
    if (upper == nullptr || lower == nullptr) {
        return;
    }
    // The space runs from the upper staff's y1 to the top of the lower one. With y1 at 600, a
    // space of 50 and a lower point size of 24, the lower staff goes to 526 and its top to 550.
    // Staves further down stay, so the next gap changes.
    const float y = upper->y1() - space - lower->pointSize();
    lower->sety1(y);
    lower->sety2(y);
}

void System::setSpaceAfterTo(int32_t gStaffNum, float space)
{
    const int32_t index = findStaffWithGNum(gStaffNum);
    if (index < 0 || index + 1 >= staffCount()) {
        return;
    }
    setDistanceBelowTo(index, space);
    recalcStaffButtons();
    recalcBrace();
    recalcClefs();
    recalcBarlines();
}

void System::setSpaceBelowTo(int32_t gStaffNum, float space)
{
    const int32_t index = findStaffWithGNum(gStaffNum);
    if (index < 0 || index + 1 >= staffCount()) {
        return;
    }
    const LMStaff& upper = *staffAt(index);
    const LMStaff& lower = *staffAt(index + 1);
    // The gap as it is now, measured as in setDistanceBelowTo(). If it is 36 and 50 is wanted,
    // shift is 14, and all staves below go down by 14, which keeps their distances from each
    // other.
    const float current = upper.y1() - (lower.y1() + lower.pointSize());
    const float shift = space - current;
    for (int32_t i = index + 1; i < staffCount(); ++i) {
        LMStaff& staff = *staffAt(i);
        staff.sety1(staff.y1() - shift);
        staff.sety2(staff.y1());
    }
    recalcStaffButtons();
    recalcBrace();
    recalcClefs();
    recalcBarlines();
}

// Gives 0 both for the top staff and for a staff this system does not show, so the caller cannot
// tell the two apart.
float System::getDistanceAboveStaff(int32_t gStaffNum) const
{
    const int32_t index = findStaffWithGNum(gStaffNum);
    if (index <= 0) {
        return 0.0f;
    }
    return staffAt(index - 1)->bottom() - staffAt(index)->top();
}

// The first and last staff are measured against the neighbouring system on the same page. Where
// there is no neighbour, or the staff is not in this system, the distance stays 0.
void System::getStaffDistance(const LMStaff* staff, float& above, float& below) const
{
    above = 0.0f;
    below = 0.0f;
    int32_t index = -1;
    for (int32_t i = 0; i < staffCount(); ++i) {
        if (staffAt(i) == staff) {
            index = i;
        }
    }
    if (index < 0) {
        return;
    }
    const Page* page = m_score != nullptr ? m_score->findPageOfSystem(this) : nullptr;
    if (index > 0) {
        above = staffAt(index - 1)->y1() - staff->top();
    } else if (const System* previous = page != nullptr ? page->prevSystem(this) : nullptr) {
        if (const LMStaff* last = previous->bottomStaff()) {
            above = last->y1() - staff->top();
        }
    }
    if (index + 1 < staffCount()) {
        below = staff->y1() - staffAt(index + 1)->top();
    } else if (const System* next = page != nullptr ? page->nextSystem(this) : nullptr) {
        if (const LMStaff* first = next->topStaff()) {
            below = staff->y1() - first->top();
        }
    }
}

// ---- Lyric lines ------------------------------------------------------------------------------------

void System::adjustLyrics(LMStaff* staff, const LayoutButton* button, bool optionKey)
{
    if (staff == nullptr || button == nullptr) {
        return;
    }
    const float y = button->yPos();
    if (optionKey && m_score != nullptr) {
        for (System* later = m_score->nextSystem(this); later != nullptr; later = m_score->nextSystem(later)) {
            // Systems stand at different heights, so the offset from the staff is passed on, not
            // the height itself. A button at 560 under a staff at 600 gives -40, which puts the
            // line at 260 for a staff at 300.
            later->adjustLyricPosition(staff->gStaffNum(), y - staff->y1());
        }
    }
    calcSystemRect();
    recalcMeasureRects();
}

// A system that does not show the staff, or has no lyric button for it, is left unchanged, so the
// caller can run through all later systems without checking.
void System::adjustLyricPosition(int32_t gStaffNum, float offset)
{
    const int32_t index = findStaffWithGNum(gStaffNum);
    if (index < 0 || static_cast<std::size_t>(index) >= m_lyricButtons.size()) {
        return;
    }
    m_lyricButtons[static_cast<std::size_t>(index)]->setYPos(staffAt(index)->y1() + offset);
    calcSystemRect();
}

}  // namespace tessarel
