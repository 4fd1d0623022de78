/*
 * Fills the score's list of staff data and finds a staff's texts from its global number. The
 * functions that add entries check the staff count first, and a false result means that nothing
 * was added. Filling appends to the list without clearing it, and then sets the counter to the
 * last global number. A position in the list need not equal a global number, so changes look the
 * position up first. The text lookups do not use this list: they go through the system of measure
 * 0 to the staff there and read its strings.
 */
#include "document/score/ScoreView.h"

#include <cstring>
#include <string>

#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffData.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

std::shared_ptr<StaffData> makeStaffData(int32_t gStaffNum, std::shared_ptr<LMStaff> staffTemplate)
{
    auto data = std::make_shared<StaffData>();
    data->setGlobalNum(gStaffNum);
    // Channels run from 0 to 15 and then start over, so global staff 17 shares channel 1 with
    // staff 1.
    data->setMidiChannel(gStaffNum % 16);
    data->setVisible(1);
    data->setStaffTemplate(std::move(staffTemplate));
    return data;
}

// The template is a separate object, so later edits to the staff on the page do not reach it.
std::shared_ptr<LMStaff> templateCopyOf(const LMStaff& staff)
{
    return std::static_pointer_cast<LMStaff>(staff.copyWithZone());
}

// A count equal to the maximum still passes. A refusal is logged here, so callers just return
// false.
bool acceptStaffCount(int32_t staves)
{
    if (staves <= ScoreView::maxStaves)
        return true;
    systemLog("score: " + std::to_string(staves) + " staves refused; a score has at most " +
              std::to_string(ScoreView::maxStaves));
    return false;
}

// The label is a fixed array that may be full to its last character with no terminator, so the
// search for the end stops at the array's size.
std::string legacyText(const LMStaff::LegacyLabel& label)
{
    return std::string(label.data(), strnlen(label.data(), label.size()));
}

}  // namespace

bool ScoreView::initStaffData(const std::vector<std::shared_ptr<LMStaff>>& staves, int32_t stavesPerSystem)
{
    if (!acceptStaffCount(stavesPerSystem))
        return false;
    // The loop ends at the shorter of the two counts. An empty place in the list still gets an
    // entry, with no template.
    for (int32_t i = 0; i < stavesPerSystem && static_cast<std::size_t>(i) < staves.size(); ++i) {
        const auto& staff = staves[static_cast<std::size_t>(i)];
        m_staffDataList.push_back(makeStaffData(i, staff ? templateCopyOf(*staff) : nullptr));
    }
    // Global numbers start at 0, so four staves leave the counter at 3.
    m_globalStaffCounter = stavesPerSystem - 1;
    return true;
}

bool ScoreView::initStaffDataWithHidden(const System& system, int32_t stavesPerSystem)
{
    if (!acceptStaffCount(stavesPerSystem))
        return false;
    // Staves are found by global number, hidden ones included. A number the system lacks gets no
    // entry: with staves 0 and 2 only, staff 2 stands at position 1.
    for (int32_t i = 0; i < stavesPerSystem; ++i) {
        if (const LMStaff* staff = system.findStaffObjIfPresentOrHiddenWithGNum(i))
            m_staffDataList.push_back(makeStaffData(i, templateCopyOf(*staff)));
    }
    m_globalStaffCounter = stavesPerSystem - 1;
    return true;
}

// Shares the given staff instead of copying it, unlike the initial filling. A null staff or an
// unlisted number changes nothing.
void ScoreView::setStaffDataTemplate(const std::shared_ptr<LMStaff>& staff)
{
    if (!staff)
        return;
    const int32_t index = indexOfGNum(staff->gStaffNum());
    if (index >= 0)
        m_staffDataList[static_cast<std::size_t>(index)]->setStaffTemplate(staff);
}

bool ScoreView::insertStaffDataBefore(int32_t gStaffNum, int32_t beforeGStaffNum)
{
    if (gStaffNum < 0 || gStaffNum >= maxStaves) {
        systemLog("score: global staff " + std::to_string(gStaffNum) + " refused; staves run from 0 to " +
                  std::to_string(maxStaves - 1));
        return false;
    }
    // The count is tested with the new staff included, before the list is touched.
    if (!acceptStaffCount(totalNumberOfStaves() + 1))
        return false;
    if (beforeGStaffNum == appendStaff) {
        m_staffDataList.push_back(makeStaffData(gStaffNum, nullptr));
        return true;
    }
    const int32_t index = indexOfGNum(beforeGStaffNum);
    if (index < 0)
        return false;
    // The entries after the new one move up a position but keep their global numbers.
    m_staffDataList.insert(m_staffDataList.begin() + index, makeStaffData(gStaffNum, nullptr));
    return true;
}

// Gives a position in the system's staff list. An unmatched number falls back to the last staff,
// so a system of three staves gives 2, and an empty system gives -1.
int32_t ScoreView::getSNumWithGNumFrom(int32_t gStaffNum, const System& system)
{
    const auto& staves = system.staffList();
    for (std::size_t i = 0; i < staves.size(); ++i)
        if (staves[i] && staves[i]->gStaffNum() == gStaffNum)
            return static_cast<int32_t>(i);
    return static_cast<int32_t>(staves.size()) - 1;
}

namespace {

// Null when there is no first system or it has no staves; the callers turn that into an empty
// string.
const LMStaff* labelStaff(const ScoreView& score, int32_t gStaffNum)
{
    const System* system = score.findSystemFromMeasure(0);
    if (!system)
        return nullptr;
    const int32_t index = ScoreView::getSNumWithGNumFrom(gStaffNum, *system);
    return index < 0 ? nullptr : system->staffList()[static_cast<std::size_t>(index)].get();
}

}  // namespace

std::string ScoreView::findMStringFromGNum(int32_t gStaffNum) const
{
    const LMStaff* staff = labelStaff(*this, gStaffNum);
    return staff ? staff->mainString() : std::string();
}

std::string ScoreView::findSStringFromGNum(int32_t gStaffNum) const
{
    const LMStaff* staff = labelStaff(*this, gStaffNum);
    return staff ? staff->secondString() : std::string();
}

std::string ScoreView::findMLabelFromGNum(int32_t gStaffNum) const
{
    systemLog("Deprecated findMLabelFromGNum");
    const LMStaff* staff = labelStaff(*this, gStaffNum);
    return staff ? legacyText(staff->mainLabel()) : std::string();
}

std::string ScoreView::findSLabelFromGNum(int32_t gStaffNum) const
{
    systemLog("Deprecated findSLabelFromGNum");
    const LMStaff* staff = labelStaff(*this, gStaffNum);
    return staff ? legacyText(staff->secondLabel()) : std::string();
}

}  // namespace tessarel
