#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace tessarel {

// The fixed-size records of a Lumora score file: eight big-endian 16-bit words.
// Coordinates are Lumora units (4/3 of a point, y measured down from the page top).
using LumoraRecord = std::array<uint8_t, 16>;

// Record types written for notes.
inline constexpr int16_t lumoraDoubleWholeType = 134;
inline constexpr int16_t lumoraWholeType = 71;
inline constexpr int16_t lumoraHalfType = 97;
inline constexpr int16_t lumoraQuarterType = 99;
inline constexpr int16_t lumoraEighthType = 91;
inline constexpr int16_t lumoraSixteenthType = 92;
inline constexpr int16_t lumoraThirtySecondType = 93;
inline constexpr int16_t lumoraSixtyFourthType = 102;
inline constexpr int16_t lumoraTieType = 129;
// Record types written for beams.
inline constexpr int16_t lumoraSingleBeamType = 86;
inline constexpr int16_t lumoraGraceBeamType = 95;
inline constexpr int16_t lumoraMasterBeamType = 132;
inline constexpr int16_t lumoraSubBeamType = 133;
// The direction word of a beam record: beams stacking downwards (stems up), else
// upwards.
inline constexpr int32_t lumoraBeamsDownWord = 6;
inline constexpr int32_t lumoraBeamsUpWord = -6;
// Record types of the marks standing from a top to a bottom y at one x.
inline constexpr int16_t lumoraBarlineType = 20;
inline constexpr int16_t lumoraDoubleBarlineType = 21;
inline constexpr int16_t lumoraRepeatStartType = 72;
inline constexpr int16_t lumoraRepeatEndType = 73;
inline constexpr int16_t lumoraCurlyBraceType = 74;
inline constexpr int16_t lumoraStraightBraceType = 85;

// The record type of a note value (0 double whole ... 7 sixty-fourth); nothing
// for the values Lumora has no record for.
std::optional<int16_t> lumoraTypeForValue(int32_t noteValue);

// One note record. Layout, word by word: type; special (byte 2 the accidental
// column x 10 + accidental code when a code is given, byte 3 10 when dotted);
// head y; head x; stem-end y; stem-end x; flag count; staff number. Flags and
// stems take the same layout without accidental, dot or staff.
struct LumoraNoteRecord {
    int16_t type = lumoraQuarterType;
    int32_t x = 0;
    int32_t headY = 0;
    int32_t stemY = 0;
    bool dotted = false;
    int32_t accidentalCode = 0;
    int32_t accidentalColumn = 0;
    int32_t flagCount = 0;
    int32_t staff = 0;

    friend bool operator==(const LumoraNoteRecord&, const LumoraNoteRecord&) = default;
};

// One tie record. Layout: type 129; 0; start y; start x; control y; control x;
// end y; end x. The control point lies halfway, moved up (direction 1) or down
// by the span / 8, at most 9, plus 2 units.
struct LumoraTieRecord {
    int32_t startX = 0;
    int32_t y = 0;
    int32_t endX = 0;
    int32_t direction = 1;

    friend bool operator==(const LumoraTieRecord&, const LumoraTieRecord&) = default;
};

// One beam record (single, grace, master or sub-beam). Layout: type; beam
// count; first y; first x; second y; second x; short beams (0 but for a
// Lumora single beam); direction word.
struct LumoraBeamRecord {
    int16_t type = lumoraSingleBeamType;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    int32_t count = 0;
    int32_t directionWord = 0;
    // Word 6: where a Lumora single beam has its short beams (0 none).
    int32_t shortBeams = 0;

    friend bool operator==(const LumoraBeamRecord&, const LumoraBeamRecord&) = default;
};

// A beam record of the given type between two ends (x in grid units, y in Lumora
// units) for beams stacking downwards (direction -1, stems up) or upwards: the x
// move half a grid step towards the stems' side, the end with the smaller x comes
// first (the first end on a tie) and the direction word follows the direction.
LumoraBeamRecord lumoraBeamBetween(
    int16_t type, int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t direction, int32_t count);
// A one-position symbol record (dynamics, accidentals, marks): the type with
// the position stored y (word 2) then x (word 3), the special word (word 1; the
// count of a dots record) and every other word 0.
struct LumoraSymbolRecord {
    int16_t type = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t special = 0;

    friend bool operator==(const LumoraSymbolRecord&, const LumoraSymbolRecord&) = default;
};

// A text box, written as two records (the box, then its style) followed by the
// text bytes. top and bottom are Lumora units from the page top; size is the
// font's point size x 4/3; justification 0 left, 1 centred, -1 right.
struct LumoraTextRecord {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t size = 0;
    int32_t length = 0;
    int32_t font = 0;
    int32_t face = 0;
    int32_t justification = 0;

    friend bool operator==(const LumoraTextRecord&, const LumoraTextRecord&) = default;
};

// Record types of the dynamics and of the free-standing accidentals.
inline constexpr int16_t lumoraFFFFType = 31;
inline constexpr int16_t lumoraFFFType = 30;
inline constexpr int16_t lumoraFFType = 29;
inline constexpr int16_t lumoraFType = 28;
inline constexpr int16_t lumoraMFType = 50;
inline constexpr int16_t lumoraMPType = 49;
inline constexpr int16_t lumoraPType = 54;
inline constexpr int16_t lumoraPPType = 55;
inline constexpr int16_t lumoraPPPType = 56;
inline constexpr int16_t lumoraPPPPType = 57;
inline constexpr int16_t lumoraFPType = 32;
inline constexpr int16_t lumoraSFZType = 69;
inline constexpr int16_t lumoraSFType = 68;
inline constexpr int16_t lumoraDSharpType = 27;
inline constexpr int16_t lumoraSharpType = 65;
inline constexpr int16_t lumoraNaturalType = 52;
inline constexpr int16_t lumoraFlatType = 33;
inline constexpr int16_t lumoraDFlatType = 25;
inline constexpr int16_t lumoraThreeQuarterSharpType = 67;
inline constexpr int16_t lumoraQuarterSharpType = 66;
inline constexpr int16_t lumoraQuarterFlatType = 34;
inline constexpr int16_t lumoraTextType = 3;
// Record types of clefs, their small forms (clef changes) and time signatures.
inline constexpr int16_t lumoraTrebleClefType = 77;
inline constexpr int16_t lumoraAltoClefType = 18;
inline constexpr int16_t lumoraTenorClefType = 78;
inline constexpr int16_t lumoraBassClefType = 19;
inline constexpr int16_t lumoraSmallTrebleClefType = 135;
inline constexpr int16_t lumoraSmallAltoClefType = 136;
inline constexpr int16_t lumoraSmallTenorClefType = 137;
inline constexpr int16_t lumoraSmallBassClefType = 138;
inline constexpr int16_t lumoraTimeSigType = 10;
inline constexpr int16_t lumoraCutTimeType = 22;
inline constexpr int16_t lumoraCommonTimeType = 23;
// Lumora places every symbol for a staff of 32 units; a clef record stands an
// eighth of it right of the point it is given, a full-size clef also half of it
// lower.
inline constexpr int32_t lumoraStaffSize = 32;
inline constexpr int32_t lumoraClefShiftX = 4;
inline constexpr int32_t lumoraClefShiftY = 16;

// A time-signature record. Layout: type 10; 0; y; x; 0; 0; numerator code;
// denominator code. The codes are 16-bit words as they stand: a packed meter
// code too large for one keeps its low 16 bits.
struct LumoraTimeSigRecord {
    int32_t x = 0;
    int32_t y = 0;
    int16_t numerator = 0;
    int16_t denominator = 0;

    friend bool operator==(const LumoraTimeSigRecord&, const LumoraTimeSigRecord&) = default;
};

// A barline or brace record. Layout: type; 0; top y; x; bottom y; x; 0; 0.
// A straight line between two points with its style word (type 127).
inline constexpr int16_t lumoraLineType = 127;
struct LumoraLineRecord {
    int16_t type = lumoraLineType;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    int32_t style = 0;

    friend bool operator==(const LumoraLineRecord&, const LumoraLineRecord&) = default;
};

// A three-point bow: a slur (start, middle, end) or a curve, which also keeps
// its line width.
inline constexpr int16_t lumoraSlurType = 128;
inline constexpr int16_t lumoraCurveType = 149;

struct LumoraCurveRecord {
    int16_t type = lumoraSlurType;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    int32_t x3 = 0;
    int32_t y3 = 0;
    int32_t width = 0;

    friend bool operator==(const LumoraCurveRecord&, const LumoraCurveRecord&) = default;
};

// A double barline's x moves left by an eighth of the staff size.
struct LumoraVerticalRecord {
    int16_t type = lumoraBarlineType;
    int32_t x = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    friend bool operator==(const LumoraVerticalRecord&, const LumoraVerticalRecord&) = default;
};

// Values outside the 16-bit range are clamped to it, so a far-off position
// cannot wrap round into a plausible one.
LumoraRecord encodeLumoraNote(const LumoraNoteRecord& record);
LumoraRecord encodeLumoraTie(const LumoraTieRecord& record);
LumoraRecord encodeLumoraBeam(const LumoraBeamRecord& record);
LumoraRecord encodeLumoraSymbol(const LumoraSymbolRecord& record);
LumoraRecord encodeLumoraTimeSig(const LumoraTimeSigRecord& record);
// The box record (its top moved down by a quarter of the size) and the style record.
std::pair<LumoraRecord, LumoraRecord> encodeLumoraText(const LumoraTextRecord& record);

// The Lumora font number of a font family: Helvetica 21, Times 20, Courier and
// Symbol 22, Sonata and Composer 242, any other 20 (names compared exactly).
int32_t getLMFont(std::string_view family);
// The family part of a font name ("Times" of "Times-BoldItalic").
std::string_view fontFamily(std::string_view fontName);
// The face word from the part of a font name after its last "-": BoldItalic and
// ObliqueItalic 768, Bold 256, Italic and Oblique 512, anything else 0.
int32_t getLMFace(std::string_view fontName);
// The justification of a text record for a paragraph alignment (platform values:
// 0 left, 1 right, 2 centre): 0 left, 1 centred, -1 right.
int32_t getLMJust(int32_t alignment);
LumoraRecord encodeLumoraVertical(const LumoraVerticalRecord& record);

// Record types of rests (whole, whole on a ledger dash, half, half on a dash,
// quarter to sixty-fourth), of tuplet brackets above and below, and of the
// old-style text a bracketless tuplet's number becomes.
inline constexpr int16_t lumoraWholeRestType = 59;
inline constexpr int16_t lumoraWholeDashRestType = 150;
inline constexpr int16_t lumoraHalfRestType = 60;
inline constexpr int16_t lumoraHalfDashRestType = 151;
inline constexpr int16_t lumoraQuarterRestType = 61;
inline constexpr int16_t lumoraEighthRestType = 62;
inline constexpr int16_t lumoraSixteenthRestType = 63;
inline constexpr int16_t lumoraThirtySecondRestType = 64;
inline constexpr int16_t lumoraSixtyFourthRestType = 140;
inline constexpr int16_t lumoraBracketAboveType = 114;
inline constexpr int16_t lumoraBracketBelowType = 115;
inline constexpr int16_t lumoraOldTextType = 131;

// One rest record. Layout: type; 10 when dotted, else 0; y; x; four zero words.
// A whole rest stands a quarter of the staff size above the y given, a whole
// dash rest a quarter below.
struct LumoraRestRecord {
    int16_t type = lumoraQuarterRestType;
    int32_t x = 0;
    int32_t y = 0;
    bool dotted = false;

    friend bool operator==(const LumoraRestRecord&, const LumoraRestRecord&) = default;
};

// One tuplet bracket record. Layout: type (above or below); the number; left
// y; left x; right y; right x; 0; 0.
struct LumoraBracketRecord {
    bool above = true;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    int32_t number = 3;

    friend bool operator==(const LumoraBracketRecord&, const LumoraBracketRecord&) = default;
};

// One old-style text record showing a number. Layout: type 131; size; y; x;
// two zero words; bytes 12-15 the first four characters of the number.
struct LumoraOldTextRecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t size = 16;
    int32_t number = 3;

    friend bool operator==(const LumoraOldTextRecord&, const LumoraOldTextRecord&) = default;
};

// One multi-measure rest record. Layout: type 124; 0; y; x1; y; x2; then bytes
// 12-15 the first four characters of the count in decimal, the rest 0.
inline constexpr int16_t lumoraMeasuresRestType = 124;
struct LumoraMeasuresRestRecord {
    int32_t x1 = 0;
    int32_t y = 0;
    int32_t x2 = 0;
    int32_t count = 0;

    friend bool operator==(const LumoraMeasuresRestRecord&, const LumoraMeasuresRestRecord&) = default;
};
LumoraRecord encodeLumoraMeasuresRest(const LumoraMeasuresRestRecord& record);

// A staff record: type 108 (83 for six lines), numbered by the writer in page
// order, or the small staff 142, which is not numbered. Layout: type; number; y; x1; y; x2; 0; 0.
inline constexpr int16_t lumoraStaffType = 108;
inline constexpr int16_t lumoraSmallStaffType = 142;
inline constexpr int16_t lumoraLargeStaffType = 83;
struct LumoraStaffRecord {
    bool small = false;
    int32_t x1 = 0;
    int32_t y = 0;
    int32_t x2 = 0;
    // The six-line staff of type 83; numbered like the regular staff.
    bool sixLine = false;

    friend bool operator==(const LumoraStaffRecord&, const LumoraStaffRecord&) = default;
};
LumoraRecord encodeLumoraStaff(const LumoraStaffRecord& record, int32_t staffNumber);

// A time-signature number record (type 9). Layout: type; 0; y; x; two zero
// words; bytes 12-15 the first four characters of the number.
inline constexpr int16_t lumoraTimeSigNumberType = 9;
struct LumoraNumberRecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t number = 0;

    friend bool operator==(const LumoraNumberRecord&, const LumoraNumberRecord&) = default;
};
LumoraRecord encodeLumoraNumber(const LumoraNumberRecord& record);

// Line records (type; width; first y; first x; second y; second x; 0; 0) and
// bows (type; width; three points).
LumoraRecord encodeLumoraLine(const LumoraLineRecord& record);
LumoraRecord encodeLumoraCurve(const LumoraCurveRecord& record);

// Puts the first four characters of the number's decimal text into bytes 12-15,
// the rest of them 0.
void StoreNumAsAscii(LumoraRecord& record, int64_t number);

LumoraRecord encodeLumoraRest(const LumoraRestRecord& record);
LumoraRecord encodeLumoraBracket(const LumoraBracketRecord& record);
LumoraRecord encodeLumoraOldText(const LumoraOldTextRecord& record);

// Truncates a Lumora coordinate to a multiple of 4 (toward zero).
int32_t lMGrid(int32_t coordinate);
// Points to Lumora units, x x 4 / 3 truncated toward zero.
int32_t lMXCoord(int32_t x);
// A y in points (origin at the page bottom) to Lumora units from the page top,
// (pageHeight - y) x 4 / 3 truncated; 0 stays 0.
int32_t lMYCoord(int32_t y, int32_t pageHeight);

}  // namespace tessarel
