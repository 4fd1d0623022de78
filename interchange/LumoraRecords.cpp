/*
 * Turns score marks, given as small structs in Lumora units, into sixteen-byte records, and
 * converts coordinates and font names to the codes those records use. Each encoder lists its eight
 * words in file order, passes positions through word so they fit, and lets pack fix the byte
 * order; numbers shown as text are then written over the last four bytes. The writeLM functions do
 * no encoding: they fill a struct for one mark and hand it to the LumoraRecordWriter. Structs hold
 * x before y while the records store y first, so the swap belongs in the encoders alone. Nothing
 * here keeps state between calls.
 */
#include "interchange/LumoraRecords.h"

#include "interchange/LumoraRecordWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace tessarel {
namespace {

// Takes 64 bits so that callers can add or subtract offsets first and have the true result
// clamped: 40000 becomes 32767, and -40 becomes the two's complement word 0xFFD8.
uint16_t word(int64_t value)
{
    const int64_t clamped = std::clamp<int64_t>(
        value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
    return static_cast<uint16_t>(static_cast<int16_t>(clamped));
}

// Converting a NaN or an out-of-range double to an integer is undefined, so non-finite input
// becomes 0 and the rest is limited before the cast. The limit also leaves room for a later x 4 /
// 3 in 32 bits. Fractions are cut toward zero: 10.9 gives 10.
int32_t pinnedWholePoints(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -1.0e6, 1.0e6));
}

LumoraRecord pack(const std::array<uint16_t, 8>& words)
{
    LumoraRecord bytes {};
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Shifting puts the high byte first whatever the host's byte order; word i lands in bytes
        // 2i and 2i + 1.
        bytes[2 * i] = static_cast<uint8_t>(words[i] >> 8);
        bytes[2 * i + 1] = static_cast<uint8_t>(words[i] & 0xFF);
    }
    return bytes;
}

}  // namespace

std::optional<int16_t> lumoraTypeForValue(int32_t noteValue)
{
    // The position in this array is the note value, so the order must stay; the type numbers
    // themselves follow no sequence. Value 3 gives the quarter, 99.
    static constexpr std::array<int16_t, 8> types {lumoraDoubleWholeType, lumoraWholeType, lumoraHalfType,
        lumoraQuarterType, lumoraEighthType, lumoraSixteenthType, lumoraThirtySecondType, lumoraSixtyFourthType};
    if (noteValue < 0 || noteValue >= static_cast<int32_t>(types.size()))
        return std::nullopt;
    return types[static_cast<std::size_t>(noteValue)];
}

LumoraRecord encodeLumoraNote(const LumoraNoteRecord& record)
{
    const int32_t dotByte = record.dotted ? 10 : 0;
    // Column 2 with code 4 gives 24, and with a dot the special word is 24 x 256 + 10 = 6154. The
    // clamp keeps the accidental inside its own byte. Without a code the column is dropped too.
    const int32_t accidentalByte = record.accidentalCode != 0
        ? std::clamp(record.accidentalColumn * 10 + record.accidentalCode, 0, 255)
        : 0;
    const auto special = static_cast<uint16_t>((accidentalByte << 8) | dotByte);
    // The one x serves both head and stem end, so a stem is always vertical.
    return pack({word(record.type), special, word(record.headY), word(record.x), word(record.stemY), word(record.x),
        word(record.flagCount), word(record.staff)});
}

LumoraRecord encodeLumoraTie(const LumoraTieRecord& record)
{
    // The span is signed: its size alone sets the lift, but its sign keeps the control point
    // halfway when the tie runs leftwards. From x 100 to 164 at y 200 with direction 1, the lift
    // is 64 / 8 + 2 = 10, so the control point is (132, 190). From a span of 72 on, the lift stays
    // at 11.
    const int64_t span = static_cast<int64_t>(record.endX) - record.startX;
    const int64_t lift = std::min<int64_t>((span < 0 ? -span : span) / 8, 9) + 2;
    // Lumora's y grows downwards: a tie above the notes bends to smaller y.
    const int64_t controlY = record.direction == 1 ? record.y - lift : record.y + lift;
    const int64_t controlX = record.startX + span / 2;
    return pack({word(lumoraTieType), 0, word(record.y), word(record.startX), word(controlY), word(controlX),
        word(record.y), word(record.endX)});
}

LumoraRecord encodeLumoraBeam(const LumoraBeamRecord& record)
{
    return pack({word(record.type), word(record.count), word(record.y1), word(record.x1), word(record.y2),
        word(record.x2), word(record.shortBeams), word(record.directionWord)});
}

LumoraBeamRecord lumoraBeamBetween(
    int16_t type, int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t direction, int32_t count)
{
    const bool down = direction == -1;
    // Gives +4 for beams stacking downwards and -4 otherwise. With direction -1, ends at x 100 and
    // 60 become 104 and 64, and the second end is then written first, taking its own y with it.
    const int32_t shift = (down ? 8 : 0) - 4;
    const int32_t startX = xa + shift;
    const int32_t endX = xb + shift;
    const int32_t directionWord = down ? lumoraBeamsDownWord : lumoraBeamsUpWord;
    if (endX >= startX)
        return {type, startX, ya, endX, yb, count, directionWord};
    return {type, endX, yb, startX, ya, count, directionWord};
}

// The grid step comes last, on Lumora units; snapping the points first would not leave a multiple
// of 4 after scaling.
int32_t lumoraGridX(const LumoraRecordWriter& out, double x)
{
    return lMGrid(out.xCoord(pinnedWholePoints(x)));
}

int32_t lumoraY(const LumoraRecordWriter& out, double y)
{
    return out.yCoord(pinnedWholePoints(y));
}

int32_t lumoraX(const LumoraRecordWriter& out, double x)
{
    return out.xCoord(pinnedWholePoints(x));
}

// The direction word is stored as given, so callers pass lumoraBeamsDownWord or lumoraBeamsUpWord,
// not a direction of 1 or -1. The ends are not sorted here as they are in lumoraBeamBetween, and
// shortBeams keeps its default of 0.
void writeLMSingleBeam(
    LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t count, int32_t directionWord)
{
    out.writeBeam({lumoraSingleBeamType, x1, y1, x2, y2, count, directionWord});
}

void writeLMGraceBeam(
    LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t count, int32_t directionWord)
{
    out.writeBeam({lumoraGraceBeamType, x1, y1, x2, y2, count, directionWord});
}

void writeLMMasterBeam(
    LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t count, int32_t directionWord)
{
    out.writeBeam({lumoraMasterBeamType, x1, y1, x2, y2, count, directionWord});
}

void writeLMSubBeam(
    LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t count, int32_t directionWord)
{
    out.writeBeam({lumoraSubBeamType, x1, y1, x2, y2, count, directionWord});
}

LumoraRecord encodeLumoraSymbol(const LumoraSymbolRecord& record)
{
    return pack({word(record.type), word(record.special), word(record.y), word(record.x), 0, 0, 0, 0});
}

LumoraRecord encodeLumoraTimeSig(const LumoraTimeSigRecord& record)
{
    return pack({word(lumoraTimeSigType), 0, word(record.y), word(record.x), 0, 0,
        static_cast<uint16_t>(record.numerator), static_cast<uint16_t>(record.denominator)});
}

std::pair<LumoraRecord, LumoraRecord> encodeLumoraText(const LumoraTextRecord& record)
{
    const auto size = static_cast<double>(record.size);
    // With size 16 a top of 100 becomes 104. The style record below carries the size in points as
    // well, 0.75 x 16 = 12, with fractions cut off.
    const auto boxTop = static_cast<int64_t>(static_cast<double>(record.top) + 0.25 * size);
    const LumoraRecord box = pack({word(lumoraTextType), 0, word(boxTop), word(record.left), word(record.bottom),
        word(record.right), 0, 0});
    const LumoraRecord style = pack({word(static_cast<int64_t>(0.75 * size)), word(record.size),
        word(record.justification), word(record.length), word(record.font), word(record.face), 1, word(record.size)});
    return {box, style};
}

// Expects the bare family, as fontFamily returns it: "Helvetica-Bold" matches nothing here and
// gets the default 20.
int32_t getLMFont(std::string_view family)
{
    if (family == "Helvetica")
        return 21;
    if (family == "Courier" || family == "Symbol")
        return 22;
    if (family == "Sonata" || family == "Composer")
        return 242;
    return 20;
}

std::string_view fontFamily(std::string_view fontName)
{
    // Without a dash, find returns npos and substr keeps the whole name. This cuts at the first
    // dash while getLMFace reads after the last, so a middle part of a name counts for neither.
    return fontName.substr(0, fontName.find('-'));
}

int32_t getLMFace(std::string_view fontName)
{
    const std::size_t dash = fontName.rfind('-');
    if (dash == std::string_view::npos)
        return 0;
    const std::string_view style = fontName.substr(dash + 1);
    if (style == "BoldItalic" || style == "ObliqueItalic")
        return 768;
    if (style == "Bold")
        return 256;
    if (style == "Italic" || style == "Oblique")
        return 512;
    return 0;
}

LumoraRecord encodeLumoraVertical(const LumoraVerticalRecord& record)
{
    // A double barline is placed by its thick line, an eighth of the staff left
    // of the x it is given.
    const int64_t x = record.type == lumoraDoubleBarlineType ? int64_t {record.x} - lumoraStaffSize / 8 : record.x;
    return pack({word(record.type), 0, word(record.top), word(x), word(record.bottom), word(x), 0, 0});
}

LumoraRecord encodeLumoraRest(const LumoraRestRecord& record)
{
    // Lumora places a whole rest by the line it hangs from, a quarter of the
    // staff above the given y, and its dash form by the dash, a quarter below.
    int64_t y = record.y;
    if (record.type == lumoraWholeRestType)
        y -= lumoraStaffSize / 4;
    else if (record.type == lumoraWholeDashRestType)
        y += lumoraStaffSize / 4;
    return pack({word(record.type), static_cast<uint16_t>(record.dotted ? 10 : 0), word(y), word(record.x), 0, 0, 0,
        0});
}

LumoraRecord encodeLumoraBracket(const LumoraBracketRecord& record)
{
    return pack({word(record.above ? lumoraBracketAboveType : lumoraBracketBelowType), word(record.number),
        word(record.y1), word(record.x1), word(record.y2), word(record.x2), 0, 0});
}

// Overwrites words 6 and 7, so it must run after pack. 7 becomes the character 7 and three zero
// bytes, 12345 is cut to 1234, and a minus sign takes one of the four places.
void StoreNumAsAscii(LumoraRecord& record, int64_t number)
{
    const std::string digits = std::to_string(number);
    for (std::size_t i = 0; i < 4; ++i)
        record[12 + i] = i < digits.size() ? static_cast<uint8_t>(digits[i]) : 0;
}

LumoraRecord encodeLumoraMeasuresRest(const LumoraMeasuresRestRecord& record)
{
    LumoraRecord bytes = pack({word(lumoraMeasuresRestType), 0, word(record.y), word(record.x1), word(record.y),
        word(record.x2), 0, 0});
    StoreNumAsAscii(bytes, record.count);
    return bytes;
}

LumoraRecord encodeLumoraOldText(const LumoraOldTextRecord& record)
{
    LumoraRecord bytes = pack({word(lumoraOldTextType), word(record.size), word(record.y), word(record.x), 0, 0, 0, 0});
    StoreNumAsAscii(bytes, record.number);
    return bytes;
}

LumoraRecord encodeLumoraStaff(const LumoraStaffRecord& record, int32_t staffNumber)
{
    // Small wins over sixLine when both are set, and the number passed in is then ignored and
    // written as 0.
    const int16_t type = record.small ? lumoraSmallStaffType : record.sixLine ? lumoraLargeStaffType : lumoraStaffType;
    return pack({word(type), word(record.small ? 0 : staffNumber),
        word(record.y), word(record.x1), word(record.y), word(record.x2), 0, 0});
}

LumoraRecord encodeLumoraNumber(const LumoraNumberRecord& record)
{
    LumoraRecord bytes = pack({word(lumoraTimeSigNumberType), 0, word(record.y), word(record.x), 0, 0, 0, 0});
    StoreNumAsAscii(bytes, record.number);
    return bytes;
}

LumoraRecord encodeLumoraLine(const LumoraLineRecord& record)
{
    return pack({word(record.type), word(record.style), word(record.y1), word(record.x1), word(record.y2),
        word(record.x2), 0, 0});
}

LumoraRecord encodeLumoraCurve(const LumoraCurveRecord& record)
{
    return pack({word(record.type), word(record.width), word(record.y1), word(record.x1), word(record.y2),
        word(record.x2), word(record.y3), word(record.x3)});
}

int32_t lMGrid(int32_t coordinate)
{
    // Integer division drops the remainder before multiplying back: 103 gives 100, -7 gives -4,
    // and -3 to 3 all give 0.
    return coordinate / 4 * 4;
}

int32_t lMXCoord(int32_t x)
{
    // The product is taken in 64 bits because x * 4 can exceed 32 bits before the division. 100
    // gives 133.
    return static_cast<int32_t>(static_cast<int64_t>(x) * 4 / 3);
}

int32_t lMYCoord(int32_t y, int32_t pageHeight)
{
    // Zero is singled out before the flip; otherwise it would become the page bottom, 1056 on a
    // page 792 points high. On that page y 700 gives 92 x 4 / 3 = 122, and a y above the page top
    // gives a negative result.
    if (y == 0)
        return 0;
    return static_cast<int32_t>((static_cast<int64_t>(pageHeight) - y) * 4 / 3);
}

// A full-size clef moves on both axes, so (100, 200) is recorded as (104, 216); the special word
// stays 0.
void writeLMTClef(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraTrebleClefType, x + lumoraClefShiftX, y + lumoraClefShiftY});
}

void writeLMAClef(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraAltoClefType, x + lumoraClefShiftX, y + lumoraClefShiftY});
}

void writeLMTNClef(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraTenorClefType, x + lumoraClefShiftX, y + lumoraClefShiftY});
}

void writeLMBClef(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraBassClefType, x + lumoraClefShiftX, y + lumoraClefShiftY});
}

// The small clefs move only in x: (100, 200) is recorded as (104, 200).
void writeLMSTClef(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraSmallTrebleClefType, x + lumoraClefShiftX, y});
}

void writeLMSAClef(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraSmallAltoClefType, x + lumoraClefShiftX, y});
}

void writeLMSTNClef(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraSmallTenorClefType, x + lumoraClefShiftX, y});
}

void writeLMSBClef(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraSmallBassClefType, x + lumoraClefShiftX, y});
}

void writeLMSharp(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraSharpType, x, y});
}

void writeLMFlat(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraFlatType, x, y});
}

void writeLMCommonTime(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraCommonTimeType, x, y});
}

void writeLMCutTime(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraCutTimeType, x, y});
}

void writeLMTimeSig(LumoraRecordWriter& out, int32_t x, int32_t y, int16_t numerator, int16_t denominator)
{
    out.writeTimeSig({x, y, numerator, denominator});
}

void writeLMBarline(LumoraRecordWriter& out, int32_t x, int32_t top, int32_t bottom)
{
    out.writeVertical({lumoraBarlineType, x, top, bottom});
}

// Pass the x unshifted: encodeLumoraVertical makes the move to the thick line, and doing it here
// too would apply it twice.
void writeLMDBarline(LumoraRecordWriter& out, int32_t x, int32_t top, int32_t bottom)
{
    out.writeVertical({lumoraDoubleBarlineType, x, top, bottom});
}

void writeLMRepeatStart(LumoraRecordWriter& out, int32_t x, int32_t top, int32_t bottom)
{
    out.writeVertical({lumoraRepeatStartType, x, top, bottom});
}

void writeLMRepeatEnd(LumoraRecordWriter& out, int32_t x, int32_t top, int32_t bottom)
{
    out.writeVertical({lumoraRepeatEndType, x, top, bottom});
}

void writeLMStraightBrace(LumoraRecordWriter& out, int32_t x, int32_t top, int32_t bottom)
{
    out.writeVertical({lumoraStraightBraceType, x, top, bottom});
}

void writeLMCurlyBrace(LumoraRecordWriter& out, int32_t x, int32_t top, int32_t bottom)
{
    out.writeVertical({lumoraCurlyBraceType, x, top, bottom});
}

void writeLMLine(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t style)
{
    out.writeLine({lumoraLineType, x1, y1, x2, y2, style});
}

int32_t getLMJust(int32_t alignment)
{
    // The numbers differ between the two sides: 2 (centre) becomes 1 and 1 (right) becomes -1. Any
    // other value falls back to left.
    return alignment == 2 ? 1 : alignment == 1 ? -1 : 0;
}

}  // namespace tessarel
