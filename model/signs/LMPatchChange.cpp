#include "model/signs/LMPatchChange.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

int32_t leadingInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
        const int64_t next = value * 10 + (text[i] - '0');
        if (next > std::numeric_limits<int32_t>::max()) {
            break;
        }
        value = next;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

void LMPatchChange::setNumberFrom(std::string_view text)
{
    m_num = std::clamp(leadingInteger(text), 0, maxDataByte);
}

void LMPatchChange::setx1(float x)
{
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMPatchChange::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
}

Rect LMPatchChange::getEraseRect() const
{
    const float width = eraseWidth();
    return {x1() - width / 2.0f, y1() - pointSize() / 2.0f, width, pointSize()};
}

bool LMPatchChange::buildQList(std::string& out) const
{
    out += "\"#X\", \"insert\", \"";
    out += qlistWord();
    out += "\", ";
    out += std::to_string(m_num);
    out += ", \";\", \";\"";
    return true;
}

std::shared_ptr<LMImage> LMPatchChange::copyWithZone() const
{
    auto copy = std::make_shared<LMPatchChange>();
    copyDataTo(*copy);
    return copy;
}

void LMPatchChange::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    if (auto* mark = dynamic_cast<LMPatchChange*>(&target)) {
        archiveFields().copy(*this, *mark);
    }
}

const FieldTable<LMPatchChange>& LMPatchChange::archiveFields()
{
    using F = FieldsOf<LMPatchChange>;
    static const FieldTable<LMPatchChange> table {"patch change",
        {
            F::integer<&LMPatchChange::m_num>(0, "num"),
            F::flag<&LMPatchChange::m_isVisible>(0, "isVisible", true),
        }};
    return table;
}

void LMPatchChange::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMPatchChange::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

void LMPatchChange::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMPatchChange>("LMPatchChange", 0, "LMImage");
    registry.setFieldLayout("LMPatchChange", [] { return archiveFields().layout(); });
}

}  // namespace tessarel
