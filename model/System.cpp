#include "model/System.h"

#include <algorithm>

#include "document/ScoreView.h"
#include "model/LMStaff.h"
#include "model/MSpine.h"

namespace tessarel {

System::SystemRect System::SystemRect::unitedWith(const SystemRect& other) const
{
    if (!(width > 0.0f) && !(height > 0.0f)) {
        return other;
    }
    if (!(other.width > 0.0f) && !(other.height > 0.0f)) {
        return *this;
    }
    const float left = std::min(x, other.x);
    const float lower = std::min(y, other.y);
    const float right = std::max(x + width, other.x + other.width);
    const float upper = std::max(y + height, other.y + other.height);
    return {left, lower, right - left, upper - lower};
}

System::System() = default;

System::~System()
{
    // Spines, staves and buttons point back here; they go with the system.
    m_systemSpine.clear();
    m_staffList.clear();
    m_hiddenStaffList.clear();
    m_clefList.clear();
    m_staffButtons.clear();
    m_lyricButtons.clear();
    m_soloButtons.clear();
    m_muteButtons.clear();
}

void System::scoreLayoutChanged() const
{
    if (m_score != nullptr) {
        m_score->layoutChanged();
    }
}

void System::initSystemSpineInScore(int32_t count, ScoreView* score)
{
    m_score = score;
    for (int32_t i = 0; i < count; ++i) {
        m_systemSpine.push_back(std::make_shared<MSpine>());
    }
    scoreLayoutChanged();
}

void System::setFirstMeasure(int32_t measure)
{
    m_firstMeasure = measure;
    scoreLayoutChanged();
}

void System::setMInSystem(int32_t count)
{
    m_mInSystem = count;
    scoreLayoutChanged();
}

MSpine* System::spineOfMeasure(int32_t measure) const
{
    if (!holdsMeasure(measure)) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(measure - m_firstMeasure);
    return index < m_systemSpine.size() ? m_systemSpine[index].get() : nullptr;
}

// ---- Staves ----------------------------------------------------------------------------------

void System::addThisStaff(std::shared_ptr<LMStaff> staff)
{
    staff->setSystem(this);
    staff->setStaffNum(static_cast<int32_t>(m_staffList.size()));
    m_staffList.push_back(std::move(staff));
}

void System::addHiddenStaff(std::shared_ptr<LMStaff> staff)
{
    staff->setSystem(this);
    m_hiddenStaffList.push_back(std::move(staff));
}

LMStaff* System::topStaff() const
{
    if (!m_staffList.empty()) {
        return m_staffList.front().get();
    }
    return m_hiddenStaffList.empty() ? nullptr : m_hiddenStaffList.front().get();
}

LMStaff* System::bottomStaff() const
{
    return m_staffList.empty() ? nullptr : m_staffList.back().get();
}

LMStaff* System::staffAt(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_staffList.size()) {
        return nullptr;
    }
    return m_staffList[static_cast<std::size_t>(index)].get();
}

int32_t System::findStaffWithGNum(int32_t gStaffNum) const
{
    for (std::size_t i = 0; i < m_staffList.size(); ++i) {
        if (m_staffList[i]->gStaffNum() == gStaffNum) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

LMStaff* System::getGlobalStaff(int32_t gStaffNum) const
{
    return staffAt(findStaffWithGNum(gStaffNum));
}

bool System::hasVisibleStaff(const LMStaff* staff) const
{
    return std::any_of(
        m_staffList.begin(), m_staffList.end(), [staff](const auto& entry) { return entry.get() == staff; });
}

LMStaff* System::secondStaffFromBottom() const
{
    if (m_staffList.size() < 2) {
        return bottomStaff();
    }
    return m_staffList[m_staffList.size() - 2].get();
}

float System::topOfSecondStaffFromBottom() const
{
    const LMStaff* staff = secondStaffFromBottom();
    return staff != nullptr ? staff->top() : 0.0f;
}

// ---- Spine neighbours and measures ------------------------------------------------------------

int32_t System::indexOfSpine(const MSpine* spine) const
{
    for (std::size_t i = 0; i < m_systemSpine.size(); ++i) {
        if (m_systemSpine[i].get() == spine) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

MSpine* System::getNextMeasure(const MSpine* spine) const
{
    const int32_t index = indexOfSpine(spine);
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= m_systemSpine.size()) {
        return nullptr;
    }
    return m_systemSpine[static_cast<std::size_t>(index) + 1].get();
}

MSpine* System::getPrevMeasure(const MSpine* spine) const
{
    const int32_t index = indexOfSpine(spine);
    if (index <= 0) {
        return nullptr;
    }
    return m_systemSpine[static_cast<std::size_t>(index) - 1].get();
}

int32_t System::moveableMeasuresInSystem() const
{
    int32_t count = 0;
    for (std::size_t i = 0; i < m_systemSpine.size(); ++i) {
        ++count;
        const int32_t compression = m_systemSpine[i]->compressionFactor();
        if (compression > 1) {
            // The rest of a compressed run moves with its first measure.
            i += static_cast<std::size_t>(compression - 1);
        }
    }
    return count;
}

void System::resetMeasures()
{
    for (std::size_t i = 0; i < m_systemSpine.size(); ++i) {
        m_systemSpine[i]->setMeasureNum(m_firstMeasure + static_cast<int32_t>(i));
    }
}

void System::updateMeasuresStartingAt(int32_t measure)
{
    setFirstMeasure(measure);
    resetMeasures();
}

}  // namespace tessarel
