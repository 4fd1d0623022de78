#include "model/signs/LMOrnament.h"

#include <cmath>
#include <string>

#include "model/core/ArchiveContext.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

std::shared_ptr<LMOrnament> LMOrnament::create(int32_t routineCode)
{
    auto sign = std::make_shared<LMOrnament>();
    sign->setRoutineCode(routineCode);
    return sign;
}

void LMOrnament::setx1(float x)
{
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMOrnament::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
}

Rect LMOrnament::getEraseRect() const
{
    const float ps = pointSize();
    switch (routineCode()) {
    case 295: return {x1() - 0.5f * ps, y1() - ps, ps, 1.5f * ps};
    case 291: return {x1() - 0.25f * ps, y1() - 0.75f * ps, 1.5f * ps, ps};
    case 290: return {x1() - 0.25f * ps, y1() - 0.25f * ps, 1.5f * ps, ps};
    default: return {x1() - 0.5f * ps, y1() - 0.5f * ps, ps, ps};
    }
}

void LMOrnament::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMOrnament::calcOffsets()
{
    const LMStaff* staff = staffAssoc();
    if (staff == nullptr || staff->staffSpace() <= 0.0f)
        return;
    countSteps();
    m_stepRemainder = y1() - (staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
}

void LMOrnament::adjustToStaff()
{
    const LMStaff* staff = staffAssoc();
    if (staff == nullptr)
        return;
    sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace() + m_stepRemainder);
}

void LMOrnament::buildGuido(std::string& text) const
{
    const int32_t code = routineCode();
    const char* tag = nullptr;
    switch (code) {
    case 200: tag = "\\signa"; break;
    case 201: tag = "\\coda"; break;
    case 202: tag = "\\breathMark"; break;
    case 203: tag = "\\stacc"; break;
    case 204:
    case 205: tag = "\\fermata"; break;
    case 206: tag = "\\repeatMeasure"; break;
    case 210: tag = "\\turn"; break;
    case 211:
    case 212: tag = "\\mord"; break;
    case 220: tag = "\\upBow"; break;
    case 221: tag = "\\downBow"; break;
    case 230: tag = "\\pedal"; break;
    case 231: tag = "\\pedalOff"; break;
    case 290:
    case 291: tag = "\\lv"; break;
    case 295:
        if (m_numTrem <= 0)
            return;
        tag = m_numTrem == 1 ? "\\trem<8>" : m_numTrem == 2 ? "\\trem<16>" : "\\trem<32>";
        break;
    default: return;
    }
    text += tag;
    text += '\n';
}

bool LMOrnament::buildQList(std::string& text) const
{
    text += "\"#X\", \"insert\", \"symbol\", " + std::to_string(routineCode() - 200) + ", \";\", \";\"";
    return true;
}

std::shared_ptr<LMImage> LMOrnament::copyWithZone() const
{
    auto copy = std::make_shared<LMOrnament>();
    copyDataTo(*copy);
    return copy;
}

void LMOrnament::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    if (auto* sign = dynamic_cast<LMOrnament*>(&target)) {
        archiveFields().copy(*this, *sign);
        sign->m_stepRemainder = m_stepRemainder;
    }
}

void LMOrnament::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMOrnament>("LMOrnament", 0, "LMImage");
    registry.setFieldLayout("LMOrnament", [] { return archiveFields().layout(); });
}

const FieldTable<LMOrnament>& LMOrnament::archiveFields()
{
    using F = FieldsOf<LMOrnament>;
    static const FieldTable<LMOrnament> table {
        "ornament", {F::integer<&LMOrnament::m_numTrem>(0, "numTrem")}, {numTremVersion}};
    return table;
}

void LMOrnament::encodeWithCoder(Coder& coder)
{
    // Files keep the remainder where the base keeps its offset.
    const float offset = xOffset();
    setXOffset(m_stepRemainder);
    LMImage::encodeWithCoder(coder);
    setXOffset(offset);
    archiveFields().encode(*this, coder);
}

void LMOrnament::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    m_stepRemainder = xOffset();
    setXOffset(0.0f);
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
}

}  // namespace tessarel
