/*
 * Keeps one system's measures and staves in order and answers questions about neighbours. Measures
 * are held as spines, and the spine at position i stands for measure m_firstMeasure + i, so
 * lookups by number depend on that first measure. Visible staves are numbered by their place in
 * the list, while hidden ones sit in a list of their own. Changes to the measure range are
 * reported to the score, when there is one, so that it knows its layout has changed.
 */
#include "model/pages/System.h"

#include <algorithm>

#include "model/core/Score.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMClef.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

System::SystemRect System::SystemRect::unitedWith(const SystemRect& other) const
{
    // A rectangle is empty only when neither side is positive, so a flat line with some width
    // still counts. Returning the other one keeps an empty rectangle's origin from stretching the
    // union.
    if (!(width > 0.0f) && !(height > 0.0f)) {
        return other;
    }
    if (!(other.width > 0.0f) && !(other.height > 0.0f)) {
        return *this;
    }
    const float left = std::min(x, other.x);
    const float lower = std::min(y, other.y);
    // The far edges are compared, not the sizes: x 10 with width 20 and x 25 with width 30 reach
    // from 10 to 55, a width of 45.
    const float right = std::max(x + width, other.x + other.width);
    const float upper = std::max(y + height, other.y + other.height);
    return {left, lower, right - left, upper - lower};
}

void System::scoreLayoutChanged() const
{
    if (m_score != nullptr) {
        m_score->layoutChanged();
    }
}

// The brace is made here so that initSystemSpineInScore and getTSBarline can use it without a null
// check.
System::System() : m_brace(std::make_shared<LMSystemBrace>())
{
    m_brace->setSystem(this);
}

System::~System() = default;

// Appends `count` spines, each with its own barline, to those already present, so calling it twice
// adds up. Measure numbers are not given here; resetMeasures does that. The score is told once,
// after the last spine is in place.
void System::initSystemSpineInScore(int32_t count, Score* score)
{
    m_score = score;
    m_brace->setQVScore(score);
    for (int32_t i = 0; i < count; ++i) {
        auto spine = std::make_shared<MSpine>();
        spine->setSystem(this);
        auto barline = std::make_shared<LMSystemBarline>();
        barline->setQVScore(score);
        barline->setSystem(this);
        spine->setBarline(std::move(barline));
        m_systemSpine.push_back(std::move(spine));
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
    // The spine list and m_mInSystem are set separately, so a measure the system holds may still
    // have no spine; the size check turns that into null.
    return index < m_systemSpine.size() ? m_systemSpine[index].get() : nullptr;
}

// Finds what stands at the left of a measure: the brace for the system's first measure, otherwise
// the barline of the measure before. In a system starting at measure 9, measure 9 gives the brace
// and measure 11 gives the barline of measure 10.
LMImage* System::getTSBarline(int32_t measure) const
{
    if (measure == m_firstMeasure) {
        return m_brace.get();
    }
    const MSpine* before = spineOfMeasure(measure - 1);
    return before != nullptr ? before->barline().get() : nullptr;
}

// ---- Staves ----------------------------------------------------------------------------------

void System::addThisStaff(std::shared_ptr<LMStaff> staff)
{
    staff->setSystem(this);
    // The size before the push is the staff's own index, so its number agrees with staffAt,
    // counting from 0.
    staff->setStaffNum(static_cast<int32_t>(m_staffList.size()));
    m_staffList.push_back(std::move(staff));
}

// A hidden staff belongs to the system but gets no number here, and neither staffAt nor
// hasVisibleStaff finds it.
void System::addHiddenStaff(std::shared_ptr<LMStaff> staff)
{
    staff->setSystem(this);
    m_hiddenStaffList.push_back(std::move(staff));
}

LMStaff* System::staffAt(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_staffList.size()) {
        return nullptr;
    }
    return m_staffList[static_cast<std::size_t>(index)].get();
}

bool System::hasVisibleStaff(const LMStaff* staff) const
{
    return std::any_of(
        m_staffList.begin(), m_staffList.end(), [staff](const auto& entry) { return entry.get() == staff; });
}

LMStaff* System::secondStaffFromBottom() const
{
    // With fewer than two staves there is no second one, so the bottom staff answers in its place.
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
    // The -1 for a spine outside this system makes both neighbour lookups below return null.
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
    // Covers the first spine, which has nothing before it, as well as one that was not found.
    if (index <= 0) {
        return nullptr;
    }
    return m_systemSpine[static_cast<std::size_t>(index) - 1].get();
}

// Counts each compressed run as one. With six spines of which the second has a factor of 3, the
// third and fourth are skipped and the result is 4.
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
    // The first measure must change before the renumbering, which counts on from it: starting at
    // 9, three spines become 9, 10 and 11.
    setFirstMeasure(measure);
    resetMeasures();
}

}  // namespace tessarel
