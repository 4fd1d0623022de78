#include "interchange/LumoraRecords.h"

#include <algorithm>
#include <limits>

namespace tessarel {
namespace {

uint16_t word(int64_t value)
{
    const int64_t clamped = std::clamp<int64_t>(
        value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
    return static_cast<uint16_t>(static_cast<int16_t>(clamped));
}

LumoraRecord pack(const std::array<uint16_t, 8>& words)
{
    LumoraRecord bytes {};
    for (std::size_t i = 0; i < words.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(words[i] >> 8);
        bytes[2 * i + 1] = static_cast<uint8_t>(words[i] & 0xFF);
    }
    return bytes;
}

}  // namespace

std::optional<int16_t> lumoraTypeForValue(int32_t noteValue)
{
    static constexpr std::array<int16_t, 8> types {lumoraDoubleWholeType, lumoraWholeType, lumoraHalfType,
        lumoraQuarterType, lumoraEighthType, lumoraSixteenthType, lumoraThirtySecondType, lumoraSixtyFourthType};
    if (noteValue < 0 || noteValue >= static_cast<int32_t>(types.size()))
        return std::nullopt;
    return types[static_cast<std::size_t>(noteValue)];
}

LumoraRecord encodeLumoraNote(const LumoraNoteRecord& record)
{
    const int32_t dotByte = record.dotted ? 10 : 0;
    const int32_t accidentalByte = record.accidentalCode != 0
        ? std::clamp(record.accidentalColumn * 10 + record.accidentalCode, 0, 255)
        : 0;
    const auto special = static_cast<uint16_t>((dotByte << 8) | accidentalByte);
    return pack({word(record.type), special, word(record.headY), word(record.x), word(record.stemY), word(record.x),
        word(record.flagCount), word(record.staff)});
}

LumoraRecord encodeLumoraTie(const LumoraTieRecord& record)
{
    const int64_t span = static_cast<int64_t>(record.endX) - record.startX;
    const int64_t lift = std::min<int64_t>((span < 0 ? -span : span) / 8, 9) + 2;
    // Lumora's y grows downwards: a tie above the notes bends to smaller y.
    const int64_t controlY = record.direction == 1 ? record.y - lift : record.y + lift;
    const int64_t controlX = (static_cast<int64_t>(record.startX) + record.endX) / 2;
    return pack({word(lumoraTieType), 0, word(record.y), word(record.startX), word(controlY), word(controlX),
        word(record.y), word(record.endX)});
}

LumoraRecord encodeLumoraRest(const LumoraRestRecord& record)
{
    return pack({word(record.type), static_cast<uint16_t>(record.dotted ? 10 : 0), word(record.y), word(record.x), 0,
        0, 0, 0});
}

LumoraRecord encodeLumoraBracket(const LumoraBracketRecord& record)
{
    return pack({word(record.above ? lumoraBracketAboveType : lumoraBracketBelowType), 0, word(record.y1),
        word(record.x1), word(record.y2), word(record.x2), word(record.number), 0});
}

LumoraRecord encodeLumoraOldText(const LumoraOldTextRecord& record)
{
    return pack({word(lumoraOldTextType), 0, word(record.y), word(record.x), word(record.size), word(record.number),
        0, 0});
}

int32_t lMGrid(int32_t coordinate)
{
    return coordinate / 4 * 4;
}

int32_t lMXCoord(int32_t x)
{
    return static_cast<int32_t>(static_cast<int64_t>(x) * 4 / 3);
}

int32_t lMYCoord(int32_t y, int32_t pageHeight)
{
    if (y == 0)
        return 0;
    return static_cast<int32_t>((static_cast<int64_t>(pageHeight) - y) * 4 / 3);
}

}  // namespace tessarel
