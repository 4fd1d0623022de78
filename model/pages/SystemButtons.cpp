/*
 * Builds, moves and shows the handles around a system: single ones hung on the top staff, and four
 * lists (staff, lyric, mute, solo) matched to the staff list by index. createButtons makes them
 * from the staves' present positions, and the recalc, reset and row methods later move the
 * existing buttons without remaking them. A button is made from its lower left corner and size but
 * moved by its centre, so the offsets used in the two places differ by about half a button. Staves
 * therefore have to be in the staff list, and placed, before their buttons are made.
 */
#include "model/pages/System.h"

#include <algorithm>
#include <cmath>

#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// Handles are placed by their centres; this is the label handle's half width.
constexpr float handleHalf = 5.5f;

// Takes the lower left corner, not the centre. For example, the SystemV handle made at x1 - 24
// with width 16 has its centre at x1 - 16, which is the value setLeftRows gives it later.
LayoutButtonPtr makeButton(
    LayoutButton::Kind kind, float x, float y, float width, float height, System* system, int32_t tag = 0)
{
    auto button = std::make_shared<LayoutButton>(kind, x, y, width, height, tag);
    button->setSystem(system);
    button->setInView(true);
    return button;
}

}  // namespace

// Relies on the lyric list having the same order as the staff list. The result is null for a staff
// of another system and for a staff whose index lies past the end of the button list.
LayoutButton* System::lyricButtonOn(const LMStaff* staff) const
{
    for (std::size_t i = 0; i < m_staffList.size() && i < m_lyricButtons.size(); ++i) {
        if (m_staffList[i].get() == staff) {
            return m_lyricButtons[i].get();
        }
    }
    return nullptr;
}

System::StaffDistance System::getStaffDistance(const LMStaff& staff, const Page* page) const
{
    // The list size serves as the mark for "not found"; a staff that is not in this system gets
    // the default distances.
    std::size_t index = m_staffList.size();
    for (std::size_t i = 0; i < m_staffList.size(); ++i) {
        if (m_staffList[i].get() == &staff) {
            index = i;
        }
    }
    // Four line distances make up the point size. The negated comparison below also turns away a
    // size that is not a number, so the division in inHalves has a positive divisor.
    const float line = staff.pointSize() * 0.25f;
    if (index == m_staffList.size() || !(line > 0.0f)) {
        return {};
    }
    const LMStaff* above = index > 0 ? m_staffList[index - 1].get() : nullptr;
    const LMStaff* below = index + 1 < m_staffList.size() ? m_staffList[index + 1].get() : nullptr;
    // A top or bottom staff has no neighbour within its own system, so the adjoining system on the
    // page supplies one. With no page given, that side keeps its default distance.
    if (page != nullptr) {
        const auto& systems = page->systemList();
        for (std::size_t i = 0; i < systems.size(); ++i) {
            if (systems[i].get() != this) {
                continue;
            }
            if (above == nullptr && i > 0) {
                above = systems[i - 1]->bottomStaff();
            }
            if (below == nullptr && i + 1 < systems.size()) {
                below = systems[i + 1]->topStaff();
            }
        }
    }
    // Cut, not rounded: 2.9 line distances show as 2.5.
    const auto inHalves = [line](float gap) { return std::trunc(gap / line * 2.0f) / 2.0f; };
    // With a point size of 24 a line distance is 6, so a gap of 17.4 is 2.9 distances, doubled to
    // 5.8, cut to 5 and halved to 2.5. Staves that overlap give a negative gap, which is cut
    // towards zero.
    StaffDistance distance;
    if (above != nullptr) {
        distance.above = inHalves(above->y1() - staff.top());
    }
    if (below != nullptr) {
        distance.below = inHalves(staff.y1() - below->top());
    }
    return distance;
}

void System::createButtons()
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return;
    }
    m_systemButtonV = makeButton(LayoutButton::Kind::SystemV, top->x1() - 24.0f, top->top() - 5.5f, 16, 11, this);
    m_systemButtonH = makeButton(LayoutButton::Kind::SystemH, top->x1() - 5.5f, top->top() + 8.0f, 11, 16, this);
    m_systemLabelButton = makeButton(LayoutButton::Kind::SysLabel, top->x1() - (m_staffLabelOffset + handleHalf),
        top->top() + 8.0f, 11, 16, this);
    // The per-staff makers insert into these lists and do not replace, so calling this again
    // without clearing would leave two sets of buttons and break the match with the staff indexes.
    m_staffButtons.clear();
    m_lyricButtons.clear();
    m_soloButtons.clear();
    m_muteButtons.clear();
    for (int32_t i = 0; i < staffCount(); ++i) {
        createStaffLyricButtonAt(i);
        createSoloMuteButtonAt(i);
    }
    initSystemShiftButtons();
    initFormatButton();
    initLockButton();
}

// The staff must already stand at this index in the staff list, because it is looked up there. The
// lyric button starts 20 points below the staff handle, a distance that recalcStaffButtons later
// preserves.
void System::createStaffLyricButtonAt(int32_t index)
{
    LMStaff* staff = staffAt(index);
    if (staff == nullptr) {
        return;
    }
    auto handle = makeButton(LayoutButton::Kind::Staff, staff->x1() - 7.0f, staff->bottom() - 3.5f, 14, 7, this);
    auto lyric = makeButton(LayoutButton::Kind::Lyric, staff->x1() - 7.0f, staff->bottom() - 23.5f, 14, 7, this);
    handle->setTheStaff(staff);
    lyric->setTheStaff(staff);
    // The index is cut down to the list's length, so a list shorter than the staff list gets the
    // button at its end instead of an insertion past it.
    const auto at = static_cast<std::size_t>(index);
    m_staffButtons.insert(m_staffButtons.begin() + static_cast<std::ptrdiff_t>(std::min(at, m_staffButtons.size())),
        std::move(handle));
    m_lyricButtons.insert(m_lyricButtons.begin() + static_cast<std::ptrdiff_t>(std::min(at, m_lyricButtons.size())),
        std::move(lyric));
}

void System::insertStaffButtonsAt(int32_t index)
{
    // The horizontal handle stands for the whole set: until createButtons has run there is nothing
    // to keep in step, and that call will make buttons for the new staff along with the others.
    if (!m_systemButtonH) {
        return;
    }
    createStaffLyricButtonAt(index);
    createSoloMuteButtonAt(index);
}

void System::removeStaffButtonsAt(int32_t index)
{
    // The lists are checked one by one since their lengths may differ. A button is taken out of
    // view before it is dropped, as another holder of the shared pointer would otherwise still see
    // it as shown. Later buttons move down one index, which fits a staff list that loses the same
    // entry.
    for (auto* list : {&m_staffButtons, &m_lyricButtons, &m_muteButtons, &m_soloButtons}) {
        if (index >= 0 && static_cast<std::size_t>(index) < list->size()) {
            (*list)[static_cast<std::size_t>(index)]->setInView(false);
            list->erase(list->begin() + index);
        }
    }
}

void System::initSystemShiftButtons()
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return;
    }
    // Both buttons have the same kind, so the tag tells them apart: 0 for the add button, 1 for
    // the sub button.
    m_systemAddButton = makeButton(LayoutButton::Kind::SystemShift, top->x2() + 4.0f, top->y1() - 1.0f, 18, 7, this, 0);
    m_systemSubButton = makeButton(LayoutButton::Kind::SystemShift, top->x2() + 6.0f, top->y1() - 9.0f, 18, 7, this, 1);
}

void System::initLockButton()
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return;
    }
    m_lockButton = makeButton(LayoutButton::Kind::Lock, top->x1() - 47.0f, top->top() - 20.0f, 30, 30, this);
    // A remade button starts from the system's stored state, so a lock set before the button
    // existed still shows.
    m_lockButton->setOn(m_isLocked);
}

void System::initFormatButton()
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return;
    }
    m_formatButton = makeButton(LayoutButton::Kind::FormatSystem, top->x2() + 2.0f, top->y1() - 24.0f, 26, 11, this);
}

void System::createSoloMuteButtonAt(int32_t index)
{
    LMStaff* staff = staffAt(index);
    if (staff == nullptr) {
        return;
    }
    // Mute and solo carry the staff's gStaffNum as their tag, which need not equal the index that
    // places them in the lists.
    auto mute = makeButton(
        LayoutButton::Kind::Mute, staff->x2() + 4.0f, staff->top() - 5.0f, 13, 9, this, staff->gStaffNum());
    auto solo = makeButton(
        LayoutButton::Kind::Solo, staff->x2() + 4.0f, staff->top() - 14.0f, 13, 9, this, staff->gStaffNum());
    mute->setTheStaff(staff);
    solo->setTheStaff(staff);
    const auto at = static_cast<std::size_t>(index);
    m_muteButtons.insert(
        m_muteButtons.begin() + static_cast<std::ptrdiff_t>(std::min(at, m_muteButtons.size())), std::move(mute));
    m_soloButtons.insert(
        m_soloButtons.begin() + static_cast<std::ptrdiff_t>(std::min(at, m_soloButtons.size())), std::move(solo));
}

void System::setLocked(bool locked)
{
    // The flag is kept even when there is no button yet; initLockButton reads it when it makes
    // one.
    m_isLocked = locked;
    if (m_lockButton) {
        m_lockButton->setOn(locked);
    }
}

void System::recalcStaffButtons()
{
    for (std::size_t i = 0; i < m_staffList.size() && i < m_staffButtons.size(); ++i) {
        LayoutButton& button = *m_staffButtons[i];
        const LMStaff& staff = *m_staffList[i];
        // Read before the handle moves, since the lyric button shifts by the same step. With the
        // handle at 500, the lyric button at 480 and the staff now at 450, the lyric button goes
        // to 480 + 450 - 500 = 430. A second call finds a step of zero and leaves it there.
        const float previousY = button.yPos();
        button.setXPos(staff.x1());
        button.setYPos(staff.y1());
        // A lyric line keeps its distance from its staff button.
        if (i < m_lyricButtons.size()) {
            m_lyricButtons[i]->setXPos(staff.x1());
            m_lyricButtons[i]->setYPos(m_lyricButtons[i]->yPos() + staff.y1() - previousY);
        }
    }
}

void System::setVerticalRows()
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return;
    }
    if (m_systemButtonH) {
        m_systemButtonH->setYPos(top->top() + 16.0f);
    }
    if (m_systemLabelButton) {
        m_systemLabelButton->setYPos(top->top() + 16.0f);
    }
    if (m_systemAddButton) {
        m_systemAddButton->setYPos(top->y1() + 2.0f);
    }
    if (m_systemSubButton) {
        m_systemSubButton->setYPos(top->y1() - 6.0f);
    }
    if (m_lockButton) {
        m_lockButton->setYPos(top->top() - 5.0f);
    }
    if (m_formatButton) {
        m_formatButton->setYPos(top->y1() - 19.0f);
    }
}

// The horizontal handle is left out on purpose of this row: adjustMeasures reads its x as the
// wanted left edge of the system, so moving it here would change that input.
void System::setLeftRows()
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return;
    }
    if (m_systemButtonV) {
        m_systemButtonV->setXPos(top->x1() - 16.0f);
    }
    if (m_systemLabelButton) {
        m_systemLabelButton->setXPos(top->x1() - m_staffLabelOffset);
    }
    if (m_lockButton) {
        m_lockButton->setXPos(top->x1() - 32.0f);
    }
}

void System::recalcSystemButtons()
{
    setVerticalRows();
    setLeftRows();
    // The vertical handle's centre is on the top line, where it was made.
    if (const LMStaff* top = topStaff(); top != nullptr && m_systemButtonV) {
        m_systemButtonV->setYPos(top->top());
    }
}

void System::resetSoloMuteYPos()
{
    for (std::size_t i = 0; i < m_staffList.size(); ++i) {
        const float top = m_staffList[i]->top();
        if (i < m_muteButtons.size()) {
            m_muteButtons[i]->setYPos(top);
        }
        if (i < m_soloButtons.size()) {
            // One button height of 9 points below the mute button, so the two stack without
            // overlapping.
            m_soloButtons[i]->setYPos(top - 9.0f);
        }
    }
}

// The top staff's right end serves for every button, which keeps the column straight; the makers
// use each staff's own right end instead.
void System::resetSoloMuteXPos()
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return;
    }
    for (const auto& button : m_muteButtons) {
        button->setXPos(top->x2() + 10.0f);
    }
    for (const auto& button : m_soloButtons) {
        button->setXPos(top->x2() + 10.0f);
    }
}

void System::addButtonsToView()
{
    setButtonsInView(true);
}

void System::removeButtonsFromView()
{
    setButtonsInView(false);
}

void System::setButtonsInView(bool shown)
{
    for (const auto* list : {&m_staffButtons, &m_lyricButtons, &m_muteButtons, &m_soloButtons}) {
        for (const auto& button : *list) {
            button->setInView(shown);
        }
    }
    // Single handles stay null until their maker has run, hence the test. The braces copy the
    // shared pointers, but the copies point at the same buttons.
    for (const auto& handle : {m_systemButtonH, m_systemButtonV, m_systemLabelButton, m_systemAddButton,
             m_systemSubButton, m_lockButton, m_formatButton}) {
        if (handle) {
            handle->setInView(shown);
        }
    }
    // Spines own further buttons of their own, so they have to follow the same switch.
    for (const auto& spine : m_systemSpine) {
        if (shown) {
            spine->addButtonsToView();
        } else {
            spine->removeButtons();
        }
    }
}

}  // namespace tessarel
