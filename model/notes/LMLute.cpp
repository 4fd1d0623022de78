/*
 * Keeps a tablature letter, its pitch and its staff step in agreement, and turns letter bytes into
 * printable UTF-8. setFromKeyNum goes from a key through the tuning to a letter and steps, while
 * moveToCourse goes from the stored pitch to a fret on another course. adjustToStaff derives y1
 * from the steps, and calcOffsets recounts the steps after a move. One field table drives copying,
 * encoding and decoding, so a new field needs a row there.
 */
#include "model/notes/LMLute.h"

#include <algorithm>
#include <cmath>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"
#include "settings/Preferences.h"

namespace tessarel {
namespace {

// Mac OS Roman 0x80-0xFF as Unicode code points.
constexpr std::array<char32_t, 128> macRomanHigh {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7,
    0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5,
    0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9,
    0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248,
    0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7,
    0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD,
    0x02DB, 0x02C7};

// Three bytes are enough because no entry of the table above exceeds 0xFFFF: 0x2020 becomes E2 80
// A0. A larger code point would need a four-byte branch.
std::string utf8(char32_t code)
{
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

// Letter bytes of the frets 0-15 and 20-27; 0 marks the frets without one.
constexpr std::array<uint8_t, 28> fretLetters {97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 97, 65, 140,
    129, 0, 0, 0, 0, 188, 234, 167, 235, 182, 230, 160, 196};

constexpr int32_t highestCourseSteps = 10;

}  // namespace

std::string macRomanToUtf8(uint8_t byte)
{
    if (byte == 0)
        return {};
    if (byte < 0x80)
        return std::string(1, static_cast<char>(byte));
    return utf8(macRomanHigh[byte - 0x80]);
}

std::string lutePrintedText(uint8_t byte)
{
    // These bytes have to be caught before the Mac Roman lookup, where 140 would come out as entry
    // 12, U+00E5.
    switch (byte) {
    case 65: return "/a";
    case 140: return "//a";
    case 129: return "///a";
    default: return macRomanToUtf8(byte);
    }
}

std::shared_ptr<LMLute> LMLute::create()
{
    return std::make_shared<LMLute>();
}

LMLute::LMLute()
{
    setRoutineCode(luteCode);
}

std::optional<uint8_t> LMLute::letterForFret(int32_t fret)
{
    if (fret < 0 || fret >= static_cast<int32_t>(fretLetters.size()))
        return std::nullopt;
    // Frets 16 to 19 hold the 0 marker and give nothing, as do frets outside the table.
    const uint8_t letter = fretLetters[static_cast<std::size_t>(fret)];
    return letter != 0 ? std::optional<uint8_t>(letter) : std::nullopt;
}

// ---- Letter, type and pitch ---------------------------------------------------------------

void LMLute::setCharacter(int32_t fret)
{
    if (const std::optional<uint8_t> letter = letterForFret(fret))
        m_luteChar[0] = *letter;
    m_luteChar[1] = 0;
}

void LMLute::setChar(uint8_t byte)
{
    // m_pitch is left as it was; only the type says that the letter now has no pitch.
    m_luteChar = {byte, 0};
    m_noteDuration = 0.0f;
    m_type = noPitchType;
}

void LMLute::setTypeAndPitch(int32_t course, int32_t fret)
{
    // Tested before the course, so fret 20 on course 3 is a sign with pitch 0 and the tuning is
    // not asked.
    if (fret >= 20) {
        setTypeAndPitchValues(signType, 0);
    } else if (course >= 0 && course <= Preferences::bassCourseIndex) {
        setTypeAndPitchValues(pitchedType, preferences().getPitchOfLuteString(course, fret));
    } else {
        setTypeAndPitchValues(noPitchType, 0);
    }
}

void LMLute::setFromKeyNum(int32_t key)
{
    const int32_t clamped = std::clamp(key, lowestKey, highestKey);
    setTypeAndPitchValues(pitchedType, clamped);
    const Preferences::LutePlace place = preferences().setLuteStringFretFrom(clamped);
    const bool bass = place.course == Preferences::bassCourseIndex;
    // Bass letters start at entry 12 of the fret table, so bass fret 1 takes entry 13, byte 65.
    // The other courses lie two steps apart from step 10 down, which puts course 2 at step 6.
    setCharacter(bass ? place.fret + 12 : place.fret);
    setSteps(bass ? bassCourseSteps : highestCourseSteps - 2 * place.course);
}

// Re-letters the stored pitch for another string and leaves m_pitch alone, so the sound stays the
// same. The fret is the pitch less the open string's: pitch 62 on a string tuned to 57 is fret 5,
// letter f. When the fret is out of range nothing changes and the result is false.
bool LMLute::moveToCourse(int32_t course, int32_t stepChange)
{
    // A pitch read from a damaged file may lie anywhere in 32 bits.
    const int64_t fret = static_cast<int64_t>(m_pitch) - preferences().getLuteString(course);
    if (fret < 0 || fret > 11)
        return false;
    setCharacter(static_cast<int32_t>(fret));
    setSteps(steps() + stepChange);
    // Comes after setSteps because y1 is computed from the steps.
    adjustToStaff();
    return true;
}

void LMLute::shiftLower()
{
    // The letter's own course is 5 - steps / 2, so the next lower is 6 - steps / 2: step 6 is
    // course 2 and goes to course 3 at step 4.
    if (steps() >= 2)
        moveToCourse(6 - steps() / 2, -2);
}

void LMLute::shiftHigher()
{
    // Step 8, course 1, goes to course 0 at step 10. From step 10 there is no higher course, so
    // the letter stays.
    if (steps() <= 9)
        moveToCourse(4 - steps() / 2, 2);
}

// ---- Geometry ------------------------------------------------------------------------------

void LMLute::setx1(float x)
{
    LMImage::setx1(x);
    // Point 2 is kept on point 1, as sety1 does for y, so the letter has a single position.
    LMImage::setx2(x);
}

void LMLute::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
}

void LMLute::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMLute::calcOffsets()
{
    countSteps();
}

void LMLute::adjustToStaff()
{
    if (staffAssoc() == nullptr)
        return;
    // The staff's y1 is step 0: with y1 at 100 and a staffSpace of 4, step 10 gives 140 and the
    // bass step -3 gives 88.
    sety1(staffAssoc()->y1() + staffAssoc()->staffSpace() * static_cast<float>(steps()));
}

Rect LMLute::getEraseRect() const
{
    const float size = pointSize();
    // Types other than pitched clear twice the height: at size 24 the rectangle is 24 wide and 48
    // high instead of 24.
    const float height = m_type == pitchedType ? size : 2.0f * size;
    return {x1() - 0.25f * size, y1() - 0.25f * size, size, height};
}

// ---- Copy and archive --------------------------------------------------------------------------

std::shared_ptr<LMImage> LMLute::copyWithZone() const
{
    auto copy = create();
    copyDataTo(*copy);
    return copy;
}

void LMLute::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    // A target that is not an LMLute receives only the LMImage part.
    if (auto* lute = dynamic_cast<LMLute*>(&target))
        archiveFields().copy(*this, *lute);
}

// The letter is one byte and its terminator, whatever the file held; files before
// the duration give every letter the same one.
const FieldTable<LMLute>& LMLute::archiveFields()
{
    using F = CompoundFieldsOf<LMLute>;
    static const FieldTable<LMLute> table {"lute",
        {
            F::fixedText<"luteChar", &LMLute::m_luteChar>(0),
            F::integer<&LMLute::m_type>(1, "type"),
            F::integer<&LMLute::m_pitch>(1, "pitch"),
            F::real<&LMLute::m_noteDuration>(1, "noteDuration", oldFileDuration).addedIn(firstVersionWithDuration),
        }};
    return table;
}

void LMLute::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMLute::initWithCoder(Coder& coder)
{
    // The base part is read first because encodeWithCoder writes it first.
    LMImage::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    // A NaN or infinite duration from a file becomes 0, so that it cannot spread into sums made
    // with it.
    if (!std::isfinite(m_noteDuration))
        m_noteDuration = 0.0f;
}

void LMLute::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLute>("LMLute", 0, "LMImage");
    registry.setFieldLayout("LMLute", [] { return archiveFields().layout(); });
}

}  // namespace tessarel
