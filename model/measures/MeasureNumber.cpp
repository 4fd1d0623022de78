#include "model/measures/MeasureNumber.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "model/core/Score.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/core/ArchiveContext.h"
#include "model/core/FixedText.h"
#include "model/staves/LMStaff.h"
#include "model/pages/MSpine.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/System.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/graphics/Canvas.h"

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
    // Measured in the text face the drawing uses; the estimate stands in without it.
    const float width = Drawer::widthOfString(text(), DrawerFont(font.name, font.size));
    m_numWidth = std::max(width + 0.25f * font.size * 2.0f, 1.5f * font.size);
}

void MeasureNumber::drawImage(const DrawContext& context) const
{
    if (!m_isVisible || m_where == 0 || m_score == nullptr || m_mInfo == nullptr) {
        return;
    }
    const MSpine* spine = m_score->spineFromMeasure(m_mInfo->measureNum());
    if (spine == nullptr || spine->systemStaff() == nullptr) {
        return;
    }
    const LMStaff& spineStaff = *spine->systemStaff();
    const System* system = spineStaff.system() != nullptr ? spineStaff.system() : spine->system();
    const float step = spineStaff.staffSpace();
    const float anchor = m_position != 0 ? spine->midMeasure() : spine->startMeasure();
    const float x = anchor + static_cast<float>(m_hOffset) * step;
    const float width = m_numWidth;
    const float lift = static_cast<float>(m_distance) * step;
    const float fontSize = m_score->measureNumberSettings().font.size;
    const auto aboveStaffWithID = [&](int32_t id) {
        if (system == nullptr) {
            return;
        }
        if (const LMStaff* staff = system->findStaffObjIfPresentWithGNum(id)) {
            drawIt(context, width, x, lift + staff->top());
        }
    };
    int32_t places = m_where;
    if (places >= aboveStaff2) {
        places -= aboveStaff2;
        aboveStaffWithID(m_above2);
    }
    if (places >= aboveStaff1) {
        places -= aboveStaff1;
        aboveStaffWithID(m_above1);
    }
    if (places >= aboveEveryStaff) {
        places -= aboveEveryStaff;
        if (system != nullptr) {
            for (const auto& staff : system->staffList()) {
                drawIt(context, width, x, lift + staff->top());
            }
        }
    }
    if (places >= belowSystem) {
        places -= belowSystem;
        const LMStaff* bottom = system != nullptr ? system->bottomStaff() : &spineStaff;
        if (bottom != nullptr) {
            drawIt(context, width, x,
                bottom->y1() - (static_cast<float>(m_distance) * bottom->staffSpace() + 0.75f * fontSize));
        }
    }
    if (places >= aboveSystem) {
        drawIt(context, width, x, lift + spineStaff.braceTop());
    }
}

void MeasureNumber::drawIt(const DrawContext& context, float width, float x, float y) const
{
    const LabelFont& font = m_score->measureNumberSettings().font;
    const float size = font.size;
    Canvas& canvas = context.canvas;
    canvas.setFillColor(Color::black());
    canvas.setStrokeColor(Color::black());
    const float left = x - width / 2.0f;
    float textX = left + 0.25f * size;
    if (m_mNumberType == 0 && m_actualNumber < 10) {
        textX += 0.2f * size;
    }
    const DrawerFont drawn = context.drawer.makeFont(font.name, size);
    context.drawer.placeCharAt(canvas, text(), textX, y, drawn);
    if (m_style == 1) {
        context.drawer.PSFrameOval(canvas, x - 0.45f * width, y - (0.45f * width - 0.5f * size), 0.9f * width,
            0.9f * width, size / 24.0f);
    } else if (m_style == 2) {
        context.drawer.PSFrameRectWithWidth(canvas, size / 24.0f, {x - 0.45f * width, y - 0.25f * size, 0.9f * width,
            1.25f * size});
    }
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
