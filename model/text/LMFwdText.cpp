#include "model/text/LMFwdText.h"

#include <charconv>
#include <cmath>
#include <string>

#include "model/core/Score.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

LMFwdText::LMFwdText()
{
    setRoutineCode(fwdTextCode);
}

std::optional<float> LMFwdText::leadingNumber(std::string_view line)
{
    std::size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) {
        negative = line[at] == '-';
        ++at;
    }
    // Only digits and a point start a number: no infinities, no hexadecimal.
    if (at >= line.size() || !((line[at] >= '0' && line[at] <= '9') || line[at] == '.'))
        return std::nullopt;
    float value = 0.0f;
    const char* first = line.data() + at;
    const auto [end, error] = std::from_chars(first, line.data() + line.size(), value, std::chars_format::general);
    if (error != std::errc() || end == first || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

float LMFwdText::delaySum() const
{
    const std::string all = string();
    float sum = 0.0f;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        if (const auto delay = leadingNumber(std::string_view(all).substr(start, end - start)))
            sum += *delay;
        start = end + 1;
    }
    return sum;
}

void LMFwdText::calcFWDDuration()
{
    m_fwdDuration = delaySum();
    m_lastLength = static_cast<int32_t>(string().size());
    calculateDuration();
}

void LMFwdText::calculateDuration()
{
    Score* owner = score();
    if (m_fwdDuration == 0.0f || owner == nullptr) {
        m_xBarEnd = x1();
        m_yBarEnd = y1() - stubDrop;
        m_measureNum2 = measureNum();
        return;
    }
    const System* startSystem = owner->findSystemFromMeasure(measureNum());
    int32_t measure = measureNum();
    const float x = owner->calcXPositionStartingAt(measure, beatPos(), m_fwdDuration);
    m_measureNum2 = measure;
    const LMStaff* staff = staffAssoc();
    m_xBarEnd = (staff != nullptr ? staff->x1() : 0.0f) + x;
    const System* endSystem = owner->findSystemFromMeasure(m_measureNum2);
    if (endSystem != nullptr && endSystem != startSystem && staff != nullptr) {
        const LMStaff* there = endSystem->findGlobalStaff(staff->gStaffNum());
        const float top = there != nullptr ? there->y1() : staff->y1();
        m_yBarEnd = top + staff->staffSpace() * static_cast<float>(steps()) - pointSize() / 8.0f;
    }
}

void LMFwdText::forceRedraw()
{
    const Rect before = getExtendedEraseRect();
    calcFWDDuration();
    const Rect after = getExtendedEraseRect();
    if (score() != nullptr)
        score()->setNeedsDisplayInRect(before.united(after));
}

std::shared_ptr<LMImage> LMFwdText::copyWithZone() const
{
    auto copy = std::make_shared<LMFwdText>();
    copyDataTo(*copy);
    return copy;
}

void LMFwdText::copyDataTo(LMImage& target) const
{
    LMMaxText::copyDataTo(target);
    auto* other = dynamic_cast<LMFwdText*>(&target);
    if (other == nullptr)
        return;
    archiveFields().copy(*this, *other);
    other->m_lastLength = 0;
}

const FieldTable<LMFwdText>& LMFwdText::archiveFields()
{
    using F = FieldsOf<LMFwdText>;
    using T = LMFwdText;
    static const FieldTable<LMFwdText> table {"fwdText",
        {
            F::real<&T::m_fwdDuration>(0, "fwdDuration"),
            F::real<&T::m_xBarEnd>(0, "xBarEnd"),
            F::real<&T::m_yBarEnd>(0, "yBarEnd"),
            F::integer<&T::m_measureNum2>(0, "measureNum2"),
        }};
    return table;
}

void LMFwdText::encodeWithCoder(Coder& coder)
{
    LMMaxText::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMFwdText::initWithCoder(Coder& coder)
{
    LMMaxText::initWithCoder(coder);
    archiveFields().decode(*this, coder);
    m_lastLength = 0;
}

void LMFwdText::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMFwdText>("LMFwdText", 0, "LMMaxText");
    registry.setFieldLayout("LMFwdText", archiveFields().layout());
}

}  // namespace tessarel
