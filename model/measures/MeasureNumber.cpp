#include "model/measures/MeasureNumber.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "model/core/Score.h"
#include "model/core/ArchiveContext.h"
#include "model/core/FixedText.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/graphics/Font.h"

namespace tessarel {

namespace {

// The leading decimal integer of a stored text, 0 when it has none.
int32_t numberOfText(const std::array<char, 6>& text)
{
    const char* end = std::find(text.begin(), text.end(), '\0');
    int32_t number = 0;
    std::from_chars(text.data(), end, number);
    return number;
}

}  // namespace

void MeasureNumber::registerClass(ClassRegistry& registry)
{
    registry.registerClass<MeasureNumber>("MeasureNumber", 0, "NSObject");
}

void MeasureNumber::setQVScore(Score* score)
{
    m_score = score;
    calcWidth();
}

void MeasureNumber::setPosition(int32_t position)
{
    m_position = position;
    calcWidth();
}

void MeasureNumber::setDistance(int32_t distance)
{
    m_distance = distance;
    calcWidth();
}

void MeasureNumber::setWhere(int32_t where, int32_t above1, int32_t above2)
{
    m_where = where;
    m_above1 = above1;
    m_above2 = above2;
}

void MeasureNumber::setNumber(int32_t number)
{
    m_actualNumber = number;
    storeFixedText(m_pNum, std::to_string(number));
    calcWidth();
}

void MeasureNumber::setMNumberTypeTo(int32_t type)
{
    if (type != m_mNumberType) {
        m_mNumberType = type;
        setNumber(m_actualNumber);
    }
}

std::string MeasureNumber::timeText(int32_t seconds)
{
    // Wide enough for any 32-bit minutes and seconds with their signs.
    char buffer[32];
    if (seconds >= 60 || seconds <= -60) {
        std::snprintf(buffer, sizeof buffer, "%d'%02d\"", seconds / 60, seconds % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%02d\"", seconds % 60);
    }
    return buffer;
}

std::string MeasureNumber::text() const
{
    if (m_mNumberType != 0) {
        return timeText(m_actualNumber);
    }
    return std::to_string(m_actualNumber);
}

void MeasureNumber::calcWidth()
{
    if (m_score == nullptr) {
        m_numWidth = 12.0f;
        return;
    }
    const LabelFont& font = m_score->measureNumberSettings().font;
    // No face is loaded for the label here, so its width is the estimate the
    // drawing service also falls back on.
    const float width = estimatedTextWidth(text(), font.size);
    m_numWidth = std::max(width + 0.25f * font.size * 2.0f, 1.5f * font.size);
}

void MeasureNumber::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_style, "style");
        coder.encodeIntForKey(m_position, "position");
        coder.encodeIntForKey(m_where, "where");
        coder.encodeIntForKey(m_distance, "distance");
        coder.encodeBytesForKey(fixedTextBytes(m_pNum), "pNum");
        coder.encodeIntForKey(m_above1, "above1");
        coder.encodeIntForKey(m_above2, "above2");
        coder.encodeIntForKey(m_hOffset, "hOffset");
        coder.encodeIntForKey(m_actualNumber, "actualNumber");
        coder.encodeIntForKey(m_mNumberType, "mNumberType");
        coder.encodeBoolForKey(m_isVisible, "isVisible");
        return;
    }
    coder.encodeValuesOfObjCTypes("iiii", m_style, m_position, m_where, m_distance);
    coder.encodeArrayOfObjCType("c", std::span<const char>(m_pNum));
    coder.encodeValuesOfObjCTypes("iii", m_above1, m_above2, m_hOffset);
    coder.encodeValuesOfObjCTypes("ii", m_actualNumber, m_mNumberType);
    char visible = m_isVisible ? 1 : 0;
    coder.encodeValuesOfObjCTypes("c", visible);
}

void MeasureNumber::initWithCoder(Coder& coder)
{
    const ArchiveContext& context = ArchiveContext::current();
    const bool hasStaffIds = context.carries(firstVersionOf(ArchiveGroup::StaffIdsAndOffset));
    const bool hasNumber = context.carries(firstVersionOf(ArchiveGroup::NumberAndFormat));
    const bool hasVisibility = context.carries(firstVersionOf(ArchiveGroup::Visibility));
    m_above1 = 0;
    m_above2 = 0;
    m_hOffset = 0;
    m_mNumberType = 0;
    m_isVisible = true;
    if (coder.allowsKeyedCoding()) {
        m_style = coder.decodeIntForKey("style");
        m_position = coder.decodeIntForKey("position");
        m_where = coder.decodeIntForKey("where");
        m_distance = coder.decodeIntForKey("distance");
        storeFixedText(m_pNum, coder.decodeBytesForKey("pNum"));
        if (hasStaffIds) {
            m_above1 = coder.decodeIntForKey("above1");
            m_above2 = coder.decodeIntForKey("above2");
            m_hOffset = coder.decodeIntForKey("hOffset");
        }
        if (hasNumber) {
            m_actualNumber = coder.decodeIntForKey("actualNumber");
            m_mNumberType = coder.decodeIntForKey("mNumberType");
        }
        if (hasVisibility) {
            m_isVisible = coder.decodeBoolForKey("isVisible");
        }
    } else {
        coder.decodeValuesOfObjCTypes("iiii", m_style, m_position, m_where, m_distance);
        coder.decodeArrayOfObjCType("c", std::span<char>(m_pNum));
        m_pNum.back() = '\0';
        if (hasStaffIds) {
            coder.decodeValuesOfObjCTypes("iii", m_above1, m_above2, m_hOffset);
        }
        if (hasNumber) {
            coder.decodeValuesOfObjCTypes("ii", m_actualNumber, m_mNumberType);
        }
        if (hasVisibility) {
            char visible = 1;
            coder.decodeValuesOfObjCTypes("c", visible);
            m_isVisible = visible != 0;
        }
    }
    if (!hasNumber) {
        // Older files kept the number only as its text.
        m_actualNumber = numberOfText(m_pNum);
    }
    m_score = nullptr;
    m_mInfo = nullptr;
    calcWidth();
}

}  // namespace tessarel
