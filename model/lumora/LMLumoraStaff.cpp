#include "model/lumora/LMLumoraStaff.h"

#include "model/core/Score.h"
#include "model/lumora/LMLumoraImage.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/StaffKinds.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

namespace {

LMStaff* lumoraStaffTopOfPage(const Score* score, int32_t page)
{
    if (score == nullptr || page < 0 || static_cast<std::size_t>(page) >= score->pageList().size())
        return nullptr;
    const Page& held = *score->pageList()[static_cast<std::size_t>(page)];
    if (held.systemList().empty())
        return nullptr;
    return held.systemList().front()->topStaff();
}

}  // namespace

LMLumoraStaff::LMLumoraStaff()
{
    setRoutineCode(fiveLineCode);
    setNumCP(2);
    setPointSize(24.0f);
    setGStaffNum(0);
}

StaffKindGeometry LMLumoraStaff::linesOf(int32_t kind) const
{
    // The ordinary rows of the kind, measured from the bottom line of the
    // five-line frame, which lies one point size below the top line.
    const float base = y1() - pointSize();
    const float size = pointSize();
    const StaffKindGeometry row = staffKindGeometry(kind);
    return {base + row.topLine * size, base + row.bottomLine * size, base + row.midLine * size,
        base + row.top * size, base + row.bottom * size, base + row.braceTop * size, base + row.braceBottom * size};
}

void LMLumoraStaff::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
    getExtendedEraseRect();
}

void LMLumoraStaff::sety2(float y)
{
    sety1(y);
}

void LMLumoraStaff::setDeltaBeat2(float beats)
{
    m_second.deltaBeat2 = beats;
    m_second.savedWidth = x2() - x1();
}

float LMLumoraStaff::lumoraSpineX(int32_t measure, float beat) const
{
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measure) : nullptr;
    return spine != nullptr ? spine->getBeatPos(beat) : 0.0f;
}

int32_t LMLumoraStaff::ordinarySteps(float y) const
{
    const LMStaff* staff = staffAssoc();
    if (staff == nullptr)
        return 0;
    return LMLumoraImage::lumoraSteps(y - staff->y1(), staff->pointSize() / 8.0f);
}

void LMLumoraStaff::countSteps()
{
    if (staffAssoc() != nullptr)
        setSteps(ordinarySteps(y1()));
}

void LMLumoraStaff::countSteps2()
{
    if (staffAssoc() != nullptr)
        m_second.steps2 = ordinarySteps(y2());
}

void LMLumoraStaff::calcOffsets()
{
    if (score() == nullptr)
        return;
    setBeatPos(score()->getBeatPosFromXInMeasure(x1(), measureNum()));
    if (LMStaff* top = lumoraStaffTopOfPage(score(), measureNum()))
        setStaffAssoc(top);
    countSteps();
    if (const LMStaff* staff = staffAssoc())
        setXOffset(y1() - (staff->y1() + static_cast<float>(steps()) * staff->staffSpace()));
}

void LMLumoraStaff::calcOffsets2()
{
    setBeatPosFromX2();
    countSteps2();
}

void LMLumoraStaff::setBeatPosFromX2()
{
    // A Lumora score holds one measure per page: the right end stays in the
    // measure of its page.
    m_second.measureNum2 = measureNum();
    if (score() != nullptr)
        m_second.beatPos2 = score()->getBeatPosFromXInMeasure(x2(), m_second.measureNum2);
}

void LMLumoraStaff::setX2FromBeatPos()
{
    LMImage::setx2(lumoraSpineX(m_second.measureNum2, m_second.beatPos2));
}

void LMLumoraStaff::setX1FromSpine()
{
    const float moved = lumoraSpineX(measureNum(), beatPos()) - x1();
    LMImage::setx1(x1() + moved);
    LMImage::setx2(x2() + moved);
}

void LMLumoraStaff::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
    calcOffsets();
}

void LMLumoraStaff::adjustToNewPoint2(const Point& point)
{
    setx2(static_cast<float>(point.x));
    sety2(static_cast<float>(point.y));
    calcOffsets2();
}

void LMLumoraStaff::afterMove()
{
    if (score() == nullptr)
        return;
    if (Measure* measure = score()->measureMaster().measureAt(voiceNum(), measureNum()))
        measure->adjustImagesToStaff();
}

void LMLumoraStaff::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc())
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace() + xOffset());
}

void LMLumoraStaff::adjustToSpine()
{
    LMImage::setx1(lumoraSpineX(measureNum(), beatPos()));
    setX2FromBeatPos();
    getExtendedEraseRect();
}

Rect LMLumoraStaff::getEraseRect() const
{
    const float ps = pointSize();
    return {x1() - 0.1 * ps, y1() - 1.15 * ps, (x2() - x1()) + 2.2 * ps, 1.2 * ps};
}

Rect LMLumoraStaff::getExtendedEraseRect()
{
    const Rect bounds = getEraseRect();
    setImageBounds(bounds);
    return bounds;
}

Rect LMLumoraStaff::getControlRect1() const
{
    const double side = 0.4 * pointSize();
    return {x1() - side / 2.0, y1() - side / 2.0, side, side};
}

Rect LMLumoraStaff::getControlRect2() const
{
    const double side = 0.4 * pointSize();
    return {x2() - side / 2.0, y2() - side / 2.0, side, side};
}

void LMLumoraStaff::linkObjects(Score* score)
{
    setQVScore(score);
    if (score == nullptr || measureNum() < 0 || static_cast<std::size_t>(measureNum()) >= score->pageList().size())
        return;
    Page& page = *score->pageList()[static_cast<std::size_t>(measureNum())];
    // The staff held by its measure is the one the page lists; find it there
    // so that the page shares ownership with the measure.
    if (Measure* measure = score->measureMaster().measureAt(voiceNum(), measureNum()))
        for (const auto& image : measure->noteList())
            if (image.get() == this)
                page.addLMStaff(std::static_pointer_cast<LMStaff>(image));
}

std::shared_ptr<LMImage> LMLumoraStaff::copyWithZone() const
{
    auto copy = std::make_shared<LMLumoraStaff>();
    copyDataTo(*copy);
    return copy;
}

void LMLumoraStaff::copyDataTo(LMImage& target) const
{
    LMStaff::copyDataTo(target);
    auto* staff = dynamic_cast<LMLumoraStaff*>(&target);
    if (staff == nullptr)
        return;
    staff->m_second = m_second;
    staff->setStaffNum(staffNum());
    staff->setGStaffNum(0);
    staff->m_index = m_index;
}

const FieldTable<LMLumoraStaff>& LMLumoraStaff::archiveFields()
{
    using F = FieldsOf<LMLumoraStaff>;
    using S = LMLumoraStaff;
    static const FieldTable<LMLumoraStaff> table {"Lumora staff",
        {
            F::integer<&S::m_second, &LumoraSecondPoint::measureNum2>(0, "measureNum2"),
            F::integer<&S::m_second, &LumoraSecondPoint::steps2>(0, "steps2"),
            F::integer<&S::m_lumoraStaffNum>(0, "staffNum"),
            F::real<&S::m_second, &LumoraSecondPoint::beatPos2>(0, "beatPos2"),
            F::real<&S::m_second, &LumoraSecondPoint::deltaBeat2>(0, "deltaBeat2"),
            F::real<&S::m_second, &LumoraSecondPoint::savedWidth>(0, "savedWidth"),
            F::integer<&S::m_index>(0, "index"),
        }};
    return table;
}

void LMLumoraStaff::registerClass(ClassRegistry& registry)
{
    // Files know it as a Lumora object: its archive is the object's own form and
    // its group, nothing of the ordinary staff it stands in for here.
    registry.registerClass<LMLumoraStaff>("LMLumoraStaff", 0, "LMLumoraImage");
    registry.setFieldLayout("LMLumoraStaff", [] { return archiveFields().layout(); });
}

void LMLumoraStaff::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    m_lumoraStaffNum = staffNum();
    archiveFields().encode(*this, coder);
}

void LMLumoraStaff::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    archiveFields().decode(*this, coder);
    setStaffNum(m_lumoraStaffNum);
    setGStaffNum(0);
}

}  // namespace tessarel
