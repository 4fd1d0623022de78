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
#include "platform/archive/FieldTable.h"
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
    registry.setFieldLayout("MeasureNumber", archiveFields().layout());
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

const FieldTable<MeasureNumber>& MeasureNumber::archiveFields()
{
    using F = FieldsOf<MeasureNumber>;
    using N = MeasureNumber;
    static const FieldTable<MeasureNumber> table {"measure number",
        {
            F::integer<&N::m_style>(0, "style"),
            F::integer<&N::m_position>(0, "position"),
            F::integer<&N::m_where>(0, "where"),
            F::integer<&N::m_distance>(0, "distance"),
            F::custom(
                 1, "pNum",
                 [](N& number, Coder& coder) { coder.encodeArrayOfObjCType("c", std::span<const char>(number.m_pNum)); },
                 [](N& number, Coder& coder) {
                     coder.decodeArrayOfObjCType("c", std::span<char>(number.m_pNum));
                     number.m_pNum.back() = '\0';
                 },
                 [](N& number, Coder& coder) { coder.encodeBytesForKey(fixedTextBytes(number.m_pNum), "pNum"); },
                 [](N& number, Coder& coder) { storeFixedText(number.m_pNum, coder.decodeBytesForKey("pNum")); })
                .typedAs("[6c]", {"pNum"}),
            F::integer<&N::m_above1>(2, "above1"),
            F::integer<&N::m_above2>(2, "above2"),
            F::integer<&N::m_hOffset>(2, "hOffset"),
            // Older files kept the number only as its text.
            F::integer<&N::m_actualNumber>(3, "actualNumber").orElse([](N& number) {
                number.m_actualNumber = numberOfText(number.m_pNum);
            }),
            F::integer<&N::m_mNumberType>(3, "mNumberType"),
            F::flag<&N::m_isVisible>(4, "isVisible", true),
        },
        {0, 0, firstVersionOf(ArchiveGroup::StaffIdsAndOffset), firstVersionOf(ArchiveGroup::NumberAndFormat),
            firstVersionOf(ArchiveGroup::Visibility)}};
    return table;
}

void MeasureNumber::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void MeasureNumber::initWithCoder(Coder& coder)
{
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    m_score = nullptr;
    m_mInfo = nullptr;
    calcWidth();
}

}  // namespace tessarel
