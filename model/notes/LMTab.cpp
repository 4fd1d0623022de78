/*
 * Holds a short text label standing at one point of a staff, with its string, pitch and durations.
 * The two end points of the base image are kept equal, so x and y each go through one setter here.
 * Position flows both ways: calcOffsets derives beat, staff and steps from the point, while
 * adjustToStaff derives y from the steps. Copying and archiving handle the base part first, then
 * the label's own fields.
 */
#include "model/notes/LMTab.h"

#include <algorithm>
#include <cmath>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"

namespace tessarel {

LMTab::LMTab()
{
    setRoutineCode(tabCode);
    setXOffset(0.0f);
}

std::string LMTab::tabChar() const
{
    // Stops at the array's end if no zero is found, so a completely filled array still reads
    // within bounds.
    const auto end = std::find(m_tabChar.begin(), m_tabChar.end(), '\0');
    return std::string(m_tabChar.begin(), end);
}

void LMTab::setTabChar(std::string_view label)
{
    // Clearing first matters when the new label is shorter: "7" written over "12" would otherwise
    // read "72". The last byte stays zero.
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
    // Comes before the beat lookup, which depends on measureNum().
    owner->checkInSameMeasure(*this);
    setBeatPos(owner->getBeatPosFromXInMeasure(x1(), measureNum()));
    if (LMStaff* staff = owner->closestStaff(y1()))
        setStaffAssoc(staff);
    // Steps are counted last, once the closest staff is set; if none is found, the former staff
    // stays.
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
    // With the staff at 100, a staffSpace of 5 and 4 steps, y becomes 120.
    if (const LMStaff* staff = staffAssoc())
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
}

Rect LMTab::getEraseRect() const
{
    // Reaches half a point size left of the label and a full one right.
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

const FieldTable<LMTab>& LMTab::archiveFields()
{
    using F = CompoundFieldsOf<LMTab>;
    using T = LMTab;
    // The closing list gives each group's first file version.
    static const FieldTable<LMTab> table {"tab",
        {
            F::fixedText<"tabChar", &T::m_tabChar>(0),
            F::integer<&T::m_string>(1, "string"),
            F::integer<&T::m_pitch>(1, "pitch"),
            F::real<&T::m_noteDuration>(1, "noteDuration"),
            F::integer<&T::m_tabType>(2, "tabType", plainType),
            F::real<&T::m_relDur>(3, "relDur", defaultRelDur),
        },
        {0, 0, firstVersionWithTabType, firstVersionWithRelDur}};
    return table;
}

void LMTab::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMTab::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    // NaN or infinity from a file would spread through later sums.
    if (!std::isfinite(m_noteDuration))
        m_noteDuration = 0.0f;
    if (!std::isfinite(m_relDur))
        m_relDur = defaultRelDur;
}

void LMTab::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMTab>("LMTab", 0, "LMImage");
    registry.setFieldLayout("LMTab", [] { return archiveFields().layout(); });
}

}  // namespace tessarel
