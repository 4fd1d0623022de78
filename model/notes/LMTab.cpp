#include "model/notes/LMTab.h"

#include <algorithm>

#include "model/core/Score.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

LMTab::LMTab()
{
    setRoutineCode(tabCode);
    setXOffset(0.0f);
}

std::string LMTab::tabChar() const
{
    const auto end = std::find(m_tabChar.begin(), m_tabChar.end(), '\0');
    return std::string(m_tabChar.begin(), end);
}

void LMTab::setTabChar(std::string_view label)
{
    m_tabChar.fill('\0');
    const std::size_t count = std::min(label.size(), labelBytes - 1);
    std::copy_n(label.begin(), count, m_tabChar.begin());
}

void LMTab::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
}

void LMTab::calcOffsets()
{
    Score* owner = score();
    if (owner == nullptr)
        return;
    owner->checkInSameMeasure(*this);
    setBeatPos(owner->getBeatPosFromXInMeasure(x1(), measureNum()));
    if (LMStaff* staff = owner->closestStaff(y1()))
        setStaffAssoc(staff);
    countSteps();
}

void LMTab::setx1(float x)
{
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMTab::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
}

void LMTab::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc())
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
}

Rect LMTab::getEraseRect() const
{
    const float p = pointSize();
    return {x1() + xOffset() - 0.5f * p, y1() - 0.5f * p, 1.5f * p, p};
}

std::shared_ptr<LMImage> LMTab::copyWithZone() const
{
    auto copy = std::make_shared<LMTab>();
    copyDataTo(*copy);
    return copy;
}

void LMTab::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    auto* tab = dynamic_cast<LMTab*>(&target);
    if (tab == nullptr)
        return;
    tab->passChar(m_tabChar);
    tab->setStringAndPitch(m_string, m_pitch);
    tab->setQVDuration(m_noteDuration);
    tab->setTabType(m_tabType);
    tab->setRelDuration(m_relDur);
}

}  // namespace tessarel
