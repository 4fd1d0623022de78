/*
 * Reads a controller-dash-value text into two numbers and carries them through copies and
 * archives. The value lives in the inherited m_num and only the controller number is kept here, so
 * copying, encoding and decoding each run LMPatchChange first and then the one-field table.
 */
#include "model/signs/LMControllerData.h"

#include <algorithm>

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

void LMControllerData::parseDataFrom(std::string_view text)
{
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        // Numbers read earlier are dropped too, so isDrawn() and isPlayed() turn false.
        m_controllerNum = -1;
        m_num = -1;
        return;
    }
    const std::string_view rest = text.substr(dash + 1);
    // For "7-100-3" rest is "100-3" and value "100". Without a second dash find gives npos, and
    // substr takes all of rest.
    const std::string_view value = rest.substr(0, rest.find('-'));
    m_controllerNum = std::min(leadingInteger(text.substr(0, dash)), maxDataByte);
    m_num = std::min(leadingInteger(value), maxDataByte);
}

float LMControllerData::eraseWidth() const
{
    // The limits are inclusive: at point size 24, controller 10 gives 30, 100 gives 36 and 101
    // gives 48.
    const float factor = m_controllerNum <= 10 ? 1.25f : m_controllerNum <= 100 ? 1.5f : 2.0f;
    return factor * pointSize();
}

std::shared_ptr<LMImage> LMControllerData::copyWithZone() const
{
    auto copy = std::make_shared<LMControllerData>();
    copyDataTo(*copy);
    return copy;
}

void LMControllerData::copyDataTo(LMImage& target) const
{
    LMPatchChange::copyDataTo(target);
    if (auto* mark = dynamic_cast<LMControllerData*>(&target)) {
        archiveFields().copy(*this, *mark);
    }
}

const FieldTable<LMControllerData>& LMControllerData::archiveFields()
{
    using F = FieldsOf<LMControllerData>;
    static const FieldTable<LMControllerData> table {"controller data",
        {
            F::integer<&LMControllerData::m_controllerNum>(0, "controllerNum", -1),
        }};
    return table;
}

void LMControllerData::encodeWithCoder(Coder& coder)
{
    LMPatchChange::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMControllerData::initWithCoder(Coder& coder)
{
    // Reads in the order encodeWithCoder writes: the base part, then the controller number.
    LMPatchChange::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

void LMControllerData::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMControllerData>("LMControllerData", 0, "LMPatchChange");
    registry.setFieldLayout("LMControllerData", [] { return archiveFields().layout(); });
}

}  // namespace tessarel
