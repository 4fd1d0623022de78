/*
 * Keeps a measure label's number, its short stored text, its width and its archive form. Format 0
 * shows the number as a plain integer, and other formats show it as seconds through timeText.
 * Changing the score, number, position or distance runs calcWidth, which measures the text with
 * the score's font size, or settles for a fixed width while no score is linked. Decoding drops
 * both back references, so a loaded label needs setQVScore before its width follows the font.
 */
#include "model/measures/MeasureNumber.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "model/core/ArchiveContext.h"
#include "model/core/FixedText.h"
#include "model/core/Score.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"
#include "platform/graphics/Font.h"

namespace tessarel {

namespace {

// The leading decimal integer of a stored text, 0 when it has none.
int32_t numberOfText(const std::array<char, 6>& text)
{
    // The text ends at its first NUL; without one the end is the array's own end, so parsing
    // cannot run past it.
    const char* end = std::find(text.begin(), text.end(), '\0');
    int32_t number = 0;
    // from_chars leaves number alone when no digits lead, which gives the 0; the text 12 gives 12.
    std::from_chars(text.data(), end, number);
    return number;
}

}  // namespace

void MeasureNumber::registerClass(ClassRegistry& registry)
{
    registry.registerClass<MeasureNumber>("MeasureNumber", 0, "NSObject");
    registry.setFieldLayout("MeasureNumber", [] { return archiveFields().layout(); });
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
    // The stored text is the plain integer in either format, while m_actualNumber keeps the full
    // value that text() works from.
    storeFixedText(m_pNum, std::to_string(number));
    calcWidth();
}

void MeasureNumber::setMNumberTypeTo(int32_t type)
{
    if (type != m_mNumberType) {
        m_mNumberType = type;
        // Setting the same number again re-measures the label, since 75 widens to 1'15" in the
        // time format.
        setNumber(m_actualNumber);
    }
}

std::string MeasureNumber::timeText(int32_t seconds)
{
    // Wide enough for any 32-bit minutes and seconds with their signs.
    char buffer[32];
    // From a full minute on, the seconds are padded to two digits: 60 gives 1'00" and 75 gives
    // 1'15", while 45 gives just 45".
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
    // Adds a quarter of the font size on both sides, with 1.5 font sizes as the least width. At
    // size 12 an estimate of 20 gives 26, while 10 gives 16 and is raised to 18.
    m_numWidth = std::max(width + 0.25f * font.size * 2.0f, 1.5f * font.size);
}

const FieldTable<MeasureNumber>& MeasureNumber::archiveFields()
{
    using F = FieldsOf<MeasureNumber>;
    using N = MeasureNumber;
    // The leading number of a field picks its first file version from the list at the end: groups
    // 0 and 1 start at 0, then 2, 3 and 4 at 154, 210 and 256.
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
                     // The six characters arrive as stored, so the last is forced to NUL to keep
                     // the text terminated.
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
                // Relies on pNum, listed earlier, having been decoded already.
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
    // Cleared before calcWidth, so that the width becomes the fixed 12 and isn't measured with a
    // score from before the decoding.
    m_score = nullptr;
    m_mInfo = nullptr;
    calcWidth();
}

}  // namespace tessarel
